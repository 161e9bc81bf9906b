// vorlix-relay: the rights of the roles, the accounts file, the shared session's cache and
// queue against the simulator, and the real relay between vorlix-sim (one admin client only)
// and several clients at once: the window and vorlix-cli.

#include "app/Vorlix_Startup.h"
#include "console/Players.h"
#include "console/Server.h"
#include "net/Vorlix_CryHttp.h"
#include "relay/Vorlix_RelayAccounts.h"
#include "relay/Vorlix_RelayAudit.h"
#include "relay/Vorlix_RelayRights.h"
#include "relay/Vorlix_RelayUpstream.h"
#include "support/GuiTestSupport.h"
#include "support/ModalWatcher.h"
#include "support/RelayProcess.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <list>
#include <memory>

namespace {

// Upper bound in milliseconds for every QTRY wait and socket connect here; the CLI itself is given
// a much longer limit in finish.
constexpr int kWait = 30000;

// Outcome of one vorlix-cli run; code stays -1 when the process did not exit normally, so a crash
// or a kill never looks like a real exit code.
struct CliResult
{
    int code = -1;
    QString out;
    QString err;
};

// vorlix-cli against the relay, logged in with password.
QProcess *startCli(quint16 port, const QString &password, const QStringList &arguments)
{
    // The process has no parent, so whoever starts it must pass it to finish exactly once, which
    // deletes it.
    auto *process = new QProcess();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the CLI through its environment, so it is not among the arguments.
    environment.insert(QStringLiteral("VORLIX_PASSWORD"), password);
    process->setProcessEnvironment(environment);
    // With standard input on the null device, the CLI reads end of input at once instead of
    // waiting on the test's own terminal.
    process->setStandardInputFile(QProcess::nullDevice());
    // The binary's path comes from the VORLIX_CLI_PATH macro; the fixed host, port and --timeout
    // come first and each test's own arguments are appended after them.
    process->start(QStringLiteral(VORLIX_CLI_PATH),
                   QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                               QString::number(port), QStringLiteral("--timeout"), QStringLiteral("20")}
                       + arguments);
    return process;
}

CliResult finish(QProcess *process)
{
    // Taking ownership here deletes the process on every return path, including after a kill.
    std::unique_ptr<QProcess> owned(process);
    CliResult result;
    // Waits up to 60 s; a CLI still running then is killed and given 10 s more to be reaped, and
    // its exit status then turns the code into -1.
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished(10000);
    }
    result.code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    // Output is read only after the process has ended, so both streams hold everything it wrote.
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

CliResult cli(quint16 port, const QString &password, const QStringList &arguments)
{
    return finish(startCli(port, password, arguments));
}

QString shown(const CliResult &result)
{
    // Shows at most 300 characters of each stream, which keeps failure messages short when a CLI
    // prints a long status.
    return QStringLiteral("exit %1; out: %2; err: %3").arg(result.code).arg(result.out.left(300), result.err.left(300));
}

QList<QJsonObject> auditEntries(const RelayProcess &relay, const QStringList &filter = {})
{
    QString out;
    // Runs the relay's own audit command with --json and any extra filter arguments, such as
    // --account or --since.
    relay.run(QStringList{QStringLiteral("audit"), QStringLiteral("--json")} + filter, &out);
    QList<QJsonObject> entries;
    // If the output is not a JSON array, array() gives an empty one, so a failed audit call yields
    // no entries rather than an error.
    const QJsonArray array = QJsonDocument::fromJson(out.toUtf8()).array();
    for (const auto &value : array)
        entries.append(value.toObject());
    return entries;
}

// All three fields must match on the same entry. A missing "account" reads as an empty string, so
// passing QString() matches entries that have no account, as the lockout test does.
bool hasEntry(const QList<QJsonObject> &entries, const QString &account, const QString &command, bool allowed)
{
    for (const QJsonObject &entry : entries) {
        if (entry.value(QStringLiteral("account")).toString() == account
            && entry.value(QStringLiteral("command")).toString() == command
            && entry.value(QStringLiteral("allowed")).toBool() == allowed)
            return true;
    }
    return false;
}

// The window's console, connected to the relay with an account's password.
struct Window
{
    // Members are built in declaration order, so server exists before the two spies attach to it,
    // and both spies count from the very first signal.
    ModalWatcher boxes;
    Server server;
    QSignalSpy connected{&server, &Server::connected};
    QSignalSpy disconnected{&server, &Server::disconnected};

