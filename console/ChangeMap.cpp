/*
 * Builds the page that picks a game mode and a map and asks for a map change. The constructor lays
 * out the widgets, loads the mode and map records from the game catalogue into lists this object
 * owns, fills the mode combo and leaves the map list empty; only then are the slots connected, all
 * queued. Choosing a mode refills the map list with the maps whose mode mask fits that mode's
 * flag, and choosing a map shows its description and picture. Change_Map checks both choices,
 * looks up their ids, asks for confirmation and emits changed_map; Show_Server_Status preselects
 * the running mode and map while no mode is chosen.
 */
#include "console/ChangeMap.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/Vorlix_GameCatalogue.h"
#include "console/Vorlix_TableRowDelegate.h"
#include "ui/Vorlix_Confirm.h"
#include "update/Vorlix_SplashScreen.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace {
// Translation context for this page's texts; the placeholder entry of the mode combo uses the
// "General" context instead.
const char kContext[] = "widget_changemap";
}

ChangeMap::ChangeMap(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    VORLIX_TRACE("ChangeMap::ChangeMap");

    AppContext *context = AppContext::instance();
    // The splash screen is touched only outside debug mode and only when one exists.
    if (context && !context->debug && context->splashScreen)
        context->splashScreen->setAction(2);

    setupUi();

    BuildGameRulesList();
    BuildMapsList();
    PopulateGameRules();
    // With clearOnly set the flag is ignored: the map list stays empty until a mode is chosen.
    PopulateMaps(0, true);
    mapDescription->clear();
    mapScreenshot->clear();

    // Made last, so that filling the lists above reaches no slot.
    connect(mapSend_bt, &QPushButton::clicked, this, &ChangeMap::Change_Map, Qt::QueuedConnection);
    // Queued, so each slot runs later from the event loop with the text the signal carried, not
    // the text current at that time.
    connect(gamerulesList, &QComboBox::currentTextChanged, this, &ChangeMap::Selected_GameRule,
            Qt::QueuedConnection);
    connect(mapList, &QListWidget::currentTextChanged, this, &ChangeMap::Selected_Map,
            Qt::QueuedConnection);
}

ChangeMap::~ChangeMap()
{
    VORLIX_TRACE("ChangeMap::~ChangeMap");
    // The catalogue fills these lists with records this page owns, so they are deleted here and
    // nowhere else.
    qDeleteAll(gameRules);
    gameRules.clear();
    qDeleteAll(maps);
    maps.clear();
}

void ChangeMap::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_changemap"));
    resize(923, 533);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Tight enough that the page fits the console at the default window size without scrolling.
    gridLayout->setContentsMargins(6, 4, 6, 4);
    gridLayout->setVerticalSpacing(4);

    label_12 = new QLabel(this);
    label_12->setObjectName(QStringLiteral("label_12"));
    label_12->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_12, 0, 0, 1, 1);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The divider spans rows 0 to 4 of column 1, keeping the lists on the left apart from the
    // details on the right.
    gridLayout->addWidget(line, 0, 1, 5, 1);

    label_14 = new QLabel(this);
    label_14->setObjectName(QStringLiteral("label_14"));
    label_14->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_14, 0, 2, 1, 2);

    gamerulesList = new QComboBox(this);
    gamerulesList->setObjectName(QStringLiteral("gamerulesList"));
    gridLayout->addWidget(gamerulesList, 1, 0, 1, 1);

    mapScreenshot = new QLabel(this);
    mapScreenshot->setObjectName(QStringLiteral("mapScreenshot"));
    mapScreenshot->setFixedSize(478, 270); // the size of every map picture
    gridLayout->addWidget(mapScreenshot, 1, 2, 3, 2);

    label_13 = new QLabel(this);
    label_13->setObjectName(QStringLiteral("label_13"));
    label_13->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_13, 2, 0, 1, 1);

    mapList = new QListWidget(this);
    mapList->setObjectName(QStringLiteral("mapList"));
    mapList->setItemDelegate(new Vorlix_TableRowDelegate(mapList));
    gridLayout->addWidget(mapList, 3, 0, 2, 1);

    mapDescription = new QLabel(this);
    mapDescription->setObjectName(QStringLiteral("mapDescription"));
    mapDescription->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    mapDescription->setWordWrap(true);
    gridLayout->addWidget(mapDescription, 4, 2, 1, 2);

    // The spacer fills columns 0 to 2 of the last row, which pushes the button to the right edge
    // in column 3.
    gridLayout->addItem(new QSpacerItem(377, 24, QSizePolicy::Expanding, QSizePolicy::Minimum),
                        5, 0, 1, 3);

    mapSend_bt = new QPushButton(this);
    mapSend_bt->setObjectName(QStringLiteral("mapSend_bt"));
    mapSend_bt->setMinimumWidth(100);
    gridLayout->addWidget(mapSend_bt, 5, 3, 1, 1);

    // The picture spans rows 1 to 3: its height goes to the list's row, so the combo, the "Maps"
    // heading and the list stay stacked directly under each other. Spare height goes to the map
    // list and the description, not to the headings.
    gridLayout->setRowStretch(3, 1);
    gridLayout->setRowStretch(4, 1);

    // The headings name the lists under them.
    label_12->setBuddy(gamerulesList);
    label_13->setBuddy(mapList);
    setTabOrder(gamerulesList, mapList);
    setTabOrder(mapList, mapSend_bt);

    retranslateUi();
}

