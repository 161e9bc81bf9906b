/*
 * Runs the simulated game server as a child process, through SimProcess or QProcess, and checks it
 * only from outside: argument checks at start-up, a Python XML-RPC client session, generated
 * players, bans and reserved slots, the round clock, and the HTTP layer's answers to malformed,
 * pipelined, delayed and surplus connections. call builds one XML-RPC POST, exchange sends raw
 * bytes and reads until the peer closes, and RawSession keeps one connection open and logs in by
 * hashing the challenge with the password. Most tests stop their simulator at the end and expect
 * exit code 0 from it.
 */
#include "console/Vorlix_ReplyParser.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The simulated game server as a program: start-up rules, a standard XML-RPC client driving it,
// and its HTTP side against raw and hostile requests.
class tst_sim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesToStartWithoutPassword_data();
    void refusesToStartWithoutPassword();
    void pythonClientDrivesSimulator();
    void generatedPlayersReadBack();
    void generatedListsReadBack();
    void roundClock();
    void rawRequests_data();
    void rawRequests();
    void pipelinedRequestsAnswerInOrder();
    void delayHoldsEveryReply();
    void challengeIsTheServerClock();
    void oneAdminClientAtATime();
    void connectionCap();
    void restartDropsEveryConnection();
    void manyBans();
};

namespace {

// Upper bound in milliseconds for connecting and for each read; a running simulator answers well
// within it.
constexpr int kWait = 30000;

// The method text goes into methodName as given, so "authenticate <code>" sends the command and
// its argument in one name; the path and content type can be changed for the raw request rows.
QByteArray call(const QByteArray &method, const QByteArray &path = "/RPC2",
                const QByteArray &contentType = "text/xml")
{
    const QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>" + method
                            + "</methodName><params/></methodCall>";
    // Content-Length is the byte size of the body, so the server reads exactly one call and a
    // following one can be pipelined right after it.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends raw bytes and collects what comes back until the peer closes or the wait runs out.
QByteArray exchange(quint16 port, const QByteArray &request, int waitMs = 3000)
{
    // Returns an empty answer when no connection can be made.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWait))
        return QByteArray();
    socket.write(request);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // Polls in 200 ms steps until waitMs has passed or the peer has closed; the final readAll
    // takes bytes that arrived together with the close.
    while (clock.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(200))
            answer += socket.readAll();
    }
    answer += socket.readAll();
    return answer;
}

// One logged-in admin connection over raw HTTP.
class RawSession
{
public:
    // A connection that has only connected; oneAdminClientAtATime and connectionCap rely on its
    // not sending anything.
    bool open(SimProcess &sim)
    {
        socket.connectToHost(QHostAddress::LocalHost, sim.port());
        return socket.waitForConnected(kWait);
    }

    // Fails early if the connection cannot be made, so no call is sent.
    bool logIn(SimProcess &sim)
    {
        if (!open(sim))
            return false;
        const QString challenge = rpc("challenge");
        // The response is the MD5 hex of challenge, ':' and password in Latin-1; the login holds
        // only when the reply string is exactly "authorized".
        const QByteArray code = QCryptographicHash::hash((challenge + QLatin1Char(':') + sim.password()).toLatin1(),
                                                         QCryptographicHash::Md5)
                                    .toHex();
        return rpc("authenticate " + code) == QLatin1String("authorized");
    }

    // Sends one call on the kept connection and returns the first string value of the reply.
    QString rpc(const QByteArray &method)
    {
        socket.write(call(method));
        QByteArray answer;
        // Reads until the end of the methodResponse, until a 503 answer begins (it carries no
        // methodResponse), or until a read times out.
        while (!answer.contains("</methodResponse>") && !answer.startsWith("HTTP/1.1 503")
               && socket.waitForReadyRead(kWait))
            answer += socket.readAll();
        // Kept whole so callers can check the status line and headers, not just the string.
        lastAnswer = answer;
        const int start = answer.indexOf("<string>") + 8;
        // "&amp;" is unescaped last so that "&amp;lt;" turns into "&lt;" and not into "<".
        return QString::fromLatin1(answer.mid(start, answer.indexOf("</string>") - start))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }

    // The status reply's "time remaining" value; empty when the line is missing.
    QString timeRemaining()
    {
        // The value must sit on a line of its own, so a missing line gives an empty capture.
        static const QRegularExpression line(QStringLiteral("\ntime remaining: (\\S*)\n"));
        return line.match(rpc("status")).captured(1);
    }

    // True once the simulator has closed this connection.
    bool closedByPeer()
    {
        // Waits up to kWait for the peer to close; a connection still open after that counts as
        // not closed.
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForDisconnected(kWait);
        return socket.state() != QAbstractSocket::ConnectedState;
    }

    QByteArray lastAnswer; // the whole HTTP answer to the last call

private:
    QTcpSocket socket;
};

// Whole minutes of an "H:MM" text; -1 when it is not one.
int minutesOf(const QString &text)
{
    // "1:30" gives 90 and "0:05" gives 5; a text without exactly two minute digits gives -1.
    static const QRegularExpression form(QStringLiteral("^(\\d+):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
}

} // namespace

// EMPTY and GOOD stand for files the test creates; each row expects a refusal and a message on
// standard error.
void tst_sim::refusesToStartWithoutPassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no password at all") << QStringList() << "no admin password";
    QTest::newRow("empty password file") << QStringList{QStringLiteral("--password-file"), QStringLiteral("EMPTY")}
                                         << "no admin password";
    QTest::newRow("missing password file") << QStringList{QStringLiteral("--password-file"), QStringLiteral("/nonexistent/pw")}
                                           << "cannot read the password file";
    // 70000 is above the highest TCP port, 65535.
    QTest::newRow("bad port") << QStringList{QStringLiteral("--password-file"), QStringLiteral("GOOD"),
                                             QStringLiteral("--port"), QStringLiteral("70000")}
                              << "invalid port";
    QTest::newRow("bad clock rate") << QStringList{QStringLiteral("--password-file"), QStringLiteral("GOOD"),
                                                   QStringLiteral("--clock-rate"), QStringLiteral("0")}
                                    << "invalid --clock-rate";
    QTest::newRow("bad ban count") << QStringList{QStringLiteral("--password-file"), QStringLiteral("GOOD"),
                                                  QStringLiteral("--bans"), QStringLiteral("-1")}
                                   << "invalid --bans";
    QTest::newRow("bad slot count") << QStringList{QStringLiteral("--password-file"), QStringLiteral("GOOD"),
                                                   QStringLiteral("--reserved-slots"), QStringLiteral("many")}
                                    << "invalid --reserved-slots";
}

void tst_sim::refusesToStartWithoutPassword()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir folder;
    QFile empty(folder.filePath(QStringLiteral("empty")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile good(folder.filePath(QStringLiteral("good")));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("Good_1\n");
    good.close();
    // The placeholders are replaced with the real paths only now, once the files exist.
    arguments.replaceInStrings(QStringLiteral("EMPTY"), empty.fileName());
    arguments.replaceInStrings(QStringLiteral("GOOD"), good.fileName());

    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the variable removed, a password can only reach the simulator through the arguments of
    // the row.
    environment.remove(QStringLiteral("VORLIX_SIM_PASSWORD"));
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(VORLIX_SIM_PATH), arguments);
    QVERIFY(sim.waitForFinished(kWait));
    // A normal exit with a nonzero code means the simulator refused on its own rather than
    // crashing.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QVERIFY(sim.exitCode() != 0);
    QVERIFY(sim.readAllStandardOutput().isEmpty()); // never "listening on"
    const QString error = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
}

void tst_sim::pythonClientDrivesSimulator()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("3"), QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    QTemporaryDir folder;
    QFile passwordFile(folder.filePath(QStringLiteral("password")));
    QVERIFY(passwordFile.open(QIODevice::WriteOnly));
    // The Python client reads the password from a file, one line ending in a newline.
    passwordFile.write(sim.password().toUtf8() + '\n');
    passwordFile.close();

    QProcess python;
    // The client gets host, port and password file as arguments and must finish within two
    // minutes.
    python.start(QStringLiteral("python3"), {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/sim_client.py"), sim.host(),
                                             QString::number(sim.port()), passwordFile.fileName()});
    QVERIFY(python.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(python.readAllStandardOutput());
    const QString error = QString::fromLocal8Bit(python.readAllStandardError());
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, qPrintable(output + error));
    // The client ends its output with "ok" and prints the login code it sent as "code=" followed
    // by 32 hex digits.
    QVERIFY2(output.trimmed().endsWith(QLatin1String("ok")), qPrintable(output));
    const QString code = QRegularExpression(QStringLiteral("code=([0-9a-f]{32})")).match(output).captured(1);
    QVERIFY(!code.isEmpty());