    Window()
    {
        // The window is sized and shown before any page is opened, because players() clicks a real
        // button on it.
        server.resize(1064, 425);
        server.show();
    }
    // Opens the players page by clicking players_bt, waits up to 5 s until the scroll area's page
    // on show is a Players, and returns the model of its playerList table, or nullptr if the page
    // never appears or has no such table.
    QAbstractItemModel *players()
    {
        auto *area = server.findChild<QScrollArea *>(QStringLiteral("widget_area"));
        QTest::mouseClick(server.findChild<QPushButton *>(QStringLiteral("players_bt")), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return qobject_cast<Players *>(TestSupport::pageOnShow(area)); }, 5000))
            return nullptr;
        auto *view = TestSupport::pageOnShow(area)->findChild<QTableView *>(QStringLiteral("playerList"));
        return view ? view->model() : nullptr;
    }
};

} // namespace

// Each slot below is one test; the two data functions supply rows to rights and hostileClients,
// and checkConfig_data supplies rows to checkConfig.
class tst_relay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any slot, so every test sees the identity, meta types and context these
    // three calls set up.
    void initTestCase();

    void rights_data();
    void rights();
    void accountsFile();
    void auditFile();
    void cacheAndQueue();
    void teamThroughOneSession();
    void clientLimit();
    void lockout();
    void survivesServerRestart();
    void hostileClients_data();
    void hostileClients();
    void checkConfig_data();
    void checkConfig();
    void cleanupTestCase();

private:
    // Created by the first hostileClients row and kept for the rows after it; cleanupTestCase
    // stops the relay and releases both.
    std::unique_ptr<SimProcess> sharedSim;
    std::unique_ptr<RelayProcess> sharedRelay;
};

void tst_relay::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::buildContext();
}

void tst_relay::rights_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("moderator");

    // The kinds are held as int because the data column is an int; rights converts kindOf's result
    // the same way before comparing.
    const int read = Vorlix_RelayRights::Read;
    const int moderation = Vorlix_RelayRights::Moderation;
    const int other = Vorlix_RelayRights::Other;
    QTest::newRow("status") << "status" << read << true << true;
    // Spacing and case are ignored when the kind is found: this row must still count as a read.
    QTest::newRow("status in capitals, padded") << "  STATUS " << read << true << true;
    QTest::newRow("ban list") << "ban_status" << read << true << true;
    QTest::newRow("reserved-slot list") << "net_list_reserved_slot" << read << true << true;
    QTest::newRow("variable read") << "g_timelimit" << read << true << true;
    QTest::newRow("variable set") << "g_timelimit 30" << other << false << false;
    // Only a bare name is a read; any word after it makes the command Other, and neither viewer
    // nor moderator may send it.
    QTest::newRow("status with words after it") << "status now" << other << false << false;
    QTest::newRow("kick") << "kick Nomad" << moderation << false << true;
    QTest::newRow("ban") << "ban Nomad" << moderation << false << true;
    QTest::newRow("unban") << "ban_remove Nomad" << moderation << false << true;
    QTest::newRow("add slot") << "net_add_reserved_slot Nomad" << moderation << false << true;
    QTest::newRow("remove slot") << "net_remove_reserved_slot Nomad" << moderation << false << true;
    QTest::newRow("kick without a name") << "kick" << other << false << false;
    QTest::newRow("map") << "gl_map c3mp_dam" << other << false << false;
    QTest::newRow("start") << "gl_startgame" << other << false << false;
    QTest::newRow("playlist") << "startplaylist TeamDeathMatch__Pro" << other << false << false;
    QTest::newRow("say") << "sv_say hello" << other << false << false;
    QTest::newRow("unknown command") << "sv_restart" << other << false << false;
    // A variable name alone is otherwise a read, but this one is Other and is refused to both
    // lower roles.
    QTest::newRow("password variable read") << "http_password" << other << false << false;
}

void tst_relay::rights()
{
    QFETCH(QString, command);
    QFETCH(int, kind);
    QFETCH(bool, viewer);
    QFETCH(bool, moderator);
    QCOMPARE(int(Vorlix_RelayRights::kindOf(command)), kind);
    QCOMPARE(Vorlix_RelayRights::allows(Vorlix_RelayRights::Viewer, command), viewer);
    QCOMPARE(Vorlix_RelayRights::allows(Vorlix_RelayRights::Moderator, command), moderator);
    // Admin is allowed on every row, Other commands included, so only the two lower roles differ
    // from row to row.
    QVERIFY(Vorlix_RelayRights::allows(Vorlix_RelayRights::Admin, command));
}

