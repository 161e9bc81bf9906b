/*
 * Adapts Vorlix_RpcServer to the simulator: each accepted call runs as a console command on the
 * shared SimState under a per-connection login, and every reply passes through deliver, where the
 * SimFaults settings reshape, delay, withhold or close it. The admin client is tracked in
 * adminClient. callAccepted claims it, busyFor refuses other connections while its holder's peer
 * is still there, and connectionClosed and goDown release it. An optional single-shot timer drives
 * goDown, which stops listening and forgets all connections. It then drives comeBack, which keeps
 * trying to listen on the recorded address and port and rearms the timer once it succeeds.
 */
#include "sim/SimServer.h"

#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// serveOther answers only a GET of exactly this path and returns false for every other request,
// leaving it to Vorlix_RpcServer.
const char *const kManifestPath = "/repository/vorlixapp/vorlixapp_0_1_1.xml";

} // namespace

SimServer::SimServer(SimState *state, const SimFaults &faults, QObject *parent)
    : Vorlix_RpcServer(parent)
    , state(state)
    , faults(faults)
{
    setMaxConnections(kMaxConnections);
    setServerName("vorlix-sim");
    // The base class's messages go through log as well, so setVerbose silences them too.
    QObject::connect(this, &Vorlix_RpcServer::logged, this, &SimServer::log);
}

bool SimServer::listen(const QHostAddress &address, quint16 port)
{
    if (!Vorlix_RpcServer::listen(address, port))
        return false;
    listenAddress = address;
    // The bound port is read back instead of keeping the argument, so a listen on port 0 (any free
    // port) comes back after a restart on the port it actually got.
    listenPort = Vorlix_RpcServer::port(); // the same port again after a restart
    // setRestart may have created the timer before listen; it only starts counting once the server
    // is listening.
    if (restartTimer)
        restartTimer->start();
    return true;
}

void SimServer::setRestart(int afterSeconds, int pauseMs)
{
    restartAfterSeconds = afterSeconds;
    restartPauseMs = pauseMs;
    // A second call replaces any earlier timer, and afterSeconds of 0 or less switches restarts
    // off.
    delete restartTimer;
    restartTimer = nullptr;
    if (afterSeconds <= 0)
        return;
    restartTimer = new QTimer(this);
    restartTimer->setSingleShot(true);
    restartTimer->setInterval(afterSeconds * 1000);
    QObject::connect(restartTimer, &QTimer::timeout, this, &SimServer::goDown);
    // listenPort stays 0 until a listen succeeded, so before that the timer is left for listen to
    // start.
    if (listenPort != 0)
        restartTimer->start();
}

void SimServer::goDown()
{
    log(QStringLiteral("restart: dropping every connection"));
    stopListening();
    // Logins and reply counts are forgotten, so after the pause every client needs a new challenge
    // and authenticate, and the first accepted call claims the admin client again.
    connections.clear();
    adminClient = 0;
    QTimer::singleShot(restartPauseMs, this, &SimServer::comeBack);
}

void SimServer::comeBack()
{
    // The base listen is called so that listenPort is kept and the timer is started only once,
    // below.
    if (!Vorlix_RpcServer::listen(listenAddress, listenPort)) {
        log(QStringLiteral("restart: cannot listen again yet: %1").arg(errorString()));
        // Retries every 200 ms until the port can be bound again.
        QTimer::singleShot(200, this, &SimServer::comeBack);
        return;
    }
    log(QStringLiteral("restart: listening again"));
    // Rearming the single-shot timer makes the restarts repeat every restartAfterSeconds.
    restartTimer->start();
}

bool SimServer::adminClientPresent()
{
    if (adminClient == 0)
        return false;
    // A departed holder is only noticed here, on the next check, and is then released.
    if (peerGone(adminClient)) {
        log(QStringLiteral("admin client gone"));
        adminClient = 0;
        return false;
    }
    return true;
}

bool SimServer::busyFor(quint64 connection)
{
    // The holder itself is never busy, and any other connection is busy only while the holder is
    // still present.
    return adminClient != connection && adminClientPresent();
}

void SimServer::callAccepted(quint64 connection)
{
    // Later calls from the holder neither reclaim the service nor log again.
    if (adminClient == connection)
        return;
    adminClient = connection;
    const QHostAddress peer = peerAddress(connection);
    log(QStringLiteral("admin client from %1").arg(peer.toString()));
}

void SimServer::connectionClosed(quint64 connection)
{
    if (adminClient == connection)
        adminClient = 0;
    connections.remove(connection);
}

void SimServer::log(const QString &text) const
{
    if (!verbose)
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool SimServer::serveOther(const QByteArray &method, const QByteArray &path, Response &response)
{
    // With no manifest file set, even this path is left to the base class.
    if (method != "GET" || path != kManifestPath || manifestPath.isEmpty())
        return false;
    log(QStringLiteral("GET %1").arg(QString::fromLatin1(path)));
    QFile file(manifestPath);
    if (file.open(QIODevice::ReadOnly)) {
        response.contentType = "application/xml";
        // At most kMaxRequestBody bytes are read, so a longer file is sent cut short.
        response.body = file.read(kMaxRequestBody);
    } else {
        response.code = 500;
        response.reason = "Internal Server Error";
        response.contentType = "text/plain";
        response.body = "manifest unreadable\n";
    }
    return true;
}

void SimServer::call(quint64 connection, const QString &method)
{
    // operator[] creates the entry on a connection's first call, with a login that holds no
    // challenge and is not authorized.
    SimLogin &login = connections[connection].login;
    const QString text = state->execute(method, login);
    // execute sets login.close after a failed authenticate or an unauthorized command, and the
    // reply then closes the connection.
    answer(connection, text, login.close);
}

void SimServer::deliver(quint64 connection, const Response &response)
{
    // Faults change a copy. oversized is applied after garbage, so when both are set the 20 MiB
    // body wins.
    Response shaped = response;
    if (faults.garbage) {
        shaped.contentType = "text/xml";
        shaped.body = "this is not an XML-RPC response, just console noise\n";
    }
    if (faults.oversized) {
        shaped.contentType = "text/xml";
        shaped.body = QByteArray(kOversizedBody, 'A');
    }
    shaped.chunked = faults.chunked;
    // Silent connections return before their replies are counted.
    if (faults.silent)
        return; // this connection never hears from us again

    // Counts replies per connection. With closeAfter 3, the third reply and every later one carry
    // close.
    const int replies = ++connections[connection].replies;
    if (faults.closeAfter > 0 && replies >= faults.closeAfter)
        shaped.close = true;
    // The lambda captures the shaped copy and the connection id, so the delayed reply is the one
    // built now.
    if (faults.delayMs > 0)
        QTimer::singleShot(faults.delayMs, this, [this, connection, shaped] { send(connection, shaped); });
    else
        send(connection, shaped);
}
