/*
 * Tests the Players page on its own: it feeds server replies straight into the page's three reply
 * slots by name with QMetaObject::invokeMethod, then works buttons, context-menu actions, keys and
 * the filter field, and checks the tables and the request signals. Recorder turns each request
 * signal into text such as kick_player(Bob) in arrival order, so a single list comparison checks
 * both which requests go out and in what order. Reply texts are built from Vorlix_ReplyParser's
 * own rule and heading strings plus fixed-width rows. File export and import go through
 * ModalWatcher, which answers the file dialog and collects the message boxes.
 */
#include "app/Vorlix_Startup.h"
#include "console/Players.h"
#include "console/SServer.h"
#include "console/Vorlix_ReplyParser.h"
#include "support/ModalWatcher.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_Confirm.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// The players page on its own: the form, the seven actions and what they emit, and the three
// reply slots that fill the tables.
class tst_players : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void form();
    void views();
    void noRowEmitsNothing_data();
    void noRowEmitsNothing();
    void tableActions_data();
    void tableActions();
    void manualEntries_data();
    void manualEntries();
    void emptyManualName_data();
    void emptyManualName();
    void statusReply();
    void emptyReplies();
    void sorting_data();
    void sorting();
    void filter_data();
    void filter();
    void filterKeys();
    void contextMenus_data();
    void contextMenus();
    void deleteKey_data();
    void deleteKey();
    void selectedNotCurrent_data();
    void selectedNotCurrent();
    void refreshKeepsSelection();
    void longListsApplyInOrder();
    void timeShownWithUnit_data();
    void timeShownWithUnit();
    void exportLists_data();
    void exportLists();
    void exportButtons();
    void importNames_data();
    void importNames();

private:
    // Installed in initTestCase and removed and deleted in cleanupTestCase, as in the other page's
    // tests.
    QTranslator *catalogue = nullptr;
};

namespace {

// A status reply with two players in its connection section. Tests make variants of it by cutting
// or inserting name lines. Bob's profile, 3000001, is also the profile slotsReply gives every
// reserved slot, so filtering on that id finds rows in two lists.
const QString kStatus = QStringLiteral(
    "-----------------------------------------\n"
    "Server Status:\n"
    "name: Test Server\n"
    "ip: 10.1.1.1:64087\n"
    "version: 1.3.0.1186\n"
    "level: Multiplayer/c3mp_airport\n"
    "gamerules: TeamDeathMatch\n"
    "players: 2/16\n"
    "time remaining: 12:30\n"
    "-----------------------------------------\n"
    "Connection Status:\n"
    "name: Bob  id: 1  ip: 10.0.0.1:64100  ping: 40  state: 3 profile: 3000001\n"
    "name: Alice  id: 2  ip: 10.0.0.2:64101  ping: 55  state: 3 profile: 3000002\n");

// Builds one bans table row padded to fixed widths: 32 for the name, 10 for the profile and 14 for
// the time. For example, banRow("Eve", "1", "12:00") gives a pipe, Eve and 29 spaces, a pipe, 1
// and 9 spaces, a pipe, 12:00 and 9 spaces, and a closing pipe. leftJustified only pads and never
// cuts, so a longer value is kept whole and pushes the later columns along.
QString banRow(const QString &name, const QString &profile, const QString &time)
{
    return QLatin1Char('|') + name.leftJustified(32) + QLatin1Char('|') + profile.leftJustified(10)
           + QLatin1Char('|') + time.leftJustified(14) + QLatin1Char('|');
}

// The reply is a rule, the heading and a rule, then the rows, then a closing rule, and every line
// ends in a newline. With no rows it is a heading with an empty table, which emptyReplies expects
// to be read as a valid empty list.
QString bansReply(const QStringList &rows)
{
    QStringList lines{Vorlix_ReplyParser::banRule, Vorlix_ReplyParser::banHeading,
                      Vorlix_ReplyParser::banRule};
    lines << rows << Vorlix_ReplyParser::banRule;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Every slot row carries the profile 3000001 and only names differ, which is what the filter and
// copy cases rely on.
QString slotsReply(const QStringList &names)
{
    QStringList lines{Vorlix_ReplyParser::reservedSlotRule, Vorlix_ReplyParser::reservedSlotHeading,
                      Vorlix_ReplyParser::reservedSlotRule};
    for (const QString &name : names)
        lines << QLatin1Char('|') + name.leftJustified(32) + QLatin1Char('|')
                     + QStringLiteral("3000001").leftJustified(10) + QLatin1Char('|');
    lines << Vorlix_ReplyParser::reservedSlotRule;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Records the page's request signals in arrival order as "signal(argument)".
struct Recorder
{
    // The connections are queued, so calls only grows once the event loop runs. That is why the
    // tests wait with QTRY_COMPARE or nothingHappensWithin before comparing. Building the Recorder
    // after fill means signals sent before it, such as those caused by filling the tables, are
    // never recorded.
    explicit Recorder(Players &page)
    {
        const auto queued = Qt::QueuedConnection;
        // withName makes a slot for signals with a name argument and bare makes one for the
        // refresh signals with none. Both record the signal name given here, not one read from the
        // signal. The plural import signals are not recorded; importNames spies on them directly.
        auto withName = [this](const char *signal) {
            return [this, signal](const QString &name) {
                calls << QStringLiteral("%1(%2)").arg(QLatin1String(signal), name);
            };
        };
        auto bare = [this](const char *signal) {
            return [this, signal] { calls << QStringLiteral("%1()").arg(QLatin1String(signal)); };
        };
        // context is the receiver of each connection, so all of them end when the Recorder is
        // destroyed. Queued calls still pending at that moment are dropped instead of reaching a
        // calls list that no longer exists.
        QObject::connect(&page, &Players::add_reservedslot, &context, withName("add_reservedslot"), queued);
        QObject::connect(&page, &Players::del_reservedslot, &context, withName("del_reservedslot"), queued);
        QObject::connect(&page, &Players::kick_player, &context, withName("kick_player"), queued);
        QObject::connect(&page, &Players::ban_player, &context, withName("ban_player"), queued);
        QObject::connect(&page, &Players::unban_player, &context, withName("unban_player"), queued);
        QObject::connect(&page, &Players::refresh_playerlist, &context, bare("refresh_playerlist"), queued);
        QObject::connect(&page, &Players::refresh_banlist, &context, bare("refresh_banlist"), queued);
        QObject::connect(&page, &Players::refresh_reservedslotlist, &context,
                         bare("refresh_reservedslotlist"), queued);
    }

    QObject context;
    QStringList calls;
};

// Warns with the object name when the child is missing, so a failing check that follows points at
// the widget that was not found.
template<typename T>
T *child(QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("missing child %s", name);
    return found;
}

// Makes the cell in column 0 current. In these single-selection, row-selecting views this also
// selects the whole row, and the page's actions work on that row.
void selectRow(QTableView *view, int row)
{
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Fills all three tables through their reply slots: two players, two bans and one reserved slot.
// Mallory's profile abc is not a number, and the page stores it as 0, as the unban and export
// cases show.
void fill(Players &page)
{
    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, kStatus));
    QMetaObject::invokeMethod(&page, "received_banslist",
                              Q_ARG(QString, bansReply({banRow("Eve", "3000009", "Permanent"),
                                                        banRow("Mallory", "abc", "12:00")})));
    QMetaObject::invokeMethod(&page, "received_reservedslotslist",
                              Q_ARG(QString, slotsReply({"Trent"})));
}

} // namespace

void tst_players::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
    // These cases are about what the actions send; the questions before them are tested apart.
    for (const QString &key : Vorlix_Confirm::keys())
        Vorlix_Confirm::setAsks(key, false);
}

