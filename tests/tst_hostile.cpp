// Misbehaving admin services, one per row of a single table, played by tests/interop/hostile_peer.py
// against vorlix-cli (a process: exit status, message, peak memory), against the session the
// window uses (Vorlix_CryHttp in this process: the signal that ends the exchange, peak memory) and
// behind vorlix-relay (its clients get an error, it keeps serving and stays small).
// Every row also bounds the time: generous, so that only a hang or runaway work breaks it.

#include "net/Vorlix_CryHttp.h"

#include "app/Vorlix_Startup.h"
#include "support/RelayProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "Hostile_Test_1";
// The CLI's own limit for each answer; every row must end well inside its time bound.
const int kCliTimeout = 5;

// A hostile peer playing one misbehaviour; stopped with the object.
class HostilePeer
{
public:
    explicit HostilePeer(const QString &mode)
    {
        process.start(QStringLiteral("python3"),
                      {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/hostile_peer.py"), mode});
        if (!process.waitForStarted(20000))
            return;
        QElapsedTimer waited;
        waited.start();
        while (!process.canReadLine() && waited.elapsed() < 30000)
            process.waitForReadyRead(1000);
        const QString line = QString::fromLatin1(process.readLine()).trimmed();
        if (line.startsWith(QLatin1String("listening on 127.0.0.1:")))
            port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    }
    ~HostilePeer()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;
    quint16 port = 0;
};

// Resident memory of this process (field "VmRSS:" or, the peak since the last reset, "VmHWM:"),
// in MiB (Linux).
int memoryMiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return int(line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024);
    }
    return -1;
}

// Sets the peak to the present size; returns that size.
int resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
    return memoryMiB("VmRSS:");
}

} // namespace

class tst_hostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cli_data();
    void cli();
    void session_data();
    void session();
    void relay_data();
    void relay();
    void controlCharactersShownAsEscapes();
    void longErrorLineIsCut();
    void profileFieldsShownAsEscapes();

private:
    static void peerTable();
    struct CliResult
    {
        int code = -1;
        QString out;
        QString err;
        qint64 milliseconds = 0;
        int peakMiB = -1;
    };
    // port 0: a command that needs no server.
    CliResult runCli(quint16 port, const QStringList &arguments, int boundSeconds,
                     const QString &password = QString::fromLatin1(kPassword));

    QTemporaryDir folder;
};

void tst_hostile::initTestCase()
{
    Vorlix_Startup::registerMetaTypes();
    QVERIFY(folder.isValid());
}

// One row per misbehaviour. cliMessage: a part of the CLI's error line (empty: not checked).
// sessionEnd: the signal that ends the session's exchange.
void tst_hostile::peerTable()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("cliCode");
    QTest::addColumn<QString>("cliMessage");
    QTest::addColumn<QString>("sessionEnd");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("megabytes");

    const QStringList status{QStringLiteral("status")};
    const QString lost = QStringLiteral("Lost the connection to 127.0.0.1:");
    const QString tooLarge = QStringLiteral("The server's reply was too large");
    const QString notAdmin = QStringLiteral("This port does not answer as a game server admin service");
    const QString unreadable = QStringLiteral("The answer to 'status' could not be read");
    const QString noAnswer = QStringLiteral("did not answer within %1 s").arg(kCliTimeout);
    // Peak memory in MiB, of the CLI process and added to this one by the session: the 16 MiB
    // body cap and its copies (about 72 MiB for the CLI under AddressSanitizer), with room to
    // spare. The node bomb took 683 MB before it was refused early.
    const int memory = 256;
    const int seconds = 20;

    QTest::newRow("endless body") << QStringLiteral("endless-body") << status << 3 << tooLarge
                                  << QStringLiteral("not_connected") << seconds << memory;
    QTest::newRow("huge Content-Length") << QStringLiteral("huge-length") << status << 3 << tooLarge
                                         << QStringLiteral("not_connected") << seconds << memory;
    // A chunk size past 64 bits is no size at all: the head is not HTTP as an admin service sends it.
    QTest::newRow("huge chunk size") << QStringLiteral("huge-chunk") << status << 3 << notAdmin
                                     << QStringLiteral("not_connected") << seconds << memory;
    // A call's answer has a bound, however slowly bytes keep coming.
    QTest::newRow("slow drip") << QStringLiteral("drip") << status << 3 << noAnswer << QStringLiteral("not_connected")
                               << 30 << memory;
    QTest::newRow("reset mid-reply") << QStringLiteral("reset") << status << 3 << lost
                                     << QStringLiteral("not_connected") << seconds << memory;
    // The extra response comes in the same write as the real one: the client drops a connection
    // that answers more than it was asked, before the extra could be taken for the next answer.
    QTest::newRow("unsolicited second response")
        << QStringLiteral("second-response") << QStringList{QStringLiteral("get"), QStringLiteral("g_timelimit"), QStringLiteral("g_minplayerlimit")}
        << 3 << lost << QStringLiteral("not_connected") << seconds << memory;
    QTest::newRow("HTTP 500") << QStringLiteral("http-500") << status << 1 << unreadable + QStringLiteral(" (HTTP status 500)")
                              << QStringLiteral("reply_error") << seconds << memory;
    QTest::newRow("attribute bomb") << QStringLiteral("attribute-bomb") << status << 1
                                    << QStringLiteral("An element carries more than 8 attributes")
                                    << QStringLiteral("reply_error") << seconds << memory;
    QTest::newRow("node bomb") << QStringLiteral("node-bomb") << status << 1
                               << QStringLiteral("Document holds more than 10000 elements")
                               << QStringLiteral("reply_error") << seconds << memory;
    QTest::newRow("NUL and invalid bytes") << QStringLiteral("nul-bytes") << status << 1 << unreadable
                                           << QStringLiteral("reply_error") << seconds << memory;
    QTest::newRow("challenge answered with a number")
        << QStringLiteral("challenge-int") << status << 3 << notAdmin << QStringLiteral("not_connected") << seconds
        << memory;
    QTest::newRow("challenge answered with a struct")
        << QStringLiteral("challenge-struct") << status << 3 << notAdmin << QStringLiteral("not_connected") << seconds
        << memory;
}

