/*
 * Exercises the Vorlix_CryHttp admin session from end to end: the authentication code, the
 * parameter checks, the login handshake, the pacing and priority of the command queue, how replies
 * are sorted into typed signals, the reported failure causes and what reaches the logs. The peers
 * are a simulator process shared by the whole run and started in initTestCase, per-test SimProcess
 * variants, a ScriptedHttpServer that returns canned HTTP replies in request order, and a Python
 * echo server. Recorder turns signals into strings that appear only while the event loop runs, so
 * every check waits in QTRY or qWaitFor. A scripted peer's first two replies always serve the
 * login: the challenge, then the authorization.
 */
#include "net/Vorlix_CryHttp.h"
#include "net/Vorlix_XmlRpc.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"

#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_Startup.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The admin session against the simulator and against a standard-library Python XML-RPC peer.
class tst_cryhttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void authenticationCode_data();
    void authenticationCode();
    void refusesBadParameters_data();
    void refusesBadParameters();
    void loginAndCommandGate();
    void wrongPasswordIsRefused();
    void classification_data();
    void classification();
    void commandsLeaveOnePerTick();
    void firstCommandLeavesAtOnce();
    void everyReplyInOrder();
    void longReplyKeepsItsPlace_data();
    void longReplyKeepsItsPlace();
    void refusedPortEndsSession();
    void silentServerEndsSession();
    void serverCloseEndsSession();
    void failureNamesTheCause_data();
    void failureNamesTheCause();
    void silenceAfterLoginEndsSession();
    void httpStatusAfterLoginAnswersTheCommand();
    void urgentCommandsGoFirst();
    void noSecretInAnyLog();
    void interoperatesWithPythonServer();

private:
    // The shared simulator, created with three players in initTestCase and stopped in
    // cleanupTestCase; tests that need a well-behaved peer use its host, port and password.
    std::unique_ptr<SimProcess> sim;
};

namespace {

// Upper bound in milliseconds for every event-loop wait, kept far above the send interval and the
// timeouts used here so that a slow machine does not turn a pass into a failure.
constexpr int kWait = 20000;

// Every signal of a session, in arrival order, as "signal:payload".
class Recorder
{
public:
    // Each lambda captures add, which holds this, so entries grows on the Recorder while the
    // session is its connection context. The connections are queued, so an entry is added only
    // when the event loop next runs, never inside the emitting call.
    explicit Recorder(Vorlix_CryHttp *session)
    {
        // Funnels every signal into one list, so the order of entries is the order in which the
        // queued calls were delivered.
        auto add = [this](const QString &entry) { entries << entry; };
        QObject::connect(
            session, &Vorlix_CryHttp::not_connected, session, [add] { add(QStringLiteral("not_connected")); },
            Qt::QueuedConnection);
        // The bool is formatted with arg, which writes it as a number, so a granted login becomes
        // "authorization:1" and a refused one "authorization:0".
        QObject::connect(
            session, &Vorlix_CryHttp::authorization, session,
            [add](bool yes) { add(QStringLiteral("authorization:%1").arg(yes)); }, Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::status_received, session,
            [add](const QString &reply) { add(QStringLiteral("status_received:") + reply); }, Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::ban_status_received, session,
            [add](const QString &reply) { add(QStringLiteral("ban_status_received:") + reply); },
            Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::reservedslot_list_received, session,
            [add](const QString &reply) { add(QStringLiteral("reservedslot_list_received:") + reply); },
            Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::variable_value_received, session,
            [add](const QString &reply) { add(QStringLiteral("variable_value_received:") + reply); },
            Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::reservedslot_unactive, session,
            [add] { add(QStringLiteral("reservedslot_unactive")); }, Qt::QueuedConnection);
        QObject::connect(
            session, &Vorlix_CryHttp::unknown_command, session,
            [add](const QString &command) { add(QStringLiteral("unknown_command:") + command); },
            Qt::QueuedConnection);
    }

    // Left public so tests can compare, count and take from it directly; logIn removes its first
    // entry.
    QStringList entries;
};

// One HTTP response carrying an XML-RPC document (or any other body).
QByteArray httpResponse(const QByteArray &body)
{
    // Content-Length is the byte size of body, so a caller may pass any bytes, including a body
    // that is not XML, and the peer still frames it correctly.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

// Puts value into the param as it is, so a caller supplies a typed element such as <int> or
// <struct>; failureNamesTheCause uses this to send challenges that are not strings.
QByteArray rpcDocument(const QByteArray &value)
{
    return httpResponse("<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value
                        + "</value></param></params></methodResponse>");
}

// Wraps text in <string> without escaping it, so callers pass only text that is already valid
// inside XML.
QByteArray rpcValue(const QByteArray &text)
{
    return httpResponse("<?xml version=\"1.0\"?><methodResponse><params><param><value><string>" + text
                        + "</string></value></param></params></methodResponse>");
}

// Returns true only if connect accepts the parameters, an entry arrives within kWait and that
// first entry is a granted authorization. The entry is taken off the list, so after a successful
// login the recorder holds only what later commands produce.
bool logIn(Vorlix_CryHttp &session, Recorder &recorder, const QString &host, quint16 port, const QString &password)
{
    // 64087 is passed as the game port; any nonzero value gets past the port check shown in
    // refusesBadParameters.
    if (!session.connect(host, password, 64087, port))
        return false;
    if (!QTest::qWaitFor([&] { return !recorder.entries.isEmpty(); }, kWait))
        return false;
    return recorder.entries.takeFirst() == QLatin1String("authorization:1");
}

} // namespace

// Runs once before every test, so all sessions share one started simulator and its registered meta
// types.
void tst_cryhttp::initTestCase()
{
    Vorlix_Startup::registerMetaTypes();
    // If the simulator failed to start, its error output becomes the failure message and every
    // test that uses sim is skipped with the case.
    sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--players"), QStringLiteral("3")});
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorOutput()));
}