void tst_players::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_players::form()
{
    Players page;
    QCOMPARE(page.objectName(), QStringLiteral("widget_player"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Widget_player"));
    QCOMPARE(page.size(), QSize(923, 533));

    // The outer grid that holds the three lists, their labels, the buttons between them and the
    // manual entry boxes.
    auto *grid = child<QGridLayout>(page, "gridLayout_3");
    QVERIFY(grid);
    // The filter row stands above the grid of lists and buttons.
    auto *page_layout = qobject_cast<QBoxLayout *>(page.layout());
    QVERIFY(page_layout);
    QCOMPARE(page_layout->count(), 2);
    QCOMPARE(page_layout->itemAt(1)->layout(), grid);
    QVERIFY(page_layout->itemAt(0)->layout()->indexOf(child<QLineEdit>(page, "listFilter")) >= 0);

    // One expected cell of the grid: its position and spans, plus the text and tool tip. An empty
    // string means the widget must have no text or no tool tip.
    struct Cell
    {
        const char *name;
        int row, column, rowSpan, columnSpan;
        const char *text;
        const char *toolTip;
    };
    const Cell cells[] = {
        {"label", 0, 0, 1, 2, "Players list", ""},
        {"label_2", 0, 3, 1, 2, "Bans list", ""},
        {"label_3", 0, 5, 1, 2, "Reserved slots list", ""},
        {"playerList", 1, 0, 5, 2, "", ""},
        {"banList", 1, 3, 5, 2, "", ""},
        {"reservedSlotList", 1, 5, 5, 2, "", ""},
        {"assignReservedSlot_bt", 2, 2, 1, 1, "> R", "Add to Reserved slots"},
        {"assignBan_bt", 3, 2, 1, 1, "> B", "Add to ban list"},
        {"kickPlayer_bt", 4, 2, 1, 1, "> K", "Kick player"},
        {"refreshPlayer_bt", 6, 0, 1, 1, "Refresh", ""},
        {"refreshBan_bt", 6, 3, 1, 1, "Refresh", ""},
        {"refreshReservedSlot_bt", 6, 5, 1, 1, "Refresh", ""},
        {"removeBan_bt", 7, 3, 1, 1, "Unban", ""},
        {"removeReservedSlot_bt", 7, 5, 1, 1, "Remove", ""},
        {"groupBox", 8, 3, 1, 2, "Manual ban", ""},
        {"groupBox_2", 8, 5, 1, 2, "Manual slot", ""},
    };
    // Each widget must sit in the grid at its cell. Labels are also checked for centring and a 20
    // pixel maximum height, and group boxes for a centred title. Buttons in column 2, between the
    // players and the bans, are narrow with at most 40 pixels, while the others are at least 100
    // wide. The table views have no text, so only their position and empty tool tip are checked.
    for (const Cell &cell : cells) {
        QWidget *widget = child<QWidget>(page, cell.name);
        QVERIFY2(widget, cell.name);
        const int index = grid->indexOf(widget);
        QVERIFY2(index >= 0, cell.name);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                 QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
            QCOMPARE(label->alignment(), Qt::AlignCenter);
            QCOMPARE(label->maximumHeight(), 20);
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            text = button->text();
            if (cell.column == 2)
                QCOMPARE(button->maximumWidth(), 40);
            else
                QCOMPARE(button->minimumWidth(), 100);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            text = group->title();
            QCOMPARE(group->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        QCOMPARE(text, QString::fromUtf8(cell.text));
        QCOMPARE(widget->toolTip(), QString::fromUtf8(cell.toolTip));
    }

    // Four spacers; the cells right of the bans' and the reserved slots' buttons hold the
    // buttons that take each list out and in.
    int spacers = 0;
    // Counts the spacer items among all items of the outer grid.
    for (int i = 0; i < grid->count(); ++i)
        spacers += grid->itemAt(i)->spacerItem() ? 1 : 0;
    QCOMPARE(spacers, 4);
    const Cell listCells[] = {
        {"exportBans_bt", 6, 4, 1, 1, "Export...", "Write the bans list to a CSV or JSON file"},
        {"importBans_bt", 7, 4, 1, 1, "Import...", "Ban the players named in a text file, one name a line"},
        {"exportReservedSlots_bt", 6, 6, 1, 1, "Export...", "Write the reserved slots list to a CSV or JSON file"},
        {"importReservedSlots_bt", 7, 6, 1, 1, "Import...",
         "Give a reserved slot to the players named in a text file, one name a line"},
    };
    // The export and import buttons sit in columns 4 and 6, each next to its list. Row 6 holds
    // Export and row 7 holds Import.
    for (const Cell &cell : listCells) {
        auto *button = child<QPushButton>(page, cell.name);
        QVERIFY2(button, cell.name);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                 QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
        QCOMPARE(button->text(), QString::fromUtf8(cell.text));
        QCOMPARE(button->toolTip(), QString::fromUtf8(cell.toolTip));
    }

    // The two manual entry boxes share one layout: a label at row 0 column 0, the name field at
    // row 0 column 1, and the button below the field at row 1 column 1. The first grid is the
    // manual ban and the second the manual slot.
    for (const char *box : {"gridLayout", "gridLayout_2"}) {
        auto *inner = child<QGridLayout>(page, box);
        QVERIFY(inner);
        const bool ban = qstrcmp(box, "gridLayout") == 0;
        auto *label = qobject_cast<QLabel *>(inner->itemAtPosition(0, 0)->widget());
        auto *edit = qobject_cast<QLineEdit *>(inner->itemAtPosition(0, 1)->widget());
        auto *button = qobject_cast<QPushButton *>(inner->itemAtPosition(1, 1)->widget());
        QVERIFY(label && edit && button);
        QCOMPARE(label->objectName(), ban ? QStringLiteral("label_14") : QStringLiteral("label_15"));
        QCOMPARE(label->text(), QStringLiteral("Player name:"));
        QCOMPARE(label->minimumWidth(), 100);
        QCOMPARE(edit->objectName(), ban ? QStringLiteral("argBan") : QStringLiteral("argReservedSlot"));
        QCOMPARE(button->objectName(), ban ? QStringLiteral("addBan_bt") : QStringLiteral("addReservedSlot_bt"));
        QCOMPARE(button->text(), ban ? QStringLiteral("Ban") : QStringLiteral("Add"));
        QCOMPARE(button->minimumWidth(), 100);
    }
}

void tst_players::views()
{
    Players page;
    auto *players = child<QTableView>(page, "playerList");
    auto *bans = child<QTableView>(page, "banList");
    auto *slotView = child<QTableView>(page, "reservedSlotList");
    QVERIFY(players && bans && slotView);

    // Every list selects one whole row at a time, which the actions on the selected row rely on.
    for (QTableView *view : {players, bans, slotView}) {
        QVERIFY(view->model());
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    // The players model has six columns and two of them, 3 and 4, are hidden, so the view shows
    // four. The bans have three columns and the reserved slots two.
    QCOMPARE(players->model()->columnCount(), 6);
    QCOMPARE(bans->model()->columnCount(), 3);
    QCOMPARE(slotView->model()->columnCount(), 2);

    QVERIFY(players->isColumnHidden(3));
    QVERIFY(players->isColumnHidden(4));
    for (QTableView *view : {players, bans, slotView})
        QVERIFY(view->horizontalHeader()->stretchLastSection());

    // With room for them the columns have their set widths; narrower, every column stays inside
    // the table (at the window's sizes: tst_windowsizes).
    page.resize(1800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QList<QPair<QTableView *, QList<QPair<int, int>>>> widths = {
        {players, {{0, 130}, {1, 170}, {2, 80}, {5, 100}}},
        {bans, {{0, 130}, {1, 100}, {2, 150}}},
        {slotView, {{0, 130}}}};
    for (const auto &[view, columns] : widths) {
        for (const auto &[column, width] : columns)
            QTRY_VERIFY2(view->columnWidth(column) >= width, qPrintable(view->objectName()));
    }
    // When narrowed, the last column of each view must still end inside the viewport's width, so
    // nothing is pushed past the table's edge.
    page.resize(700, 600);
    for (QTableView *view : {players, bans, slotView}) {
        QHeaderView *header = view->horizontalHeader();
        const int last = view == players ? 5 : header->count() - 1;
        QTRY_VERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <= view->viewport()->width(),
                     qPrintable(view->objectName()));
    }
}

void tst_players::noRowEmitsNothing_data()
{
    QTest::addColumn<QString>("button");
    // The five buttons that act on a selected row of a list.
    for (const char *name : {"kickPlayer_bt", "assignBan_bt", "assignReservedSlot_bt", "removeBan_bt",
                             "removeReservedSlot_bt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_players::noRowEmitsNothing()
{
    QFETCH(QString, button);
    Players page;
    fill(page); // rows exist, none is current
    Recorder recorder(page);
    auto *pressed = page.findChild<QPushButton *>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    // Waits 100 ms, long enough for the queued signals to arrive, and expects that none were
    // recorded.
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return !recorder.calls.isEmpty(); }));
    QVERIFY(pressed->isEnabled());
}

void tst_players::tableActions_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");

    // Each row names the table, the row made current, the button and the full sequence of
    // requests. A ban from the player list refreshes the bans first and then the players.
    QTest::newRow("kick") << "playerList" << 0 << "kickPlayer_bt"
                          << QStringList{"kick_player(Bob)", "refresh_playerlist()"};
    QTest::newRow("ban a listed player") << "playerList" << 1 << "assignBan_bt"
                                         << QStringList{"ban_player(Alice)", "refresh_banlist()",
                                                        "refresh_playerlist()"};
    QTest::newRow("reserve a slot for a listed player")
        << "playerList" << 0 << "assignReservedSlot_bt"
        << QStringList{"add_reservedslot(Bob)", "refresh_reservedslotlist()"};
    QTest::newRow("unban") << "banList" << 0 << "removeBan_bt"
                           << QStringList{"unban_player(Eve)", "refresh_banlist()"};
    // A profile that was not a number reads as 0: still a real ban, only -1 marks no row.
    QTest::newRow("unban a profile-0 row") << "banList" << 1 << "removeBan_bt"
                                           << QStringList{"unban_player(Mallory)", "refresh_banlist()"};
    QTest::newRow("remove a slot") << "reservedSlotList" << 0 << "removeReservedSlot_bt"
                                   << QStringList{"del_reservedslot(Trent)", "refresh_reservedslotlist()"};
}

void tst_players::tableActions()
{
    QFETCH(QString, view);
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QStringList, expected);

    Players page;
    fill(page);
    auto *table = page.findChild<QTableView *>(view);
    auto *pressed = page.findChild<QPushButton *>(button);
    QVERIFY(table && pressed);
    // Waits until the chosen row exists before selecting it.
    QTRY_VERIFY(table->model()->rowCount() > row);
    selectRow(table, row);

    Recorder recorder(page);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTRY_COMPARE(recorder.calls, expected);
    QVERIFY(pressed->isEnabled());
    // Tables change only when the refresh replies come back.
    QVERIFY(table->model()->rowCount() > row);
}

void tst_players::manualEntries_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    // The name is trimmed at both ends and inner runs of blanks are reduced to one space. For
    // example, "Big \t  Bob" becomes "Big Bob". The field keeps what was typed, as the check after
    // the click confirms.
    QTest::newRow("ban, ends trimmed") << "argBan"
                                       << "addBan_bt"
                                       << "  Bob  "
                                       << QStringList{"ban_player(Bob)", "refresh_banlist()",
                                                      "refresh_playerlist()"};
    QTest::newRow("ban, inner spaces made one") << "argBan"
                                                << "addBan_bt"
                                                << "Big \t  Bob"
                                                << QStringList{"ban_player(Big Bob)", "refresh_banlist()",
                                                               "refresh_playerlist()"};
    QTest::newRow("slot") << "argReservedSlot"
                          << "addReservedSlot_bt"
                          << " Carol"
                          << QStringList{"add_reservedslot(Carol)", "refresh_reservedslotlist()"};
}

void tst_players::manualEntries()
{
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    Players page;
    auto *field = page.findChild<QLineEdit *>(edit);
    auto *pressed = page.findChild<QPushButton *>(button);
    QVERIFY(field && pressed);
    field->setText(typed);

    Recorder recorder(page);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTRY_COMPARE(recorder.calls, expected);
    // The cleaned name is only what is sent; the text in the field stays as typed.
    QCOMPARE(field->text(), typed);
    QVERIFY(pressed->isEnabled());
}

void tst_players::emptyManualName_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    // A name of only blanks counts as empty once it is trimmed, the same as an empty field.
    QTest::newRow("ban, spaces only") << "argBan"
                                      << "addBan_bt"
                                      << "   ";
    QTest::newRow("ban, nothing") << "argBan"
                                  << "addBan_bt"
                                  << "";
    QTest::newRow("slot, spaces only") << "argReservedSlot"
                                       << "addReservedSlot_bt"
                                       << " \t ";
}

