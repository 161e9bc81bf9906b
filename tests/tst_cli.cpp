// vorlix-cli end to end: against the simulator, a Python XML-RPC peer and a temporary profile
// store; exit statuses, JSON documents parsed back, and the password kept out of every output.

#include "app/Vorlix_Startup.h"
#include "console/Vorlix_ActionHistory.h"
#include "support/SimProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one CLI run. It holds the exit code, both output streams decoded as UTF-8, and
// whether the process ended within the wait, so a hang can be told apart from an exit status.
struct CliResult
{
    // Stays -1 when the process crashed or never exited normally, so such a run cannot match any
    // expected status from 0 to 3.
    int code = -1;
    QString out;
    QString err;
    // Set from waitForFinished. It is false when the 120 s wait ran out, and the usage tests check
    // it first so that a CLI blocked on input fails plainly.
    bool finished = false;

    // Parses standard output only. Text that is not JSON gives a null document whose array() and
    // object() are empty, so a following size or value comparison fails instead of crashing.
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

} // namespace

// QtTest runs the private slots in the order they are declared, and each _data slot supplies the
// rows of the slot with the same name. The members below are shared by every slot, so
// passwordNeverShown sees only the outputs of slots declared before it.
class tst_cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot. If it fails, QtTest skips the whole class.
    void initTestCase();
    void usageErrors_data();
    void usageErrors();
    void catalogueNeedsNoServer();
    void docsNameEveryCommand();
    void readsTheServer();
    void longBanList();
    void actionsChangeTheServer();
    void refusedByTheServer();
    void actionsPrintTheReply();
    void history();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void connectionFailures_data();
    void connectionFailures();
    void pythonPeer();
    void busyService();
    void retryWaitsForTheService();
    void retryNeverRepeatsARefusedLogin();
    void enginePeerTurnsAway_data();
    void enginePeerTurnsAway();
    void profiles();
    void addressOctetsAreDecimal();
    void passwordNeverShown();
    void listsAsCsv();
    void namesFromAFile_data();
    void namesFromAFile();

private:
    // Starts the built CLI with the given arguments and waits for it to exit. A non-empty
    // environmentPassword is handed over as VORLIX_PASSWORD.
    CliResult run(const QStringList &arguments, const QString &environmentPassword = QString());
    // Builds the host, port and password-file options that reach a running simulator.
    QStringList serverArguments(const SimProcess &sim) const;

    // Holds the password file and the names file of namesFromAFile. Both disappear when the test
    // object is destroyed.
    QTemporaryDir folder;
    // Path of the one-line password file, filled in by initTestCase.
    QString passwordFile;
    // Filled by run() and by passwordNeverShown's own process.
    QStringList outputs; // everything every run printed, for the password check
};

// Writes the simulator's default password into the shared folder. Every test that uses
// serverArguments logs in with this file.
void tst_cli::initTestCase()
{
    // A folder that could not be created aborts here, before any file path is built from it.
    QVERIFY(folder.isValid());
    passwordFile = folder.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One line ending in a line feed. The runs that use this file log in successfully, so the CLI
    // accepts a password file written this way.
    file.write(QByteArray(SimProcess::kDefaultPassword) + '\n');
}

// Copies the system environment, removes VORLIX_PASSWORD and adds it back only when given. It then
// waits up to 120 s and returns the exit code, both streams and the finished flag. Each stream is
// also recorded for the password check.
CliResult tst_cli::run(const QStringList &arguments, const QString &environmentPassword)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this removal, a password set in the developer's shell would reach the child. The "no
    // password" usage row would then log in instead of failing with exit 2.
    environment.remove(QStringLiteral("VORLIX_PASSWORD"));
    // An empty argument means no variable at all, not a variable holding an empty string.
    if (!environmentPassword.isEmpty())
        environment.insert(QStringLiteral("VORLIX_PASSWORD"), environmentPassword);
    // The environment must be set before start(); it has no effect on a process that is already
    // running.
    process.setProcessEnvironment(environment);
    // No terminal: a missing password must be an error, never a prompt that waits.
    process.setStandardInputFile(QProcess::nullDevice());
    // VORLIX_CLI_PATH and VORLIX_SOURCE_DIR are string macros supplied at build time. Every run
    // starts the same executable.
    process.start(QStringLiteral(VORLIX_CLI_PATH), arguments);
    CliResult result;
    // 120000 ms. If the wait runs out, finished stays false and the QProcess destructor kills the
    // child when this function returns.
    result.finished = process.waitForFinished(120000);
    // On a crash, exitCode() would not be meaningful, so -1 stands in. Example: a crashed status
    // run compares -1 against 0 and fails.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read after the exit: QProcess has buffered all output by then, so nothing is lost even for
    // the 1500-row ban list.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Both streams of every run are kept, whatever the test, so passwordNeverShown can search them
    // afterwards.
    outputs << result.out << result.err;
    return result;
}

// The console commands a verbose simulator ran after each login, in order.
QStringList commandsRun(const QString &simLog)
{
    // Extracts the commands from a verbose simulator log. Each request line holds the marker
    // followed by the command text.
    QStringList result;
    const QString marker = QStringLiteral("POST /RPC2 ");
    // Works on the whole log. It must be read after sim.stop() so the last requests are present.
    for (const QString &line : simLog.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(marker);
        if (at < 0)
            continue;
        // Takes everything after the marker, trimmed. Example: a line ending in "POST /RPC2
        // ban_status" yields "ban_status".
        const QString command = line.mid(at + marker.size()).trimmed();
        // challenge and the hidden authenticate are the login handshake. Dropping them leaves only
        // the console commands, so each run adds just its own commands to the list.
        if (command != QLatin1String("challenge") && command != QLatin1String("authenticate <hidden>"))
            result << command;
    }
    return result;
}

// Passes the password by file rather than by environment, so runs built on this need no
// environmentPassword.
QStringList tst_cli::serverArguments(const SimProcess &sim) const
{
    return {QStringLiteral("--host"), sim.host(), QStringLiteral("--port"), QString::number(sim.port()),
            QStringLiteral("--password-file"), passwordFile};
}

// Each row is an argument list that the CLI must reject as a usage error. usageErrors checks that
// exit status 2 comes with empty standard output.
void tst_cli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The --option=value spelling. Other rows use the separate-word spelling, so both forms reach
    // the same checks.
    const QString host = QStringLiteral("--host=127.0.0.1");
    const QString port = QStringLiteral("--port=1");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("reboot")};
    // A password given as an option is itself a usage error. In these tests the password reaches
    // the CLI only by file, environment or saved profile.
    QTest::newRow("password on the command line")
        << QStringList{host, port, QStringLiteral("--password=x"), QStringLiteral("status")};
    QTest::newRow("no server") << QStringList{QStringLiteral("status")};
    QTest::newRow("kick without name") << QStringList{host, port, QStringLiteral("kick")};
    QTest::newRow("status with a word") << QStringList{host, port, QStringLiteral("status"), QStringLiteral("x")};
    // The two rows check both edges of the port range: 0 and 65536 are refused, while port 1
    // passes parsing in the other rows.
    QTest::newRow("port zero") << QStringList{host, QStringLiteral("--port=0"), QStringLiteral("status")};
    QTest::newRow("port too big") << QStringList{host, QStringLiteral("--port=65536"), QStringLiteral("status")};
    QTest::newRow("game port text") << QStringList{host, port, QStringLiteral("--game-port=x"), QStringLiteral("status")};
    QTest::newRow("unknown variable") << QStringList{host, port, QStringLiteral("get"), QStringLiteral("nope")};
    QTest::newRow("unknown mode") << QStringList{host, port, QStringLiteral("map"), QStringLiteral("Golf"),
                                                 QStringLiteral("c3mp_dam")};
    // Two host spellings that are refused. addressOctetsAreDecimal shows that a full four-part
    // address with a leading zero is accepted.
    QTest::newRow("host IPv4-mapped IPv6")
        << QStringList{QStringLiteral("--host=::ffff:127.0.0.1"), port, QStringLiteral("status")};
    QTest::newRow("host short form") << QStringList{QStringLiteral("--host=127.1"), port, QStringLiteral("status")};
    QTest::newRow("profiles bad action") << QStringList{QStringLiteral("profiles"), QStringLiteral("rename"),
                                                        QStringLiteral("a")};
    QTest::newRow("profiles add without host") << QStringList{QStringLiteral("profiles"), QStringLiteral("add"),
                                                              QStringLiteral("a"), port};
    // run() removes VORLIX_PASSWORD and this row gives no password file. Standard input is the
    // null device, so the CLI must fail rather than prompt.
    QTest::newRow("no password") << QStringList{host, port, QStringLiteral("status")};
    // --csv is refused for status, and --csv together with --json is refused even for bans, which
    // does accept --csv alone.
    QTest::newRow("csv for status") << QStringList{host, port, QStringLiteral("--csv"), QStringLiteral("status")};
    QTest::newRow("csv and json") << QStringList{host, port, QStringLiteral("--csv"), QStringLiteral("--json"),
                                                 QStringLiteral("bans")};
    // Needs no host: the unknown profile name alone makes the call a usage error.
    QTest::newRow("unknown profile") << QStringList{QStringLiteral("--profile=Nobody"), QStringLiteral("status")};
    // --from is accepted only with ban and reserve, and only when no name is also given.
    QTest::newRow("from for kick") << QStringList{host, port, QStringLiteral("--from=names"), QStringLiteral("kick")};
    QTest::newRow("from and a name") << QStringList{host, port, QStringLiteral("--from=names"), QStringLiteral("ban"),
                                                    QStringLiteral("Nomad")};
    // A list file that cannot be opened is a usage error (2), not a server refusal (1).
    QTest::newRow("from a file that is missing")
        << QStringList{host, port, QStringLiteral("--from=/nonexistent/names"), QStringLiteral("ban")};
}

