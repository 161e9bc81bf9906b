/*
 * Qt Test checks for the players, bans and reserved-slot table models and for the CSV list export.
 * Helpers in the anonymous namespace build records, make indexes from a separate model, flatten a
 * model into "|"-joined text rows and record model signals as short strings. Most tests wrap each
 * model in a QAbstractItemModelTester in QtTest mode, so any breach of the item-model signal
 * protocol fails the running test. The checks cover duplicate keys, out-of-range reads, bulk
 * fills, incremental refreshes and selections that follow their rows. A translation catalogue is
 * installed once before all tests and removed after them.
 */
#include "app/Vorlix_Startup.h"
#include "console/Vorlix_BansModel.h"
#include "console/Vorlix_ListExport.h"
#include "console/Vorlix_PlayersModel.h"
#include "console/Vorlix_ReservedSlotsModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// The players, bans and reserved-slot table models.
class tst_models : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once before any test slot, and cleanupTestCase once after the last
    // one.
    void initTestCase();
    void cleanupTestCase();

    // Qt Test pairs each name_data slot with the slot of the same name and runs that slot once per
    // row added here.
    void shape_data();
    void shape();
    void playersTable();
    void duplicatesRefused();
    void getOutOfRange();
    void bulkFillEqualsAdds_data();
    void bulkFillEqualsAdds();
    void refreshSameRows();
    void refreshChanges_data();
    void refreshChanges();
    void refreshKeepsSelection();
    void refreshEqualsBulkFill_data();
    void refreshEqualsBulkFill();
    void csvExport_data();
    void csvExport();

private:
    // Owned by the test object: set in initTestCase, then removed from the application and deleted
    // in cleanupTestCase.
    QTranslator *translator = nullptr;
};