void tst_players::emptyManualName()
{
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, typed);

    Players page;
    // Shown, so the error box opens as a modal window over the page.
    page.show();
    auto *field = page.findChild<QLineEdit *>(edit);
    auto *pressed = page.findChild<QPushButton *>(button);
    QVERIFY(field && pressed);
    field->setText(typed);

    Recorder recorder(page);
    bool disabledDuringBox = false;
    ModalWatcher boxes;
    // The timer also fires inside the box's own event loop, every 5 ms, so it can see whether the
    // button is disabled while the box is open. The test cannot look at that moment itself.
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() && !pressed->isEnabled())
            disabledDuringBox = true;
    });
    probe.start(5);
    QTest::mouseClick(pressed, Qt::LeftButton);
    // Exactly one box, titled Error, with the empty field message.
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.titles(), QStringList{"Error"});
    QCOMPARE(boxes.texts(), QStringList{"Player name field is empty"});
    // After the box closes, the button is enabled again, and nothing has been sent.
    QTRY_VERIFY(pressed->isEnabled());
    QVERIFY(disabledDuringBox);
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return !recorder.calls.isEmpty(); }));
    QCOMPARE(field->text(), typed);
}

void tst_players::statusReply()
{
    Players page;
    auto *players = child<QTableView>(page, "playerList");
    // Each accepted status emits update_server_status once, with the parsed SServer record.
    QSignalSpy status(&page, &Players::update_server_status);
    int resets = 0;
    int insertions = 0;
    // Counts resets and insertions separately, to prove the table is filled by one insertion and
    // not reset.
    connect(players->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    connect(players->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++insertions; });

    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, kStatus));
    QCOMPARE(status.count(), 1);
    const SServer record = status.at(0).at(0).value<SServer>();
    QCOMPARE(record.name, QStringLiteral("Test Server"));
    QCOMPARE(record.level, QStringLiteral("Multiplayer/c3mp_airport"));
    QCOMPARE(record.gameRules, QStringLiteral("TeamDeathMatch"));
    QCOMPARE(record.players, 2);
    QCOMPARE(record.maxPlayers, 16);
    // The remaining time 12:30 is read as hours and minutes, giving QTime(12, 30).
    QCOMPARE(record.timeRemaining, QTime(12, 30));
    QCOMPARE(players->model()->rowCount(), 2);
    QCOMPARE(players->model()->index(0, 0).data().toString(), QStringLiteral("Bob"));
    QCOMPARE(players->model()->index(1, 2).data().toString(), QStringLiteral("55"));
    QCOMPARE(resets, 0); // the whole reply in one insertion, no reset
    QCOMPARE(insertions, 1);

    // A later reply without Bob drops him; a reply with no player lines empties the table.
    QString withoutBob = kStatus;
    // Cuts Bob's whole line, including its newline, so the reply lists Alice alone.
    withoutBob.remove(QRegularExpression(QStringLiteral("name: Bob[^\n]*\n")));
    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, withoutBob));
    QCOMPARE(players->model()->rowCount(), 1);
    QCOMPARE(players->model()->index(0, 0).data().toString(), QStringLiteral("Alice"));

    TestSupport::StdoutCapture capture;
    // Keeps everything before Bob's line: the server section and the Connection Status heading,
    // with no player lines. The page still sends the status, which makes three emissions in all,
    // empties the table, and logs that the server is empty.
    const QString header = kStatus.left(kStatus.indexOf(QStringLiteral("name: Bob")));
    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, header));
    const QString log = capture.stop();
    QCOMPARE(players->model()->rowCount(), 0);
    QCOMPARE(status.count(), 3);
    QVERIFY2(log.contains(QStringLiteral("Players::received_status_playerlist' - message:'Server is empty'")),
             qPrintable(log));
}