void ChangeMap::retranslateUi()
{
    setWindowTitle(translate(kContext, "Widget_changemap"));
    label_12->setText(translate(kContext, "Game modes"));
    label_14->setText(translate(kContext, "Map details"));
    mapScreenshot->setText(translate(kContext, "map screenshot"));
    label_13->setText(translate(kContext, "Maps"));
    mapDescription->setText(translate(kContext, "map description"));
    mapSend_bt->setText(translate(kContext, "Change map"));
    gamerulesList->setAccessibleName(translate(kContext, "Game modes"));
    mapList->setAccessibleName(translate(kContext, "Maps"));
}

void ChangeMap::BuildGameRulesList()
{
    VORLIX_TRACE("ChangeMap::BuildGameRulesList");
    Vorlix_GameCatalogue::BuildGameRulesList(gameRules);
}

void ChangeMap::BuildMapsList()
{
    VORLIX_TRACE("ChangeMap::BuildMapsList");
    Vorlix_GameCatalogue::BuildMapsList(maps);
}

void ChangeMap::PopulateGameRules()
{
    VORLIX_TRACE("ChangeMap::PopulateGameRules");
    gamerulesList->clear();
    // Entry 0 is a placeholder, so combo index i + 1 is gameRules[i]; Selected_GameRule,
    // Change_Map and Show_Server_Status all depend on this offset.
    gamerulesList->addItem(translate("General", "<Choose game mode>"));
    for (const SGameRule *rule : std::as_const(gameRules)) {
        gamerulesList->addItem(rule->name);
        // The tooltip goes on the entry just added, the last one.
        gamerulesList->setItemData(gamerulesList->count() - 1, rule->description, Qt::ToolTipRole);
    }
}

void ChangeMap::PopulateMaps(int flag, bool clearOnly)
{
    VORLIX_TRACE("ChangeMap::PopulateMaps");
    mapList->clear();
    mapDescription->clear();
    mapScreenshot->clear();
    if (clearOnly)
        return;
    for (const SMap *map : std::as_const(maps)) {
        // Only maps whose mode mask is compatible with the chosen flag are listed, in catalogue
        // order.
        if (Vorlix_GameCatalogue::isCompatible(map->gameRulesMask, flag))
            mapList->addItem(map->name);
    }
}

void ChangeMap::Selected_GameRule(QString mode)
{
    VORLIX_TRACE("ChangeMap::Selected_GameRule");
    // The placeholder entry empties the list instead of showing every map.
    if (gamerulesList->currentIndex() == 0) {
        PopulateMaps(0, true);
        return;
    }
    for (const SGameRule *rule : std::as_const(gameRules)) {
        if (rule->name == mode) {
            PopulateMaps(rule->flag, false);
            return;
        }
    }
    // A name not found in the records leaves the map list as it was and is only logged.
    logError(QStringLiteral("ChangeMap::Selected_GameRule"),
             QStringLiteral("Gamemode ID for Gamemode '%1' not found").arg(mode));
}

