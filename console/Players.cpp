/*
 * Shows the server's players, bans and reserved slots and turns choices on them into request
 * signals. Each table views a Vorlix_ListFilter proxy over a model the page creates and deletes
 * itself; setupUi makes the proxies and the Build* methods put fresh models under them. The player
 * status reply is parsed at once and its server part is passed on. Ban and slot replies go through
 * listReader, whose job parses the text and returns the step that updates the model. Buttons,
 * context-menu actions and keys emit kick, ban and slot signals, each followed by the matching
 * refresh request. Export and import move whole lists through files.
 */
#include "console/Players.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/Vorlix_BansModel.h"
#include "console/Vorlix_ColumnFit.h"
#include "console/Vorlix_DurationDelegate.h"
#include "console/Vorlix_ListExport.h"
#include "console/Vorlix_ListFilter.h"
#include "console/Vorlix_ListReader.h"
#include "console/Vorlix_NameList.h"
#include "console/Vorlix_PlayersModel.h"
#include "console/Vorlix_ReplyParser.h"
#include "console/Vorlix_ReservedSlotsModel.h"
#include "ui/Vorlix_Confirm.h"
#include "ui/Vorlix_SelectedRow.h"
#include "update/Vorlix_SplashScreen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace {

// Translation context for this page's own texts; shared texts use the "General" context.
const char kContext[] = "widget_player";

// Makes the narrow arrow buttons that stand between the players and the bans, at most 40 pixels
// wide.
QPushButton *sideButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMaximumWidth(40);
    return button;
}

// Makes the buttons under the lists and inside the manual boxes, at least 100 pixels wide.
QPushButton *wideButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(100);
    return button;
}

// Makes the centred list headings, at most 20 pixels high.
QLabel *heading(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMaximumHeight(20);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QTableView *tableView(QWidget *parent, const char *name)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

// Re-enables an action's button however the action ends.
class ButtonGuard
{
public:
    // Disables the button for as long as the guard lives, and the destructor enables it on every
    // return path, including early returns after a refused confirmation. Copying is deleted, so
    // each guard gives exactly one enable for its one disable.
    explicit ButtonGuard(QPushButton *button)
        : button(button) { button->setEnabled(false); }
    ~ButtonGuard() { button->setEnabled(true); }
    ButtonGuard(const ButtonGuard &) = delete;
    ButtonGuard &operator=(const ButtonGuard &) = delete;

private:
    QPushButton *button;
};

} // namespace

Players::Players(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    VORLIX_TRACE("Players::Players");

    AppContext *context = AppContext::instance();
    if (context && !context->debug && context->splashScreen)
        context->splashScreen->setAction(3);

    listReader = new Vorlix_ListReader(this);
    // setupUi creates the three filter proxies that the Build* methods below attach their models
    // to, so it must run first.
    setupUi();

    // Each Build* method creates a model and sets column widths; fitColumns, called at the end,
    // works from the same widths.
    BuildBansList();
    BuildPlayersList();
    BuildReservedSlotsList();

    // Every connection is queued, so each slot runs from the event loop once the click has been
    // handled.
    connect(refreshPlayer_bt, &QPushButton::clicked, this, &Players::refresh_playerlist,
            Qt::QueuedConnection);
    connect(refreshBan_bt, &QPushButton::clicked, this, &Players::refresh_banlist,
            Qt::QueuedConnection);
    connect(refreshReservedSlot_bt, &QPushButton::clicked, this,
            &Players::refresh_reservedslotlist, Qt::QueuedConnection);
    connect(addBan_bt, &QPushButton::clicked, this, &Players::Add_Ban, Qt::QueuedConnection);
    connect(removeBan_bt, &QPushButton::clicked, this, &Players::Remove_Ban, Qt::QueuedConnection);
    connect(assignBan_bt, &QPushButton::clicked, this, &Players::Assign_Ban, Qt::QueuedConnection);
    connect(addReservedSlot_bt, &QPushButton::clicked, this, &Players::Add_ReservedSlot,
            Qt::QueuedConnection);
    connect(removeReservedSlot_bt, &QPushButton::clicked, this, &Players::Remove_ReservedSlot,
            Qt::QueuedConnection);
    connect(assignReservedSlot_bt, &QPushButton::clicked, this, &Players::Assign_ReservedSlot,
            Qt::QueuedConnection);
    connect(kickPlayer_bt, &QPushButton::clicked, this, &Players::Kick, Qt::QueuedConnection);

    // The context menus, filter keys and export/import buttons are wired once the widgets exist.
    // fitColumns comes last, after the views have their models.
    setupListTools();
    fitColumns();
}

Players::~Players()
{
    VORLIX_TRACE("Players::~Players");
    // The views go with the widget tree; detach them first so no view reads a deleted model.
    playerList->setModel(nullptr);
    banList->setModel(nullptr);
    reservedSlotList->setModel(nullptr);
    // The models are created without a parent argument and deleted here, while the filter proxies
    // are children of the page and go with it.
    delete playersModel;
    delete reservedSlotsModel;
    delete bansModel;
}

