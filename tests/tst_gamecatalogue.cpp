/*
 * Checks the game catalogue: the three lists it builds into lists of pointers owned by the caller,
 * their texts once the catalogue translator is installed, the flag-and-mask compatibility check,
 * and the lookups from names or ids back to entries. initTestCase installs the translator, then
 * builds all three lists once for the whole run. cleanupTestCase frees the entries, then removes
 * and deletes the translator. Each data function supplies rows that its paired test reads with
 * QFETCH.
 */
#include "app/Vorlix_Startup.h"
#include "console/Vorlix_GameCatalogue.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// The game catalogue: the tables, their catalogue texts, compatibility and the lookups.
class tst_gamecatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void tables();
    void mapDescriptions_data();
    void mapDescriptions();
    void otherDescriptions();
    void compatibility_data();
    void compatibility();
    void idLookup_data();
    void idLookup();
    void typedLookup_data();
    void typedLookup();

private:
    // Returned by installCatalogue and owned here: cleanupTestCase removes it from the application
    // and then deletes it.
    QTranslator *translator = nullptr;
    // Entries are allocated by the Build functions and freed with qDeleteAll at the end; every
    // test reads the same lists, so none of them may change the lists.
    QList<SGameRule *> gameRules;
    QList<SMap *> maps;
    QList<SModifier *> modifiers;
};

void tst_gamecatalogue::initTestCase()
{
    translator = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    // Stops the run early if the catalogue did not load, since the text comparisons below rely on
    // it.
    QVERIFY(!translator->isEmpty());
    Vorlix_GameCatalogue::BuildGameRulesList(gameRules);
    Vorlix_GameCatalogue::BuildMapsList(maps);
    Vorlix_GameCatalogue::BuildModifiersList(modifiers);
}

void tst_gamecatalogue::cleanupTestCase()
{
    qDeleteAll(gameRules);
    qDeleteAll(maps);
    qDeleteAll(modifiers);
    // Taken off the application first, so the application holds no pointer to it once it is
    // deleted.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void tst_gamecatalogue::tables()
{
    QStringList ruleIds;
    QList<int> flags;
    for (const SGameRule *rule : gameRules) {
        ruleIds << rule->id;
        flags << rule->flag;
    }
    QCOMPARE(ruleIds, QStringList({"CrashSite", "CaptureTheRelay", "TeamDeathMatch", "DeathMatch",
                                   "Extraction", "Assault", "Hunter", "Spears"}));
    // One bit per rule in list order, except that the last two rules share bit 64, so a mask
    // cannot tell Hunter from Spears.
    QCOMPARE(flags, QList<int>({1, 2, 4, 8, 16, 32, 64, 64}));
    QCOMPARE(gameRules.at(1)->name, QStringLiteral("Capture the Relay"));

    QStringList mapIds;
    for (const SMap *map : maps) {
        mapIds << map->id;
        // 127 sets every bit from 1 to 64, so each map offers every rule flag in the table.
        QCOMPARE(map->gameRulesMask, 127);
        // The id, not the shown name, names the screenshot, e.g. ':/maps_screen/c3mp_river.jpg'
        // for Hell's Kitchen.
        QCOMPARE(map->screenshot, ":/maps_screen/" + map->id + ".jpg");
    }
    QCOMPARE(mapIds, QStringList({"c3mp_airport", "c3mp_bridge", "c3mp_canyon", "c3mp_cave",
                                  "c3mp_con_ed", "c3mp_dam", "c3mp_fields", "c3mp_museum",
                                  "c3mp_river", "c3mp_rooftop_gardens", "c3mp_swamp_boat",
                                  "c3mp_tanker"}));
    // Index 8 is c3mp_river in the id list above, so shown names and ids do not follow each other.
    QCOMPARE(maps.at(8)->name, QStringLiteral("Hell's Kitchen"));

    QStringList modifierNames;
    QList<int> masks;
    for (const SModifier *modifier : modifiers) {
        modifierNames << modifier->name;
        masks << modifier->gameRulesMask;
    }
    QCOMPARE(modifierNames, QStringList({"Standard", "Pro", "Vanilla", "Beginners Playground"}));
    // 95 is 127 without bit 32, the Assault flag, so Vanilla is the one modifier not offered with
    // Assault.
    QCOMPARE(masks, QList<int>({127, 127, 95, 127}));

    // A second build appends a fresh copy after what is there.
    QList<SGameRule *> twice;
    Vorlix_GameCatalogue::BuildGameRulesList(twice);
    Vorlix_GameCatalogue::BuildGameRulesList(twice);
    // Two builds into one list give 2 × 8 entries; index 8 is the first entry of the second copy,
    // a new object with the same id.
    QCOMPARE(twice.size(), 16);
    QCOMPARE(twice.at(8)->id, QStringLiteral("CrashSite"));
    QVERIFY(twice.at(8) != twice.at(0));
    // Both copies belong to this local list and are freed here, apart from the shared lists.
    qDeleteAll(twice);
}

void tst_gamecatalogue::mapDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("players");

    QTest::newRow("Airport") << "Airport"
                             << "Large"
                             << "10-12";
    QTest::newRow("Brooklyn Bridge") << "Brooklyn Bridge"
                                     << "Large"
                                     << "10-12";
    QTest::newRow("Financial District") << "Financial District"
                                        << "Large"
                                        << "10-12";
    QTest::newRow("Central Cavern") << "Central Cavern"
                                    << "Large"
                                    << "10-12";
    QTest::newRow("East River") << "East River"
                                << "Small"
                                << "6-10";
    QTest::newRow("Hydro dam") << "Hydro dam"
                               << "Large"
                               << "10-12";
    QTest::newRow("Penn Depot") << "Penn Depot"
                                << "Medium"
                                << "8-12";
    QTest::newRow("Museum") << "Museum"
                            << "Large"
                            << "10-12";
    QTest::newRow("Hell's Kitchen") << "Hell's Kitchen"
                                    << "Medium"
                                    << "8-12";
    QTest::newRow("Skyline") << "Skyline"
                             << "Small"
                             << "6-10";
    QTest::newRow("Chinatown") << "Chinatown"
                               << "Large"
                               << "10-12";
    QTest::newRow("Williamsburg") << "Williamsburg"
                                  << "Medium"
                                  << "8-12";
}

