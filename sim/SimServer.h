#pragma once

#include "net/Vorlix_RpcServer.h"
#include "sim/SimState.h"

#include <QHash>
#include <QHostAddress>
#include <QString>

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

// The simulator's admin service: calls run as console commands on the shared SimState, and the
// update manifest is served on GET.
//
// Like the engine's admin service it serves one admin client at a time. A connection becomes
// the admin client with its first accepted call while no other connection is the admin client,
// and stays it until it is closed. Any request from another connection meanwhile is answered
// "503 Service Unavailable" and the connection is closed; so is every request of a connection
// opened while 16 were already open. The update manifest (with --manifest) stands for another
// server and is served to anyone.
class SimServer : public Vorlix_RpcServer
{
    Q_OBJECT

public:
    static constexpr qint64 kOversizedBody = 20 * 1024 * 1024;
    static constexpr int kMaxConnections = 16;

    SimServer(SimState *state, const SimFaults &faults, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);

    void setManifestFile(const QString &path) { manifestPath = path; }
    void setVerbose(bool on) { verbose = on; }
    // Every afterSeconds of service the server drops every connection, stops listening for
    // pauseMs and then listens again on the same address and port, as a restarted game server.
    void setRestart(int afterSeconds, int pauseMs);

protected:
    void call(quint64 connection, const QString &method) override;
    bool serveOther(const QByteArray &method, const QByteArray &path, Response &response) override;
    bool busyFor(quint64 connection) override;
    void callAccepted(quint64 connection) override;
    void connectionClosed(quint64 connection) override;
    void deliver(quint64 connection, const Response &response) override;

private:
    struct Connection
    {
        int replies = 0;
        SimLogin login;
    };

    // True while the admin client holds the service; a peer that has gone away frees it.
    bool adminClientPresent();
    void goDown();
    void comeBack();
    void log(const QString &text) const;

    SimState *state;
    SimFaults faults;
    QHash<quint64, Connection> connections;
    QString manifestPath;
    bool verbose = false;
    quint64 adminClient = 0;
    QHostAddress listenAddress;
    quint16 listenPort = 0;
    int restartAfterSeconds = 0;
    int restartPauseMs = 0;
    QTimer *restartTimer = nullptr;
};
