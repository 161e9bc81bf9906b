/*
 * Turns console commands into XML-RPC request bodies sent through the Vorlix_Http base, and turns
 * response bodies back into console text or an error. Reading first tries readStringResponse(), a
 * single streaming pass that accepts only a response holding one string. Any other body falls back
 * to a Vorlix_XmlDocument tree, which the parseXmlRpc methods walk. Bodies of kBackgroundBytes or
 * more are read on the global thread pool. While a read is pending, later answers and statuses
 * queue behind it, and deliverReady() emits them in the order they arrived.
 */
#include "net/Vorlix_XmlRpc.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "net/Vorlix_XmlDocument.h"

#include <QDateTime>
#include <QPromise>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace {

// Date-time text is written and read with this one pattern, which has no time-zone part.
const char *const kDateTimeFormat = "yyyyMMddTHH:mm:ss";

// Latin-1 bytes of text with &, < and > escaped; every character outside Latin-1 becomes one
// "?" (toLatin1() gives two for a character written as a surrogate pair).
QByteArray escaped(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // "a<é" followed by an emoji written as two UTF-16 units gives the bytes a, &lt;, 0xE9 and a
    // single "?". The high surrogate is above 0xFF and its low half is skipped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const ushort code = c.unicode();
        if (code == '&')
            out += "&amp;";
        else if (code == '<')
            out += "&lt;";
        else if (code == '>')
            out += "&gt;";
        else
            out += code < 0x100 ? char(code) : '?';
    }
    return out;
}

// The usual response, one string value, read in a single streaming pass over the body: a long
// console reply (a ban list of many thousand lines) is then held once as text, not also as a
// document tree. Returns false for any other shape, which the document parser then reads.
// The body is taken as Latin-1, as the document parser takes it.
bool readStringResponse(const QByteArray &data, QString &text)
{
    // What the document reader refuses before parsing is refused by it, with its reason.
    if (!Vorlix_XmlDocument::screen(data, Vorlix_XmlRpc::limits()).isEmpty())
        return false;
    static const QString kPath[] = {QStringLiteral("methodResponse"), QStringLiteral("params"),
                                    QStringLiteral("param"), QStringLiteral("value"), QStringLiteral("string")};
    constexpr qsizetype kChunk = 64 * 1024;
    QXmlStreamReader reader;
    qsizetype fed = 0;
    int depth = 0;     // elements open along kPath
    bool seen[5] = {}; // each level may appear once
    bool valueHasElement = false;
    text.clear();
    text.reserve(data.size()); // never longer than the body: no copying while it grows
    while (true) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The reader starts empty and asks for more data through PrematureEndOfDocumentError. Each
        // such error pulls in the next chunk until the body is used up; after that the same error
        // ends the read as a failure.
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < data.size()) {
            reader.addData(QString::fromLatin1(data.mid(fed, kChunk)));
            fed += kChunk;
            continue;
        }
        if (reader.hasError())
            return false;
        switch (token) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            // A start tag must be the next name along kPath, appear only once at its level and
            // carry no attributes. Otherwise, as for <fault> under methodResponse or a second
            // <param>, the body goes to the full parser.
            if (depth >= 5 || seen[depth] || reader.name() != kPath[depth] || !reader.attributes().isEmpty())
                return false;
            seen[depth] = true;
            // A string element is opening inside value. Text read directly inside value up to now
            // may only be white space, which is discarded: <value> <string>x</string></value>
            // gives "x".
            if (depth == 4) {
                if (!text.trimmed().isEmpty())
                    return false;
                text.resize(0); // keeps the room reserved
                valueHasElement = true;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text counts inside string, or directly inside a value that has no string element (an
            // untyped value). Non-white text anywhere else, including after </string>, refuses the
            // body.
            if (depth == 5 || (depth == 4 && !valueHasElement))
                text += reader.text();
            else if (!reader.isWhitespace())
                return false;
            break;
        case QXmlStreamReader::EndDocument:
            // A document that never reached value, such as
            // <methodResponse><params/></methodResponse>, is left to the full parser.
            return seen[3];
        default:
            return false; // a document type definition, an instruction: the full parser decides
        }
    }
}

} // namespace

Vorlix_XmlRpc::Vorlix_XmlRpc(const QString &host, quint16 port)
    : Vorlix_Http(host, port, QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1, nullptr)
{
    // Bodies and statuses are read at once, within the transport's report: an answer the
    // service sends just before it closes (a refused login, a 503) must reach the session
    // before the close does, which travels one queued step; and the answers keep their order.
    QObject::connect(this, &Vorlix_Http::receivedHTTPData, this, &Vorlix_XmlRpc::receivedData,
                     Qt::DirectConnection);
    QObject::connect(this, &Vorlix_Http::receivedHTTPError, this, &Vorlix_XmlRpc::receivedError,
                     Qt::QueuedConnection);
    QObject::connect(this, &Vorlix_Http::receivedHTTPStatus, this, &Vorlix_XmlRpc::receivedStatus,
                     Qt::DirectConnection);
}

