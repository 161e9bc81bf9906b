#pragma once

#include "net/Vorlix_ReconnectPolicy.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Vorlix_CryHttp;
class Vorlix_Reconnector;

// The relay's one session with the game server, shared by every administrator.
//
// It logs in with the server's admin password and logs in again by itself after a loss, with
// the pauses of an automatic reconnection. Reads (status, the two lists, a variable alone) are
// answered from a cache no older than the cache age, and a read already on its way to the server
// is not asked twice: however many windows refresh, the server hears each read at most once per
// cache age. Writes go to the server in arrival order through the session's one queue, paced at
// 100 ms, ahead of the reads still waiting in it, and make every cached read stale.
class Vorlix_RelayUpstream : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultCacheAgeMs = 2000;

    // The answer to one request: failed when there is no reply from the server (not
    // connected, connection lost, unreadable answer), and reply says why.
    using Done = std::function<void(const QString &reply, bool failed)>;

    explicit Vorlix_RelayUpstream(QObject *parent = nullptr);
    ~Vorlix_RelayUpstream() override;

    void setServer(const QString &host, quint16 gamePort, quint16 httpPort, const QString &password);
    void setCacheAge(int milliseconds) { cacheAgeMs = milliseconds; }
    void setPauseFunction(Vorlix_ReconnectPolicy::PauseFunction function);
    void start();

    bool isConnected() const { return connected; }
    // Why there is no session now (empty while connected).
    QString problem() const { return lastProblem; }

    // Runs command; done is called once, at once for a cached read, else when the server answers.
    void request(const QString &command, bool read, Done done);

    // Commands sent to the server so far (the login's two calls not counted).
    qint64 commandsSent() const { return sentCount; }

Q_SIGNALS:
    void connectedChanged(bool connected, const QString &problem);

private:
    struct Call
    {
        QString command;
        QString cacheKey; // empty for a write
        quint64 generation = 0;
        QList<Done> waiting;
    };
    struct Cached
    {
        QString reply;
        QElapsedTimer age;
    };

    void connectNow();
    void onAuthorization(bool yes);
    void onAnswered(const QString &command, const QString &reply, bool failed);
    void onNotConnected();
    void failAll(const QString &why);

    QString host;
    quint16 gamePort = 0;
    quint16 httpPort = 0;
    QString password;
    int cacheAgeMs = kDefaultCacheAgeMs;
    Vorlix_CryHttp *session = nullptr;
    Vorlix_Reconnector *reconnector = nullptr;
    bool connected = false;
    QString lastProblem;
    QList<Call> calls; // sent or queued in the session, oldest first
    QHash<QString, Cached> cache;
    quint64 generation = 0; // counts writes: a read sent before a write is not cached after it
    qint64 sentCount = 0;
};
