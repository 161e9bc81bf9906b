/*
 * Tests Vorlix_Http, which is built for one host, port, path and content type, against a
 * ScriptedHttpServer that replays canned replies and records each request, and against a simulator
 * process started by SimProcess. Each test calls connect, then send or get, and watches the
 * results through signal spies or queued lambdas on receivedHTTPData, receivedHTTPStatus,
 * receivedHTTPError, connected and disconnected. Nothing is reported inside the calls, so every
 * check waits in the event loop through the QTRY macros. Two tests shorten the time-out tick with
 * setTimeoutInterval, so that kTimeoutTicks ticks bound the time a lost or silent peer takes to
 * report.
 */
#include "net/Vorlix_Http.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"

#include "app/Vorlix_Startup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The HTTP transport: request heads, the connection time-out and how results are reported.
class tst_http : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void requestHead_data();
    void requestHead();
    void connectOnlyRecordsTheHost();
    void refusedConnectionReportsTwoErrorsThenDisconnected();
    void silentServerTimesOut();
    void serverCloseAfterResponse();
    void getManifestFromSimulator();
};

namespace {

// Upper bound for each event-loop wait; generous, so that only a hang fails a row, never a slow
// machine.
constexpr int kWait = 20000;

} // namespace

void tst_http::initTestCase()
{
    Vorlix_Startup::registerMetaTypes();
}

void tst_http::requestHead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expectedHead");

    // A body adds Content-Type and Content-Length, here 4 for "<x/>"; %PORT% stands for the
    // server's port, which is only known at run time.
    QTest::newRow("body") << QByteArray("<x/>")
                          << QByteArray("POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n"
                                        "Content-Type: text/xml\r\nContent-Length: 4\r\n\r\n");
    // An empty body sends a head with neither Content-Type nor Content-Length.
    QTest::newRow("empty body") << QByteArray()
                                << QByteArray("POST /RPC2 HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
}

void tst_http::requestHead()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expectedHead);

    ScriptedHttpServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    Vorlix_Http http(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1);
    QSignalSpy data(&http, &Vorlix_Http::receivedHTTPData);
    http.connect();
    http.send(body);

    QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWait);
    QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("ok"));
    // The Host field carries the port the server picked, so the expected head is completed only
    // now.
    expectedHead.replace("%PORT%", QByteArray::number(server.port()));
    // The first recorded request must match byte for byte, head then body, so any extra, missing
    // or reordered field fails.
    QCOMPARE(server.requests().value(0), expectedHead + body);
}

void tst_http::connectOnlyRecordsTheHost()
{
    ScriptedHttpServer server;
    Vorlix_Http http(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1);
    QSignalSpy connectedSpy(&http, &Vorlix_Http::connected);
    http.connect();
    // connect returns before connected is emitted: the signal comes only from the event loop.
    QCOMPARE(connectedSpy.count(), 0); // never inside the caller
    QTRY_COMPARE_WITH_TIMEOUT(connectedSpy.count(), 1, kWait);
    // After connected, the server must still see no connection for 50 ms: connect alone opens no
    // socket.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return server.connectionCount() > 0; }));
}

void tst_http::refusedConnectionReportsTwoErrorsThenDisconnected()
{
    // Listening on port 0 gets a free port; the probe closes at the end of the block, so
    // connecting to that port is refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Vorlix_Http http(QStringLiteral("127.0.0.1"), port, QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1);
    // A 50 ms tick keeps the wait below short while still covering all kTimeoutTicks ticks.
    constexpr int kTick = 50;
    http.setTimeoutInterval(kTick);
    QStringList order;
    // Queued connections record each signal after the emitting call has returned, in the order the
    // event loop delivers them.
    QObject::connect(
        &http, &Vorlix_Http::receivedHTTPError, &http,
        [&order](Vorlix_HttpClient::Error error, const QString &text) {
            order << QStringLiteral("error %1 %2").arg(int(error)).arg(text);
        },
        Qt::QueuedConnection);
    QObject::connect(
        &http, &Vorlix_Http::disconnected, &http, [&order] { order << QStringLiteral("disconnected"); },
        Qt::QueuedConnection);
    http.connect();
    http.send("<x/>");

    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, kWait);
    const QString refused = QStringLiteral("error %1 Connection refused").arg(int(Vorlix_HttpClient::ConnectionRefused));
    // Exactly two identical refusals, then one disconnected; a third error or a second
    // disconnected would make the list longer.
    QCOMPARE(order, (QStringList{refused, refused, QStringLiteral("disconnected")}));

    // The connection time-out was armed while connecting; it must not report the loss again.
    QVERIFY(TestSupport::nothingHappensWithin(Vorlix_Http::kTimeoutTicks * kTick + 500,
                                              [&] { return order.size() > 3; }));
}