void tst_cryhttp::cleanupTestCase()
{
    // The simulator must exit with code 0; a crash or error exit during the run fails the cleanup.
    if (sim)
        QCOMPARE(sim->stop(), 0);
}

// Each row pairs a challenge and a password with the 32-digit hex code that authenticationCode
// must return for them.
void tst_cryhttp::authenticationCode_data()
{
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("code");

    QTest::newRow("plain") << "abc"
                           << "def"
                           << "4b35f12ab03cec09beec4c21b2d2fa88";
    QTest::newRow("hex challenge") << "1697fa8fa64d98f89235b7adcfad2707"
                                   << "Sim_Admin_42"
                                   << "8f513b2791a89289a3ac007ffe922cef";
    // These two rows differ only by the trailing blank in the challenge and expect different
    // codes, so the blank must reach the digest input and must not be trimmed.
    QTest::newRow("trailing blank stays") << "12345 "
                                          << "pw"
                                          << "9ac492d7ca75055c3c5698da286d2c7a";
    QTest::newRow("without the blank") << "12345"
                                       << "pw"
                                       << "7c1e99893551d1cc07b4c4b52c1eb130";
    // A password with a non-ASCII character pins down how characters outside ASCII are turned into
    // bytes before the code is computed.
    QTest::newRow("latin-1 bytes") << "x" << QStringLiteral("p\u00e9") << "05a0aaf5d1687d90e23fddf07aba7132";
}

void tst_cryhttp::authenticationCode()
{
    QFETCH(QString, challenge);
    QFETCH(QString, password);
    QFETCH(QString, code);
    QCOMPARE(Vorlix_CryHttp::authenticationCode(challenge, password), code);
}

// Each row gives one invalid connect parameter and a fragment of the log line that must name it.
void tst_cryhttp::refusesBadParameters_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("gamePort");
    QTest::addColumn<int>("httpPort");
    QTest::addColumn<QString>("logged");

    QTest::newRow("empty host") << ""
                                << "pw" << 1 << 2 << "Host address is empty";
    QTest::newRow("empty password") << "127.0.0.1"
                                    << "" << 1 << 2 << "password is empty";
    // The message prints both ports, so a zero in either of them gives a different expected text;
    // the two rows check that game_port and http_port are reported separately.
    QTest::newRow("game port 0") << "127.0.0.1"
                                 << "pw" << 0 << 2 << "Ports are null, game_port=0, http_port=2";
    QTest::newRow("http port 0") << "127.0.0.1"
                                 << "pw" << 7 << 0 << "Ports are null, game_port=7, http_port=0";
}

void tst_cryhttp::refusesBadParameters()
{
    QFETCH(QString, host);
    QFETCH(QString, password);
    QFETCH(int, gamePort);
    QFETCH(int, httpPort);
    QFETCH(QString, logged);

    // The context is built before the capture so that log output goes to the console and is caught
    // by StdoutCapture.
    Vorlix_Startup::buildContext();
    TestSupport::StdoutCapture capture;
    Vorlix_CryHttp session;
    // Both calls must fail: a refused connect leaves no session, so send is refused too and logs
    // that the connection was never started.
    QVERIFY(!session.connect(host, password, quint16(gamePort), quint16(httpPort)));
    QVERIFY(!session.send(QStringLiteral("status")));
    const QString log = capture.stop();
    QVERIFY2(log.contains(logged), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("XML/RPC connection not started")), qPrintable(log));
}

void tst_cryhttp::loginAndCommandGate()
{
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // connect only starts the handshake and returns at once; the authorization comes later as a
    // signal.
    QVERIFY(session.connect(sim->host(), sim->password(), 64087, sim->port()));
    QVERIFY(!session.send(QStringLiteral("status"))); // handshake not completed
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries, QStringList{QStringLiteral("authorization:1")}, kWait);
    // Even once logged in, an empty command is refused.
    QVERIFY(!session.send(QString()));
    QVERIFY(session.send(QStringLiteral("status")));
    QVERIFY(session.send(QStringLiteral("ban_status")));
    // status left at once because nothing was waiting, so ban_status stays queued until the next
    // tick.
    QVERIFY(!session.isQueueEmpty()); // the second waits for its tick
    // Three entries: the authorization, then one typed reply for each of the two commands, in the
    // order sent.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), 3, kWait);
    QVERIFY(recorder.entries.at(1).startsWith(QLatin1String("status_received:")));
    QVERIFY(session.isQueueEmpty());
}

