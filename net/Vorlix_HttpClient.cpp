/*
 * Runs an HTTP/1.x client over one QTcpSocket. setHost(), request(), get(), post() and close()
 * only queue work and return an id, and startNext() takes one queued item at a time from the event
 * loop. An Http item is written on a reused or fresh connection, its reply is parsed incrementally
 * by parse() and parseHead() as bytes arrive, and the finished body is stored by id for takeBody()
 * or readAll(). finishCurrent() ends each item and schedules the next, while fail() ends the
 * current one and empties the queue. Receivers of the emitted signals may call back in, so the
 * code rechecks current after emitting.
 */
#include "net/Vorlix_HttpClient.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Bodies finished but not yet read are kept for a short while only.
constexpr int kMaxUnreadBodies = 8;
// A chunk-size line is a hexadecimal number and perhaps an extension; nothing legitimate is long.
constexpr int kMaxChunkLine = 1024;
// Bound the socket's own buffer; the parser drains it on every notification.
constexpr qint64 kSocketBufferSize = 256 * 1024;

// Empty input counts as blank; the only characters allowed are CR, LF, space and tab.
bool isBlank(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

Vorlix_HttpClient::Vorlix_HttpClient(QObject *parent)
    : QObject(parent)
{
}

Vorlix_HttpClient::~Vorlix_HttpClient()
{
    if (socket) {
        // The socket's signals are cut before abort(), so its disconnected and error notifications
        // do not run slots on an object being destroyed.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

int Vorlix_HttpClient::setHost(const QString &host, quint16 port)
{
    Request request;
    request.kind = Kind::SetHost;
    request.host = host;
    request.port = port;
    return enqueue(request);
}

int Vorlix_HttpClient::get(const QString &path)
{
    // Everything except unreserved characters and '/' is percent-encoded, so "/a b?x=1" goes out
    // as "/a%20b%3Fx%3D1" and no query string can be passed through get().
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    return request(Vorlix_HttpRequestHeader(QStringLiteral("GET"), QString::fromLatin1(encoded)));
}

int Vorlix_HttpClient::post(const QString &path, const QByteArray &body)
{
    Vorlix_HttpRequestHeader header(QStringLiteral("POST"), path);
    header.setContentLength(body.size());
    return request(header, body);
}

int Vorlix_HttpClient::request(const Vorlix_HttpRequestHeader &header, const QByteArray &body)
{
    Request request;
    request.kind = Kind::Http;
    Vorlix_HttpRequestHeader head = header;
    // A Content-Length set by the caller is kept as given, and an empty body adds none.
    if (!body.isEmpty() && !head.hasKey(QStringLiteral("Content-Length")))
        head.setContentLength(body.size());
    // The Host field is filled in when the request starts, from the host set by then.
    request.data = head.toByteArray();
    request.needsHost = !head.hasKey(QStringLiteral("Host"));
    request.data += body;
    return enqueue(request);
}

int Vorlix_HttpClient::close()
{
    Request request;
    request.kind = Kind::Close;
    return enqueue(request);
}

void Vorlix_HttpClient::abort()
{
    // Queued items are dropped silently. Only a running item produces requestFinished(id, true)
    // and done(true), through fail().
    pending.clear();
    if (current)
        fail(Aborted);
}

QByteArray Vorlix_HttpClient::readAll()
{
    // Returns the oldest stored body, without its status code.
    if (finishedBodies.isEmpty())
        return QByteArray();
    return finishedBodies.takeFirst().body;
}

QByteArray Vorlix_HttpClient::takeBody(int id, int *statusCode)
{
    // A body can be taken once only; a second call for the same id finds nothing and reports
    // status 0.
    for (int i = 0; i < finishedBodies.size(); ++i) {
        if (finishedBodies.at(i).id == id) {
            const FinishedBody finished = finishedBodies.takeAt(i);
            if (statusCode)
                *statusCode = finished.statusCode;
            return finished.body;
        }
    }
    if (statusCode)
        *statusCode = 0;
    return QByteArray();
}

QString Vorlix_HttpClient::errorString() const
{
    // A detail text given to fail() takes precedence over the generic message for the error code.
    if (!errorDetail.isEmpty())
        return errorDetail;
    switch (m_error) {
    case NoError:
    case UnknownError:
        return tr("Unknown error");
    case HostNotFound:
        return tr("Host %1 not found").arg(m_host);
    case ConnectionRefused:
        return tr("Connection refused");
    case UnexpectedClose:
        return tr("Connection closed unexpectedly");
    case InvalidResponseHeader:
        return tr("Invalid HTTP response header");
    case WrongContentLength:
        return tr("Wrong content length");
    case Aborted:
        return tr("Request aborted");
    case AuthenticationRequiredError:
        return tr("Authentication required");
    case ProxyAuthenticationRequiredError:
        return tr("Proxy authentication required");
    case TimedOut:
        return tr("Connection timed out");
    case ResponseTooLarge:
        return tr("Response too large");
    }
    return tr("Unknown error");
}

int Vorlix_HttpClient::currentId() const
{
    return current ? current->id : 0;
}

int Vorlix_HttpClient::enqueue(Request request)
{
    // Ids grow by one per item, so the ids in requestFinished() can be matched against what each
    // enqueue call returned.
    request.id = nextId++;
    pending.append(request);
    scheduleNext();
    return request.id;
}

void Vorlix_HttpClient::scheduleNext()
{
    // Work starts from the event loop, never inside the caller's request().
    if (startScheduled)
        return;
    // The flag folds several enqueue calls made in one turn of the event loop into a single queued
    // start. Each start runs one item, and finishCurrent() schedules the next.
    startScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] {
            startScheduled = false;
            startNext();
        },
        Qt::QueuedConnection);
}

void Vorlix_HttpClient::startNext()
{
    if (current || pending.isEmpty())
        return;
    // The error state is reset for each item, so error() and errorString() describe only the
    // latest failure.
    current = pending.takeFirst();
    m_error = NoError;
    errorDetail.clear();
    const int id = current->id;
    emit requestStarted(id);
    if (!current || current->id != id)
        return; // aborted by a receiver

    switch (current->kind) {
    case Kind::SetHost:
        // A change of host or port closes the open socket, while the same host and port keep it
        // for reuse. This path reports Unconnected without a Closing step.
        if (socket && (current->host != m_host || current->port != m_port)) {
            dropConnection(false);
            setState(Unconnected);
        }
        m_host = current->host;
        m_port = current->port;
        finishCurrent(false);
        break;
    case Kind::Close:
        // Closing is announced only when a socket existed. With no socket, setState() drops the
        // change if the state already is Unconnected.
        if (socket) {
            setState(Closing);
            dropConnection(false);
        }
        setState(Unconnected);
        finishCurrent(false);
        break;
    case Kind::Http:
        startHttp();
        break;
    }
}

void Vorlix_HttpClient::startHttp()
{
    // An Http item that runs before any setHost() fails at once, and that failure also empties the
    // queue.
    if (m_host.isEmpty()) {
        fail(HostNotFound, tr("No host given"));
        return;
    }
    if (current->needsHost) {
        // Insert the Host field after the request line.
        QString hostField = m_host;
        // IPv6 literals need brackets, and port 80 is left implicit: host "::1" on port 8080 gives
        // "Host: [::1]:8080", and host "example" on port 80 gives "Host: example".
        if (QHostAddress(m_host).protocol() == QAbstractSocket::IPv6Protocol)
            hostField = QLatin1Char('[') + m_host + QLatin1Char(']');
        if (m_port != 80)
            hostField += QLatin1Char(':') + QString::number(m_port);
        const int lineEnd = current->data.indexOf("\r\n");
        QByteArray hostLine = "Host: " + hostField.toLatin1();
        // Removing CR and LF keeps a host string from ending this field and adding lines of its
        // own.
        hostLine.replace('\r', QByteArray()).replace('\n', QByteArray());
        current->data.insert(lineEnd + 2, hostLine + "\r\n");
        current->needsHost = false;
    }

    // An open socket left by a kept-alive response is reused. Otherwise a new connection is
    // opened, and onConnected() writes the request.
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        writeRequest();
    else
        openConnection();
}

void Vorlix_HttpClient::openConnection()
{
    // Any old socket is dropped without announcing it. The new socket is a child of this object,
    // and all of its signals are routed to the slots below.
    dropConnection(false);
    resetResponse();
    phase = Phase::Connecting;

    socket = new QTcpSocket(this);
    socket->setReadBufferSize(kSocketBufferSize);
    QObject::connect(socket, &QAbstractSocket::stateChanged, this, &Vorlix_HttpClient::onSocketStateChanged);
    QObject::connect(socket, &QAbstractSocket::connected, this, &Vorlix_HttpClient::onConnected);
    QObject::connect(socket, &QIODevice::readyRead, this, &Vorlix_HttpClient::onReadyRead);
    QObject::connect(socket, &QIODevice::bytesWritten, this, &Vorlix_HttpClient::onBytesWritten);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, this, &Vorlix_HttpClient::onSocketError);
    QObject::connect(socket, &QAbstractSocket::disconnected, this, &Vorlix_HttpClient::onDisconnected);
    socket->connectToHost(m_host, m_port);
}

