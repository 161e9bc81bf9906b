/*
 * Listens on localhost with a system-picked port. Incoming bytes are split into requests at the
 * header end plus Content-Length, and each request is recorded. Each request is answered with the
 * next queued reply, and one queue serves all connections. Sockets are tracked until they
 * disconnect and are then deleted later.
 */
#include "support/ScriptedHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

ScriptedHttpServer::ScriptedHttpServer(QObject *parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onNewConnection);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    for (QTcpSocket *socket : std::as_const(sockets))
        socket->disconnect(this);
}

quint16 ScriptedHttpServer::port() const
{
    return server->serverPort();
}

void ScriptedHttpServer::addReply(const QByteArray &bytes, bool closeAfter)
{
    replies.append({bytes, closeAfter});
}

void ScriptedHttpServer::closeConnections()
{
    // Iterates over a copy, because a disconnect can remove a socket from sockets while the loop
    // runs.
    const QList<QTcpSocket *> open = sockets;
    for (QTcpSocket *socket : open)
        socket->disconnectFromHost();
}

void ScriptedHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        ++connections;
        sockets.append(socket);
        buffer.clear();
        QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadyRead(socket); });
        QObject::connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            sockets.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::onReadyRead(QTcpSocket *socket)
{
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qint64 length = 0;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        for (const QByteArray &line : lines) {
            // Header names match without regard to case; for example, "Content-Length: 12" gives
            // 12 from the text after its first 15 characters.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Returns to wait for more data until the blank line's 4 bytes and the whole body have
        // arrived.
        if (buffer.size() < headEnd + 4 + length)
            return;
        m_requests.append(buffer.left(headEnd + 4 + int(length)));
        buffer.remove(0, headEnd + 4 + int(length));

        if (replies.isEmpty())
            continue; // silent from here on
        const Reply reply = replies.takeFirst();
        // The reply is written without looking at the request, so its bytes are whatever the test
        // queued.
        socket->write(reply.bytes);
        if (reply.closeAfter) {
            socket->disconnectFromHost();
            return;
        }
    }
}
