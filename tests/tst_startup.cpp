/*
 * Runs the GUI start-up, Vorlix_GuiStartup::load, against one AppContext shared by all tests. It
 * checks when the main window becomes visible relative to the splash screen's reports. init gives
 * the context a fresh splash screen before each test. cleanup destroys the window, any update
 * notices and the splash, and clears the UPDATE_SERVER setting, so each test begins from the same
 * state. Each test picks its update server through QSettings: none, a closed local port, or a
 * SimProcess serving a manifest written to the temporary folder. realProgram instead launches a
 * copy of the built executable with settings of its own and reads its output.
 */
#include "app/AppContext.h"
#include "app/Vorlix_GuiStartup.h"
#include "app/Vorlix_Startup.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_MainWindow.h"
#include "update/Vorlix_SplashScreen.h"
#include "update/Vorlix_UpdateWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The GUI's start-up as the program runs it: splash screen shown, main window built hidden,
// update check, and the main window shown only once the splash screen has completed.
class tst_startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutUpdateServer();
    void hiddenUntilTheNinthReport();
    void failedCheckKeepsWindowHidden();
    void updateAvailable();
    void realProgram_data();
    void realProgram();

private:
    std::unique_ptr<QTranslator> translator;
    static void setServer(const QString &value);
    // Runs start-up and records, at every report of the splash screen, whether the main window
    // was visible.
    Vorlix_MainWindow *start();
    // Scans the top-level widgets, since the notices are parentless windows created inside the
    // start-up code.
    static QList<Vorlix_UpdateWin *> notices();

    // Built once in initTestCase and kept for the whole run. Only its splashScreen member is
    // replaced between tests.
    AppContext *context = nullptr;
    QTemporaryDir folder;
    // Holds one entry per value_changed signal, true when some main window was visible at that
    // moment.
    QList<bool> visibleAtReport;
    std::unique_ptr<Vorlix_MainWindow> window;
};

void tst_startup::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    translator.reset(Vorlix_Startup::installCatalogue(*qApp));
    // The splash factory is handed to the context at build time. Later splash screens come from
    // init.
    context = Vorlix_Startup::buildContext(&Vorlix_GuiStartup::makeSplashScreen);
    QVERIFY(folder.isValid());
    QVERIFY(!context->debug); // start-up without a splash screen is the debug build's
}

void tst_startup::init()
{
    // A test that reached completion leaves the context's splash pointer null, as
    // withoutUpdateServer checks, so a new one is made here.
    if (!context->splashScreen)
        context->splashScreen = Vorlix_GuiStartup::makeSplashScreen();
    visibleAtReport.clear();
}

void tst_startup::cleanup()
{
    // Deleting the splash also drops the value_changed connection that start made to it.
    window.reset();
    qDeleteAll(notices());
    delete context->splashScreen;
    context->splashScreen = nullptr;
    // Removing the key keeps one test's server from reaching the next.
    QSettings().remove(QStringLiteral("UPDATE_SERVER"));
}

void tst_startup::setServer(const QString &value)
{
    QSettings settings;
    settings.setValue(QStringLiteral("UPDATE_SERVER"), value);
    // sync flushes the value to the settings storage before start-up runs.
    settings.sync();
}

Vorlix_MainWindow *tst_startup::start()
{
    Vorlix_SplashScreen *splash = context->splashScreen;
    // Reports 0 to 6 come from inside the main window's constructor, before it exists here;
    // the window is found as the one top-level main window then.
    connect(splash, &Vorlix_SplashScreen::value_changed, this, [this] {
        bool visible = false;
        // Every top-level main window is checked, so the result is true if any of them is visible.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Vorlix_MainWindow *>(widget))
                visible = visible || widget->isVisible();
        }
        visibleAtReport << visible;
    });
    // load returns after the synchronous reports. Later reports arrive from the event loop during
    // the QTRY waits.
    window.reset(Vorlix_GuiStartup::load(context));
    return window.get();
}

QList<Vorlix_UpdateWin *> tst_startup::notices()
{
    QList<Vorlix_UpdateWin *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *notice = qobject_cast<Vorlix_UpdateWin *>(widget))
            found << notice;
    }
    return found;
}

void tst_startup::withoutUpdateServer()
{
    setServer(QString());
    QPointer<Vorlix_SplashScreen> splash = context->splashScreen;
    TestSupport::StdoutCapture capture;
    Vorlix_MainWindow *main = start();
    QVERIFY(splash->isVisible());
    QVERIFY(!main->isVisible());

    bool boxSeen = false;
    // boxSeen latches. Once a modal widget has been seen, it stays true even if the box closes
    // again, so a brief box is not missed.
    QTRY_VERIFY((boxSeen = boxSeen || QApplication::activeModalWidget()) || main->isVisible());
    QVERIFY(TestSupport::nothingHappensWithin(200, [&] { return (boxSeen = boxSeen || QApplication::activeModalWidget()); }));
    const QString log = capture.stop();
    QVERIFY(!boxSeen);
    QVERIFY(main->isVisible());
    QVERIFY(splash.isNull());
    QVERIFY(!context->splashScreen);
    QCOMPARE(visibleAtReport.size(), 9);
    QVERIFY(notices().isEmpty());
    QVERIFY2(log.contains(QLatin1String("No update server set, update check skipped")), qPrintable(log));
}