void Players::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_player"));
    resize(923, 533);

    // The filter row stands above the grid of lists and buttons.
    pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("pageLayout"));
    pageLayout->setContentsMargins(2, 4, 2, 2);
    pageLayout->setSpacing(4);
    filterLayout = new QHBoxLayout;
    filterLayout->setObjectName(QStringLiteral("filterLayout"));
    filterLabel = new QLabel(this);
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    filterLayout->addWidget(filterLabel);
    listFilter = new QLineEdit(this);
    listFilter->setObjectName(QStringLiteral("listFilter"));
    // Stretch 1 gives the filter field all the spare width of its row.
    filterLayout->addWidget(listFilter, 1);
    pageLayout->addLayout(filterLayout);

    gridLayout_3 = new QGridLayout;
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    // Narrow margins and gaps leave the bans table room for all three of its columns.
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    gridLayout_3->setHorizontalSpacing(4);
    // Stretch 1 gives the grid all the page height beyond the filter row.
    pageLayout->addLayout(gridLayout_3, 1);

    // Grid columns 0 and 1 hold the players, 2 the arrow buttons, 3 and 4 the bans, 5 and 6 the
    // reserved slots. Row 0 holds the headings, rows 1 to 5 the tables, rows 6 and 7 the buttons
    // and row 8 the manual entry boxes.
    label = heading(this, "label");
    gridLayout_3->addWidget(label, 0, 0, 1, 2);
    gridLayout_3->addItem(new QSpacerItem(28, 132, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          0, 2, 2, 1);
    label_2 = heading(this, "label_2");
    gridLayout_3->addWidget(label_2, 0, 3, 1, 2);
    label_3 = heading(this, "label_3");
    gridLayout_3->addWidget(label_3, 0, 5, 1, 2);

    playerList = tableView(this, "playerList");
    gridLayout_3->addWidget(playerList, 1, 0, 5, 2);
    banList = tableView(this, "banList");
    gridLayout_3->addWidget(banList, 1, 3, 5, 2);
    reservedSlotList = tableView(this, "reservedSlotList");
    gridLayout_3->addWidget(reservedSlotList, 1, 5, 5, 2);

    // The arrow buttons fill rows 2 to 4 of column 2, between a spacer above them and a spacer
    // from row 5 down.
    assignReservedSlot_bt = sideButton(this, "assignReservedSlot_bt");
    gridLayout_3->addWidget(assignReservedSlot_bt, 2, 2);
    assignBan_bt = sideButton(this, "assignBan_bt");
    gridLayout_3->addWidget(assignBan_bt, 3, 2);
    kickPlayer_bt = sideButton(this, "kickPlayer_bt");
    gridLayout_3->addWidget(kickPlayer_bt, 4, 2);
    gridLayout_3->addItem(new QSpacerItem(28, 272, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          5, 2, 4, 1);

    refreshPlayer_bt = wideButton(this, "refreshPlayer_bt");
    gridLayout_3->addWidget(refreshPlayer_bt, 6, 0);
    gridLayout_3->addItem(new QSpacerItem(182, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                          6, 1);
    refreshBan_bt = wideButton(this, "refreshBan_bt");
    gridLayout_3->addWidget(refreshBan_bt, 6, 3);
    refreshReservedSlot_bt = wideButton(this, "refreshReservedSlot_bt");
    gridLayout_3->addWidget(refreshReservedSlot_bt, 6, 5);
    // The lists out and in, beside the list's own buttons.
    auto listButton = [this](const char *name, int row, int column) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // Left alignment keeps the export and import buttons at their own width instead of filling
        // the cell.
        gridLayout_3->addWidget(button, row, column, Qt::AlignLeft);
        return button;
    };
    // The export buttons share row 6 with the Refresh buttons, and the import buttons share row 7
    // with Unban and Remove.
    exportBans_bt = listButton("exportBans_bt", 6, 4);
    importBans_bt = listButton("importBans_bt", 7, 4);
    exportReservedSlots_bt = listButton("exportReservedSlots_bt", 6, 6);
    importReservedSlots_bt = listButton("importReservedSlots_bt", 7, 6);

    gridLayout_3->addItem(new QSpacerItem(288, 131, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          7, 0, 2, 2);
    removeBan_bt = wideButton(this, "removeBan_bt");
    gridLayout_3->addWidget(removeBan_bt, 7, 3);
    removeReservedSlot_bt = wideButton(this, "removeReservedSlot_bt");
    gridLayout_3->addWidget(removeReservedSlot_bt, 7, 5);

    // The manual ban box spans both bans columns in row 8, and the manual slot box does the same
    // under the slots.
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setAlignment(Qt::AlignCenter);
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(4, 4, 4, 4);
    label_14 = new QLabel(groupBox);
    label_14->setObjectName(QStringLiteral("label_14"));
    label_14->setMinimumWidth(100);
    gridLayout->addWidget(label_14, 0, 0);
    argBan = new QLineEdit(groupBox);
    argBan->setObjectName(QStringLiteral("argBan"));
    gridLayout->addWidget(argBan, 0, 1);
    addBan_bt = wideButton(groupBox, "addBan_bt");
    gridLayout->addWidget(addBan_bt, 1, 1);
    gridLayout_3->addWidget(groupBox, 8, 3, 1, 2);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox_2->setAlignment(Qt::AlignCenter);
    gridLayout_2 = new QGridLayout(groupBox_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(4, 4, 4, 4);
    label_15 = new QLabel(groupBox_2);
    label_15->setObjectName(QStringLiteral("label_15"));
    label_15->setMinimumWidth(100);
    gridLayout_2->addWidget(label_15, 0, 0);
    argReservedSlot = new QLineEdit(groupBox_2);
    argReservedSlot->setObjectName(QStringLiteral("argReservedSlot"));
    gridLayout_2->addWidget(argReservedSlot, 0, 1);
    addReservedSlot_bt = wideButton(groupBox_2, "addReservedSlot_bt");
    gridLayout_2->addWidget(addReservedSlot_bt, 1, 1);
    gridLayout_3->addWidget(groupBox_2, 8, 5, 1, 2);

    // Room beyond what the page needs goes to the lists: their rows (the arrow buttons stay
    // between them, centred) and their columns, each list in step with its number of columns.
    gridLayout_3->setRowStretch(1, 1);
    gridLayout_3->setRowStretch(5, 1);
    gridLayout_3->setColumnStretch(0, 3);
    gridLayout_3->setColumnStretch(1, 2);
    gridLayout_3->setColumnStretch(3, 2);
    gridLayout_3->setColumnStretch(4, 2);
    gridLayout_3->setColumnStretch(5, 2);
    gridLayout_3->setColumnStretch(6, 1);

    // Each proxy filters on its own set of columns, and Filter_Lists gives all three the same
    // text.
    playersFilter = new Vorlix_ListFilter(this);
    playersFilter->setFilterColumns({0, 1, 5});
    bansFilter = new Vorlix_ListFilter(this);
    bansFilter->setFilterColumns({0, 1});
    slotsFilter = new Vorlix_ListFilter(this);
    slotsFilter->setFilterColumns({0, 1});
    // The views are given the proxies; the Build* methods later place the models beneath them.
    playerList->setModel(playersFilter);
    banList->setModel(bansFilter);
    reservedSlotList->setModel(slotsFilter);
    // Column 2 of the bans is drawn by Vorlix_DurationDelegate, which is parented to the view.
    banList->setItemDelegateForColumn(2, new Vorlix_DurationDelegate(banList));

    // Headings and field labels name what they stand over.
    label->setBuddy(playerList);
    label_2->setBuddy(banList);
    label_3->setBuddy(reservedSlotList);
    label_14->setBuddy(argBan);
    label_15->setBuddy(argReservedSlot);

    // Reading order: the band of lists left to right (the arrow buttons stand between the
    // players and the bans), then the rows of buttons and the two manual entries below.
    filterLabel->setBuddy(listFilter);
    // With 20 widgets in the array, the loop makes 19 setTabOrder calls, chaining each widget to
    // the next.
    QWidget *order[] = {listFilter, playerList, assignReservedSlot_bt, assignBan_bt, kickPlayer_bt, banList,
                        reservedSlotList, refreshPlayer_bt, refreshBan_bt, exportBans_bt,
                        refreshReservedSlot_bt, exportReservedSlots_bt, removeBan_bt, importBans_bt,
                        removeReservedSlot_bt, importReservedSlots_bt, argBan, addBan_bt, argReservedSlot,
                        addReservedSlot_bt};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The texts are set last, once every widget exists.
    retranslateUi();
}

void Players::retranslateUi()
{
    setWindowTitle(translate(kContext, "Widget_player"));
    label->setText(translate(kContext, "Players list"));
    label_2->setText(translate(kContext, "Bans list"));
    label_3->setText(translate(kContext, "Reserved slots list"));
    // The arrow texts are kept short for the 40-pixel buttons, and the tooltips and accessible
    // names say what each button does.
    assignReservedSlot_bt->setText(translate(kContext, "> R"));
    assignReservedSlot_bt->setToolTip(translate(kContext, "Add to Reserved slots"));
    assignBan_bt->setText(translate(kContext, "> B"));
    assignBan_bt->setToolTip(translate(kContext, "Add to ban list"));
    kickPlayer_bt->setText(translate(kContext, "> K"));
    kickPlayer_bt->setToolTip(translate(kContext, "Kick player"));
    refreshPlayer_bt->setText(translate(kContext, "Refresh"));
    refreshBan_bt->setText(translate(kContext, "Refresh"));
    refreshReservedSlot_bt->setText(translate(kContext, "Refresh"));
    removeBan_bt->setText(translate(kContext, "Unban"));
    removeReservedSlot_bt->setText(translate(kContext, "Remove"));
    groupBox->setTitle(translate(kContext, "Manual ban"));
    label_14->setText(translate(kContext, "Player name:"));
    addBan_bt->setText(translate(kContext, "Ban"));
    groupBox_2->setTitle(translate(kContext, "Manual slot"));
    label_15->setText(translate(kContext, "Player name:"));
    addReservedSlot_bt->setText(translate(kContext, "Add"));
    exportBans_bt->setText(translate(kContext, "Export..."));
    exportBans_bt->setToolTip(translate(kContext, "Write the bans list to a CSV or JSON file"));
    importBans_bt->setText(translate(kContext, "Import..."));
    importBans_bt->setToolTip(translate(kContext, "Ban the players named in a text file, one name a line"));
    exportReservedSlots_bt->setText(translate(kContext, "Export..."));
    exportReservedSlots_bt->setToolTip(translate(kContext, "Write the reserved slots list to a CSV or JSON file"));
    importReservedSlots_bt->setText(translate(kContext, "Import..."));
    importReservedSlots_bt->setToolTip(
        translate(kContext, "Give a reserved slot to the players named in a text file, one name a line"));
    exportBans_bt->setAccessibleName(translate(kContext, "Export bans list"));
    importBans_bt->setAccessibleName(translate(kContext, "Import names to ban"));
    exportReservedSlots_bt->setAccessibleName(translate(kContext, "Export reserved slots list"));
    importReservedSlots_bt->setAccessibleName(translate(kContext, "Import names to reserve"));
    filterLabel->setText(translate(kContext, "Filter:"));
    listFilter->setPlaceholderText(translate(kContext, "Name, profile id or address"));
    // The tooltip names the shortcut keys that setupListTools binds.
    listFilter->setToolTip(translate(kContext, "Shows the rows of the three lists that hold this text (Ctrl+F; Escape clears)"));

    // Names for assistive tools: the lists by their headings, the fields by their labels, the
    // arrow buttons by what they do and the three Refresh buttons by their list.
    playerList->setAccessibleName(translate(kContext, "Players list"));
    banList->setAccessibleName(translate(kContext, "Bans list"));
    reservedSlotList->setAccessibleName(translate(kContext, "Reserved slots list"));
    argBan->setAccessibleName(translate(kContext, "Player name"));
    argReservedSlot->setAccessibleName(translate(kContext, "Player name"));
    assignReservedSlot_bt->setAccessibleName(translate(kContext, "Add to Reserved slots"));
    assignBan_bt->setAccessibleName(translate(kContext, "Add to ban list"));
    kickPlayer_bt->setAccessibleName(translate(kContext, "Kick player"));
    refreshPlayer_bt->setAccessibleName(translate(kContext, "Refresh players list"));
    refreshBan_bt->setAccessibleName(translate(kContext, "Refresh bans list"));
    refreshReservedSlot_bt->setAccessibleName(translate(kContext, "Refresh reserved slots list"));
    listFilter->setAccessibleName(translate(kContext, "Filter the lists"));
}

void Players::BuildPlayersList()
{
    VORLIX_TRACE("Players::BuildPlayersList");
    // The new model goes under the proxy before the old one is deleted, so the proxy never holds a
    // deleted model.
    Vorlix_PlayersModel *old = playersModel;
    playersModel = new Vorlix_PlayersModel;
    playersFilter->setSourceModel(playersModel);
    delete old;
    playerList->setSelectionMode(QAbstractItemView::SingleSelection);
    playerList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The widths are set after the model, once its columns exist. They are the same widths
    // fitColumns uses for the player list.
    playerList->setColumnWidth(0, 130);
    playerList->setColumnWidth(1, 170);
    playerList->setColumnWidth(2, 80);
    playerList->setColumnWidth(5, 100);
    // Columns 3 and 4 stay in the model but are hidden from the view.
    playerList->setColumnHidden(3, true);
    playerList->setColumnHidden(4, true);
    // The last visible column takes whatever width is left.
    playerList->horizontalHeader()->setStretchLastSection(true);
}

void Players::BuildBansList()
{
    VORLIX_TRACE("Players::BuildBansList");
    // Same swap as for the players: the new model goes under the proxy first, then the old model
    // is deleted.
    Vorlix_BansModel *old = bansModel;
    bansModel = new Vorlix_BansModel;
    bansFilter->setSourceModel(bansModel);
    delete old;
    banList->setSelectionMode(QAbstractItemView::SingleSelection);
    banList->setSelectionBehavior(QAbstractItemView::SelectRows);
    banList->setColumnWidth(0, 130);
    banList->setColumnWidth(1, 100);
    banList->setColumnWidth(2, 150);
    banList->horizontalHeader()->setStretchLastSection(true);
}

void Players::BuildReservedSlotsList()
{
    VORLIX_TRACE("Players::BuildReservedSlotsList");
    // Same swap as for the players. Only column 0 gets a set width; the last column stretches.
    Vorlix_ReservedSlotsModel *old = reservedSlotsModel;
    reservedSlotsModel = new Vorlix_ReservedSlotsModel;
    slotsFilter->setSourceModel(reservedSlotsModel);
    delete old;
    reservedSlotList->setSelectionMode(QAbstractItemView::SingleSelection);
    reservedSlotList->setSelectionBehavior(QAbstractItemView::SelectRows);
    reservedSlotList->setColumnWidth(0, 130);
    reservedSlotList->horizontalHeader()->setStretchLastSection(true);
}

void Players::received_status_playerlist(QString list)
{
    VORLIX_TRACE("Players::received_status_playerlist");
    const QString where = QStringLiteral("Players::received_status_playerlist");

    // The whole status is parsed here in one step, unlike the ban and slot lists.
    SStatusReading reading = Vorlix_ReplyParser::parseStatus(list);
    // With no lines at all, nothing is updated and no server status goes out.
    if (!reading.hasLines) {
        logError(where, QStringLiteral("Received empty status"));
        return;
    }

    // A missing model only skips the player rows; the server status below is still emitted.
    if (!playersModel) {
        logError(where, QStringLiteral("Players list model does not exist"));
    } else {
        if (!reading.hasPlayerLines)
            logInfo(where, QStringLiteral("Server is empty"));
        // Rows change in place, so the selection and the scroll position stay.
        playersModel->updatePlayers(std::move(reading.players));
    }

    // The server part of the reply goes out even when the player rows could not be shown.
    Q_EMIT update_server_status(reading.server);
}

void Players::received_banslist(QString list)
{
    VORLIX_TRACE("Players::received_banslist");
    const QString where = QStringLiteral("Players::received_banslist");

    // The model is checked now and again when the parsed list is applied, because the pointer is
    // read afresh at that point.
    if (!bansModel) {
        logError(where, QStringLiteral("Bans slots list model does not exist"));
        return;
    }
    // The job receives the text's size and its own copy of the text. It parses and returns the
    // closure that applies the result, so parsing and the model update are separate steps.
    listReader->read(list.size(), [this, list, where]() -> Vorlix_ListReader::Apply {
        // A shared_ptr lets the returned closure be copied while every copy shares one parsed
        // list.
        auto reading = std::make_shared<SBanReading>(Vorlix_ReplyParser::parseBans(list));
        return [this, reading, where] {
            if (!bansModel) {
                logError(where, QStringLiteral("Bans slots list model does not exist"));
                return;
            }
            // A reply without lines is logged but still applied, so the table takes whatever the
            // parse produced.
            if (!reading->hasLines)
                logError(where, QStringLiteral("Received wrong bans list"));
            QList<SBan> replaced;
            // The rows this update replaces come back in replaced and are handed to
            // Vorlix_ListReader::discard instead of being freed here.
            bansModel->updateBans(std::move(reading->bans), &replaced);
            Vorlix_ListReader::discard(std::move(replaced));
        };
    });
}

void Players::received_reservedslotslist(QString list)
{
    VORLIX_TRACE("Players::received_reservedslotslist");
    const QString where = QStringLiteral("Players::received_reservedslotslist");

    if (!reservedSlotsModel) {
        logError(where, QStringLiteral("Reserved slots list model does not exist"));
        return;
    }
    // Same two-step reading as the bans list, with the slots model checked again when the result
    // is applied.
    listReader->read(list.size(), [this, list, where]() -> Vorlix_ListReader::Apply {
        auto reading = std::make_shared<SReservedSlotReading>(Vorlix_ReplyParser::parseReservedSlots(list));
        return [this, reading, where] {
            if (!reservedSlotsModel) {
                logError(where, QStringLiteral("Reserved slots list model does not exist"));
                return;
            }
            if (!reading->hasLines)
                logError(where, QStringLiteral("Received wrong reserved slots list"));
            QList<SReservedSlot> replaced;
            reservedSlotsModel->updateSlots(std::move(reading->reservedSlots), &replaced);
            Vorlix_ListReader::discard(std::move(replaced));
        };
    });
}

bool Players::selectedPlayer(QString &name)
{
    // A player equal to a default SPlayer counts as no selection, and a player with an empty name
    // also fails.
    const SPlayer player = playersModel->getPlayer(Vorlix_SelectedRow::of(playerList));
    if (player == SPlayer())
        return false;
    name = player.name;
    return !name.isEmpty();
}

bool Players::manualName(const char *where, QLineEdit *box, QString &name)
{
    // simplified() trims the ends and collapses inner whitespace, so "  a   b " becomes "a b". A
    // field holding only spaces gives an empty name.
    name = box->text().simplified();
    if (!name.isEmpty())
        return true;
    logError(QString::fromLatin1(where), QStringLiteral("Player name not specified"));
    // An empty field is logged and shown in an error box; the caller then sends nothing.
    QMessageBox::critical(this, translate("General", "Error"),
                          translate("General", "%1 field is empty").arg(QStringLiteral("Player name")),
                          QMessageBox::Ok);
    return false;
}

bool Players::confirmed(const QString &action, const QString &name)
{
    // One place for the buttons, the context menus and the Delete key.
    if (action == QLatin1String("kick"))
        return Vorlix_Confirm::kick(this, name);
    if (action == QLatin1String("ban"))
        return Vorlix_Confirm::ban(this, name);
    if (action == QLatin1String("unban"))
        return Vorlix_Confirm::unban(this, name);
    if (action == QLatin1String("remove slot"))
        return Vorlix_Confirm::removeReservedSlot(this, name);
    // Any other action needs no confirmation and passes.
    return true;
}

void Players::Kick()
{
    VORLIX_TRACE("Players::Kick");
    if (!playersModel) {
        logError(QStringLiteral("Players::Kick"), QStringLiteral("Players list model does not exist"));
        return;
    }
    // The guard comes before the checks, so the button is enabled again whichever path returns.
    ButtonGuard guard(kickPlayer_bt);
    QString name;
    // With no selection or a refused confirmation, the slot ends here and nothing is sent.
    if (!selectedPlayer(name) || !confirmed(QStringLiteral("kick"), name))
        return;
    Q_EMIT kick_player(name);
    // The player list is requested again after the kick request has gone out.
    Q_EMIT refresh_playerlist();
}

void Players::Assign_Ban()
{
    VORLIX_TRACE("Players::Assign_Ban");
    if (!playersModel) {
        logError(QStringLiteral("Players::Assign_Ban"),
                 QStringLiteral("Players list model does not exist"));
        return;
    }
    ButtonGuard guard(assignBan_bt);
    QString name;
    if (!selectedPlayer(name) || !confirmed(QStringLiteral("ban"), name))
        return;
    // Both the bans and the players are requested again after the ban request.
    Q_EMIT ban_player(name);
    Q_EMIT refresh_banlist();
    Q_EMIT refresh_playerlist();
}

void Players::Assign_ReservedSlot()
{
    VORLIX_TRACE("Players::Assign_ReservedSlot");
    if (!playersModel) {
        logError(QStringLiteral("Players::Assign_ReservedSlot"),
                 QStringLiteral("Players list model does not exist"));
        return;
    }
    ButtonGuard guard(assignReservedSlot_bt);
    QString name;
    // Giving a selected player a reserved slot has no confirmation step, unlike kick and ban.
    if (!selectedPlayer(name))
        return;
    Q_EMIT add_reservedslot(name);
    Q_EMIT refresh_reservedslotlist();
}

void Players::Remove_Ban()
{
    VORLIX_TRACE("Players::Remove_Ban");
    if (!bansModel) {
        logError(QStringLiteral("Players::Remove_Ban"), QStringLiteral("Bans list model does not exist"));
        return;
    }
    ButtonGuard guard(removeBan_bt);
    // Only -1 marks the empty record: a ban whose profile read as 0 is still a real row.
    const SBan ban = bansModel->getBan(Vorlix_SelectedRow::of(banList));
    if (ban == SBan() || ban.profile == -1 || !confirmed(QStringLiteral("unban"), ban.name))
        return;
    Q_EMIT unban_player(ban.name);
    Q_EMIT refresh_banlist();
}

void Players::Remove_ReservedSlot()
{
    VORLIX_TRACE("Players::Remove_ReservedSlot");
    if (!reservedSlotsModel) {
        logError(QStringLiteral("Players::Remove_ReservedSlot"),
                 QStringLiteral("Reserved slots list model does not exist"));
        return;
    }
    ButtonGuard guard(removeReservedSlot_bt);
    const SReservedSlot slot = reservedSlotsModel->getSlot(Vorlix_SelectedRow::of(reservedSlotList));
    // With no selection, or a slot without a name, nothing is sent.
    if (slot == SReservedSlot() || slot.name.isEmpty()
        || !confirmed(QStringLiteral("remove slot"), slot.name))
        return;
    Q_EMIT del_reservedslot(slot.name);
    Q_EMIT refresh_reservedslotlist();
}

void Players::Add_Ban()
{
    VORLIX_TRACE("Players::Add_Ban");
    ButtonGuard guard(addBan_bt);
    QString name;
    // The typed name is confirmed directly with Vorlix_Confirm::ban, which is the same dialog
    // confirmed("ban") opens.
    if (!manualName("Players::Add_Ban", argBan, name) || !Vorlix_Confirm::ban(this, name))
        return;
    Q_EMIT ban_player(name);
    Q_EMIT refresh_banlist();
    Q_EMIT refresh_playerlist();
}

void Players::Add_ReservedSlot()
{
    VORLIX_TRACE("Players::Add_ReservedSlot");
    ButtonGuard guard(addReservedSlot_bt);
    QString name;
    // A typed name is sent for a reserved slot without confirmation.
    if (!manualName("Players::Add_ReservedSlot", argReservedSlot, name))
        return;
    Q_EMIT add_reservedslot(name);
    Q_EMIT refresh_reservedslotlist();
}

void Players::fitColumns()
{
    // The widths above while the page is wide enough; narrower, every column stays in sight
    // and the tables never get narrower than their headings.
    using Column = Vorlix_ColumnFit::Column;
    // These widths repeat the ones set in the Build* methods, so changing a width means changing
    // it in both places.
    const QList<QPair<QTableView *, QList<Column>>> fits = {
        {playerList,
         {{0, 130, QString()}, {1, 170, QStringLiteral("10.0.212.154:64103")}, {2, 80, QString()}, {5, 100, QStringLiteral("30798437")}}},
        {banList, {{0, 130, QString()}, {1, 100, QString()}, {2, 150, QString()}}},
        {reservedSlotList, {{0, 130, QString()}}},
    };
    for (const auto &[view, columns] : fits) {
        auto *fit = new Vorlix_ColumnFit(view, columns);
        // The fit decides each table's minimum width, so the layout cannot squeeze a table below
        // it.
        view->setMinimumWidth(fit->leastViewWidth());
    }
}

void Players::setupListTools()
{
    for (QTableView *view : {playerList, banList, reservedSlotList}) {
        // Clicking a header sorts by that column; until then rows stand as the server lists them.
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view->setSortingEnabled(true);
        // With ActionsContextMenu, right-clicking a table shows the actions added to it below.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // A direct connection: every change to the text refilters all three lists.
    connect(listFilter, &QLineEdit::textChanged, this, &Players::Filter_Lists);

    auto *find = new QShortcut(QKeySequence::Find, this);
    // The platform Find key works while focus is anywhere inside this page.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        listFilter->setFocus(Qt::ShortcutFocusReason);
        listFilter->selectAll();
    });
    auto *clear = new QShortcut(QKeySequence(Qt::Key_Escape), listFilter);
    // Escape clears the filter only while the filter field itself has focus.
    clear->setContext(Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, listFilter, &QLineEdit::clear);

    // Each action is parented to its view and appears in that view's context menu. A key is bound
    // to that view only, so Delete unbans on the bans table and removes a slot on the slots table.
    auto action = [](QTableView *view, const char *text, const QKeySequence &keys = QKeySequence()) {
        auto *entry = new QAction(translate(kContext, text), view);
        if (!keys.isEmpty()) {
            entry->setShortcut(keys);
            entry->setShortcutContext(Qt::WidgetShortcut);
            entry->setShortcutVisibleInContextMenu(true);
        }
        view->addAction(entry);
        return entry;
    };
    // The player actions work on the selected player row, through the same slots as the arrow
    // buttons.
    kickAction = action(playerList, "Kick player");
    banAction = action(playerList, "Add to ban list");
    reserveAction = action(playerList, "Add to Reserved slots");
    copyNameAction = action(playerList, "Copy name");
    copyProfileAction = action(playerList, "Copy profile id");
    unbanAction = action(banList, "Unban", QKeySequence::Delete);
    copyBanAction = action(banList, "Copy", QKeySequence::Copy);
    removeSlotAction = action(reservedSlotList, "Remove", QKeySequence::Delete);
    copySlotAction = action(reservedSlotList, "Copy", QKeySequence::Copy);
    exportBansAction = action(banList, "Export list...");
    exportSlotsAction = action(reservedSlotList, "Export list...");
    importBansAction = action(banList, "Import names to ban...");
    importSlotsAction = action(reservedSlotList, "Import names to reserve...");

    // Actions and buttons lead to the same queued slots, so a menu entry does exactly what its
    // button does, button guard included.
    connect(kickAction, &QAction::triggered, this, &Players::Kick, Qt::QueuedConnection);
    connect(banAction, &QAction::triggered, this, &Players::Assign_Ban, Qt::QueuedConnection);
    connect(reserveAction, &QAction::triggered, this, &Players::Assign_ReservedSlot,
            Qt::QueuedConnection);
    connect(copyNameAction, &QAction::triggered, this, &Players::Copy_PlayerName,
            Qt::QueuedConnection);
    connect(copyProfileAction, &QAction::triggered, this, &Players::Copy_PlayerProfile,
            Qt::QueuedConnection);
    connect(unbanAction, &QAction::triggered, this, &Players::Remove_Ban, Qt::QueuedConnection);
    connect(copyBanAction, &QAction::triggered, this, &Players::Copy_Ban, Qt::QueuedConnection);
    connect(removeSlotAction, &QAction::triggered, this, &Players::Remove_ReservedSlot,
            Qt::QueuedConnection);
    connect(copySlotAction, &QAction::triggered, this, &Players::Copy_ReservedSlot,
            Qt::QueuedConnection);
    connect(exportBansAction, &QAction::triggered, this, &Players::Export_Bans, Qt::QueuedConnection);
    connect(exportSlotsAction, &QAction::triggered, this, &Players::Export_ReservedSlots,
            Qt::QueuedConnection);
    connect(importBansAction, &QAction::triggered, this, &Players::Import_Bans, Qt::QueuedConnection);
    connect(importSlotsAction, &QAction::triggered, this, &Players::Import_ReservedSlots,
            Qt::QueuedConnection);
    connect(exportBans_bt, &QPushButton::clicked, this, &Players::Export_Bans, Qt::QueuedConnection);
    connect(importBans_bt, &QPushButton::clicked, this, &Players::Import_Bans, Qt::QueuedConnection);
    connect(exportReservedSlots_bt, &QPushButton::clicked, this, &Players::Export_ReservedSlots,
            Qt::QueuedConnection);
    connect(importReservedSlots_bt, &QPushButton::clicked, this, &Players::Import_ReservedSlots,
            Qt::QueuedConnection);
}

void Players::Filter_Lists(const QString &text)
{
    // All three proxies get the same text, whichever list the user is looking at.
    for (Vorlix_ListFilter *filter : {playersFilter, bansFilter, slotsFilter})
        filter->setFilterText(text);
}

void Players::Copy_PlayerName()
{
    QString name;
    // Nothing is copied without a model and a selected player that has a name.
    if (playersModel && selectedPlayer(name))
        QGuiApplication::clipboard()->setText(name);
}

void Players::Copy_PlayerProfile()
{
    if (!playersModel)
        return;
    const SPlayer player = playersModel->getPlayer(Vorlix_SelectedRow::of(playerList));
    // A row without a name counts as no selection; the profile number is copied as decimal text.
    if (!player.name.isEmpty())
        QGuiApplication::clipboard()->setText(QString::number(player.profile));
}

void Players::Copy_Ban()
{
    if (!bansModel)
        return;
    const SBan ban = bansModel->getBan(Vorlix_SelectedRow::of(banList));
    // A profile of -1 marks the empty record, as in Remove_Ban.
    if (ban.profile == -1)
        return;
    // The fields are tab-separated: name x, profile 42 and time 1h give "x\t42\t1h".
    QGuiApplication::clipboard()->setText(
        QStringList({ban.name, QString::number(ban.profile), ban.timeRemaining}).join(QLatin1Char('\t')));
}

void Players::Copy_ReservedSlot()
{
    if (!reservedSlotsModel)
        return;
    const SReservedSlot slot = reservedSlotsModel->getSlot(Vorlix_SelectedRow::of(reservedSlotList));
    // A slot without a name counts as no selection; otherwise the name and profile are copied,
    // separated by a tab.
    if (slot.name.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(
        QStringList({slot.name, QString::number(slot.profile)}).join(QLatin1Char('\t')));
}

void Players::Export_Bans()
{
    exportList(true);
}

void Players::Export_ReservedSlots()
{
    exportList(false);
}

void Players::exportList(bool bans)
{
    // The log names the slot the user came through.
    const char *const where = bans ? "Players::Export_Bans" : "Players::Export_ReservedSlots";
    if (bans ? !bansModel : !reservedSlotsModel)
        return;
    const QString csvFilter = translate(kContext, "CSV (*.csv)");
    const QString jsonFilter = translate(kContext, "JSON (*.json)");
    // CSV is preselected, and on return chosenFilter holds whichever filter the user left chosen.
    QString chosenFilter = csvFilter;
    // The toolkit's own dialog: the same on every desktop, and reachable by the tests.
    QString fileName = QFileDialog::getSaveFileName(
        this, translate(kContext, bans ? "Export bans list" : "Export reserved slots list"), QString(),
        csvFilter + QStringLiteral(";;") + jsonFilter, &chosenFilter, QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;
    // A "json" suffix, in any letter case, picks JSON. With no suffix, the chosen filter decides
    // and its extension is added. Any other suffix writes CSV under the name as typed: "list.txt"
    // stays CSV in list.txt, while "list" with JSON chosen becomes "list.json".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    bool json = suffix == QLatin1String("json");
    if (suffix.isEmpty()) {
        json = chosenFilter == jsonFilter;
        fileName += json ? QStringLiteral(".json") : QStringLiteral(".csv");
    }

    // The whole list as the server reported it, whatever the filter shows.
    QByteArray bytes;
    if (bans) {
        QList<SBan> rows;
        // Rows come from the model in its own order, which clicking a header to sort the view does
        // not change.
        for (int row = 0; row < bansModel->rowCount(); ++row)
            rows << bansModel->getBan(bansModel->index(row, 0));
        // The CSV comes back as text and is written as UTF-8; the JSON comes back already as
        // bytes.
        bytes = json ? Vorlix_ListExport::bansJson(rows) : Vorlix_ListExport::bansCsv(rows).toUtf8();
    } else {
        QList<SReservedSlot> rows;
        for (int row = 0; row < reservedSlotsModel->rowCount(); ++row)
            rows << reservedSlotsModel->getSlot(reservedSlotsModel->index(row, 0));
        bytes = json ? Vorlix_ListExport::reservedSlotsJson(rows)
                     : Vorlix_ListExport::reservedSlotsCsv(rows).toUtf8();
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // or short write leaves any existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logError(QString::fromLatin1(where),
                 QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
        QMessageBox::critical(this, translate("General", "Error"),
                              translate(kContext, "Cannot write %1: %2").arg(fileName, file.errorString()),
                              QMessageBox::Ok);
        return;
    }
    logInfo(QString::fromLatin1(where), QStringLiteral("List written to '%1'").arg(fileName));
}

void Players::Import_Bans()
{
    VORLIX_TRACE("Players::Import_Bans");
    // The guard disables the import button even when the context-menu action started the import.
    ButtonGuard guard(importBans_bt);
    importList(true);
}

void Players::Import_ReservedSlots()
{
    VORLIX_TRACE("Players::Import_ReservedSlots");
    ButtonGuard guard(importReservedSlots_bt);
    importList(false);
}

void Players::importList(bool bans)
{
    const QString where = bans ? QStringLiteral("Players::Import_Bans") : QStringLiteral("Players::Import_ReservedSlots");
    // No pointer for the chosen filter is passed; the text filter only sets what the dialog lists
    // first.
    const QString fileName = QFileDialog::getOpenFileName(
        this, translate(kContext, bans ? "Names to ban" : "Names to give a reserved slot"), QString(),
        translate(kContext, "Text files (*.txt);;All files (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;

    Vorlix_NameList list;
    QString error;
    // If reading fails, the reader's message is logged and shown as plain text, and nothing is
    // sent.
    if (!list.read(fileName, &error)) {
        logError(where, error);
        QMessageBox box(QMessageBox::Critical, translate("General", "Error"), error, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }

    // All refusal lines are joined once here, for the details pane of whichever report is shown.
    const QString refusals = list.refusalLines().join(QLatin1Char('\n'));
    // report shows the information box used both when the file has no name to send and for the
    // success summary.
    auto report = [this, &list, &refusals](const QString &text) {
        QMessageBox box(QMessageBox::Information, translate(kContext, "Import"), text, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("importSummary"));
        box.setTextFormat(Qt::PlainText);
        // The first refusals in the box, all of them behind "Show Details...".
        if (!list.refused.isEmpty())
            box.setDetailedText(refusals);
        box.exec();
    };
    const QString refusedText = list.refused.isEmpty()
                                    ? QString()
                                    : QStringLiteral("\n\n")
                                          + translate(kContext, "Refused, not sent (%1):").arg(list.refused.size()) + QLatin1Char('\n')
                                          + QStringList(list.refusalLines().mid(0, 10)).join(QLatin1Char('\n'))
                                          + (list.refused.size() > 10 ? QStringLiteral("\n...") : QString());
    // If the file holds only refused lines, or no lines at all, the report is shown and nothing is
    // sent.
    if (list.names.isEmpty()) {
        logError(where, QStringLiteral("No name to send in '%1'").arg(fileName));
        report(translate(kContext, "No name to send in %1.").arg(QFileInfo(fileName).fileName()) + refusedText);
        return;
    }

    // The question gives the name count and the file name without its folder, followed by any
    // refusals.
    const QString question = (bans ? translate(kContext, "Ban the %1 players named in %2?")
                                   : translate(kContext, "Give a reserved slot to the %1 players named in %2?"))
                                 .arg(list.names.size())
                                 .arg(QFileInfo(fileName).fileName())
                             + refusedText;
    // A refusal sends nothing and shows no summary.
    if (!Vorlix_Confirm::askEachTime(this, question))
        return;

    if (bans) {
        // All names go out in one signal, followed by the same refresh requests as a single ban.
        Q_EMIT ban_players(list.names);
        Q_EMIT refresh_banlist();
        Q_EMIT refresh_playerlist();
    } else {
        Q_EMIT add_reservedslots(list.names);
        Q_EMIT refresh_reservedslotlist();
    }
    logInfo(where, QStringLiteral("%1 names from '%2' sent, %3 refused, %4 repeated")
                       .arg(list.names.size())
                       .arg(fileName)
                       .arg(list.refused.size())
                       .arg(list.duplicates));
    QString summary = (bans ? translate(kContext, "Sent %1 names to ban.") : translate(kContext, "Sent %1 names to reserve."))
                          .arg(list.names.size());
    // Repeated names are mentioned only when there were some; each of them was sent once.
    if (list.duplicates > 0)
        summary += QLatin1Char(' ') + translate(kContext, "%1 repeated names were sent once.").arg(list.duplicates);
    report(summary + refusedText);
}