void Vorlix_HttpClient::writeRequest()
{
    resetResponse();
    phase = Phase::Header;
    setState(Sending);
    if (!socket)
        return;
    socket->write(current->data);
    // The request bytes are not kept once they have been handed to the socket.
    current->data.clear();
}

void Vorlix_HttpClient::setState(State state)
{
    // Each change is emitted once; setting the current state again emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(int(state));
}

void Vorlix_HttpClient::resetResponse()
{
    phase = Phase::Idle;
    bodyMode = BodyMode::None;
    buffer = QByteArray();
    body = QByteArray();
    remaining = 0;
    statusCode = 0;
    keepAlive = true;
}

void Vorlix_HttpClient::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (socketState == QAbstractSocket::HostLookupState)
        setState(HostLookup);
    else if (socketState == QAbstractSocket::ConnectingState)
        setState(Connecting);
}

void Vorlix_HttpClient::onConnected()
{
    // The phase check ignores connected() from a socket whose request was already written or has
    // ended.
    if (current && current->kind == Kind::Http && phase == Phase::Connecting)
        writeRequest();
}

void Vorlix_HttpClient::onBytesWritten()
{
    // Reading begins only when the socket's write buffer is empty, which may take several
    // bytesWritten notifications for a large body.
    if (socket && m_state == Sending && socket->bytesToWrite() == 0)
        setState(Reading);
}