void tst_gamecatalogue::mapDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, players);

    // findMap accepts the shown name, so each row is keyed by it; the description must be a
    // sentence ending in a period, then the size line, then the player line, joined by single
    // newlines.
    const SMap *map = Vorlix_GameCatalogue::findMap(maps, name);
    QVERIFY(map);
    const QStringList lines = map->description.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).endsWith(QLatin1Char('.')));
    QCOMPARE(lines.at(1), "MAP SIZE: " + size);
    QCOMPARE(lines.at(2), "RECOMMENDED: " + players + " players");
}

void tst_gamecatalogue::otherDescriptions()
{
    for (const SGameRule *rule : gameRules) {
        // Each rule description must be longer than its name by more than 20 characters and must
        // be one line; the name is printed if the check fails.
        QVERIFY2(rule->description.size() > rule->name.size() + 20, qPrintable(rule->name));
        QVERIFY(!rule->description.contains(QLatin1Char('\n')));
    }
    // Index 2 is Vanilla, whose description is just its name; the other three must end in a
    // period.
    QCOMPARE(modifiers.at(2)->description, QStringLiteral("Vanilla"));
    for (const SModifier *modifier : {modifiers.at(0), modifiers.at(1), modifiers.at(3)})
        QVERIFY2(modifier->description.endsWith(QLatin1Char('.')), qPrintable(modifier->name));
}

void tst_gamecatalogue::compatibility_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("offered");

    // These rows fix how isCompatible behaves: a flag is offered only when all its bits lie in the
    // mask, e.g. mask 95 = 64+16+8+4+2+1 lacks 32. A zero flag matches only the empty mask, and
    // flag 3 with mask 1 misses bit 2, so sharing one bit is not enough.
    QTest::newRow("map for Crash Site") << 127 << 1 << true;
    QTest::newRow("map for Hunter") << 127 << 64 << true;
    QTest::newRow("Vanilla for Assault") << 95 << 32 << false;
    QTest::newRow("Vanilla for Spears") << 95 << 64 << true;
    QTest::newRow("Vanilla for Extraction") << 95 << 16 << true;
    QTest::newRow("no flag, some mask") << 127 << 0 << false;
    QTest::newRow("no flag, no mask") << 0 << 0 << true;
    QTest::newRow("empty mask") << 0 << 4 << false;
    QTest::newRow("flag of two bits, one in mask") << 1 << 3 << false;
}

void tst_gamecatalogue::compatibility()
{
    QFETCH(int, mask);
    QFETCH(int, flag);
    QFETCH(bool, offered);
    QCOMPARE(Vorlix_GameCatalogue::isCompatible(mask, flag), offered);
}