void tst_players::emptyReplies()
{
    Players page;
    fill(page);
    auto *players = child<QTableView>(page, "playerList");
    auto *bans = child<QTableView>(page, "banList");
    auto *slotView = child<QTableView>(page, "reservedSlotList");
    QCOMPARE(players->model()->rowCount(), 2);
    QCOMPARE(bans->model()->rowCount(), 2);
    QCOMPARE(slotView->model()->rowCount(), 1);
    QSignalSpy status(&page, &Players::update_server_status);

    TestSupport::StdoutCapture capture;
    // An empty status leaves the players as they were; empty list replies empty their tables.
    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, QStringLiteral("\n\n")));
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, QString()));
    QMetaObject::invokeMethod(&page, "received_reservedslotslist", Q_ARG(QString, QStringLiteral("\n")));
    const QString log = capture.stop();

    // Unlike the header-only status in statusReply, an empty status sends no update_server_status
    // and the player table keeps its two rows.
    QCOMPARE(status.count(), 0);
    QCOMPARE(players->model()->rowCount(), 2);
    QCOMPARE(bans->model()->rowCount(), 0);
    QCOMPARE(slotView->model()->rowCount(), 0);
    for (const char *line : {"Players::received_status_playerlist' - message:'Received empty status'",
                             "Players::received_banslist' - message:'Received wrong bans list'",
                             "Players::received_reservedslotslist' - message:'Received wrong reserved slots list'"})
        QVERIFY2(log.contains(QString::fromLatin1(line)), qPrintable(log));

    // A reply with a heading but no rows is a real, empty list: no error.
    fill(page);
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, bansReply({})));
    // The reply from bansReply({}) empties the table without an error, unlike the empty replies
    // above.
    QCOMPARE(bans->model()->rowCount(), 0);
}