// Every row must give exit 2, no standard output and exactly one line on standard error starting
// with the program's prefix.
void tst_cli::usageErrors()
{
    QFETCH(QStringList, arguments);
    const CliResult result = run(arguments);
    // An unfinished run would mean the CLI blocked, for example while waiting on the null standard
    // input.
    QVERIFY(result.finished);
    QCOMPARE(result.code, 2);
    QVERIFY(result.out.isEmpty());
    // One clear line on standard error.
    QVERIFY2(result.err.startsWith(QLatin1String("vorlix-cli: ")) && result.err.count(QLatin1Char('\n')) == 1,
             qPrintable(result.err));
}

// modes, maps, modifiers and --help are run without any server options, so they must succeed from
// built-in data alone.
void tst_cli::catalogueNeedsNoServer()
{
    const CliResult modes = run({QStringLiteral("modes"), QStringLiteral("--json")});
    QCOMPARE(modes.code, 0);
    // Eight modes, with the one at index 2 (the third) carrying that identifier.
    QCOMPARE(modes.json().array().size(), 8);
    QCOMPARE(modes.json().array().at(2).toObject().value(QStringLiteral("id")).toString(),
             QStringLiteral("TeamDeathMatch"));

    const CliResult maps = run({QStringLiteral("maps"), QStringLiteral("--json")});
    QCOMPARE(maps.code, 0);
    // Twelve maps. The first lists TeamDeathMatch among its modes, which is the mode
    // readsTheServer finds on a fresh simulator.
    QCOMPARE(maps.json().array().size(), 12);
    QVERIFY(maps.json().array().at(0).toObject().value(QStringLiteral("modes")).toArray().contains(QStringLiteral("TeamDeathMatch")));

    const CliResult modifiers = run({QStringLiteral("modifiers")});
    QCOMPARE(modifiers.code, 0);
    // Text mode prints a table whose heading begins with Identifier. Each row pairs the identifier
    // with its display name, two spaces apart.
    QVERIFY(modifiers.out.startsWith(QLatin1String("Identifier")));
    QVERIFY(modifiers.out.contains(QLatin1String("BeginnersPlayground  Beginners Playground")));

    const CliResult help = run({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    // Each literal word must appear somewhere in the help text. The loop reports the missing word
    // as the failure message.
    for (const char *word : {"--game-port", "64087", "VORLIX_PASSWORD", "profiles add", "exec WORD"})
        QVERIFY2(help.out.contains(QLatin1String(word)), word);
}

// The help's command list comes from the command table; docs/cli.md must name the same commands.
void tst_cli::docsNameEveryCommand()
{
    // Parses the help between "Server commands" and "The admin password" and collects command
    // names and usage forms. It then checks docs/cli.md both ways: every help command is named in
    // the docs, and every command in the docs' table exists in the help.
    const CliResult help = run({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    const int from = help.out.indexOf(QLatin1String("Server commands"));
    const int to = help.out.indexOf(QLatin1String("The admin password"));
    // from must be above 0, not just found, and the end marker must come after it. Otherwise mid()
    // would cut the wrong text.
    QVERIFY(from > 0 && to > from);
    QStringList helpCommands;
    QStringList usages; // "get VAR...", "ban --from FILE": the help's usage column
    // A usage part starts with two spaces and a lowercase word; the word is the command name.
    const QRegularExpression usage(QStringLiteral("^  ([a-z]+)"));
    for (const QString &line : help.out.mid(from, to - from).split(QLatin1Char('\n'))) {
        // The catalogue line lists its commands after the colon, separated by ", ", so they are
        // added in one step.
        if (line.startsWith(QLatin1String("Catalogue")))
            helpCommands += line.section(QLatin1Char(':'), 1).simplified().split(QStringLiteral(", "));
        // One help line can hold several usages joined by " | ". A part without the two leading
        // spaces gets them added so the same pattern matches it.
        for (const QString &part : line.split(QStringLiteral(" | "))) {
            const QRegularExpressionMatch match = usage.match(part.startsWith(QLatin1String("  ")) ? part
                                                                                                   : QStringLiteral("  ") + part);
            if (!match.hasMatch())
                continue;
            // Keeps each name once, since several usages (ban NAME, ban --from FILE) share a
            // command.
            if (!helpCommands.contains(match.captured(1)))
                helpCommands << match.captured(1);
            // The usage is the trimmed part up to its first double space. Example: "ban --from
            // FILE  text" gives "ban --from FILE".
            usages << part.trimmed().section(QStringLiteral("  "), 0, 0);
        }
    }
    // Guards the parse itself. If the section markers moved and nothing was collected, the loops
    // below would pass on empty lists.
    QVERIFY2(helpCommands.contains(QStringLiteral("status")) && helpCommands.contains(QStringLiteral("profiles")),
             qPrintable(helpCommands.join(QLatin1Char(' '))));

    // Read from the source tree, not the build tree.
    QFile docsFile(QStringLiteral(VORLIX_SOURCE_DIR "/docs/cli.md"));
    QVERIFY(docsFile.open(QIODevice::ReadOnly));
    const QString docs = QString::fromUtf8(docsFile.readAll());
    // A command counts as named when it appears alone in backticks, at the start of a backticked
    // usage, or after "vorlix-cli ".
    for (const QString &command : std::as_const(helpCommands)) {
        QVERIFY2(docs.contains(QStringLiteral("`%1`").arg(command)) || docs.contains(QStringLiteral("`%1 ").arg(command))
                     || docs.contains(QStringLiteral("vorlix-cli %1").arg(command)),
                 qPrintable(QStringLiteral("docs/cli.md does not name '%1'").arg(command)));
    }
    // Every usage as the help writes it: in the command table, or (profiles) in the examples.
    for (const QString &form : std::as_const(usages)) {
        // profiles usages are looked up by their first two words in an example. Example: "profiles
        // add NAME ..." must appear as "vorlix-cli profiles add". Every other usage must appear
        // exactly, in backticks.
        const bool named = form.startsWith(QLatin1String("profiles "))
                               ? docs.contains(QStringLiteral("vorlix-cli ") + form.section(QLatin1Char(' '), 0, 1))
                               : docs.contains(QLatin1Char('`') + form + QLatin1Char('`'));
        // The failure message names the usage that is missing.
        QVERIFY2(named, qPrintable(QStringLiteral("docs/cli.md does not show '%1'").arg(form)));
    }
    // Every command of the docs' command table exists.
    const int table = docs.indexOf(QLatin1String("### Commands"));
    // Without the heading, the reverse check would have no table to scan.
    QVERIFY(table >= 0);
    // Matches a backtick, a lowercase word, then a space or backtick. Both `status` and `get
    // VAR...` yield their command word.
    const QRegularExpression cell(QStringLiteral("`([a-z]+)[ `]"));
    for (const QString &line : docs.mid(table).split(QLatin1Char('\n'))) {
        // The table ends at the next ### heading.
        if (line.startsWith(QLatin1String("###")) && !line.startsWith(QLatin1String("### Commands")))
            break;
        // Only table rows start with "| `"; the header and separator rows do not, so they are
        // skipped.
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        // The first column is the text between the first and second '|'. The pattern runs over all
        // of it because one cell can name several commands.
        const QString first = line.section(QLatin1Char('|'), 1, 1);
        auto matches = cell.globalMatch(first);
        while (matches.hasNext()) {
            const QString command = matches.next().captured(1);
            // The reverse direction: the docs may name only commands that the help lists.
            QVERIFY2(helpCommands.contains(command), qPrintable(QStringLiteral("docs/cli.md names '%1'").arg(command)));
        }
    }
}

// Reads status, vars, get and bans from a simulator started with three players, in both JSON and
// text form.
void tst_cli::readsTheServer()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("3")});
    // The simulator's error output becomes the failure message when it did not start.
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);

    const CliResult status = run(server + QStringList{QStringLiteral("status"), QStringLiteral("--json")});
    QCOMPARE(status.code, 0);
    // status --json returns an object with a "server" record and a "players" array.
    const QJsonObject record = status.json().object().value(QStringLiteral("server")).toObject();
    QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Vorlix Simulated Server"));
    QCOMPARE(record.value(QStringLiteral("players")).toInt(), 3);
    QCOMPARE(record.value(QStringLiteral("gameRules")).toString(), QStringLiteral("TeamDeathMatch"));
    // A fresh simulator's round: 30 minutes, just begun.
    QVERIFY2(QStringList({"00:30:00", "00:29:00"}).contains(record.value(QStringLiteral("timeRemaining")).toString()),
             qPrintable(record.value(QStringLiteral("timeRemaining")).toString()));
    // The array length must equal the --players count.
    const QJsonArray players = status.json().object().value(QStringLiteral("players")).toArray();
    QCOMPARE(players.size(), 3);
    QCOMPARE(players.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Nomad"));
    // Each of these keys must be present in the first player's record.
    for (const char *key : {"id", "ip", "ping", "state", "profile"})
        QVERIFY2(players.at(0).toObject().contains(QLatin1String(key)), key);

    // The same status call without --json prints a text table.
    const CliResult table = run(server + QStringList{QStringLiteral("status")});
    QCOMPARE(table.code, 0);
    QVERIFY(table.out.contains(QLatin1String("Prophet")));
    // Text mode gives the time with its unit; JSON above keeps "HH:MM:SS".
    QVERIFY2(table.out.contains(QRegularExpression(QStringLiteral("Time remaining +(30|29) min\\n"))),
             qPrintable(table.out));

    const CliResult vars = run(server + QStringList{QStringLiteral("vars"), QStringLiteral("--json")});
    QCOMPARE(vars.code, 0);
    // The simulator exposes 47 variables. This count changes whenever the simulator's variable set
    // changes.
    QCOMPARE(vars.json().object().size(), 47);

    // Variable names match regardless of case, and the reply uses the server's spelling:
    // G_SCORELIMIT comes back as g_scoreLimit. keys() is sorted, so the order is g_scoreLimit
    // before g_timelimit whatever the argument order.
    const CliResult get = run(server + QStringList{QStringLiteral("get"), QStringLiteral("g_timelimit"), QStringLiteral("G_SCORELIMIT"), QStringLiteral("--json")});
    QCOMPARE(get.code, 0);
    QCOMPARE(get.json().object().keys(), (QStringList{QStringLiteral("g_scoreLimit"), QStringLiteral("g_timelimit")}));

    // Even with no bans, --json prints an empty array rather than nothing or an object.
    const CliResult bans = run(server + QStringList{QStringLiteral("bans"), QStringLiteral("--json")});
    QCOMPARE(bans.code, 0);
    QVERIFY(bans.json().isArray());
    // A fresh simulator without --bans has none.
    QCOMPARE(bans.json().array().size(), 0);
}

void tst_cli::longBanList()
{
    // Written a block at a time: the output is still one table and one JSON document.
    SimProcess sim({QStringLiteral("--bans"), QStringLiteral("1500")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);

    // The JSON must parse as one array holding all 1500 entries.
    const CliResult json = run(server + QStringList{QStringLiteral("bans"), QStringLiteral("--json")});
    QCOMPARE(json.code, 0);
    const QJsonArray bans = json.json().array();
    QCOMPARE(bans.size(), 1500);
    // The whole first object is compared, so an extra or renamed key fails as well.
    QCOMPARE(bans.at(0).toObject(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Banned_0")},
                                                 {QStringLiteral("profile"), 100000},
                                                 {QStringLiteral("timeRemaining"), QStringLiteral("Permanent")}}));
    // The last entry checks that no block was dropped at the end.
    QCOMPARE(bans.at(1499).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Banned_1499"));

    const CliResult table = run(server + QStringList{QStringLiteral("bans")});
    QCOMPARE(table.code, 0);
    // SkipEmptyParts drops the empty string after the final line feed.
    const QStringList lines = table.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 1502 = heading + dash rule + 1500 rows. A second heading from a later block would add lines.
    QCOMPARE(lines.size(), 1502);
    // Each column is as wide as its longest entry plus two spaces. "Banned_1499" is 11 characters,
    // so "Name" is padded to 13.
    QCOMPARE(lines.at(0), QStringLiteral("Name         Profile  Time remaining"));
    QCOMPARE(lines.at(1), QStringLiteral("-----------  -------  --------------"));
    // The profile numbers shown run from 100000 for index 0 to 101499 for index 1499.
    QCOMPARE(lines.at(2), QStringLiteral("Banned_0     100000   Permanent"));
    QVERIFY2(lines.at(1501).startsWith(QLatin1String("Banned_1499  101499   ")), qPrintable(lines.at(1501)));
    QVERIFY2(lines.at(1501).endsWith(QLatin1String(" min")), qPrintable(lines.at(1501))); // a time with its unit
}

// Runs each action against a verbose simulator with four players and reads the result back. The
// simulator's log then proves the exact sequence of console commands that was sent.
void tst_cli::actionsChangeTheServer()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("4"), QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);
    // Appends --json to every action. The server arguments are captured by reference from this
    // scope.
    auto action = [&](const QStringList &words) {
        CliResult result = run(server + words + QStringList{QStringLiteral("--json")});
        // Prints the failing words, status and error before the QCOMPARE that follows reports the
        // mismatch.
        if (result.code != 0)
            qWarning() << words << result.code << result.err;
        return result;
    };

    CliResult result = action({QStringLiteral("ban"), QStringLiteral("Prophet")});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.json().object().value(QStringLiteral("ok")).toBool(), true);
    // "command" echoes the console command that was sent, here the same words.
    QCOMPARE(result.json().object().value(QStringLiteral("command")).toString(), QStringLiteral("ban Prophet"));
    result = action({QStringLiteral("bans")});
    QCOMPARE(result.json().array().size(), 1);
    const QJsonObject ban = result.json().array().at(0).toObject();
    QCOMPARE(ban.value(QStringLiteral("name")).toString(), QStringLiteral("Prophet"));
    // Only the ban's profile sign is checked; the value comes from the simulator.
    QVERIFY(ban.value(QStringLiteral("profile")).toInt() > 0);
    QVERIFY(ban.contains(QStringLiteral("timeRemaining")));
    QCOMPARE(action({QStringLiteral("unban"), QStringLiteral("Prophet")}).code, 0);
    // After unban the list is empty again.
    QCOMPARE(action({QStringLiteral("bans")}).json().array().size(), 0);

    // kick is called after the earlier ban, which is why the count below is two.
    QCOMPARE(action({QStringLiteral("kick"), QStringLiteral("Nomad")}).code, 0);
    result = action({QStringLiteral("status")});
    // Four players, minus the banned one, minus the kicked one, leaves two. The unban did not
    // bring the banned player back.
    QCOMPARE(result.json().object().value(QStringLiteral("players")).toArray().size(), 2);

    // exec sends the words as one command and prints the reply, whatever its kind: a text the
    // session does not classify as well as a variable line.
    result = run(server + QStringList{QStringLiteral("exec"), QStringLiteral("kick"), QStringLiteral("Psycho")});
    // In text mode, exec prints the reply exactly with one line feed. There is no "command:"
    // prefix as there is with map in actionsPrintTheReply.
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QStringLiteral("Player 'Psycho' has been kicked\n"));
    QVERIFY(result.err.isEmpty());
    // A reply saying the player was not found still exits 0.
    result = action({QStringLiteral("exec"), QStringLiteral("kick"), QStringLiteral("Nobody")});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.json().object().value(QStringLiteral("reply")).toString(),
             QStringLiteral("Player 'Nobody' not found"));
    // Turns on the reserved-slot system. The reserve below depends on this step, since
    // refusedByTheServer shows that a default simulator refuses slot commands.
    result = run(server + QStringList{QStringLiteral("exec"), QStringLiteral("net_reserved_slot_system"), QStringLiteral("1")});
    QCOMPARE(result.code, 0);
    // A variable line is printed untouched, $ sequences included.
    QVERIFY2(result.out.startsWith(QLatin1String("    $3net_reserved_slot_system = $61 ")), qPrintable(result.out));
    QCOMPARE(action({QStringLiteral("reserve"), QStringLiteral("Hawk")}).code, 0);
    result = action({QStringLiteral("slots")});
    QCOMPARE(result.json().array().size(), 1);
    // The slots list holds the name just reserved.
    QCOMPARE(result.json().array().at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Hawk"));
    QCOMPARE(action({QStringLiteral("unreserve"), QStringLiteral("Hawk")}).code, 0);
    QCOMPARE(action({QStringLiteral("slots")}).json().array().size(), 0);

    QCOMPARE(action({QStringLiteral("set"), QStringLiteral("g_timelimit"), QStringLiteral("25")}).code, 0);
    result = action({QStringLiteral("get"), QStringLiteral("g_timelimit")});
    // get returns the number as a JSON number, compared as a double.
    QCOMPARE(result.json().object().value(QStringLiteral("g_timelimit")).toDouble(), 25.0);

    // Display names and identifiers both work.
    result = action({QStringLiteral("map"), QStringLiteral("Deathmatch"), QStringLiteral("c3mp_dam")});
    // The mode and map arguments here use a display name.
    QCOMPARE(result.code, 0);
    // map sends two commands, so "command" is an array: rules first, then the map.
    QCOMPARE(result.json().object().value(QStringLiteral("command")).toArray().toVariantList(),
             (QVariantList{QStringLiteral("gl_gamerules DeathMatch"), QStringLiteral("gl_map c3mp_dam")}));
    result = action({QStringLiteral("status")});
    QCOMPARE(result.json().object().value(QStringLiteral("server")).toObject().value(QStringLiteral("gameRules")).toString(),
             QStringLiteral("DeathMatch"));
    // The playlist's display names are turned into one identifier, joined by a double underscore.
    result = action({QStringLiteral("playlist"), QStringLiteral("Team Deathmatch"), QStringLiteral("Standard")});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.json().object().value(QStringLiteral("command")).toString(),
             QStringLiteral("startplaylist TeamDeathMatch__Standard"));
    // start needs no argument and is sent as gl_startgame.
    QCOMPARE(action({QStringLiteral("start")}).code, 0);

    // Every command reached the server exactly once, in order, and nothing else did: each reply
    // is paired with its command, no extra command is needed to find the end of an action.
    sim.stop();
    // The log is read after stop() so it is complete. It also shows how the list commands map to
    // console commands: bans to ban_status, slots to net_list_reserved_slot, get to the bare
    // variable name.
    QCOMPARE(commandsRun(sim.errorOutput()),
             (QStringList{"ban Prophet", "ban_status", "ban_remove Prophet", "ban_status", "kick Nomad", "status",
                          "kick Psycho", "kick Nobody", "net_reserved_slot_system 1", "net_add_reserved_slot Hawk",
                          "net_list_reserved_slot", "net_remove_reserved_slot Hawk", "net_list_reserved_slot",
                          "g_timelimit 25", "g_timelimit", "gl_gamerules DeathMatch", "gl_map c3mp_dam", "status",
                          "startplaylist TeamDeathMatch__Standard", "gl_startgame"}));
}

