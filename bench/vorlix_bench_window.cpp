// How long the event loop of a real console window stands still while long ban and reserved-slot
// lists refresh from vorlix-sim, and how much memory the process holds. Run by hand on a Release
// build:   vorlix-bench-window [--bans N] [--reserved-slots N] [--rounds N]
// Each round asks for both lists and watches the event loop for 2.5 s through a 1 ms timer; the
// longest gap between two ticks, less the tick, is the round's stall. On a machine shared with
// other work that gap also holds the time the thread waited for a core, so the longest single
// event handled is also given in the GUI thread's own CPU time.

#include "app/Vorlix_Startup.h"
#include "console/Players.h"
#include "console/Server.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Times every event the GUI thread handles at the outermost level, in thread CPU time.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++depth;
        const double start = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        longestCpu = std::max(longestCpu, threadCpuMs() - start);
        --depth;
        return result;
    }

    double longestCpu = 0;

private:
    int depth = 0;
};

// A line of /proc/self/status in megabytes, for example "VmHWM".
double statusMegabytes(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// Runs the event loop for ms milliseconds and returns the longest stall seen.
double longestStall(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - last) / 1e6 - 1.0);
        last = now;
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

} // namespace

int main(int argc, char *argv[])
{
    TimedApplication app(argc, argv);
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::installCatalogue(app);
    Vorlix_Startup::buildContext();

    QCommandLineParser parser;
    const QCommandLineOption bansOption(QStringLiteral("bans"), QStringLiteral("Bans."), QStringLiteral("n"),
                                        QStringLiteral("20000"));
    const QCommandLineOption slotsOption(QStringLiteral("reserved-slots"), QStringLiteral("Reserved slots."),
                                         QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Refresh rounds."),
                                          QStringLiteral("n"), QStringLiteral("9"));
    parser.addOptions({bansOption, slotsOption, roundsOption});
    parser.process(app);
    const int bans = parser.value(bansOption).toInt();
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QTemporaryDir folder;
    const QString password = QStringLiteral("Bench_Admin_1");
    QFile passwordFile(folder.filePath(QStringLiteral("password")));
    if (!passwordFile.open(QIODevice::WriteOnly))
        return 1;
    passwordFile.write(password.toLatin1() + '\n');
    passwordFile.close();

    QProcess sim;
    sim.start(QStringLiteral(VORLIX_SIM_PATH),
              {QStringLiteral("--password-file"), passwordFile.fileName(), QStringLiteral("--bans"),
               QString::number(bans), QStringLiteral("--reserved-slots"), parser.value(slotsOption)});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "vorlix-sim did not start\n");
        return 1;
    }
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on ([\\d.]+):(\\d+)")).match(QString::fromLatin1(sim.readAll()));
    if (!listening.hasMatch())
        return 1;

    Server server;
    server.resize(1150, 535);
    server.show();
    // The page joins the console's widget tree when it is switched to, from the event loop.
    server.findChild<QPushButton *>(QStringLiteral("players_bt"))->click();
    Players *page = nullptr;
    for (int tries = 0; !page && tries < 100; ++tries) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        page = server.findChild<Players *>();
    }
    if (!page)
        return 1;
    auto *banList = page->findChild<QTableView *>(QStringLiteral("banList"));
    if (!server.StartConnection(listening.captured(1), password, 64087, quint16(listening.captured(2).toUInt())))
        return 1;
    QElapsedTimer waited;
    waited.start();
    while (banList->model()->rowCount() < bans && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("first fill: %lld ms to %d bans\n", static_cast<long long>(waited.elapsed()),
                banList->model()->rowCount());
    banList->selectRow(bans / 2);

    std::vector<double> stalls;
    std::vector<double> cpu;
    for (int round = 0; round < rounds; ++round) {
        QMetaObject::invokeMethod(page, "refresh_banlist");
        QMetaObject::invokeMethod(page, "refresh_reservedslotlist");
        app.longestCpu = 0;
        stalls.push_back(longestStall(2500));
        cpu.push_back(app.longestCpu);
    }
    std::sort(stalls.begin(), stalls.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("bans %d, reserved slots %s, rounds %d: stall median %.1f ms, max %.1f ms; "
                "longest event CPU median %.1f ms, max %.1f ms; RSS %.0f MB, peak %.0f MB; selection kept: %s\n",
                bans, qPrintable(parser.value(slotsOption)), rounds, stalls[stalls.size() / 2], stalls.back(),
                cpu[cpu.size() / 2], cpu.back(), statusMegabytes("VmRSS"), statusMegabytes("VmHWM"),
                banList->selectionModel()->selectedRows().size() == 1 ? "yes" : "no");
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