void tst_http::silentServerTimesOut()
{
    // The simulator runs with --silent; this test expects the exchange to end only through the
    // time-out.
    SimProcess sim({QStringLiteral("--silent")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Vorlix_Http http(sim.host(), sim.port(), QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1);
    // A 200 ms tick keeps the time-out well above the scheduling noise that the lower bound below
    // must tolerate.
    constexpr int kTick = 200;
    http.setTimeoutInterval(kTick);
    QSignalSpy disconnectedSpy(&http, &Vorlix_Http::disconnected);
    QSignalSpy errors(&http, &Vorlix_Http::receivedHTTPError);
    http.connect();
    QElapsedTimer clock;
    clock.start();
    http.send("<x/>");

    QTRY_COMPARE_WITH_TIMEOUT(disconnectedSpy.count(), 1, 30000);
    // One tick of slack: the time-out is armed while connecting, before the clock starts. With
    // kTick 200, the bound is 200 ms less than kTimeoutTicks ticks.
    QVERIFY2(clock.elapsed() >= (Vorlix_Http::kTimeoutTicks - 1) * kTick, qPrintable(QString::number(clock.elapsed())));
    // A time-out is reported as disconnected alone, with no receivedHTTPError.
    QCOMPARE(errors.count(), 0);
    QCOMPARE(sim.stop(), 0);
}

void tst_http::serverCloseAfterResponse()
{
    ScriptedHttpServer server;
    // true: the server closes the connection right after this reply.
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlast", true);
    Vorlix_Http http(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("/RPC2"), QStringLiteral("text/xml"), 1);
    QSignalSpy data(&http, &Vorlix_Http::receivedHTTPData);
    QSignalSpy disconnectedSpy(&http, &Vorlix_Http::disconnected);
    QSignalSpy errors(&http, &Vorlix_Http::receivedHTTPError);
    http.connect();
    http.send("<x/>");

    // The close and the body may arrive in either order, so each is awaited on its own; the body
    // of the last reply must survive the close.
    QTRY_COMPARE_WITH_TIMEOUT(disconnectedSpy.count(), 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, kWait);
    QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("last"));
    QCOMPARE(errors.count(), 0);
}

void tst_http::getManifestFromSimulator()
{
    QTemporaryDir folder;
    const QString manifestPath = folder.filePath(QStringLiteral("manifest.xml"));
    // The simulator serves this file for the manifest path given with --manifest.
    const QByteArray manifest = "<?xml version=\"1.0\"?>\n<vorlixUpdater><version>0.1.2</version></vorlixUpdater>\n";
    QFile file(manifestPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(manifest);
    file.close();

    SimProcess sim({QStringLiteral("--manifest"), manifestPath});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    const QString path = QStringLiteral("/repository/vorlixapp/vorlixapp_0_1_1.xml");
    Vorlix_Http http(sim.host(), sim.port(), path, QStringLiteral("application/xml"), 0);
    QSignalSpy data(&http, &Vorlix_Http::receivedHTTPData);
    QSignalSpy statuses(&http, &Vorlix_Http::receivedHTTPStatus);
    QSignalSpy errors(&http, &Vorlix_Http::receivedHTTPError);
    http.connect();
    // Two GETs on one connection: the manifest, then a path the simulator does not serve.
    http.get(path);
    http.get(QStringLiteral("/repository/vorlixapp/other.xml"));

    // A body only for 200: the admin service's 501 for a path that is not the manifest answers
    // nothing that was asked.
    QTRY_COMPARE_WITH_TIMEOUT(statuses.count(), 1, kWait);
    // Only one status is reported, 501 for the second path, and only one body, the manifest's: the
    // 501 brings no receivedHTTPData.
    QCOMPARE(statuses.at(0).at(0).toInt(), 501);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toByteArray(), manifest);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(sim.stop(), 0);
}

QTEST_GUILESS_MAIN(tst_http)
#include "tst_http.moc"
