/*
 * Drives the change-map page through Page. Page owns a page and the widgets it looks up by object
 * name, and its chooseMode and chooseMap wait until the page has filled in the maps or the
 * description. initTestCase sets up identity, meta types, catalogue and context and switches every
 * confirmation off; cleanupTestCase removes the catalogue. The tests cover the lists, each map's
 * description and picture, the changed_map signal with its mode and map ids, the messages written
 * to standard output when sending fails, and the page following the server status.
 */
#include "app/Vorlix_Startup.h"
#include "console/ChangeMap.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_Confirm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTranslator>

// The change-map page: game modes, compatible maps, description and picture, and the request.
class tst_changemap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void initialState();
    void everyModeOffersAllMaps_data();
    void everyModeOffersAllMaps();
    void mapShowsDescriptionAndPicture_data();
    void mapShowsDescriptionAndPicture();
    void otherModeOrPlaceholderClearsTheMap();
    void changeMap_data();
    void changeMap();
    void failures_data();
    void failures();
    void unknownModeKeepsTheList();
    void opensOnWhatTheServerPlays_data();
    void opensOnWhatTheServerPlays();
    void rowsAsHighAsTableRows();

private:
    QTranslator *catalogue = nullptr;
};

namespace {

// Members are initialised in declaration order, so page exists before the lookups run. A missing
// child leaves its pointer null, which initialState checks.
struct Page
{
    ChangeMap page;
    QComboBox *modes = page.findChild<QComboBox *>(QStringLiteral("gamerulesList"));
    QListWidget *maps = page.findChild<QListWidget *>(QStringLiteral("mapList"));
    QLabel *description = page.findChild<QLabel *>(QStringLiteral("mapDescription"));
    QLabel *picture = page.findChild<QLabel *>(QStringLiteral("mapScreenshot"));
    QPushButton *send = page.findChild<QPushButton *>(QStringLiteral("mapSend_bt"));

    // Returns false when the text is not in the combo box or no map arrives within five seconds.
    bool chooseMode(const QString &mode)
    {
        const int index = modes->findText(mode);
        if (index < 0)
            return false;
        modes->setCurrentIndex(index);
        return QTest::qWaitFor([&] { return maps->count() > 0; }, 5000);
    }