tst_hostile::CliResult tst_hostile::runCli(quint16 port, const QStringList &arguments, int boundSeconds,
                                           const QString &password)
{
    const QString peakFile = folder.filePath(QStringLiteral("peak"));
    QFile::remove(peakFile);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORLIX_PASSWORD"), password);
    // Under AddressSanitizer freed memory stays resident for a while; keep that small so that the
    // peak shows what the client holds.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=32"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    QStringList command{QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/maxrss.py"), peakFile,
                        QStringLiteral(VORLIX_CLI_PATH)};
    if (port != 0) {
        command += {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                    QString::number(port), QStringLiteral("--timeout"), QString::number(kCliTimeout)};
    }
    process.start(QStringLiteral("python3"), command + arguments);
    CliResult result;
    // Past the bound the row has failed anyway; a little longer tells a hang from slowness.
    if (!process.waitForFinished((boundSeconds + 30) * 1000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    result.milliseconds = clock.elapsed();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    QFile peak(peakFile);
    if (peak.open(QIODevice::ReadOnly))
        result.peakMiB = int(peak.readAll().trimmed().toLongLong() / 1024);
    return result;
}

void tst_hostile::cli_data()
{
    peerTable();
}

void tst_hostile::cli()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, command);
    QFETCH(int, cliCode);
    QFETCH(QString, cliMessage);
    QFETCH(int, seconds);
    QFETCH(int, megabytes);

    HostilePeer peer(mode);
    QVERIFY2(peer.port != 0, qPrintable(QString::fromUtf8(peer.process.readAllStandardError())));
    const CliResult result = runCli(peer.port, command, seconds);
    const QString shown = QStringLiteral("status %1 after %2 ms, %3 MiB; stderr: %4")
                              .arg(result.code)
                              .arg(result.milliseconds)
                              .arg(result.peakMiB)
                              .arg(result.err.left(600));
    qInfo("%s", qPrintable(shown.left(200)));
    QVERIFY2(result.milliseconds < seconds * 1000, qPrintable(shown));
    QVERIFY2(result.code == cliCode, qPrintable(shown));
    if (!cliMessage.isEmpty())
        QVERIFY2(result.err.contains(cliMessage), qPrintable(shown));
    // One line, never the body.
    QVERIFY2(result.err.count(QLatin1Char('\n')) <= 1 && result.err.size() < 2000, qPrintable(shown));
    QVERIFY2(result.peakMiB > 0 && result.peakMiB < megabytes, qPrintable(shown));
    // Nothing the peer slipped in unasked is shown as a result.
    QVERIFY2(!result.out.contains(QLatin1String("999")), qPrintable(result.out));
}