void ChangeMap::Selected_Map(QString map)
{
    VORLIX_TRACE("ChangeMap::Selected_Map");
    // When names repeat, the first record with that name is shown.
    for (const SMap *record : std::as_const(maps)) {
        if (record->name != map)
            continue;
        mapDescription->clear();
        mapDescription->setText(record->description);
        mapScreenshot->clear();
        mapScreenshot->setPixmap(QPixmap(record->screenshot));
        return;
    }
    // No match: the empty text sent while the list is cleared.
}

void ChangeMap::Change_Map()
{
    VORLIX_TRACE("ChangeMap::Change_Map");
    const QString logName = QStringLiteral("ChangeMap::Change_Map");

    // The button stays disabled through the checks and the confirmation dialog, and every return
    // path enables it again.
    mapSend_bt->setEnabled(false);

    const QListWidgetItem *current = mapList->currentItem();
    if (!current) {
        logError(logName, QStringLiteral("Map not selected"));
        Q_EMIT status_message(translate(kContext, "Choose a game mode and a map first"));
        mapSend_bt->setEnabled(true);
        return;
    }
    if (gamerulesList->currentIndex() == 0) {
        logError(logName, QStringLiteral("Gamemode not selected"));
        Q_EMIT status_message(translate(kContext, "Choose a game mode first"));
        mapSend_bt->setEnabled(true);
        return;
    }
    // Both ids are found by the shown text; an empty id means no record has that text.
    const QString gameRulesId = Vorlix_GameCatalogue::gameRuleId(gameRules, gamerulesList->currentText());
    if (gameRulesId.isEmpty()) {
        logError(logName, QStringLiteral("Unable to recover gamemode from the list"));
        mapSend_bt->setEnabled(true);
        return;
    }
    const QString mapId = Vorlix_GameCatalogue::mapId(maps, current->text());
    if (mapId.isEmpty()) {
        logError(logName, QStringLiteral("Unable to recover map from the list"));
        mapSend_bt->setEnabled(true);
        return;
    }
    // The page sends nothing itself: changed_map leaves only when the user confirms, and a refusal
    // leaves the choices as they are.
    if (Vorlix_Confirm::changeMap(this, gamerulesList->currentText(), current->text()))
        Q_EMIT changed_map(gameRulesId, mapId);
    mapSend_bt->setEnabled(true);
}

void ChangeMap::Show_Server_Status(SServer status)
{
    VORLIX_TRACE("ChangeMap::Show_Server_Status");
    // A mode the user has chosen is never overridden by a status update.
    if (gamerulesList->currentIndex() != 0)
        return;
    const int i = Vorlix_GameCatalogue::indexOfGameRule(gameRules, status.gameRules);
    // A running mode the catalogue does not know leaves the page unchanged.
    if (i < 0)
        return;
    {
        // Filled here at once: the queued change notice would empty the map list again.
        const QSignalBlocker blocker(gamerulesList);
        // Plus one for the placeholder entry: gameRules[0] sits at combo index 1.
        gamerulesList->setCurrentIndex(i + 1);
    }
    PopulateMaps(gameRules.at(i)->flag, false);
    // The level carries a folder before the map id ("Multiplayer/c3mp_airport").
    const QString mapId = status.level.section(QLatin1Char('/'), -1);
    for (const SMap *map : std::as_const(maps)) {
        // Ids are compared ignoring case; when the matching map is not in the filtered list, the
        // selection stays as it was.
        if (map->id.compare(mapId, Qt::CaseInsensitive) != 0)
            continue;
        const QList<QListWidgetItem *> items = mapList->findItems(map->name, Qt::MatchExactly);
        if (!items.isEmpty())
            mapList->setCurrentItem(items.first());
        break;
    }
}
