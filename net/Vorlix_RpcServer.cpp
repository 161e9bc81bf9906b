/*
 * Serves XML-RPC calls over HTTP/1.x on accepted TCP connections, each known by an increasing id.
 * Bytes gather in a per-connection buffer, and processNext() takes one complete request at a time.
 * serveOther() may answer a request; otherwise a POST of text/xml to /RPC2 is parsed for its
 * method name and passed to call(). Answers go through deliver() to send(), which either closes
 * the connection or queues the next pipelined request.
 */
#include "net/Vorlix_RpcServer.h"

#include "net/Vorlix_CryHttp.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <cerrno>
#include <sys/socket.h>

namespace {

// Escapes & first so that the entities made for < and > are not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c".
QByteArray xmlEscaped(const QString &text)
{
    QByteArray out = text.toLatin1();
    out.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return out;
}

// Milliseconds on the monotonic clock; only differences against lastActivity are used.
qint64 monotonicNow()
{
    return QDeadlineTimer::current().deadline();
}

// Request bodies are read as UTF-8 when they are valid UTF-8 and byte for byte as Latin-1
// otherwise: our own client sends Latin-1 under a UTF-8 declaration, standard clients UTF-8.
QString decodeBody(const QByteArray &body)
{
    // hasError() is true once any byte sequence was not valid UTF-8; Latin-1 decoding accepts
    // every byte.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(body);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(body);
}

} // namespace

Vorlix_RpcServer::Vorlix_RpcServer(QObject *parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    QObject::connect(server, &QTcpServer::newConnection, this, &Vorlix_RpcServer::onNewConnection);
}

Vorlix_RpcServer::~Vorlix_RpcServer()
{
    // Disconnecting first keeps the signals of a socket being deleted from reaching this object.
    for (const Connection &connection : std::as_const(connections)) {
        connection.socket->disconnect(this);
        delete connection.socket;
    }
}

bool Vorlix_RpcServer::listen(const QHostAddress &address, quint16 port)
{
    return server->listen(address, port);
}

QHostAddress Vorlix_RpcServer::address() const
{
    return server->serverAddress();
}

quint16 Vorlix_RpcServer::port() const
{
    return server->serverPort();
}

QString Vorlix_RpcServer::errorString() const
{
    return server->errorString();
}

void Vorlix_RpcServer::stopListening()
{
    server->close();
    // The ids are copied because take() removes entries while the loop runs; connectionClosed()
    // hears of each connection.
    const QList<quint64> ids = connections.keys();
    for (const quint64 id : ids) {
        QTcpSocket *socket = connections.take(id).socket;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        connectionClosed(id);
    }
}

QByteArray Vorlix_RpcServer::methodResponse(const QString &text)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<methodResponse><params><param><value><string>"
           + xmlEscaped(text) + "</string></value></param></params></methodResponse>\n";
}

// A struct with an int faultCode and a string faultString; dispatch() uses -32600 and -32700.
QByteArray Vorlix_RpcServer::faultResponse(int code, const QString &text)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<methodResponse><fault><value><struct>"
           "<member><name>faultCode</name><value><int>"
           + QByteArray::number(code) + "</int></value></member>"
                                        "<member><name>faultString</name><value><string>"
           + xmlEscaped(text)
           + "</string></value></member></struct></value></fault></methodResponse>\n";
}

bool Vorlix_RpcServer::answerMatches(const QString &challenge, const QString &password, const QString &code)
{
    const QByteArray expected = Vorlix_CryHttp::authenticationCode(challenge, password).toLatin1();
    const QByteArray given = code.toLatin1();
    // Different lengths fail at once. For equal lengths every byte is XORed and ORed in, so the
    // loop always runs the full length and gives 0 only when all bytes match.
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return difference == 0;
}