void tst_relay::accountsFile()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-bus"); // the key goes into a file
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("accounts.ini"));
    QString error;
    QString alice;
    QString bob;
    {
        // The block scope destroys this instance before the file is read back, so everything
        // checked below comes from what it left on disk.
        Vorlix_RelayAccounts accounts(path);
        QVERIFY(accounts.load(error));
        QVERIFY2(accounts.add(QStringLiteral("alice"), Vorlix_RelayRights::Moderator, alice, error), qPrintable(error));
        QVERIFY2(accounts.add(QStringLiteral("bob"), Vorlix_RelayRights::Viewer, bob, error), qPrintable(error));
        // Refused because the name matches "alice" apart from case. bob is the output argument
        // again, and the form check below passes only if these failed adds leave it a 24-character
        // password.
        QVERIFY(!accounts.add(QStringLiteral("Alice"), Vorlix_RelayRights::Admin, bob, error));
        QVERIFY(!accounts.add(QStringLiteral("a;b"), Vorlix_RelayRights::Admin, bob, error));
    }
    // Each password is 24 characters of letters, digits and underscores, and the two must differ.
    static const QRegularExpression formOk(QStringLiteral("^[A-Za-z0-9_]{24}$"));
    QVERIFY2(formOk.match(alice).hasMatch() && formOk.match(bob).hasMatch() && alice != bob, qPrintable(alice));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Neither password appears in the file as written, so the file alone does not give them away.
    QVERIFY(!text.contains(alice.toLatin1()) && !text.contains(bob.toLatin1()));
    // Masking with 0x0077 keeps only the group and other bits; an empty result means neither the
    // accounts file nor the key file grants anyone but the owner access.
    QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    const QString keyFile = folder.filePath(QStringLiteral("accounts.key"));
    QVERIFY(QFile::exists(keyFile));
    QCOMPARE(QFile::permissions(keyFile) & 0x0077, QFileDevice::Permissions());

    // Another process (the running relay) reads them back and knows who answered.
    Vorlix_RelayAccounts relay(path);
    QVERIFY2(relay.load(error), qPrintable(error));
    const QString challenge = QStringLiteral("8e2f0c");
    // match is given the challenge and the code computed from that challenge and a password; it
    // returns the account whose password gives the same code, or null.
    const auto *found = relay.match(challenge, Vorlix_CryHttp::authenticationCode(challenge, bob));
    QVERIFY(found);
    QCOMPARE(found->name, QStringLiteral("bob"));
    QCOMPARE(found->role, Vorlix_RelayRights::Viewer);
    // One extra character at the end of the password is enough to match no account.
    QVERIFY(!relay.match(challenge, Vorlix_CryHttp::authenticationCode(challenge, bob + QLatin1Char('x'))));

    // A reset or a removal by the command line reaches the running relay.
    {
        // A second, separate instance edits the file the way the command line would, while relay
        // still holds what it loaded earlier.
        Vorlix_RelayAccounts admin(path);
        QVERIFY(admin.load(error));
        QString fresh;
        QVERIFY(admin.reset(QStringLiteral("bob"), fresh, error));
        QVERIFY(fresh != bob);
        QVERIFY(admin.remove(QStringLiteral("alice"), error));
    }
    // Polled, because the change must be seen on disk first; it passes once a reload succeeds and
    // only bob is left.
    QTRY_VERIFY(relay.reloadIfChanged(error) && relay.accounts().size() == 1);
    // After the reset, bob's old password opens nothing; alice's account is gone altogether.
    QVERIFY(!relay.match(challenge, Vorlix_CryHttp::authenticationCode(challenge, bob)));
    QVERIFY(!relay.match(challenge, Vorlix_CryHttp::authenticationCode(challenge, alice)));

    // A password field in the clear was not written by the relay and lets nobody in.
    QSettings tampered(path, QSettings::IniFormat);
    // Written straight into the INI file, next to the accounts the relay wrote, with a password
    // kept in the clear.
    tampered.setValue(QStringLiteral("accounts/mallory/role"), QStringLiteral("admin"));
    tampered.setValue(QStringLiteral("accounts/mallory/password"), QStringLiteral("Plain_1"));
    tampered.sync();
    Vorlix_RelayAccounts reread(path);
    // Loading fails as a whole instead of skipping the entry, and the error names the account that
    // caused it.
    QVERIFY(!reread.load(error));
    QVERIFY2(error.contains(QLatin1String("mallory")), qPrintable(error));
}