namespace {

// The texts of one column of a view, top to bottom, as the view's model gives them.
QStringList column(QTableView *view, int section)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, section).data().toString();
    return texts;
}

// Clicks the middle of a header section in the header viewport's coordinates. The view must be
// shown and laid out first, or the section positions and the header height would not be real.
void clickHeader(QTableView *view, int section)
{
    QHeaderView *header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Looks for an action of the view with exactly this text. These views use their action list as the
// context menu, as contextMenus checks.
QAction *menuEntry(QTableView *view, const QString &text)
{
    for (QAction *action : view->actions()) {
        if (action->text() == text)
            return action;
    }
    qWarning("no menu entry %s", qPrintable(text));
    return nullptr;
}

// The rows are chosen so that each column orders them differently. The names mix upper and lower
// case. The profiles differ between text order and number order: as text they give 1000, 25, 3000,
// 900; as numbers Zed 25, eve 900, Bob 1000, ann 3000. The times end with a permanent ban.
void fillSortable(Players &page)
{
    QMetaObject::invokeMethod(&page, "received_banslist",
                              Q_ARG(QString, bansReply({banRow("eve", "900", "Permanent"),
                                                        banRow("Bob", "1000", "01:05:00"),
                                                        banRow("Zed", "25", "00:18:00"),
                                                        banRow("ann", "3000", "00:09:59")})));
}

} // namespace

void tst_players::sorting_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("ascending");

    // A sort that took case into account would put Bob and Zed before ann and eve.
    QTest::newRow("names regardless of case") << 0 << QStringList{"ann", "Bob", "eve", "Zed"};
    QTest::newRow("profiles as numbers") << 1 << QStringList{"Zed", "eve", "Bob", "ann"};
    QTest::newRow("times, Permanent last") << 2 << QStringList{"ann", "Zed", "Bob", "eve"};
}

// A click on a header sorts by its column, a second click turns the order round.
void tst_players::sorting()
{
    QFETCH(int, section);
    QFETCH(QStringList, ascending);

    Players page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    fillSortable(page);
    auto *bans = child<QTableView>(page, "banList");
    // Reports any broken model signals or indexes through QtTest while the sorts run.
    QAbstractItemModelTester tester(bans->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(column(bans, 0), (QStringList{"eve", "Bob", "Zed", "ann"})); // server order at first

    // Without a prior sort the first click sorts ascending; the second click turns the order
    // round.
    clickHeader(bans, section);
    QCOMPARE(column(bans, 0), ascending);
    clickHeader(bans, section);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(bans, 0), descending);

    // The texts stay the server's: sorting only orders them.
    QVERIFY(column(bans, 2).contains(QStringLiteral("Permanent")));
    QVERIFY(column(bans, 2).contains(QStringLiteral("01:05:00")));
}

void tst_players::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<QStringList>("bans");
    QTest::addColumn<QStringList>("reserved");

    // Each row gives the text typed and the names left in the players, bans and reserved slots
    // lists, in server order.
    QTest::newRow("nothing typed") << "" << QStringList{"Bob", "Alice"}
                                   << QStringList{"Eve", "Mallory"} << QStringList{"Trent"};
    QTest::newRow("name, any case") << "ALI" << QStringList{"Alice"} << QStringList() << QStringList();
    QTest::newRow("name in the bans") << "mall" << QStringList() << QStringList{"Mallory"} << QStringList();
    QTest::newRow("address") << "10.0.0.2" << QStringList{"Alice"} << QStringList() << QStringList();
    // Bob's profile and Trent's profile are both 3000001. Eve's 3000009 does not match, because
    // the typed text is not a part of it.
    QTest::newRow("profile id, all three lists") << "3000001" << QStringList{"Bob"} << QStringList()
                                                 << QStringList{"Trent"};
    // The blanks around the typed text are ignored, and eve matches Eve regardless of case.
    QTest::newRow("blanks around") << "  eve " << QStringList() << QStringList{"Eve"} << QStringList();
    QTest::newRow("no match") << "zzz" << QStringList() << QStringList() << QStringList();
}

// The field above the players filters the three lists at once.
void tst_players::filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, players);
    QFETCH(QStringList, bans);
    QFETCH(QStringList, reserved);

    Players page;
    fill(page);
    auto *field = child<QLineEdit>(page, "listFilter");
    QVERIFY(field);
    // Types the text one key at a time. The tables are compared straight afterwards without
    // waiting, so the filter must be applied by the time typing ends.
    QTest::keyClicks(field, text);
    QCOMPARE(column(child<QTableView>(page, "playerList"), 0), players);
    QCOMPARE(column(child<QTableView>(page, "banList"), 0), bans);
    QCOMPARE(column(child<QTableView>(page, "reservedSlotList"), 0), reserved);

    // A refresh under a filter stays filtered.
    fill(page);
    QCOMPARE(column(child<QTableView>(page, "playerList"), 0), players);
}