// A default simulator refuses the slot commands. exec reports the server's own refusals with exit
// 1, in text and in JSON.
void tst_cli::refusedByTheServer()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);

    // The reserved-slot system starts off.
    for (const QString &command : {QStringLiteral("slots"), QStringLiteral("reserve")}) {
        // reserve needs a name argument; slots takes none.
        QStringList words = {command};
        if (command == QLatin1String("reserve"))
            words << QStringLiteral("Nomad");
        const CliResult result = run(server + words);
        // Exit 1 marks a refusal by the server, unlike 2 (usage) and 3 (connection).
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(QLatin1String("reserved-slot system is not active")), qPrintable(result.err));
    }
    // exec shows the server's refusal as well, and exits 1.
    const CliResult unknown = run(server + QStringList{QStringLiteral("exec"), QStringLiteral("fly"), QStringLiteral("away")});
    QCOMPARE(unknown.code, 1);
    // The reply goes to standard output unchanged. The error line on standard error drops the
    // bracketed tag.
    QCOMPARE(unknown.out, QStringLiteral("[Warning] Unknown command: fly away\n"));
    QCOMPARE(unknown.err, QStringLiteral("vorlix-cli: Unknown command: fly away\n"));
    // --json may come before the command word.
    const CliResult error = run(server + QStringList{QStringLiteral("--json"), QStringLiteral("exec"), QStringLiteral("gl_map"), QStringLiteral("nowhere")});
    QCOMPARE(error.code, 1);
    // The default of true makes a missing "ok" key fail this comparison instead of passing.
    QCOMPARE(error.json().object().value(QStringLiteral("ok")).toBool(true), false);
    QCOMPARE(error.json().object().value(QStringLiteral("reply")).toString(),
             QStringLiteral("[Error] Unknown level 'nowhere'"));
    // The error line names the full command sent and the server's reply.
    QCOMPARE(error.err,
             QStringLiteral("vorlix-cli: The server refused 'gl_map nowhere': [Error] Unknown level 'nowhere'\n"));
}