void Vorlix_HttpClient::onReadyRead()
{
    if (!socket)
        return;
    const QByteArray chunk = socket->readAll();
    // Bytes are expected only while an Http item is between writing its request and finishing its
    // response.
    const bool expecting = current && current->kind == Kind::Http && phase != Phase::Idle
                           && phase != Phase::Connecting;
    if (!expecting) {
        // Bytes nobody asked for: a broken or hostile peer. Stray line ends are tolerated.
        if (!isBlank(chunk))
            dropConnection(true);
        return;
    }
    buffer += chunk;
    parse();
}

void Vorlix_HttpClient::onSocketError(QAbstractSocket::SocketError socketError)
{
    if (!socket || socketError == QAbstractSocket::RemoteHostClosedError)
        return; // a close is handled by onDisconnected()

    // A connect failure or a broken transfer during a running request becomes that request's
    // error. Other errors drop an idle connection, with Closing and Unconnected announced.
    if (current && current->kind == Kind::Http && phase != Phase::Idle) {
        switch (socketError) {
        case QAbstractSocket::HostNotFoundError:
            fail(HostNotFound);
            break;
        case QAbstractSocket::ConnectionRefusedError:
            fail(ConnectionRefused);
            break;
        case QAbstractSocket::SocketTimeoutError:
            fail(TimedOut);
            break;
        default:
            fail(UnknownError, socket->errorString());
            break;
        }
        return;
    }
    dropConnection(true); // the idle connection broke
}

void Vorlix_HttpClient::onDisconnected()
{
    if (!socket)
        return;
    // A close with no response in progress is the normal end of a kept-alive connection.
    if (!current || current->kind != Kind::Http || phase == Phase::Idle) {
        dropConnection(true); // the server closed the idle connection
        return;
    }
    // Bytes still unread when the peer closed are parsed first. If parse() returns false, the
    // response finished or failed there.
    if (socket->bytesAvailable() > 0) {
        buffer += socket->readAll();
        if (!parse())
            return;
    }
    // Once the data is exhausted, a body read until close is complete, a short Content-Length body
    // is WrongContentLength, and a close inside the head or a chunked body is UnexpectedClose.
    if (phase == Phase::Body && bodyMode == BodyMode::UntilClose)
        finishResponse();
    else if (phase == Phase::Body && bodyMode == BodyMode::Length)
        fail(WrongContentLength);
    else
        fail(UnexpectedClose);
}

