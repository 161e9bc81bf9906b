/*
 * Checks how a server status record reads as map, mode, player and time texts, both from the text
 * helper and from the status strip that shows them, and that the strip fits inside a window built
 * like the main one. initTestCase runs the start-up steps once and keeps the translation catalogue
 * it installs, which cleanupTestCase removes and deletes. The record helper fixes the server name,
 * so each data row varies only level, rules, counts and time. The window test drives the Server
 * widget through its slots by name, as a login and a status reply would, then measures the
 * laid-out labels.
 */
#include "app/Vorlix_Startup.h"
#include "console/SServer.h"
#include "console/Server.h"
#include "console/Vorlix_ServerStatusText.h"
#include "console/Vorlix_StatusStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

// The status line over the console: how a status record reads, and that the strip fits the
// console at the main window's default size.
class tst_serverstatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void texts_data();
    void texts();
    void summary();
    void stripFitsTheWindow_data();
    void stripFitsTheWindow();

private:
    // Set in initTestCase and owned by the test until cleanupTestCase deletes it.
    QTranslator *catalogue = nullptr;
};

namespace {

// Every record gets the name "Test Server", which summary expects as the first field of its text.
SServer record(const QString &level, const QString &rules, int players, int maxPlayers, QTime time)
{
    SServer status;
    status.name = QStringLiteral("Test Server");
    status.level = level;
    status.gameRules = rules;
    status.players = players;
    status.maxPlayers = maxPlayers;
    status.timeRemaining = time;
    return status;
}

} // namespace

void tst_serverstatus::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    // The returned translator is kept so cleanupTestCase can take it off the application again.
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
}

void tst_serverstatus::cleanupTestCase()
{
    // Taken off the application first and then deleted, since the test owns the object
    // installCatalogue handed back.
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

// Each row pairs one record with the four texts expected for it; texts checks the same
// expectations on the helper and on the strip.
void tst_serverstatus::texts_data()
{
    QTest::addColumn<SServer>("status");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("players");
    QTest::addColumn<QString>("time");

    // The QTime becomes hours and minutes, so 12:30 reads "12 h 30 min"; minutes are padded to two
    // digits, as 9:05 giving "9 h 05 min" shows.
    QTest::newRow("known map and mode")
        << record("Multiplayer/c3mp_airport", "TeamDeathMatch", 3, 16, QTime(12, 30))
        << "Airport"
        << "Team Deathmatch"
        << "3/16"
        << "12 h 30 min";
    QTest::newRow("letter case of the ids does not matter")
        << record("multiplayer/C3MP_DAM", "captureTheRelay", 0, 16, QTime(9, 5))
        << "Hydro dam"
        << "Capture the Relay"
        << "0/16"
        << "9 h 05 min";
    // A level named without its folder still maps to its display name.
    QTest::newRow("a level without folder")
        << record("c3mp_rooftop_gardens", "Spears", 1, 12, QTime(0, 0))
        << "Skyline"
        << "Spears"
        << "1/12"
        << "0 min";
    QTest::newRow("unknown map and mode shown as written")
        << record("Multiplayer/c3mp_custom", "InstaGib", 2, 8, QTime(1, 2))
        << "Multiplayer/c3mp_custom"
        << "InstaGib"
        << "2/8"
        << "1 h 02 min";
    // "UNKNOWN" text and -1 counts mark fields the reply lacked; each shows as "?", both counts
    // together as "?/?", and a null QTime also reads "?".
    QTest::newRow("fields the reply did not carry")
        << record("UNKNOWN", "UNKNOWN", -1, -1, QTime()) << "?"
        << "?"
        << "?/?"
        << "?";
    // A default record reads "?" for map, mode and players, but its time reads "0 min", unlike the
    // explicit null QTime of the row above.
    QTest::newRow("nothing read yet") << SServer() << "?"
                                      << "?"
                                      << "?/?"
                                      << "0 min";
    // With zero hours the hour part is dropped, so 0:18 reads "18 min".
    QTest::newRow("minutes only")
        << record("Multiplayer/c3mp_airport", "TeamDeathMatch", 3, 16, QTime(0, 18))
        << "Airport"
        << "Team Deathmatch"
        << "3/16"
        << "18 min";
}

void tst_serverstatus::texts()
{
    QFETCH(SServer, status);
    QFETCH(QString, map);
    QFETCH(QString, mode);
    QFETCH(QString, players);
    QFETCH(QString, time);

    // mapName and gameModeName need an instance, while playersText and timeRemainingText are
    // static.
    Vorlix_ServerStatusText text;
    QCOMPARE(text.mapName(status), map);
    QCOMPARE(text.gameModeName(status), mode);
    QCOMPARE(Vorlix_ServerStatusText::playersText(status), players);
    QCOMPARE(Vorlix_ServerStatusText::timeRemainingText(status), time);

    // The strip must show exactly what the helper produces once setStatus has the same record.
    Vorlix_StatusStrip strip;
    strip.setStatus(status);
    QCOMPARE(strip.mapText(), map);
    QCOMPARE(strip.gameModeText(), mode);
    QCOMPARE(strip.playersText(), players);
    QCOMPARE(strip.timeRemainingText(), time);
    // clear puts the "?" placeholder back in every field, the server name included.
    strip.clear();
    QCOMPARE(strip.mapText(), QStringLiteral("?"));
    QCOMPARE(strip.serverNameText(), QStringLiteral("?"));
}

void tst_serverstatus::summary()
{
    Vorlix_ServerStatusText text;
    // A default record counts as empty; one filled by record does not.
    QVERIFY(Vorlix_ServerStatusText::isEmpty(SServer()));
    const SServer status = record("Multiplayer/c3mp_airport", "TeamDeathMatch", 3, 16, QTime(12, 30));
    QVERIFY(!Vorlix_ServerStatusText::isEmpty(status));
    // The summary joins the name and the four labelled texts with " | ".
    QCOMPARE(text.summary(status),
             QStringLiteral("Test Server | Map: Airport | Mode: Team Deathmatch | Players: 3/16 | "
                            "Time remaining: 12 h 30 min"));
}

void tst_serverstatus::stripFitsTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << "Vorlix Simulated Server";
    // 300 characters is far wider than the window, so this name has to be shortened in its label.
    QTest::newRow("very long name") << QString(300, QLatin1Char('W'));
}