void Vorlix_XmlRpc::execute(const QString &methodName)
{
    VORLIX_TRACE("Vorlix_XmlRpc::execute");
    send(toXmlRpcRequest(methodName, QList<QVariant>()));
}

QByteArray Vorlix_XmlRpc::toXmlRpcRequest(const QString &methodName, const QList<QVariant> &parameters)
{
    VORLIX_TRACE("Vorlix_XmlRpc::toXmlRpcRequest");
    // toXmlRpcRequest("status", {}) gives the declaration and then
    // <methodCall><methodName>status</methodName><params/></methodCall>. With one int 5 as
    // parameter, params holds <param><value><int>5</int></value></param>.
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><methodCall>";
    out += "<methodName>" + escaped(methodName) + "</methodName>";
    if (parameters.isEmpty()) {
        out += "<params/>";
    } else {
        out += "<params>";
        for (const QVariant &parameter : parameters) {
            out += "<param>";
            toXmlRpcValue(parameter, out);
            out += "</param>";
        }
        out += "</params>";
    }
    out += "</methodCall>";
    return out;
}

// Both the fast path's screen() and the full read() take their limits from here, so they refuse
// the same bodies.
Vorlix_XmlDocument::Limits Vorlix_XmlRpc::limits()
{
    Vorlix_XmlDocument::Limits limits;
    limits.maxDepth = kMaxDepth;
    limits.maxAttributes = kMaxAttributes;
    limits.maxElements = kMaxElements;
    return limits;
}

QVariant Vorlix_XmlRpc::fromXmlRpcResponse(const QString &text, QString &error)
{
    // The text goes back to Latin-1 bytes for the reader, so a character above 0xFF becomes "?" as
    // QString::toLatin1() makes it.
    return fromXmlRpcResponse(text.toLatin1(), error);
}

QVariant Vorlix_XmlRpc::fromXmlRpcResponse(const QByteArray &body, QString &error)
{
    VORLIX_TRACE("Vorlix_XmlRpc::fromXmlRpcResponse");
    Vorlix_XmlDocument document;
    // Each byte is read as one character whatever encoding the document declares, the same way
    // readStringResponse reads it.
    if (!document.read(body, Vorlix_XmlDocument::Encoding::Latin1, limits(), error))
        return QVariant();

    const int response = document.root();
    if (document.tagName(response) != QLatin1String("methodResponse")) {
        error = QStringLiteral("Element 'methodResponse' is absent in response");
        return QVariant();
    }
    const int first = document.firstChildElement(response);
    if (first < 0) {
        error = QStringLiteral("Element 'params' is absent in response");
        return QVariant();
    }
    if (document.tagName(first) == QLatin1String("params"))
        return parseXmlRpcValue(document, document.firstChild(document.firstChild(first)), error);

    // Any other first element, such as fault, becomes the error as all its text joined. A fault
    // struct with code 4 gives "faultCode4faultString" followed by the message.
    error = document.text(first);
    return QVariant();
}

QVariant Vorlix_XmlRpc::parseXmlRpcValue(Vorlix_XmlDocument &document, int element, QString &error)
{
    VORLIX_TRACE("Vorlix_XmlRpc::parseXmlRpcValue");
    if (document.tagName(element) != QLatin1String("value")) {
        error = QStringLiteral("first param tag is not value");
        return QVariant();
    }

    // A text first inside the value means the value is that text (the tag is then empty).
    const int typeElement = document.firstChild(element);
    const QString tag = document.tagName(typeElement);

    if (tag == QLatin1String("array"))
        return parseXmlRpcArray(document, document.firstChildElement(typeElement), error);
    if (tag == QLatin1String("struct"))
        return parseXmlRpcStruct(document, document.firstChildElement(typeElement), error);
    // An empty <value/> also lands here and gives an empty string.
    if (tag.isEmpty())
        return document.takeText(element);
    if (tag == QLatin1String("string"))
        return document.takeText(typeElement);

    const QString text = document.text(typeElement);
    if (tag == QLatin1String("int") || tag == QLatin1String("i4")) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok) {
            error = QStringLiteral("Can't convert int text '") + text + QStringLiteral("' to number");
            return QVariant();
        }
        return number;
    }
    // Only the exact text "1" is true; "true", "0" or any other text gives false.
    if (tag == QLatin1String("boolean"))
        return text == QLatin1String("1");
    if (tag == QLatin1String("double")) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // XML-RPC has no infinities and no NaN; a peer that sends them gets no number.
        if (!ok || !std::isfinite(number)) {
            error = QStringLiteral("Can't convert int text '") + text + QStringLiteral("' to number");
            return QVariant();
        }
        return number;
    }
    if (tag == QLatin1String("dateTime.iso8601"))
        return QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
    if (tag == QLatin1String("base64"))
        return QByteArray::fromBase64(text.toLatin1());
    error = QStringLiteral("unknown type: '") + tag + QStringLiteral("'");
    return QVariant();
}

