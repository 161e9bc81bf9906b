// Times reading the three list replies into their table models against the floor of merely
// cutting the same text into lines. Run by hand on a Release build.

#include "console/Vorlix_BansModel.h"
#include "console/Vorlix_PlayersModel.h"
#include "console/Vorlix_ReplyParser.h"
#include "console/Vorlix_ReservedSlotsModel.h"
#include "profiles/Vorlix_ProfilesDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// An odd count makes kRuns / 2 the exact middle of the sorted times: with 21 runs, index 10 has
// ten runs on either side.
const int kRuns = 21;

// A cell of the given width, text left-aligned as the server draws it.
QString cell(const QString &text, int width)
{
    // With truncate set, longer text is cut, so every cell is exactly width characters and the
    // columns stay aligned as in the server's table.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString banReply(int rows)
{
    QString text;
    // Each ban row is 61 characters: three bars, cells of 32, 10 and 14, then "|\n". Reserving
    // about 64 per line up front avoids reallocating while 20000 rows are appended.
    text.reserve((rows + 5) * 64);
    text += Vorlix_ReplyParser::banRule + "\n" + Vorlix_ReplyParser::banHeading + "\n"
            + Vorlix_ReplyParser::banRule + "\n";
    for (int i = 0; i < rows; ++i) {
        // Multiplying by 37 modulo 100003 keeps names from following row order. The time cell for
        // i = 25 is "01:25:55", since 25 % 24 = 1, 25 % 60 = 25 and 175 % 60 = 55.
        text += QLatin1Char('|') + cell(QStringLiteral("Player_%1").arg(i * 37 % 100003), 32)
                + QLatin1Char('|') + cell(QString::number(100000 + i), 10) + QLatin1Char('|')
                + cell(QStringLiteral("%1:%2:%3").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).arg(i * 7 % 60, 2, 10, QLatin1Char('0')), 14)
                + QStringLiteral("|\n");
    }
    // A closing rule ends the table, after the same rule that opened it.
    return text + Vorlix_ReplyParser::banRule + "\n";
}

QString reservedSlotReply(int rows)
{
    QString text;
    text += Vorlix_ReplyParser::reservedSlotRule + "\n" + Vorlix_ReplyParser::reservedSlotHeading
            + "\n" + Vorlix_ReplyParser::reservedSlotRule + "\n";
    for (int i = 0; i < rows; ++i) {
        // Reserved-slot rows carry two cells, so each line is 1 + 32 + 1 + 10 + 2 = 46 characters.
        text += QLatin1Char('|') + cell(QStringLiteral("Member_%1").arg(i), 32) + QLatin1Char('|')
                + cell(QString::number(200000 + i), 10) + QStringLiteral("|\n");
    }
    return text + Vorlix_ReplyParser::reservedSlotRule + "\n";
}

QString statusReply(int players)
{
    // Only %1 appears in the template, so arg(players) fills the count in "players: %1/64".
    QString text = QStringLiteral(
                       "-----------------------------------------\n"
                       "Server Status:\n"
                       "name: Benchmark Server\n"
                       "ip: 192.168.1.20\n"
                       "version: 1.3.9.4\n"
                       "level: Multiplayer/c3mp_airport\n"
                       "gamerules: TeamDeathMatch\n"
                       "players: %1/64\n"
                       "time remaining: 12:30\n"
                       "-----------------------------------------\n"
                       "Connection Status:\n")
                       .arg(players);
    for (int i = 0; i < players; ++i) {
        text += QStringLiteral("name: Player_%1  id: %2  ip: 10.0.%3.%4:64%5  ping: %6  state: 3 profile: %7\n")
                    .arg(i)
                    .arg(i + 1)
                    .arg(i / 250)
                    .arg(i % 250)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(20 + i * 3 % 200)
                    .arg(300000 + i);
    }
    return text;
}