// A wrong password still passes connect, because the password is only judged by the peer during
// the handshake.
void tst_cryhttp::wrongPasswordIsRefused()
{
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // Appending a character guarantees a password that differs from the simulator's.
    QVERIFY(session.connect(sim->host(), sim->password() + QStringLiteral("x"), 64087, sim->port()));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.entries.isEmpty(), kWait);
    QCOMPARE(recorder.entries.first(), QStringLiteral("authorization:0"));
    // The service closes the connection of a refused login.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries, (QStringList{QStringLiteral("authorization:0"), QStringLiteral("not_connected")}), kWait);
    // The handshake is over all the same: the console decides to end the session.
    QVERIFY(session.send(QStringLiteral("status")));
    // The command is still accepted and leaves the queue even though the peer has closed.
    QTRY_COMPARE_WITH_TIMEOUT(session.isQueueEmpty(), true, kWait);
}

// Each row runs optional set-up commands, then one command, and checks the typed entry that the
// last reply produces.
void tst_cryhttp::classification_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected"); // the recorded entry, or its start when it ends with "*"

    QTest::newRow("status") << QStringList() << "status"
                            << "status_received:-----*";
    QTest::newRow("ban list") << QStringList() << "ban_status"
                              << "ban_status_received:+--------------------------------+----------+--------------+\n*";
    // With the reserved-slot system off, listing slots must give the dedicated inactive signal and
    // no list.
    QTest::newRow("reserved slots inactive") << QStringList() << "net_list_reserved_slot"
                                             << "reservedslot_unactive";
    // Turning the reserved-slot system on first makes the same command return a table, routed to
    // reservedslot_list_received.
    QTest::newRow("reserved slot list") << QStringList{QStringLiteral("net_reserved_slot_system 1")}
                                        << "net_list_reserved_slot"
                                        << "reservedslot_list_received:+--------------------------------+----------+\n*";
    // The set-up turns the reserved-slot system back off for the rows that follow, which share the
    // simulator. A plain variable name is answered with its value line, colour codes included.
    QTest::newRow("variable") << QStringList{QStringLiteral("net_reserved_slot_system 0")} << "g_timelimit"
                              << "variable_value_received:$3g_timelimit = $60 $5[DUMPTODISK]$4";
    QTest::newRow("variable set") << QStringList() << "sv_votingRatio 0.5"
                                  << "variable_value_received:$3sv_votingRatio = $60.5 $5[DUMPTODISK]$4";
    // The command has two blanks, but the expected payload has one, so the signal must carry the
    // command with its blanks collapsed.
    QTest::newRow("unknown command") << QStringList() << "no_such  thing"
                                     << "unknown_command:no_such thing";
}

void tst_cryhttp::classification()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, command);
    QFETCH(QString, expected);

    Vorlix_CryHttp session;
    Recorder recorder(&session);
    QVERIFY(logIn(session, recorder, sim->host(), sim->port(), sim->password()));
    // Set-up commands go through the same paced queue; their replies are counted but not checked.
    for (const QString &step : std::as_const(setup))
        QVERIFY(session.send(step));
    QVERIFY(session.send(command));

    // Set-up replies are variable lines: wait for one entry per command.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), setup.size() + 1, kWait);
    // Only the last entry is checked, because the queue keeps replies in command order.
    const QString last = recorder.entries.last();
    if (expected.endsWith(QLatin1Char('*')))
        QVERIFY2(last.startsWith(expected.chopped(1)), qPrintable(last));
    else
        QCOMPARE(last, expected);
}

