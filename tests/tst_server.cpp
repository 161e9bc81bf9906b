/*
 * Drives the server console widget through QtTest. The first cases build a Server on its own and
 * check its layout, its page buttons and the error boxes it opens while no session exists. The
 * later cases start a simulated game server process (SimProcess) or a scripted HTTP peer, then
 * check what the console sends, shows and reports. Connected cases build a Console, which owns the
 * Server, a ModalWatcher that closes every box, and spies on the connected and disconnected
 * signals; the simulator's verbose stderr log is read back through posted() to see the commands in
 * the order they arrived. initTestCase must run first: it installs the catalogue and turns off
 * every confirmation question so that the actions send at once.
 */
#include "app/Vorlix_Startup.h"
#include "console/Players.h"
#include "console/Server.h"
#include "console/Variables.h"
#include "console/Vorlix_ReplyParser.h"
#include "console/Vorlix_StatusStrip.h"
#include "console/Vorlix_VariableTable.h"
#include "net/Vorlix_CryHttp.h"
#include "support/GuiTestSupport.h"
#include "support/ModalWatcher.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_Confirm.h"
#include "ui/Vorlix_CustomSpinbox.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTranslator>

// The server console: its form and page switching, the command paths while disconnected, and the
// whole console driven against the simulated game server.
class tst_server : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void form();
    void pageSwitching();
    // Each slot ending in _data fills the rows that the slot of the same name then runs once per
    // row.
    void commandsWhileDisconnected_data();
    void commandsWhileDisconnected();
    void refusedStartLeavesNoSession();
    void noticesDoNotPile_data();
    void noticesDoNotPile();

    // The cases from here on start a simulator process or a scripted peer and connect the console
    // to it.
    void connectsAndFills();
    void actionsReachSimulator();
    void unsafeNameNeverSent();
    void connectionFails_data();
    void connectionFails();
    void simulatorDies();
    void disconnectMidRefresh();
    void simulatorClosesMidRefresh();
    void loginFailureSaysWhy_data();
    void loginFailureSaysWhy();
    void silentServerIsNoticed();
    void unknownVariablesNamedOnce();
    void busySimulatorIsNamed();
    void reconnectsAfterRestart();
    void reconnectOffReportsTheLoss();
    void disconnectStopsReconnecting();
    void refusedPasswordStopsReconnecting();

private:
    // Installed in initTestCase and removed and deleted in cleanupTestCase; null before that.
    QTranslator *catalogue = nullptr;
};

namespace {

// Upper bound in milliseconds for every wait on the simulator or a box. qWaitFor and the QTRY
// macros return as soon as their condition holds, so the bound only costs time when a check fails.
constexpr int kWait = 20000;
// The refresh tick is 10 s; allow for a loaded machine.
constexpr int kTickWait = 40000;
// Commands 20 ms apart rather than 100: a whole refresh is answered in a second, not in five.
constexpr int kFastPace = 20;

// The button colour that marks the page on show; highlighted() compares every palette group
// against it.
const QColor kHighlight(0xEC, 0xA7, 0x33);

// Bundles one Server window with what the connected cases watch. Members are initialised in
// declaration order, so boxes exists before the server and is destroyed after it. area, the spies
// and strip are all looked up on a server that is already fully constructed.
struct Console
{
    // Boxes can open at any moment while connected (a reply the server did not like); closing
    // them all keeps a test from hanging in a box nobody closes.
    ModalWatcher boxes;
    Server server;
    // Every page lookup and every page wait goes through this scroll area.
    QScrollArea *area = server.findChild<QScrollArea *>(QStringLiteral("widget_area"));
    // Counts from construction on. Cases compare exact counts, so an extra connect or disconnect
    // makes them fail.
    QSignalSpy connectedSpy{&server, &Server::connected};
    QSignalSpy disconnectedSpy{&server, &Server::disconnected};
    Vorlix_StatusStrip *strip = server.findChild<Vorlix_StatusStrip *>();
    // Set in the constructor from the first page shown; null if that page is not a Variables.
    Variables *variables = nullptr;
    // Stays null until playersPage() first switches to the players page.
    Players *players = nullptr;

    Console()
    {
        // The size the form gives the widget (see form()). Showing it makes clicks and visibility
        // checks behave as they do on screen.
        server.resize(1064, 425);
        server.show();
        variables = qobject_cast<Variables *>(TestSupport::pageOnShow(area));
    }