// Runs the response state machine over buffer until the bytes run out or the response ends. True
// means more data is needed; false means the response finished, failed, or there is nothing to
// parse.
bool Vorlix_HttpClient::parse()
{
    for (;;) {
        switch (phase) {
        case Phase::Idle:
        case Phase::Connecting:
            return false;

        case Phase::Header: {
            // The head ends at whichever comes first, CRLF CRLF or LF LF. separator holds the
            // length of that ending so it is removed together with the head.
            int end = buffer.indexOf("\r\n\r\n");
            int separator = 4;
            const int lfEnd = buffer.indexOf("\n\n");
            if (lfEnd >= 0 && (end < 0 || lfEnd < end)) {
                end = lfEnd;
                separator = 2;
            }
            if (end < 0) {
                if (buffer.size() > kMaxHeaderSize) {
                    fail(ResponseTooLarge);
                    return false;
                }
                return true;
            }
            // A head that arrived whole in one read is still refused if it is longer than the
            // limit.
            if (end > kMaxHeaderSize) {
                fail(ResponseTooLarge);
                return false;
            }
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + separator);
            // After a 1xx interim head, parseHead() leaves the phase at Header, so the loop goes
            // on to the real head in the same buffer.
            if (!parseHead(head))
                return false;
            break;
        }

        case Phase::Body:
            if (bodyMode == BodyMode::UntilClose) {
                const QByteArray bytes = buffer;
                buffer = QByteArray();
                return appendBody(bytes);
            } else {
                // Only the declared length is taken. With remaining 10 and 14 bytes buffered, 10
                // go to the body, and the other 4 stay in buffer for finishResponse() to judge.
                const qint64 take = qMin<qint64>(remaining, buffer.size());
                if (!appendBody(buffer.left(int(take))))
                    return false;
                buffer.remove(0, int(take));
                remaining -= take;
                if (remaining > 0)
                    return true;
                finishResponse();
                return false;
            }

        case Phase::ChunkSize: {
            const int lineEnd = buffer.indexOf('\n');
            if (lineEnd < 0) {
                if (buffer.size() > kMaxChunkLine) {
                    fail(InvalidResponseHeader, tr("Invalid chunked response body"));
                    return false;
                }
                return true;
            }
            QByteArray line = buffer.left(lineEnd);
            buffer.remove(0, lineEnd + 1);
            const int extension = line.indexOf(';');
            if (extension >= 0)
                line.truncate(extension);
            line = line.trimmed();
            bool ok = false;
            // At most 15 hex digits are accepted, so the value fits a qint64. For example,
            // "1a;name=x" is cut to "1a" and gives a chunk of 26 bytes.
            const qint64 size = line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0) {
                fail(InvalidResponseHeader, tr("Invalid chunked response body"));
                return false;
            }
            // Comparing against the room left in the body avoids adding to a size that might
            // overflow.
            if (size > kMaxBodySize - body.size()) {
                fail(ResponseTooLarge);
                return false;
            }
            remaining = size;
            phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }

        case Phase::ChunkData: {
            const qint64 take = qMin<qint64>(remaining, buffer.size());
            if (!appendBody(buffer.left(int(take))))
                return false;
            buffer.remove(0, int(take));
            remaining -= take;
            if (remaining > 0)
                return true;
            phase = Phase::ChunkEnd;
            break;
        }

        case Phase::ChunkEnd:
            // Each chunk's data must be followed by CRLF or a bare LF; an empty buffer or a lone
            // CR waits for more bytes.
            if (buffer.startsWith("\r\n")) {
                buffer.remove(0, 2);
            } else if (buffer.startsWith('\n')) {
                buffer.remove(0, 1);
            } else if (buffer.isEmpty() || buffer == "\r") {
                return true;
            } else {
                fail(InvalidResponseHeader, tr("Invalid chunked response body"));
                return false;
            }
            phase = Phase::ChunkSize;
            break;

        case Phase::Trailer: {
            const int lineEnd = buffer.indexOf('\n');
            if (lineEnd < 0) {
                if (buffer.size() > kMaxHeaderSize) {
                    fail(ResponseTooLarge);
                    return false;
                }
                return true;
            }
            // Trailer fields are read and discarded, and an empty line ends the response.
            const QByteArray line = buffer.left(lineEnd).trimmed();
            buffer.remove(0, lineEnd + 1);
            if (line.isEmpty()) {
                finishResponse();
                return false;
            }
            remaining += lineEnd + 1; // counts trailer bytes against the header cap
            if (remaining > kMaxHeaderSize) {
                fail(ResponseTooLarge);
                return false;
            }
            break;
        }
        }
    }
}