// Three unknown commands measure the pacing: the first leaves at once, each later one a send
// interval after the one before.
void tst_cryhttp::commandsLeaveOnePerTick()
{
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    QVERIFY(logIn(session, recorder, sim->host(), sim->port(), sim->password()));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(session.send(QStringLiteral("first_cmd")));
    QVERIFY(session.send(QStringLiteral("second_cmd")));
    QVERIFY(session.send(QStringLiteral("third_cmd")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), 3, kWait);
    // Three ticks are needed, so the last reply cannot come before two intervals have passed.
    QVERIFY2(clock.elapsed() >= 2 * Vorlix_CryHttp::kSendInterval - 20, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(recorder.entries, (QStringList{QStringLiteral("unknown_command:first_cmd"),
                                            QStringLiteral("unknown_command:second_cmd"),
                                            QStringLiteral("unknown_command:third_cmd")}));
}

void tst_cryhttp::firstCommandLeavesAtOnce()
{
    // With nothing waiting, a command goes out without waiting for a tick; the next one sent
    // at once waits its 100 ms in the queue.
    Vorlix_CryHttp session;
    // The Recorder is made before connect so that no signal of the session is missed.
    Recorder recorder(&session);
    QVERIFY(logIn(session, recorder, sim->host(), sim->port(), sim->password()));
    QVERIFY(session.send(QStringLiteral("first_cmd")));
    // The first command went straight out, so right after send the queue is already empty.
    QVERIFY(session.isQueueEmpty());
    QVERIFY(session.send(QStringLiteral("second_cmd")));
    QVERIFY(!session.isQueueEmpty());
    // Two replies, one per command; by then the tick has drained the queue again.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), 2, kWait);
    QVERIFY(session.isQueueEmpty());
    QCOMPARE(recorder.entries, (QStringList{QStringLiteral("unknown_command:first_cmd"),
                                            QStringLiteral("unknown_command:second_cmd")}));
}

// Drives replies of every kind through a scripted peer to show that each command gets exactly one
// raw answer, in order.
void tst_cryhttp::everyReplyInOrder()
{
    ScriptedHttpServer server;
    // The first two replies serve the login: the challenge string, then the authorization result.
    server.addReply(rpcValue("c1"));
    server.addReply(rpcValue("authorized"));
    server.addReply(rpcValue("Player 'Nomad' has been kicked"));
    // An XML-RPC fault and then a body that is not XML: both must come back as reply_error and not
    // as a reply.
    server.addReply(httpResponse("<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
                                 "<member><name>faultCode</name><value><int>1</int></value></member>"
                                 "<member><name>faultString</name><value><string>boom</string></value></member>"
                                 "</struct></value></fault></methodResponse>"));
    server.addReply(httpResponse("not xml at all"));
    server.addReply(rpcValue("[Warning] Unknown command: fly"));
    server.addReply(rpcValue("Server Status:\nname: Scripted"));

    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // Raw reply_received and reply_error events, kept apart from the typed entries so the two
    // paths can be compared.
    QStringList raw;
    QObject::connect(
        &session, &Vorlix_CryHttp::reply_received, &session,
        [&raw](const QString &reply) { raw << QStringLiteral("reply:") + reply; }, Qt::QueuedConnection);
    QObject::connect(
        &session, &Vorlix_CryHttp::reply_error, &session,
        [&raw](const QString &error) { raw << QStringLiteral("error:") + error.left(8); },
        Qt::QueuedConnection);
    QVERIFY(logIn(session, recorder, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw")));
    // The challenge and the authorization are consumed by the login and are never reported as
    // replies to a command.
    QVERIFY(raw.isEmpty()); // the login's own replies answer no command

    for (const char *command : {"kick Nomad", "one", "two", "fly", "status"})
        QVERIFY(session.send(QString::fromLatin1(command)));
    // Five commands give five raw events, whether each was a success or a codec error.
    QTRY_COMPARE_WITH_TIMEOUT(raw.size(), 5, kWait);
    // One entry per command, in order, whatever the reply was; codec errors included.
    QCOMPARE(raw, (QStringList{QStringLiteral("reply:Player 'Nomad' has been kicked"), QStringLiteral("error:XML/RPC:"),
                               QStringLiteral("error:XML/RPC:"), QStringLiteral("reply:[Warning] Unknown command: fly"),
                               QStringLiteral("reply:Server Status:\nname: Scripted")}));
    // The typed signals are as before: the session itself acts on no error.
    QCOMPARE(recorder.entries, (QStringList{QStringLiteral("unknown_command:fly"),
                                            QStringLiteral("status_received:Server Status:\nname: Scripted")}));
    // Seven requests reached the server: two for the login and one for each of the five commands.
    QCOMPARE(server.requests().size(), 7);
}

// The same long reply is followed either by short replies or by the server closing the connection.
void tst_cryhttp::longReplyKeepsItsPlace_data()
{
    QTest::addColumn<bool>("closeAfter");
    QTest::newRow("short replies follow") << false;
    QTest::newRow("the server closes after it") << true;
}

// A reply long enough to be read off the event loop still comes out in its place: before the
// short replies behind it, an HTTP error status included, and before the close.
void tst_cryhttp::longReplyKeepsItsPlace()
{
    QFETCH(bool, closeAfter);

    // Built in a loop until the ban list passes forty times kBackgroundBytes; each line carries
    // the current size, so no two lines are alike.
    QByteArray bans = "|              Name              | Profile  |Time Remaining|\n";
    while (bans.size() < 40 * Vorlix_XmlRpc::kBackgroundBytes)
        bans += "|Banned_" + QByteArray::number(bans.size()) + "                  |1         |Permanent     |\n";
    ScriptedHttpServer server;
    server.addReply(rpcValue("c1"));
    server.addReply(rpcValue("authorized"));
    // The flag asks the scripted server to close after this reply in the closing row, so the
    // commands that follow go unanswered.
    server.addReply(rpcValue(bans), closeAfter);
    // An HTTP 500 with an empty body answers "one", so a failure has to keep its place behind the
    // long reply.
    server.addReply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    server.addReply(rpcValue("Server Status:\nname: Scripted"));
    server.addReply(rpcValue("    $3sv_gamerules = $6TeamInstantAction"));

    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // Raw answered events as "command:first 20 characters of reply:failed flag", so each reply can
    // be matched to the command it answers.
    QStringList answers;
    QObject::connect(
        &session, &Vorlix_CryHttp::answered, &session,
        [&answers](const QString &command, const QString &reply, bool failed) {
            answers << QStringLiteral("%1:%2:%3").arg(command, reply.left(20)).arg(failed);
        },
        Qt::QueuedConnection);
    QVERIFY(logIn(session, recorder, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw")));
    for (const char *command : {"ban_status", "one", "status", "sv_gamerules"})
        QVERIFY(session.send(QString::fromLatin1(command)));

    // Prefixes of the typed entries in their expected order. "one" gets no typed entry, because
    // its answer is the HTTP error.
    QStringList expected{QStringLiteral("ban_status_received:|              Name")};
    if (closeAfter)
        expected << QStringLiteral("not_connected");
    else
        expected << QStringLiteral("status_received:Server Status:\nname:")
                 << QStringLiteral("variable_value_received:$3sv_gamerules = ");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), expected.size(), kWait);
    QStringList seen;
    // Each entry is cut to the length of the expected prefix at the same index (seen.size() is
    // that index), so only the start of each entry is compared.
    for (const QString &entry : recorder.entries.mid(0, expected.size()))
        seen << entry.left(expected.at(seen.size()).size());
    QCOMPARE(seen, expected);
    // Once the connection has closed, only the ban_status answer is certain to arrive; otherwise
    // all four are.
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= (closeAfter ? 1 : 4), kWait);
    // The first 20 characters of the ban list are the start of its header row, and the flag 0
    // marks a success.
    QCOMPARE(answers.first(), QStringLiteral("ban_status:|              Name :0"));
    if (!closeAfter)
        QCOMPARE(answers.mid(1), (QStringList{QStringLiteral("one:HTTP status 500:1"),
                                              QStringLiteral("status:Server Status:\nname::0"),
                                              QStringLiteral("sv_gamerules:    $3sv_gamerules =:0")}));
}

void tst_cryhttp::refusedPortEndsSession()
{
    // The probe listens on port 0 so the system picks a free port, and it closes at the end of the
    // block, leaving a port on which a connection should be refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // connect still returns true; the refusal only arrives later as not_connected.
    QVERIFY(session.connect(QStringLiteral("127.0.0.1"), QStringLiteral("pw"), 64087, port));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries, QStringList{QStringLiteral("not_connected")}, kWait);
}

void tst_cryhttp::silentServerEndsSession()
{
    // A simulator started with --silent, which the test expects never to complete the handshake.
    SimProcess silent({QStringLiteral("--silent")});
    QVERIFY2(silent.isRunning(), qPrintable(silent.errorOutput()));
    Vorlix_CryHttp session;
    // The channel's connect time-out ends it, long before the login's own.
    constexpr int kTick = 200;
    // The channel's connect timeout is set before connect so it applies to this connection
    // attempt.
    session.setConnectTimeoutInterval(kTick);
    Recorder recorder(&session);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(session.connect(silent.host(), silent.password(), 64087, silent.port()));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries, QStringList{QStringLiteral("not_connected")}, 30000);
    // The lower bound is one tick less than kTimeoutTicks intervals, which leaves room for where
    // the first tick falls.
    QVERIFY2(clock.elapsed() >= (Vorlix_Http::kTimeoutTicks - 1) * kTick, qPrintable(QString::number(clock.elapsed())));
    // The session must end before kLoginTimeout, so the channel's timeout, and not the login
    // watchdog, is what ended it.
    QVERIFY2(clock.elapsed() < Vorlix_CryHttp::kLoginTimeout, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(silent.stop(), 0);
}

void tst_cryhttp::serverCloseEndsSession()
{
    // This simulator closes the connection after three requests: the challenge, the authorization
    // and the status command.
    SimProcess closing({QStringLiteral("--close-after"), QStringLiteral("3")});
    QVERIFY2(closing.isRunning(), qPrintable(closing.errorOutput()));
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    QVERIFY(logIn(session, recorder, closing.host(), closing.port(), closing.password()));
    QVERIFY(session.send(QStringLiteral("status")));
    // The reply takes one hop more (through the codec) than the close, so either may come first.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), 2, kWait);
    // Whichever signal comes first, the close and the one status reply must each be reported
    // exactly once.
    QVERIFY(recorder.entries.contains(QStringLiteral("not_connected")));
    QCOMPARE(recorder.entries.filter(QRegularExpression(QStringLiteral("^status_received:"))).size(), 1);
    QCOMPARE(closing.stop(), 0);
}

// Turns on all logging and function tracing, runs a login and two commands, makes one refused
// login, and then checks that no password, challenge or code appears in the client log or the
// simulator log.
void tst_cryhttp::noSecretInAnyLog()
{
    AppContext *context = Vorlix_Startup::buildContext();
    // Every log type is enabled and sent to the console, so StdoutCapture sees all of them.
    context->logger->setLogTypes(0x7F);
    context->logger->setLogOutputs(Vorlix_Logger::CONSOLE);
    // The debug flag is saved here and restored after the capture, so later tests in the run get
    // their original setting back.
    const bool debug = context->debug;
    context->debug = true; // function tracing as well

    SimProcess verbose({QStringLiteral("--verbose")});
    QVERIFY2(verbose.isRunning(), qPrintable(verbose.errorOutput()));
    // The capture starts after the simulator is running, so it catches only the client's output
    // during the sessions.
    TestSupport::StdoutCapture capture;
    {
        Vorlix_CryHttp session;
        Recorder recorder(&session);
        QVERIFY(logIn(session, recorder, verbose.host(), verbose.port(), verbose.password()));
        QVERIFY(session.send(QStringLiteral("status")));
        QVERIFY(session.send(QStringLiteral("kick Nobody")));
        // Both answered, so that the log holds their handling too.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.entries.size() == 1 && session.pendingCount() == 0, kWait);

        Vorlix_CryHttp refused;
        Recorder refusedRecorder(&refused);
        // logIn returns false here because the first entry is a refused authorization and not
        // "authorization:1".
        QVERIFY(!logIn(refused, refusedRecorder, verbose.host(), verbose.port(), QStringLiteral("Wrong_Secret_7")));
    }
    // The sessions were destroyed at the end of the block, so whatever they log on teardown is
    // captured too.
    const QString clientLog = capture.stop();
    context->debug = debug;
    QCOMPARE(verbose.stop(), 0);
    const QString simLog = verbose.errorOutput();

    // This proves tracing was on and that sendAuthCode ran, so the digest checks below really
    // cover the authentication path.
    QVERIFY2(clientLog.contains(QLatin1String("Vorlix_CryHttp::sendAuthCode")), qPrintable(clientLog));
    // The simulator logs the authenticate call with its argument hidden, while an ordinary command
    // such as the kick appears in full.
    QVERIFY2(simLog.contains(QLatin1String("POST /RPC2 authenticate <hidden>")), qPrintable(simLog));
    QVERIFY2(simLog.contains(QLatin1String("POST /RPC2 kick Nobody")), qPrintable(simLog));
    // Any run of 32 hex digits counts, since both the challenge and the code have that form.
    static const QRegularExpression digest(QStringLiteral("[0-9a-fA-F]{32}"));
    for (const QString &log : {clientLog, simLog}) {
        QVERIFY(!log.contains(verbose.password()));
        QVERIFY(!log.contains(QLatin1String("Wrong_Secret_7")));
        QVERIFY2(!log.contains(digest), qPrintable(log)); // neither a challenge nor a code
    }
}

// Checks the session against an independent Python XML-RPC peer: a wrong password is refused, the
// right one logs in, and commands with XML special characters come back intact.
void tst_cryhttp::interoperatesWithPythonServer()
{
    QTemporaryDir folder;
    // The password file sits in a temporary folder that is removed when folder goes out of scope;
    // the trailing newline is written with it.
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Py_Admin_9\n");
    file.close();

    QProcess python;
    // VORLIX_SOURCE_DIR is joined to the script path at compile time, so the test runs from any
    // build folder.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/echo_server.py"), passwordFile});
    QVERIFY(python.waitForStarted(20000));
    // The peer announces its port on its first output line; canReadLine covers the case where that
    // line was already buffered before the wait.
    QVERIFY(python.waitForReadyRead(30000) || python.canReadLine());
    const QString line = QString::fromLatin1(python.readLine()).trimmed();
    // The port is the text after the last colon; toUInt gives 0 if that text is not a number,
    // which the check below rejects.
    const quint16 port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    QVERIFY2(line.startsWith(QLatin1String("listening on 127.0.0.1:")) && port != 0, qPrintable(line));

    {
        // The refused session is scoped so it is destroyed before the real session starts.
        Vorlix_CryHttp refused;
        Recorder recorder(&refused);
        // A password that differs from the one in the file in its last character must be refused.
        QVERIFY(!logIn(refused, recorder, QStringLiteral("127.0.0.1"), port, QStringLiteral("Py_Admin_8")));
    }
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    // The peer's challenge ends with a blank, which is part of the digest input.
    QVERIFY(logIn(session, recorder, QStringLiteral("127.0.0.1"), port, QStringLiteral("Py_Admin_9")));
    // Ampersand and angle brackets must be escaped on the way out and unescaped on the way back,
    // so the payload matches the command exactly.
    QVERIFY(session.send(QStringLiteral("kick a&b<c>d")));
    QVERIFY(session.send(QStringLiteral("say \u20ac<&>")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.entries.size(), 2, kWait);
    // The euro sign comes back as "?", and that is the form the expected entry checks for.
    QCOMPARE(recorder.entries, (QStringList{QStringLiteral("unknown_command:kick a&b<c>d"),
                                            QStringLiteral("unknown_command:say ?<&>")}));

    // The peer is stopped and reaped here, so it does not outlive the test.
    python.terminate();
    QVERIFY(python.waitForFinished(20000));
}

// Each row scripts the replies a peer gives before it closes, then gives the failure code and the
// HTTP status the session must report. A status of 0 means no HTTP status goes with the cause.
void tst_cryhttp::failureNamesTheCause_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // the server closes after the last one
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("statusCode");

    const QByteArray fault = httpResponse("<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
                                          "<member><name>faultCode</name><value><int>1</int></value></member>"
                                          "</struct></value></fault></methodResponse>");
    using R = QList<QByteArray>;
    // A challenge that is not a string, a struct, or a fault all mean the peer is not an admin
    // service.
    QTest::newRow("challenge as a number") << R{rpcDocument("<int>1718</int>")} << int(Vorlix_CryHttp::NotAdminService) << 0;
    QTest::newRow("challenge as a struct") << R{rpcDocument("<struct></struct>")} << int(Vorlix_CryHttp::NotAdminService) << 0;
    QTest::newRow("fault at the challenge") << R{fault} << int(Vorlix_CryHttp::NotAdminService) << 0;
    // 503 is the only status here mapped to Busy; the status code is kept with it.
    QTest::newRow("busy") << R{"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"}
                          << int(Vorlix_CryHttp::Busy) << 503;
    QTest::newRow("web page") << R{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found"}
                              << int(Vorlix_CryHttp::NotAdminService) << 404;
    // Even a well-formed XML-RPC body does not make a non-200 challenge reply acceptable: a 500
    // still means not an admin service, with status 500.
    QTest::newRow("HTTP 500 with XML-RPC")
        << R{rpcValue("c1").replace("200 OK", "500 Internal Server Error")}
        << int(Vorlix_CryHttp::NotAdminService) << 500;
    // A banner that is not HTTP gives the same cause as a wrong service, but with no status code.
    QTest::newRow("not HTTP") << R{"SSH-2.0-OpenSSH_9.2\r\n\r\n"} << int(Vorlix_CryHttp::NotAdminService) << 0;
    // A header line of 70 KiB makes the header block too large, which is reported as its own
    // cause.
    QTest::newRow("header block too large")
        << R{"HTTP/1.1 200 OK\r\nX-Pad: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n"}
        << int(Vorlix_CryHttp::ReplyTooLarge) << 0;
    // The challenge is answered, then an empty reply closes the connection, so the handshake ends
    // as closed, not refused.
    QTest::newRow("closed during the login") << R{rpcValue("c1"), QByteArray()} << int(Vorlix_CryHttp::ConnectionClosed) << 0;
    // The challenge, then a refusal text, then the close: the cause recorded is the refused login,
    // not the close.
    QTest::newRow("wrong password, then closed")
        << R{rpcValue("c1"), rpcValue("Authorization Failed")} << int(Vorlix_CryHttp::LoginRefused) << 0;
}

void tst_cryhttp::failureNamesTheCause()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, failure);
    QFETCH(int, statusCode);

    ScriptedHttpServer server;
    // Only the last reply is marked to close after it, so each row ends with a closed connection.
    for (int i = 0; i < replies.size(); ++i)
        server.addReply(replies.at(i), i + 1 == replies.size());
    Vorlix_CryHttp session;
    // Both timeouts are cut to 5 s, well under kWait, so a row that ends by timeout still finishes
    // inside the wait.
    session.setTimeouts(5000, 5000);
    Recorder recorder(&session);
    QVERIFY(session.connect(QStringLiteral("127.0.0.1"), QStringLiteral("pw"), 64087, server.port()));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.entries.contains(QStringLiteral("not_connected")), kWait);
    QCOMPARE(int(session.failure()), failure);
    QCOMPARE(session.failureStatusCode(), statusCode);
    // No row may report a granted login, whatever the cause.
    QVERIFY(!recorder.entries.contains(QStringLiteral("authorization:1")));
}