// Ctrl+F goes to the filter, Escape empties it.
void tst_players::filterKeys()
{
    Players page;
    page.show();
    // The window must be active so the key shortcut and focus changes reach the page.
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    fill(page);
    auto *field = child<QLineEdit>(page, "listFilter");
    auto *players = child<QTableView>(page, "playerList");
    players->setFocus();
    QTRY_VERIFY(players->hasFocus());

    // Ctrl+F is sent to the table, yet focus must move to the filter field.
    QTest::keyClick(players, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("bob"));
    QCOMPARE(players->model()->rowCount(), 1);
    // Escape empties the field, and both players come back.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    QCOMPARE(players->model()->rowCount(), 2);
}

void tst_players::contextMenus_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("clipboard");

    // Each row gives the table, the row to select, the menu entry, the requests expected and the
    // clipboard text expected. An empty list or text means nothing of that kind should happen.
    QTest::newRow("kick") << "playerList" << 1 << "Kick player"
                          << QStringList{"kick_player(Alice)", "refresh_playerlist()"} << "";
    QTest::newRow("ban") << "playerList" << 0 << "Add to ban list"
                         << QStringList{"ban_player(Bob)", "refresh_banlist()", "refresh_playerlist()"} << "";
    QTest::newRow("reserved slot") << "playerList" << 0 << "Add to Reserved slots"
                                   << QStringList{"add_reservedslot(Bob)", "refresh_reservedslotlist()"} << "";
    QTest::newRow("copy name") << "playerList" << 1 << "Copy name" << QStringList() << "Alice";
    QTest::newRow("copy profile id") << "playerList" << 1 << "Copy profile id" << QStringList() << "3000002";
    QTest::newRow("unban") << "banList" << 1 << "Unban"
                           << QStringList{"unban_player(Mallory)", "refresh_banlist()"} << "";
    // Copy puts the whole row on the clipboard with tabs between the cells. The time stays the
    // server's Permanent.
    QTest::newRow("copy ban") << "banList" << 0 << "Copy" << QStringList() << "Eve\t3000009\tPermanent";
    QTest::newRow("remove slot") << "reservedSlotList" << 0 << "Remove"
                                 << QStringList{"del_reservedslot(Trent)", "refresh_reservedslotlist()"} << "";
    QTest::newRow("copy slot") << "reservedSlotList" << 0 << "Copy" << QStringList() << "Trent\t3000001";
}

// Each list's context menu acts on the selected row.
void tst_players::contextMenus()
{
    QFETCH(QString, view);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    QFETCH(QString, clipboard);

    Players page;
    fill(page);
    auto *table = child<QTableView>(page, qPrintable(view));
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    selectRow(table, row);
    // Sets a known clipboard text first, so an entry that copies nothing cannot pass on an older
    // value.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Recorder recorder(page);
    QAction *action = menuEntry(table, entry);
    QVERIFY(action);
    action->trigger();
    if (!expected.isEmpty())
        QTRY_COMPARE(recorder.calls, expected);
    if (!clipboard.isEmpty())
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // After the expected requests, 20 ms more must bring no further ones. The copy entries must
    // send nothing at all.
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return recorder.calls != expected; }));
    QCOMPARE(recorder.calls, expected);

    // With no row, an entry sends nothing.
    Players empty;
    fill(empty);
    Recorder none(empty);
    QAction *idle = menuEntry(child<QTableView>(empty, qPrintable(view)), entry);
    idle->trigger();
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return !none.calls.isEmpty(); }));
}

void tst_players::deleteKey_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("bans") << "banList" << QStringList{"unban_player(Eve)", "refresh_banlist()"};
    QTest::newRow("reserved slots") << "reservedSlotList"
                                    << QStringList{"del_reservedslot(Trent)", "refresh_reservedslotlist()"};
}

void tst_players::deleteKey()
{
    QFETCH(QString, view);
    QFETCH(QStringList, expected);

    Players page;
    page.show();
    page.activateWindow();
    // The window must be active for the table to take focus and receive the Delete key.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    fill(page);
    auto *table = child<QTableView>(page, qPrintable(view));
    selectRow(table, 0);
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    Recorder recorder(page);
    // Delete on the focused bans or reserved slots table acts on the selected first row like the
    // Unban and Remove entries, refreshing the list it changed.
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(recorder.calls, expected);
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return recorder.calls != expected; }));
}

void tst_players::selectedNotCurrent_data()
{
    // false keeps the server order; true sorts the names in descending order before selecting.
    QTest::addColumn<bool>("sorted");
    QTest::newRow("server order") << false;
    QTest::newRow("sorted by name, descending") << true;
}