// Action commands print the server's reply on standard output, one line per command sent, with
// exit 0 even when the reply reports a failure.
void tst_cli::actionsPrintTheReply()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("4")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);

    // The server's own words, also when it says the action failed (the exit status stays 0
    // there: the console reports such outcomes only in words).
    CliResult result = run(server + QStringList{QStringLiteral("kick"), QStringLiteral("Nomad")});
    QCOMPARE(result.code, 0);
    // A single-command action prints the reply alone, with no prefix.
    QCOMPARE(result.out, QStringLiteral("Player 'Nomad' has been kicked\n"));
    result = run(server + QStringList{QStringLiteral("kick"), QStringLiteral("Nobody")});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QStringLiteral("Player 'Nobody' not found\n"));
    // Two commands: each with its reply.
    result = run(server + QStringList{QStringLiteral("map"), QStringLiteral("TeamDeathMatch"), QStringLiteral("c3mp_airport")});
    QCOMPARE(result.code, 0);
    // trimmed() removes the final line feed, so exactly two lines remain.
    const QStringList lines = result.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // With more than one command, each line starts with the command followed by ": ".
    QVERIFY2(lines.at(0).startsWith(QLatin1String("gl_gamerules TeamDeathMatch: ")), qPrintable(result.out));
    QVERIFY2(lines.at(1).startsWith(QLatin1String("gl_map c3mp_airport: ")), qPrintable(result.out));
    // The README's example.
    result = run(server + QStringList{QStringLiteral("exec"), QStringLiteral("sv_say"), QStringLiteral("hello"), QStringLiteral("everyone")});
    QCOMPARE(result.code, 0);
    // Words after exec are joined with single spaces into one command.
    QCOMPARE(result.out, QStringLiteral("Said to all players: hello everyone\n"));
}

