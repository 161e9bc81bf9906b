#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// A raw HTTP peer on 127.0.0.1 (port picked by the system) that answers each request with the
// next scripted reply, byte for byte, so that tests can serve well-formed, broken and hostile
// responses. It records every request it read and counts the connections it accepted. When no
// scripted reply is left it stays silent.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedHttpServer(QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    quint16 port() const;

    // The next reply; with closeAfter the server closes the connection once it is written.
    void addReply(const QByteArray &bytes, bool closeAfter = false);
    // Closes every open connection from the server's side.
    void closeConnections();

    QList<QByteArray> requests() const { return m_requests; }
    int connectionCount() const { return connections; }

private:
    struct Reply
    {
        QByteArray bytes;
        bool closeAfter = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer *server;
    QList<QTcpSocket *> sockets;
    QList<Reply> replies;
    QList<QByteArray> m_requests;
    QByteArray buffer;
    int connections = 0;
};
