#pragma once

#include "sim/SimState.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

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
class SimServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxRequestHead = 64 * 1024;
    static constexpr qint64 kMaxRequestBody = 1024 * 1024;
    static constexpr qint64 kOversizedBody = 20 * 1024 * 1024;

    SimServer(SimState *state, const SimFaults &faults, QObject *parent = nullptr);
    ~SimServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QHostAddress address() const;
    quint16 port() const;
    QString errorString() const;

    void setManifestFile(const QString &path) { manifestPath = path; }
    void setVerbose(bool on) { verbose = on; }

private:
    struct Connection
    {
        QByteArray buffer;
        int replies = 0;
        bool busy = false;
        bool closeAfterReply = false;
        bool refused = false;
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
    void log(const QString &text) const;

    SimState *state;
    SimFaults faults;
    QTcpServer *server;
    QHash<QTcpSocket *, Connection> connections;
    QString manifestPath;
    bool verbose = false;
};