void tst_relay::auditFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("audit.jsonl"));
    Vorlix_RelayAudit audit(path);
    Vorlix_RelayAudit::Entry entry;
    // A fixed UTC time, so the since filter below can be given the second entry's time exactly.
    entry.time = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    entry.account = QStringLiteral("boss");
    entry.role = QStringLiteral("admin");
    entry.address = QStringLiteral("127.0.0.1");
    // The command and the reply both carry the password's value; both come back masked when read.
    entry.command = QStringLiteral("sv_password Hush_42");
    entry.reply = QStringLiteral("sv_password = Hush_42");
    entry.outcome = QStringLiteral("ok");
    entry.allowed = true;
    QVERIFY(audit.append(entry));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // Half a JSON line with no line end is appended by hand. The next append must still produce a
    // line that reads back, and the torn line must be skipped, since exactly two entries are
    // expected.
    file.write("{\"time\":\"2026-12-01T1"); // torn by a crash
    file.close();
    entry.time = entry.time.addDays(1);
    entry.account = QStringLiteral("mod");
    entry.command = QStringLiteral("ban_status");
    // A 20000-character reply is stored shortened, ending with a note of its full length.
    entry.reply = QString(20000, QLatin1Char('x'));
    QVERIFY(audit.append(entry));
    QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());

    QList<Vorlix_RelayAudit::Entry> entries;
    QString error;
    // An invalid QDateTime and an empty account mean no filter at all: both entries come back.
    QVERIFY(Vorlix_RelayAudit::read(path, QDateTime(), QString(), entries, error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).command, QStringLiteral("sv_password <hidden>"));
    QCOMPARE(entries.at(0).reply, QStringLiteral("<hidden>"));
    QVERIFY(entries.at(1).reply.endsWith(QLatin1String("... (cut, 20000 characters in all)")));
    // read replaces the list's contents, since its size drops from 2 to 1. Only the entry at or
    // after the given time, the second one, remains.
    QVERIFY(Vorlix_RelayAudit::read(path, entry.time, QString(), entries, error));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).account, QStringLiteral("mod"));
    QVERIFY(Vorlix_RelayAudit::read(path, QDateTime(), QStringLiteral("boss"), entries, error));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).account, QStringLiteral("boss"));
}

void tst_relay::cacheAndQueue()
{
    // --verbose makes the simulator's error output list the commands it receives, which
    // postedCommands reads below.
    SimProcess sim({QStringLiteral("--verbose"), QStringLiteral("--players"), QStringLiteral("4")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Vorlix_RelayUpstream upstream;
    // The host, port and password come from the simulator; the relay's own upstream is tested here
    // without a relay process.
    upstream.setServer(sim.host(), 64087, sim.port(), sim.password());
    upstream.setCacheAge(60000); // only a write makes it stale here
    QSignalSpy changed(&upstream, &Vorlix_RelayUpstream::connectedChanged);
    upstream.start();
    QTRY_VERIFY_WITH_TIMEOUT(upstream.isConnected(), kWait);

    QStringList replies;
    // Every reply is collected in arrival order; a failed one is kept but prefixed, so the checks
    // below can find it.
    auto collect = [&replies](const QString &reply, bool failed) {
        replies << (failed ? QStringLiteral("FAILED ") + reply : reply);
    };
    // Ten windows ask at once: the server hears one status.
    for (int i = 0; i < 10; ++i)
        upstream.request(QStringLiteral("status"), true, collect);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 10, kWait);
    QVERIFY(replies.first().contains(QLatin1String("Nomad")));
    for (const QString &reply : std::as_const(replies))
        QCOMPARE(reply, replies.first()); // exactly what the server said
    // Later ones come from the cache, in any spelling.
    upstream.request(QStringLiteral("STATUS"), true, collect);
    // Checked without waiting: an answer from the cache is delivered within request itself, before
    // it returns.
    QCOMPARE(replies.size(), 11);
    QCOMPARE(replies.last(), replies.first());

    // A write makes the cache stale: a read asked for after it is answered after it, also when an
    // earlier read of the same is still on its way. The write goes ahead of reads still queued.
    replies.clear();
    const QStringList reads = {QStringLiteral("ban_status"), QStringLiteral("g_timelimit"),
                               QStringLiteral("g_minplayerlimit"), QStringLiteral("g_idlekicktime")};
    for (const QString &read : reads)
        upstream.request(read, true, collect);
    upstream.request(QStringLiteral("kick Nomad"), false, collect);
    upstream.request(QStringLiteral("status"), true, collect);
    upstream.request(QStringLiteral("ban_status"), true, collect);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 7, kWait);
    const QStringList posted = TestSupport::postedCommands(sim.errorOutput());
    const QString order = posted.join(QLatin1Char(','));
    QCOMPARE(posted.count(QStringLiteral("kick Nomad")), 1);
    // g_idlekicktime was queued before the kick, yet the server receives the kick first: the write
    // moved ahead of reads still waiting.
    QVERIFY2(posted.indexOf(QStringLiteral("kick Nomad")) < posted.indexOf(QStringLiteral("g_idlekicktime")), qPrintable(order));
    QVERIFY2(posted.lastIndexOf(QStringLiteral("status")) > posted.indexOf(QStringLiteral("kick Nomad")), qPrintable(order));
    // Twice: once for the read queued before the kick and once for the one asked after it.
    QCOMPARE(posted.count(QStringLiteral("ban_status")), 2); // the read after the write was not merged
    for (const QString &reply : std::as_const(replies))
        QVERIFY2(!reply.startsWith(QLatin1String("FAILED")), qPrintable(reply));
    // The second-to-last reply is the status asked after the kick; it must show a status without
    // the kicked player.
    const QString statusAfter = replies.at(replies.size() - 2);
    QVERIFY2(statusAfter.contains(QLatin1String("Server Status")) && !statusAfter.contains(QLatin1String("Nomad")),
             qPrintable(statusAfter));
    // commandsSent counts over the whole test, so the ten merged statuses and the cached one add
    // only what the simulator actually received.
    QCOMPARE(upstream.commandsSent(), qint64(posted.size() - 2)); // all but the login
}