// Writes three history entries through Vorlix_ActionHistory under the programs' own identity. It
// then checks that the CLI lists them with and without --profile and --since filters, and that it
// refuses an unreadable --since.
void tst_cli::history()
{
    // The history folder is the programs' own: take their identity while writing it.
    const QString application = QCoreApplication::applicationName();
    // Both names are saved so that the change made by setIdentity can be undone once writing is
    // done.
    const QString organisation = QCoreApplication::organizationName();
    // Must come before folder(), which is looked up under the identity in force.
    Vorlix_Startup::setIdentity();
    // Empties the history folder so the counts below are exact and not mixed with older entries.
    QDir(Vorlix_ActionHistory::folder()).removeRecursively();
    {
        // The inner scope destroys the writer before the names are restored and before the CLI
        // child reads the files.
        Vorlix_ActionHistory history;
        // Builds an entry at noon UTC. Only profile, day, command and outcome vary; server, port
        // and reply are the same for all three.
        const auto entry = [](const char *profile, const QDate &day, const char *command, const char *outcome) {
            Vorlix_ActionHistory::Entry e;
            e.time = QDateTime(day, QTime(12, 0), Qt::UTC);
            e.profile = QString::fromLatin1(profile);
            e.server = QStringLiteral("192.0.2.10");
            e.port = 8080;
            e.command = QString::fromLatin1(command);
            e.reply = QStringLiteral("Player 'X' not found");
            e.outcome = QString::fromLatin1(outcome);
            return e;
        };
        // Three entries, a month apart, for two profiles. A --since day can then split them, and
        // the profile filter can pick one of them.
        history.append(entry("Home", QDate(2026, 1, 1), "kick Alpha", "failed"));
        history.append(entry("Work", QDate(2026, 2, 1), "kick Bravo", "failed"));
        history.append(entry("Home", QDate(2026, 3, 1), "kick Charlie", "failed"));
        // Writes the entries to disk now, since the CLI child reads them from there.
        history.flush();
    }
    // Restores the names so that later slots run under the test's own identity.
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organisation);

    // history needs no server options.
    CliResult result = run({QStringLiteral("history"), QStringLiteral("--json")});
    QCOMPARE(result.code, 0);
    QJsonArray array = result.json().array();
    // All three entries, oldest first: the first is the earliest one and the third carries the
    // port.
    QCOMPARE(array.size(), 3);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("command")).toString(), QStringLiteral("kick Alpha"));
    QCOMPARE(array.at(2).toObject().value(QStringLiteral("port")).toInt(), 8080);

    result = run({QStringLiteral("history"), QStringLiteral("--profile"), QStringLiteral("Home"),
                  QStringLiteral("--since"), QStringLiteral("2026-02-15"), QStringLiteral("--json")});
    // The --since day falls between the second and third entries. The first entry is the right
    // profile but too early, and the second is the other profile, so only the third remains.
    QCOMPARE(result.code, 0);
    array = result.json().array();
    QCOMPARE(array.size(), 1);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("command")).toString(), QStringLiteral("kick Charlie"));
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));

    result = run({QStringLiteral("history"), QStringLiteral("--profile"), QStringLiteral("Work")});
    QCOMPARE(result.code, 0);
    // Text mode shows the server as host:port and leaves out the other profile's entries.
    QVERIFY2(result.out.contains(QLatin1String("kick Bravo")) && result.out.contains(QLatin1String("192.0.2.10:8080"))
                 && !result.out.contains(QLatin1String("kick Alpha")),
             qPrintable(result.out));

    result = run({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("yesterday")});
    // A --since value that is not a date is a usage error.
    QCOMPARE(result.code, 2);
}

// Each row gives words that the CLI must refuse before connecting, with the expected exit status
// and a fragment of the error message.
void tst_cli::refusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Unsafe names give exit 1, while the value checks below give 2.
    QTest::newRow("name with ;") << QStringList{QStringLiteral("kick"), QStringLiteral("a;quit")} << 1
                                 << QStringLiteral("Refused the name");
    QTest::newRow("name with line break") << QStringList{QStringLiteral("ban"), QStringLiteral("a\nquit")} << 1
                                          << QStringLiteral("Refused the name");
    QTest::newRow("above range") << QStringList{QStringLiteral("set"), QStringLiteral("g_timelimit"),
                                                QStringLiteral("1000")}
                                 << 2 << QStringLiteral("out of range");
    // "--" ends option parsing so that "-1" is read as the value and not as an option.
    QTest::newRow("below range") << QStringList{QStringLiteral("set"), QStringLiteral("g_timelimit"),
                                                QStringLiteral("--"), QStringLiteral("-1")}
                                 << 2 << QStringLiteral("out of range");
    // g_timelimit takes whole numbers only; 1000 above and -1 below are also outside its range.
    QTest::newRow("too many decimals") << QStringList{QStringLiteral("set"), QStringLiteral("g_timelimit"),
                                                      QStringLiteral("2.5")}
                                       << 2 << QStringLiteral("whole numbers");
    QTest::newRow("not a number") << QStringList{QStringLiteral("set"), QStringLiteral("g_timelimit"),
                                                 QStringLiteral("ten")}
                                  << 2 << QStringLiteral("not a number");
    // This modifier is refused with this mode before anything is sent.
    QTest::newRow("incompatible modifier") << QStringList{QStringLiteral("playlist"), QStringLiteral("Assault"),
                                                          QStringLiteral("Vanilla")}
                                           << 2 << QStringLiteral("cannot be combined");
}

// Starts a verbose simulator so its log shows whether the CLI logged in at all.
void tst_cli::refusedBeforeSending()
{
    QFETCH(QStringList, words);
    QFETCH(int, code);
    QFETCH(QString, message);

    SimProcess sim({QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // Runs without --json, so standard output must stay empty.
    const CliResult result = run(serverArguments(sim) + words);
    QCOMPARE(result.code, code);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Standard output stays empty; the reason appears on standard error only.
    QVERIFY(result.out.isEmpty());
    // Stopping first makes the log complete.
    sim.stop();
    // Not even a login: nothing reached the server.
    QVERIFY2(!sim.errorOutput().contains(QLatin1String("POST")), qPrintable(sim.errorOutput()));
}

// Each row is a failure kind, the expected fragment of the error message, and the --timeout value
// in seconds. All rows expect exit 3.
void tst_cli::connectionFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("timeout");
    // The wrong password is given through the environment, and no password file is passed in this
    // test.
    QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("Login refused") << "3";
    // The row needs a port with no listener; connectionFailures finds one with a probe.
    QTest::newRow("refused port") << QStringLiteral("port") << QStringLiteral("Cannot connect to 127.0.0.1:") << "3";
    // The shortest bound: this row waits all of it.
    QTest::newRow("no answer") << QStringLiteral("silent") << QStringLiteral("did not answer within 1 s") << "1";
    // Uses the simulator's --close-after option with the value 3.
    QTest::newRow("connection lost") << QStringLiteral("close") << QStringLiteral("Lost the connection") << "3";
}

// Builds the simulator and port for the row's failure kind, runs vars with the row's timeout, and
// expects exit 3 with the row's message and no standard output.
void tst_cli::connectionFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, timeout);

    QStringList options;
    // Only the silent and close kinds start the simulator with extra options; the others use a
    // plain one.
    if (kind == QLatin1String("silent"))
        options << QStringLiteral("--silent");
    if (kind == QLatin1String("close"))
        options << QStringLiteral("--close-after") << QStringLiteral("3");
    SimProcess sim(options);
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    // For the port kind, a localhost port is taken from the system and released at once. Nothing
    // is then likely to listen there.
    quint16 port = sim.port();
    if (kind == QLatin1String("port")) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
    }
    // No --password-file is given: the password comes from the environment through run().
    QStringList arguments = {QStringLiteral("--host"), sim.host(), QStringLiteral("--port"), QString::number(port),
                             QStringLiteral("--timeout"), timeout, QStringLiteral("vars")};
    // Only the password kind gets a wrong password; every other row uses the simulator's own.
    const QString password = kind == QLatin1String("password") ? QStringLiteral("Not_The_Password")
                                                               : sim.password();
    const CliResult result = run(arguments, password);
    // Exit 3 for every kind, whether the failure is a refused login, a refused connection, silence
    // or a closed connection.
    QCOMPARE(result.code, 3);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
}