void tst_serverstatus::stripFitsTheWindow()
{
    QFETCH(QString, name);

    // A window laid out like the main window: menu bar, tabs, the console in the server tab.
    QMainWindow window;
    // The menu bar takes height from the window as it does in the main window, so the space left
    // for the console matches.
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto *central = new QWidget(&window);
    auto *centralLayout = new QGridLayout(central);
    auto *tabs = new QTabWidget(central);
    centralLayout->addWidget(tabs, 0, 0);
    tabs->addTab(new QLabel(QStringLiteral("profiles")), QStringLiteral("Connection"));
    auto *tab = new QWidget;
    auto *tabLayout = new QGridLayout(tab);
    // Server builds the strip itself; it is found by type below rather than reached through a
    // member.
    auto *server = new Server(tab);
    tabLayout->addWidget(server, 0, 0);
    tabs->addTab(tab, QStringLiteral("Server"));
    window.setCentralWidget(central);
    // The server tab is made current so that the console is the page laid out when the window is
    // shown.
    tabs->setCurrentIndex(1);

    auto *strip = server->findChild<Vorlix_StatusStrip *>();
    QVERIFY(strip);
    // A full server and a two-digit hour count, then the name under test replaces the record's
    // fixed one.
    SServer status = record("Multiplayer/c3mp_rooftop_gardens", "CaptureTheRelay", 16, 16, QTime(23, 59));
    status.name = name;
    // What a login and a status reply do to the console, without a server.
    QVERIFY(strip->isHidden());
    // The slots are called by name; the strings must match the slot names and the Q_ARG types
    // their parameters, or nothing is called.
    QMetaObject::invokeMethod(server, "Server_ConnectedAuthCheck", Q_ARG(bool, true));
    QMetaObject::invokeMethod(server, "Change_Server_Status", Q_ARG(SServer, status));
    // Only after the login and the status reply is the strip shown.
    QVERIFY(!strip->isHidden());
    strip->setReservedSlotsOff(true); // the longest the strip gets

    // The main window's default size; the strip must fit without the layout asking for more.
    window.resize(1150, 535);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A minimum size hint above 1150 x 535 would mean the strip forces a larger window; the
    // failure message prints the size it needs.
    const QSize needed = window.minimumSizeHint();
    QVERIFY2(needed.width() <= 1150 && needed.height() <= 535,
             qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));
    // The window must also have kept its size after being shown, not been grown by the layout.
    QCOMPARE(window.size(), QSize(1150, 535));

    // Every value shows in full; only an over-long server name is shortened.
    for (QLabel *label : strip->findChildren<QLabel *>()) {
        // A hidden label (the reserved-slot notice of a server with slots on) is never laid out.
        if (label->objectName() == QLatin1String("statusServerName") || label->isHidden())
            continue;
        // A label narrower than its size hint would cut its text, so every shown value except the
        // name must get its full width.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    auto *nameLabel = strip->findChild<QLabel *>(QStringLiteral("statusServerName"));
    QVERIFY(nameLabel);
    // Retried until the name label's text, as it is finally shown, fits within the label's width.
    QTRY_VERIFY(nameLabel->fontMetrics().horizontalAdvance(nameLabel->text()) <= nameLabel->width());
    QCOMPARE(strip->serverNameText(), name);
    QCOMPARE(strip->mapText(), QStringLiteral("Skyline"));
    // A name over 100 characters keeps its full form in the tooltip; a shorter one is shown
    // unchanged, while serverNameText gives the full name in both cases.
    if (name.size() > 100)
        QCOMPARE(nameLabel->toolTip(), name);
    else
        QCOMPARE(nameLabel->text(), name);
    const QWidget *area = server->findChild<QWidget *>(QStringLiteral("widget_area"));
    // The strip's bottom edge lies above the top of widget_area, both in the server widget's
    // coordinates, so the strip sits over the console area.
    QVERIFY(strip->geometry().bottom() < area->mapTo(server, QPoint(0, 0)).y());
}

QTEST_MAIN(tst_serverstatus)
#include "tst_serverstatus.moc"
