#include "relay/Vorlix_RelayUpstream.h"

#include "console/Vorlix_ConsoleCommands.h"
#include "net/Vorlix_CryHttp.h"
#include "net/Vorlix_Reconnector.h"
#include "relay/Vorlix_RelayRights.h"

namespace {

// Shorter than a client's own wait for an answer, so that a client hears why rather than
// giving up on the relay.
const int kAnswerTimeoutMs = 10000;

} // namespace

Vorlix_RelayUpstream::Vorlix_RelayUpstream(QObject *parent)
    : QObject(parent)
    , reconnector(new Vorlix_Reconnector(this))
{
    lastProblem = QStringLiteral("not connected yet");
    QObject::connect(reconnector, &Vorlix_Reconnector::attemptDue, this, &Vorlix_RelayUpstream::connectNow);
}

Vorlix_RelayUpstream::~Vorlix_RelayUpstream()
{
    delete session;
}

void Vorlix_RelayUpstream::setServer(const QString &host, quint16 gamePort, quint16 httpPort, const QString &password)
{
    this->host = host;
    this->gamePort = gamePort;
    this->httpPort = httpPort;
    this->password = password;
}

void Vorlix_RelayUpstream::setPauseFunction(Vorlix_ReconnectPolicy::PauseFunction function)
{
    reconnector->setPauseFunction(std::move(function));
}

void Vorlix_RelayUpstream::start()
{
    connectNow();
}

void Vorlix_RelayUpstream::connectNow()
{
    delete session;
    session = new Vorlix_CryHttp();
    session->setTimeouts(Vorlix_CryHttp::kLoginTimeout, kAnswerTimeoutMs);
    QObject::connect(session, &Vorlix_CryHttp::authorization, this, &Vorlix_RelayUpstream::onAuthorization,
                     Qt::QueuedConnection);
    QObject::connect(session, &Vorlix_CryHttp::answered, this, &Vorlix_RelayUpstream::onAnswered,
                     Qt::QueuedConnection);
    QObject::connect(session, &Vorlix_CryHttp::not_connected, this, &Vorlix_RelayUpstream::onNotConnected,
                     Qt::QueuedConnection);
    if (!session->connect(host, password, gamePort, httpPort)) {
        lastProblem = QStringLiteral("the game server's address, ports or password are missing");
        emit connectedChanged(false, lastProblem);
    }
}

void Vorlix_RelayUpstream::onAuthorization(bool yes)
{
    if (!yes)
        return; // not_connected() follows with the reason
    connected = true;
    lastProblem.clear();
    reconnector->stop();
    emit connectedChanged(true, QString());
}

void Vorlix_RelayUpstream::onNotConnected()
{
    if (!session)
        return;
    const Vorlix_CryHttp::Failure failure = session->failure();
    connected = false;
    lastProblem = Vorlix_CryHttp::failureText(failure, session->failureStatusCode());
    // Deleted later: this runs from one of its own signals.
    session->disconnect(this);
    session->deleteLater();
    session = nullptr;
    failAll(QStringLiteral("[Error] The relay lost the game server: %1").arg(lastProblem));
    cache.clear();
    ++generation;

    Vorlix_ReconnectPolicy::Failure why = Vorlix_ReconnectPolicy::Lost;
    if (failure == Vorlix_CryHttp::LoginRefused)
        why = Vorlix_ReconnectPolicy::Refused;
    else if (failure == Vorlix_CryHttp::Busy)
        why = Vorlix_ReconnectPolicy::Busy;
    // A relay has nobody to press Connect: after a busy spell it starts over with short pauses.
    // Only a refused password ends the attempts, as another try could not do better.
    if (!reconnector->schedule(why) && why != Vorlix_ReconnectPolicy::Refused) {
        reconnector->stop();
        reconnector->schedule(Vorlix_ReconnectPolicy::Lost);
    }
    emit connectedChanged(false, lastProblem);
}

void Vorlix_RelayUpstream::failAll(const QString &why)
{
    const QList<Call> failed = calls;
    calls.clear();
    for (const Call &call : failed) {
        for (const Done &done : call.waiting)
            done(why, true);
    }
}

void Vorlix_RelayUpstream::request(const QString &command, bool read, Done done)
{
    if (!connected || !session) {
        done(QStringLiteral("[Error] The relay has no connection to the game server: %1").arg(lastProblem), true);
        return;
    }
    const QString key = read ? Vorlix_RelayRights::cacheKey(command) : QString();
    if (read) {
        const auto cached = cache.constFind(key);
        if (cached != cache.cend() && !cached->age.hasExpired(cacheAgeMs)) {
            done(cached->reply, false);
            return;
        }
        for (Call &call : calls) {
            if (call.cacheKey == key && call.generation == generation) {
                call.waiting.append(std::move(done));
                return;
            }
        }
    } else {
        ++generation;
        cache.clear();
    }
    // A write goes ahead of the reads waiting in the queue (behind earlier writes), so that an
    // action is not held up by many windows' refreshes.
    if (!session->send(command, !read)) {
        done(QStringLiteral("[Error] The relay could not send the command to the game server"), true);
        return;
    }
    ++sentCount;
    calls.append(Call{command, key, generation, {std::move(done)}});
}

void Vorlix_RelayUpstream::onAnswered(const QString &command, const QString &reply, bool failed)
{
    // Writes overtake queued reads, so answers are matched by command: calls of one command are
    // all reads or all writes and keep their order among themselves.
    int index = 0;
    while (index < calls.size() && calls.at(index).command != command)
        ++index;
    if (index == calls.size())
        return;
    const Call call = calls.takeAt(index);
    if (!call.cacheKey.isEmpty() && !failed && call.generation == generation) {
        Cached &entry = cache[call.cacheKey];
        entry.reply = reply;
        entry.age.start();
    }
    for (const Done &done : call.waiting)
        done(reply, failed);
}