QString Vorlix_RpcServer::loggable(const QString &command) const
{
    const QString trimmed = command.trimmed();
    // Only the first word of the trimmed command is checked, ignoring case: "  Authenticate abc"
    // logs as "authenticate <hidden>". Any other command is returned untrimmed.
    if (trimmed.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("authenticate"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("authenticate <hidden>");
    return command;
}

// Answers nothing here, so every request goes on to the RPC checks.
bool Vorlix_RpcServer::serveOther(const QByteArray &, const QByteArray &, Response &)
{
    return false;
}

bool Vorlix_RpcServer::busyFor(quint64)
{
    return false;
}

void Vorlix_RpcServer::callAccepted(quint64)
{
}

void Vorlix_RpcServer::connectionClosed(quint64)
{
}

void Vorlix_RpcServer::deliver(quint64 connection, const Response &response)
{
    send(connection, response);
}

QHostAddress Vorlix_RpcServer::peerAddress(quint64 connection) const
{
    const auto it = connections.constFind(connection);
    return it == connections.cend() ? QHostAddress() : it->socket->peerAddress();
}

bool Vorlix_RpcServer::peerGone(quint64 connection) const
{
    const auto it = connections.constFind(connection);
    if (it == connections.cend())
        return true;
    // The peer may have closed while its end-of-stream still waits in the event queue: a
    // client that exits and a next one that connects at once must not be held up by it.
    char byte = 0;
    const qintptr descriptor = it->socket->socketDescriptor();
    // Without a descriptor, or with bytes still unread in the socket's buffer, the peer counts as
    // present.
    if (descriptor < 0 || it->socket->bytesAvailable() > 0)
        return false;
    // MSG_PEEK leaves the byte queued and MSG_DONTWAIT keeps the call from blocking. A result of 0
    // means an orderly close, and an error other than would-block means a failed connection.
    const ssize_t peeked = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void Vorlix_RpcServer::setIdleTimeout(int milliseconds)
{
    idleTimeoutMs = milliseconds;
    if (!idleTimer) {
        idleTimer = new QTimer(this);
        QObject::connect(idleTimer, &QTimer::timeout, this, &Vorlix_RpcServer::closeIdle);
    }
    // Checks run every quarter of the timeout, but no more often than every 100 ms. With 8000 ms,
    // an idle connection closes after 8000 to 10000 ms; a value of 0 or less stops the checks.
    if (milliseconds > 0)
        idleTimer->start(qMax(100, milliseconds / 4));
    else
        idleTimer->stop();
}

void Vorlix_RpcServer::closeIdle()
{
    const qint64 now = monotonicNow();
    const QList<quint64> ids = connections.keys();
    for (const quint64 id : ids) {
        const auto it = connections.constFind(id);
        if (it == connections.cend() || it->busy || it->refused)
            continue; // an answer is owed to it, or it is closing already
        // A 408 answer also closes the connection.
        if (now - it->lastActivity > idleTimeoutMs)
            refuse(id, 408, "Request Timeout");
    }
}

int Vorlix_RpcServer::openConnections() const
{
    int open = 0;
    // Refused connections are closing and do not count toward maxConnections.
    for (const Connection &connection : connections)
        open += connection.refused ? 0 : 1;
    return open;
}

void Vorlix_RpcServer::onNewConnection()
{
    // One signal may cover several pending sockets, so the loop takes all of them.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        const quint64 id = nextId++;
        Connection connection;
        connection.socket = socket;
        // The count is taken before this socket is inserted. With maxConnections 2 and two open,
        // the third connection is over the cap: it stays open, but requests that serveOther() does
        // not take get 503.
        connection.overCap = openConnections() >= maxConnections;
        connection.lastActivity = monotonicNow();
        connections.insert(id, connection);
        note(QStringLiteral("connection from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
        // The lambdas capture the id rather than an iterator, because the map changes as
        // connections come and go.
        QObject::connect(socket, &QIODevice::readyRead, this, [this, id] { onReadyRead(id); });
        QObject::connect(socket, &QAbstractSocket::disconnected, this, [this, id] {
            note(QStringLiteral("connection closed"));
            drop(id);
        });
    }
}

void Vorlix_RpcServer::drop(quint64 id)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    QTcpSocket *socket = it->socket;
    // The entry is erased before connectionClosed(), so the hook already sees the connection as
    // gone.
    connections.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    connectionClosed(id);
}

void Vorlix_RpcServer::onReadyRead(quint64 id)
{
    auto it = connections.find(id);
    if (it == connections.end())
        return;
    if (it->refused) {
        it->socket->readAll(); // already answered and closing: discard the rest
        return;
    }
    it->buffer += it->socket->readAll();
    it->lastActivity = monotonicNow();
    // The cap applies to the whole unparsed buffer, which also bounds pipelined requests waiting
    // behind one in progress.
    if (it->buffer.size() > kMaxRequestHead + kMaxRequestBody) {
        refuse(id, 413, "Payload Too Large");
        return;
    }
    processNext(id);
}

void Vorlix_RpcServer::refuse(quint64 id, int code, const QByteArray &reason)
{
    auto it = connections.find(id);
    if (it == connections.end())
        return;
    note(QStringLiteral("refused: %1 %2").arg(code).arg(QString::fromLatin1(reason)));
    // Buffered requests are discarded. busy stops processNext(), and refused stops send() and
    // onReadyRead() from using the connection.
    it->buffer.clear();
    it->busy = true; // nothing more is read from this connection
    it->refused = true;
    QTcpSocket *socket = it->socket;
    // The body is the reason plus a newline, so "Bad Request" gives Content-Length 12.
    const QByteArray body = reason + '\n';
    socket->write("HTTP/1.1 " + QByteArray::number(code) + ' ' + reason
                  + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    // The socket stays in the map until its disconnected() signal calls drop().
    socket->disconnectFromHost();
    connectionClosed(id);
}

void Vorlix_RpcServer::processNext(quint64 id)
{
    auto it = connections.find(id);
    if (it == connections.end() || it->busy)
        return;
    Connection &connection = *it;

    const int headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // The head limit is checked only while no blank line has arrived.
        if (connection.buffer.size() > kMaxRequestHead)
            refuse(id, 431, "Request Header Fields Too Large");
        return;
    }
    // Splitting at LF and trimming removes each CR.
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The request line needs exactly three parts separated by single spaces, with a version
    // beginning "HTTP/1.".
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        refuse(id, 400, "Bad Request");
        return;
    }
    const QByteArray &method = requestLine.at(0);
    const QByteArray &path = requestLine.at(1);
    const bool http10 = requestLine.at(2) == "HTTP/1.0";

    qint64 contentLength = 0;
    QByteArray connectionField;
    QByteArray contentType;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // A line with no colon, or one starting with a colon, is malformed.
        if (colon <= 0) {
            refuse(id, 400, "Bad Request");
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            // When Content-Length appears more than once, the last valid value wins.
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                refuse(id, 400, "Bad Request");
                return;
            }
        } else if (name == "transfer-encoding") {
            // Only Content-Length bodies are read, so any Transfer-Encoding is refused.
            refuse(id, 411, "Length Required");
            return;
        } else if (name == "connection") {
            connectionField = value.toLower();
        } else if (name == "content-type") {
            contentType = value.toLower();
        }
    }
    if (contentLength > kMaxRequestBody) {
        refuse(id, 413, "Payload Too Large");
        return;
    }
    // A head ending at 100 with Content-Length 20 needs 124 buffered bytes; with fewer, processing
    // waits for the next readyRead.
    if (connection.buffer.size() < headEnd + 4 + contentLength)
        return; // the body is still on its way

    const QByteArray body = connection.buffer.mid(headEnd + 4, int(contentLength));
    // Only this request is removed; any pipelined bytes behind it stay.
    connection.buffer.remove(0, headEnd + 4 + int(contentLength));

    Response other;
    // serveOther() runs before the cap and busyFor() checks, so its requests are answered even
    // over the cap.
    if (serveOther(method, path, other)) {
        connection.busy = true;
        // HTTP/1.0 closes unless the peer asks for keep-alive; HTTP/1.1 closes only when the peer
        // asks for close.
        connection.closeAfterReply = http10 ? !connectionField.contains("keep-alive") : connectionField.contains("close");
        deliver(id, other);
        return;
    }
    if (connection.overCap || busyFor(id)) {
        refuse(id, 503, "Service Unavailable");
        return;
    }
    if (method != "POST") {
        refuse(id, 501, "Not Implemented");
        return;
    }
    // Parameters are ignored, so "text/xml; charset=utf-8" gives "text/xml". The path is matched
    // ignoring case.
    const QByteArray mediaType = contentType.split(';').value(0).trimmed();
    if (path.toLower() != "/rpc2" || mediaType != "text/xml" || body.isEmpty()) {
        refuse(id, 400, "Bad Request");
        return;
    }
    // busy stays set until send() writes the answer, however long call() takes.
    connection.busy = true;
    connection.closeAfterReply = http10 ? !connectionField.contains("keep-alive") : connectionField.contains("close");
    callAccepted(id);
    dispatch(id, body);
}