// CPU time of this thread: on a shared machine, wall time would also count the time other
// processes held the core, and a run of several milliseconds is preempted far more often than
// the floor's short run.
double threadCpuMs()
{
    timespec now{};
    // Thread CPU time rather than process time, so other threads of this process are not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    // This first call is not timed.
    work(); // warm up caches and allocators
    for (int run = 0; run < kRuns; ++run) {
        const double start = threadCpuMs();
        work();
        times.push_back(threadCpuMs() - start);
    }
    // nth_element orders only enough to put the median at index 10, without sorting the rest.
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

// Line counts are summed here, and main reads sink in its return value, so the floor's split has a
// visible result.
int sink = 0;

void report(const char *name, const QString &reply, const std::function<int()> &parseIntoModel)
{
    // Splitting the text into non-empty lines is taken as the least work any reader of the reply
    // must do. The printed ratio is how many times that floor the full parse costs.
    const double floor = medianMs([&reply] {
        sink += int(reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    });
    int rows = 0;
    // rows keeps the value returned by the last timed run.
    const double median = medianMs([&] { rows = parseIntoModel(); });
    std::printf("%s: %.3f ms (floor %.3f ms, ratio %.2f) [%d rows]\n", name, median, floor,
                median / floor, rows);
}

} // namespace

// Loads a store of `count` profiles written as an earlier run would have (plain passwords are
// read as they are and need no key), in a settings folder of its own.
void reportStoreLoad(int count)
{
    QTemporaryDir folder;
    // This is set before any QSettings is made, so the profiles below are written under the
    // temporary folder instead of the user's own settings.
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    QStringList indexes;
    {
        QSettings settings;
        for (int i = 0; i < count; ++i) {
            // The address's third part wraps at 250. For i = 20000, it is 10.0.80.0.
            settings.setValue(QStringLiteral("PROFILE_N_%1").arg(i),
                              QStringLiteral("Server_%1;10.0.%2.%3;%4;64087;8080")
                                  .arg(i)
                                  .arg((i / 250) % 250)
                                  .arg(i % 250)
                                  .arg(QStringLiteral("$vx1$AAAA")));
            indexes << QString::number(i);
        }
        settings.setValue(QStringLiteral("PROFILE_INDEXES"), indexes.join(QLatin1Char(';')));
    }
    QElapsedTimer clock;
    clock.start();
    int loaded = 0;
    {
        Vorlix_ProfilesDB store;
        loaded = store.profileCount();
    }
    std::printf("profile_store_load_%d: %lld ms wall [%d profiles]\n", count,
                static_cast<long long>(clock.elapsed()), loaded);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A default-constructed QSettings takes its file location from these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("Quindle"));
    QCoreApplication::setApplicationName(QStringLiteral("vorlixapp"));
    // With --store, only the store loads are run, and the parse timings are skipped.
    if (app.arguments().contains(QStringLiteral("--store"))) {
        for (int count : {20000, 100000})
            reportStoreLoad(count);
        return 0;
    }

    const QString bans = banReply(20000);
    const QString reservedSlots = reservedSlotReply(5000);
    const QString status = statusReply(64);

    Vorlix_BansModel bansModel;
    Vorlix_ReservedSlotsModel slotsModel;
    Vorlix_PlayersModel playersModel;

    // Each timed run parses the reply and fills the model.
    report("bans_20000", bans, [&] {
        return bansModel.setBans(Vorlix_ReplyParser::parseBans(bans).bans);
    });
    report("reserved_slots_5000", reservedSlots, [&] {
        return slotsModel.setSlots(Vorlix_ReplyParser::parseReservedSlots(reservedSlots).reservedSlots);
    });
    report("status_64", status, [&] {
        return playersModel.setPlayers(Vorlix_ReplyParser::parseStatus(status).players);
    });
    // sink is never -1 here, but reading it keeps the floor's work from being dropped.
    return sink == -1 ? 1 : 0;
}