void tst_relay::teamThroughOneSession()
{
    SimProcess sim({QStringLiteral("--verbose"), QStringLiteral("--players"), QStringLiteral("4")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // Three accounts, one per role, all sharing the relay's single session with the simulator.
    RelayProcess relay(sim.port(), sim.password(),
                       {{QStringLiteral("boss"), QStringLiteral("admin")},
                        {QStringLiteral("mod"), QStringLiteral("moderator")},
                        {QStringLiteral("eve"), QStringLiteral("viewer")}});
    QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));

    // The window and two scripts at once, through one admin session: each sees the players.
    Window window;
    // The refresh that shows the kick below follows the first without waiting out 10 s.
    window.server.setRefreshInterval(1000);
    // The window logs in with boss's password; the relay's port stands where the game server's
    // port would go.
    QVERIFY(window.server.StartConnection(QStringLiteral("127.0.0.1"), relay.password(QStringLiteral("boss")), 64087,
                                          relay.port()));
    QTRY_COMPARE_WITH_TIMEOUT(window.connected.count(), 1, kWait);
    QAbstractItemModel *players = window.players();
    QVERIFY(players);
    // Both CLIs are started before either is waited on, so they run together with the window's own
    // refreshes.
    QProcess *first = startCli(relay.port(), relay.password(QStringLiteral("eve")), {QStringLiteral("status")});
    QProcess *second = startCli(relay.port(), relay.password(QStringLiteral("mod")), {QStringLiteral("status")});
    const CliResult eveStatus = finish(first);
    const CliResult modStatus = finish(second);
    QVERIFY2(eveStatus.code == 0 && eveStatus.out.contains(QLatin1String("Nomad")), qPrintable(shown(eveStatus)));
    QVERIFY2(modStatus.code == 0 && modStatus.out.contains(QLatin1String("Nomad")), qPrintable(shown(modStatus)));
    // The window's players page fills with the four simulated players through the same relay.
    QTRY_VERIFY_WITH_TIMEOUT(players->rowCount() == 4, kWait);
    QCOMPARE(window.disconnected.count(), 0);

    // A viewer's kick is refused with the message and never sent.
    const CliResult refused = cli(relay.port(), relay.password(QStringLiteral("eve")), {QStringLiteral("kick"), QStringLiteral("Nomad")});
    // A refused command ends the CLI with code 1, and the error names the account, its role and
    // the command.
    QVERIFY2(refused.code == 1 && refused.err.contains(QLatin1String("[Error] Not allowed for eve (viewer): kick Nomad")),
             qPrintable(shown(refused)));
    // The ';' of a second command is refused for an admin too, from a client that sends it.
    {
        // A bare client logs in with boss's password and sends the two commands joined by ';' as
        // one line.
        Vorlix_CryHttp raw;
        QSignalSpy authorized(&raw, &Vorlix_CryHttp::authorization);
        QSignalSpy answered(&raw, &Vorlix_CryHttp::answered);
        QVERIFY(raw.connect(QStringLiteral("127.0.0.1"), relay.password(QStringLiteral("boss")), 64087, relay.port()));
        QTRY_COMPARE_WITH_TIMEOUT(authorized.count(), 1, kWait);
        QVERIFY(raw.send(QStringLiteral("sv_say hi;kick Psycho")));
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kWait);
        // The reply text is the answered signal's second argument.
        const QString reply = answered.at(0).at(1).toString();
        QVERIFY2(reply.startsWith(QLatin1String("[Error] Refused:")) && reply.contains(QLatin1String("';'")),
                 qPrintable(reply));
    }

    // A moderator's kick reaches the server once.
    const CliResult kicked = cli(relay.port(), relay.password(QStringLiteral("mod")), {QStringLiteral("kick"), QStringLiteral("Nomad")});
    QVERIFY2(kicked.code == 0, qPrintable(shown(kicked)));
    // The kick is seen through the window's next refresh, which the 1000 interval set above brings
    // within the wait.
    QTRY_VERIFY_WITH_TIMEOUT(players->rowCount() == 3, kWait); // the window's next refresh
    const QStringList posted = TestSupport::postedCommands(sim.errorOutput());
    QCOMPARE(posted.count(QStringLiteral("kick Nomad")), 1);
    // The command joined after ';' never reaches the server, not even in part.
    QVERIFY(!posted.join(QLatin1Char('\n')).contains(QLatin1String("Psycho")));
    // One login for everyone.
    QCOMPARE(posted.count(QStringLiteral("authenticate <hidden>")), 1);

    // On record: every command with its account, and no secret anywhere.
    const QList<QJsonObject> entries = auditEntries(relay);
    QVERIFY(hasEntry(entries, QStringLiteral("eve"), QStringLiteral("status"), true));
    QVERIFY(hasEntry(entries, QStringLiteral("mod"), QStringLiteral("status"), true));
    QVERIFY(hasEntry(entries, QStringLiteral("boss"), QStringLiteral("status"), true));
    QVERIFY(hasEntry(entries, QStringLiteral("eve"), QStringLiteral("kick Nomad"), false));
    QVERIFY(hasEntry(entries, QStringLiteral("mod"), QStringLiteral("kick Nomad"), true));
    QVERIFY(hasEntry(entries, QStringLiteral("boss"), QStringLiteral("sv_say hi;kick Psycho"), false));
    // Every entry carries a time, and the address the client came from, which here is always the
    // loopback address.
    for (const QJsonObject &entry : entries) {
        QVERIFY(!entry.value(QStringLiteral("time")).toString().isEmpty());
        QCOMPARE(entry.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.1"));
    }
    // --account mod gives some entries, and only mod's.
    const QList<QJsonObject> modOnly = auditEntries(relay, {QStringLiteral("--account"), QStringLiteral("mod")});
    QVERIFY(!modOnly.isEmpty());
    for (const QJsonObject &entry : modOnly)
        QCOMPARE(entry.value(QStringLiteral("account")).toString(), QStringLiteral("mod"));
    // A --since in the far future leaves nothing.
    QVERIFY(auditEntries(relay, {QStringLiteral("--since"), QStringLiteral("2999-01-01")}).isEmpty());

    QFile audit(relay.auditPath());
    QVERIFY(audit.open(QIODevice::ReadOnly));
    // The audit file and everything the relay printed are searched together for any password.
    const QString record = QString::fromUtf8(audit.readAll()) + relay.errorOutput();
    for (const QString &secret : {relay.password(QStringLiteral("boss")), relay.password(QStringLiteral("mod")),
                                  relay.password(QStringLiteral("eve")), sim.password()})
        QVERIFY(!record.contains(secret));
    // Any run of 32 lowercase hex digits in the record fails the test, and the first one found is
    // printed.
    static const QRegularExpression md5(QStringLiteral("[0-9a-f]{32}"));
    QVERIFY2(!md5.match(record).hasMatch(), qPrintable(md5.match(record).captured()));

    // The relay must end with exit code 0 when stopped.
    QCOMPARE(relay.stop(), 0);
}