    // Null when no push button has this object name.
    QPushButton *button(const char *name)
    {
        return server.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Clicks a page button and waits for the page to show.
    QWidget *show(const char *buttonName)
    {
        // Kept so the wait below can tell when the scroll area's widget changes.
        QWidget *before = TestSupport::pageOnShow(area);
        QTest::mouseClick(button(buttonName), Qt::LeftButton);
        // Clicking the page already shown changes nothing, so the wait may run out.
        (void)QTest::qWaitFor([&] { return TestSupport::pageOnShow(area) != before; }, 2000);
        return TestSupport::pageOnShow(area);
    }

    // Clicks only on the first call and caches the page, so later calls neither click nor change
    // the page on show.
    Players *playersPage()
    {
        if (!players)
            players = qobject_cast<Players *>(show("players_bt"));
        return players;
    }

    // Opens the players page if needed and returns the model of the named table, or null when no
    // table view has that name.
    QAbstractItemModel *table(const char *name)
    {
        playersPage();
        auto *view = players->findChild<QTableView *>(QString::fromLatin1(name));
        return view ? view->model() : nullptr;
    }

    // Returns false at once when StartConnection refuses to start. Otherwise it waits for the
    // first connected signal.
    bool connectTo(SimProcess &sim)
    {
        if (!server.StartConnection(sim.host(), sim.password(), 64087, sim.port()))
            return false;
        // Expects no earlier connected signal. A second connect through the same Console needs the
        // spy cleared first, as disconnectMidRefresh does.
        return QTest::qWaitFor([&] { return connectedSpy.count() == 1; }, kWait);
    }
};

bool highlighted(QPushButton *button)
{
    // Each of the three groups must match: a button coloured in the active group alone does not
    // count as highlighted.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (button->palette().color(group, QPalette::Button) != kHighlight)
            return false;
    }
    return true;
}

// The commands a --verbose simulator logged, in order.
QStringList posted(const QString &simLog)
{
    return TestSupport::postedCommands(simLog);
}

// Runs commands on the simulator through a session of its own; the status reply at the end
// shows that every command before it was run.
bool prepare(SimProcess &sim, const QStringList &commands)
{
    // A session of its own, separate from any Console, so the simulator holds this state before
    // the console under test logs in.
    Vorlix_CryHttp session;
    // Spies are attached before connect so that an early signal is not missed.
    QSignalSpy authorized(&session, &Vorlix_CryHttp::authorization);
    QSignalSpy status(&session, &Vorlix_CryHttp::status_received);
    if (!session.connect(sim.host(), sim.password(), 64087, sim.port()))
        return false;
    // Fails on a timeout, or when the first authorization signal carries false, as it does for a
    // wrong password.
    if (!QTest::qWaitFor([&] { return authorized.count() == 1; }, kWait)
        || !authorized.at(0).at(0).toBool())
        return false;
    // A send that fails ends the preparation with false, and later commands are not sent.
    for (const QString &command : commands + QStringList{QStringLiteral("status")}) {
        if (!session.send(command))
            return false;
    }
    return QTest::qWaitFor([&] { return status.count() == 1; }, kWait);
}

// Reads one variable straight from the simulator.
// True when the console sent a set command of the variable with this value.
bool simGotValue(SimProcess &sim, const QString &name, double value)
{
    // The first word of a command must equal the name and the rest must parse as a number equal to
    // value. For example, "g_timelimit 25" matches 25, but "g_timelimit abc" does not, because ok
    // stays false.
    for (const QString &command : posted(sim.errorOutput())) {
        bool ok = false;
        if (command.section(QLatin1Char(' '), 0, 0) == name && command.section(QLatin1Char(' '), 1).toDouble(&ok) == value && ok)
            return true;
    }
    return false;
}

// Column 0 text of every row, in model order. The model must not be null.
QStringList column0(QAbstractItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

} // namespace

void tst_server::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    // The returned translator is kept so that cleanupTestCase can remove and delete it.
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
    // These cases are about what the actions send; the questions before them are tested apart.
    for (const QString &key : Vorlix_Confirm::keys())
        Vorlix_Confirm::setAsks(key, false);
}

void tst_server::cleanupTestCase()
{
    // Removed from the application before it is deleted.
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_server::form()
{
    // Never shown; only the form's names, sizes and grid are checked.
    Server server;
    QCOMPARE(server.objectName(), QStringLiteral("widget_server"));
    QCOMPARE(server.windowTitle(), QStringLiteral("Widget_server"));
    QCOMPARE(server.size(), QSize(1064, 425));

    auto *outer = server.findChild<QGridLayout *>(QStringLiteral("gridLayout_2"));
    auto *inner = server.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(outer && inner);
    QCOMPARE(server.layout(), outer);
    QCOMPARE(outer->itemAtPosition(0, 0)->layout(), inner);
    QCOMPARE(inner->spacing(), 0);

    // Row 5 is left out of this table: it holds the spacer, checked below, that separates the page
    // buttons from Disconnect.
    const struct
    {
        const char *name;
        int row;
        const char *text;
    } buttons[] = {{"variables_bt", 0, "Variables"}, {"changemap_bt", 1, "Change map"}, {"players_bt", 2, "Players"}, {"other_bt", 3, "Other"}, {"console_bt", 4, "Console"}, {"disconnect_bt", 6, "Disconnect"}};
    for (const auto &b : buttons) {
        auto *button = server.findChild<QPushButton *>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(inner->itemAtPosition(b.row, 0)->widget(), button);
        QCOMPARE(button->text(), QString::fromLatin1(b.text));
        QCOMPARE(button->minimumSize(), QSize(120, 40));
        QCOMPARE(button->maximumSize(), QSize(120, 40));
    }
    QVERIFY(!server.findChild<QPushButton *>(QStringLiteral("disconnect_bt"))->icon().isNull());
    QVERIFY(inner->itemAtPosition(5, 0)->spacerItem());

    auto *area = server.findChild<QScrollArea *>(QStringLiteral("widget_area"));
    QVERIFY(area);
    int row, column, rowSpan, columnSpan;
    inner->getItemPosition(inner->indexOf(area), &row, &column, &rowSpan, &columnSpan);
    // Column 1, spanning all seven rows of the button column.
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 1, 7, 1}));
    // Small enough for a 1024 x 600 screen (tst_windowsizes); larger pages scroll.
    QVERIFY(area->minimumWidth() <= 700 && area->minimumHeight() <= 405);
    // 16777215 is QWIDGETSIZE_MAX, Qt's value for no limit.
    QCOMPARE(area->maximumSize(), QSize(16777215, 16777215));
    QCOMPARE(area->lineWidth(), 1);
    QVERIFY(area->widgetResizable());

    // The console opens on the variables page; the status strip shows only while connected.
    QCOMPARE(TestSupport::pageOnShow(area)->objectName(), QStringLiteral("widget_variables"));
    auto *strip = server.findChild<Vorlix_StatusStrip *>();
    QVERIFY(strip);
    QVERIFY(strip->isHidden());
}