bool Vorlix_HttpClient::parseHead(const QByteArray &head)
{
    // The status line must read "HTTP/1." plus one digit, then a three-digit code, with an
    // optional reason after one space. For example, "HTTP/1.1 200 OK" gives minor 1, code 200 and
    // reason "OK".
    static const QRegularExpression statusLine(
        QStringLiteral("^HTTP/1\\.(\\d) (\\d{3})(?: (.*))?$"));

    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QRegularExpressionMatch match = statusLine.match(QString::fromLatin1(lines.value(0)));
    if (!match.hasMatch()) {
        fail(InvalidResponseHeader);
        return false;
    }
    const int minor = match.captured(1).toInt();
    const int code = match.captured(2).toInt();

    QList<QPair<QByteArray, QByteArray>> fields;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // A line starting with a space or tab is folded onto the previous field with one space;
        // such a line before any field makes the head invalid.
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (fields.isEmpty()) {
                fail(InvalidResponseHeader);
                return false;
            }
            fields.last().second += ' ' + line.trimmed(); // folded continuation
            continue;
        }
        const int colon = line.indexOf(':');
        // A line with no colon, or with the colon at position 0, makes the head invalid. Field
        // names are trimmed and lowercased for the lookups below.
        if (colon <= 0) {
            fail(InvalidResponseHeader);
            return false;
        }
        fields.append(qMakePair(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()));
    }

    // Interim 1xx heads are checked for syntax but carry no body and set no response state.
    if (code >= 100 && code < 200) {
        if (code == 101) { // we never ask to switch protocols
            fail(InvalidResponseHeader);
            return false;
        }
        return true; // interim response; the real one follows
    }

    qint64 contentLength = -1;
    QByteArray transferEncoding;
    QByteArray connection;
    for (const auto &field : fields) {
        if (field.first == "content-length") {
            bool ok = false;
            const qint64 length = field.second.toLongLong(&ok);
            // Repeated Content-Length fields must agree: 5 and 5 pass, 5 and 6 fail.
            if (!ok || length < 0 || (contentLength >= 0 && contentLength != length)) {
                fail(InvalidResponseHeader);
                return false;
            }
            contentLength = length;
        } else if (field.first == "transfer-encoding") {
            // Transfer-Encoding fields are joined into one comma list, and the last item of that
            // list decides whether chunked framing is used.
            transferEncoding += (transferEncoding.isEmpty() ? "" : ",") + field.second.toLower();
        } else if (field.first == "connection") {
            connection += ',' + field.second.toLower();
        }
    }

    statusCode = code;
    // Connection values are matched as substrings. HTTP/1.1 keeps the connection unless "close"
    // appears; HTTP/1.0 keeps it only when "keep-alive" appears.
    keepAlive = minor >= 1 ? !connection.contains("close") : connection.contains("keep-alive");

    const int id = current->id;
    emit responseHeaderReceived(code, match.captured(3));
    // A receiver of responseHeaderReceived may have aborted or replaced the item; if so, parsing
    // stops.
    if (!current || current->id != id)
        return false;

    // Framing is chosen in this order: 204 and 304 have no body, then Transfer-Encoding wins over
    // Content-Length. A body that is not chunked or has no length runs until the close, which
    // rules out reusing the connection.
    if (code == 204 || code == 304) {
        bodyMode = BodyMode::None;
    } else if (!transferEncoding.isEmpty()) {
        QList<QByteArray> codings = transferEncoding.split(',');
        if (codings.last().trimmed() == "chunked") {
            bodyMode = BodyMode::Chunked;
        } else {
            bodyMode = BodyMode::UntilClose;
            keepAlive = false;
        }
    } else if (contentLength >= 0) {
        if (contentLength > kMaxBodySize) {
            fail(ResponseTooLarge);
            return false;
        }
        bodyMode = contentLength == 0 ? BodyMode::None : BodyMode::Length;
        remaining = contentLength;
    } else {
        bodyMode = BodyMode::UntilClose;
        keepAlive = false;
    }

    switch (bodyMode) {
    case BodyMode::None:
        // A response without a body finishes here, and false tells parse() to stop.
        finishResponse();
        return false;
    case BodyMode::Chunked:
        phase = Phase::ChunkSize;
        remaining = 0;
        return true;
    case BodyMode::Length:
    case BodyMode::UntilClose:
        phase = Phase::Body;
        return true;
    }
    return true;
}