    bool chooseMap(const QString &map)
    {
        // Exactly one item must match, and the method then waits up to five seconds for the
        // description that the selection fills in.
        const QList<QListWidgetItem *> found = maps->findItems(map, Qt::MatchExactly);
        if (found.size() != 1)
            return false;
        maps->setCurrentItem(found.first());
        return QTest::qWaitFor([&] { return !description->text().isEmpty(); }, 5000);
    }
};

// Builds the text of a log line written by the change request, in the form failures looks for in
// standard output.
QString logged(const QString &message)
{
    return QStringLiteral("function:'ChangeMap::Change_Map' - message:'%1'").arg(message);
}

// The modes in combo order after the placeholder at index 0. kMaps is the list every mode must
// offer, in order.
const QStringList kModes = {"Crash Site", "Capture the Relay", "Team Deathmatch", "Deathmatch",
                            "Extraction", "Assault", "Hunter", "Spears"};
const QStringList kMaps = {"Airport", "Brooklyn Bridge", "Financial District", "Central Cavern",
                           "East River", "Hydro dam", "Penn Depot", "Museum", "Hell's Kitchen",
                           "Skyline", "Chinatown", "Williamsburg"};

QStringList texts(QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

void tst_changemap::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
    // These cases are about what the actions send; the questions before them are tested apart.
    for (const QString &key : Vorlix_Confirm::keys())
        Vorlix_Confirm::setAsks(key, false);
}

void tst_changemap::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_changemap::initialState()
{
    Page p;
    QVERIFY(p.modes && p.maps && p.description && p.picture && p.send);
    // Nine entries: the placeholder and the eight kModes. The placeholder has no tooltip, and each
    // mode has one.
    QCOMPARE(p.modes->count(), 9);
    QCOMPARE(p.modes->currentIndex(), 0);
    QCOMPARE(p.modes->itemText(0), QStringLiteral("<Choose game mode>"));
    QVERIFY(p.modes->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    for (int i = 0; i < kModes.size(); ++i) {
        QCOMPARE(p.modes->itemText(i + 1), kModes.at(i));
        QVERIFY(!p.modes->itemData(i + 1, Qt::ToolTipRole).toString().isEmpty());
    }
    QCOMPARE(p.maps->count(), 0);
    QVERIFY(p.description->text().isEmpty());
    QVERIFY(p.picture->text().isEmpty());
    QVERIFY(p.picture->pixmap().isNull());
    // The size that the map pixmaps are checked against below.
    QCOMPARE(p.picture->size(), QSize(478, 270));
    QCOMPARE(p.send->text(), QStringLiteral("Change map"));
    QCOMPARE(p.page.windowTitle(), QStringLiteral("Widget_changemap"));
}

void tst_changemap::everyModeOffersAllMaps_data()
{
    QTest::addColumn<QString>("mode");
    for (const QString &mode : kModes)
        QTest::newRow(qPrintable(mode)) << mode;
}

void tst_changemap::everyModeOffersAllMaps()
{
    QFETCH(QString, mode);
    Page p;
    QVERIFY(p.chooseMode(mode));
    QCOMPARE(texts(p.maps), kMaps);
    // Choosing a mode selects no map and gives the items no tooltips.
    QVERIFY(!p.maps->currentItem());
    for (int i = 0; i < p.maps->count(); ++i)
        QVERIFY(p.maps->item(i)->toolTip().isEmpty());
}

void tst_changemap::mapShowsDescriptionAndPicture_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("players");
    // Indexed like kMaps. players follows from size: Large gives "10-12", Small gives "6-10" and
    // any other size gives "8-12". For example, index 5, "Hydro dam", is Large and gives "10-12".
    const QStringList sizes = {"Large", "Large", "Large", "Large", "Small", "Large",
                               "Medium", "Large", "Medium", "Small", "Large", "Medium"};
    for (int i = 0; i < kMaps.size(); ++i) {
        const QString players = sizes.at(i) == "Large" ? "10-12" : sizes.at(i) == "Small" ? "6-10"
                                                                                          : "8-12";
        QTest::newRow(qPrintable(kMaps.at(i))) << kMaps.at(i) << sizes.at(i) << players;
    }
}

void tst_changemap::mapShowsDescriptionAndPicture()
{
    QFETCH(QString, map);
    QFETCH(QString, size);
    QFETCH(QString, players);

    Page p;
    // Every mode offers the same maps, so one mode serves every row.
    QVERIFY(p.chooseMode(QStringLiteral("Extraction")));
    QVERIFY(p.chooseMap(map));
    // The first line is not checked; the second and third carry the size and the recommended
    // players.
    const QStringList lines = p.description->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1), QStringLiteral("MAP SIZE: ") + size);
    QCOMPARE(lines.at(2), QStringLiteral("RECOMMENDED: %1 players").arg(players));
    // The compiled-in picture exists and fills the picture area exactly.
    QCOMPARE(p.picture->pixmap().size(), QSize(478, 270));
}

void tst_changemap::otherModeOrPlaceholderClearsTheMap()
{
    Page p;
    QVERIFY(p.chooseMode(QStringLiteral("Hunter")));
    QVERIFY(p.chooseMap(QStringLiteral("Museum")));
    QVERIFY(!p.picture->pixmap().isNull());

    // Another mode offers the same maps, but none is current and the details are gone.
    p.modes->setCurrentIndex(p.modes->findText(QStringLiteral("Spears")));
    // Switching mode clears the details and refills the list with all 12 maps. The 50 ms check
    // then proves that no late update brings the description or picture back.
    QTRY_VERIFY(p.description->text().isEmpty());
    QTRY_COMPARE(p.maps->count(), 12);
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return !p.description->text().isEmpty() || !p.picture->pixmap().isNull(); }));
    QVERIFY(!p.maps->currentItem());

    QVERIFY(p.chooseMap(QStringLiteral("Skyline")));
    // Index 0 is the placeholder, so the list empties and the details are cleared.
    p.modes->setCurrentIndex(0);
    QTRY_COMPARE(p.maps->count(), 0);
    QVERIFY(p.description->text().isEmpty());
    QVERIFY(p.picture->pixmap().isNull());
}