void Vorlix_RpcServer::dispatch(quint64 id, const QByteArray &body)
{
    QXmlStreamReader reader(decodeBody(body));
    QString methodName;
    bool inMethodName = false;
    bool found = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A DTD token ends the call with a fault as soon as it is met.
        if (token == QXmlStreamReader::DTD) {
            note(QStringLiteral("POST /RPC2 refused: document type definition"));
            Response response;
            response.body = faultResponse(-32600, QStringLiteral("Document type definitions are not accepted"));
            deliver(id, response);
            return;
        }
        // The name may arrive as several Characters tokens, which are joined. found is set on the
        // start tag even when the name stays empty.
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("methodName")) {
            inMethodName = true;
            found = true;
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("methodName")) {
            inMethodName = false;
        } else if (inMethodName && token == QXmlStreamReader::Characters) {
            methodName += reader.text();
        }
    }
    if (reader.hasError() || !found) {
        note(QStringLiteral("POST /RPC2 refused: malformed call"));
        Response response;
        response.body = faultResponse(-32700, QStringLiteral("Malformed XML-RPC call: %1")
                                                  .arg(reader.hasError() ? reader.errorString()
                                                                         : QStringLiteral("no method name")));
        deliver(id, response);
        return;
    }
    note(QStringLiteral("POST /RPC2 %1").arg(loggable(methodName)));
    call(id, methodName);
}