void tst_server::pageSwitching()
{
    Console c;
    QVERIFY(highlighted(c.button("variables_bt")));

    // Players and Variables are clicked twice in a row. This also checks that a click on the page
    // already shown keeps that page and its highlight.
    const struct
    {
        const char *button;
        const char *page;
    } steps[] = {{"players_bt", "widget_player"}, {"players_bt", "widget_player"}, {"changemap_bt", "widget_changemap"}, {"other_bt", "widget_other"}, {"console_bt", "widget_console"}, {"variables_bt", "widget_variables"}, {"variables_bt", "widget_variables"}};
    // The first players page seen; every later visit must show the same object.
    QWidget *playersPage = nullptr;
    // No page ever leaves its place in the console: taking pages out and putting them back on
    // each switch crashed the program under a screen reader.
    const QList<QWidget *> pages = {c.server.findChild<QWidget *>(QStringLiteral("widget_variables")),
                                    c.server.findChild<QWidget *>(QStringLiteral("widget_player")),
                                    c.server.findChild<QWidget *>(QStringLiteral("widget_changemap")),
                                    c.server.findChild<QWidget *>(QStringLiteral("widget_other")),
                                    c.server.findChild<QWidget *>(QStringLiteral("widget_console"))};
    QVERIFY(!pages.contains(nullptr));
    // The parent of each page before any click; every step compares against these.
    QList<QWidget *> parents;
    for (QWidget *page : pages)
        parents << page->parentWidget();
    QVERIFY(!parents.contains(nullptr));
    for (const auto &step : steps) {
        QTest::mouseClick(c.button(step.button), Qt::LeftButton);
        QTRY_COMPARE(TestSupport::pageOnShow(c.area)->objectName(), QString::fromLatin1(step.page));
        // Exactly the clicked page button is highlighted. qstrcmp returns 0 only for equal names.
        for (const char *name : {"variables_bt", "changemap_bt", "players_bt", "other_bt", "console_bt"})
            QCOMPARE(highlighted(c.button(name)), qstrcmp(name, step.button) == 0);
        // The same page object every time: pages are kept, not rebuilt.
        if (qstrcmp(step.page, "widget_player") == 0) {
            QVERIFY(!playersPage || playersPage == TestSupport::pageOnShow(c.area));
            playersPage = TestSupport::pageOnShow(c.area);
        }
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(pages.at(i)->parentWidget(), parents.at(i));
    }
    // Disconnect is not a page button and is never highlighted.
    QVERIFY(!highlighted(c.button("disconnect_bt")));
}

void tst_server::commandsWhileDisconnected_data()
{
    QTest::addColumn<QString>("button");
    // One box per command the button sends while disconnected, so the count equals the number of
    // commands.
    QTest::addColumn<int>("boxes");

    QTest::newRow("refresh players") << "refreshPlayer_bt" << 1;
    QTest::newRow("refresh bans") << "refreshBan_bt" << 1;
    QTest::newRow("kick: the command and its refresh") << "kickPlayer_bt" << 2;
    QTest::newRow("ban a listed player: the command and two refreshes") << "assignBan_bt" << 3;
}

void tst_server::commandsWhileDisconnected()
{
    QFETCH(QString, button);
    QFETCH(int, boxes);

    Console c;
    Players *page = c.playersPage();
    QVERIFY(page);
    // Feeds a status reply straight into the page's slot, so the player table gets one row without
    // any server. The line is in the form the page parses.
    QMetaObject::invokeMethod(
        page, "received_status_playerlist",
        Q_ARG(QString, QStringLiteral("Server Status:\nConnection Status:\n"
                                      "name: Bob  id: 1  ip: 10.0.0.1:1  ping: 5  state: 3 profile: 7\n")));
    auto *view = page->findChild<QTableView *>(QStringLiteral("playerList"));
    // Kick and ban act on the current row, so one must be selected.
    view->setCurrentIndex(view->model()->index(0, 0));

    ModalWatcher &watcher = c.boxes;
    QTest::mouseClick(page->findChild<QPushButton *>(button), Qt::LeftButton);
    QTRY_COMPARE(watcher.count(), boxes);
    // QTRY stops as soon as the count reaches boxes; this then checks that no further box follows
    // within 100 ms.
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return watcher.count() != boxes; }));
    for (const ModalWatcher::Box &box : watcher.seen()) {
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Not connected to server"));
    }
}

void tst_server::refusedStartLeavesNoSession()
{
    Console c;
    ModalWatcher &watcher = c.boxes;
    // Captures stdout so that the log line of the refused start can be checked after stop().
    TestSupport::StdoutCapture capture;
    QVERIFY(!c.server.StartConnection(QStringLiteral("127.0.0.1"), QString(), 64087, 8080));
    const QString log = capture.stop();
    QCOMPARE(watcher.texts(), QStringList{"Cannot start the connection to server"});
    QVERIFY2(log.contains(QStringLiteral("Cannot start CryHTTP connection with '127.0.0.1:8080'")),
             qPrintable(log));

    // Queued, so the slot runs from the event loop that the QTRY below spins.
    QMetaObject::invokeMethod(&c.server, "Send_Command", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("status")));
    QTRY_COMPARE(watcher.count(), 2);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Not connected to server"));
    // Neither signal fires: a refused start counts as no session at all, not as a session that
    // failed.
    QCOMPARE(c.connectedSpy.count(), 0);
    QCOMPARE(c.disconnectedSpy.count(), 0);
}

void tst_server::noticesDoNotPile_data()
{
    QTest::addColumn<QByteArray>("slot");
    // An empty command means the slot takes no argument. text is the box text; logged is the
    // stdout line that each call must write.
    QTest::addColumn<QString>("command"); // the slot's argument; none when empty
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    QTest::newRow("reserved slots inactive") << QByteArray("Received_ReservedSlotUnactive") << QString()
                                             << "Reserved slot system is currently unactive"
                                             << "Reserved slot system unactive";
    QTest::newRow("unknown command") << QByteArray("Received_UnknownCommand") << "fly"
                                     << "Unknown command 'fly'"
                                     << "Unknown command 'fly'";
}