bool Vorlix_HttpClient::appendBody(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    // The cap is checked before appending, so the stored body never exceeds kMaxBodySize.
    if (body.size() + bytes.size() > kMaxBodySize) {
        fail(ResponseTooLarge);
        return false;
    }
    body += bytes;
    const int id = current->id;
    // readyRead is emitted for each appended piece, and false is returned if a receiver ended the
    // item meanwhile.
    emit readyRead();
    return current && current->id == id;
}

void Vorlix_HttpClient::finishResponse()
{
    phase = Phase::Idle;
    if (!isBlank(buffer))
        keepAlive = false; // bytes beyond the response: do not trust this connection again
    buffer = QByteArray();
    // The body is stored under the item's id, with its status code, before requestFinished() goes
    // out, so a receiver can take it at once.
    storeBody(current->id, body);
    body = QByteArray();

    // Keeping the connection needs both the server's consent and a socket that is still connected.
    const bool keep = keepAlive && socket && socket->state() == QAbstractSocket::ConnectedState;
    // Connected is emitted even when the socket is about to be dropped. In that case Closing and
    // Unconnected follow, after the item is finished.
    setState(Connected);
    if (!keep)
        dropConnection(false);
    finishCurrent(false);
    if (!keep) {
        setState(Closing);
        setState(Unconnected);
    }
}

void Vorlix_HttpClient::fail(Error error, const QString &detail)
{
    // The queue is emptied, so one failure also ends every later item, and those items get no
    // requestFinished() of their own.
    m_error = error;
    errorDetail = detail;
    pending.clear();
    dropConnection(false);
    resetResponse();
    // Closing and Unconnected are announced only if a connected state was showing, and only after
    // requestFinished() and done().
    const bool announce = m_state != Unconnected;
    // With no running item, done(true) alone carries the error.
    if (current)
        finishCurrent(true);
    else
        emit done(true);
    if (announce) {
        setState(Closing);
        setState(Unconnected);
    }
}

void Vorlix_HttpClient::finishCurrent(bool withError)
{
    const int id = current->id;
    // current is cleared before emitting, so receivers see no running item and can queue new work.
    current.reset();
    phase = Phase::Idle;
    emit requestFinished(id, withError);
    if (current)
        return; // a receiver started something new already
    // done() comes only once the queue is empty, and it carries the last item's error flag.
    if (pending.isEmpty())
        emit done(withError);
    else
        scheduleNext();
}

void Vorlix_HttpClient::dropConnection(bool announce)
{
    if (socket) {
        // Disconnecting first keeps abort() from calling back into this object, and deleteLater()
        // lets the socket outlive a slot it may be running inside.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
    // Any bytes not yet parsed are discarded together with the connection.
    buffer = QByteArray();
    if (announce) {
        setState(Closing);
        setState(Unconnected);
    }
}

void Vorlix_HttpClient::storeBody(int id, const QByteArray &bytes)
{
    finishedBodies.append(FinishedBody{id, statusCode, bytes});
    // With eight bodies stored, a ninth evicts the oldest, and takeBody() for that id then finds
    // nothing.
    while (finishedBodies.size() > kMaxUnreadBodies)
        finishedBodies.removeFirst();
}
