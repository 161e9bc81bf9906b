/*
 * Tests Vorlix_HttpClient, a queued HTTP/1.1 client, over loopback sockets against a
 * ScriptedHttpServer that replays raw reply bytes, optionally closes after each reply and records
 * requests and connections, and against the simulator. setHost, get, post and request each queue
 * an operation and return its id, and the ids grow with call order. The client starts work only
 * from the event loop and reports requestStarted and requestFinished(id, error) per operation,
 * including setHost, then done(error) when the queue runs empty; bodies are fetched with takeBody.
 * The rows cover response framing, malformed replies mapped to error codes, reconnection after a
 * close, refusal, abort, path encoding and the body cap.
 */
#include "net/Vorlix_HttpClient.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"

#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The HTTP/1.1 client against scripted peers and the simulator, over real loopback sockets.
class tst_httpclient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keepsOneConnectionForQueuedRequests();
    void responseFraming_data();
    void responseFraming();
    void brokenResponses_data();
    void brokenResponses();
    void reconnectsAfterServerClose();
    void refusedConnection();
    void abortEndsCurrentAndDropsQueue();
    void getEncodesPath();
    void oversizedBodyFromSimulator_data();
    void oversizedBodyFromSimulator();
};

namespace {

// Upper bound for each event-loop wait, long enough that only a hang fails.
constexpr int kWait = 20000;

// Turns each stateChanged emission into its state number, oldest first, so that tests can check
// the sequence of states.
QList<int> states(const QSignalSpy &spy)
{
    QList<int> list;
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.at(0).toInt());
    return list;
}

} // namespace

void tst_httpclient::initTestCase()
{
    Vorlix_Startup::registerMetaTypes();
}

void tst_httpclient::keepsOneConnectionForQueuedRequests()
{
    ScriptedHttpServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst");
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond");

    Vorlix_HttpClient client;
    QSignalSpy started(&client, &Vorlix_HttpClient::requestStarted);
    QSignalSpy finished(&client, &Vorlix_HttpClient::requestFinished);
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    QSignalSpy stateSpy(&client, &Vorlix_HttpClient::stateChanged);

    // setHost is an operation too and gets the first id; the posts follow in call order.
    const int hostId = client.setHost(QStringLiteral("127.0.0.1"), server.port());
    const int first = client.post(QStringLiteral("/RPC2"), "<a/>");
    const int second = client.post(QStringLiteral("/RPC2"), "<bb/>");
    QVERIFY(hostId > 0 && first > hostId && second > first);
    // Queueing starts nothing inside the caller: requestStarted needs the event loop.
    QCOMPARE(started.count(), 0); // nothing happens inside the caller

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    // Three finishes in queue order: setHost's, then each post's, so index 1 is the first post.
    // false means no error.
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(1), (QList<QVariant>{first, false}));
    QCOMPARE(finished.at(2), (QList<QVariant>{second, false}));
    QCOMPARE(client.takeBody(first), QByteArray("first"));
    QCOMPARE(client.takeBody(second), QByteArray("second"));
    // takeBody hands the body over once; a second call for the same id returns an empty array.
    QCOMPARE(client.takeBody(second), QByteArray()); // released once read

    // Both requests went over one kept-alive connection.
    QCOMPARE(server.connectionCount(), 1);
    // post sends the request line, Host with the port, and Content-Length 4 for "<a/>"; it adds no
    // Content-Type.
    QCOMPARE(server.requests().value(0),
             QByteArray("POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1:") + QByteArray::number(server.port())
                 + "\r\nContent-Length: 4\r\n\r\n<a/>");
    QVERIFY(server.requests().value(1).endsWith("\r\n\r\n<bb/>"));

    // Connecting occurs exactly once and Closing never, and the last state is Connected: the
    // connection stays open once the queue is empty.
    const QList<int> seen = states(stateSpy);
    QVERIFY2(seen.contains(Vorlix_HttpClient::Connecting), qPrintable(QString::number(seen.size())));
    QCOMPARE(seen.last(), int(Vorlix_HttpClient::Connected));
    QVERIFY(!seen.contains(Vorlix_HttpClient::Closing));
    QCOMPARE(seen.count(int(Vorlix_HttpClient::Connecting)), 1);
}