void tst_gamecatalogue::idLookup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");

    QTest::newRow("Team Deathmatch") << "rule"
                                     << "Team Deathmatch"
                                     << "TeamDeathMatch";
    QTest::newRow("Deathmatch") << "rule"
                                << "Deathmatch"
                                << "DeathMatch";
    QTest::newRow("Capture the Relay") << "rule"
                                       << "Capture the Relay"
                                       << "CaptureTheRelay";
    QTest::newRow("Crash Site") << "rule"
                                << "Crash Site"
                                << "CrashSite";
    QTest::newRow("Spears") << "rule"
                            << "Spears"
                            << "Spears";
    // The id lookups compare names exactly: case is not folded, blanks are not trimmed, an id
    // given as a name is not found, and every miss returns an empty string.
    QTest::newRow("lower case") << "rule"
                                << "team deathmatch"
                                << "";
    QTest::newRow("identifier is not a name") << "rule"
                                              << "TeamDeathMatch"
                                              << "";
    QTest::newRow("trailing blank") << "rule"
                                    << "Assault "
                                    << "";
    QTest::newRow("Hell's Kitchen") << "map"
                                    << "Hell's Kitchen"
                                    << "c3mp_river";
    // Map ids do not follow the shown names, so a name lookup is the only way from 'Skyline' to
    // its id.
    QTest::newRow("Skyline") << "map"
                             << "Skyline"
                             << "c3mp_rooftop_gardens";
    QTest::newRow("no map") << "map"
                            << "Airport 2"
                            << "";
    QTest::newRow("Beginners Playground") << "modifier"
                                          << "Beginners Playground"
                                          << "BeginnersPlayground";
    QTest::newRow("Pro") << "modifier"
                         << "Pro"
                         << "Pro";
    QTest::newRow("empty") << "modifier"
                           << ""
                           << "";
}

void tst_gamecatalogue::idLookup()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, id);

    QString found;
    // The row's kind picks the lookup; any kind other than 'rule' or 'map' goes to the modifiers.
    if (kind == "rule")
        found = Vorlix_GameCatalogue::gameRuleId(gameRules, name);
    else if (kind == "map")
        found = Vorlix_GameCatalogue::mapId(maps, name);
    else
        found = Vorlix_GameCatalogue::modifierId(modifiers, name);
    QCOMPARE(found, id);
}

void tst_gamecatalogue::typedLookup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");

    // Unlike the id lookups, the find functions accept an id or a name, ignore case and
    // surrounding blanks, and return null for blank or unknown text.
    QTest::newRow("rule by id") << "rule"
                                << "TeamDeathMatch"
                                << "TeamDeathMatch";
    QTest::newRow("rule by name") << "rule"
                                  << "Team Deathmatch"
                                  << "TeamDeathMatch";
    QTest::newRow("rule in other case") << "rule"
                                        << "teamdeathmatch"
                                        << "TeamDeathMatch";
    QTest::newRow("rule name in other case") << "rule"
                                             << "capture THE relay"
                                             << "CaptureTheRelay";
    QTest::newRow("rule unknown") << "rule"
                                  << "Capture"
                                  << "";
    QTest::newRow("map by id") << "map"
                               << "c3mp_river"
                               << "c3mp_river";
    QTest::newRow("map by name, blanks around") << "map"
                                                << " Hell's Kitchen "
                                                << "c3mp_river";
    QTest::newRow("map empty") << "map"
                               << "  "
                               << "";
    QTest::newRow("modifier by id") << "modifier"
                                    << "BeginnersPlayground"
                                    << "BeginnersPlayground";
    QTest::newRow("modifier by name") << "modifier"
                                      << "Beginners Playground"
                                      << "BeginnersPlayground";
    QTest::newRow("modifier unknown") << "modifier"
                                      << "Hardcore"
                                      << "";
}

void tst_gamecatalogue::typedLookup()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, id);

    // found stays empty when the lookup returns null, which matches rows whose expected id is
    // empty.
    QString found;
    if (kind == "rule") {
        if (const SGameRule *rule = Vorlix_GameCatalogue::findGameRule(gameRules, text))
            found = rule->id;
    } else if (kind == "map") {
        if (const SMap *map = Vorlix_GameCatalogue::findMap(maps, text))
            found = map->id;
    } else if (const SModifier *modifier = Vorlix_GameCatalogue::findModifier(modifiers, text)) {
        found = modifier->id;
    }
    QCOMPARE(found, id);
}

QTEST_GUILESS_MAIN(tst_gamecatalogue)
#include "tst_gamecatalogue.moc"