void tst_hostile::session_data()
{
    peerTable();
}

void tst_hostile::session()
{
    QFETCH(QString, mode);
    QFETCH(QString, sessionEnd);
    QFETCH(int, seconds);
    QFETCH(int, megabytes);

    HostilePeer peer(mode);
    QVERIFY(peer.port != 0);

    auto session = std::make_unique<Vorlix_CryHttp>();
    // The CLI's bound rather than the session's 15 s: reaching it proves no more for being longer.
    session->setTimeouts(Vorlix_CryHttp::kLoginTimeout, kCliTimeout * 1000);
    QSignalSpy notConnected(session.get(), &Vorlix_CryHttp::not_connected);
    QSignalSpy authorization(session.get(), &Vorlix_CryHttp::authorization);
    QSignalSpy replies(session.get(), &Vorlix_CryHttp::reply_received);
    QSignalSpy errors(session.get(), &Vorlix_CryHttp::reply_error);

    const int before = resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(session->connect(QStringLiteral("127.0.0.1"), QString::fromLatin1(kPassword), 64087, peer.port));
    const bool loginBroken = mode.startsWith(QLatin1String("challenge-"));
    if (!loginBroken) {
        QTRY_COMPARE_WITH_TIMEOUT(authorization.count(), 1, 20000);
        QVERIFY(authorization.at(0).at(0).toBool());
        QVERIFY(session->send(QStringLiteral("status")));
    }

    auto ended = [&] {
        return notConnected.count() + replies.count() + errors.count()
               + (loginBroken ? authorization.count() : 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended() > 0, seconds * 1000);
    QString seen;
    if (notConnected.count())
        seen = QStringLiteral("not_connected");
    else if (errors.count())
        seen = QStringLiteral("reply_error");
    else if (replies.count())
        seen = QStringLiteral("reply_received");
    else
        seen = QStringLiteral("authorization");
    QCOMPARE(seen, sessionEnd);
    QVERIFY2(clock.elapsed() < seconds * 1000, qPrintable(QString::number(clock.elapsed())));
    const int added = memoryMiB("VmHWM:") - before;
    qInfo("%s: %lld ms, %d MiB added", qPrintable(mode), clock.elapsed(), added);
    QVERIFY2(added < megabytes, qPrintable(QStringLiteral("%1 MiB").arg(added)));
}

void tst_hostile::relay_data()
{
    peerTable();
}

void tst_hostile::relay()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, command);
    QFETCH(int, seconds);
    QFETCH(int, megabytes);

    HostilePeer peer(mode);
    QVERIFY(peer.port != 0);
    RelayProcess relay(peer.port, QString::fromLatin1(kPassword), {{QStringLiteral("mod"), QStringLiteral("admin")}});
    QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));
    // The client's command must meet the misbehaviour, not a relay still logging in.
    if (!mode.startsWith(QLatin1String("challenge-")))
        QTRY_VERIFY_WITH_TIMEOUT(relay.errorOutput().contains(QLatin1String("logged in to the game server")), 20000);

    const CliResult result = runCli(relay.port(), command, seconds, relay.password(QStringLiteral("mod")));
    const QString shown = QStringLiteral("status %1 after %2 ms; stderr: %3; relay: %4")
                              .arg(result.code)
                              .arg(result.milliseconds)
                              .arg(result.err.left(300),
                                   relay.errorOutput().right(600));
    QVERIFY2(result.milliseconds < seconds * 1000, qPrintable(shown));
    QVERIFY2(result.code == 1 || result.code == 3, qPrintable(shown));
    QVERIFY2(result.err.count(QLatin1Char('\n')) <= 1 && result.err.size() < 2000, qPrintable(shown));
    QVERIFY2(!result.out.contains(QLatin1String("999")), qPrintable(result.out));

    // Still there, still answering, and small.
    QVERIFY2(relay.isRunning(), qPrintable(shown));
    const CliResult again = runCli(relay.port(), {QStringLiteral("status")}, seconds, relay.password(QStringLiteral("mod")));
    QVERIFY2(again.code == 0 || again.code == 1 || again.code == 3, qPrintable(again.err));
    QVERIFY2(again.milliseconds < seconds * 1000, qPrintable(again.err));
    QFile status(QStringLiteral("/proc/%1/status").arg(relay.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    int peakMiB = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            peakMiB = int(line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024);
    }
    qInfo("%s: relay peak %d MiB", qPrintable(mode), peakMiB);
    QVERIFY2(peakMiB > 0 && peakMiB < megabytes, qPrintable(QString::number(peakMiB)));
    QCOMPARE(relay.stop(), 0);
}