void tst_relay::clientLimit()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RelayProcess relay(sim.port(), sim.password(), {{QStringLiteral("mod"), QStringLiteral("moderator")}});
    QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));

    // Fifteen administrators hold a connection (one of them stops reading) ...
    std::list<QTcpSocket> held(15);
    for (QTcpSocket &socket : held) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
        // Each socket connects and then sends nothing, so each holds one of the relay's client
        // places.
        QVERIFY(socket.waitForConnected(kWait));
    }
    // Waits until the relay has logged all fifteen connections, so the CLI below is surely the
    // sixteenth.
    QTRY_VERIFY_WITH_TIMEOUT(relay.errorOutput().count(QLatin1String("connection from")) >= 15, kWait);
    // ... the sixteenth is turned away as busy.
    const CliResult sixteenth = cli(relay.port(), relay.password(QStringLiteral("mod")), {QStringLiteral("status")});
    // Exit code 3 with "busy" in the error.
    QVERIFY2(sixteenth.code == 3 && sixteenth.err.contains(QLatin1String("busy")), qPrintable(shown(sixteenth)));

    // One leaves: the next one is served, though another still holds a connection and reads nothing.
    held.front().abort();
    held.pop_front();
    // The CLI is run only after the relay has logged a closed connection, so a place is free.
    QTRY_VERIFY_WITH_TIMEOUT(relay.errorOutput().contains(QLatin1String("connection closed")), kWait);
    const CliResult served = cli(relay.port(), relay.password(QStringLiteral("mod")), {QStringLiteral("status")});
    QVERIFY2(served.code == 0 && served.out.contains(QLatin1String("Nomad")), qPrintable(shown(served)));
}

