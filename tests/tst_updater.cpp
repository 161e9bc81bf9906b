/*
 * Drives Vorlix_Updater end to end against three kinds of target: a simulator process serving a
 * manifest file from a temporary folder, a local port with no listener, and a listener that never
 * answers. Each check test points the UPDATE_SERVER setting at a target and calls
 * checkForUpdate(). Signal spies then watch upToDate, cantCheckForUpdate and progressChanged,
 * while a stdout capture collects the log lines the updater prints. The simulator is started once,
 * and the tests rely on it serving the file's current contents, so writeManifest must run before
 * each check. cleanup drops the setting after every test function, and the static helpers for
 * paths, settings and addresses are checked without any network.
 */
#include "app/Vorlix_Startup.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "update/Vorlix_Updater.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The update checker against the simulator's manifest, refused and silent ports, and broken
// settings. Every check must end with exactly one of upToDate() and cantCheckForUpdate().
class tst_updater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void manifestPath();
    void manifests_data();
    void manifests();
    void secondReplyIgnored();
    void refusedConnection();
    void silentServer();
    void malformedSetting_data();
    void malformedSetting();
    void serverSetting();
    void openableAddresses_data();
    void openableAddresses();

private:
    static void setServer(const QString &value);
    void writeManifest(const QByteArray &bytes);

    QTemporaryDir folder;
    // Members are destroyed in reverse declaration order, so the simulator stops before the folder
    // holding its manifest is removed.
    std::unique_ptr<SimProcess> sim;
};

namespace {

// Waits for the check to end and gives late signals time to arrive; returns the signals seen.
void finishCheck(QSignalSpy &upToDate, QSignalSpy &cant, int timeout = 20000)
{
    // Fails the test if neither signal arrives within the timeout, which is 20 s by default.
    QTRY_VERIFY_WITH_TIMEOUT(upToDate.count() + cant.count() > 0, timeout);
    (void)TestSupport::nothingHappensWithin(300, [&] { return upToDate.count() + cant.count() > 1; });
}

} // namespace

void tst_updater::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::buildContext();
    QVERIFY(folder.isValid());

    // A minimal manifest, so the file exists before the simulator is given its path.
    writeManifest("<vorlixUpdater/>");
    sim = std::make_unique<SimProcess>(
        QStringList{QStringLiteral("--manifest"), folder.filePath(QStringLiteral("manifest.xml"))});
    // If the simulator did not start, its error output becomes the failure message.
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorOutput()));
}

void tst_updater::cleanup()
{
    // Runs after every test function, so no test inherits another's server; serverSetting compares
    // against the build default, which only holds while the key is absent.
    QSettings().remove(QStringLiteral("UPDATE_SERVER"));
}

void tst_updater::setServer(const QString &value)
{
    QSettings settings;
    settings.setValue(QStringLiteral("UPDATE_SERVER"), value);
    // Flushes the value before the updater reads the setting in its own QSettings object.
    settings.sync();
}

