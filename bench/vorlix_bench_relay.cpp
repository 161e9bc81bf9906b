// What many windows cost the game server through vorlix-relay: clients that refresh as the window
// does (status, ban list, reserved slots and every variable, every 10 s, a refresh only once the
// last one is answered) against vorlix-sim, whose --verbose lines count the calls it ran. Prints
// the calls per minute of one client straight to the server and of ten clients through the
// relay, started together and started a second apart, with the relay's cache age at 2 s and 10 s.
//
//     vorlix-bench-relay [PATH_TO_VORLIX_SIM] [SECONDS]

#include "BenchSim.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_VariableTable.h"
#include "net/Vorlix_CryHttp.h"
#include "relay/Vorlix_RelayAccounts.h"
#include "relay/Vorlix_RelayAudit.h"
#include "relay/Vorlix_RelayLockout.h"
#include "relay/Vorlix_RelayServer.h"
#include "relay/Vorlix_RelayUpstream.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char *const kPassword = BenchSim::kPassword;
const int kRefreshMs = 10000;

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The console commands the server ran, the logins left out.
int commandsRun(const BenchSim &sim)
{
    int count = 0;
    for (const QString &call : sim.calls)
        count += call == QLatin1String("challenge") || call.startsWith(QLatin1String("authenticate")) ? 0 : 1;
    return count;
}

// A window's refresh, without the window.
class Client : public QObject
{
public:
    Client(const QString &password, quint16 port, int startDelayMs)
    {
        commands = QStringList{Vorlix_ConsoleCommands::status(), Vorlix_ConsoleCommands::banStatus(),
                               Vorlix_ConsoleCommands::reservedSlotList()};
        for (const SVariableDefinition &variable : Vorlix_VariableTable::variables())
            commands << QString::fromLatin1(variable.name);
        QObject::connect(&session, &Vorlix_CryHttp::authorization, this, [this](bool yes) {
            loggedIn = yes;
            if (yes) {
                refresh();
                timer.start(kRefreshMs);
            }
        });
        QObject::connect(&session, &Vorlix_CryHttp::answered, this, [this] { ++answers; });
        QObject::connect(&session, &Vorlix_CryHttp::not_connected, this, [this] { lost = true; });
        QObject::connect(&timer, &QTimer::timeout, this, &Client::refresh);
        QTimer::singleShot(startDelayMs, this, [this, password, port] {
            session.connect(QStringLiteral("127.0.0.1"), password, 64087, port);
        });
    }
    void refresh()
    {
        if (!session.isQueueEmpty() || session.pendingCount() > 0)
            return; // as the window: no new refresh while the last one is answered
        for (const QString &command : std::as_const(commands))
            session.send(command);
    }

    Vorlix_CryHttp session;
    QTimer timer;
    QStringList commands;
    bool loggedIn = false;
    bool lost = false;
    qint64 answers = 0;
};

struct Outcome
{
    double perMinute = -1;
    qint64 answered = 0;
    bool lost = false;
};

// clients refreshing for seconds, straight to the simulator (relayCacheMs < 0) or through a relay.
Outcome measure(const QString &simPath, int clients, int staggerMs, int relayCacheMs, int seconds)
{
    Outcome outcome;
    BenchSim sim;
    if (!sim.start(simPath, 12)) {
        std::fprintf(stderr, "vorlix-bench-relay: cannot start %s\n", qPrintable(simPath));
        return outcome;
    }
    QTemporaryDir folder;
    std::unique_ptr<Vorlix_RelayAccounts> accounts;
    std::unique_ptr<Vorlix_RelayAudit> audit;
    std::unique_ptr<Vorlix_RelayLockout> lockout;
    std::unique_ptr<Vorlix_RelayUpstream> upstream;
    std::unique_ptr<Vorlix_RelayServer> relay;
    QString password = QString::fromLatin1(kPassword);
    quint16 port = sim.port;
    if (relayCacheMs >= 0) {
        accounts = std::make_unique<Vorlix_RelayAccounts>(folder.filePath(QStringLiteral("accounts.ini")));
        QString error;
        if (!accounts->load(error) || !accounts->add(QStringLiteral("bench"), Vorlix_RelayRights::Admin, password, error)) {
            std::fprintf(stderr, "vorlix-bench-relay: %s\n", qPrintable(error));
            return outcome;
        }
        audit = std::make_unique<Vorlix_RelayAudit>(folder.filePath(QStringLiteral("audit.jsonl")));
        lockout = std::make_unique<Vorlix_RelayLockout>();
        upstream = std::make_unique<Vorlix_RelayUpstream>();
        upstream->setServer(QStringLiteral("127.0.0.1"), 64087, sim.port, QString::fromLatin1(kPassword));
        upstream->setCacheAge(relayCacheMs);
        relay = std::make_unique<Vorlix_RelayServer>(accounts.get(), upstream.get(), audit.get(), lockout.get());
        if (!relay->listen(QHostAddress::LocalHost, 0))
            return outcome;
        upstream->start();
        if (!benchWaitFor([&] { return upstream->isConnected(); }, 30000))
            return outcome;
        port = relay->port();
    }
    const int before = commandsRun(sim);

    std::vector<std::unique_ptr<Client>> running;
    running.reserve(clients);
    for (int i = 0; i < clients; ++i)
        running.push_back(std::make_unique<Client>(password, port, i * staggerMs));
    runFor(seconds * 1000);
    for (const auto &client : running) {
        outcome.answered += client->answers;
        outcome.lost = outcome.lost || client->lost || !client->loggedIn;
    }
    running.clear();
    runFor(200);
    outcome.perMinute = (commandsRun(sim) - before) * 60.0 / seconds;
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    // The relay's accounts are protected with a key in a file here, never the user's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-bus");
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString simPath = arguments.value(1, QStringLiteral("sim/vorlix-sim"));
    const int seconds = arguments.value(2, QStringLiteral("60")).toInt();
    if (seconds < 10) {
        std::fprintf(stderr, "usage: vorlix-bench-relay [PATH_TO_VORLIX_SIM] [SECONDS >= 10]\n");
        return 2;
    }

    struct Row
    {
        const char *name;
        int clients;
        int staggerMs;
        int cacheMs;
    };
    const Row rows[] = {
        {"1 client, straight to the server", 1, 0, -1},
        {"10 clients via the relay, started together, cache 2 s", 10, 0, 2000},
        {"10 clients via the relay, started 1 s apart, cache 2 s", 10, 1000, 2000},
        {"10 clients via the relay, started 1 s apart, cache 10 s", 10, 1000, 10000},
    };
    std::printf("%d s each, refresh every %d s (%d commands)\n", seconds, kRefreshMs / 1000,
                int(3 + Vorlix_VariableTable::variables().size()));
    for (const Row &row : rows) {
        const Outcome outcome = measure(simPath, row.clients, row.staggerMs, row.cacheMs, seconds);
        std::printf("%-58s server ran %7.1f commands/min; clients got %lld answers%s\n", row.name, outcome.perMinute,
                    static_cast<long long>(outcome.answered), outcome.lost ? " (a client lost its session!)" : "");
        std::fflush(stdout);
    }
    return 0;
}