void tst_server::noticesDoNotPile()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, logged);

    Server server;
    server.show();
    // Queues the slot, with or without its argument, so it runs later from the event loop rather
    // than inside this lambda.
    auto notice = [&] {
        if (command.isEmpty())
            QMetaObject::invokeMethod(&server, slot.constData(), Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(&server, slot.constData(), Qt::QueuedConnection, Q_ARG(QString, command));
    };

    // Two notices, as from two refresh ticks, then a probe behind them: the first notice opens its
    // box, the second arrives in that box's event loop, then the probe counts the boxes on screen
    // and closes them.
    TestSupport::StdoutCapture capture;
    // Both notices are queued before any event loop runs, so the second is delivered while the
    // first one's box is open.
    notice();
    notice();
    QStringList open;
    bool probed = false;
    // A plain QObject as the context, so the lambda is queued behind the two notices and runs
    // after them.
    QObject probe;
    QMetaObject::invokeMethod(
        &probe,
        [&] {
            QList<QMessageBox *> boxes;
            // Records the title and text of each visible message box among the top-level widgets,
            // then closes those boxes in a second loop.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    boxes << box;
            }
            for (QMessageBox *box : std::as_const(boxes)) {
                open << box->windowTitle() + QLatin1Char('/') + box->text();
                box->close();
            }
            probed = true;
        },
        Qt::QueuedConnection);
    // Done when the probe has run and no modal widget is left, that is, when the first notice's
    // box has returned.
    const bool done = QTest::qWaitFor([&] { return probed && !QApplication::activeModalWidget(); }, kWait);
    const QString log = capture.stop(); // before any check, so that a failure shows
    QVERIFY(done);
    // A single box: the second notice was logged but opened none.
    QCOMPARE(open, QStringList{QStringLiteral("Error/") + text});
    // Every notice is still logged.
    QVERIFY2(log.count(logged) == 2, qPrintable(log));

    // Closed once, the notice opens no box again on this connection; it is still logged.
    ModalWatcher watcher;
    TestSupport::StdoutCapture again;
    // Direct this time: the slot runs inside invokeMethod, so the log and the box count can be
    // checked right after.
    if (command.isEmpty())
        QMetaObject::invokeMethod(&server, slot.constData(), Qt::DirectConnection);
    else
        QMetaObject::invokeMethod(&server, slot.constData(), Qt::DirectConnection, Q_ARG(QString, command));
    QVERIFY(again.stop().contains(logged));
    QCOMPARE(watcher.count(), 0);
}

void tst_server::connectsAndFills()
{
    // Four simulated players. --verbose makes the simulator log each command it receives on
    // stderr, which posted() reads.
    SimProcess sim({"--verbose", "--players", "4"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    // State the console must read back: reserved slots on, one reserved name and one ban.
    QVERIFY(prepare(sim, {"net_reserved_slot_system 1", "net_add_reserved_slot Trent", "ban Eve"}));

    Console c;
    // 20 ms between commands, so the 50 commands of the first refresh arrive in about a second.
    c.server.setSessionSendInterval(kFastPace);
    QVERIFY(c.variables);
    // Put every spin box off the value the simulator holds, so the read-back shows.
    const QList<SVariableDefinition> &definitions = Vorlix_VariableTable::variables();
    // 47 variables; with the three list commands that makes the 50 commands expected below.
    QCOMPARE(definitions.size(), 47);
    QList<Vorlix_CustomSpinbox *> boxes;
    for (const SVariableDefinition &definition : definitions) {
        auto *box = c.variables->findChild<Vorlix_CustomSpinbox *>(QString::fromLatin1(definition.name));
        QVERIFY2(box, definition.name);
        // The read-back below expects each definition's initial value. So each box is set to the
        // maximum when the initial value equals the minimum, and to the minimum otherwise, which
        // always differs from the initial value.
        box->setValue(definition.initial == definition.minimum ? definition.maximum : definition.minimum);
        boxes << box;
    }

    ModalWatcher &watcher = c.boxes;
    QVERIFY(c.connectTo(sim));
    QVERIFY(c.server.isConnected());
    QVERIFY(c.strip->isVisible());

    // After the login: the three lists, then every variable in page order.
    QStringList expected{"status", "ban_status", "net_list_reserved_slot"};
    expected << c.variables->get_list();
    QCOMPARE(expected.size(), 50);
    QStringList sent;
    // Re-reads the log until the commands after the last login reach the expected count. The last
    // login is the console's, so the commands of prepare()'s earlier session are dropped.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            sent = posted(sim.errorOutput());
            const int login = sent.lastIndexOf(QStringLiteral("authenticate <hidden>"));
            sent = login < 0 ? QStringList() : sent.mid(login + 1);
            return sent.size() >= expected.size();
        }(),
        kWait);
    // Order matters: the three list commands come first, then the variables in the order get_list
    // returns.
    QCOMPARE(sent.mid(0, expected.size()), expected);

    for (int i = 0; i < definitions.size(); ++i) {
        // prepare() set net_reserved_slot_system to 1; every other variable keeps its initial
        // value.
        const double value = qstrcmp(definitions.at(i).name, "net_reserved_slot_system") == 0
                                 ? 1.0
                                 : definitions.at(i).initial;
        QTRY_COMPARE_WITH_TIMEOUT(boxes.at(i)->value(), value, kWait);
    }

    // The players in the simulator's order. The other two tables hold the one entry each that
    // prepare() added.
    QTRY_COMPARE_WITH_TIMEOUT(column0(c.table("playerList")),
                              QStringList({"Nomad", "Prophet", "Psycho", "Hawk"}), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(column0(c.table("banList")), QStringList{"Eve"}, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(column0(c.table("reservedSlotList")), QStringList{"Trent"}, kWait);

    QCOMPARE(c.server.currentStatus().name, QStringLiteral("Vorlix Simulated Server"));
    QCOMPARE(c.strip->serverNameText(), QStringLiteral("Vorlix Simulated Server"));
    QCOMPARE(c.strip->mapText(), QStringLiteral("Airport"));
    QCOMPARE(c.strip->gameModeText(), QStringLiteral("Team Deathmatch"));
    QCOMPARE(c.strip->playersText(), QStringLiteral("4/16"));
    // A fresh simulator's round: 30 minutes, just begun.
    QVERIFY2(QStringList({"30 min", "29 min"}).contains(c.strip->timeRemainingText()),
             qPrintable(c.strip->timeRemainingText()));
    QCOMPARE(watcher.count(), 0);
    QCOMPARE(c.disconnectedSpy.count(), 0);

    // Disconnect: no box, the strip goes, the tables keep what they showed.
    QTest::mouseClick(c.button("disconnect_bt"), Qt::LeftButton);
    QTRY_COMPARE(c.disconnectedSpy.count(), 1);
    QVERIFY(!c.server.isConnected());
    QVERIFY(c.strip->isHidden());
    // The strip's texts reset to "?" once it is hidden.
    QCOMPARE(c.strip->mapText(), QStringLiteral("?"));
    // The tables are not cleared on disconnect.
    QCOMPARE(column0(c.table("playerList")).size(), 4);
    // No box appears within 200 ms of a disconnect the user asked for.
    QVERIFY(TestSupport::nothingHappensWithin(200, [&] { return watcher.count() > 0; }));
}

void tst_server::actionsReachSimulator()
{
    SimProcess sim({"--verbose", "--players", "4"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    Variables *variables = c.variables;
    ModalWatcher &watcher = c.boxes;
    // Refreshes back to back, so the check of the next tick below does not wait out 10 s.
    c.server.setRefreshInterval(500);
    c.server.setSessionSendInterval(kFastPace);
    QVERIFY(c.connectTo(sim));
    QTRY_COMPARE_WITH_TIMEOUT(c.table("playerList")->rowCount(), 4, kWait);

    // Kick Hawk: the command, then the refresh that drops him.
    auto *view = c.players->findChild<QTableView *>(QStringLiteral("playerList"));
    // Row 3 is the last of the four players; the kick acts on the current row.
    view->setCurrentIndex(view->model()->index(3, 0));
    QTest::mouseClick(c.players->findChild<QPushButton *>(QStringLiteral("kickPlayer_bt")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(column0(c.table("playerList")), QStringList({"Nomad", "Prophet", "Psycho"}),
                              kWait);
    QVERIFY(posted(sim.errorOutput()).contains(QStringLiteral("kick Hawk")));

    // A committed spin box change and a map change.
    c.show("variables_bt");
    auto *limit = variables->findChild<Vorlix_CustomSpinbox *>(QStringLiteral("g_timelimit"));
    QVERIFY(limit);
    // A value the box does not already hold, so the edit is a real change: 25, or 30 when the box
    // already shows 25.
    const double newLimit = limit->value() == 25 ? 30 : 25;
    // Focus, select all, type and press Return, as a user would. The check below waits for the
    // resulting set command in the simulator log.
    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, QString::number(newLimit));
    QTest::keyClick(limit, Qt::Key_Return);
    // The simulator serves one admin client, the console itself: its log shows the command, and
    // the refresh below reads the value back from it.
    QTRY_VERIFY_WITH_TIMEOUT(simGotValue(sim, QStringLiteral("g_timelimit"), newLimit), kWait);

    // Slot arguments: the game rules first, then the map.
    QMetaObject::invokeMethod(&c.server, "Send_Map_Gamerules", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("CaptureTheRelay")),
                              Q_ARG(QString, QStringLiteral("c3mp_dam")));
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).contains(QStringLiteral("gl_map c3mp_dam")), kWait);
    const QStringList afterMap = posted(sim.errorOutput());
    // The game rules command is logged immediately before the map command.
    QCOMPARE(afterMap.at(afterMap.indexOf(QStringLiteral("gl_map c3mp_dam")) - 1),
             QStringLiteral("gl_gamerules CaptureTheRelay"));

    // The next refresh tick brings both back.
    QTRY_COMPARE_WITH_TIMEOUT(c.strip->mapText(), QStringLiteral("Hydro dam"), kTickWait);
    QCOMPARE(c.strip->gameModeText(), QStringLiteral("Capture the Relay"));
    QCOMPARE(c.server.currentStatus().level, QStringLiteral("Multiplayer/c3mp_dam"));
    // count() matches only the bare "g_timelimit" read, not the set command. A second read means
    // at least one refresh ran after the first.
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).count(QStringLiteral("g_timelimit")) >= 2, kWait);
    // The value that refresh read back must not undo the edit.
    QVERIFY(TestSupport::nothingHappensWithin(500, [&] { return limit->value() != newLimit; }));

    // Reserved slots are off on a fresh simulator; an unknown command gets its own box.
    QTRY_VERIFY(watcher.texts().contains(QStringLiteral("Reserved slot system is currently unactive")));
    QMetaObject::invokeMethod(&c.server, "Send_Command", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("no_such_command")));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.texts().contains(QStringLiteral("Unknown command 'no_such_command'")),
                             kWait);
    // Every box in this case is titled Error, the notice and the unknown command alike.
    for (const QString &title : watcher.titles())
        QCOMPARE(title, QStringLiteral("Error"));
}