// A row selected without being made current, as assistive tools do, is the one acted on, also
// when the view is sorted (the view's row is not the list's row).
void tst_players::selectedNotCurrent()
{
    QFETCH(bool, sorted);

    Players page;
    fill(page);
    auto *players = child<QTableView>(page, "playerList");
    if (sorted)
        players->sortByColumn(0, Qt::DescendingOrder); // Bob above Alice, Alice row 1
    else
        QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, kStatus));
    const int aliceRow = column(players, 0).indexOf(QStringLiteral("Alice"));
    QVERIFY(aliceRow >= 0);
    // With two rows, 1 - aliceRow is the other row. For example, when Alice is at row 1, Bob's row
    // 0 becomes current. NoUpdate leaves the selection unchanged, and the next call then selects
    // only Alice's row.
    players->selectionModel()->setCurrentIndex(players->model()->index(1 - aliceRow, 0),
                                               QItemSelectionModel::NoUpdate);
    players->selectionModel()->select(players->model()->index(aliceRow, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    Recorder recorder(page);
    QTest::mouseClick(child<QPushButton>(page, "kickPlayer_bt"), Qt::LeftButton);
    // The kick goes to Alice, the selected row, not to the current row.
    QTRY_COMPARE(recorder.calls, (QStringList{"kick_player(Alice)", "refresh_playerlist()"}));
}

// A refresh keeps the selected row, so the kick right after it still knows whom to kick.
void tst_players::refreshKeepsSelection()
{
    Players page;
    fill(page);
    auto *players = child<QTableView>(page, "playerList");
    auto *bans = child<QTableView>(page, "banList");
    selectRow(players, 1);
    selectRow(bans, 1);
    QSignalSpy resets(players->model(), &QAbstractItemModel::modelReset);

    QString newcomer = kStatus;
    // Puts Carl in before Bob. The fill right after brings back the two-player status, so the list
    // grows and shrinks again while Alice stays selected throughout.
    newcomer.replace(QStringLiteral("name: Bob "), QStringLiteral("name: Carl  id: 9 ip: 10.0.0.9:1 "
                                                                  "ping: 1 state: 3 profile: 7\nname: Bob "));
    QMetaObject::invokeMethod(&page, "received_status_playerlist", Q_ARG(QString, newcomer));
    fill(page);
    // The model never resets across both refreshes, which is how the selection survives.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(column(players, 0), (QStringList{"Bob", "Alice"}));
    QCOMPARE(players->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(players->selectionModel()->selectedRows().first().data().toString(), QStringLiteral("Alice"));
    // The bans' current row also stays on Mallory after the bans reply is filled again.
    QCOMPARE(bans->currentIndex().data().toString(), QStringLiteral("Mallory"));

    Recorder recorder(page);
    QTest::mouseClick(child<QPushButton>(page, "kickPlayer_bt"), Qt::LeftButton);
    QTRY_COMPARE(recorder.calls, (QStringList{"kick_player(Alice)", "refresh_playerlist()"}));
}

// Long lists are read off the event loop; every reply still reaches its table in reply order,
// a short one never overtaking a long one handed in before it.
void tst_players::longListsApplyInOrder()
{
    // Builds a reply of count rows named prefix plus index, with profiles counting up from first.
    // For example, bans("Second_", 5000, 1) gives the single row Second_0 with profile 5000.
    auto bans = [](const QString &prefix, int first, int count) {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << banRow(prefix + QString::number(i), QString::number(first + i), QStringLiteral("12:00"));
        return bansReply(rows);
    };
    Players page;
    auto *view = child<QTableView>(page, "banList");
    auto *slotView = child<QTableView>(page, "reservedSlotList");
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<int> counts; // the row count after each change, repeats dropped
    // Records the row count after each insertion, removal or reset, dropping a count equal to the
    // last one recorded.
    auto record = [&counts, view] {
        if (counts.isEmpty() || counts.constLast() != view->model()->rowCount())
            counts << view->model()->rowCount();
    };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(view->model(), signal, &page, record);
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, &page, record);

    const QString first = bans(QStringLiteral("First_"), 1000, 2000);
    // Fails early if the generated reply does not reach the size the test is written for.
    QVERIFY(first.size() > 2 * 32 * 1024);
    // Four bans replies and one reserved slots reply are handed in one after another, before the
    // event loop runs.
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, first));
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, bans(QStringLiteral("Second_"), 5000, 1)));
    QMetaObject::invokeMethod(&page, "received_reservedslotslist",
                              Q_ARG(QString, slotsReply({QStringLiteral("Trent")})));
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, bans(QStringLiteral("Third_"), 6000, 1500)));
    QMetaObject::invokeMethod(&page, "received_banslist", Q_ARG(QString, bans(QStringLiteral("Fourth_"), 9000, 3)));

    // Waits for the last reply to land; the table must end holding only its three rows.
    QTRY_COMPARE(column(view, 0), (QStringList{QStringLiteral("Fourth_0"), QStringLiteral("Fourth_1"),
                                               QStringLiteral("Fourth_2")}));
    // Each bans reply first empties the table and then inserts its own rows, in reply order: 2000
    // from the first, 0, 1 from the second, 0, 1500 from the third, 0, 3 from the fourth. The
    // reserved slots reply between them changes nothing here.
    QCOMPARE(counts, (QList<int>{2000, 0, 1, 0, 1500, 0, 3}));
    QCOMPARE(column(slotView, 0), QStringList{QStringLiteral("Trent")});
}

void tst_players::timeShownWithUnit_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown");
    // Times with hours show hours and two-digit minutes and drop the seconds. For example,
    // 01:05:00 shows as 1 h 05 min and 26:00:30 as 26 h 00 min, since hours keep counting past a
    // day. A time under a minute shows as seconds.
    QTest::newRow("minutes") << "00:18:00"
                             << "18 min";
    QTest::newRow("hours and minutes") << "01:05:00"
                                       << "1 h 05 min";
    QTest::newRow("past a day") << "26:00:30"
                                << "26 h 00 min";
    QTest::newRow("seconds only") << "00:00:42"
                                  << "42 s";
    // A two-part time is read as minutes and seconds: 18:20 shows as 18 min, the seconds dropped.
    QTest::newRow("minutes and seconds") << "18:20"
                                         << "18 min";
    QTest::newRow("permanent") << "Permanent"
                               << "Permanent";
    // Minutes of 99 are not a valid time, so the server text is shown unchanged, like Permanent.
    QTest::newRow("not a time") << "12:99:00"
                                << "12:99:00";
}

// The bans list shows a ban's time with its units; the list itself keeps the server's text.
void tst_players::timeShownWithUnit()
{
    QFETCH(QString, server);
    QFETCH(QString, shown);

    Players page;
    QMetaObject::invokeMethod(&page, "received_banslist",
                              Q_ARG(QString, bansReply({banRow("Eve", "1", server)})));
    auto *bans = child<QTableView>(page, "banList");
    const QModelIndex cell = bans->model()->index(0, 2);
    // The model keeps the server's text. Only the delegate's displayText adds the units, so
    // sorting and copying still see the original.
    QCOMPARE(cell.data().toString(), server);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(bans->itemDelegateForIndex(cell));
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(cell.data(), QLocale()), shown);
}

void tst_players::exportLists_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // the file's text; empty: an error box instead

    QTest::newRow("bans as CSV") << "banList"
                                 << "bans.csv"
                                 << "name,profile,timeRemaining\r\nEve,3000009,Permanent\r\n"
                                    "Mallory,0,12:00\r\n";
    // The upper-case .CSV extension still gives CSV.
    QTest::newRow("slots as CSV") << "reservedSlotList"
                                  << "slots.CSV"
                                  << "name,profile\r\nTrent,3000001\r\n";
    // The JSON is an array of objects, indented by four spaces, with the profile as a number.
    QTest::newRow("slots as JSON") << "reservedSlotList"
                                   << "slots.json"
                                   << "[\n    {\n        \"name\": \"Trent\",\n        \"profile\": 3000001\n    }\n]\n";
    // The folder does not exist in the temporary directory, so writing fails, an error box
    // appears, and no file is left.
    QTest::newRow("folder that does not exist") << "banList"
                                                << "missing/bans.csv"
                                                << "";
}