namespace {

// Views and proxies may hand a model any row and column; this makes such indexes.
class IndexMaker : public QAbstractTableModel
{
public:
    // createIndex does not check these sizes, so the large counts only let the maker pass as an
    // ordinary table model.
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 1000; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1000; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    // Exposes the protected createIndex. The index belongs to this maker and not to the model
    // under test, so the tested model gets nothing but a row and a column to check.
    QModelIndex make(int row, int column) const { return createIndex(row, column); }
};

QModelIndex foreignIndex(int row, int column)
{
    // A function-local static, built on the first call, so every index handed out refers to one
    // model that lives until the program ends.
    static const IndexMaker maker;
    return maker.make(row, column);
}

// Every cell of the model, row by row, cells joined by "|".
QStringList dump(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// One horizontal display-role header per column, in column order.
QStringList headers(const QAbstractItemModel &model)
{
    QStringList out;
    for (int section = 0; section < model.columnCount(); ++section)
        out << model.headerData(section, Qt::Horizontal).toString();
    return out;
}

// Unset fields default to -1 and empty strings, the same values getPlayer returns for a missing
// row. The argument order differs from the column order: id is the fifth column.
SPlayer player(const QString &name, int id = -1, const QString &ip = QString(), int ping = -1,
               int state = -1, int profile = -1)
{
    SPlayer p;
    p.name = name;
    p.id = id;
    p.ip = ip;
    p.ping = ping;
    p.state = state;
    p.profile = profile;
    return p;
}

// The time defaults to an empty string, which is what bansOf gives when a piece has no third part.
SBan ban(const QString &name, int profile, const QString &time = QString())
{
    SBan b;
    b.name = name;
    b.profile = profile;
    b.timeRemaining = time;
    return b;
}

SReservedSlot slot(const QString &name, int profile)
{
    SReservedSlot s;
    s.name = name;
    s.profile = profile;
    return s;
}

// Writes down every structural and data signal of a model as a short text, in order.
class ChangeLog : public QObject
{
public:
    // Each connection uses this log as its context, so it ends when the log is destroyed. Tests
    // compare the entries list exactly, so both the order and the row numbers count.
    explicit ChangeLog(QAbstractItemModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { add("insert", first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { add("remove", first, last); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                    // Logs the first source row and the destination row. "move 2-0" means row 2
                    // went to before row 0.
                    add("move", first, to);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    // Columns are ignored; only the top and bottom rows of the changed span are
                    // written.
                    add("change", from.row(), to.row());
                });
        // Resets and layout changes carry no rows, so only the word is logged.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { entries << "reset"; });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { entries << "layout"; });
    }
    QStringList entries;

private:
    void add(const char *what, int first, int last)
    {
        entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};

// Bans written as "name:profile:time" pieces joined by spaces; the time may be left out.
QList<SBan> bansOf(const QString &text)
{
    QList<SBan> list;
    // SkipEmptyParts makes an empty text give an empty list, which the refresh data uses for an
    // empty table.
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // Each piece needs at least a name and a profile. value(2) gives an empty string when no
        // time is written, so "A:1" becomes name A, profile 1, empty time.
        list << ban(parts.at(0), parts.at(1).toInt(), parts.value(2));
    }
    return list;
}

} // namespace

void tst_models::initTestCase()
{
    // Fails the whole run early if the catalogue did not load. When initTestCase fails, Qt Test
    // runs no test slots.
    translator = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    QVERIFY(!translator->isEmpty());
}

void tst_models::cleanupTestCase()
{
    // Removed from the application before it is deleted, so nothing keeps a pointer to the freed
    // translator.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void tst_models::shape_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("headers");

    // The expected headers are the exact display strings in column order; the row names label the
    // output.
    QTest::newRow("players") << "players"
                             << QStringList({"Nickname", "IP:PORT", "Ping", "Status", "Server ID", "Profile"});
    QTest::newRow("bans") << "bans" << QStringList({"Nickname", "Profile", "Time remaining"});
    QTest::newRow("reserved reserved") << "reserved" << QStringList({"Nickname", "Profile"});
}

// Columns, headers, roles and flags, which the three models share.
void tst_models::shape()
{
    // All three models are built and filled each time, but only the one chosen by kind is checked.
    QFETCH(QString, kind);
    QFETCH(QStringList, headers);

    Vorlix_PlayersModel players;
    Vorlix_BansModel bans;
    Vorlix_ReservedSlotsModel reserved;
    // QtTest mode turns each protocol breach the tester finds into a failure of the current test.
    QAbstractItemModelTester playersTester(&players, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester bansTester(&bans, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester reservedTester(&reserved, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An add returns true when the record's key is new.
    QVERIFY(players.addPlayer(player("Bob", 3, "10.0.0.5:640", 48, 3, 77)));
    QVERIFY(bans.addBan(ban("Bob", 77, "00:59:12")));
    QVERIFY(reserved.addSlot(slot("Bob", 77)));
    // The casts give the first two branches of the conditional a common type; the third branch
    // then converts to that type implicitly.
    const QAbstractItemModel &model = kind == "players" ? static_cast<QAbstractItemModel &>(players)
                                      : kind == "bans"  ? static_cast<QAbstractItemModel &>(bans)
                                                        : reserved;

    QCOMPARE(model.columnCount(), int(headers.size()));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(::headers(model), headers);
    // Only horizontal display text for an existing section is answered. Vertical headers, tooltips
    // and sections -1 or past the last column give an invalid QVariant.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!model.headerData(int(headers.size()), Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(-1, Qt::Horizontal).isValid());

    const QModelIndex first = model.index(0, 0);
    QCOMPARE(model.data(first).toString(), QStringLiteral("Bob"));
    // Of these roles none returns data, so the display role is the only one a cell answers.
    for (int role : {int(Qt::ToolTipRole), int(Qt::EditRole), int(Qt::TextAlignmentRole),
                     int(Qt::DecorationRole), int(Qt::UserRole)})
        QVERIFY(!model.data(first, role).isValid());
    // Indexes out of the table must not read past the list.
    QVERIFY(!model.data(foreignIndex(0, model.columnCount())).isValid());
    // Row 1 is past the single row and row -1 comes before it; both must give an invalid QVariant.
    QVERIFY(!model.data(foreignIndex(1, 0)).isValid());
    QVERIFY(!model.data(foreignIndex(-1, 0)).isValid());
    // The invalid root index holds no cell.
    QVERIFY(!model.data(QModelIndex()).isValid());

    // 33 is Qt::ItemIsSelectable (1) plus Qt::ItemIsEnabled (32), so cells are not editable,
    // draggable or checkable.
    QCOMPARE(int(model.flags(first)), 33);
    // The root is no item, and no cell has rows below it.
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    // A flat table: no cell reports children or columns of its own.
    QCOMPARE(model.rowCount(first), 0);
    QCOMPARE(model.columnCount(first), 0);
}

void tst_models::playersTable()
{
    Vorlix_PlayersModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.addPlayer(player("Bob", 3, "10.0.0.5:640", 48, 3, 77)));
    QVERIFY(model.addPlayer(player("Ann")));
    // Unset integer fields are displayed as "-1", not blanked, and the empty IP is an empty cell.
    QCOMPARE(dump(model), QStringList({"Bob|10.0.0.5:640|48|3|3|77", "Ann||-1|-1|-1|-1"}));

    // The spy counts how many model resets the next call emits.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.resetPlayers());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    // Resetting a table that is already empty still returns true.
    QVERIFY(model.resetPlayers());
}

void tst_models::duplicatesRefused()
{
    Vorlix_PlayersModel players;
    QAbstractItemModelTester playersTester(&players, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(players.addPlayer(player("Bob", 1)));
    QSignalSpy playersReset(&players, &QAbstractItemModel::modelReset);
    // Players are keyed by name, so a second "Bob" is refused even with another id, and the first
    // record is kept.
    QVERIFY(!players.addPlayer(player("Bob", 2)));
    QCOMPARE(playersReset.count(), 0);            // a refused record changes nothing
    QVERIFY(players.addPlayer(player("bob", 3))); // names are case-sensitive
    QCOMPARE(dump(players), QStringList({"Bob||-1|-1|1|-1", "bob||-1|-1|3|-1"}));

    Vorlix_BansModel bans;
    QAbstractItemModelTester bansTester(&bans, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(bans.addBan(ban("Bob", 5, "1h")));
    // Bans are keyed by profile, not by name: Ann with profile 5 is refused, while Bob with
    // profile 6 is a new key.
    QVERIFY(!bans.addBan(ban("Ann", 5, "2h")));
    QVERIFY(bans.addBan(ban("Bob", 6, "3h")));
    QCOMPARE(dump(bans), QStringList({"Bob|5|1h", "Bob|6|3h"}));

    Vorlix_ReservedSlotsModel reserved;
    QAbstractItemModelTester reservedTester(&reserved, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(reserved.addSlot(slot("Ann", 1)));
    // Reserved slots are keyed by name: a second Ann is refused whatever her profile.
    QVERIFY(!reserved.addSlot(slot("Ann", 2)));
    QVERIFY(reserved.addSlot(slot("Bob", 1)));
    QCOMPARE(dump(reserved), QStringList({"Ann|1", "Bob|1"}));

    // After a reset the keys are free again.
    QVERIFY(reserved.resetSlots());
    // Ann now carries profile 9, showing that the reset cleared the key set as well as the rows.
    QVERIFY(reserved.addSlot(slot("Ann", 9)));
    QCOMPARE(dump(reserved), QStringList({"Ann|9"}));
}

void tst_models::getOutOfRange()
{
    Vorlix_PlayersModel players;
    QAbstractItemModelTester playersTester(&players, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // With no row behind the index, getPlayer returns a record with empty strings and -1 in every
    // integer field.
    const SPlayer none = players.getPlayer(QModelIndex());
    QVERIFY(none.name.isEmpty() && none.ip.isEmpty());
    QCOMPARE(QList<int>({none.id, none.ping, none.state, none.profile}), QList<int>({-1, -1, -1, -1}));

    QVERIFY(players.addPlayer(player("Bob", 3, "ip", 4, 5, 6)));
    const SPlayer bob = players.getPlayer(players.index(0, 5)); // any column gives the row's record
    QCOMPARE(bob.name, QStringLiteral("Bob"));
    QCOMPARE(bob.profile, 6);
    // A row past the end gives a record equal to a default-built SPlayer, field by field.
    QCOMPARE(players.getPlayer(foreignIndex(1, 0)), SPlayer());
    QCOMPARE(players.getPlayer(foreignIndex(-1, 0)).id, -1);

    Vorlix_BansModel bans;
    QAbstractItemModelTester bansTester(&bans, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // getBan on the root gives a ban with profile -1.
    QCOMPARE(bans.getBan(QModelIndex()).profile, -1);
    QVERIFY(bans.addBan(ban("Bob", 7, "1h")));
    QCOMPARE(bans.getBan(bans.index(0, 2)).timeRemaining, QStringLiteral("1h"));
    QCOMPARE(bans.getBan(foreignIndex(3, 0)).name, QString());

    Vorlix_ReservedSlotsModel reserved;
    QAbstractItemModelTester reservedTester(&reserved, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // getSlot behaves the same way, giving a profile of -1 for the root.
    QCOMPARE(reserved.getSlot(QModelIndex()).profile, -1);
    QVERIFY(reserved.addSlot(slot("Ann", 8)));
    QCOMPARE(reserved.getSlot(reserved.index(0, 1)).profile, 8);
}

void tst_models::bulkFillEqualsAdds_data()
{
    QTest::addColumn<int>("count");
    // Keys is the bound given to random.bounded, so a run holds at most that many distinct keys.
    // For example, 20 records with 1 key all share key 0.
    QTest::addColumn<int>("keys"); // fewer keys than records gives duplicates

    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("all the same key") << 20 << 1;
    QTest::newRow("many duplicates") << 400 << 50;
    QTest::newRow("no duplicates") << 300 << 1000000;
}

// Filling a model in one go gives exactly the rows that a reset and a sequence of adds give,
// in one model reset, and it replaces what was there.
void tst_models::bulkFillEqualsAdds()
{
    QFETCH(int, count);
    QFETCH(int, keys);

    // The seed comes from the data row, so each row always draws the same keys.
    QRandomGenerator random(count * 7919 + keys);
    QList<SPlayer> players;
    QList<SBan> bans;
    QList<SReservedSlot> reserved;
    for (int i = 0; i < count; ++i) {
        const int key = random.bounded(keys);
        const QString name = QStringLiteral("P%1").arg(key);
        // Players are keyed by the name P<key>, bans by profile key and slots by the same name, so
        // all three lists hold duplicates at the same positions.
        players << player(name, i, QStringLiteral("10.0.0.%1:64").arg(i), i % 200, 3, key);
        bans << ban(QStringLiteral("B%1").arg(i % 13), key, QString::number(i));
        reserved << slot(name, i);
    }

    Vorlix_PlayersModel addedPlayers;
    Vorlix_BansModel addedBans;
    Vorlix_ReservedSlotsModel addedSlots;
    // Return values are ignored: a refused duplicate is simply dropped, so the first record of
    // each key stays. This is the reference the fills must match.
    for (const SPlayer &p : players)
        addedPlayers.addPlayer(p);
    for (const SBan &b : bans)
        addedBans.addBan(b);
    for (const SReservedSlot &s : reserved)
        addedSlots.addSlot(s);

    Vorlix_PlayersModel filledPlayers;
    Vorlix_BansModel filledBans;
    Vorlix_ReservedSlotsModel filledSlots;
    QAbstractItemModelTester playersTester(&filledPlayers, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester bansTester(&filledBans, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester slotsTester(&filledSlots, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A row already present makes sure the bulk fill replaces the table instead of adding to it.
    filledPlayers.addPlayer(player("Old"));
    filledBans.addBan(ban("Old", 1));
    filledSlots.addSlot(slot("Old", 1));
    // The spies start after the old rows were added, so they count only the resets the fills emit.
    QSignalSpy playersReset(&filledPlayers, &QAbstractItemModel::modelReset);
    QSignalSpy bansReset(&filledBans, &QAbstractItemModel::modelReset);
    QSignalSpy slotsReset(&filledSlots, &QAbstractItemModel::modelReset);

    // The set call returns the number of rows kept, which must equal what the sequence of adds
    // kept.
    QCOMPARE(filledPlayers.setPlayers(players), addedPlayers.rowCount());
    QCOMPARE(filledBans.setBans(bans), addedBans.rowCount());
    QCOMPARE(filledSlots.setSlots(reserved), addedSlots.rowCount());
    QCOMPARE(playersReset.count(), 1);
    QCOMPARE(bansReset.count(), 1);
    QCOMPARE(slotsReset.count(), 1);

    QCOMPARE(dump(filledPlayers), dump(addedPlayers));
    QCOMPARE(dump(filledBans), dump(addedBans));
    QCOMPARE(dump(filledSlots), dump(addedSlots));
    // Relies on the seeded draws hitting every key when keys < count and never repeating one
    // otherwise. For example, 400 records over 50 keys leave exactly 50 rows.
    QCOMPARE(filledPlayers.rowCount(), qMin(count, keys));

    // A list handed over is squeezed in place and gives the same rows.
    Vorlix_PlayersModel movedPlayers;
    Vorlix_BansModel movedBans;
    Vorlix_ReservedSlotsModel movedSlots;
    QList<SPlayer> playersCopy = players;
    // Moving a copy into setPlayers exercises the overload that takes a temporary list, while the
    // original list stays for later checks.
    QCOMPARE(movedPlayers.setPlayers(std::move(playersCopy)), addedPlayers.rowCount());
    // The bans and slots lists are passed as temporary copies for the same reason.
    QCOMPARE(movedBans.setBans(QList<SBan>(bans)), addedBans.rowCount());
    QCOMPARE(movedSlots.setSlots(QList<SReservedSlot>(reserved)), addedSlots.rowCount());
    QCOMPARE(dump(movedPlayers), dump(addedPlayers));
    QCOMPARE(dump(movedBans), dump(addedBans));
    QCOMPARE(dump(movedSlots), dump(addedSlots));
    QCOMPARE(players.size(), count); // the caller's own list is untouched

    // Later adds still see the keys of the bulk fill.
    if (count > 0) {
        // The first record's key was kept by the fill, so adding that record again is refused;
        // this shows a fill also rebuilds the key set.
        QVERIFY(!filledPlayers.addPlayer(players.first()));
        QVERIFY(!filledBans.addBan(bans.first()));
        QVERIFY(!filledSlots.addSlot(reserved.first()));
        QVERIFY(!movedPlayers.addPlayer(players.first()));
        QVERIFY(!movedBans.addBan(bans.first()));
    }
}

// A refresh bringing the rows the table holds changes nothing and tells nothing.
void tst_models::refreshSameRows()
{
    Vorlix_PlayersModel players;
    Vorlix_BansModel bans;
    Vorlix_ReservedSlotsModel reserved;
    QAbstractItemModelTester playersTester(&players, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester bansTester(&bans, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester reservedTester(&reserved, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<SPlayer> playerRows = {player("Bob", 1, "10.0.0.1:1", 40, 3, 7), player("Ann", 2)};
    const QList<SBan> banRows = bansOf("Bob:7:10.00 Eve:8:Permanent");
    const QList<SReservedSlot> slotRows = {slot("Bob", 7), slot("Ann", 9)};
    // On an empty table, update inserts every row and returns the row count.
    QCOMPARE(players.updatePlayers(playerRows), 2);
    QCOMPARE(bans.updateBans(banRows), 2);
    QCOMPARE(reserved.updateSlots(slotRows), 2);

    ChangeLog playersLog(&players);
    ChangeLog bansLog(&bans);
    ChangeLog reservedLog(&reserved);
    // ChangeLog records layoutChanged only, so a separate spy watches for the signal sent just
    // before a layout change.
    QSignalSpy layoutAbout(&bans, &QAbstractItemModel::layoutAboutToBeChanged);
    QCOMPARE(players.updatePlayers(playerRows), 2);
    QCOMPARE(bans.updateBans(banRows), 2);
    QCOMPARE(reserved.updateSlots(slotRows), 2);
    // A repeated key in the reply is dropped as before, so it is still the same table.
    QCOMPARE(bans.updateBans(banRows + bansOf("Zed:7:1")), 2);
    QCOMPARE(playersLog.entries, QStringList());
    QCOMPARE(bansLog.entries, QStringList());
    QCOMPARE(reservedLog.entries, QStringList());
    QCOMPARE(layoutAbout.count(), 0);
}

void tst_models::refreshChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("first fill") << ""
                                << "A:1 B:2 C:3" << QStringList({"insert 0-2"});
    QTest::newRow("all gone") << "A:1 B:2"
                              << "" << QStringList({"remove 0-1"});
    QTest::newRow("one added at the end") << "A:1 B:2"
                                          << "A:1 B:2 C:3" << QStringList({"insert 2-2"});
    QTest::newRow("one added in the middle") << "A:1 C:3"
                                             << "A:1 B:2 C:3" << QStringList({"insert 1-1"});
    QTest::newRow("one removed") << "A:1 B:2 C:3"
                                 << "A:1 C:3" << QStringList({"remove 1-1"});
    QTest::newRow("two runs removed") << "A:1 B:2 C:3 D:4 E:5"
                                      << "A:1 C:3 E:5"
                                      << QStringList({"remove 3-3", "remove 1-1"});
    QTest::newRow("time counts down") << "A:1:10.00 B:2:05.00"
                                      << "A:1:09.50 B:2:05.00"
                                      << QStringList({"change 0-0"});
    QTest::newRow("neighbours change together") << "A:1:a B:2:b C:3:c"
                                                << "A:1:x B:2:y C:3:c"
                                                << QStringList({"change 0-1"});
    QTest::newRow("name changes under the same key") << "A:1"
                                                     << "Z:1" << QStringList({"change 0-0"});
    QTest::newRow("replaced and changed") << "A:1 B:2:t"
                                          << "B:2:u C:3"
                                          << QStringList({"remove 0-0", "insert 1-1", "change 0-0"});
    QTest::newRow("moved up") << "A:1 B:2 C:3"
                              << "C:3 A:1 B:2" << QStringList({"move 2-0"});
    QStringList before;
    QStringList after;
    // Even rows get a new time and odd rows keep "t", so rows 0, 2, …, 68 change. They are
    // reported as one span that also covers the unchanged rows between them; row 69 is unchanged,
    // so the span ends at 68.
    for (int i = 0; i < 70; ++i) {
        before << QStringLiteral("N%1:%1:t").arg(i);
        after << QStringLiteral("N%1:%1:%2").arg(i).arg(i % 2 ? QStringLiteral("t") : QStringLiteral("u"));
    }
    QTest::newRow("many scattered changes, one span") << before.join(' ') << after.join(' ')
                                                      << QStringList({"change 0-68"});
    QTest::newRow("duplicate in the reply, first wins") << "A:1:x"
                                                        << "A:1:y Z:1:z B:2"
                                                        << QStringList({"insert 1-1", "change 0-0"});
}

// A changed reply makes the fewest row changes and ends with the rows a bulk fill gives. Changed
// rows are told last, under their final row numbers.
void tst_models::refreshChanges()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, changes);

    Vorlix_BansModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The log is attached only after the first update, so it records just the second one.
    model.updateBans(bansOf(before));
    ChangeLog log(&model);
    model.updateBans(bansOf(after));
    QCOMPARE(log.entries, changes);

    Vorlix_BansModel filled;
    QAbstractItemModelTester filledTester(&filled, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A bulk fill of the same reply is the reference the refreshed rows must equal.
    filled.setBans(bansOf(after));
    QCOMPARE(dump(model), dump(filled));
}

// The selected and current rows follow their record through a refresh.
void tst_models::refreshKeepsSelection()
{
    Vorlix_PlayersModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.updatePlayers({player("Ann"), player("Bob"), player("Cid")});
    QItemSelectionModel selection(&model);
    // Selects Bob, at row 1, as the current row and the whole selected row.
    selection.setCurrentIndex(model.index(1, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // Ann leaves, New and Zoe arrive and Bob's fields change. Because the refresh reports row
    // inserts and removals rather than a reset, which would clear the selection model, the
    // selection moves along with Bob.
    model.updatePlayers({player("New"), player("Bob", 5, "ip", 30), player("Cid"), player("Zoe")});
    QCOMPARE(selection.selectedRows().size(), 1);
    QCOMPARE(model.getPlayer(selection.selectedRows().first()).name, QStringLiteral("Bob"));
    QCOMPARE(model.getPlayer(selection.currentIndex()).name, QStringLiteral("Bob"));
    QCOMPARE(model.getPlayer(selection.currentIndex()).ping, 30);

    // Only the row's own disappearance clears it.
    model.updatePlayers({player("New"), player("Cid")});
    // Bob is missing from this reply, so his row is removed and the selection is left empty.
    QVERIFY(selection.selectedRows().isEmpty());
}

void tst_models::refreshEqualsBulkFill_data()
{
    QTest::addColumn<int>("seed");
    // Six fixed seeds make six reproducible random sequences of replies.
    for (int seed = 1; seed <= 6; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Whatever the sequence of replies, the rows end as a bulk fill of the last reply gives them;
// the model tester checks every signal on the way (large reorders included, taken in a reset).
void tst_models::refreshEqualsBulkFill()
{
    QFETCH(int, seed);
    QRandomGenerator random(seed);
    Vorlix_BansModel model;
    Vorlix_ReservedSlotsModel reserved;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester reservedTester(&reserved, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int round = 0; round < 12; ++round) {
        QList<SBan> list;
        QList<SReservedSlot> slotRows;
        // Rounds 3, 7 and 11 may hold up to 399 records, the others up to 39; a count of 0 sends
        // an empty reply.
        const int count = random.bounded(round % 4 == 3 ? 400 : 40);
        for (int i = 0; i < count; ++i) {
            // Keys are drawn from only 60 values, so most large replies contain duplicates to be
            // dropped.
            const int key = random.bounded(60);
            list << ban(QStringLiteral("N%1").arg(random.bounded(5)), key,
                        QString::number(random.bounded(3)));
            slotRows << slot(QStringLiteral("S%1").arg(key), random.bounded(2));
        }
        // Rounds 2, 5, 8 and 11 are sorted by profile, highest first, which forces large reorders.
        // The reference fill below takes the same sorted list, so both keep the same record for
        // each key.
        if (round % 3 == 2)
            std::sort(list.begin(), list.end(), [](const SBan &a, const SBan &b) { return a.profile > b.profile; });
        model.updateBans(list);
        reserved.updateSlots(slotRows);
        // A fresh model filled from the same list each round is the expected result for that
        // round.
        Vorlix_BansModel filled;
        filled.setBans(list);
        Vorlix_ReservedSlotsModel filledSlots;
        filledSlots.setSlots(slotRows);
        QCOMPARE(dump(model), dump(filled));
        QCOMPARE(dump(reserved), dump(filledSlots));
    }
}

void tst_models::csvExport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "Bob"
                           << "Bob,7,Permanent\r\n";
    QTest::newRow("comma") << "Bob, Jr"
                           << "\"Bob, Jr\",7,Permanent\r\n";
    QTest::newRow("quote") << "Bo\"b"
                           << "\"Bo\"\"b\",7,Permanent\r\n";
    QTest::newRow("line break") << "Bo\nb"
                                << "\"Bo\nb\",7,Permanent\r\n";
    QTest::newRow("empty") << ""
                           << ",7,Permanent\r\n";
}

// Lists export as CSV: a heading, then one line per record, fields quoted only when needed.
void tst_models::csvExport()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    // The heading line names the ban fields in column order.
    const QString text = Vorlix_ListExport::bansCsv({ban(name, 7, QStringLiteral("Permanent"))});
    QCOMPARE(text, QStringLiteral("name,profile,timeRemaining\r\n") + line);
    // Reserved slots export the same way, with two fields: name and profile.
    QCOMPARE(Vorlix_ListExport::reservedSlotsCsv({slot(QStringLiteral("Ann"), 3)}),
             QStringLiteral("name,profile\r\nAnn,3\r\n"));
}

// Provides main with a QCoreApplication and no GUI, which initTestCase needs for
// QCoreApplication::instance. The moc include that follows is required because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_models)
#include "tst_models.moc"