void tst_server::unsafeNameNeverSent()
{
    SimProcess sim({"--verbose"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    ModalWatcher &watcher = c.boxes;
    QVERIFY(c.connectTo(sim));
    Players *page = c.playersPage();
    QVERIFY(page);
    // The notice of the fresh simulator's reserved slots comes with the first refresh's lists.
    QTRY_VERIFY(watcher.texts().contains(QStringLiteral("Reserved slot system is currently unactive")));
    // Cleared so that the checks below see only boxes from the ban attempt.
    watcher.clear();
    TestSupport::StdoutCapture capture;
    // A name containing a semicolon. The box and the log both name the whole command that was
    // refused.
    page->findChild<QLineEdit *>(QStringLiteral("argBan"))->setText(QStringLiteral("Bob;quit"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("addBan_bt")), Qt::LeftButton);
    QTRY_VERIFY(watcher.texts().contains(QStringLiteral("Cannot send command 'ban Bob;quit' to server")));
    // The refreshes that follow it still go out.
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).count(QStringLiteral("ban_status")) >= 2, kWait);
    const QString log = capture.stop();
    QVERIFY2(log.contains(QStringLiteral("Unable to send command 'ban Bob;quit'")), qPrintable(log));
    // No logged command contains the name, even in part.
    for (const QString &command : posted(sim.errorOutput()))
        QVERIFY2(!command.contains(QStringLiteral("Bob")), qPrintable(command));
    // The refusal is not reported as a lost connection.
    QVERIFY(!watcher.texts().contains(QStringLiteral("Not connected to server")));
}

void tst_server::connectionFails_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("box");
    QTest::newRow("wrong password") << true << "Authorization failed";
    QTest::newRow("nobody listening") << false << "Cannot connect to server";
}