void Vorlix_RpcServer::answer(quint64 connection, const QString &text, bool close)
{
    // A connection closed during the call is gone from the map, and its answer is dropped.
    if (!connections.contains(connection))
        return;
    Response response;
    response.body = methodResponse(text);
    response.close = close;
    deliver(connection, response);
}

void Vorlix_RpcServer::answerFault(quint64 connection, int code, const QString &text, bool close)
{
    if (!connections.contains(connection))
        return;
    Response response;
    response.body = faultResponse(code, text);
    response.close = close;
    deliver(connection, response);
}

void Vorlix_RpcServer::send(quint64 id, const Response &response)
{
    auto it = connections.find(id);
    // Refused connections have already been answered, and nothing more is written to them.
    if (it == connections.end() || it->refused)
        return;
    Connection &connection = *it;
    QTcpSocket *socket = connection.socket;
    // When more than maxUnread bytes are still queued for the peer, the connection is dropped
    // instead of growing the queue. A value of 0 or less turns the check off.
    if (maxUnread > 0 && socket->bytesToWrite() > maxUnread) {
        note(QStringLiteral("dropped a connection that stopped reading its answers"));
        socket->abort(); // disconnected() removes it
        drop(id);
        return;
    }
    // Either the request's Connection field or the caller's close flag closes the connection after
    // this reply.
    const bool close = connection.closeAfterReply || response.close;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.code) + ' ' + response.reason + "\r\n"
                                                                                                "Server: "
                      + serverName + "\r\n"
                                     "Content-Type: "
                      + response.contentType + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head);

    if (response.chunked) {
        // Small chunks for small bodies, so that a client meets many chunk boundaries.
        const int size = response.body.size() > 4096 ? 65536 : 23;
        // A 50-byte body is sent as chunks of 23, 23 and 4 bytes, sized in hex as 17, 17 and 4,
        // with the ;sim=1 extension on the first. The 0 chunk and an empty trailer follow.
        for (int offset = 0; offset < response.body.size(); offset += size) {
            const QByteArray chunk = response.body.mid(offset, size);
            socket->write(QByteArray::number(chunk.size(), 16) + (offset == 0 ? ";sim=1" : "") + "\r\n");
            socket->write(chunk);
            socket->write("\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(response.body);
    }

    if (close) {
        // Marked like a refused connection, so processNext(), send() and openConnections() skip it
        // until drop() removes it.
        connection.busy = true;
        connection.refused = true; // no longer counts as open
        socket->disconnectFromHost();
        connectionClosed(id);
        return;
    }
    // Clearing busy lets the next buffered request run, and resetting lastActivity restarts the
    // idle clock from this reply.
    connection.busy = false;
    connection.lastActivity = monotonicNow();
    // Pipelined requests are taken from the event loop, not by recursion.
    QMetaObject::invokeMethod(
        this, [this, id] { processNext(id); }, Qt::QueuedConnection);
}