// "Export list..." on the bans and slots lists writes the whole list to the chosen file.
void tst_players::exportLists()
{
    QFETCH(QString, view);
    QFETCH(QString, file);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    Players page;
    fill(page);
    QTest::keyClicks(child<QLineEdit>(page, "listFilter"), QStringLiteral("nobody")); // filters nothing out of the file
    ModalWatcher watcher;
    watcher.onDialog = [path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(path);
        dialog->accept(); // QFileDialog::accept() takes the selected file
    };
    QAction *action = menuEntry(child<QTableView>(page, qPrintable(view)), QStringLiteral("Export list..."));
    QVERIFY(action);
    action->trigger();
    // Exactly one file dialog must have been answered before the outcome is checked.
    QTRY_COMPARE(watcher.dialogsSeen, 1);
    if (expected.isEmpty()) {
        QTRY_COMPARE(watcher.count(), 1);
        QCOMPARE(watcher.titles(), QStringList{"Error"});
        // The error text begins with Cannot write followed by the full path.
        QVERIFY2(watcher.texts().first().startsWith(QStringLiteral("Cannot write ") + path), qPrintable(watcher.texts().first()));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QTRY_VERIFY(QFile::exists(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), expected);
    QCOMPARE(watcher.count(), 0);
}

// The buttons beside the lists write them out as the context menu's entry does.
void tst_players::exportButtons()
{
    QTemporaryDir folder;
    Players page;
    fill(page);
    // A fresh watcher for each button, destroyed at the end of each pass, so counts from the first
    // button do not carry into the second.
    for (const char *name : {"exportBans_bt", "exportReservedSlots_bt"}) {
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".json"));
        ModalWatcher watcher;
        watcher.onDialog = [path](QDialog *dialog) {
            qobject_cast<QFileDialog *>(dialog)->selectFile(path);
            dialog->accept();
        };
        child<QPushButton>(page, name)->click();
        QTRY_VERIFY2(QFile::exists(path), name);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Only the shape is checked here: a non-empty array whose first object has a profile key.
        // The exact text is covered by exportLists.
        const QJsonArray rows = QJsonDocument::fromJson(written.readAll()).array();
        QVERIFY2(!rows.isEmpty() && rows.at(0).toObject().contains(QStringLiteral("profile")), name);
        QCOMPARE(watcher.count(), 0);
    }
}

void tst_players::importNames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("boxTexts"); // a piece of each box's text, in order

    const auto text = [](const char *latin1) { return QString::fromLatin1(latin1); };
    // Blank lines and the line starting with # are skipped, the ends are trimmed, and the repeated
    // Nomad is sent once. That leaves 2 names, and the summary counts 1 repeat.
    QTest::newRow("bans: BOM, CRLF, blanks, comments, a repeat")
        << "importBans_bt" << QByteArray("\xEF\xBB\xBFNomad\r\n\r\n# from the old server\r\n  Psycho  \r\nNomad\r\n")
        << QStringList{text("Nomad"), text("Psycho")}
        << QStringList{text("Ban the 2 players named in names.txt?"),
                       text("Sent 2 names to ban. 1 repeated names were sent once.")};
    QTest::newRow("slots: unsafe lines refused and listed, the others sent")
        << "importReservedSlots_bt" << QByteArray("Prophet\nbad;sv_password x\nGh\x01ost\n\xff\xfe\nRaven")
        << QStringList{text("Prophet"), text("Raven")}
        << QStringList{text("Give a reserved slot to the 2 players named in names.txt?\n\nRefused, not sent (3):\n"
                            "line 2: 'bad;sv_password x' holds ';'"),
                       text("Sent 2 names to reserve.\n\nRefused, not sent (3):")};
    // The note is skipped and the ';' line is refused, which leaves no name. There is a single box
    // and no question, and nothing is sent.
    QTest::newRow("nothing safe to send")
        << "importBans_bt" << QByteArray("# only a note\n;\n") << QStringList{}
        << QStringList{text("No name to send in names.txt.\n\nRefused, not sent (1):\nline 2: ")};
    // A file one byte over 1024 * 1024 is refused as a whole with a size message, and nothing is
    // sent.
    QTest::newRow("too large")
        << "importBans_bt" << QByteArray(1024 * 1024 + 1, 'a') << QStringList{}
        << QStringList{text("is larger than 1024 KiB")};
}

// A file of names goes to the server after a question naming the count; unsafe lines are
// refused and named, the rest is sent, and a summary says what happened.
void tst_players::importNames()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, boxTexts);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("names.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    Players page;
    const bool bans = button == QLatin1String("importBans_bt");
    // The names go out in one emission carrying the whole list, on ban_players for bans or
    // add_reservedslots for slots.
    QSignalSpy names(&page, bans ? &Players::ban_players : &Players::add_reservedslots);
    QSignalSpy refreshBans(&page, &Players::refresh_banlist);
    QSignalSpy refreshSlots(&page, &Players::refresh_reservedslotlist);
    ModalWatcher watcher;
    watcher.onDialog = [path](QDialog *dialog) {
        qobject_cast<QFileDialog *>(dialog)->selectFile(path);
        dialog->accept();
    };
    child<QPushButton>(page, qPrintable(button))->click();
    // One box per expected text, in order. When names are sent these are the question and then the
    // summary; otherwise there is a single box.
    QTRY_COMPARE(watcher.count(), boxTexts.size());
    for (int i = 0; i < boxTexts.size(); ++i) {
        QVERIFY2(watcher.texts().at(i).contains(boxTexts.at(i)),
                 qPrintable(watcher.texts().at(i) + QStringLiteral(" lacks ") + boxTexts.at(i)));
    }
    if (sent.isEmpty()) {
        QCOMPARE(names.size(), 0);
        QCOMPARE(refreshBans.size() + refreshSlots.size(), 0);
    } else {
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).at(0).toStringList(), sent);
        // After sending, only the list that changed is refreshed, once.
        QCOMPARE(refreshBans.size(), bans ? 1 : 0);
        QCOMPARE(refreshSlots.size(), bans ? 0 : 1);
    }
    // The import button is usable again once all boxes are closed.
    QTRY_VERIFY(child<QPushButton>(page, qPrintable(button))->isEnabled());
}

QTEST_MAIN(tst_players)
#include "tst_players.moc"
