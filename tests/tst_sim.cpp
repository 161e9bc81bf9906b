#include "console/Vorlix_ReplyParser.h"
#include "support/SimProcess.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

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
};

namespace {

constexpr int kWait = 30000;

QByteArray call(const QByteArray &method)
{
    const QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>" + method
                            + "</methodName><params/></methodCall>";
    return "POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends raw bytes and collects what comes back until the peer closes or the wait runs out.
QByteArray exchange(quint16 port, const QByteArray &request, int waitMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWait))
        return QByteArray();
    socket.write(request);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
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
    bool logIn(SimProcess &sim)
    {
        socket.connectToHost(QHostAddress::LocalHost, sim.port());
        if (!socket.waitForConnected(kWait))
            return false;
        const QString challenge = rpc("challenge");
        const QByteArray code = QCryptographicHash::hash((challenge + QLatin1Char(':') + sim.password()).toLatin1(),
                                                         QCryptographicHash::Md5).toHex();
        return rpc("authenticate " + code) == QLatin1String("authorized");
    }

    QString rpc(const QByteArray &method)
    {
        socket.write(call(method));
        QByteArray answer;
        while (!answer.contains("</methodResponse>") && socket.waitForReadyRead(kWait))
            answer += socket.readAll();
        const int start = answer.indexOf("<string>") + 8;
        return QString::fromLatin1(answer.mid(start, answer.indexOf("</string>") - start))
            .replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }

    // The status reply's "time remaining" value; empty when the line is missing.
    QString timeRemaining()
    {
        static const QRegularExpression line(QStringLiteral("\ntime remaining: (\\S*)\n"));
        return line.match(rpc("status")).captured(1);
    }

private:
    QTcpSocket socket;
};

// Whole minutes of an "H:MM" text; -1 when it is not one.
int minutesOf(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
}

} // namespace

