#include "sim/SimServer.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>

namespace {

const char *const kManifestPath = "/repository/vorlixapp/vorlixapp_0_1_1.xml";

QByteArray xmlEscaped(const QString &text)
{
    QByteArray out = text.toLatin1();
    out.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return out;
}

QByteArray methodResponse(const QString &text)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<methodResponse><params><param><value><string>"
           + xmlEscaped(text) + "</string></value></param></params></methodResponse>\n";
}

QByteArray faultResponse(int code, const QString &text)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<methodResponse><fault><value><struct>"
           "<member><name>faultCode</name><value><int>" + QByteArray::number(code) + "</int></value></member>"
           "<member><name>faultString</name><value><string>" + xmlEscaped(text)
           + "</string></value></member></struct></value></fault></methodResponse>\n";
}

// Request bodies are read as UTF-8 when they are valid UTF-8 and byte for byte as Latin-1
// otherwise: our own client sends Latin-1 under a UTF-8 declaration, standard clients UTF-8.
QString decodeBody(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(body);
}

} // namespace

SimServer::SimServer(SimState *state, const SimFaults &faults, QObject *parent)
    : QObject(parent), state(state), faults(faults), server(new QTcpServer(this))
{
    QObject::connect(server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
}

SimServer::~SimServer()
{
    const auto sockets = connections.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

bool SimServer::listen(const QHostAddress &address, quint16 port)
{
    if (!server->listen(address, port))
        return false;
    listenAddress = address;
    listenPort = server->serverPort(); // the same port again after a restart
    if (restartTimer)
        restartTimer->start();
    return true;
}

void SimServer::setRestart(int afterSeconds, int pauseMs)
{
    restartAfterSeconds = afterSeconds;
    restartPauseMs = pauseMs;
    delete restartTimer;
    restartTimer = nullptr;
    if (afterSeconds <= 0)
        return;
    restartTimer = new QTimer(this);
    restartTimer->setSingleShot(true);
    restartTimer->setInterval(afterSeconds * 1000);
    QObject::connect(restartTimer, &QTimer::timeout, this, &SimServer::goDown);
    if (server->isListening())
        restartTimer->start();
}

void SimServer::goDown()
{
    log(QStringLiteral("restart: dropping every connection"));
    server->close();
    const auto sockets = connections.keys();
    connections.clear();
    adminClient = nullptr;
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    QTimer::singleShot(restartPauseMs, this, &SimServer::comeBack);
}

void SimServer::comeBack()
{
    if (!server->listen(listenAddress, listenPort)) {
        log(QStringLiteral("restart: cannot listen again yet: %1").arg(server->errorString()));
        QTimer::singleShot(200, this, &SimServer::comeBack);
        return;
    }
    log(QStringLiteral("restart: listening again"));
    restartTimer->start();
}

int SimServer::openConnections() const
{
    int open = 0;
    for (const Connection &connection : connections)
        open += connection.refused ? 0 : 1;
    return open;
}

void SimServer::releaseAdmin(QTcpSocket *socket)
{
    if (adminClient == socket)
        adminClient = nullptr;
}

bool SimServer::adminClientPresent()
{
    if (!adminClient)
        return false;
    // The peer may have closed while its end-of-stream still waits in the event queue: a
    // client that exits and a next one that connects at once must not find the service busy.
    char byte = 0;
    const qintptr descriptor = adminClient->socketDescriptor();
    if (descriptor >= 0 && adminClient->bytesAvailable() == 0) {
        const ssize_t peeked = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            log(QStringLiteral("admin client gone"));
            adminClient = nullptr;
            return false;
        }
    }
    return true;
}

QHostAddress SimServer::address() const
{
    return server->serverAddress();
}

quint16 SimServer::port() const
{
    return server->serverPort();
}

QString SimServer::errorString() const
{
    return server->errorString();
}

void SimServer::log(const QString &text) const
{
    if (!verbose)
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void SimServer::onNewConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        Connection connection;
        connection.overCap = openConnections() >= kMaxConnections;
        connections.insert(socket, connection);
        log(QStringLiteral("connection from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
        QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        QObject::connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            log(QStringLiteral("connection closed"));
            releaseAdmin(socket);
            connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void SimServer::onReadyRead(QTcpSocket *socket)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    if (it->refused) {
        socket->readAll(); // already answered and closing: discard the rest
        return;
    }
    it->buffer += socket->readAll();
    if (it->buffer.size() > kMaxRequestHead + kMaxRequestBody) {
        refuse(socket, 413, "Payload Too Large");
        return;
    }
    processNext(socket);
}

void SimServer::refuse(QTcpSocket *socket, int code, const QByteArray &reason)
{
    log(QStringLiteral("refused: %1 %2").arg(code).arg(QString::fromLatin1(reason)));
    releaseAdmin(socket);
    auto it = connections.find(socket);
    if (it != connections.end()) {
        it->buffer.clear();
        it->busy = true; // nothing more is read from this connection
        it->refused = true;
    }
    Response response;
    response.code = code;
    response.reason = reason;
    response.contentType = "text/plain";
    response.body = reason + '\n';
    socket->write("HTTP/1.1 " + QByteArray::number(code) + ' ' + reason
                  + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(response.body.size())
                  + "\r\nConnection: close\r\n\r\n" + response.body);
    socket->disconnectFromHost();
}

void SimServer::processNext(QTcpSocket *socket)
{
    auto it = connections.find(socket);
    if (it == connections.end() || it->busy)
        return;
    Connection &connection = *it;

    const int headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (connection.buffer.size() > kMaxRequestHead)
            refuse(socket, 431, "Request Header Fields Too Large");
        return;
    }
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        refuse(socket, 400, "Bad Request");
        return;
    }
    const QByteArray method = requestLine.at(0);
    const QByteArray path = requestLine.at(1);
    const bool http10 = requestLine.at(2) == "HTTP/1.0";

    qint64 contentLength = 0;
    QByteArray connectionField;
    QByteArray contentType;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            refuse(socket, 400, "Bad Request");
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                refuse(socket, 400, "Bad Request");
                return;
            }
        } else if (name == "transfer-encoding") {
            refuse(socket, 411, "Length Required");
            return;
        } else if (name == "connection") {
            connectionField = value.toLower();
        } else if (name == "content-type") {
            contentType = value.toLower();
        }
    }
    if (contentLength > kMaxRequestBody) {
        refuse(socket, 413, "Payload Too Large");
        return;
    }
    if (connection.buffer.size() < headEnd + 4 + contentLength)
        return; // the body is still on its way

    const QByteArray body = connection.buffer.mid(headEnd + 4, int(contentLength));
    connection.buffer.remove(0, headEnd + 4 + int(contentLength));

    const bool manifest = method == "GET" && path == kManifestPath && !manifestPath.isEmpty();
    if (!manifest) {
        if (connection.overCap || (adminClient != socket && adminClientPresent())) {
            refuse(socket, 503, "Service Unavailable");
            return;
        }
        if (method != "POST") {
            refuse(socket, 501, "Not Implemented");
            return;
        }
        const QByteArray mediaType = contentType.split(';').value(0).trimmed();
        if (path.toLower() != "/rpc2" || mediaType != "text/xml" || body.isEmpty()) {
            refuse(socket, 400, "Bad Request");
            return;
        }
        if (adminClient != socket) {
            adminClient = socket;
            log(QStringLiteral("admin client from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
        }
    }
    connection.busy = true;
    connection.closeAfterReply = http10 ? !connectionField.contains("keep-alive") : connectionField.contains("close");

    const Response response = handle(method, path, body, connection);
    if (faults.silent)
        return; // stays busy: this connection never hears from us again

    if (faults.delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(faults.delayMs, this, [this, guarded, response] {
            if (guarded)
                reply(guarded, response);
        });
    } else {
        reply(socket, response);
    }
}

SimServer::Response SimServer::handle(const QByteArray &method, const QByteArray &path,
                                      const QByteArray &body, Connection &connection)
{
    Response response;
    if (method == "POST") {
        response.body = callMethod(body, connection);
    } else {
        log(QStringLiteral("GET %1").arg(QString::fromLatin1(path)));
        QFile file(manifestPath);
        if (file.open(QIODevice::ReadOnly)) {
            response.contentType = "application/xml";
            response.body = file.read(kMaxRequestBody);
        } else {
            response.code = 500;
            response.reason = "Internal Server Error";
            response.contentType = "text/plain";
            response.body = "manifest unreadable\n";
        }
    }

    if (faults.garbage) {
        response.contentType = "text/xml";
        response.body = "this is not an XML-RPC response, just console noise\n";
    }
    if (faults.oversized) {
        response.contentType = "text/xml";
        response.body = QByteArray(kOversizedBody, 'A');
    }
    response.chunked = faults.chunked;
    return response;
}

QByteArray SimServer::callMethod(const QByteArray &body, Connection &connection)
{
    QXmlStreamReader reader(decodeBody(body));
    QString methodName;
    bool inMethodName = false;
    bool found = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            log(QStringLiteral("POST /RPC2 refused: document type definition"));
            return faultResponse(-32600, QStringLiteral("Document type definitions are not accepted"));
        }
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
        log(QStringLiteral("POST /RPC2 refused: malformed call"));
        return faultResponse(-32700, QStringLiteral("Malformed XML-RPC call: %1")
                                         .arg(reader.hasError() ? reader.errorString() : QStringLiteral("no method name")));
    }
    log(QStringLiteral("POST /RPC2 %1").arg(SimState::loggable(methodName)));
    return methodResponse(state->execute(methodName, connection.login));
}

void SimServer::reply(QTcpSocket *socket, const Response &response)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    Connection &connection = *it;
    ++connection.replies;
    const bool close = connection.closeAfterReply || connection.login.close
                       || (faults.closeAfter > 0 && connection.replies >= faults.closeAfter);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.code) + ' ' + response.reason + "\r\n"
                      "Server: vorlix-sim\r\n"
                      "Content-Type: " + response.contentType + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head);

    if (response.chunked) {
        // Small chunks for small bodies, so that a client meets many chunk boundaries.
        const int size = response.body.size() > 4096 ? 65536 : 23;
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
        connection.busy = true;
        connection.refused = true; // no longer counts as open
        releaseAdmin(socket);
        socket->disconnectFromHost();
        return;
    }
    connection.busy = false;
    // Pipelined requests are taken from the event loop, not by recursion.
    QPointer<QTcpSocket> guarded(socket);
    QMetaObject::invokeMethod(this, [this, guarded] {
        if (guarded)
            processNext(guarded);
    }, Qt::QueuedConnection);
}