void tst_relay::lockout()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // The lockout is set to 3 seconds, so the retry below can succeed within kWait.
    RelayProcess relay(sim.port(), sim.password(), {{QStringLiteral("mod"), QStringLiteral("moderator")}},
                       {{QStringLiteral("lockout/seconds"), QStringLiteral("3")}});
    QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));
    const QString right = relay.password(QStringLiteral("mod"));

    // Five wrong passwords in a row; each is refused with exit code 3.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const CliResult wrong = cli(relay.port(), QStringLiteral("Wrong_%1").arg(attempt), {QStringLiteral("status")});
        QVERIFY2(wrong.code == 3 && wrong.err.contains(QLatin1String("Login refused")), qPrintable(shown(wrong)));
    }
    // Locked out: the right password is refused as well, until the pause is over.
    const CliResult locked = cli(relay.port(), right, {QStringLiteral("status")});
    // Refused although the password is right, because the lockout is still running.
    QVERIFY2(locked.code == 3 && locked.err.contains(QLatin1String("Login refused")), qPrintable(shown(locked)));
    QTRY_VERIFY_WITH_TIMEOUT(relay.errorOutput().contains(QLatin1String("locked out")), kWait);
    // The refused login is on record as "authenticate" with no account.
    QVERIFY(hasEntry(auditEntries(relay), QString(), QStringLiteral("authenticate"), false));

    CliResult later;
    // The CLI is run again and again until it exits with 0; each try is kept in later, so a
    // failure shows the last one.
    QVERIFY2(QTest::qWaitFor([&] { return (later = cli(relay.port(), right, {QStringLiteral("status")})).code == 0; },
                             kWait),
             qPrintable(shown(later)));
    QVERIFY(later.out.contains(QLatin1String("Nomad")));
}

void tst_relay::survivesServerRestart()
{
    // The simulator restarts once during the test, with a short pause before it listens again.
    SimProcess sim({QStringLiteral("--verbose"), QStringLiteral("--restart-after"), QStringLiteral("5"),
                    QStringLiteral("--restart-pause"), QStringLiteral("0.5")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RelayProcess relay(sim.port(), sim.password(), {{QStringLiteral("mod"), QStringLiteral("moderator")}});
    QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));

    Window window;
    QVERIFY(window.server.StartConnection(QStringLiteral("127.0.0.1"), relay.password(QStringLiteral("mod")), 64087,
                                          relay.port()));
    QTRY_COMPARE_WITH_TIMEOUT(window.connected.count(), 1, kWait);
    // Waits until the simulator is back, and until the relay has logged in to it a second time.
    QTRY_VERIFY_WITH_TIMEOUT(sim.errorOutput().contains(QLatin1String("restart: listening again")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(relay.errorOutput().count(QLatin1String("logged in to the game server")) >= 2, kWait);

    // The relay logged in again by itself; its clients never noticed more than a failed answer.
    CliResult after;
    // Retried because the first answers after the restart may fail; success must come within
    // kWait.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     after = cli(relay.port(), relay.password(QStringLiteral("mod")), {QStringLiteral("status")});
                     return after.code == 0;
                 },
                 kWait),
             qPrintable(shown(after)));
    QVERIFY(after.out.contains(QLatin1String("Nomad")));
    // The window stayed connected to the relay the whole time, though the server behind it went
    // away and came back.
    QCOMPARE(window.disconnected.count(), 0);
}

void tst_relay::hostileClients_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray call = "<?xml version=\"1.0\"?><methodCall><methodName>status</methodName><params/></methodCall>";
    // Ends at the length value, so each row appends its body's length, a blank line and the body.
    const QByteArray head = "POST /RPC2 HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: ";
    // Bytes that do not form an HTTP request line get 400.
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x01\r\n\r\n") << QByteArray("HTTP/1.1 400");
    // A request that never ends, or none at all, does not hold a connection for ever.
    QTest::newRow("half a request") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Len") << QByteArray("HTTP/1.1 408");
    // Only POST is served; GET gets 501.
    QTest::newRow("GET") << QByteArray("GET /RPC2 HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 501");
    QTest::newRow("other path") << QByteArray("POST /admin HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: 4\r\n\r\nxxxx")
                                << QByteArray("HTTP/1.1 400");
    // A chunked body, which has no Content-Length, gets 411.
    QTest::newRow("chunked body") << QByteArray("POST /RPC2 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nxxxx\r\n0\r\n\r\n")
                                  << QByteArray("HTTP/1.1 411");
    // Only a length is announced, and no body is sent; the size alone gets 413.
    QTest::newRow("huge body announced") << head + "999999999\r\n\r\n"
                                         << QByteArray("HTTP/1.1 413");
    // 80 KiB of one header with no end of line gets 431.
    QTest::newRow("endless head") << QByteArray("POST /RPC2 HTTP/1.1\r\nX: ") + QByteArray(80 * 1024, 'a')
                                  << QByteArray("HTTP/1.1 431");
    // A document that declares an entity and uses it in the method name is refused for its
    // DOCTYPE, before the entity can be expanded.
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"c\">]><methodCall><methodName>&b;</methodName></methodCall>";
    QTest::newRow("document type") << head + QByteArray::number(dtd.size()) + "\r\n\r\n" + dtd
                                   << QByteArray("Document type definitions are not accepted");
    // A valid call sent before any login gets "Illegal Command".
    QTest::newRow("command before the login") << head + QByteArray::number(call.size()) + "\r\n\r\n" + call
                                              << QByteArray("Illegal Command");
    // A login answer sent without asking for a challenge first is refused.
    const QByteArray login = "<?xml version=\"1.0\"?><methodCall><methodName>authenticate 0123456789abcdef0123456789abcdef</methodName></methodCall>";
    QTest::newRow("answer without a challenge") << head + QByteArray::number(login.size()) + "\r\n\r\n" + login
                                                << QByteArray("Authorization Failed");
}