void tst_updater::writeManifest(const QByteArray &bytes)
{
    QFile file(folder.filePath(QStringLiteral("manifest.xml")));
    // Truncate keeps a shorter manifest from leaving the tail of the previous one; a failing
    // QVERIFY here returns only from this helper, not from the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void tst_updater::manifestPath()
{
    QCOMPARE(Vorlix_Updater::manifestPath(), QStringLiteral("/repository/vorlixapp/vorlixapp_0_1_1.xml"));
}

void tst_updater::manifests_data()
{
    // checked: the check ends with upToDate rather than cantCheckForUpdate; upToDate and location:
    // that signal's two arguments; logged: the message expected after receivedData's log prefix.
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("logged");

    // Every failure message starts with this prefix, whose trailing space separates it from the
    // detail.
    const QString wrong = QStringLiteral("Received wrong string from server. ");
    QTest::newRow("same version, with a location")
        << QByteArray("<?xml version=\"1.0\"?>\n<vorlixUpdater>\n  <version value=\"0.1.1\" "
                      "location=\"http://downloads.example.org/v.zip\"/>\n</vorlixUpdater>\n")
        << true << true << QString() << QString();
    // The older 0.1.0 entry carries a location but is not offered; 0.1.1 equals the current
    // version, so the result is up to date with an empty location.
    QTest::newRow("older version offers no downgrade")
        << QByteArray("<vorlixUpdater><version value=\"0.1.0\" location=\"http://d.example.org/0.1.0\"/>"
                      "<version value=\"0.1.1\"/></vorlixUpdater>")
        << true << true << QString() << QString();
    // The third parts compare as the numbers 10 and 1, so 0.1.10 is newer and its location is
    // passed on.
    QTest::newRow("greater by number, not by text")
        << QByteArray("<vorlixUpdater><version value=\"0.1.10\" location=\"http://d.example.org/n\"/></vorlixUpdater>")
        << true << false << QStringLiteral("http://d.example.org/n") << QString();
    QTest::newRow("same version with a zero part")
        << QByteArray("<vorlixUpdater><version value=\"0.1.1.0\" location=\"l\"/></vorlixUpdater>") << true << true
        << QString() << QString();
    QTest::newRow("newer version, no location")
        << QByteArray("<vorlixUpdater><version value=\"0.2.0\"/></vorlixUpdater>") << true << false << QString()
        << QString();
    // A missing value attribute is reported as the empty version ''.
    QTest::newRow("value missing")
        << QByteArray("<vorlixUpdater><version location=\"https://d.example.org/x\"/></vorlixUpdater>") << false
        << false << QString() << wrong + QStringLiteral("Version '' is not a dotted number");
    QTest::newRow("value not a version")
        << QByteArray("<vorlixUpdater><version value=\"latest\" location=\"l\"/></vorlixUpdater>") << false
        << false << QString() << wrong + QStringLiteral("Version 'latest' is not a dotted number");
    // Blanks around the value are ignored, so this compares as 0.1.1.
    QTest::newRow("blanks around the same version")
        << QByteArray("<vorlixUpdater><version value=\" 0.1.1 \" location=\"l\"/></vorlixUpdater>") << true << true
        << QString() << QString();
    QTest::newRow("wrong root")
        << QByteArray("<updater><version value=\"0.1.1\"/></updater>") << false << false << QString()
        << wrong + QStringLiteral("Element 'vorlixUpdater' is absent in response");
    QTest::newRow("version element missing")
        << QByteArray("<vorlixUpdater><release value=\"0.1.1\"/></vorlixUpdater>") << false << false << QString()
        << wrong + QStringLiteral("Element 'version' is absent in response");
    // These two rows expect only the prefix; the log check uses contains, so whatever detail
    // follows is accepted.
    QTest::newRow("not XML") << QByteArray("Not Found\n") << false << false << QString() << wrong;
    QTest::newRow("empty body") << QByteArray() << false << false << QString() << wrong;
    // An internal entity would supply the version; any document type definition is refused before
    // the version is read.
    QTest::newRow("document type definition")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE vorlixUpdater [<!ENTITY v \"0.1.1\">]>"
                      "<vorlixUpdater><version value=\"&v;\"/></vorlixUpdater>")
        << false << false << QString() << wrong + QStringLiteral("Document type definitions are not accepted");
    // 40,000 attributes froze the window for 45 s; now refused before the XML is read.
    QByteArray attributes = "<vorlixUpdater><version value=\"0.1.1\"";
    // Adds 40,000 empty attributes a0 to a39999 to the version element, far beyond the limit of 8
    // in the expected message.
    for (int i = 0; i < 40000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    attributes += "/></vorlixUpdater>";
    QTest::newRow("attribute bomb") << attributes << false << false << QString()
                                    << wrong + QStringLiteral("An element carries more than 8 attributes");
    QTest::newRow("node bomb")
        << "<vorlixUpdater>" + QByteArray("<v/>").repeated(100000) + "<version value=\"0.1.1\"/></vorlixUpdater>"
        << false << false << QString() << wrong + QStringLiteral("Document holds more than 256 elements");
}

void tst_updater::manifests()
{
    QFETCH(QByteArray, manifest);
    QFETCH(bool, checked);
    QFETCH(bool, upToDate);
    QFETCH(QString, location);
    QFETCH(QString, logged);

    writeManifest(manifest);
    // The setting takes host:port, here the simulator's own address.
    setServer(QStringLiteral("%1:%2").arg(sim->host()).arg(sim->port()));

    Vorlix_Updater updater;
    QSignalSpy upToDateSpy(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cantSpy(&updater, &Vorlix_Updater::cantCheckForUpdate);
    QSignalSpy progressSpy(&updater, &Vorlix_Updater::progressChanged);
    // The capture starts before the check, so the log lines from receivedData land in it.
    TestSupport::StdoutCapture capture;
    updater.checkForUpdate();
    finishCheck(upToDateSpy, cantSpy);
    // Stopped only after finishCheck, so log lines from a late second signal are also caught.
    const QString log = capture.stop();

    if (checked) {
        QCOMPARE(cantSpy.count(), 0);
        QCOMPARE(upToDateSpy.count(), 1);
        QCOMPARE(upToDateSpy.at(0).at(0).toBool(), upToDate);
        QCOMPARE(upToDateSpy.at(0).at(1).toString(), location);
        QVERIFY2(!log.contains(QLatin1String("type:'8'")), qPrintable(log));
    } else {
        QCOMPARE(upToDateSpy.count(), 0);
        QCOMPARE(cantSpy.count(), 1);
        // The expected text has no closing quote after the message, so a longer message still
        // matches.
        QVERIFY2(log.contains(QStringLiteral("function:'Vorlix_Updater::receivedData' - message:'%1").arg(logged)),
                 qPrintable(log));
    }

    QList<int> values;
    for (const QList<QVariant> &arguments : progressSpy)
        values << arguments.at(0).toInt();
    // Every row, passing or failing, must report exactly five steps of 20 up to 100.
    QCOMPARE(values, (QList<int>{20, 40, 60, 80, 100}));
}

void tst_updater::secondReplyIgnored()
{
    writeManifest("<vorlixUpdater><version value=\"0.1.1\"/></vorlixUpdater>");
    setServer(QStringLiteral("%1:%2").arg(sim->host()).arg(sim->port()));

    Vorlix_Updater updater;
    QSignalSpy upToDateSpy(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cantSpy(&updater, &Vorlix_Updater::cantCheckForUpdate);
    updater.checkForUpdate();
    finishCheck(upToDateSpy, cantSpy);

    // Whatever the transport still delivers after the first body changes nothing.
    QVERIFY(QMetaObject::invokeMethod(&updater, "receivedData",
                                      Q_ARG(QByteArray, "<vorlixUpdater><version value=\"9\"/></vorlixUpdater>")));
    QVERIFY(QMetaObject::invokeMethod(&updater, "receivedData", Q_ARG(QByteArray, "garbage")));
    QVERIFY(QMetaObject::invokeMethod(&updater, "receivedError",
                                      Q_ARG(Vorlix_HttpClient::Error, Vorlix_HttpClient::UnknownError),
                                      Q_ARG(QString, QStringLiteral("late"))));
    // For 200 ms after the late calls, neither a second upToDate nor any cantCheckForUpdate may
    // arrive.
    QVERIFY(TestSupport::nothingHappensWithin(200, [&] { return upToDateSpy.count() > 1 || cantSpy.count() > 0; }));
    QCOMPARE(upToDateSpy.count(), 1);
    // The first result stands: up to date, with an empty location.
    QCOMPARE(upToDateSpy.at(0), (QList<QVariant>{true, QString()}));
    QCOMPARE(cantSpy.count(), 0);
}

void tst_updater::refusedConnection()
{
    quint16 port = 0;
    {
        // The listener closes when this block ends, leaving a free local port where connections
        // are expected to be refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    setServer(QStringLiteral("127.0.0.1:%1").arg(port));

    Vorlix_Updater updater;
    constexpr int kBound = 300;
    // A bound of 300 ms lets the test see the timeout expire after the failure has already been
    // reported.
    updater.setCheckTimeout(kBound);
    QSignalSpy upToDateSpy(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cantSpy(&updater, &Vorlix_Updater::cantCheckForUpdate);
    updater.checkForUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(cantSpy.count(), 1, 20000);
    // The transport reports the failure twice and then a close; the bound passes as well.
    QVERIFY(TestSupport::nothingHappensWithin(kBound + 1000,
                                              [&] { return cantSpy.count() > 1 || upToDateSpy.count() > 0; }));
    QCOMPARE(cantSpy.count(), 1);
    QCOMPARE(upToDateSpy.count(), 0);
    // Progress still reaches 100 when the check fails.
    QCOMPARE(updater.progress(), 100);
}

void tst_updater::silentServer()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> accepted;
    // Connections are accepted and kept open but never answered, so only the timeout can end the
    // check.
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            accepted << socket;
    });
    setServer(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));

    Vorlix_Updater updater;
    // 2000 ms appears as "2 seconds" in the log line checked below.
    constexpr int kBound = 2000; // whole seconds, as the log names them
    updater.setCheckTimeout(kBound);
    QSignalSpy upToDateSpy(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cantSpy(&updater, &Vorlix_Updater::cantCheckForUpdate);
    TestSupport::StdoutCapture capture;
    QElapsedTimer clock;
    clock.start();
    updater.checkForUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(cantSpy.count(), 1, 60000);
    const qint64 elapsed = clock.elapsed();
    // A late close or body after the bound changes nothing.
    for (QTcpSocket *socket : accepted)
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n<vorlixUpdater/>");
    QVERIFY(TestSupport::nothingHappensWithin(1000, [&] { return cantSpy.count() > 1 || upToDateSpy.count() > 0; }));
    const QString log = capture.stop();

    // Proves the updater really connected, so the timeout and not a connection error ended the
    // check.
    QVERIFY(!accepted.isEmpty());
    // At least 90 % of the bound must pass, i.e. 1800 ms for 2000, allowing for timer slack.
    QVERIFY2(elapsed >= kBound * 9 / 10, qPrintable(QString::number(elapsed)));
    QCOMPARE(cantSpy.count(), 1);
    QCOMPARE(upToDateSpy.count(), 0);
    QVERIFY2(log.contains(QLatin1String("No answer from update server within 2 seconds")), qPrintable(log));
    // Deletes the accepted sockets explicitly before the listener leaves scope.
    qDeleteAll(accepted);
}

void tst_updater::malformedSetting_data()
{
    QTest::addColumn<QString>("server");
    // Each value is non-empty but cannot be parsed into a host and a valid port.
    QTest::newRow("port 0") << QStringLiteral("updates.example.org:0");
    QTest::newRow("port too big") << QStringLiteral("updates.example.org:65536");
    QTest::newRow("port not a number") << QStringLiteral("updates.example.org:http");
    QTest::newRow("address with a scheme") << QStringLiteral("http://updates.example.org/");
    QTest::newRow("blank inside") << QStringLiteral("updates example.org");
    QTest::newRow("port only") << QStringLiteral(":80");
    QTest::newRow("two colons") << QStringLiteral("a:80:80");
}

void tst_updater::malformedSetting()
{
    QFETCH(QString, server);
    setServer(server);
    // hasServer accepts each of these, so the failure must come from parsing during the check.
    QVERIFY(Vorlix_Updater::hasServer());

    Vorlix_Updater updater;
    QSignalSpy upToDateSpy(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cantSpy(&updater, &Vorlix_Updater::cantCheckForUpdate);
    TestSupport::StdoutCapture capture;
    updater.checkForUpdate();
    QTRY_COMPARE(cantSpy.count(), 1);
    (void)TestSupport::nothingHappensWithin(200, [&] { return cantSpy.count() > 1; });
    const QString log = capture.stop();
    QCOMPARE(cantSpy.count(), 1);
    QCOMPARE(upToDateSpy.count(), 0);
    // The log quotes the raw setting exactly as stored.
    QVERIFY2(log.contains(QStringLiteral("Update server setting '%1' is malformed").arg(server)), qPrintable(log));
}

void tst_updater::serverSetting()
{
    // No setting: the build's default (empty in a normal build, so no check is made).
    QCOMPARE(Vorlix_Updater::configuredServer(), QStringLiteral(VORLIX_DEFAULT_UPDATE_SERVER));
    // An empty setting counts as no server.
    setServer(QString());
    QVERIFY(!Vorlix_Updater::hasServer());
    // Blanks around the stored value are trimmed when it is read.
    setServer(QStringLiteral("  updates.example.org "));
    QCOMPARE(Vorlix_Updater::configuredServer(), QStringLiteral("updates.example.org"));

    QString host;
    quint16 port = 0;
    QVERIFY(Vorlix_Updater::parseServer(QStringLiteral("updates.example.org"), host, port));
    QCOMPARE(host, QStringLiteral("updates.example.org"));
    // Without a port, 80 is used.
    QCOMPARE(port, quint16(80));
    QVERIFY(Vorlix_Updater::parseServer(QStringLiteral("127.0.0.1:8080"), host, port));
    QCOMPARE(host, QStringLiteral("127.0.0.1"));
    QCOMPARE(port, quint16(8080));
    // A bracketed IPv6 address keeps its port and loses the brackets.
    QVERIFY(Vorlix_Updater::parseServer(QStringLiteral("[::1]:81"), host, port));
    QCOMPARE(host, QStringLiteral("::1"));
    QCOMPARE(port, quint16(81));
    // Brackets are only accepted around something that parses as an address.
    QVERIFY(!Vorlix_Updater::parseServer(QStringLiteral("[example]:81"), host, port));
}

void tst_updater::openableAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("openable");
    // Only http and https with a host are openable; the scheme compares without regard to case.
    QTest::newRow("http") << QStringLiteral("http://downloads.example.org/vorlix-0.2.0.zip") << true;
    QTest::newRow("https, upper-case scheme") << QStringLiteral("HTTPS://downloads.example.org/x?a=1&b=2") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("custom handler") << QStringLiteral("steam://run/17300") << false;
    QTest::newRow("no host") << QStringLiteral("http:///x") << false;
    QTest::newRow("relative") << QStringLiteral("downloads/vorlix.zip") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_updater::openableAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, openable);
    QCOMPARE(Vorlix_Updater::isOpenableAddress(address), openable);
}

// Runs the tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(tst_updater)
#include "tst_updater.moc"
