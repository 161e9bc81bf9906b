/*
 * Builds the console page that starts the game now and runs a playlist made of a game mode and a
 * modifier. The constructor loads the game rules and modifiers from Vorlix_GameCatalogue and lists
 * the game modes in the combo box behind a leading placeholder entry. The modifier list stays
 * empty until a mode is chosen, by hand or through Show_Server_Status; then only the modifiers
 * compatible with that mode are shown. Each button becomes a command built from its object name,
 * which goes out through command_used after any confirmation. Because of the placeholder, each
 * combo index is one ahead of its index in gameRules.
 */
#include "console/Other.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_GameCatalogue.h"
#include "console/Vorlix_TableRowDelegate.h"
#include "ui/Vorlix_Confirm.h"
#include "update/Vorlix_SplashScreen.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Translation context for this page's own texts; shared texts use the "General" context.
const char kContext[] = "widget_other";
}

Other::Other(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    VORLIX_TRACE("Other::Other");

    AppContext *context = AppContext::instance();
    // The splash screen is told about progress only when a context exists, this is not a debug run
    // and a splash screen is set.
    if (context && !context->debug && context->splashScreen)
        context->splashScreen->setAction(6);

    // The widgets come first, because the list filling and the connections below use the pointers
    // that setupUi assigns.
    setupUi();

    // The game rules must be loaded before PopulateGameRules puts them in the combo box. The
    // modifier list starts cleared (clearOnly) because no mode is chosen yet.
    BuildGameRulesList();
    BuildModifiersList();
    PopulateGameRules();
    PopulateModifiers(0, true);

    // All three connections are queued, so each slot runs from the event loop after the click or
    // the selection change has finished.
    connect(gl_startgame, &QPushButton::clicked, this, &Other::Generic_Command_Clicked,
            Qt::QueuedConnection);
    connect(gamerulesList, &QComboBox::currentTextChanged, this, &Other::Selected_GameRule,
            Qt::QueuedConnection);
    connect(startplaylist, &QPushButton::clicked, this, &Other::Change_PlayList,
            Qt::QueuedConnection);
}

Other::~Other()
{
    VORLIX_TRACE("Other::~Other");
    // The page deletes every catalogue entry held in both lists, so it owns whatever
    // Vorlix_GameCatalogue put there.
    qDeleteAll(modifiers);
    modifiers.clear();
    qDeleteAll(gameRules);
    gameRules.clear();
}

void Other::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_other"));
    resize(923, 409);

    // Grid columns: 0 holds the playlist controls, 1 a vertical divider, 2 the command buttons and
    // 3 a spacer.
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(label);
    gamerulesList = new QComboBox(this);
    gamerulesList->setObjectName(QStringLiteral("gamerulesList"));
    verticalLayout_2->addWidget(gamerulesList);
    modifiersList = new QListWidget(this);
    modifiersList->setObjectName(QStringLiteral("modifiersList"));
    // The modifier rows are drawn by Vorlix_TableRowDelegate, which is parented to the list.
    modifiersList->setItemDelegate(new Vorlix_TableRowDelegate(modifiersList));
    verticalLayout_2->addWidget(modifiersList);
    // The object name is the command word of the playlist command.
    startplaylist = new QPushButton(this);
    startplaylist->setObjectName(QStringLiteral("startplaylist"));
    startplaylist->setMinimumSize(200, 50);
    verticalLayout_2->addWidget(startplaylist);
    gridLayout->addLayout(verticalLayout_2, 0, 0, 1, 1);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 0, 1, 1, 1);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_2);
    // The object name is the whole command.
    gl_startgame = new QPushButton(this);
    gl_startgame->setObjectName(QStringLiteral("gl_startgame"));
    gl_startgame->setMinimumSize(200, 50);
    verticalLayout->addWidget(gl_startgame);
    // The expanding spacer pushes the Start game button to the top of its column.
    verticalLayout->addItem(new QSpacerItem(198, 338, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout, 0, 2, 1, 1);

    // Takes the spare width only: its height must not hold the page taller than the console.
    gridLayout->addItem(new QSpacerItem(695, 388, QSizePolicy::Expanding, QSizePolicy::Ignored),
                        0, 3, 1, 1);

    // The playlist heading names the game-mode choice under it.
    label->setBuddy(gamerulesList);
    // Tab moves from the game mode to the modifiers, then to Run playlist, then to Start game.
    setTabOrder(gamerulesList, modifiersList);
    setTabOrder(modifiersList, startplaylist);
    setTabOrder(startplaylist, gl_startgame);

    // The texts are set last, once every widget they name exists.
    retranslateUi();
}

