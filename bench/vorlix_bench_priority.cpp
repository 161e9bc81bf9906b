// How long an administrator's action waits when a full refresh is on its way: starts vorlix-sim,
// queues a refresh (status, ban list, reserved slots, every variable), sends a kick in its middle
// and takes the time at which the simulator reports the kick's call (its --verbose lines, read as
// they arrive). Prints the median and worst of several runs, urgent (as the window sends an
// action) and, for comparison, queued behind the refresh.
//
//     vorlix-bench-priority [PATH_TO_VORLIX_SIM] [RUNS]

#include "BenchSim.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_VariableTable.h"
#include "net/Vorlix_CryHttp.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

const char *const kPassword = BenchSim::kPassword;

// One run: the milliseconds from sending the kick to the simulator reporting it, or -1.
qint64 oneRun(BenchSim &sim, bool urgent, int run)
{
    Vorlix_CryHttp session;
    bool authorized = false;
    QObject::connect(&session, &Vorlix_CryHttp::authorization, [&](bool yes) { authorized = yes; });
    if (!session.connect(QStringLiteral("127.0.0.1"), QString::fromLatin1(kPassword), 64087, sim.port)
        || !benchWaitFor([&] { return authorized; }, 20000))
        return -1;

    QStringList refresh{Vorlix_ConsoleCommands::status(), Vorlix_ConsoleCommands::banStatus(),
                        Vorlix_ConsoleCommands::reservedSlotList()};
    for (const SVariableDefinition &definition : Vorlix_VariableTable::variables())
        refresh << QString::fromLatin1(definition.name);
    const qsizetype before = sim.calls.size();
    for (const QString &command : refresh)
        session.send(command);
    // The middle of the refresh: half of its calls have arrived.
    if (!benchWaitFor([&] { return sim.calls.size() - before >= refresh.size() / 2; }, 30000))
        return -1;

    // A name no player has, so the runs do not change the simulator.
    const QString kick = QStringLiteral("kick Bench_%1").arg(run);
    const qint64 sentAt = sim.clock.elapsed();
    session.send(kick, urgent);
    if (!benchWaitFor([&] { return sim.calls.contains(kick); }, 30000))
        return -1;
    const qint64 arrived = sim.callTimes.at(sim.calls.indexOf(kick));
    // Let the rest drain, so the next run starts from an idle server.
    benchWaitFor([&] { return session.pendingCount() == 0; }, 30000);
    return arrived - sentAt;
}

void report(const char *name, QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: median %lld ms, worst %lld ms [%lld runs]\n", name,
                static_cast<long long>(times.at(times.size() / 2)),
                static_cast<long long>(times.constLast()), static_cast<long long>(times.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString simPath = arguments.value(1, QStringLiteral("sim/vorlix-sim"));
    const int runs = qMax(1, arguments.value(2, QStringLiteral("7")).toInt());

    BenchSim sim;
    if (!sim.start(simPath, 8)) {
        std::fprintf(stderr, "vorlix-bench-priority: cannot start %s\n", qPrintable(simPath));
        return 1;
    }
    QList<qint64> urgent, queued;
    for (int run = 0; run < runs; ++run) {
        const qint64 a = oneRun(sim, true, 2 * run);
        const qint64 b = oneRun(sim, false, 2 * run + 1);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "vorlix-bench-priority: run %d did not finish\n", run);
            return 1;
        }
        urgent << a;
        queued << b;
    }
    report("action_during_refresh_urgent", urgent);
    report("action_during_refresh_queued", queued);
    const qint64 worst = *std::max_element(urgent.cbegin(), urgent.cend());
    std::printf("target: urgent worst <= 300 ms: %s\n", worst <= 300 ? "met" : "MISSED");
    return 0;
}