QVariant Vorlix_XmlRpc::parseXmlRpcStruct(Vorlix_XmlDocument &document, int element, QString &error)
{
    VORLIX_TRACE("Vorlix_XmlRpc::parseXmlRpcStruct");
    QMap<QString, QVariant> map;
    // Members are walked as sibling elements; each name must be the first child, and its value is
    // the node right after it. A repeated name keeps the later value, since QMap::insert replaces
    // the earlier one. At the first error the loop stops and returns the members read so far, with
    // error set.
    for (int member = element; member >= 0; member = document.nextSiblingElement(member)) {
        if (document.tagName(member) != QLatin1String("member")) {
            error = QStringLiteral("no member tag in struct, tag ") + document.tagName(element);
            break;
        }
        const int name = document.firstChild(member);
        if (document.tagName(name) != QLatin1String("name")) {
            error = QStringLiteral("no name tag in member struct, tag ") + document.tagName(name);
            break;
        }
        map.insert(document.text(name), parseXmlRpcValue(document, document.nextSibling(name), error));
        if (!error.isEmpty())
            break;
    }
    return map;
}

QVariant Vorlix_XmlRpc::parseXmlRpcArray(Vorlix_XmlDocument &document, int element, QString &error)
{
    VORLIX_TRACE("Vorlix_XmlRpc::parseXmlRpcArray");
    QList<QVariant> list;
    // Each element inside data is read as a value in order; the first one that fails ends the list
    // with error set.
    if (document.tagName(element) != QLatin1String("data")) {
        error = QStringLiteral("no data tag in array, tag ") + document.tagName(element);
        return list;
    }
    for (int item = document.firstChildElement(element); item >= 0; item = document.nextSiblingElement(item)) {
        list.append(parseXmlRpcValue(document, item, error));
        if (!error.isEmpty())
            break;
    }
    return list;
}

void Vorlix_XmlRpc::toXmlRpcValue(const QVariant &value, QByteArray &out)
{
    VORLIX_TRACE("Vorlix_XmlRpc::toXmlRpcValue");
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += "<value><boolean>" + QByteArray(value.toBool() ? "1" : "0") + "</boolean></value>";
        break;
    case QMetaType::Int:
        out += "<value><int>" + QByteArray::number(value.toInt()) + "</int></value>";
        break;
    case QMetaType::Double:
        // Precision 6 in 'g' form keeps six significant digits, so 3.14159265 is sent as 3.14159
        // and 1e20 as 1e+20.
        out += "<value><double>" + QByteArray::number(value.toDouble(), 'g', 6) + "</double></value>";
        break;
    case QMetaType::QString:
        out += "<value><string>" + escaped(value.toString()) + "</string></value>";
        break;
    case QMetaType::QByteArray:
        out += "<value><base64>" + value.toByteArray().toBase64() + "</base64></value>";
        break;
    case QMetaType::QDateTime:
        out += "<value><dateTime.iso8601>"
               + value.toDateTime().toString(QLatin1String(kDateTimeFormat)).toLatin1()
               + "</dateTime.iso8601></value>";
        break;
    case QMetaType::QVariantMap:
        toXmlRpcStruct(value.toMap(), out);
        break;
    case QMetaType::QVariantList:
        toXmlRpcArray(value.toList(), out);
        break;
    // Any other variant type, including unsigned and 64-bit integers, appends nothing here.
    default:
        logFatal(QStringLiteral("Vorlix_XmlRpc::toXmlRpcValue"),
                 QStringLiteral("Unknown return xmlrpc type=") + QString::fromLatin1(value.typeName()));
        break;
    }
}

void Vorlix_XmlRpc::toXmlRpcStruct(const QMap<QString, QVariant> &map, QByteArray &out)
{
    VORLIX_TRACE("Vorlix_XmlRpc::toXmlRpcStruct");
    out += "<value><struct>";
    // QMap iterates in key order, so members go out sorted by name.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out += "<member><name>" + escaped(it.key()) + "</name>";
        toXmlRpcValue(it.value(), out);
        out += "</member>";
    }
    out += "</struct></value>";
}

