#pragma once

#include "sim/SimState.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

// How the simulated admin service misbehaves on request, for client tests.
struct SimFaults
{
    int closeAfter = 0;     // close a connection after this many replies (0: never)
    int delayMs = 0;        // delay every reply
    bool silent = false;    // read requests, never answer
    bool garbage = false;   // answer with a body that is not XML
    bool oversized = false; // answer with a 20 MiB body
    bool chunked = false;   // send bodies with chunked transfer coding
};

// The HTTP/1.1 side of the simulator: keep-alive connections, XML-RPC calls POSTed to "/RPC2"
// run as console commands on the shared SimState, and the update manifest on GET.
//
// Like the engine's admin service it serves one admin client at a time. A connection becomes
// the admin client with its first accepted call (a POST to "/RPC2", path matched in any letter
// case, content type text/xml, non-empty body) while no other connection is the admin client,
// and stays it until it is closed. Any request from another connection meanwhile is answered
// "503 Service Unavailable" and the connection is closed; so is every request of a connection
// opened while 16 were already open. Other methods get 501, other paths, content types or an
// empty body 400, each with a close. The update manifest (with --manifest) stands for another
// server and is served to anyone.
class SimServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxRequestHead = 64 * 1024;
    static constexpr qint64 kMaxRequestBody = 1024 * 1024;
    static constexpr qint64 kOversizedBody = 20 * 1024 * 1024;
    static constexpr int kMaxConnections = 16;

    SimServer(SimState *state, const SimFaults &faults, QObject *parent = nullptr);
    ~SimServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QHostAddress address() const;
    quint16 port() const;
    QString errorString() const;

    void setManifestFile(const QString &path) { manifestPath = path; }
    void setVerbose(bool on) { verbose = on; }
    // Every afterSeconds of service the server drops every connection, stops listening for
    // pauseMs and then listens again on the same address and port, as a restarted game server.
    void setRestart(int afterSeconds, int pauseMs);

private:
    struct Connection
    {
        QByteArray buffer;
        int replies = 0;
        bool busy = false;
        bool closeAfterReply = false;
        bool refused = false;
        bool overCap = false; // opened while kMaxConnections were open
        SimLogin login;
    };
    struct Response
    {
        int code = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "text/xml";
        QByteArray body;
        bool chunked = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void processNext(QTcpSocket *socket);
    Response handle(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                    Connection &connection);
    QByteArray callMethod(const QByteArray &body, Connection &connection);
    void reply(QTcpSocket *socket, const Response &response);
    void refuse(QTcpSocket *socket, int code, const QByteArray &reason);
    // True while the admin client holds the service; a peer that has gone away frees it.
    bool adminClientPresent();
    void releaseAdmin(QTcpSocket *socket);
    int openConnections() const;
    void goDown();
    void comeBack();
    void log(const QString &text) const;

    SimState *state;
    SimFaults faults;
    QTcpServer *server;
    QHash<QTcpSocket *, Connection> connections;
    QString manifestPath;
    bool verbose = false;
    QTcpSocket *adminClient = nullptr;
    QHostAddress listenAddress;
    quint16 listenPort = 0;
    int restartAfterSeconds = 0;
    int restartPauseMs = 0;
    QTimer *restartTimer = nullptr;
};