void tst_httpclient::responseFraming_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keptOpen");

    // Each row holds the raw reply, whether the server closes after it, the body expected, and
    // whether the client stays Connected afterwards.
    QTest::newRow("content length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
                                    << false << QByteArray("hello") << true;
    // The chunk extension ";x=1" is skipped, chunks of 3 and 2 bytes join to "hello", and the
    // X-End trailer after the zero chunk is consumed.
    QTest::newRow("chunked with extension and trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nhel\r\n2\r\nlo\r\n0\r\nX-End: 1\r\n\r\n")
        << false << QByteArray("hello") << true;
    // No length and no chunking: the body runs until the server closes, so the connection cannot
    // be kept.
    QTest::newRow("read until close") << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\nhello")
                                      << true << QByteArray("hello") << false;
    // The interim 100 response is passed over; the body comes from the 200 that follows.
    QTest::newRow("interim 100 first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        << false << QByteArray("ok") << true;
    // A 404 is no client error: its body is delivered and done reports false.
    QTest::newRow("error status still delivers its body")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found") << false
        << QByteArray("Not Found") << true;
    // Bare line feeds are accepted as line ends in the head.
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok") << false
                                     << QByteArray("ok") << true;
    QTest::newRow("empty body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") << false
                                << QByteArray() << true;
    // Connection: close makes the client end the connection itself, even though the server keeps
    // it open.
    QTest::newRow("server asks to close")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\nbye") << false
        << QByteArray("bye") << false;
}

void tst_httpclient::responseFraming()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closeAfter);
    QFETCH(QByteArray, body);
    QFETCH(bool, keptOpen);

    ScriptedHttpServer server;
    server.addReply(reply, closeAfter);
    Vorlix_HttpClient client;
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    QSignalSpy stateSpy(&client, &Vorlix_HttpClient::stateChanged);
    client.setHost(QStringLiteral("127.0.0.1"), server.port());
    const int id = client.get(QStringLiteral("/"));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(client.error(), Vorlix_HttpClient::NoError);
    QCOMPARE(client.takeBody(id), body);
    // A kept connection must already be Connected when done arrives; otherwise the client must
    // pass through Closing to Unconnected.
    if (keptOpen) {
        QCOMPARE(client.state(), Vorlix_HttpClient::Connected);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), Vorlix_HttpClient::Unconnected, kWait);
        QVERIFY(states(stateSpy).contains(Vorlix_HttpClient::Closing));
    }
}

void tst_httpclient::brokenResponses_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<int>("error");

    // Each row names the error expected from client.error() once done reports failure.
    const int invalid = Vorlix_HttpClient::InvalidResponseHeader;
    const int tooLarge = Vorlix_HttpClient::ResponseTooLarge;
    QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << invalid;
    QTest::newRow("status not a number") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << false << invalid;
    QTest::newRow("field without colon") << QByteArray("HTTP/1.1 200 OK\r\nbroken\r\n\r\n") << false << invalid;
    QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n") << false
                                     << invalid;
    // Two Content-Length fields are refused, even though "abc" would satisfy the second one.
    QTest::newRow("two lengths") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
                                 << false << invalid;
    QTest::newRow("bad chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n") << false << invalid;
    // Eighteen hex digits are 72 bits, more than 64, so the size cannot be read at all: this is a
    // header error, not a size past the cap.
    QTest::newRow("chunk size overflow")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFF\r\n") << false << invalid;
    // A 101 is refused: the client has no protocol to switch to.
    QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching\r\n\r\n") << false << invalid;
    // 99999999999 bytes are announced; the client refuses them from the header alone, before any
    // body arrives.
    QTest::newRow("announced length past the cap")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n") << false << tooLarge;
    // 0x1000001 is 16777217 bytes, one more than 16 MiB; one chunk size alone exceeds the cap.
    QTest::newRow("chunk past the cap")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000001\r\n") << false << tooLarge;
    // 70 KiB of filler and no end of head: this is refused as too large, so the limit on the head
    // lies below that size.
    QTest::newRow("endless header")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Filler: ") + QByteArray(70 * 1024, 'x') << false << tooLarge;
    // Three of the ten announced bytes, then a close: WrongContentLength.
    QTest::newRow("closed before the length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc") << true
        << int(Vorlix_HttpClient::WrongContentLength);
    // A close in the middle of a header field, and a close with no bytes at all, both give
    // UnexpectedClose.
    QTest::newRow("closed inside the header")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-") << true << int(Vorlix_HttpClient::UnexpectedClose);
    QTest::newRow("closed without a word") << QByteArray() << true << int(Vorlix_HttpClient::UnexpectedClose);
}