void tst_relay::hostileClients()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    // Built on the first row only and kept in the members. The 2-second idle limit is what turns
    // the half request into a 408.
    if (!sharedRelay) {
        // One relay for every row: each must leave it serving the next.
        sharedSim = std::make_unique<SimProcess>();
        sharedRelay = std::make_unique<RelayProcess>(
            sharedSim->port(), sharedSim->password(),
            QMap<QString, QString>{{QStringLiteral("mod"), QStringLiteral("moderator")}},
            QMap<QString, QString>{{QStringLiteral("listen/idle_seconds"), QStringLiteral("2")}});
    }
    // Every row works on the same relay, so any harm done by an earlier row shows up here.
    RelayProcess *relay = sharedRelay.get();
    QVERIFY2(relay->isRunning(), qPrintable(relay->errorOutput()));

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay->port());
    QVERIFY(socket.waitForConnected(kWait));
    socket.write(request);
    QByteArray received;
    // Bytes are appended as they arrive until the expected answer is among them.
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains(answer), kWait);

    // After each row the relay still serves a real client, with the players in its status.
    const CliResult after = cli(relay->port(), relay->password(QStringLiteral("mod")), {QStringLiteral("status")});
    QVERIFY2(after.code == 0 && after.out.contains(QLatin1String("Nomad")), qPrintable(shown(after)));
}

void tst_relay::checkConfig_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");

    // No key is added, so the settings must pass.
    QTest::newRow("sound") << QString() << QString() << QString();
    // A value beyond the port range is reported with the same "is not a number" message.
    QTest::newRow("port out of range") << "server/http_port"
                                       << "70000"
                                       << "server/http_port: '70000' is not a number";
    QTest::newRow("listen address") << "listen/address"
                                    << "example.org"
                                    << "listen/address: 'example.org' is not an IP";
    QTest::newRow("cache age") << "cache/max_age_ms"
                               << "-1"
                               << "cache/max_age_ms";
    // A key the relay does not know is reported by name instead of being ignored.
    QTest::newRow("misspelt key") << "cache/max_age"
                                  << "2000"
                                  << "cache/max_age: unknown setting";
    // The file named in the setting is checked when the configuration is checked.
    QTest::newRow("unreadable password file") << "server/password_file"
                                              << "/nonexistent/pw"
                                              << "/nonexistent/pw cannot be read";
    QTest::newRow("audit folder") << "files/audit"
                                  << "/nonexistent/audit.jsonl"
                                  << "files/audit: the folder /nonexistent";
}

void tst_relay::checkConfig()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, problem);

    // The listen port is set on every row; each row's key is added to it, or replaces it if the
    // key is the same.
    QMap<QString, QString> settings = {{QStringLiteral("listen/port"), QStringLiteral("64090")}};
    if (!key.isEmpty())
        settings.insert(key, value);
    // Not started: the server's port is never reached.
    RelayProcess relay(64088, QStringLiteral("Server_1"), {{QStringLiteral("mod"), QStringLiteral("moderator")}},
                       settings, false);
    QString out;
    QString err;
    // --check-config exits with 0 and "configuration OK" on stdout, or with 2 and the problem on
    // stderr.
    const int code = relay.run({QStringLiteral("--check-config")}, &out, &err);
    if (problem.isEmpty()) {
        QVERIFY2(code == 0 && out.contains(QLatin1String("configuration OK")), qPrintable(err));
    } else {
        QCOMPARE(code, 2);
        QVERIFY2(err.contains(problem), qPrintable(err));
    }
}

void tst_relay::cleanupTestCase()
{
    // The shared relay exists only if a hostileClients row ran; it must stop with exit code 0.
    if (sharedRelay)
        QCOMPARE(sharedRelay->stop(), 0); // no sanitizer report after all those rows
    // Released in this order so the relay ends before the simulator it is connected to.
    sharedRelay.reset();
    sharedSim.reset();
}

// QTEST_MAIN, not the GUI-less form, because Window creates and shows widgets.
QTEST_MAIN(tst_relay)
#include "tst_relay.moc"