void tst_startup::hiddenUntilTheNinthReport()
{
    const QString manifest = folder.filePath(QStringLiteral("same.xml"));
    QFile file(manifest);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The manifest gives 0.1.1, the same version the splash title shows, so the check finds no
    // newer version.
    file.write("<vorlixUpdater><version value=\"0.1.1\" location=\"http://d.example.org/\"/></vorlixUpdater>");
    file.close();
    SimProcess sim({QStringLiteral("--manifest"), manifest});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    setServer(QStringLiteral("%1:%2").arg(sim.host()).arg(sim.port()));

    QSignalSpy completed(context->splashScreen, &Vorlix_SplashScreen::completed);
    Vorlix_MainWindow *main = start();
    QCOMPARE(visibleAtReport.size(), 8); // 0 to 6 from the window and its pages, 7 from the check
    QVERIFY(!main->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 20000);
    QCOMPARE(completed.count(), 1);
    // Nine false entries mean that, as seen from this handler, the window was hidden at every
    // report, the ninth included.
    QCOMPARE(visibleAtReport, QList<bool>(9, false));
    QVERIFY(!context->splashScreen);
    QVERIFY(notices().isEmpty()); // up to date: no notice
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_startup::failedCheckKeepsWindowHidden()
{
    // Listening briefly and then closing yields a local port that was free. A connection to it
    // afterwards is expected to be refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    setServer(QStringLiteral("127.0.0.1:%1").arg(port));
    QPointer<Vorlix_SplashScreen> splash = context->splashScreen;
    Vorlix_MainWindow *main = start();

    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget(), 20000);
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(box->text(), QStringLiteral("Unable to check for updates"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    // The error box is parented to the splash screen, not to the hidden main window.
    QCOMPARE(box->parentWidget(), splash.data());

    // However long the box stays open, loading does not complete.
    QVERIFY(TestSupport::nothingHappensWithin(1000, [&] { return main->isVisible() || !splash || !splash->isVisible(); }));
    // Still eight reports: the ninth waits for the box to be closed.
    QCOMPARE(visibleAtReport.size(), 8);

    // The click is queued on the event loop rather than made here. It then runs while
    // QTRY_VERIFY_WITH_TIMEOUT processes events below.
    QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 20000);
    QCOMPARE(visibleAtReport, QList<bool>(9, false));
    QVERIFY(splash.isNull());
    QVERIFY(notices().isEmpty());
}

void tst_startup::updateAvailable()
{
    const QString manifest = folder.filePath(QStringLiteral("newer.xml"));
    QFile file(manifest);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<vorlixUpdater><version value=\"0.2.0\" "
               "location=\"http://downloads.example.org/vorlix-0.2.0.zip\"/></vorlixUpdater>");
    file.close();
    SimProcess sim({QStringLiteral("--manifest"), manifest});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    setServer(QStringLiteral("%1:%2").arg(sim.host()).arg(sim.port()));

    Vorlix_MainWindow *main = start();
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 20000);
    QCOMPARE(visibleAtReport, QList<bool>(9, false));

    // The notice stands beside the main window and outlives the splash screen.
    const QList<Vorlix_UpdateWin *> shown = notices();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.at(0)->isVisible());
    QVERIFY(!shown.at(0)->isModal());
    QVERIFY(!shown.at(0)->parent());
    const QString text = shown.at(0)->findChild<QLabel *>(QStringLiteral("text"))->text();
    QVERIFY2(text.contains(QLatin1String("<a href=\"http://downloads.example.org/vorlix-0.2.0.zip\">CLICK HERE</a>")),
             qPrintable(text));
    QVERIFY(!context->splashScreen);
}

void tst_startup::realProgram_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no update server") << QString() << QStringLiteral("No update server set, update check skipped");
    // Port 0 makes the setting malformed, and start-up logs the value it rejected.
    QTest::newRow("malformed update server")
        << QStringLiteral("updates.example.org:0")
        << QStringLiteral("Update server setting 'updates.example.org:0' is malformed");
}

// The program itself, as a process with a settings store of its own: start-up reaches the
// update check and the event loop keeps running.
void tst_startup::realProgram()
{
    QFETCH(QString, server);
    QFETCH(QString, logged);

    // A copy of its own, so that its log file (beside the executable) lands in the folder.
    QTemporaryDir run(QDir::currentPath() + QStringLiteral("/program-XXXXXX"));
    QVERIFY(run.isValid());
    const QString program = run.filePath(QStringLiteral("vorlix"));
    QVERIFY(QFile::copy(QStringLiteral(VORLIX_GUI_PATH), program));
    {
        // Writes the INI file where the child's QSettings look once XDG_CONFIG_HOME points at the
        // config folder. The block ends the QSettings object, so the file is written before the
        // program starts.
        QSettings settings(run.filePath(QStringLiteral("config/Quindle/vorlixapp.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("UPDATE_SERVER"), server);
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Redirecting the config and data homes into the run folder keeps the child away from the
    // user's own settings. The offscreen platform lets it run without a display.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), run.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(run.path());
    process.start(program, QStringList());
    QVERIFY(process.waitForStarted(30000));

    QByteArray output;
    QDeadlineTimer deadline(90000);
    // Reads in 500 ms slices until the expected line appears, 90 seconds pass, or the process
    // stops. Output is accumulated because a line may arrive split across reads.
    while (!output.contains(logged.toLatin1()) && !deadline.hasExpired()
           && process.state() == QProcess::Running) {
        process.waitForReadyRead(500);
        output += process.readAllStandardOutput();
    }
    QVERIFY2(output.contains(logged.toLatin1()), output.constData());
    // The program must still be running half a second after logging, which shows that start-up did
    // not end the process.
    QVERIFY(TestSupport::nothingHappensWithin(500, [&] { return process.state() != QProcess::Running; }));
    process.terminate();
    // kill follows only if the process has not finished within 30 seconds of terminate.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