void Other::retranslateUi()
{
    setWindowTitle(translate(kContext, "Widget_other"));
    label->setText(translate(kContext, "Playlist"));
    startplaylist->setToolTip(translate(kContext, "startPlaylist"));
    startplaylist->setText(translate(kContext, "Run playlist"));
    label_2->setText(translate(kContext, "Commands"));
    gl_startgame->setToolTip(translate(kContext, "gl_startGame"));
    gl_startgame->setText(translate(kContext, "Start game"));
    // The combo box and the list get spoken names of their own, besides the visible heading.
    gamerulesList->setAccessibleName(translate(kContext, "Playlist"));
    modifiersList->setAccessibleName(translate(kContext, "Modifiers"));
}

void Other::BuildGameRulesList()
{
    VORLIX_TRACE("Other::BuildGameRulesList");
    // Vorlix_GameCatalogue fills gameRules, and the destructor deletes what it puts there.
    Vorlix_GameCatalogue::BuildGameRulesList(gameRules);
}

void Other::BuildModifiersList()
{
    VORLIX_TRACE("Other::BuildModifiersList");
    Vorlix_GameCatalogue::BuildModifiersList(modifiers);
}

void Other::PopulateGameRules()
{
    VORLIX_TRACE("Other::PopulateGameRules");
    // After the clear, the placeholder is entry 0, so gameRules[i] sits at combo index i + 1.
    // Selected_GameRule and Show_Server_Status rely on that offset.
    gamerulesList->clear();
    gamerulesList->addItem(translate("General", "<Choose game mode>"));
    for (const SGameRule *rule : std::as_const(gameRules)) {
        gamerulesList->addItem(rule->name);
        // Each mode's description becomes the tooltip of its entry.
        gamerulesList->setItemData(gamerulesList->count() - 1, rule->description, Qt::ToolTipRole);
    }
}

void Other::PopulateModifiers(int flag, bool clearOnly)
{
    VORLIX_TRACE("Other::PopulateModifiers");
    // The list is cleared first, so with clearOnly true it is left empty whatever flag is passed.
    modifiersList->clear();
    if (clearOnly)
        return;
    for (const SModifier *modifier : std::as_const(modifiers)) {
        // Only modifiers whose gameRulesMask the catalogue finds compatible with the chosen mode's
        // flag are listed.
        if (!Vorlix_GameCatalogue::isCompatible(modifier->gameRulesMask, flag))
            continue;
        // Each item is owned by modifiersList and goes away at the list's next clear.
        auto *item = new QListWidgetItem(modifier->name, modifiersList);
        item->setToolTip(modifier->description);
    }
}

void Other::Selected_GameRule(QString mode)
{
    VORLIX_TRACE("Other::Selected_GameRule");
    // The placeholder at index 0 means no mode is chosen, so the modifier list is emptied.
    if (gamerulesList->currentIndex() == 0) {
        PopulateModifiers(0, true);
        return;
    }
    // The mode is matched by its displayed name, and the first rule with that name supplies the
    // flag.
    for (const SGameRule *rule : std::as_const(gameRules)) {
        if (rule->name == mode) {
            PopulateModifiers(rule->flag, false);
            return;
        }
    }
    // A name missing from gameRules is only logged, and the modifier list keeps its previous rows.
    logError(QStringLiteral("Other::Selected_GameRule"),
             QStringLiteral("Gamemode ID for Gamemode '%1' not found").arg(mode));
}