void tst_server::connectionFails()
{
    QFETCH(bool, wrongPassword);
    QFETCH(QString, box);

    // Used in both rows; in the second row only its port is replaced.
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    quint16 port = sim.port();
    if (!wrongPassword) {
        // Listens only inside this block. reserve is destroyed at the closing brace, so nothing
        // listens on the port when the console tries it.
        QTcpServer reserve; // a port nobody listens on
        QVERIFY(reserve.listen(QHostAddress::LocalHost));
        port = reserve.serverPort();
    }

    Console c;
    ModalWatcher &watcher = c.boxes;
    // StartConnection succeeds in both rows. The failure comes later, as one box and one
    // disconnected signal.
    QVERIFY(c.server.StartConnection(sim.host(), wrongPassword ? QStringLiteral("Wrong_1") : sim.password(),
                                     64087, port));
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    QCOMPARE(watcher.texts(), QStringList{box});
    QCOMPARE(watcher.titles(), QStringList{"Error"});
    QCOMPARE(c.connectedSpy.count(), 0);
    QVERIFY(!c.server.isConnected());
    QVERIFY(c.strip->isHidden());
}

void tst_server::simulatorDies()
{
    // Held by pointer so that it can be stopped and then destroyed while the console stays alive.
    auto sim = std::make_unique<SimProcess>();
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorOutput()));
    Console c;
    ModalWatcher &watcher = c.boxes;
    QVERIFY(c.connectTo(*sim));
    // A non-negative player count means the first status reply has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(c.server.currentStatus().players >= 0, kWait);

    sim->stop();
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    QVERIFY2(watcher.texts().contains(QStringLiteral("The connection to the server was lost")),
             qPrintable(watcher.texts().join(QLatin1Char('|'))));
    QVERIFY(!c.server.isConnected());
    QVERIFY(c.strip->isHidden());
    sim.reset();
    // With the process gone, no second disconnect is reported.
    QVERIFY(TestSupport::nothingHappensWithin(300, [&] { return c.disconnectedSpy.count() > 1; }));
}