void tst_hostile::controlCharactersShownAsEscapes()
{
    HostilePeer peer(QStringLiteral("escapes"));
    QVERIFY(peer.port != 0);

    // A reply (XML) can carry C1 controls and DEL; ESC and BEL come only from the store (below).
    // Text output: no control character reaches the terminal; line breaks stay.
    CliResult result = runCli(peer.port, {QStringLiteral("status")}, 20);
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(QLatin1String("\\x9b31mRed\\x9d0;owned\\x9c\\x9b2J\\x7fX")), qPrintable(result.out));
    QVERIFY(result.out.count(QLatin1Char('\n')) > 5);
    for (const QChar c : std::as_const(result.out)) {
        const char16_t code = c.unicode();
        QVERIFY2(code == u'\n' || (code >= 0x20 && code != 0x7f && (code < 0x80 || code > 0x9f)),
                 qPrintable(QString::number(code, 16)));
    }

    // JSON stays exact: parsed back, the name is the server's text; raw, it is escaped.
    result = runCli(peer.port, {QStringLiteral("--json"), QStringLiteral("status")}, 20);
    QCOMPARE(result.code, 0);
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8());
    const QString name = document.object().value(QStringLiteral("players")).toArray().at(0).toObject().value(QStringLiteral("name")).toString();
    QCOMPARE(name, QStringLiteral("\u009b31mRed\u009d0;owned\u009c\u009b2J\x7fX"));
    QVERIFY(!result.out.contains(QChar(0x9b)) && !result.out.contains(QChar(0x9d)) && !result.out.contains(QChar(0x7f)));

    // An error line carries the server's text escaped too.
    result = runCli(peer.port, {QStringLiteral("bans")}, 20);
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains(QLatin1String("Unknown command: \\x9b31mRed")), qPrintable(result.err));
    QVERIFY(!result.err.contains(QChar(0x9b)));
}

void tst_hostile::longErrorLineIsCut()
{
    HostilePeer peer(QStringLiteral("long-reply"));
    QVERIFY(peer.port != 0);
    const CliResult result = runCli(peer.port, {QStringLiteral("kick"), QStringLiteral("Nomad")}, 20);
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.startsWith(QLatin1String("vorlix-cli: The server refused 'kick Nomad': [Error] xxx")),
             qPrintable(result.err.left(200)));
    static const QRegularExpression cut(QStringLiteral("xxx\\.\\.\\. \\(cut, 20971\\d\\d characters in all\\)\n$"));
    QVERIFY2(cut.match(result.err).hasMatch(), qPrintable(result.err.right(200)));
    QVERIFY(result.err.size() < 500);
}

void tst_hostile::profileFieldsShownAsEscapes()
{
    // A store written by someone else: the store loads any name, the terminal must not obey it.
    const QString name = QStringLiteral("Evil\x1b[31m\u009b2J\x07");
    Vorlix_Startup::setIdentity();
    {
        QSettings settings;
        settings.setValue(QStringLiteral("PROFILE_INDEXES"), QStringLiteral("0"));
        settings.setValue(QStringLiteral("PROFILE_N_0"), name + QStringLiteral(";127.0.0.1;Secret_1;64087;64088"));
    }

    CliResult result = runCli(0, {QStringLiteral("profiles"), QStringLiteral("list")}, 20);
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(QLatin1String("Evil\\x1b[31m\\x9b2J\\x07")), qPrintable(result.out));
    QVERIFY(!result.out.contains(QChar(0x1b)) && !result.out.contains(QChar(0x9b)) && !result.out.contains(QChar(0x07)));

    result = runCli(0, {QStringLiteral("--json"), QStringLiteral("profiles"), QStringLiteral("list")}, 20);
    QCOMPARE(result.code, 0);
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array().at(0).toObject().value(QStringLiteral("name")).toString(),
             name);
    QVERIFY(!result.out.contains(QChar(0x1b)) && !result.out.contains(QChar(0x9b)));
    QSettings().clear();
}

QTEST_GUILESS_MAIN(tst_hostile)
#include "tst_hostile.moc"