    QCOMPARE(sim.stop(), 0);
    const QString log = sim.errorOutput();
    // With --verbose each request is logged to standard error, but the authenticate argument is
    // replaced by "<hidden>".
    QVERIFY2(log.contains(QLatin1String("POST /RPC2 authenticate <hidden>")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("POST /RPC2 kick ")), qPrintable(log));
    // Neither the code nor the password may appear anywhere in the log.
    QVERIFY(!log.contains(code));
    QVERIFY(!log.contains(sim.password()));
    // One kept-open connection, but for the three the service closed: the call before the
    // login and the two refused logins.
    QCOMPARE(log.count(QLatin1String("connection from")), 4);
}

void tst_sim::generatedPlayersReadBack()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("25")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    RawSession session;
    QVERIFY(session.logIn(sim));
    const QString status = session.rpc("status");
    QVERIFY2(status.contains(QLatin1String("\nlevel: Multiplayer/c3mp_airport\n")), qPrintable(status));
    QVERIFY2(status.contains(QLatin1String("\nplayers: 25/25\n")), qPrintable(status));
    // The player table follows "Connection Status:" with one line per player, here 25 lines.
    const QStringList lines = status.section(QLatin1String("Connection Status:"), 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 25);
    QSet<QString> names;
    static const QRegularExpression keys(QStringLiteral("name|id|ip|ping|state|profile"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression row(QStringLiteral("^name: (\\S+)  id: (\\d+)  ip: ([\\d.]+:\\d+)  ping: (\\d+)  state: (\\d+) profile: (\\d+)$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = row.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // No name may contain a field key, so a name cannot be mistaken for a key when a line is
        // split.
        QVERIFY2(!match.captured(1).contains(keys), qPrintable(line)); // reads back as itself
        names.insert(match.captured(1));
    }
    // All 25 generated names are distinct.
    QCOMPARE(names.size(), 25);
    QCOMPARE(sim.stop(), 0);
}

// --bans and --reserved-slots start the server with long lists that read back as tables.
void tst_sim::generatedListsReadBack()
{
    // The lists are built at start-up from these counts.
    SimProcess sim({QStringLiteral("--bans"), QStringLiteral("300"), QStringLiteral("--reserved-slots"),
                    QStringLiteral("40")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    RawSession session;
    QVERIFY(session.logIn(sim));
    const SBanReading bans = Vorlix_ReplyParser::parseBans(session.rpc("ban_status"));
    QCOMPARE(bans.bans.size(), 300);
    // The first ban is permanent; the second has a time with a colon, so both kinds of entry are
    // parsed.
    QCOMPARE(bans.bans.first().timeRemaining, QStringLiteral("Permanent"));
    QVERIFY2(bans.bans.at(1).timeRemaining.contains(QLatin1Char(':')), qPrintable(bans.bans.at(1).timeRemaining));
    QSet<int> profiles;
    for (const SBan &ban : bans.bans)
        profiles.insert(ban.profile);
    // Every ban has its own profile number.
    QCOMPARE(profiles.size(), 300);
    // The slot system is switched on, so the list is served.
    const SReservedSlotReading slotList = Vorlix_ReplyParser::parseReservedSlots(session.rpc("net_list_reserved_slot"));
    QCOMPARE(slotList.reservedSlots.size(), 40);
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::roundClock()
{
    // The status line gives hours and minutes, as the console reads it: g_timelimit minutes, or a
    // 30-minute round while it is 0, just begun (rounded up to whole minutes).
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RawSession session;
    QVERIFY(session.logIn(sim));
    // With g_timelimit at 0 a round of 30 minutes reads "0:30"; 90 minutes reads "1:30".
    QCOMPARE(session.timeRemaining(), QStringLiteral("0:30"));
    session.rpc("g_timelimit 90");
    QCOMPARE(session.timeRemaining(), QStringLiteral("1:30"));
    session.rpc("g_timelimit 5");
    QCOMPARE(session.timeRemaining(), QStringLiteral("0:05"));
    QCOMPARE(sim.stop(), 0);

    // It counts down: with the clock at 600 times real speed ten minutes pass every second.
    SimProcess fast({QStringLiteral("--clock-rate"), QStringLiteral("600")});
    // At rate 600 a real second is ten game minutes, so a 120-minute round lasts twelve real
    // seconds.
    QVERIFY2(fast.isRunning(), qPrintable(fast.errorOutput()));
    RawSession fastSession;
    QVERIFY(fastSession.logIn(fast));
    fastSession.rpc("g_timelimit 120");
    fastSession.rpc("gl_startgame");
    // Some game time has passed since gl_startgame, so the first reading lies in 101..120.
    const int first = minutesOf(fastSession.timeRemaining());
    QVERIFY2(first > 100 && first <= 120, qPrintable(QString::number(first)));
    int later = first;
    // Retried for up to 30 seconds until at least two minutes have gone, then the clock must not
    // yet have reached zero.
    QTRY_VERIFY_WITH_TIMEOUT((later = minutesOf(fastSession.timeRemaining())) <= first - 2, 30000);
    QVERIFY2(later > 0, qPrintable(QString::number(later)));
    // A new round starts the clock again.
    fastSession.rpc("gl_startgame");
    // After gl_startgame the clock is reset, so it reads more than the last value before.
    QVERIFY(minutesOf(fastSession.timeRemaining()) > later);
    QCOMPARE(fast.stop(), 0);
}

void tst_sim::rawRequests_data()
{
    // Columns: the bytes sent, the start the answer must have, a part the answer must contain
    // (empty for any), and whether the server closes afterwards.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("bodyPart");

    QTest::addColumn<bool>("closes");

    QTest::newRow("call before login") << call("status") << QByteArray("HTTP/1.1 200 OK")
                                       << QByteArray("<string>Illegal Command</string>") << true;
    // The name arrives escaped in the markup and with a Latin-1 byte; it is refused as a login,
    // not as a bad request.
    QTest::newRow("latin-1 name, markup escaped")
        << call("authenticate x&amp;\xe9") << QByteArray("HTTP/1.1 200 OK")
        << QByteArray("<string>Authorization Failed</string>") << true;
    QTest::newRow("path in other letter case") << call("challenge", "/rpc2") << QByteArray("HTTP/1.1 200 OK")
                                               << QByteArray("Connection: keep-alive") << false;
    QTest::newRow("content type with charset") << call("challenge", "/RPC2", "text/xml; charset=utf-8")
                                               << QByteArray("HTTP/1.1 200 OK") << QByteArray("<string>") << false;
    // A document type definition is answered with an XML-RPC fault, and the connection stays open.
    QTest::newRow("document type definition")
        << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: 86\r\n\r\n"
                      "<!DOCTYPE a [<!ENTITY b \"c\">]><methodCall><methodName>&b;</methodName></methodCall>   ")
        << QByteArray("HTTP/1.1 200 OK") << QByteArray("<fault>") << false;
    QTest::newRow("not xml") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: 3\r\n\r\nabc")
                             << QByteArray("HTTP/1.1 200 OK") << QByteArray("<fault>") << false;
    QTest::newRow("no content type") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc")
                                     << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray() << true;
    QTest::newRow("other content type") << call("challenge", "/RPC2", "application/json")
                                        << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray() << true;
    QTest::newRow("empty body") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n\r\n")
                                << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray() << true;
    QTest::newRow("other path") << call("challenge", "/RPC3") << QByteArray("HTTP/1.1 400 Bad Request")
                                << QByteArray() << true;
    // GET, like every method but POST, is answered 501, whatever the path.
    QTest::newRow("get") << QByteArray("GET /etc/passwd HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 501 Not Implemented")
                         << QByteArray() << true;
    QTest::newRow("manifest without --manifest")
        << QByteArray("GET /repository/vorlixapp/vorlixapp_0_1_1.xml HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 501 Not Implemented") << QByteArray() << true;
    QTest::newRow("other method") << QByteArray("DELETE /RPC2 HTTP/1.1\r\n\r\n")
                                  << QByteArray("HTTP/1.1 501 Not Implemented") << QByteArray() << true;
    QTest::newRow("bad request line") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request")
                                      << QByteArray() << true;
    // Only the head is sent; the announced body size alone is refused with 413.
    QTest::newRow("body too large") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n")
                                    << QByteArray("HTTP/1.1 413 Payload Too Large") << QByteArray() << true;
    // A header line of 70 KiB with no end is refused with 431 before it is finished.
    QTest::newRow("endless header") << QByteArray("POST /RPC2 HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'x')
                                    << QByteArray("HTTP/1.1 431 ") << QByteArray() << true;
    // A chunked body has no Content-Length and is refused with 411.
    QTest::newRow("chunked request") << QByteArray("POST /RPC2 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                     << QByteArray("HTTP/1.1 411 Length Required") << QByteArray() << true;
}

void tst_sim::rawRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, bodyPart);
    QFETCH(bool, closes);

    // Each row starts its own simulator, so no row sees the state another left behind.
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim.port());
    QVERIFY(socket.waitForConnected(kWait));
    socket.write(request);
    // The whole answer (its head and the body the head announces), or the close.
    QByteArray answer;
    // Takes whatever has arrived and reports whether the peer has closed.
    const auto closedNow = [&] {
        answer += socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState;
    };
    // The answer is whole once the head has ended and the body it announces has arrived: a head
    // ending at index 100 with Content-Length 50 needs 154 bytes.
    const auto whole = [&] {
        static const QRegularExpression length(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"));
        const qsizetype end = answer.indexOf("\r\n\r\n");
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(answer.left(end + 2)));
        return end >= 0 && answer.size() >= end + 4 + (match.hasMatch() ? match.captured(1).toLongLong() : 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(closedNow() || whole(), kWait);
    // A close follows the answer at once, or not at all.
    const bool closed = !TestSupport::nothingHappensWithin(500, closedNow);
    QVERIFY2(answer.startsWith(statusLine), answer.left(200).constData());
    QVERIFY2(answer.contains(bodyPart), answer.left(400).constData());
    QCOMPARE(closed, closes);
    // The header the server sends must agree with what it does.
    QCOMPARE(answer.contains("Connection: close"), closes);
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::pipelinedRequestsAnswerInOrder()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // The third call comes before the login: answered last, and the connection closes with it.
    const QByteArray answer = exchange(sim.port(), call("challenge") + call("challenge") + call("no_such_one") + call("challenge"), 1500);
    // The four calls go out in one write: the two challenges and the unknown call are answered,
    // and the fourth is not, as the connection closes.
    QCOMPARE(answer.count("HTTP/1.1 200 OK"), 3);
    QCOMPARE(answer.count("Connection: keep-alive"), 2);
    const int illegal = answer.indexOf("Illegal Command");
    QVERIFY(illegal > answer.lastIndexOf("HTTP/1.1 200 OK"));
    // The close header comes after the second keep-alive, so the answers arrive in the order of
    // the calls.
    QVERIFY(answer.indexOf("Connection: close") > answer.indexOf("Connection: keep-alive", answer.indexOf("Connection: keep-alive") + 1));
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::delayHoldsEveryReply()
{
    // Every reply is held back 400 ms.
    SimProcess sim({QStringLiteral("--delay"), QStringLiteral("400")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim.port());
    QVERIFY(socket.waitForConnected(kWait));
    QElapsedTimer clock;
    clock.start();
    socket.write(call("challenge"));
    QByteArray answer;
    while (!answer.contains("</methodResponse>") && socket.waitForReadyRead(kWait))
        answer += socket.readAll();
    QVERIFY(answer.contains("</methodResponse>"));
    // Checked from just before the request was written; 20 ms under the delay is left as slack for
    // timer granularity.
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::challengeIsTheServerClock()
{
    // The engine answers "challenge" with its clock as decimal text; it grows between calls.
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RawSession session;
    QVERIFY(session.open(sim));
    // Whole digits with an optional decimal part.
    static const QRegularExpression decimal(QStringLiteral("^\\d+(\\.\\d+)?$"));
    const QString first = session.rpc("challenge");
    QVERIFY2(decimal.match(first).hasMatch(), qPrintable(first));
    // Asked again until its clock has moved on (a millisecond at most); a clock that stands still
    // fails the wait.
    QString second;
    // Each attempt sends a new call, and the wait is the default of QTRY_VERIFY2.
    QTRY_VERIFY2((second = session.rpc("challenge")).toDouble() > first.toDouble(),
                 qPrintable(first + QLatin1Char(' ') + second));
    QVERIFY2(decimal.match(second).hasMatch(), qPrintable(second));
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::oneAdminClientAtATime()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    // A connection that has only connected holds nothing; the first call makes the admin client.
    RawSession idle;
    QVERIFY(idle.open(sim));
    RawSession admin;
    QVERIFY(admin.logIn(sim));

    RawSession second;
    QVERIFY(second.open(sim));
    second.rpc("challenge");
    // The second connection's first call finds the service taken, gets 503 and is closed.
    QVERIFY2(second.lastAnswer.startsWith("HTTP/1.1 503 Service Unavailable"), second.lastAnswer.constData());
    QVERIFY(second.closedByPeer());
    // The idle connection, opened before the admin's login, is refused in the same way when it
    // makes its first call.
    idle.rpc("challenge");
    QVERIFY2(idle.lastAnswer.startsWith("HTTP/1.1 503 "), idle.lastAnswer.constData());
    QVERIFY(idle.closedByPeer());

    // The admin client is not disturbed and keeps its login.
    QVERIFY(admin.rpc("status").contains(QLatin1String("Server Status")));

    // A refused login ends the connection and frees the service at once.
    RawSession idleToo;
    QVERIFY(idleToo.open(sim));
    // Thirty-two zeros stand for a wrong response to the challenge.
    admin.rpc("authenticate " + QByteArray(32, '0'));
    QVERIFY2(admin.lastAnswer.contains("Authorization Failed"), admin.lastAnswer.constData());
    QVERIFY(admin.closedByPeer());
    RawSession next;
    // The freed service takes a new login at once.
    QVERIFY(next.logIn(sim));
    QVERIFY(next.rpc("status").contains(QLatin1String("Server Status")));
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::connectionCap()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    std::vector<std::unique_ptr<RawSession>> open;
    // Sixteen connections that have only connected are all accepted.
    for (int i = 0; i < 16; ++i) {
        open.push_back(std::make_unique<RawSession>());
        QVERIFY(open.back()->open(sim));
    }
    RawSession beyond;
    QVERIFY(beyond.open(sim));
    // The seventeenth is accepted as a connection but answered 503 on its first call and closed.
    beyond.rpc("challenge");
    QVERIFY2(beyond.lastAnswer.startsWith("HTTP/1.1 503 "), beyond.lastAnswer.constData());
    QVERIFY(beyond.closedByPeer());
    // The sixteen are still served.
    open.back()->rpc("challenge");
    // The last of the sixteen then makes the first call and is served normally.
    QVERIFY2(open.back()->lastAnswer.startsWith("HTTP/1.1 200 OK"), open.back()->lastAnswer.constData());
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::restartDropsEveryConnection()
{
    // The server restarts one second after start-up and pauses half a second before listening
    // again.
    SimProcess sim({QStringLiteral("--restart-after"), QStringLiteral("1"), QStringLiteral("--restart-pause"),
                    QStringLiteral("0.5"), QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RawSession session;
    QVERIFY(session.logIn(sim));
    // The restart closes the logged-in connection.
    QVERIFY(session.closedByPeer());

    // Back on the same port after the pause, with a login of its own.
    bool served = false;
    // Each attempt opens a new session and logs in; attempts repeat for up to 20 seconds until one
    // logs in and gets a status.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 RawSession again;
                                 served = again.logIn(sim) && again.rpc("status").contains(QLatin1String("Server Status"));
                                 return served;
                             }()),
                             20000);
    QCOMPARE(sim.stop(), 0);
    // With --verbose the simulator reports on standard error that it is listening again.
    QVERIFY(sim.errorOutput().contains(QLatin1String("restart: listening again")));
}

void tst_sim::manyBans()
{
    SimProcess sim({QStringLiteral("--bans"), QStringLiteral("500")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    RawSession session;
    QVERIFY(session.logIn(sim));
    const QString bans = session.rpc("ban_status");
    // Each ban line contains "|Banned_" once, so the count is the number of bans served, and the
    // last of them, Banned_499, is among them.
    QCOMPARE(bans.count(QLatin1String("|Banned_")), 500);
    QVERIFY(bans.contains(QLatin1String("|Banned_499 ")));
    QCOMPARE(sim.stop(), 0);
}

QTEST_GUILESS_MAIN(tst_sim)
#include "tst_sim.moc"