void tst_httpclient::brokenResponses()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closeAfter);
    QFETCH(int, error);

    ScriptedHttpServer server;
    server.addReply(reply, closeAfter);
    Vorlix_HttpClient client;
    QSignalSpy finished(&client, &Vorlix_HttpClient::requestFinished);
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    QSignalSpy stateSpy(&client, &Vorlix_HttpClient::stateChanged);
    client.setHost(QStringLiteral("127.0.0.1"), server.port());
    const int id = client.post(QStringLiteral("/RPC2"), "x");
    // This second request must be discarded along with the broken connection.
    const int queued = client.post(QStringLiteral("/RPC2"), "y");

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    // done reports failure, and the last finish is the first post's, with error true and no body
    // to take.
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(finished.last(), (QList<QVariant>{id, true}));
    QCOMPARE(int(client.error()), error);
    QVERIFY(!client.errorString().isEmpty());
    QCOMPARE(client.takeBody(id), QByteArray());
    // The connection is dropped and the queued request discarded.
    QCOMPARE(client.state(), Vorlix_HttpClient::Unconnected);
    // The last two states are Closing then Unconnected, so the dropped connection is reported as
    // it is closed.
    QCOMPARE(states(stateSpy).mid(states(stateSpy).size() - 2),
             (QList<int>{Vorlix_HttpClient::Closing, Vorlix_HttpClient::Unconnected}));
    QVERIFY(!client.hasPendingRequests());
    // For 50 ms no requestFinished ever names the queued id: it is dropped without a report.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] {
        for (const QList<QVariant> &arguments : std::as_const(finished)) {
            if (arguments.at(0).toInt() == queued)
                return true;
        }
        return false;
    }));
}

void tst_httpclient::reconnectsAfterServerClose()
{
    ScriptedHttpServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none");
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo");

    Vorlix_HttpClient client;
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    QSignalSpy stateSpy(&client, &Vorlix_HttpClient::stateChanged);
    client.setHost(QStringLiteral("127.0.0.1"), server.port());
    const int first = client.get(QStringLiteral("/one"));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(client.takeBody(first), QByteArray("one"));

    // The server closes the idle connection: reported as closing, then unconnected.
    server.closeConnections();
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), Vorlix_HttpClient::Unconnected, kWait);
    QVERIFY(states(stateSpy).contains(Vorlix_HttpClient::Closing));

    // The next request opens a new connection, which is why the server counts two.
    const int second = client.get(QStringLiteral("/two"));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, kWait);
    QCOMPARE(done.at(1).at(0).toBool(), false);
    QCOMPARE(client.takeBody(second), QByteArray("two"));
    QCOMPARE(server.connectionCount(), 2);
}

void tst_httpclient::refusedConnection()
{
    // A free port whose listener is gone by the time the client connects, so the connection is
    // refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Vorlix_HttpClient client;
    QSignalSpy finished(&client, &Vorlix_HttpClient::requestFinished);
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    QSignalSpy stateSpy(&client, &Vorlix_HttpClient::stateChanged);
    client.setHost(QStringLiteral("127.0.0.1"), port);
    const int id = client.get(QStringLiteral("/"));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(finished.last(), (QList<QVariant>{id, true}));
    // The refusal shows up in both the error code and its text.
    QCOMPARE(client.error(), Vorlix_HttpClient::ConnectionRefused);
    QCOMPARE(client.errorString(), QStringLiteral("Connection refused"));
    QCOMPARE(states(stateSpy).last(), int(Vorlix_HttpClient::Unconnected));
    QVERIFY(states(stateSpy).contains(Vorlix_HttpClient::Closing));
}