void Vorlix_XmlRpc::toXmlRpcArray(const QList<QVariant> &list, QByteArray &out)
{
    VORLIX_TRACE("Vorlix_XmlRpc::toXmlRpcArray");
    out += "<value><array><data>";
    for (const QVariant &item : list)
        toXmlRpcValue(item, out);
    out += "</data></array></value>";
}

void Vorlix_XmlRpc::receivedError(Vorlix_HttpClient::Error code, const QString &err)
{
    // Only the message, prefixed "HTTP: ", reaches the session; the error code is not passed on.
    Q_UNUSED(code);
    VORLIX_TRACE("Vorlix_XmlRpc::receivedError");
    emit receivedXmlRpcError(QStringLiteral("HTTP: %1").arg(err));
}

QString Vorlix_XmlRpc::readResponse(const QByteArray &body, QString &error)
{
    // Uses no member state, which lets receivedData() run it on a pool thread.
    QString text;
    if (readStringResponse(body, text))
        return text;
    text.clear();
    // The fast path may have reserved room the size of the body; squeeze() releases it before the
    // tree is built.
    text.squeeze();
    const QVariant value = fromXmlRpcResponse(body, error);
    if (!error.isEmpty())
        error = QStringLiteral("XML/RPC: %1").arg(error.simplified());
    else if (value.typeId() == QMetaType::QString)
        return value.toString();
    else if (value.isValid()) // console output is text; a number or a struct answers nothing we asked
        error = QStringLiteral("XML/RPC: Reply is not text but %1").arg(QString::fromLatin1(value.typeName()));
    else
        error = QStringLiteral("XML/RPC: %1").arg(QStringLiteral("Invalid response"));
    return QString();
}

void Vorlix_XmlRpc::receivedData(const QByteArray &data)
{
    VORLIX_TRACE("Vorlix_XmlRpc::receivedData");
    // A small body is read here. Its answer goes out at once only when nothing is queued;
    // otherwise it waits behind the earlier answers.
    if (data.size() < kBackgroundBytes) {
        Answer answer;
        answer.text = readResponse(data, answer.error);
        if (pending.isEmpty())
            deliver(answer);
        else
            pending.append(answer); // behind an answer still being read
        return;
    }
    // The promise is shared because the pool's task must be copyable.
    auto promise = std::make_shared<QPromise<Answer>>();
    Answer answer;
    // The watcher is a child of this object and calls deliverReady() when the pool task finishes.
    // Until then the answer stands in pending as a placeholder that holds back everything after
    // it.
    answer.reading = new QFutureWatcher<Answer>(this);
    QObject::connect(answer.reading, &QFutureWatcherBase::finished, this, &Vorlix_XmlRpc::deliverReady);
    answer.reading->setFuture(promise->future());
    pending.append(answer);
    // The lambda captures data by value and does not capture this, so the task needs nothing from
    // this object.
    QThreadPool::globalInstance()->start([promise, data] {
        promise->start();
        Answer read;
        read.text = readResponse(data, read.error);
        promise->addResult(std::move(read));
        promise->finish();
    });
}

void Vorlix_XmlRpc::receivedStatus(int statusCode)
{
    // A status goes out at once when nothing waits; otherwise it joins the queue so that it does
    // not overtake an answer still being read.
    if (pending.isEmpty()) {
        emit receivedXmlRpcStatus(statusCode);
        return;
    }
    Answer answer;
    answer.statusCode = statusCode;
    pending.append(answer);
}

void Vorlix_XmlRpc::deliver(const Answer &answer)
{
    // A nonzero statusCode marks a queued status. For a read answer, a non-empty error wins over
    // the text.
    if (answer.statusCode != 0)
        emit receivedXmlRpcStatus(answer.statusCode);
    else if (!answer.error.isEmpty())
        emit receivedXmlRpcError(answer.error);
    else
        emit receivedXmlRpcData(answer.text);
}

void Vorlix_XmlRpc::deliverReady()
{
    // Answers leave strictly in queue order. An unfinished read at the front holds back every
    // answer behind it, even finished ones, until its own finished signal calls here again.
    while (!pending.isEmpty()) {
        Answer answer = pending.first();
        if (answer.reading) {
            if (!answer.reading->isFinished())
                return;
            const Answer read = answer.reading->result();
            answer.reading->deleteLater();
            // The placeholder takes the read result, and its watcher is deleted once control
            // returns to the event loop.
            answer = read;
        }
        pending.removeFirst();
        deliver(answer);
    }
    // Reached only with the queue empty, so this signal means every answer received so far has
    // been emitted.
    emit answersDelivered();
}