void tst_cryhttp::silenceAfterLoginEndsSession()
{
    // A login answered, then nothing: the login's own watchdog, then the one of a command.
    for (bool loggedIn : {false, true}) {
        ScriptedHttpServer server;
        server.addReply(rpcValue("c1"));
        if (loggedIn)
            server.addReply(rpcValue("authorized"));
        Vorlix_CryHttp session;
        // Short timeouts, 600 and 900 ms, so that each watchdog fires quickly after the peer falls
        // silent.
        session.setTimeouts(600, 900);
        Recorder recorder(&session);
        QVERIFY(session.connect(QStringLiteral("127.0.0.1"), QStringLiteral("pw"), 64087, server.port()));
        if (loggedIn) {
            QTRY_COMPARE_WITH_TIMEOUT(recorder.entries, QStringList{QStringLiteral("authorization:1")}, kWait);
            QVERIFY(session.send(QStringLiteral("status")));
            QVERIFY(session.send(QStringLiteral("ban_status")));
            // The count includes both the command already sent and the one still queued.
            QCOMPARE(session.pendingCount(), 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(recorder.entries.contains(QStringLiteral("not_connected")), kWait);
        // Which watchdog fired sets the cause: an incomplete login before authorization, a peer
        // that stopped answering after it.
        QCOMPARE(session.failure(), loggedIn ? Vorlix_CryHttp::StoppedAnswering : Vorlix_CryHttp::LoginIncomplete);
        // Ending the session drops every pending command.
        QCOMPARE(session.pendingCount(), 0);
    }
}

// After login, an HTTP 500 answers one command as an error and the session carries on to the next.
void tst_cryhttp::httpStatusAfterLoginAnswersTheCommand()
{
    ScriptedHttpServer server;
    server.addReply(rpcValue("c1"));
    server.addReply(rpcValue("authorized"));
    server.addReply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    server.addReply(rpcValue("Player 'Nomad' has been kicked"));
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    QStringList raw;
    QObject::connect(
        &session, &Vorlix_CryHttp::reply_received, &session,
        [&raw](const QString &reply) { raw << QStringLiteral("reply:") + reply; }, Qt::QueuedConnection);
    QObject::connect(
        &session, &Vorlix_CryHttp::reply_error, &session,
        [&raw](const QString &error) { raw << QStringLiteral("error:") + error; }, Qt::QueuedConnection);
    QVERIFY(logIn(session, recorder, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw")));
    QVERIFY(session.send(QStringLiteral("kick Psycho")));
    QVERIFY(session.send(QStringLiteral("kick Nomad")));
    QTRY_COMPARE_WITH_TIMEOUT(raw.size(), 2, kWait);
    // The 500 is reported against the first kick, and the reply that follows goes to the second
    // kick.
    QCOMPARE(raw, (QStringList{QStringLiteral("error:HTTP status 500"),
                               QStringLiteral("reply:Player 'Nomad' has been kicked")}));
    // An error status on a command is not a session failure, so failure stays NoFailure.
    QCOMPARE(session.failure(), Vorlix_CryHttp::NoFailure);
}

void tst_cryhttp::urgentCommandsGoFirst()
{
    // The simulator echoes nothing useful for these, so a scripted peer answers each call with
    // the command it was asked, read from the request body.
    ScriptedHttpServer server;
    // Replies "reply 0" to "reply 5" go out in request order, so each label shows the order in
    // which the commands were sent.
    server.addReply(rpcValue("c1"));
    server.addReply(rpcValue("authorized"));
    for (int i = 0; i < 6; ++i)
        server.addReply(rpcValue("reply " + QByteArray::number(i)));
    Vorlix_CryHttp session;
    Recorder recorder(&session);
    QStringList pairs;
    QObject::connect(
        &session, &Vorlix_CryHttp::answered, &session,
        [&pairs](const QString &command, const QString &reply, bool failed) {
            pairs << command + QLatin1String(" -> ") + reply + (failed ? QLatin1String(" (failed)") : QLatin1String(""));
        },
        Qt::QueuedConnection);
    QVERIFY(logIn(session, recorder, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw")));

    // A refresh is queued, then two actions: they leave before the rest of it, in the order
    // asked. The refresh's first command found nothing waiting and left at once.
    for (const char *command : {"status", "ban_status", "net_list_reserved_slot", "g_timelimit"})
        QVERIFY(session.send(QString::fromLatin1(command)));
    // The second argument of send marks a command as urgent, putting it ahead of the ordinary
    // commands still waiting.
    QVERIFY(session.send(QStringLiteral("kick Psycho"), true));
    QVERIFY(session.send(QStringLiteral("ban Cobra"), true));
    // Both urgent commands are still waiting at this point, since only status has left so far.
    QCOMPARE(session.urgentCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(pairs.size(), 6, kWait);
    QCOMPARE(session.urgentCount(), 0);
    // status left before the urgent commands were added; the two urgent ones go next, in the order
    // given, and then the rest of the refresh.
    QCOMPARE(pairs, (QStringList{QStringLiteral("status -> reply 0"), QStringLiteral("kick Psycho -> reply 1"),
                                 QStringLiteral("ban Cobra -> reply 2"), QStringLiteral("ban_status -> reply 3"),
                                 QStringLiteral("net_list_reserved_slot -> reply 4"),
                                 QStringLiteral("g_timelimit -> reply 5")}));
    const QList<QByteArray> requests = server.requests();
    // Requests 0 and 1 were the login and 2 was status, so the urgent commands must be requests 3
    // and 4 on the wire.
    QVERIFY(requests.at(3).contains("<methodName>kick Psycho</methodName>"));
    QVERIFY(requests.at(4).contains("<methodName>ban Cobra</methodName>"));
}

// A test main without a GUI application, since the session only needs an event loop for its
// sockets and timers.
QTEST_GUILESS_MAIN(tst_cryhttp)
#include "tst_cryhttp.moc"