void tst_httpclient::abortEndsCurrentAndDropsQueue()
{
    ScriptedHttpServer server; // no replies: silent
    Vorlix_HttpClient client;
    QSignalSpy started(&client, &Vorlix_HttpClient::requestStarted);
    QSignalSpy finished(&client, &Vorlix_HttpClient::requestFinished);
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    client.setHost(QStringLiteral("127.0.0.1"), server.port());
    const int first = client.get(QStringLiteral("/a"));
    client.get(QStringLiteral("/b"));

    // The wait for /a to reach the server makes abort meet a request in progress, not one still
    // queued.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, kWait);
    // abort reports at once, inside the call: the first request finishes with error Aborted and
    // done is emitted, with no waiting.
    client.abort();
    QCOMPARE(finished.last(), (QList<QVariant>{first, true}));
    QCOMPARE(client.error(), Vorlix_HttpClient::Aborted);
    QCOMPARE(done.count(), 1);
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return started.count() != 2; })); // setHost and /a; /b never started
    QCOMPARE(client.state(), Vorlix_HttpClient::Unconnected);
}

void tst_httpclient::getEncodesPath()
{
    ScriptedHttpServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    Vorlix_HttpClient client;
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    client.setHost(QStringLiteral("127.0.0.1"), server.port());
    // Slashes, underscores and dots are sent unchanged.
    client.get(QStringLiteral("/repository/x/x_0_1_1.xml"));
    // A space, '?', CR, LF and ':' are percent-encoded as %20, %3F, %0D%0A and %3A, so the path
    // stays within the request line and cannot start a header field.
    client.get(QStringLiteral("/a b?c\r\nX: y"));
    // A single done after both: the queue runs empty once.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);

    QCOMPARE(server.requests().size(), 2);
    QVERIFY(server.requests().at(0).startsWith("GET /repository/x/x_0_1_1.xml HTTP/1.1\r\nHost: 127.0.0.1:"));
    QVERIFY2(server.requests().at(1).startsWith("GET /a%20b%3Fc%0D%0AX%3A%20y HTTP/1.1\r\n"),
             server.requests().at(1).constData());
}

void tst_httpclient::oversizedBodyFromSimulator_data()
{
    QTest::addColumn<QStringList>("options");
    // The simulator's --oversized reply, announced through Content-Length in one row and sent
    // chunked in the other; both must end in ResponseTooLarge.
    QTest::newRow("announced length") << QStringList{QStringLiteral("--oversized")};
    QTest::newRow("chunked") << QStringList{QStringLiteral("--oversized"), QStringLiteral("--chunked")};
}

void tst_httpclient::oversizedBodyFromSimulator()
{
    QFETCH(QStringList, options);
    SimProcess sim(options);
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));

    Vorlix_HttpClient client;
    QSignalSpy done(&client, &Vorlix_HttpClient::done);
    client.setHost(sim.host(), sim.port());
    // A call the admin service takes: it answers anything else with a refusal of its own.
    Vorlix_HttpRequestHeader header(QStringLiteral("POST"), QStringLiteral("/RPC2"));
    header.setContentType(QStringLiteral("text/xml"));
    // request takes an explicit header, here with Content-Type text/xml, and returns the id like
    // get and post.
    const int id = client.request(
        header, "<?xml version=\"1.0\"?><methodCall><methodName>status</methodName><params/></methodCall>");
    // A longer wait than kWait, since the simulator may send a lot of data before the cap is
    // reached.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 60000);
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(client.error(), Vorlix_HttpClient::ResponseTooLarge);
    QCOMPARE(client.errorString(), QStringLiteral("Response too large"));
    // The connection is dropped and nothing of the oversized body is kept for the id.
    QCOMPARE(client.state(), Vorlix_HttpClient::Unconnected);
    QCOMPARE(client.takeBody(id), QByteArray());
    QCOMPARE(sim.stop(), 0);
}

QTEST_GUILESS_MAIN(tst_httpclient)
#include "tst_httpclient.moc"