void tst_changemap::changeMap_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("modeId");
    QTest::addColumn<QString>("mapId");

    QTest::newRow("team deathmatch") << "Team Deathmatch"
                                     << "Financial District"
                                     << "TeamDeathMatch"
                                     << "c3mp_canyon";
    QTest::newRow("deathmatch") << "Deathmatch"
                                << "Airport"
                                << "DeathMatch"
                                << "c3mp_airport";
    QTest::newRow("relay") << "Capture the Relay"
                           << "Hell's Kitchen"
                           << "CaptureTheRelay"
                           << "c3mp_river";
    QTest::newRow("crash site") << "Crash Site"
                                << "Skyline"
                                << "CrashSite"
                                << "c3mp_rooftop_gardens";
    QTest::newRow("spears") << "Spears"
                            << "Williamsburg"
                            << "Spears"
                            << "c3mp_tanker";
}

void tst_changemap::changeMap()
{
    QFETCH(QString, mode);
    QFETCH(QString, map);
    QFETCH(QString, modeId);
    QFETCH(QString, mapId);

    Page p;
    // The spy counts changed_map emissions; the one emission must carry the mode id and the map id
    // as strings.
    QSignalSpy changed(&p.page, &ChangeMap::changed_map);
    QVERIFY(p.chooseMode(mode));
    QVERIFY(p.chooseMap(map));
    p.send->click();
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), QList<QVariant>({modeId, mapId}));
    // The button stays enabled after sending, so another request can follow.
    QVERIFY(p.send->isEnabled());
}

void tst_changemap::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    // The setup word decides what failures prepares: nothing, a mode alone, or a mode and a map
    // followed by one forced change.
    QTest::newRow("nothing chosen") << "nothing"
                                    << "Map not selected";
    QTest::newRow("mode without map") << "mode"
                                      << "Map not selected";
    QTest::newRow("placeholder with a map") << "placeholder"
                                            << "Gamemode not selected";
    QTest::newRow("unknown mode text") << "mode text"
                                       << "Unable to recover gamemode from the list";
    QTest::newRow("unknown map text") << "map text"
                                      << "Unable to recover map from the list";
}

void tst_changemap::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);

    Page p;
    QSignalSpy changed(&p.page, &ChangeMap::changed_map);
    if (setup != "nothing")
        QVERIFY(p.chooseMode(QStringLiteral("Assault")));
    if (setup != "nothing" && setup != "mode")
        QVERIFY(p.chooseMap(QStringLiteral("Museum")));
    // The states below cannot be reached by clicking; they check the page's own guards.
    QSignalBlocker blocker(p.modes);
    // With the combo box's signals blocked, the page does not react to these changes. Either the
    // map stays chosen while the box shows the placeholder, or the texts no longer match any known
    // mode or map.
    if (setup == "placeholder")
        p.modes->setCurrentIndex(0);
    if (setup == "mode text")
        p.modes->setItemText(p.modes->currentIndex(), QStringLiteral("Assault "));
    if (setup == "map text")
        p.maps->currentItem()->setText(QStringLiteral("museum"));

    // Output is captured until stop, which returns the full text. The retry waits for the line
    // because sending may log later than the click.
    TestSupport::StdoutCapture capture;
    p.send->click();
    QTRY_VERIFY2(capture.text().contains(logged(message)), qPrintable(capture.text()));
    const QString out = capture.stop();
    QCOMPARE(changed.count(), 0);
    QVERIFY(p.send->isEnabled());
    QVERIFY2(out.contains(logged(message)), qPrintable(out));
    QCOMPARE(out.count(QStringLiteral("type:'8'")), 1); // the checks stop at the first failure
}