void tst_server::disconnectMidRefresh()
{
    // Slow replies keep the first refresh in flight while the user disconnects.
    SimProcess sim({"--delay", "30"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    ModalWatcher &watcher = c.boxes;
    QVERIFY(c.connectTo(sim));
    // The status is answered; the rest of the refresh is still on its way.
    QTRY_VERIFY_WITH_TIMEOUT(c.server.currentStatus().players >= 0, kWait);
    QTest::mouseClick(c.button("disconnect_bt"), Qt::LeftButton);
    QTRY_COMPARE(c.disconnectedSpy.count(), 1);
    // Replies still on their way must land harmlessly.
    QVERIFY(TestSupport::nothingHappensWithin(1500, [&] {
        // Ends early on a second disconnect, or on a connection error box caused by the late
        // replies.
        return c.disconnectedSpy.count() > 1 || watcher.texts().contains(QStringLiteral("Cannot connect to server"));
    }));
    QVERIFY(!watcher.texts().contains(QStringLiteral("Cannot connect to server")));

    // And the console connects again afterwards.
    c.connectedSpy.clear();
    QVERIFY(c.connectTo(sim));
    // Disconnects through the slot instead of the button; queued so that it runs inside the QTRY
    // loop.
    QMetaObject::invokeMethod(&c.server, "Server_Disconnect", Qt::QueuedConnection);
    QTRY_COMPARE(c.disconnectedSpy.count(), 2);
    QCOMPARE(sim.stop(), 0);
}

void tst_server::simulatorClosesMidRefresh()
{
    // The simulator is told to close the connection partway through. The console must report one
    // loss and nothing after it.
    SimProcess sim({"--close-after", "8"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    ModalWatcher &watcher = c.boxes;
    QVERIFY(c.connectTo(sim));
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    QVERIFY2(watcher.texts().contains(QStringLiteral("The connection to the server was lost")),
             qPrintable(watcher.texts().join(QLatin1Char('|'))));
    QVERIFY(!c.server.isConnected());
    QVERIFY(TestSupport::nothingHappensWithin(300, [&] { return c.disconnectedSpy.count() > 1; }));
    QCOMPARE(sim.stop(), 0);
}

void tst_server::loginFailureSaysWhy_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QString>("box");

    // Wraps text as the single string of an XML-RPC method response, inside an HTTP 200 reply with
    // a matching Content-Length.
    auto rpc = [](const QByteArray &text) {
        const QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value><string>" + text
                                + "</string></value></param></params></methodResponse>";
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    using R = QList<QByteArray>;
    // Each row gives the replies the scripted peer sends in turn, and the one box the console must
    // show.
    QTest::newRow("web page") << R{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found"}
                              << "This port does not answer as a game server admin service (HTTP status 404)";
    QTest::newRow("fault") << R{"HTTP/1.1 200 OK\r\nContent-Length: 52\r\n\r\n"
                                "<methodResponse><fault><value/></fault></methodResponse>"}
                           << "This port does not answer as a game server admin service";
    // A single scripted reply answers the challenge; the console must then say the login was not
    // completed.
    QTest::newRow("silence after the challenge") << R{rpc("c1")} << "The server did not complete the login";
    QTest::newRow("busy") << R{"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"}
                          << "The server's admin service is busy: another admin client is connected. Close it, "
                             "or try again later.";
}

void tst_server::loginFailureSaysWhy()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, box);

    ScriptedHttpServer peer;
    for (const QByteArray &reply : replies)
        peer.addReply(reply);
    Console c;
    // Short session timeouts, so the rows where the peer goes silent end quickly.
    c.server.setSessionTimeouts(800, 5000);
    QVERIFY(c.server.StartConnection(QStringLiteral("127.0.0.1"), QStringLiteral("pw"), 64087, peer.port()));
    // Never stuck in "connecting": the console says what happened and is ready again.
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    QCOMPARE(c.boxes.texts(), QStringList{box});
    QCOMPARE(c.connectedSpy.count(), 0);
    QVERIFY(!c.server.isConnected());
}

void tst_server::silentServerIsNoticed()
{
    SimProcess sim({QStringLiteral("--verbose")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    // Shortened timeouts, so an unanswered command is noticed well within kWait.
    c.server.setSessionTimeouts(5000, 1500);
    c.server.setSessionSendInterval(kFastPace);
    QVERIFY(c.connectTo(sim));
    QTRY_VERIFY_WITH_TIMEOUT(c.server.currentStatus().players >= 0, kWait);
    // 50 logged commands: the three lists and the 47 variables of the first refresh.
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).size() >= 50, kWait); // the first refresh is answered

    // The process stops: its connection stays open, nothing answers.
    QVERIFY(sim.suspend());
    TestSupport::StdoutCapture capture;
    // One player refresh, then two refresh ticks, all queued while the first command is still
    // unanswered.
    QMetaObject::invokeMethod(&c.server, "Send_Refresh_Players", Qt::QueuedConnection);
    QMetaObject::invokeMethod(&c.server, "Timer_timeout", Qt::QueuedConnection);
    QMetaObject::invokeMethod(&c.server, "Timer_timeout", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    const QString log = capture.stop();
    QVERIFY2(c.boxes.texts().contains(QStringLiteral("The server stopped answering")),
             qPrintable(c.boxes.texts().join(QLatin1Char('|'))));
    // No refresh piled up behind the unanswered command.
    QCOMPARE(log.count(QStringLiteral("CryHTTP queue not empty")), 2);
    // Resumed before stop so that the process can exit normally.
    QVERIFY(sim.resume());
    QCOMPARE(sim.stop(), 0);
}

void tst_server::unknownVariablesNamedOnce()
{
    // The simulator answers these three variables as unknown.
    SimProcess sim({QStringLiteral("--verbose"), QStringLiteral("--unknown-variables"), QStringLiteral("g_timelimit,sv_votingRatio,g_scoreLimit")});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    c.server.setSessionSendInterval(kFastPace);
    QVERIFY(c.connectTo(sim));
    // The reserved-slot system is off on this server: one box, and the strip says so.
    QTRY_COMPARE_WITH_TIMEOUT(c.boxes.texts().filter(QStringLiteral("these variables")).size(), 1, kWait);
    (void)TestSupport::nothingHappensWithin(300, [&] {
        return c.boxes.texts().filter(QStringLiteral("variable")).size() > 1
               || !c.boxes.texts().filter(QStringLiteral("Unknown command")).isEmpty();
    });
    // Every box that mentions variables; there must be one box naming all three.
    const QStringList named = c.boxes.texts().filter(QStringLiteral("variable"));
    QCOMPARE(named.size(), 1);
    QVERIFY(c.boxes.texts().filter(QStringLiteral("Unknown command")).isEmpty());
    for (const char *name : {"g_timelimit", "sv_votingRatio", "g_scoreLimit"}) {
        QVERIFY2(named.first().contains(QString::fromLatin1(name), Qt::CaseInsensitive), qPrintable(named.first()));
        auto *box = c.variables->findChild<QAbstractSpinBox *>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
        // The names here are spelled as the simulator lists them, so a failed exact lookup falls
        // back to a case-insensitive match over every spin box.
        if (!box) { // object names are the server's spelling
            for (auto *candidate : c.variables->findChildren<QAbstractSpinBox *>()) {
                if (candidate->objectName().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                    box = candidate;
            }
        }
        QVERIFY(box);
        // An unknown variable's box is disabled, with a tooltip giving the reason.
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->toolTip(), QStringLiteral("The server does not know this variable"));
    }
    // A variable the server knows stays enabled.
    QVERIFY(c.variables->findChild<QAbstractSpinBox *>(QStringLiteral("g_friendlyfireratio"))->isEnabled());
    QTRY_VERIFY(c.strip->reservedSlotsOffShown());
    // The notice shows on the strip and opens exactly one box.
    QCOMPARE(c.boxes.texts().count(QStringLiteral("Reserved slot system is currently unactive")), 1);

    // The next refresh brings the same answers: no box at all.
    const int boxes = c.boxes.count();
    const int before = posted(sim.errorOutput()).size();
    // A queued refresh tick; 50 new log lines mean it was answered.
    QMetaObject::invokeMethod(&c.server, "Timer_timeout", Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).size() >= before + 50, kWait);
    QVERIFY(TestSupport::nothingHappensWithin(300, [&] { return c.boxes.count() != boxes; }));
    QCOMPARE(sim.stop(), 0);
}

namespace {

// The same text as the busy row of loginFailureSaysWhy.
const QString kBusy = QStringLiteral("The server's admin service is busy: another admin client is connected. "
                                     "Close it, or try again later.");

// Another admin client: one accepted call makes a connection the simulator's admin client.
bool holdService(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWait))
        return false;
    const QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>challenge</methodName><params/></methodCall>";
    socket.write("POST /RPC2 HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    QByteArray answer;
    while (!answer.contains("</methodResponse>") && socket.waitForReadyRead(kWait))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 200");
}

// The boxes but the notice a fresh simulator gives (its reserved-slot system is off).
QStringList errorBoxes(ModalWatcher &watcher)
{
    QStringList texts = watcher.texts();
    texts.removeAll(QStringLiteral("Reserved slot system is currently unactive"));
    return texts;
}

// Each login by any client is logged once as the hidden authenticate command.
int logins(const QString &simLog)
{
    return int(posted(simLog).count(QStringLiteral("authenticate <hidden>")));
}

} // namespace

void tst_server::busySimulatorIsNamed()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    QTcpSocket other;
    // other stays open for the whole case, so the console's login finds the service busy.
    QVERIFY(holdService(other, sim.port()));
    Console c;
    QVERIFY(c.server.StartConnection(sim.host(), sim.password(), 64087, sim.port()));
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    // QTRY, because the box may appear after the disconnected signal.
    QTRY_COMPARE(c.boxes.texts(), QStringList{kBusy});
    QCOMPARE(c.connectedSpy.count(), 0);
}

void tst_server::reconnectsAfterRestart()
{
    // Three players; the simulator restarts partway through and pauses before it listens again.
    SimProcess sim({"--verbose", "--players", "3", "--restart-after", "3", "--restart-pause", "1"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    c.server.setAutoReconnect(true);
    QList<int> attempts;
    // Records each attempt number it is given and returns a 400 ms pause before every attempt. The
    // first call must get 1.
    c.server.setReconnectPauses([&attempts](int attempt) {
        attempts << attempt;
        return 400;
    });
    QVERIFY(c.connectTo(sim));
    QTRY_COMPARE_WITH_TIMEOUT(c.table("playerList")->rowCount(), 3, kWait);

    // The restart: the pages keep their data, greyed, and the strip counts the attempts.
    QTRY_VERIFY_WITH_TIMEOUT(c.server.isReconnecting(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(c.strip->noticeText().startsWith(QLatin1String("Reconnecting")), kWait);
    QVERIFY2(c.strip->noticeText().contains(QLatin1String("(attempt ")), qPrintable(c.strip->noticeText()));
    // Pages are disabled while reconnecting but keep their rows.
    QVERIFY(!c.players->isEnabled());
    QVERIFY(!c.variables->isEnabled());
    QCOMPARE(c.table("playerList")->rowCount(), 3);
    // No disconnected signal during a reconnect: the window is not told of the loss.
    QCOMPARE(c.disconnectedSpy.count(), 0);

    // Back: logged in again, the refresh runs again, the window heard nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!c.server.isReconnecting() && c.server.isConnected(), kWait);
    QVERIFY(c.players->isEnabled());
    QCOMPARE(c.strip->noticeText(), QString());
    QVERIFY(logins(sim.errorOutput()) >= 2);
    // The commands after the latest login include status, so the refresh started again on the new
    // session.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const QStringList now = posted(sim.errorOutput());
                                 return now.mid(now.lastIndexOf(QStringLiteral("authenticate <hidden>"))).contains(QStringLiteral("status"));
                             }()),
                             kWait);
    QVERIFY(!attempts.isEmpty());
    QCOMPARE(attempts.first(), 1);
    // connected fired only for the first login.
    QCOMPARE(c.connectedSpy.count(), 1);
    QCOMPARE(c.disconnectedSpy.count(), 0);
    // The reserved-slot notice is the only box allowed.
    QVERIFY2(errorBoxes(c.boxes).isEmpty(), qPrintable(c.boxes.texts().join(QLatin1Char('\n'))));
}

void tst_server::reconnectOffReportsTheLoss()
{
    SimProcess sim({"--verbose", "--restart-after", "2", "--restart-pause", "0.5"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c; // the setting is off by default
    QVERIFY(c.connectTo(sim));
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    QVERIFY(!c.server.isReconnecting());
    QTRY_COMPARE(errorBoxes(c.boxes), QStringList{QStringLiteral("The connection to the server was lost")});
    // Well after the simulator is back, still the one login.
    QTRY_VERIFY_WITH_TIMEOUT(sim.errorOutput().contains(QLatin1String("restart: listening again")), kWait);
    QVERIFY(TestSupport::nothingHappensWithin(1500, [&] { return logins(sim.errorOutput()) > 1; }));
    QCOMPARE(logins(sim.errorOutput()), 1);
}

void tst_server::disconnectStopsReconnecting()
{
    SimProcess sim({"--verbose", "--restart-after", "2", "--restart-pause", "0.5"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Console c;
    c.server.setAutoReconnect(true);
    // A 1.5 s pause leaves time to click Disconnect while the countdown shows.
    c.server.setReconnectPauses([](int) { return 1500; });
    QVERIFY(c.connectTo(sim));
    QTRY_VERIFY_WITH_TIMEOUT(c.strip->noticeText().startsWith(QLatin1String("Reconnecting in")), kWait);
    QVERIFY(c.server.isReconnecting());
    QTest::mouseClick(c.button("disconnect_bt"), Qt::LeftButton);
    QTRY_COMPARE(c.disconnectedSpy.count(), 1);
    QVERIFY(!c.server.isReconnecting());
    QCOMPARE(c.strip->noticeText(), QString());
    // The players page may never have been opened in this case; if it was, it must be enabled
    // again.
    QVERIFY(c.players == nullptr || c.players->isEnabled());
    QVERIFY(c.variables->isEnabled());
    // Past the pause and the simulator's return: no attempt was made.
    QTRY_VERIFY_WITH_TIMEOUT(sim.errorOutput().contains(QLatin1String("restart: listening again")), kWait);
    // Longer than the 1.5 s pause, so an attempt that had been scheduled would show up here.
    QVERIFY(TestSupport::nothingHappensWithin(2000, [&] { return logins(sim.errorOutput()) > 1; }));
    QCOMPARE(logins(sim.errorOutput()), 1);
    QVERIFY2(errorBoxes(c.boxes).isEmpty(), qPrintable(c.boxes.texts().join(QLatin1Char('\n'))));
}

void tst_server::refusedPasswordStopsReconnecting()
{
    // The server comes back with another password: the first refused login ends the attempts.
    auto first = std::make_unique<SimProcess>(QStringList{"--verbose"});
    QVERIFY2(first->isRunning(), qPrintable(first->errorOutput()));
    // The second simulator takes the same port, so the console's reconnect attempts reach it.
    const quint16 port = first->port();
    Console c;
    c.server.setAutoReconnect(true);
    // With 300 ms pauses, a second attempt would fall well inside the 1000 ms checked at the end.
    c.server.setReconnectPauses([](int) { return 300; });
    QVERIFY(c.connectTo(*first));
    // Stopping the first simulator starts the reconnect attempts.
    QCOMPARE(first->stop(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(c.server.isReconnecting(), kWait);

    // Its second argument gives this simulator a password the console does not have.
    SimProcess second({"--verbose", "--port", QString::number(port)}, QStringLiteral("Another_Password_9"));
    QVERIFY2(second.isRunning(), qPrintable(second.errorOutput()));
    QTRY_COMPARE_WITH_TIMEOUT(c.disconnectedSpy.count(), 1, kWait);
    // A refused password ends reconnecting; it is reported as one disconnect with one box.
    QVERIFY(!c.server.isReconnecting());
    QTRY_COMPARE(c.boxes.texts(), QStringList{QStringLiteral("Authorization failed")});
    // Three pauses' worth.
    QVERIFY(TestSupport::nothingHappensWithin(1000, [&] { return logins(second.errorOutput()) > 1; }));
}

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(tst_server)
#include "tst_server.moc"