// Runs the CLI against a Python XML-RPC peer started with the shared password file. Its replies
// differ from the simulator's, and its error output lists each call it received.
void tst_cli::pythonPeer()
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/admin_peer.py"), passwordFile});
    // The port is learned from the peer's first line of output, so nothing can run until that line
    // arrives.
    QVERIFY(python.waitForStarted(20000));
    // waitForReadyRead can report false when the line is already buffered; canReadLine covers that
    // case.
    QVERIFY(python.waitForReadyRead(30000) || python.canReadLine());
    const QString line = QString::fromLatin1(python.readLine()).trimmed();
    const QString port = line.section(QLatin1Char(':'), -1);
    // The prefix check confirms the line is the listening line before its port is used.
    QVERIFY2(line.startsWith(QLatin1String("listening on 127.0.0.1:")), qPrintable(line));
    // --json is part of the shared arguments, so every run below prints JSON.
    const QStringList server = {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                                QStringLiteral("--password-file"), passwordFile, QStringLiteral("--json")};

    CliResult result = run(server + QStringList{QStringLiteral("status")});
    QCOMPARE(result.code, 0);
    const QJsonObject record = result.json().object().value(QStringLiteral("server")).toObject();
    // The peer's fixed values, showing that they are read from its replies and not taken from any
    // default.
    QCOMPARE(record.value(QStringLiteral("timeRemaining")).toString(), QStringLiteral("05:07:00"));
    QCOMPARE(record.value(QStringLiteral("maxPlayers")).toInt(), 12);
    QCOMPARE(result.json().object().value(QStringLiteral("players")).toArray().at(0).toObject().value(QStringLiteral("ping")).toInt(), 42);

    result = run(server + QStringList{QStringLiteral("bans")});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.json().array().at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Mallory"));

    // A reply the session does not classify still completes the action.
    result = run(server + QStringList{QStringLiteral("kick"), QStringLiteral("Walker")});
    // The peer's reply is not one the session classifies, yet the action completes with status 0.
    QCOMPARE(result.code, 0);
    QCOMPARE(result.json().object().value(QStringLiteral("command")).toString(), QStringLiteral("kick Walker"));
    QCOMPARE(result.json().object().value(QStringLiteral("reply")).toString(), QStringLiteral("Player 'Walker' kicked"));

    // An action the server does not know is refused with status 1.
    result = run(server + QStringList{QStringLiteral("start")});
    // gl_startgame is unknown to the peer, giving exit 1 and no standard output even with --json.
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains(QLatin1String("Unknown command: gl_startgame")), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());

    // A reply the codec cannot read (a fault) answers its command: status 1 at once, not a wait
    // for the time-out (status 3).
    result = run(server + QStringList{QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("exec"), QStringLiteral("explode")});
    // With a 60 s time-out, exit 1 rather than 3 shows the unreadable reply ended the call instead
    // of the time-out.
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains(QLatin1String("The answer to 'explode' could not be read")), qPrintable(result.err));

    // set followed by get shows the value round-trips through the peer.
    result = run(server + QStringList{QStringLiteral("set"), QStringLiteral("g_timelimit"), QStringLiteral("30")});
    QCOMPARE(result.code, 0);
    result = run(server + QStringList{QStringLiteral("get"), QStringLiteral("g_timelimit")});
    QCOMPARE(result.json().object().value(QStringLiteral("g_timelimit")).toDouble(), 30.0);

    // The peer knows no reserved slots: its answer is an unknown command.
    result = run(server + QStringList{QStringLiteral("slots")});
    // slots sends net_list_reserved_slot, which the peer does not know.
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains(QLatin1String("Unknown command: net_list_reserved_slot")), qPrintable(result.err));

    // The peer's error output is read only after it exits.
    python.terminate();
    QVERIFY(python.waitForFinished(20000));
    const QString calls = QString::fromUtf8(python.readAllStandardError());
    // Each call line ends in a line feed, so the check matches whole commands.
    QVERIFY(calls.contains(QLatin1String("call kick Walker\n")));
    QVERIFY(calls.contains(QLatin1String("call explode\n")));
    QVERIFY(calls.contains(QLatin1String("call g_timelimit 30\n")));
}

namespace {

// The exact standard-error text for a service held by another admin client. busyService and the
// 503 row of enginePeerTurnsAway both expect it.
const QString kBusyLine = QStringLiteral("vorlix-cli: The server's admin service is busy: another admin client is "
                                         "connected. Close it, or try again later.\n");

// Another admin client: one accepted call makes a connection the simulator's admin client.
bool holdService(QTcpSocket &socket, quint16 port)
{
    // Connects to the simulator's admin port on localhost.
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Returns false if the connection is not made within 30 s.
    if (!socket.waitForConnected(30000))
        return false;
    // A hand-built challenge call. Content-Length must match the body size or the server will not
    // read the whole request.
    const QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>challenge</methodName><params/></methodCall>";
    // The request line, headers and body are written as one HTTP/1.1 request.
    socket.write("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    QByteArray answer;
    // Reads until the response's closing tag arrives, or until 30 s pass with no data.
    while (!answer.contains("</methodResponse>") && socket.waitForReadyRead(30000))
        answer += socket.readAll();
    // The call counts as accepted only when the status line is 200. The socket stays open in the
    // caller, keeping the service held.
    return answer.startsWith("HTTP/1.1 200");
}

} // namespace

// While a second connection holds the service, a status run fails with exit 3 and the busy line.
// Once that connection closes, the same run succeeds.
void tst_cli::busyService()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // Declared here so the connection lives until the end of the test, unless it is disconnected
    // earlier.
    QTcpSocket other;
    QVERIFY(holdService(other, sim.port()));

    const CliResult busy = run(serverArguments(sim) + QStringList{QStringLiteral("status")});
    // Without --retry, the busy service ends the run at once with status 3.
    QCOMPARE(busy.code, 3);
    QCOMPARE(busy.err, kBusyLine);
    // The busy run prints nothing on standard output.
    QVERIFY(busy.out.isEmpty());

    // The other client gone, the service takes the call.
    other.disconnectFromHost();
    // The same arguments succeed once the other client has disconnected.
    QCOMPARE(run(serverArguments(sim) + QStringList{QStringLiteral("status")}).code, 0);
}

// With --retry 4, the CLI keeps trying while another client holds the service, and it succeeds
// once that client leaves.
void tst_cli::retryWaitsForTheService()
{
    SimProcess sim({QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    QTcpSocket other;
    QVERIFY(holdService(other, sim.port()));

    // The other client leaves while the call waits between its logins.
    QProcess process;
    // The process is started directly instead of through run(), which would block until the exit.
    // The hold must be released while the CLI is still retrying.
    process.setStandardInputFile(QProcess::nullDevice());
    // The password comes from the file; the inherited environment is not scrubbed here.
    process.start(QStringLiteral(VORLIX_CLI_PATH),
                  serverArguments(sim) + QStringList{QStringLiteral("--retry"), QStringLiteral("4"), QStringLiteral("status")});
    QVERIFY(process.waitForStarted(30000));
    // Waits until the simulator has logged at least one 503 refusal, proving that the first
    // attempt was turned away before the hold is released.
    QTRY_VERIFY_WITH_TIMEOUT(sim.errorOutput().count(QLatin1String("refused: 503")) >= 1, 30000);
    other.disconnectFromHost();
    // QTRY keeps the event loop running while it polls, for up to 60 s.
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 60000);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Exit 0 with empty standard error: the refused attempts leave no message once a later try
    // succeeds.
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // The status reply reached standard output.
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(QLatin1String("Vorlix Simulated Server")));
}

