/*
 * Exercises the main window: the look of its form and menus, the connection checks both called
 * directly and reached through the Connect button, how its tabs and Connect button follow the
 * Server child's connected() and disconnected() signals, start-up behind the splash screen, and
 * whole sessions against a simulator process. Each test builds its own Window helper, which finds
 * the form's widgets by object name, and drives it with clicks, key presses, direct signal
 * emission or a real network peer. A ModalWatcher records the dialogs and message boxes that open,
 * and StdoutCapture collects the log output so tests can match exact log lines.
 */
#include "app/AppContext.h"
#include "console/Server.h"
#include "console/Vorlix_ActionHistory.h"
#include "core/Vorlix_FormCheck.h"
#include "profiles/Vorlix_ProfilesDB.h"
#include "support/ModalWatcher.h"
#include "support/ProfileStoreFixture.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_IPTextBox.h"
#include "ui/Vorlix_MainWindow.h"
#include "update/Vorlix_SplashScreen.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>

using TestSupport::ProfileStoreFixture;

// The main window: its form and menus, the checks of Connect, the states that follow the
// console's connected() and disconnected(), start-up, and a whole connection to the simulator.
class tst_mainwindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void form();
    void disabledActionsDoNothing();
    void aboutAndExit();
    void connectionChecks_data();
    void connectionChecks();
    void connectFormErrors_data();
    void connectFormErrors();
    void passwordHoldsAtMost32Characters();
    void displayPassword();
    void tabsFollowTheConsole();
    void shownOnlyWhenLoadingCompleted();
    void debugFlagOpensTheServerTab();
    void endToEndAgainstTheSimulator();
    void refusedLoginReturnsToDisconnected();
    void busyServiceIsNamed();
    void reconnectSettingFromTheProfile();
    void consoleActionNamesItsProfile_data();
    void consoleActionNamesItsProfile();
};

namespace {

// Owns one main window and finds its widgets by object name. Members are initialised in
// declaration order, so window must stay the first member or the lookups would run on an unbuilt
// window. A name that does not match leaves its pointer null.
struct Window
{
    Vorlix_MainWindow window;
    QTabWidget *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    Vorlix_IPTextBox *ip = window.findChild<Vorlix_IPTextBox *>(QStringLiteral("serverIP"));
    QSpinBox *gamePort = window.findChild<QSpinBox *>(QStringLiteral("serverGamePort"));
    QSpinBox *httpPort = window.findChild<QSpinBox *>(QStringLiteral("serverHttpPort"));
    QLineEdit *password = window.findChild<QLineEdit *>(QStringLiteral("serverPassword"));
    QCheckBox *display = window.findChild<QCheckBox *>(QStringLiteral("displayPassword"));
    QPushButton *connectButton = window.findChild<QPushButton *>(QStringLiteral("connect_bt"));
    QPushButton *loadButton = window.findChild<QPushButton *>(QStringLiteral("loadProfile_bt"));
    QTableView *profiles = window.findChild<QTableView *>(QStringLiteral("profileList"));
    Server *server = window.findChild<Server *>(QStringLiteral("server"));

    // Finds a menu action by its object name, e.g. action("actionExit").
    QAction *action(const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }

    // Sets the four connection fields directly rather than by typing. The spin boxes hold only 1
    // to 65535, so out-of-range ports cannot be set here; that is why connectionChecks calls the
    // check function itself.
    void fill(const QString &address, int game, int http, const QString &pass)
    {
        ip->setText(address);
        gamePort->setValue(game);
        httpPort->setValue(http);
        password->setText(pass);
    }
};

// Builds the text a log line holds for one call site, e.g. logged("F", "M") gives "function:'F' -
// message:'M'", for matching captured output with contains().
QString logged(const QString &function, const QString &message)
{
    return QStringLiteral("function:'%1' - message:'%2'").arg(function, message);
}

} // namespace

// Runs once before the first test and sets up the profile store fixture that every test shares.
void tst_mainwindow::initTestCase()
{
    ProfileStoreFixture::startFrame();
}

// Runs before each test function and each data row, so every test starts from the fixture's reset
// store; tests that count rows expect it to hold no profiles.
void tst_mainwindow::init()
{
    ProfileStoreFixture::reset();
}