void tst_changemap::unknownModeKeepsTheList()
{
    Page p;
    QVERIFY(p.chooseMode(QStringLiteral("Hunter")));
    // Item 2 is "Capture the Relay", the second mode. Once renamed it matches no known id, so
    // choosing it logs the not-found message and the 12 maps from Hunter stay in the list.
    p.modes->setItemText(2, QStringLiteral("Relay race"));

    TestSupport::StdoutCapture capture;
    p.modes->setCurrentIndex(2);
    const QString notFound = QStringLiteral("function:'ChangeMap::Selected_GameRule' - message:'Gamemode ID for Gamemode 'Relay race' not found'");
    QTRY_VERIFY2(capture.text().contains(notFound), qPrintable(capture.text()));
    capture.stop();
    QCOMPARE(p.maps->count(), 12);
}

QTEST_MAIN(tst_changemap)
void tst_changemap::opensOnWhatTheServerPlays_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("map");

    // level is "Multiplayer/" followed by a map id, and an empty chosen leaves the placeholder
    // current when the status arrives. mode and map are what the page must then show; an empty map
    // means no current item.
    QTest::newRow("nothing chosen yet") << ""
                                        << "Multiplayer/c3mp_airport"
                                        << "TeamDeathMatch"
                                        << "Team Deathmatch"
                                        << "Airport";
    // Ids match without regard to letter case.
    QTest::newRow("ids in other letter case") << ""
                                              << "multiplayer/C3MP_DAM"
                                              << "captureTheRelay"
                                              << "Capture the Relay"
                                              << "Hydro dam";
    // An unknown game rules id leaves the placeholder current and no map chosen.
    QTest::newRow("a mode the catalogue lacks") << ""
                                                << "Multiplayer/c3mp_airport"
                                                << "InstaGib"
                                                << "<Choose game mode>"
                                                << "";
    // A mode chosen by hand is kept, and no map is made current.
    QTest::newRow("the administrator's choice stays") << "Spears"
                                                      << "Multiplayer/c3mp_airport"
                                                      << "TeamDeathMatch"
                                                      << "Spears"
                                                      << "";
}

// The page opens on the game mode and map of the last status until a mode is chosen.
void tst_changemap::opensOnWhatTheServerPlays()
{
    QFETCH(QString, chosen);
    QFETCH(QString, level);
    QFETCH(QString, rules);
    QFETCH(QString, mode);
    QFETCH(QString, map);

    Page p;
    if (!chosen.isEmpty())
        QVERIFY(p.chooseMode(chosen));
    SServer status;
    status.level = level;
    status.gameRules = rules;
    p.page.Show_Server_Status(status);
    // A queued change notice must not undo it.
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return p.modes->currentText() != mode; }));
    // Compares against an empty string when no map is current.
    QCOMPARE(p.maps->currentItem() ? p.maps->currentItem()->text() : QString(), map);
}

// The map list's rows have the height of a table row.
void tst_changemap::rowsAsHighAsTableRows()
{
    Page p;
    // The page is shown and exposed so that item rectangles come from a real layout.
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QVERIFY(p.chooseMode(QStringLiteral("Team Deathmatch")));
    QTableView table;
    // A fresh table's default row height is the reference, and every map row must equal it
    // exactly.
    const int tableRow = table.verticalHeader()->defaultSectionSize();
    QVERIFY(tableRow > 0);
    for (int row = 0; row < p.maps->count(); ++row)
        QCOMPARE(p.maps->visualItemRect(p.maps->item(row)).height(), tableRow);
}

#include "tst_changemap.moc"