// A login refused for a wrong password is not repeated, even with --retry 5, while a busy service
// is retried.
void tst_cli::retryNeverRepeatsARefusedLogin()
{
    SimProcess sim({QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // No password file: the wrong password comes only from the environment.
    const CliResult result = run({QStringLiteral("--host"), sim.host(), QStringLiteral("--port"), QString::number(sim.port()),
                                  QStringLiteral("--retry"), QStringLiteral("5"), QStringLiteral("status")},
                                 QStringLiteral("Not_The_Password"));
    // The refused login still gives exit 3 with the Login refused message, retries or not.
    QCOMPARE(result.code, 3);
    QVERIFY2(result.err.contains(QLatin1String("Login refused")), qPrintable(result.err));
    // The simulator must exit with 0, and its log is complete only after it stops.
    QCOMPARE(sim.stop(), 0);
    // Exactly one authenticate request despite five allowed retries.
    QCOMPARE(sim.errorOutput().count(QLatin1String("POST /RPC2 authenticate <hidden>")), 1);
}

// Each row gives a mode for engine_peer.py and the exact standard-error text. A %1 in the text is
// replaced with the peer's port.
void tst_cli::enginePeerTurnsAway_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("503") << QStringLiteral("busy") << kBusyLine;
    // Here the peer answers "Illegal Command" and closes the connection.
    QTest::newRow("close after Illegal Command") << QStringLiteral("illegal")
                                                 << QStringLiteral("vorlix-cli: Lost the connection to 127.0.0.1:%1: the "
                                                                   "server answered \"Illegal Command\" and closed it\n");
}

// Runs status against the engine peer in the row's mode and expects exit 3, the exact message and
// no standard output.
void tst_cli::enginePeerTurnsAway()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/engine_peer.py"), mode, passwordFile});
    QVERIFY(python.waitForStarted(20000));
    // Same start-up handshake as pythonPeer: wait for the listening line, then read the port from
    // it.
    QVERIFY(python.waitForReadyRead(30000) || python.canReadLine());
    const QString line = QString::fromLatin1(python.readLine()).trimmed();
    QVERIFY2(line.startsWith(QLatin1String("listening on 127.0.0.1:")), qPrintable(line));
    const QString port = line.section(QLatin1Char(':'), -1);

    const CliResult result = run({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                                  QStringLiteral("--password-file"), passwordFile, QStringLiteral("status")});
    QCOMPARE(result.code, 3);
    // The 503 message has no %1, so it is compared as it stands.
    QCOMPARE(result.err, message.contains(QLatin1String("%1")) ? message.arg(port) : message);
    // Nothing reaches standard output when the peer turns the call away.
    QVERIFY(result.out.isEmpty());
    python.terminate();
    QVERIFY(python.waitForFinished(20000));
    const QString calls = QString::fromUtf8(python.readAllStandardError());
    // In illegal mode, the last call the peer saw is status: the CLI sent nothing more after the
    // connection was closed.
    if (mode == QLatin1String("illegal"))
        QVERIFY2(calls.endsWith(QLatin1String("call status\n")), qPrintable(calls));
}