// Checks the window as built, before any show(): title, size, tabs, field limits, buttons and
// menus.
void tst_mainwindow::form()
{
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Vorlix 0.1.1"));
    QCOMPARE(w.window.size(), QSize(1150, 535));
    QVERIFY(!w.window.isVisible());

    QCOMPARE(w.tabs->count(), 2);
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("Connection"));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("Server"));
    QCOMPARE(w.tabs->currentIndex(), 0);
    // The Server tab stays disabled until the console reports connected(), and the console widget
    // must sit inside the page named tab_server.
    QVERIFY(!w.tabs->isTabEnabled(1));
    QCOMPARE(w.server->parentWidget()->objectName(), QStringLiteral("tab_server"));

    // Both port fields allow 1 to 65535 and have no step buttons.
    for (QSpinBox *port : {w.gamePort, w.httpPort}) {
        QCOMPARE(port->minimum(), 1);
        QCOMPARE(port->maximum(), 65535);
        QCOMPARE(port->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
    QCOMPARE(w.password->echoMode(), QLineEdit::Password);
    QCOMPARE(w.password->maxLength(), 32);
    QVERIFY(w.password->text().isEmpty());

    // Each pair is an object name and its label; all five buttons must exist, be enabled and carry
    // an icon.
    const QList<QPair<QString, QString>> buttons = {
        {"connect_bt", "Connect"}, {"saveProfile_bt", "Save"}, {"deleteProfile_bt", "Delete"}, {"modifyProfile_bt", "Modify"}, {"loadProfile_bt", "Load"}};
    for (const auto &[name, text] : buttons) {
        auto *button = w.window.findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), text);
        QVERIFY(button->isEnabled());
        QVERIFY(!button->icon().isNull());
    }

    auto *file = w.window.findChild<QMenu *>(QStringLiteral("menuFile"));
    auto *help = w.window.findChild<QMenu *>(QStringLiteral("menuHelp"));
    QStringList entries;
    // Separators are written as "|" so that the order of entries and separators is compared in one
    // list.
    for (QAction *action : file->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(entries, (QStringList{"Save current profile", "|", "Import profiles", "Export profiles",
                                   "|", "Show Log file", "|", "Exit"}));
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(help->actions().first()->text(), QStringLiteral("About"));

    QCOMPARE(w.action("actionSave_current_profile")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(w.action("actionExit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Save, Import, Export and Show Log start disabled, while Exit and About are enabled in a new
    // window.
    for (const char *name : {"actionSave_current_profile", "actionImport_profiles",
                             "actionExport_profiles", "actionShow_log_file"}) {
        QVERIFY2(!w.action(name)->isEnabled(), name);
    }
    QVERIFY(w.action("actionExit")->isEnabled());
    QVERIFY(w.action("actionInformation")->isEnabled());
}

void tst_mainwindow::disabledActionsDoNothing()
{
    Window w;
    // A valid form, so that a save that did run would open its dialog.
    w.fill(QStringLiteral("10.0.0.1"), 64087, 64100, QStringLiteral("Secret_1"));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ModalWatcher watcher;

    // trigger() on a disabled QAction emits nothing, and the three key chords are sent to the
    // shown window, where they must have the same lack of effect.
    w.action("actionSave_current_profile")->trigger();
    for (const Qt::Key key : {Qt::Key_S, Qt::Key_I, Qt::Key_E})
        QTest::keyClick(&w.window, key, Qt::ControlModifier);
    // Waits 300 ms and passes only if no dialog or box appeared in that time; the store must also
    // stay empty.
    QVERIFY(TestSupport::nothingHappensWithin(300, [&] { return watcher.dialogsSeen > 0 || !watcher.boxes.isEmpty(); }));
    QCOMPARE(w.profiles->model()->rowCount(), 0);
    QVERIFY(w.window.isVisible());

    // The shortcuts do reach the window: the enabled Ctrl+Q closes it.
    QTest::keyClick(&w.window, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.window.isVisible());
}

// Opens About, reads its title and rejects it, then closes the window through Exit.
void tst_mainwindow::aboutAndExit()
{
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ModalWatcher watcher;
    QString aboutTitle;
    // Takes the title, then rejects the dialog so that it closes before the window is checked.
    watcher.onDialog = [&](QDialog *dialog) {
        aboutTitle = dialog->windowTitle();
        dialog->reject();
    };

    w.action("actionInformation")->trigger();
    // Polled until the watcher has met exactly one dialog.
    QTRY_COMPARE(watcher.dialogsSeen, 1);
    QCOMPARE(aboutTitle, QStringLiteral("About Vorlix"));
    QVERIFY(w.window.isVisible());

    w.action("actionExit")->trigger();
    QTRY_VERIFY(!w.window.isVisible());
}

// The eight checks of Connect (shared with Save), in order; the first failure wins.
void tst_mainwindow::connectionChecks_data()
{
    // Each row gives the form values and the log and box texts of the first failing check; empty
    // texts mean every check passes.
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("gamePort");
    QTest::addColumn<int>("httpPort");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("logText");
    QTest::addColumn<QString>("boxText");

    const QString good = QStringLiteral("Adm_1n");
    // The address is checked before the password, so an empty address hides the empty password.
    QTest::newRow("empty address and password") << "" << 1 << 1 << ""
                                                << "Field 'IP-address' is empty"
                                                << "IP-address field is empty";
    // 256 is out of range for an IPv4 octet, and the address error wins over the zero ports and
    // the empty password of the same row.
    QTest::newRow("wrong address") << "256.1.1.1" << 0 << 0 << ""
                                   << "Field 'IP-address' not correct"
                                   << "Wrong IP address";
    // A valid address lets the game port check run: 0 gets its own message, distinct from the
    // too-big one.
    QTest::newRow("game port 0") << "10.0.0.1" << 0 << 0 << ""
                                 << "Overflow field 'Game-port'"
                                 << "Game-port is 0 or not a number";
    QTest::newRow("game port too big") << "10.0.0.1" << 65536 << 0 << ""
                                       << "Overflow field 'Game-port'"
                                       << "Game-port value too big";
    // -1 draws the too-big message, not the 0-or-not-a-number one, even with an HTTP port and
    // password that pass.
    QTest::newRow("negative game port is too big") << "10.0.0.1" << -1 << 1 << good
                                                   << "Overflow field 'Game-port'"
                                                   << "Game-port value too big";
    // 65535 passes as a game port, so the upper bound is inclusive and the HTTP port of 0 is the
    // first failure.
    QTest::newRow("HTTP port 0") << "10.0.0.1" << 65535 << 0 << ""
                                 << "Overflow field 'HTTP-port'"
                                 << "HTTP-port is 0 or not a number";
    QTest::newRow("HTTP port too big") << "10.0.0.1" << 1 << 70000 << good << "Overflow field 'HTTP-port'"
                                       << "HTTP-port value too big";
    // With all three earlier fields valid (1 is the lowest port allowed), only the password is
    // left to fail.
    QTest::newRow("empty password") << "10.0.0.1" << 1 << 1 << ""
                                    << "Field 'Password' is empty"
                                    << "Password field is empty";
    const QString notCorrect = QStringLiteral("Password field is not correct. Characters allowed: [A-z][0-9][_]");
    QTest::newRow("hyphen") << "10.0.0.1" << 1 << 1 << "adm-in"
                            << "Field 'Password' not correct" << notCorrect;
    QTest::newRow("space") << "10.0.0.1" << 1 << 1 << "adm in"
                           << "Field 'Password' not correct" << notCorrect;
    // Letters outside ASCII are refused, both one that fits in 8 bits (é) and one that does not
    // (the euro sign).
    QTest::newRow("8-bit letter") << "10.0.0.1" << 1 << 1 << QString::fromUtf8("adm\u00e9") << "Field 'Password' not correct" << notCorrect;
    QTest::newRow("beyond 8 bits") << "10.0.0.1" << 1 << 1 << QString::fromUtf8("adm\u20ac") << "Field 'Password' not correct" << notCorrect;
    // Both port bounds, 1 and 65535, pass together with letters, digits and an underscore.
    QTest::newRow("valid") << "10.0.0.1" << 1 << 65535 << "Az_09"
                           << ""
                           << "";
    // 32 characters are still accepted, matching the field's maxLength of 32.
    QTest::newRow("32 characters") << "192.168.0.1" << 64087 << 64100 << QString(32, QLatin1Char('x')) << ""
                                   << "";
}

// Calls the check directly, since values like 0, -1, 65536 and 70000 cannot be entered in the 1 to
// 65535 spin boxes.
void tst_mainwindow::connectionChecks()
{
    QFETCH(QString, address);
    QFETCH(int, gamePort);
    QFETCH(int, httpPort);
    QFETCH(QString, password);
    QFETCH(QString, logText);
    QFETCH(QString, boxText);

    Vorlix_FormCheck::Failure failure;
    // The result must be true exactly when the row expects no message, and on success both failure
    // texts must stay empty.
    QCOMPARE(Vorlix_FormCheck::checkConnection(address, gamePort, httpPort, password, &failure),
             logText.isEmpty());
    QCOMPARE(failure.logText, logText);
    QCOMPARE(failure.boxText, boxText);
}

// Through the form: the box, the log entry, and Connect enabled again afterwards.
void tst_mainwindow::connectFormErrors_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("logText");
    QTest::addColumn<QString>("boxText");

    const QString notCorrect = QStringLiteral("Password field is not correct. Characters allowed: [A-z][0-9][_]");
    QTest::newRow("empty") << ""
                           << "Field 'Password' is empty"
                           << "Password field is empty";
    QTest::newRow("hyphen") << "adm-in"
                            << "Field 'Password' not correct" << notCorrect;
    QTest::newRow("space") << "adm in"
                           << "Field 'Password' not correct" << notCorrect;
}

// Fills a valid address and valid ports so that the password check is the one that fails, then
// clicks Connect and compares the box, the log and the state afterwards.
void tst_mainwindow::connectFormErrors()
{
    QFETCH(QString, password);
    QFETCH(QString, logText);
    QFETCH(QString, boxText);

    Window w;
    w.fill(QStringLiteral("10.0.0.1"), 64087, 64100, password);
    ModalWatcher watcher;
    TestSupport::StdoutCapture capture;
    w.connectButton->click();

    // The box count is polled before the captured output is closed, so the log of the failure is
    // inside the capture.
    QTRY_COMPARE(watcher.boxes.size(), 1);
    const QString out = capture.stop();
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(watcher.boxes.first().text, boxText);
    // This box is parented to the main window, unlike the login failures further down, which come
    // from the server widget.
    QCOMPARE(watcher.boxes.first().parentName, QStringLiteral("MainWindow"));
    QTRY_VERIFY(w.connectButton->isEnabled());
    QVERIFY2(out.contains(logged(QStringLiteral("Vorlix_MainWindow::Program_Connect"), logText)),
             qPrintable(out));
    // Exactly one entry of that type is logged, so the failure is not reported twice.
    QCOMPARE(out.count(QStringLiteral("type:'8'")), 1);
    // A failed check never reaches the console, so the Server tab stays disabled.
    QVERIFY(!w.tabs->isTabEnabled(1));
}

// Types 33 characters; the field's maxLength of 32 drops the final 'b'.
void tst_mainwindow::passwordHoldsAtMost32Characters()
{
    Window w;
    QTest::keyClicks(w.password, QString(32, QLatin1Char('a')) + QLatin1Char('b'));
    QCOMPARE(w.password->text(), QString(32, QLatin1Char('a')));
}

// The checkbox switches the echo mode both ways; each switch is polled.
void tst_mainwindow::displayPassword()
{
    Window w;
    w.display->setChecked(true);
    QTRY_COMPARE(w.password->echoMode(), QLineEdit::Normal);
    w.display->setChecked(false);
    QTRY_COMPARE(w.password->echoMode(), QLineEdit::Password);
}

// Emits the Server's signals directly, with no network, to check the window's reaction on its own.
void tst_mainwindow::tabsFollowTheConsole()
{
    Window w;
    // connected() must leave Connect disabled, so it is disabled first, as during a real attempt.
    w.connectButton->setEnabled(false); // as while connecting

    Q_EMIT w.server->connected();
    QTRY_VERIFY(w.tabs->isTabEnabled(1));
    QCOMPARE(w.tabs->currentIndex(), 0);
    QVERIFY(!w.connectButton->isEnabled());

    // The administrator looks at the console when the connection goes.
    w.tabs->setCurrentIndex(1);
    bool serverTabEnabledWhenLeft = false;
    // Records whether tab 1 was still enabled at the moment the view moved to tab 0, which shows
    // that the window switches to the Connection tab before it disables the Server tab.
    connect(w.tabs, &QTabWidget::currentChanged, this, [&](int index) {
        if (index == 0)
            serverTabEnabledWhenLeft = w.tabs->isTabEnabled(1);
    });
    Q_EMIT w.server->disconnected();
    QTRY_VERIFY(!w.tabs->isTabEnabled(1));
    QCOMPARE(w.tabs->currentIndex(), 0);
    QVERIFY(serverTabEnabledWhenLeft);
    // disconnected() is what enables Connect again.
    QVERIFY(w.connectButton->isEnabled());
}

// The window must stay hidden while the splash screen is loading and must appear once the splash
// emits completed().
void tst_mainwindow::shownOnlyWhenLoadingCompleted()
{
    AppContext *context = AppContext::instance();
    // Held in a QPointer so the test can see the splash being deleted; the window reaches it
    // through the shared AppContext.
    QPointer<Vorlix_SplashScreen> splash = new Vorlix_SplashScreen();
    context->splashScreen = splash;
    QList<int> reported;
    // Records the action index of every progress report made while the window is built.
    connect(splash.data(), &Vorlix_SplashScreen::value_changed, this,
            [&] { reported << splash->currentAction(); });

    Window w;
    // The window reports action 0 before it builds its form and 1 after; the console built
    // with the form reports 2 to 6 itself.
    QVERIFY2(reported.size() >= 2, qPrintable(QString::number(reported.size())));
    QCOMPARE(reported.first(), 0);
    QCOMPARE(reported.last(), 1);
    // The entries between the first and the last, e.g. indexes 1 to 3 of a five-entry list, must
    // all lie in 2..6.
    for (int action : reported.mid(1, reported.size() - 2))
        QVERIFY2(action >= 2 && action <= 6, qPrintable(QString::number(action)));
    // No show() may happen in the 100 ms before completion.
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return w.window.isVisible(); }));

    // Completion must show the window, delete the splash and clear the context's pointer to it.
    Q_EMIT splash->completed();
    QTRY_VERIFY(w.window.isVisible());
    QVERIFY(splash.isNull());
    QCOMPARE(context->splashScreen, nullptr);
}