void tst_sim::refusesToStartWithoutPassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no password at all") << QStringList() << "no admin password";
    QTest::newRow("empty password file") << QStringList{QStringLiteral("--password-file"), QStringLiteral("EMPTY")}
                                         << "no admin password";
    QTest::newRow("missing password file") << QStringList{QStringLiteral("--password-file"), QStringLiteral("/nonexistent/pw")}
                                           << "cannot read the password file";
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
    arguments.replaceInStrings(QStringLiteral("EMPTY"), empty.fileName());
    arguments.replaceInStrings(QStringLiteral("GOOD"), good.fileName());

    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VORLIX_SIM_PASSWORD"));
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(VORLIX_SIM_PATH), arguments);
    QVERIFY(sim.waitForFinished(kWait));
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
    passwordFile.write(sim.password().toUtf8() + '\n');
    passwordFile.close();

    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(VORLIX_SOURCE_DIR "/tests/interop/sim_client.py"), sim.host(),
                                             QString::number(sim.port()), passwordFile.fileName()});
    QVERIFY(python.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(python.readAllStandardOutput());
    const QString error = QString::fromLocal8Bit(python.readAllStandardError());
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, qPrintable(output + error));
    QVERIFY2(output.trimmed().endsWith(QLatin1String("ok")), qPrintable(output));
    const QString code = QRegularExpression(QStringLiteral("code=([0-9a-f]{32})")).match(output).captured(1);
    QVERIFY(!code.isEmpty());

    QCOMPARE(sim.stop(), 0);
    const QString log = sim.errorOutput();
    QVERIFY2(log.contains(QLatin1String("POST /RPC2 authenticate <hidden>")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("POST /RPC2 kick ")), qPrintable(log));
    QVERIFY(!log.contains(code));
    QVERIFY(!log.contains(sim.password()));
    QCOMPARE(log.count(QLatin1String("connection from")), 1); // one kept-open connection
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
    const QStringList lines = status.section(QLatin1String("Connection Status:"), 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 25);
    QSet<QString> names;
    static const QRegularExpression keys(QStringLiteral("name|id|ip|ping|state|profile"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression row(QStringLiteral("^name: (\\S+)  id: (\\d+)  ip: ([\\d.]+:\\d+)  ping: (\\d+)  state: (\\d+) profile: (\\d+)$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = row.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QVERIFY2(!match.captured(1).contains(keys), qPrintable(line)); // reads back as itself
        names.insert(match.captured(1));
    }
    QCOMPARE(names.size(), 25);
    QCOMPARE(sim.stop(), 0);
}

// --bans and --reserved-slots start the server with long lists that read back as tables.
void tst_sim::generatedListsReadBack()
{
    SimProcess sim({QStringLiteral("--bans"), QStringLiteral("300"), QStringLiteral("--reserved-slots"),
                    QStringLiteral("40")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    RawSession session;
    QVERIFY(session.logIn(sim));
    const SBanReading bans = Vorlix_ReplyParser::parseBans(session.rpc("ban_status"));
    QCOMPARE(bans.bans.size(), 300);
    QCOMPARE(bans.bans.first().timeRemaining, QStringLiteral("Permanent"));
    QVERIFY2(bans.bans.at(1).timeRemaining.contains(QLatin1Char(':')), qPrintable(bans.bans.at(1).timeRemaining));
    QSet<int> profiles;
    for (const SBan &ban : bans.bans)
        profiles.insert(ban.profile);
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
    QCOMPARE(session.timeRemaining(), QStringLiteral("0:30"));
    session.rpc("g_timelimit 90");
    QCOMPARE(session.timeRemaining(), QStringLiteral("1:30"));
    session.rpc("g_timelimit 5");
    QCOMPARE(session.timeRemaining(), QStringLiteral("0:05"));
    QCOMPARE(sim.stop(), 0);

    // It counts down: with the clock at 60 times real speed a minute passes every second.
    SimProcess fast({QStringLiteral("--clock-rate"), QStringLiteral("60")});
    QVERIFY2(fast.isRunning(), qPrintable(fast.errorOutput()));
    RawSession fastSession;
    QVERIFY(fastSession.logIn(fast));
    fastSession.rpc("g_timelimit 120");
    fastSession.rpc("gl_startgame");
    const int first = minutesOf(fastSession.timeRemaining());
    QVERIFY2(first > 100 && first <= 120, qPrintable(QString::number(first)));
    int later = first;
    QTRY_VERIFY_WITH_TIMEOUT((later = minutesOf(fastSession.timeRemaining())) <= first - 2, 30000);
    QVERIFY2(later > 0, qPrintable(QString::number(later)));
    // A new round starts the clock again.
    fastSession.rpc("gl_startgame");
    QVERIFY(minutesOf(fastSession.timeRemaining()) > later);
    QCOMPARE(fast.stop(), 0);
}

void tst_sim::rawRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("bodyPart");

    QTest::newRow("call before login") << call("status") << QByteArray("HTTP/1.1 200 OK")
                                       << QByteArray("Not authorized");
    QTest::newRow("latin-1 name, markup escaped")
        << call("authenticate x&amp;\xe9") << QByteArray("HTTP/1.1 200 OK") << QByteArray("Authentication failed");
    QTest::newRow("document type definition")
        << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Length: 86\r\n\r\n"
                      "<!DOCTYPE a [<!ENTITY b \"c\">]><methodCall><methodName>&b;</methodName></methodCall>   ")
        << QByteArray("HTTP/1.1 200 OK") << QByteArray("<fault>");
    QTest::newRow("not xml") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc")
                             << QByteArray("HTTP/1.1 200 OK") << QByteArray("<fault>");
    QTest::newRow("other path") << QByteArray("GET /etc/passwd HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 404 Not Found")
                                << QByteArray("Not Found");
    QTest::newRow("manifest without --manifest")
        << QByteArray("GET /repository/vorlixapp/vorlixapp_0_1_1.xml HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 404 Not Found") << QByteArray();
    QTest::newRow("other method") << QByteArray("DELETE /RPC2 HTTP/1.1\r\n\r\n")
                                  << QByteArray("HTTP/1.1 405 Method Not Allowed") << QByteArray();
    QTest::newRow("bad request line") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request")
                                      << QByteArray();
    QTest::newRow("body too large") << QByteArray("POST /RPC2 HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n")
                                    << QByteArray("HTTP/1.1 413 Payload Too Large") << QByteArray();
    QTest::newRow("endless header") << QByteArray("POST /RPC2 HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'x')
                                    << QByteArray("HTTP/1.1 431 ") << QByteArray();
    QTest::newRow("chunked request") << QByteArray("POST /RPC2 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                     << QByteArray("HTTP/1.1 411 Length Required") << QByteArray();
}

void tst_sim::rawRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, bodyPart);

    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QByteArray answer = exchange(sim.port(), request, 1500);
    QVERIFY2(answer.startsWith(statusLine), answer.left(200).constData());
    QVERIFY2(answer.contains(bodyPart), answer.left(400).constData());
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::pipelinedRequestsAnswerInOrder()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QByteArray answer = exchange(sim.port(), call("challenge") + call("no_such_one") + call("challenge"), 1500);
    QCOMPARE(answer.count("HTTP/1.1 200 OK"), 3);
    QCOMPARE(answer.count("Connection: keep-alive"), 3);
    const int unknown = answer.indexOf("Not authorized");
    QVERIFY(unknown > answer.indexOf("HTTP/1.1 200 OK", 1) && unknown < answer.lastIndexOf("HTTP/1.1 200 OK"));
    QCOMPARE(sim.stop(), 0);
}

void tst_sim::delayHoldsEveryReply()
{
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
    QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(sim.stop(), 0);
}

QTEST_GUILESS_MAIN(tst_sim)
#include "tst_sim.moc"