// Adds a profile, refuses bad profiles, lists, uses and removes the profile, then checks the
// settings file. The password for add comes from the environment, and the profile then carries it
// by itself.
void tst_cli::profiles()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QString profilesCommand = QStringLiteral("profiles");
    const QStringList add = {profilesCommand, QStringLiteral("add"), QStringLiteral("Sim_1"), QStringLiteral("--host"),
                             sim.host(), QStringLiteral("--port"), QString::number(sim.port()),
                             QStringLiteral("--game-port"), QStringLiteral("64090")};

    // The password is given through the environment, since the add arguments hold none.
    CliResult result = run(add, sim.password());
    QVERIFY2(result.code == 0, qPrintable(result.err));
    // The second add with the same name fails with 1, not 2: the arguments are valid but the name
    // is taken.
    QCOMPARE(run(add, sim.password()).code, 1); // the name is taken

    // One refused case: the add arguments and the environment password that go with them.
    struct Bad
    {
        QStringList arguments;
        QString password;
    };
    // Refused with 2 in each case: a name with a space, a 65-character name, a three-part host, a
    // password containing ';', and a 33-character password.
    const QList<Bad> refused = {
        {{profilesCommand, QStringLiteral("add"), QStringLiteral("bad name"), QStringLiteral("--host=1.2.3.4"),
          QStringLiteral("--port=1")},
         sim.password()},
        {{profilesCommand, QStringLiteral("add"), QString(65, QLatin1Char('n')), QStringLiteral("--host=1.2.3.4"),
          QStringLiteral("--port=1")},
         sim.password()},
        {{profilesCommand, QStringLiteral("add"), QStringLiteral("Ok"), QStringLiteral("--host=1.2.3"),
          QStringLiteral("--port=1")},
         sim.password()},
        {{profilesCommand, QStringLiteral("add"), QStringLiteral("Ok"), QStringLiteral("--host=1.2.3.4"),
          QStringLiteral("--port=1")},
         QStringLiteral("semi;colon")},
        {{profilesCommand, QStringLiteral("add"), QStringLiteral("Ok"), QStringLiteral("--host=1.2.3.4"),
          QStringLiteral("--port=1")},
         QString(33, QLatin1Char('p'))},
    };
    // The failure message shows the arguments and the CLI's error.
    for (const Bad &bad : refused) {
        const CliResult failed = run(bad.arguments, bad.password);
        QVERIFY2(failed.code == 2, qPrintable(bad.arguments.join(QLatin1Char(' ')) + failed.err));
    }

    result = run({profilesCommand, QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(result.code, 0);
    const QJsonArray list = result.json().array();
    // Only the first add was stored; none of the refused adds left anything.
    QCOMPARE(list.size(), 1);
    const QJsonObject saved = list.at(0).toObject();
    // Keys are sorted. Exactly these four appear, so the list never includes the password.
    QCOMPARE(saved.keys(), (QStringList{QStringLiteral("gamePort"), QStringLiteral("host"), QStringLiteral("name"),
                                        QStringLiteral("port")}));
    QCOMPARE(saved.value(QStringLiteral("gamePort")).toInt(), 64090);
    // The stored port is the simulator's real port.
    QCOMPARE(saved.value(QStringLiteral("port")).toInt(), int(sim.port()));

    // The saved profile carries host, ports and password.
    result = run({QStringLiteral("--profile"), QStringLiteral("Sim_1"), QStringLiteral("status")});
    // Only the profile name is given: host, port and password all come from the store.
    QVERIFY2(result.code == 0, qPrintable(result.err));
    QVERIFY(result.out.contains(QLatin1String("Vorlix Simulated Server")));

    QCOMPARE(run({profilesCommand, QStringLiteral("remove"), QStringLiteral("Sim_1")}).code, 0);
    // Removing a name that is no longer stored gives 1.
    QCOMPARE(run({profilesCommand, QStringLiteral("remove"), QStringLiteral("Sim_1")}).code, 1);
    // The store is empty again after the removal.
    QCOMPARE(run({profilesCommand, QStringLiteral("list"), QStringLiteral("--json")}).json().array().size(), 0);

    // The store holds the password only in protected form.
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/Quindle/vorlixapp.conf");
    // The store file must exist and be readable after the adds above.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw default password bytes must not appear anywhere in the file.
    QVERIFY(!file.readAll().contains(SimProcess::kDefaultPassword));
}

// The address as written, in decimal: 127.0.0.010 is 127.0.0.10. The simulator listens on
// 127.0.0.10 only, so an octal reading (127.0.0.8) finds nobody.
void tst_cli::addressOctetsAreDecimal()
{
    // The simulator is bound to that one loopback address.
    SimProcess sim({QStringLiteral("--bind"), QStringLiteral("127.0.0.10")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // The port is kept as text because it is passed as a separate argument.
    const QString port = QString::number(sim.port());
    const QString written = QStringLiteral("127.0.0.010");

    // Connects using the written form with the leading zero.
    CliResult result = run({QStringLiteral("--host"), written, QStringLiteral("--port"), port,
                            QStringLiteral("--password-file"), passwordFile, QStringLiteral("status")});
    QVERIFY2(result.code == 0, qPrintable(result.err));
    QVERIFY(result.out.contains(QLatin1String("Vorlix Simulated Server")));

    // A saved profile keeps the address without the leading zero and reaches the same server.
    const QString profilesCommand = QStringLiteral("profiles");
    // Saves a profile from the same leading-zero host.
    result = run({profilesCommand, QStringLiteral("add"), QStringLiteral("Zero_padded"), QStringLiteral("--host"),
                  written, QStringLiteral("--port"), port},
                 sim.password());
    QVERIFY2(result.code == 0, qPrintable(result.err));
    result = run({profilesCommand, QStringLiteral("list"), QStringLiteral("--json")});
    // The profile stores the address without the leading zero.
    QCOMPARE(result.json().array().at(0).toObject().value(QStringLiteral("host")).toString(),
             QStringLiteral("127.0.0.10"));
    // The stored address reaches the same simulator.
    result = run({QStringLiteral("--profile"), QStringLiteral("Zero_padded"), QStringLiteral("status")});
    QVERIFY2(result.code == 0, qPrintable(result.err));
    // Removing the profile leaves the store as this test found it.
    QCOMPARE(run({profilesCommand, QStringLiteral("remove"), QStringLiteral("Zero_padded")}).code, 0);
}

// bans and slots export as CSV with the server's texts.
void tst_cli::listsAsCsv()
{
    // Three bans and two reserved slots, so both lists have rows to export.
    SimProcess sim({QStringLiteral("--bans"), QStringLiteral("3"), QStringLiteral("--reserved-slots"),
                    QStringLiteral("2")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QStringList server = serverArguments(sim);

    const CliResult bans = run(server + QStringList{QStringLiteral("bans"), QStringLiteral("--csv")});
    QCOMPARE(bans.code, 0);
    // Line feeds only on a terminal (a CR would be shown as an escape).
    QVERIFY(!bans.out.contains(QLatin1Char('\r')));
    // Split on line feeds only; empty parts are dropped.
    const QStringList banLines = bans.out.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    QCOMPARE(banLines.size(), 4); // the heading and three bans
    QCOMPARE(banLines.at(0), QStringLiteral("name,profile,timeRemaining"));
    // The first ban reads Permanent. The second keeps the server's digits-colon-digits text, while
    // the table form in longBanList shows minutes instead.
    QVERIFY2(QRegularExpression(QStringLiteral("^Banned_0,\\d+,Permanent$")).match(banLines.at(1)).hasMatch(),
             qPrintable(banLines.at(1)));
    QVERIFY2(QRegularExpression(QStringLiteral("^Banned_1,\\d+,\\d+:\\d\\d$")).match(banLines.at(2)).hasMatch(),
             qPrintable(banLines.at(2)));

    // slots --csv works like bans.
    const CliResult slotList = run(server + QStringList{QStringLiteral("slots"), QStringLiteral("--csv")});
    QCOMPARE(slotList.code, 0);
    // A two-column heading, then rows starting with the first reserved name.
    QVERIFY2(slotList.out.startsWith(QLatin1String("name,profile\nReserved_0,")), qPrintable(slotList.out));
    // Heading plus two slots gives three line feeds.
    QCOMPARE(slotList.out.count(QStringLiteral("\n")), 3);
}

void tst_cli::namesFromAFile_data()
{
    // Each row gives the list command, the file bytes, the commands the server must run, the exit
    // status, and the number of refused lines.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("commands"); // what the server ran
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("refused");

    // CRLF endings, a # comment line and a blank line are skipped, and the repeated name is sent
    // once: two commands.
    QTest::newRow("bans, CRLF, comments, a repeat")
        << "ban" << QByteArray("Nomad\r\n# old server\r\n\r\nProphet\r\nNomad\r\n")
        << QStringList{QStringLiteral("ban Nomad"), QStringLiteral("ban Prophet")} << 0 << 0;
    // Only the first line is safe. The ';' line and the line with a control byte are refused, so
    // two are refused and the exit status is 1.
    QTest::newRow("slots with unsafe lines")
        << "reserve" << QByteArray("Raven\nx;sv_password y\nGho\x01st\n")
        << QStringList{QStringLiteral("net_add_reserved_slot Raven")} << 1 << 2;
    // With no safe name the CLI sends nothing at all: an empty command list, exit 1 and one
    // refused line.
    QTest::newRow("nothing safe: no connection") << "ban" << QByteArray(";\n") << QStringList{} << 1 << 1;
}

// ban/reserve --from FILE: every safe name of the file is sent, unsafe lines are named, and the
// summary (here JSON) says both.
void tst_cli::namesFromAFile()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, commands);
    QFETCH(int, code);
    QFETCH(int, refused);

    // A verbose simulator with one reserved slot, whose log gives the commands actually run.
    SimProcess sim({QStringLiteral("--reserved-slots"), QStringLiteral("1"), QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // The same file is truncated and rewritten for each row.
    const QString names = folder.filePath(QStringLiteral("names.txt"));
    QFile file(names);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    // --json makes the summary a single object.
    const CliResult result = run(serverArguments(sim) + QStringList{command, QStringLiteral("--from"), names, QStringLiteral("--json")});
    QVERIFY(result.finished);
    // The row's expected exit code.
    QCOMPARE(result.code, code);
    const QJsonObject summary = result.json().object();
    // "ok" is true exactly when the exit status is 0.
    QCOMPARE(summary.value(QStringLiteral("ok")).toBool(), code == 0);
    // "sent" holds one entry per command the server ran.
    QCOMPARE(summary.value(QStringLiteral("sent")).toArray().size(), commands.size());
    QCOMPARE(summary.value(QStringLiteral("refused")).toArray().size(), refused);
    if (refused > 0) {
        // A refused entry carries a line number of at least 1.
        QVERIFY(summary.value(QStringLiteral("refused")).toArray().at(0).toObject().value(QStringLiteral("line")).toInt() >= 1);
        // Refused lines are also reported on standard error with the program's prefix.
        QVERIFY2(result.err.startsWith(QLatin1String("vorlix-cli: ")), qPrintable(result.err));
    }
    // Stopping first makes the log complete, and the simulator must exit with 0.
    QCOMPARE(sim.stop(), 0);
    const QStringList ran = commandsRun(sim.errorOutput());
    // The order and count must match exactly, so duplicates and unsafe lines cannot slip through.
    QCOMPARE(ran, commands);
}

// Runs a copy of the CLI with --verbose so its log file lands in a private folder. It then checks
// that the password appears neither in that log nor in any output recorded so far.
void tst_cli::passwordNeverShown()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // A verbose run logs everything it may; run a copy so the log file beside it is ours alone.
    QTemporaryDir copyFolder;
    // The copy keeps the executable's name, which the log file's name follows.
    const QString copy = copyFolder.filePath(QStringLiteral("vorlix-cli"));
    // QFile::copy fails if the target already exists; the fresh temporary folder rules that out.
    QVERIFY(QFile::copy(QStringLiteral(VORLIX_CLI_PATH), copy));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Started directly so the copy is run, not VORLIX_CLI_PATH.
    process.start(copy, serverArguments(sim) + QStringList{QStringLiteral("--verbose"), QStringLiteral("exec"), QStringLiteral("kick"), QStringLiteral("Nomad")});
    QVERIFY(process.waitForFinished(120000));
    // The exec must succeed for the log check below to make sense.
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    // Standard output holds the reply and no log entry.
    QCOMPARE(out, QByteArray("Player 'Nomad' has been kicked\n"));
    // Added by hand because this run bypasses run().
    outputs << QString::fromUtf8(out) << QString::fromUtf8(process.readAllStandardError());

    // The log is expected beside the copied executable, under that name.
    QFile log(copyFolder.filePath(QStringLiteral("vorlix-cli.log")));
    // If the log is missing, the failure message lists the files that are there.
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(QDir(copyFolder.path()).entryList(QDir::Files).join(QLatin1Char(' '))));
    const QByteArray logText = log.readAll();
    // The log really holds the verbose entries: the connection and the reply.
    QVERIFY(logText.contains("Connecting to 127.0.0.1:"));
    QVERIFY(logText.contains("Player 'Nomad' has been kicked"));
    // The log must not contain the password bytes.
    QVERIFY(!logText.contains(SimProcess::kDefaultPassword));

    // Every output of every earlier run in this test, too.
    for (const QString &text : std::as_const(outputs))
        QVERIFY2(!text.contains(QLatin1String(SimProcess::kDefaultPassword)), qPrintable(text));
}

// Creates a QCoreApplication without a GUI and runs the slots in declaration order.
QTEST_GUILESS_MAIN(tst_cli)
#include "tst_cli.moc"