// With the debug flag, the title gains " (DEBUG)" and the Server tab is enabled without a
// connection, while the Connection tab stays current.
void tst_mainwindow::debugFlagOpensTheServerTab()
{
    AppContext *context = AppContext::instance();
    context->debug = true;
    // Resets the flag even when a check below fails and returns early, so later tests build normal
    // windows.
    auto restore = qScopeGuard([context] { context->debug = false; });

    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Vorlix 0.1.1 (DEBUG)"));
    QVERIFY(w.tabs->isTabEnabled(1));
    QCOMPARE(w.tabs->currentIndex(), 0);
}

// One full session: load a stored profile, connect to a simulator with three players, see them
// listed, then disconnect.
void tst_mainwindow::endToEndAgainstTheSimulator()
{
    SimProcess sim({QStringLiteral("--players"), QStringLiteral("3")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    {
        // The store lives in its own block, so it is destroyed before the window reads the
        // profiles.
        Vorlix_ProfilesDB store;
        // The simulator supplies the host, the password and the HTTP port; the game port is a
        // fixed value.
        QVERIFY(store.addProfile(QStringLiteral("Sim"), sim.host(), sim.password(), 64087, sim.port()));
    }

    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ModalWatcher watcher;

    // Load the profile, then connect.
    QCOMPARE(w.profiles->model()->rowCount(), 1);
    // Makes row 0 current, which is the row the Load button acts on.
    w.profiles->setCurrentIndex(w.profiles->model()->index(0, 0));
    w.loadButton->click();
    QTRY_COMPARE(w.ip->text(), sim.host());
    QCOMPARE(w.password->text(), sim.password());
    QCOMPARE(w.httpPort->value(), int(sim.port()));
    QVERIFY(!w.tabs->isTabEnabled(1)); // loading does not connect

    QSignalSpy connected(w.server, &Server::connected);
    w.connectButton->click();
    // Connect is disabled while the attempt runs, and connected() is awaited for up to 30 s.
    QTRY_VERIFY(!w.connectButton->isEnabled()); // connecting
    QVERIFY(connected.wait(30000));
    QTRY_VERIFY(w.tabs->isTabEnabled(1));
    QCOMPARE(w.tabs->currentIndex(), 0);
    QVERIFY(!w.connectButton->isEnabled());

    // The tables fill from the first refresh.
    w.tabs->setCurrentIndex(1);
    // The players table is looked up only after its button is clicked and is polled until it
    // exists; it must reach three rows, the count the simulator was started with.
    auto *playersButton = w.server->findChild<QPushButton *>(QStringLiteral("players_bt"));
    QVERIFY(playersButton);
    playersButton->click();
    QTableView *players = nullptr;
    QTRY_VERIFY((players = w.server->findChild<QTableView *>(QStringLiteral("playerList"))));
    QTRY_VERIFY_WITH_TIMEOUT(players->model() && players->model()->rowCount() == 3, 30000);
    QVERIFY(watcher.boxes.isEmpty());

    // Disconnect from the console: back to the Connection tab with Connect enabled.
    w.server->findChild<QPushButton *>(QStringLiteral("disconnect_bt"))->click();
    QTRY_VERIFY(w.connectButton->isEnabled());
    QVERIFY(!w.tabs->isTabEnabled(1));
    QCOMPARE(w.tabs->currentIndex(), 0);
    // The watcher's texts are printed on failure, so an unexpected box names itself.
    QVERIFY2(watcher.boxes.isEmpty(), qPrintable(watcher.texts().join(u'\n')));
    // The simulator must exit with code 0 after the session.
    QCOMPARE(sim.stop(), 0);
}

// A wrong password: the console is refused and emits disconnected(), and the window returns to the
// idle state with one box.
void tst_mainwindow::refusedLoginReturnsToDisconnected()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Window w;
    ModalWatcher watcher;

    w.fill(sim.host(), 64087, sim.port(), QStringLiteral("Not_the_password"));
    QSignalSpy disconnected(w.server, &Server::disconnected);
    w.connectButton->click();
    QTRY_VERIFY(!w.connectButton->isEnabled());
    QVERIFY(disconnected.wait(30000));
    QTRY_VERIFY(w.connectButton->isEnabled());
    QVERIFY(!w.tabs->isTabEnabled(1));
    QTRY_COMPARE(watcher.texts(), QStringList{QStringLiteral("Authorization failed")});
    // This box comes from the Server widget, not from the main window.
    QCOMPARE(watcher.boxes.first().parentName, QStringLiteral("server"));
}

void tst_mainwindow::busyServiceIsNamed()
{
    // Another admin client holds the simulator: one accepted call makes it the admin client.
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // A raw socket plays the other admin client and stays open for the whole test, so the
    // simulator remains busy while the window connects.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, sim.port());
    QVERIFY(other.waitForConnected(30000));
    // An XML-RPC call posted by hand; the Content-Length is the body's byte count, computed rather
    // than written out.
    const QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>challenge</methodName><params/></methodCall>";
    other.write("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n\r\n" + body);
    QByteArray answer;
    // Reads until the response's closing tag arrives or 30 s pass without data; a 200 status means
    // the call was accepted.
    while (!answer.contains("</methodResponse>") && other.waitForReadyRead(30000))
        answer += other.readAll();
    QVERIFY(answer.startsWith("HTTP/1.1 200"));

    Window w;
    ModalWatcher watcher;
    // The right password is used, so the busy service is the only reason left for the refusal.
    w.fill(sim.host(), 64087, sim.port(), sim.password());
    QSignalSpy disconnected(w.server, &Server::disconnected);
    w.connectButton->click();
    QVERIFY(disconnected.wait(30000));
    QTRY_VERIFY(w.connectButton->isEnabled());
    QVERIFY(!w.tabs->isTabEnabled(1));
    QTRY_COMPARE(watcher.texts(), QStringList{QStringLiteral("The server's admin service is busy: another admin client "
                                                             "is connected. Close it, or try again later.")});
}

// The auto-reconnect checkbox takes its state from each loaded profile.
void tst_mainwindow::reconnectSettingFromTheProfile()
{
    {
        Vorlix_ProfilesDB db;
        // The first profile has autoReconnect set; the second, added through the five-argument
        // overload, is expected with it off.
        SProfile profile(QStringLiteral("Auto"), QStringLiteral("127.0.0.1"), QStringLiteral("Pass_1"), 64087, 8080);
        profile.autoReconnect = true;
        QVERIFY(db.addProfile(profile));
        QVERIFY(db.addProfile(QStringLiteral("Manual"), QStringLiteral("127.0.0.1"), QStringLiteral("Pass_2"), 64087, 8081));
    }
    Window w;
    auto *reconnect = w.window.findChild<QCheckBox *>(QStringLiteral("autoReconnect"));
    QVERIFY(reconnect);
    QVERIFY(!reconnect->isChecked()); // off by default
    // Row 0 is loaded, then row 1, so the second load must also clear the checkbox, not only set
    // it.
    for (const auto &[row, expected] : {std::pair{0, true}, std::pair{1, false}}) {
        w.profiles->setCurrentIndex(w.profiles->model()->index(row, 0));
        w.loadButton->click();
        QTRY_COMPARE(reconnect->isChecked(), expected);
    }
}

// false connects with the profile as loaded; true changes the HTTP port after loading.
void tst_mainwindow::consoleActionNamesItsProfile_data()
{
    QTest::addColumn<bool>("editAfterLoading");
    QTest::newRow("as loaded") << false;
    QTest::newRow("form changed after loading") << true;
}

// A console line's reply reaches the window's status bar, and its history line names the loaded
// profile only while the form still holds that profile's server.
void tst_mainwindow::consoleActionNamesItsProfile()
{
    QFETCH(bool, editAfterLoading);
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // Emptied so that read() returns only the entry this test creates.
    QDir(Vorlix_ActionHistory::folder()).removeRecursively();
    {
        Vorlix_ProfilesDB store;
        // When the form will be changed, the profile gets a port other than the simulator's: 1, or
        // 2 if the simulator has port 1. With a simulator on 8080 the stored port is 1, and the
        // form is later set back to 8080.
        QVERIFY(store.addProfile(QStringLiteral("Sim"), sim.host(), sim.password(), 64087,
                                 editAfterLoading ? quint16(sim.port() == 1 ? 2 : 1) : sim.port()));
    }
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ModalWatcher watcher;
    w.profiles->setCurrentIndex(w.profiles->model()->index(0, 0));
    w.loadButton->click();
    QTRY_COMPARE(w.ip->text(), sim.host());
    // The edited form now points at the simulator, yet it no longer matches the loaded profile.
    if (editAfterLoading)
        w.httpPort->setValue(sim.port());

    QSignalSpy connected(w.server, &Server::connected);
    w.connectButton->click();
    QVERIFY(connected.wait(30000));
    QTRY_VERIFY(w.tabs->isTabEnabled(1));
    w.tabs->setCurrentIndex(1);
    // Opens the console page and sends a command through its line edit with Return.
    w.server->findChild<QPushButton *>(QStringLiteral("console_bt"))->click();
    auto *line = w.server->findChild<QLineEdit *>(QStringLiteral("commandLine"));
    QVERIFY(line);
    QTRY_VERIFY(line->isVisible());
    line->setText(QStringLiteral("sv_say hello everyone"));
    QTest::keyClick(line, Qt::Key_Return);
    auto *bar = w.window.findChild<QStatusBar *>(QStringLiteral("statusbar"));
    // The reply must reach the status bar; up to 20 s are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(bar->currentMessage(), QStringLiteral("Said to all players: hello everyone"), 20000);

    // Flushed before reading, so that read() can see the entry.
    w.server->flushHistory();
    const QList<Vorlix_ActionHistory::Entry> entries = Vorlix_ActionHistory::read();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().command, QStringLiteral("sv_say hello everyone"));
    // The profile name is recorded only when the form still matches the profile; the port is the
    // simulator's in both rows.
    QCOMPARE(entries.first().profile, editAfterLoading ? QString() : QStringLiteral("Sim"));
    QCOMPARE(entries.first().port, sim.port());
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