void Other::Generic_Command_Clicked()
{
    VORLIX_TRACE("Other::Generic_Command_Clicked");
    const QString logName = QStringLiteral("Other::Generic_Command_Clicked");

    // sender() is null when the slot is called directly rather than through a signal, so no
    // command name can be read.
    QObject *source = sender();
    if (!source) {
        logError(logName, QStringLiteral("Incorrect sender"));
        return;
    }
    const QString command = source->objectName();
    if (command.isEmpty()) {
        logError(logName, QStringLiteral("Empty command"));
        return;
    }
    // Only the start-game command asks for confirmation; if it is refused, nothing is sent.
    if (command == Vorlix_ConsoleCommands::startGame() && !Vorlix_Confirm::startGame(this))
        return;
    Q_EMIT command_used(command);
}

void Other::Change_PlayList()
{
    VORLIX_TRACE("Other::Change_PlayList");
    const QString logName = QStringLiteral("Other::Change_PlayList");

    // While disabled, the button cannot emit clicked again, so no second playlist request can
    // queue up during the checks and the dialog.
    startplaylist->setEnabled(false);
    // Every exit, successful or not, enables the button again.
    const auto check = [&]() -> QString {
        // Each check logs its failure and returns an empty string. Only the two choices the user
        // can fix also produce a status message.
        const QListWidgetItem *current = modifiersList->currentItem();
        if (!current) {
            logError(logName, QStringLiteral("Modifier not selected"));
            Q_EMIT status_message(translate(kContext, "Choose a game mode and a modifier first"));
            return QString();
        }
        if (gamerulesList->currentIndex() == 0) {
            logError(logName, QStringLiteral("Gamemode not selected"));
            Q_EMIT status_message(translate(kContext, "Choose a game mode first"));
            return QString();
        }
        // The displayed names are mapped back to catalogue ids; an empty id means the name was not
        // found.
        const QString gameRulesId =
            Vorlix_GameCatalogue::gameRuleId(gameRules, gamerulesList->currentText());
        if (gameRulesId.isEmpty()) {
            logError(logName, QStringLiteral("Unable to recover gamemode from the list"));
            return QString();
        }
        const QString modifierId = Vorlix_GameCatalogue::modifierId(modifiers, current->text());
        if (modifierId.isEmpty()) {
            logError(logName, QStringLiteral("Unable to recover modifier from the list"));
            return QString();
        }
        const QString command = startplaylist->objectName();
        if (command.isEmpty()) {
            logError(logName, QStringLiteral("Empty command"));
            return QString();
        }
        // With the button named "startplaylist", a mode id M and a modifier id X, the command
        // reads "startplaylist M__X".
        return QStringLiteral("%1 %2__%3").arg(command, gameRulesId, modifierId);
    };
    const QString playlist = check();
    // A non-empty result means every check passed, so currentItem() is not null here. The
    // confirmation shows the displayed names rather than the ids.
    if (!playlist.isEmpty()
        && Vorlix_Confirm::startPlaylist(this, gamerulesList->currentText(),
                                         modifiersList->currentItem()->text()))
        Q_EMIT command_used(playlist);
    startplaylist->setEnabled(true);
}

void Other::Show_Server_Status(SServer status)
{
    VORLIX_TRACE("Other::Show_Server_Status");
    // Once a mode has been chosen by hand, server status no longer moves the combo box.
    if (gamerulesList->currentIndex() != 0)
        return;
    // A negative index means the server's mode is not in gameRules, and the page is left as it is.
    const int i = Vorlix_GameCatalogue::indexOfGameRule(gameRules, status.gameRules);
    if (i < 0)
        return;
    {
        // Filled here at once: the queued change notice would do it again.
        const QSignalBlocker blocker(gamerulesList);
        // The + 1 skips the placeholder, so gameRules[2] is combo entry 3.
        gamerulesList->setCurrentIndex(i + 1);
    }
    PopulateModifiers(gameRules.at(i)->flag, false);
}
