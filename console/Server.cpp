#include "console/Server.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/ChangeMap.h"
#include "console/Other.h"
#include "console/Players.h"
#include "console/Transcript.h"
#include "console/Variables.h"
#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_PageStack.h"
#include "console/Vorlix_ReplyParser.h"
#include "console/Vorlix_StatusStrip.h"
#include "net/Vorlix_CryHttp.h"
#include "net/Vorlix_Reconnector.h"
#include "update/Vorlix_SplashScreen.h"

#include <QDateTime>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

namespace {

// Translation context for every text that retranslateUi sets on this widget.
const char kContext[] = "widget_server";

// Smallest size of the scroll area that holds the pages; setupUi applies it.
const QSize kAreaMinimum(640, 320);

// Button background that Highlight uses to mark the button of the page on show.
const QColor kHighlight(0xEC, 0xA7, 0x33);

// Makes one of the fixed-size buttons in the left column; the caller places it in the grid, and
// retranslateUi gives it its text.
QPushButton *pageButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(120, 40);
    return button;
}

} // namespace

// Order matters here: setupUi creates the buttons, scroll area and status strip that every later
// step uses.
Server::Server(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    VORLIX_TRACE("Server::Server");

    // Moves the splash screen on, but only when a context exists, debug mode is off and a splash
    // screen is present.
    AppContext *context = AppContext::instance();
    if (context && !context->debug && context->splashScreen)
        context->splashScreen->setAction(4);

    setupUi();
    connectedFlag = false;
    session = nullptr;

    // The pages are made without a parent and handed to pageStack below; the destructor deletes
    // them itself.
    variablesPage = new Variables;
    playersPage = new Players;
    changeMapPage = new ChangeMap;
    otherPage = new Other;
    consolePage = new Transcript;
    // Parented to this widget, so the history is deleted along with it.
    history = new Vorlix_ActionHistory(this);

    // The pages stay in one stack for the console's whole life. Taking the page on show out of
    // the scroll area and putting the next one in, on every switch, crashed the program while a
    // screen reader was reading it.
    pageStack = new Vorlix_PageStack;
    pageStack->setObjectName(QStringLiteral("pageStack"));
    for (QWidget *page : {static_cast<QWidget *>(variablesPage), static_cast<QWidget *>(playersPage),
                          static_cast<QWidget *>(changeMapPage), static_cast<QWidget *>(otherPage),
                          static_cast<QWidget *>(consolePage)})
        pageStack->addWidget(page);
    // The variables page is on show first, so its button starts highlighted, as
    // Change_Current_Widget would leave it.
    Highlight(variables_bt);
    pageStack->showPage(variablesPage);
    widget_area->setWidget(pageStack); // replaces (and deletes) the empty placeholder
    // setWidget has just deleted the placeholder; the pointer is cleared so nothing can reach
    // freed memory through it.
    scrollAreaWidgetContents = nullptr;

    // Queued connections let a slot delete the session or switch pages only after the emitter has
    // returned; Server_DoDisconnection relies on this.
    const auto queued = Qt::QueuedConnection;
    // All five page buttons share one slot, which tells them apart with sender(); the disconnect
    // button has its own slot.
    connect(variables_bt, &QPushButton::clicked, this, &Server::Change_Current_Widget, queued);
    connect(players_bt, &QPushButton::clicked, this, &Server::Change_Current_Widget, queued);
    connect(changemap_bt, &QPushButton::clicked, this, &Server::Change_Current_Widget, queued);
    connect(other_bt, &QPushButton::clicked, this, &Server::Change_Current_Widget, queued);
    connect(console_bt, &QPushButton::clicked, this, &Server::Change_Current_Widget, queued);
    connect(disconnect_bt, &QPushButton::clicked, this, &Server::Server_Disconnect, queued);

    connect(variablesPage, &Variables::variable_changed, this, &Server::Send_Variable, queued);
    connect(otherPage, &Other::command_used, this, &Server::Send_Command, queued);
    connect(playersPage, &Players::add_reservedslot, this, &Server::Send_ReservedSlot_Add, queued);
    connect(playersPage, &Players::del_reservedslot, this, &Server::Send_ReservedSlot_Delete, queued);
    connect(playersPage, &Players::kick_player, this, &Server::Send_Kick, queued);
    // A status parsed by the players page feeds the map page, the other page and
    // Change_Server_Status, which fills the status strip.
    connect(playersPage, &Players::update_server_status, changeMapPage, &ChangeMap::Show_Server_Status,
            queued);
    connect(playersPage, &Players::update_server_status, otherPage, &Other::Show_Server_Status, queued);
    connect(playersPage, &Players::ban_player, this, &Server::Send_Ban_Add, queued);
    connect(playersPage, &Players::ban_players, this, &Server::Send_Ban_Add_Names, queued);
    connect(playersPage, &Players::add_reservedslots, this, &Server::Send_ReservedSlot_Add_Names, queued);
    connect(playersPage, &Players::unban_player, this, &Server::Send_Ban_Delete, queued);
    connect(playersPage, &Players::refresh_playerlist, this, &Server::Send_Refresh_Players, queued);
    connect(playersPage, &Players::refresh_banlist, this, &Server::Send_Refresh_Bans, queued);
    connect(playersPage, &Players::refresh_reservedslotlist, this,
            &Server::Send_Refresh_ReservedSlots, queued);
    connect(playersPage, &Players::update_server_status, this, &Server::Change_Server_Status, queued);
    connect(changeMapPage, &ChangeMap::changed_map, this, &Server::Send_Map_Gamerules, queued);
    connect(changeMapPage, &ChangeMap::status_message, this, &Server::Page_Message, queued);
    connect(otherPage, &Other::status_message, this, &Server::Page_Message, queued);
    connect(consolePage, &Transcript::command_entered, this, &Server::Send_Console, queued);
    connect(consolePage, &Transcript::status_message, this, &Server::Page_Message, queued);

    // Unknown variables are named once the refresh that found them is answered: this timer looks
    // for that moment (and gives up waiting after a while).
    reconnector = new Vorlix_Reconnector(this);
    // countdown only updates the strip's notice; attemptDue is the one that opens a new session.
    connect(reconnector, &Vorlix_Reconnector::countdown, this, &Server::Reconnect_Countdown, queued);
    connect(reconnector, &Vorlix_Reconnector::attemptDue, this, &Server::Reconnect_Attempt, queued);
    unknownVariablesTimer = new QTimer(this);
    // Single-shot at 250 ms: Show_UnknownVariables restarts it while replies are still pending, so
    // it polls every 250 ms until the session is idle or the 10 s limit is reached.
    unknownVariablesTimer->setSingleShot(true);
    unknownVariablesTimer->setInterval(250);
    connect(unknownVariablesTimer, &QTimer::timeout, this, &Server::Show_UnknownVariables, queued);
}

// Stops the refresh timer and drops the session first. The session's connections are cut before it
// is deleted, so nothing it emits while being destroyed reaches this widget or its pages.
Server::~Server()
{
    VORLIX_TRACE("Server::~Server");
    Timer_Enabled(false);
    if (session) {
        QObject::disconnect(session, nullptr, nullptr, nullptr);
        delete session;
        session = nullptr;
    }
    // The pages belong to the stack; deleting each takes it out.
    delete variablesPage;
    delete playersPage;
    delete changeMapPage;
    delete otherPage;
    delete consolePage;
}

// Builds the grid: rows 0 to 6 of column 0 hold the buttons, with an expanding spacer in row 5,
// and column 1 holds the scroll area across all seven rows.
void Server::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_server"));
    resize(1064, 425);

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // The tab around the console gives the margin; the pages need the width.
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);

    variables_bt = pageButton(this, "variables_bt");
    gridLayout->addWidget(variables_bt, 0, 0);

    widget_area = new QScrollArea(this);
    widget_area->setObjectName(QStringLiteral("widget_area"));
    // Small enough for a 1024 x 600 screen; a page that needs more scrolls.
    widget_area->setMinimumSize(kAreaMinimum);
    // 16777215 is Qt's largest widget size, so the area has no upper bound.
    widget_area->setMaximumSize(16777215, 16777215);
    widget_area->setLineWidth(1);
    widget_area->setWidgetResizable(true);
    // A placeholder until the constructor puts the page stack into the area in its place.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 918, 400));
    widget_area->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(widget_area, 0, 1, 7, 1);

    changemap_bt = pageButton(this, "changemap_bt");
    gridLayout->addWidget(changemap_bt, 1, 0);
    players_bt = pageButton(this, "players_bt");
    gridLayout->addWidget(players_bt, 2, 0);
    other_bt = pageButton(this, "other_bt");
    gridLayout->addWidget(other_bt, 3, 0);
    console_bt = pageButton(this, "console_bt");
    gridLayout->addWidget(console_bt, 4, 0);
    // The expanding spacer pushes the disconnect button to the bottom of the column.
    verticalSpacer = new QSpacerItem(121, 158, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 5, 0);
    disconnect_bt = pageButton(this, "disconnect_bt");
    disconnect_bt->setIcon(QIcon(QStringLiteral(":/back.png")));
    gridLayout->addWidget(disconnect_bt, 6, 0);

    gridLayout_2->addLayout(gridLayout, 0, 0);

    // The status strip sits on top of the grid, outside its cells, so the form's cells stay as
    // they are; hidden while disconnected, it takes no room then.
    statusStrip = new Vorlix_StatusStrip(this);
    statusStrip->hide();
    // As the layout's menu bar the strip sits above every cell and takes no room while hidden.
    gridLayout_2->setMenuBar(statusStrip);

    // Keyboard order: the page buttons top to bottom, then the page on show (which joins the
    // end of the chain whenever it is put in).
    setTabOrder(variables_bt, changemap_bt);
    setTabOrder(changemap_bt, players_bt);
    setTabOrder(players_bt, other_bt);
    setTabOrder(other_bt, console_bt);
    setTabOrder(console_bt, disconnect_bt);
    setTabOrder(disconnect_bt, widget_area);

    // Runs last, because it sets text on every button and on the scroll area made above.
    retranslateUi();
}

// Sets every visible text from the kContext translations; calling it again reads the translations
// afresh.
void Server::retranslateUi()
{
    setWindowTitle(translate(kContext, "Widget_server"));
    variables_bt->setText(translate(kContext, "Variables"));
    changemap_bt->setText(translate(kContext, "Change map"));
    players_bt->setText(translate(kContext, "Players"));
    other_bt->setText(translate(kContext, "Other"));
    console_bt->setText(translate(kContext, "Console"));
    disconnect_bt->setText(translate(kContext, "Disconnect"));
    // The accessible name lets a screen reader announce the page region as a whole.
    widget_area->setAccessibleName(translate(kContext, "Console page"));
}

// Copies the button's palette and changes only the Button role in all colour groups, so its other
// colours stay. Change_Current_Widget undoes the mark by giving the button the widget's own
// palette back.
void Server::Highlight(QPushButton *button)
{
    QPalette highlighted = button->palette();
    highlighted.setBrush(QPalette::All, QPalette::Button, QBrush(kHighlight, Qt::SolidPattern));
    button->setPalette(highlighted);
}

// Modal: exec() blocks until Ok is pressed and runs a local event loop meanwhile, so queued slots
// can run while the box is open.
void Server::ErrorBox(const QString &text)
{
    // Plain text: server replies and typed names must not be read as markup.
    QMessageBox box(QMessageBox::Critical, translate("General", "Error"), text, QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Shows each distinct text once per connection. For example, the same unknown-command text on the
// next refresh returns here silently. StartConnection empties shownNotices; a reconnection does
// not.
void Server::NoticeBox(const QString &text)
{
    if (shownNotices.contains(text))
        return;
    shownNotices.insert(text);
    ErrorBox(text);
}

// Drops any earlier session before the settings change, then returns whatever OpenSession returns.
// Session connections are cut before deletion, so no late reply from the old server reaches the
// pages.
bool Server::StartConnection(const QString &host, const QString &password, quint16 gamePort,
                             quint16 httpPort)
{
    VORLIX_TRACE("Server::StartConnection");

    if (session) {
        QObject::disconnect(session, nullptr, nullptr, nullptr);
        delete session;
        session = nullptr;
    }

    // A connection the user asked for ends any pending reconnection and undoes its greyed pages
    // and notice.
    reconnector->stop();
    GreyPages(false);
    statusStrip->setNotice(QString());
    connectionHost = host;
    connectionPassword = password;
    connectionGamePort = gamePort;
    connectionHttpPort = httpPort;
    // Clears what was remembered for the earlier connection, so notices and unknown-variable
    // reports show again for this server.
    shownNotices.clear();
    unknownVariables.clear();
    reportedVariables.clear();
    unknownVariablesTimer->stop();
    variablesPage->clearUnknown();
    return OpenSession();
}

// Shared by StartConnection and Reconnect_Attempt. It reads only the stored connection fields, so
// every reconnection uses the same host, password and ports. A timing setting of zero or less
// leaves the session's own default in place.
bool Server::OpenSession()
{
    VORLIX_TRACE("Server::OpenSession");
    const QString host = connectionHost;
    const quint16 httpPort = connectionHttpPort;
    session = new Vorlix_CryHttp;
    // Both timeouts are applied only when the login timeout is positive; an answer timeout on its
    // own is never applied.
    if (sessionLoginTimeout > 0)
        session->setTimeouts(sessionLoginTimeout, sessionAnswerTimeout);
    if (sessionConnectTimeoutInterval > 0)
        session->setConnectTimeoutInterval(sessionConnectTimeoutInterval);
    if (sessionSendInterval > 0)
        session->setSendInterval(sessionSendInterval);
    const auto queued = Qt::QueuedConnection;
    // status_received goes to both the players page and Received_Status, one parsing the list for
    // the pages and one for the transcript's names.
    connect(session, &Vorlix_CryHttp::not_connected, this, &Server::Server_NotConnected, queued);
    connect(session, &Vorlix_CryHttp::authorization, this, &Server::Server_ConnectedAuthCheck, queued);
    connect(session, &Vorlix_CryHttp::unknown_command, this, &Server::Received_UnknownCommand, queued);
    connect(session, &Vorlix_CryHttp::reservedslot_unactive, this,
            &Server::Received_ReservedSlotUnactive, queued);
    connect(session, &Vorlix_CryHttp::status_received, playersPage,
            &Players::received_status_playerlist, queued);
    connect(session, &Vorlix_CryHttp::reservedslot_list_received, playersPage,
            &Players::received_reservedslotslist, queued);
    connect(session, &Vorlix_CryHttp::ban_status_received, playersPage, &Players::received_banslist,
            queued);
    connect(session, &Vorlix_CryHttp::variable_value_received, variablesPage,
            &Variables::set_variable, queued);
    connect(session, &Vorlix_CryHttp::answered, this, &Server::Received_Answer, queued);
    connect(session, &Vorlix_CryHttp::status_received, this, &Server::Received_Status, queued);
    // Actions sent on an earlier session will get no reply, so their counts restart at zero here.
    actionsOutstanding.clear();
    actionsWaiting = 0;
    // A snapshot of the profile, host and port is taken at each session start, and history entries
    // use it.
    connectionProfile = profileName;
    connectionHost = host;
    connectionPort = httpPort;
    consolePage->setConnection(connectionProfile, host, httpPort);

    // true means only that the attempt started; the login result comes later through authorization
    // or not_connected.
    if (session->connect(host, connectionPassword, connectionGamePort, httpPort))
        return true;

    // On failure the session is dropped and the user told; a false return makes Reconnect_Attempt
    // end the attempts.
    QObject::disconnect(session, nullptr, nullptr, nullptr);
    delete session;
    session = nullptr;
    logError(QStringLiteral("Server::StartConnection"),
             QStringLiteral("Cannot start CryHTTP connection with '%1:%2'").arg(host).arg(httpPort));
    ErrorBox(translate("General", "Cannot start the connection to server"));
    return false;
}

// The values take effect at the next OpenSession, not on a running session, and only when the
// login timeout is above zero.
void Server::setSessionTimeouts(int loginTimeoutMs, int answerTimeoutMs)
{
    sessionLoginTimeout = loginTimeoutMs;
    sessionAnswerTimeout = answerTimeoutMs;
}

// Returns whether the session accepted the command. silent suppresses the box but not the log, and
// urgent is passed on to the session's send.
bool Server::Send(const QString &command, bool silent, bool urgent)
{
    VORLIX_TRACE("Server::Send");
    const QString where = QStringLiteral("Server::Send");

    if (!session) {
        logError(where, QStringLiteral("CryHTTP connection not started"));
        if (!silent)
            ErrorBox(translate("General", "Not connected to server"));
        return false;
    }
    if (session->send(command, urgent))
        return true;

    // The log line and the box show the redacted, printable form, so a password typed with the
    // command is not written out.
    const QString shown = Vorlix_ConsoleCommands::printable(Vorlix_ConsoleCommands::redacted(command));
    logError(where, QStringLiteral("Unable to send command '%1'").arg(shown));
    if (!silent)
        ErrorBox(translate("General", "Cannot send command '%1' to server").arg(shown));
    return false;
}

// A user action: it is sent urgently, failures show a box, and it is counted only once it has gone
// out. Counting is by exact text: sending "kick a" twice gives actionsOutstanding["kick a"] of 2
// and actionsWaiting of 2, and Received_Answer takes one off each for every reply.
bool Server::SendAction(const QString &command)
{
    if (!Send(command, false, true))
        return false;
    ++actionsOutstanding[command];
    ++actionsWaiting;
    // Until its reply arrives; replaced by the reply.
    Q_EMIT status_message(
        translate("General", "Sending '%1'…").arg(Vorlix_ConsoleCommands::printable(Vorlix_ConsoleCommands::redacted(command))), 0);
    return true;
}

bool Server::Send(const QStringList &commands, bool silent)
{
    VORLIX_TRACE("Server::Send");
    // Stops at the first command that cannot be sent; the rest are not tried.
    for (const QString &command : commands) {
        if (!Send(command, silent))
            return false;
    }
    return true;
}

// Always returns false. Refusals are logged under the same place name as failed sends, so both
// show up together in the log.
bool Server::Refuse(const QString &command, const QString &reason)
{
    // Nothing is sent: the argument would have changed what the server runs.
    const QString shown = Vorlix_ConsoleCommands::printable(Vorlix_ConsoleCommands::redacted(command));
    logError(QStringLiteral("Server::Send"), QStringLiteral("Unable to send command '%1': %2").arg(shown, reason));
    ErrorBox(translate("General", "Cannot send command '%1' to server").arg(shown));
    return false;
}

// A command from the other page goes out as given, without an argument check, and is counted as an
// action.
void Server::Send_Command(QString command_name)
{
    VORLIX_TRACE("Server::Send_Command");
    SendAction(command_name);
}

void Server::Send_Console(QString command)
{
    VORLIX_TRACE("Server::Send_Console");
    // The console page has refused unsafe lines already; check again, this is the last door.
    const QString problem = Vorlix_ConsoleCommands::argumentProblem(command);
    if (!problem.isEmpty()) {
        Refuse(command, problem);
        return;
    }
    SendAction(command);
}

// setVariable checks the name and value and writes the command; a refusal shows the name and value
// it would have sent.
void Server::Send_Variable(QString variable_name, QString value)
{
    VORLIX_TRACE("Server::Send_Variable");
    QString command, error;
    if (!Vorlix_ConsoleCommands::setVariable(variable_name, value, command, &error)) {
        Refuse(QStringLiteral("%1 %2").arg(variable_name, value), error);
        return;
    }
    SendAction(command);
}

// Each single-name action has the same shape: the builder checks the name and writes the command,
// and a refusal shows the would-be command while sending nothing.
void Server::Send_Kick(QString player_name)
{
    VORLIX_TRACE("Server::Send_Kick");
    QString command, error;
    if (!Vorlix_ConsoleCommands::kick(player_name, command, &error)) {
        Refuse(QStringLiteral("kick %1").arg(player_name), error);
        return;
    }
    SendAction(command);
}

void Server::Send_ReservedSlot_Add(QString player_name)
{
    VORLIX_TRACE("Server::Send_ReservedSlot_Add");
    QString command, error;
    if (!Vorlix_ConsoleCommands::addReservedSlot(player_name, command, &error)) {
        Refuse(QStringLiteral("net_add_reserved_slot %1").arg(player_name), error);
        return;
    }
    SendAction(command);
}

void Server::Send_ReservedSlot_Delete(QString player_name)
{
    VORLIX_TRACE("Server::Send_ReservedSlot_Delete");
    QString command, error;
    if (!Vorlix_ConsoleCommands::removeReservedSlot(player_name, command, &error)) {
        Refuse(QStringLiteral("net_remove_reserved_slot %1").arg(player_name), error);
        return;
    }
    SendAction(command);
}

void Server::Send_Ban_Add(QString player_name)
{
    VORLIX_TRACE("Server::Send_Ban_Add");
    QString command, error;
    if (!Vorlix_ConsoleCommands::ban(player_name, command, &error)) {
        Refuse(QStringLiteral("ban %1").arg(player_name), error);
        return;
    }
    SendAction(command);
}

// A list goes through SendNameList; the word given there is used only to show a refused command.
void Server::Send_Ban_Add_Names(QStringList player_names)
{
    VORLIX_TRACE("Server::Send_Ban_Add_Names");
    SendNameList(player_names, &Vorlix_ConsoleCommands::ban, QStringLiteral("ban"));
}

void Server::Send_ReservedSlot_Add_Names(QStringList player_names)
{
    VORLIX_TRACE("Server::Send_ReservedSlot_Add_Names");
    SendNameList(player_names, &Vorlix_ConsoleCommands::addReservedSlot, QStringLiteral("net_add_reserved_slot"));
}

// Names before a refused one have already gone out. For example, if the second of three names is
// refused, the first has been sent and the third is never tried. A failed send stops the list in
// the same way.
void Server::SendNameList(const QStringList &names, bool (*build)(const QString &, QString &, QString *),
                          const QString &word)
{
    for (const QString &name : names) {
        QString command, error;
        if (!build(name, command, &error)) {
            Refuse(word + QLatin1Char(' ') + name, error);
            return;
        }
        // One box for a list that cannot go out, not one for each name.
        if (!SendAction(command))
            return;
    }
}

void Server::Send_Ban_Delete(QString player_name)
{
    VORLIX_TRACE("Server::Send_Ban_Delete");
    QString command, error;
    if (!Vorlix_ConsoleCommands::banRemove(player_name, command, &error)) {
        Refuse(QStringLiteral("ban_remove %1").arg(player_name), error);
        return;
    }
    SendAction(command);
}

void Server::Send_Refresh_Players()
{
    VORLIX_TRACE("Server::Send_Refresh_Players");
    // Right behind the action that asked for it, not behind the periodic refresh.
    Send(Vorlix_ConsoleCommands::status(), false, true);
}

void Server::Send_Refresh_Bans()
{
    VORLIX_TRACE("Server::Send_Refresh_Bans");
    // Right behind the action that asked for it, not behind the periodic refresh.
    Send(Vorlix_ConsoleCommands::banStatus(), false, true);
}

void Server::Send_Refresh_ReservedSlots()
{
    VORLIX_TRACE("Server::Send_Refresh_ReservedSlots");
    // Right behind the action that asked for it, not behind the periodic refresh.
    Send(Vorlix_ConsoleCommands::reservedSlotList(), false, true);
}

void Server::Send_Map_Gamerules(QString gamerule_name, QString map_name)
{
    VORLIX_TRACE("Server::Send_Map_Gamerules");
    // Both are checked before anything goes out, so a refused map never follows a mode change.
    QString rulesCommand, mapCommand, error;
    if (!Vorlix_ConsoleCommands::gameRules(gamerule_name, rulesCommand, &error)) {
        Refuse(QStringLiteral("gl_gamerules %1").arg(gamerule_name), error);
        return;
    }
    if (!Vorlix_ConsoleCommands::map(map_name, mapCommand, &error)) {
        Refuse(QStringLiteral("gl_map %1").arg(map_name), error);
        return;
    }
    // The map command goes out only if the game-rules command was accepted for sending.
    if (SendAction(rulesCommand))
        SendAction(mapCommand);
}

// The periodic refresh sends silently, so a failed refresh is only logged and never raises a box
// on every tick.
void Server::Timer_timeout()
{
    const QString where = QStringLiteral("Server::Timer_timeout");
    if (!session) {
        logError(where, QStringLiteral("CryHTTP connection not started"));
        return;
    }
    // Commands sent but not yet answered count too: a server that answers slowly must not
    // collect a new refresh every 10 s.
    if (!session->isQueueEmpty() || session->pendingCount() > 0) {
        logError(where, QStringLiteral("CryHTTP queue not empty"));
        return;
    }

    // Status, ban list and reserved-slot list come first, then one read for each name the
    // variables page lists; a name that readVariable rejects is skipped.
    QStringList commands{Vorlix_ConsoleCommands::status(), Vorlix_ConsoleCommands::banStatus(),
                         Vorlix_ConsoleCommands::reservedSlotList()};
    for (const QString &name : variablesPage->get_list()) {
        QString command;
        if (Vorlix_ConsoleCommands::readVariable(name, command))
            commands << command;
    }
    Send(commands, true);
}

// Enabling always replaces the timer, so calling it twice does not leave two timers running. The
// timer has no parent, so it is deleted here and through the destructor's call.
void Server::Timer_Enabled(bool enable)
{
    VORLIX_TRACE("Server::Timer_Enabled");
    if (enable) {
        delete refreshTimer;
        refreshTimer = new QTimer;
        refreshTimer->setInterval(refreshInterval);
        connect(refreshTimer, &QTimer::timeout, this, &Server::Timer_timeout, Qt::QueuedConnection);
        refreshTimer->start();
    } else if (refreshTimer) {
        refreshTimer->stop();
        delete refreshTimer;
        refreshTimer = nullptr;
    }
}

void Server::Change_Current_Widget()
{
    VORLIX_TRACE("Server::Change_Current_Widget");
    const QString where = QStringLiteral("Server::Change_Current_Widget");

    QObject *from = sender();
    if (!from) {
        logError(where, QStringLiteral("Incorrect sender"));
        return;
    }

    // Every page button first gets the widget's palette back, so at most one stays highlighted.
    for (QPushButton *button : {variables_bt, players_bt, changemap_bt, other_bt, console_bt})
        button->setPalette(palette());

    QWidget *page = nullptr;
    if (from == variables_bt)
        page = variablesPage;
    else if (from == players_bt)
        page = playersPage;
    else if (from == changemap_bt)
        page = changeMapPage;
    else if (from == other_bt)
        page = otherPage;
    else if (from == console_bt)
        page = consolePage;
    else {
        logError(where, QStringLiteral("Wrong sender"));
        return;
    }
    if (!page) {
        logError(where, QStringLiteral("Sender was NULL"));
        return;
    }

    // from is known to be one of the five buttons at this point, so the cast holds.
    Highlight(static_cast<QPushButton *>(from));
    pageStack->showPage(page);
}

void Server::Change_Server_Status(SServer new_status)
{
    VORLIX_TRACE("Server::Change_Server_Status");
    // The status is kept even while disconnected; only the strip waits for a connection.
    status = new_status;
    // A reply that was on its way when the connection ended must not refill a cleared strip.
    if (connectedFlag)
        statusStrip->setStatus(status);
}

// On success the refresh starts at once rather than one interval later. On refusal the
// disconnection comes first, then the box, then disconnected, and no retry is made.
void Server::Server_ConnectedAuthCheck(bool yes)
{
    VORLIX_TRACE("Server::Server_ConnectedAuthCheck");
    if (yes) {
        // Logged in again: the pages come back with the refresh that follows, and the window,
        // which never heard of the loss, needs no word.
        const bool again = reconnector->isActive();
        // again is read before stop(), so it still tells whether this login ended a reconnection,
        // in which case the strip and the window stay as they were.
        reconnector->stop();
        GreyPages(false);
        statusStrip->setNotice(QString());
        Timer_Enabled(true);
        Timer_timeout();
        connectedFlag = true;
        if (again)
            return;
        statusStrip->clear();
        ShowStatusStrip(true);
        Q_EMIT connected();
        return;
    }
    // A refused password will not get better: no further attempt.
    Server_DoDisconnection();
    ErrorBox(translate("General", "Authorization failed"));
    Q_EMIT disconnected();
}

void Server::Server_NotConnected()
{
    VORLIX_TRACE("Server::Server_NotConnected");
    // The service closes the connection of a refused login: that session has already ended.
    if (!session)
        return;
    // A session that reports no failure is treated as one that could not connect.
    Vorlix_CryHttp::Failure failure = Vorlix_CryHttp::CannotConnect;
    int statusCode = 0;
    if (session && session->failure() != Vorlix_CryHttp::NoFailure) {
        failure = session->failure();
        statusCode = session->failureStatusCode();
    }
    logError(QStringLiteral("Server::Server_NotConnected"),
             Vorlix_CryHttp::failureText(failure, statusCode));
    // Passing troubles go to TryReconnect with the Lost or Busy policy. If it declines, because
    // auto-reconnect is off, there was never a login, or the reconnector refuses, control falls
    // through to a full disconnection with a box.
    switch (failure) {
    case Vorlix_CryHttp::CannotConnect:
    case Vorlix_CryHttp::ConnectionClosed:
    case Vorlix_CryHttp::ConnectionLost:
    case Vorlix_CryHttp::LoginIncomplete:
    case Vorlix_CryHttp::StoppedAnswering:
        if (TryReconnect(Vorlix_ReconnectPolicy::Lost))
            return;
        break;
    case Vorlix_CryHttp::Busy:
        if (TryReconnect(Vorlix_ReconnectPolicy::Busy))
            return;
        break;
    default:
        break; // not a passing trouble: another login would meet it again
    }
    Server_DoDisconnection();
    // The status code is put into the text only when it is non-zero and the text has a %1; for
    // example, a 503 reply whose text contains %1 shows 503 in the box.
    QString text = translate("General", Vorlix_CryHttp::failureKey(failure, statusCode));
    if (statusCode != 0 && text.contains(QLatin1String("%1")))
        text = text.arg(statusCode);
    ErrorBox(text);
    Q_EMIT disconnected();
}

// A disconnection chosen by the user shows no box.
void Server::Server_Disconnect()
{
    VORLIX_TRACE("Server::Server_Disconnect");
    Server_DoDisconnection();
    Q_EMIT disconnected();
}

// The one full teardown, used by the button, a refused login, a failure that will not be retried,
// and a failed reconnection.
void Server::Server_DoDisconnection()
{
    VORLIX_TRACE("Server::Server_DoDisconnection");
    reconnector->stop();
    GreyPages(false);
    statusStrip->setNotice(QString());
    Timer_Enabled(false);
    if (session) {
        // Safe inside a slot of the session's own signal: every connection is queued, so the
        // session's emitting code has already returned.
        QObject::disconnect(session, nullptr, nullptr, nullptr);
        delete session;
        session = nullptr;
    }
    connectedFlag = false;
    // The status message is cleared only when something was still waiting, so an unrelated message
    // is not wiped.
    if (actionsWaiting > 0)
        Q_EMIT status_message(QString(), 0); // nothing is on its way any more
    actionsOutstanding.clear();
    actionsWaiting = 0;
    unknownVariablesTimer->stop();
    unknownVariables.clear();
    statusStrip->clear();
    ShowStatusStrip(false);
}

bool Server::isReconnecting() const
{
    return reconnector->isActive();
}

void Server::setReconnectPauses(Vorlix_ReconnectPolicy::PauseFunction pauses)
{
    reconnector->setPauseFunction(std::move(pauses));
}

bool Server::TryReconnect(Vorlix_ReconnectPolicy::Failure failure)
{
    VORLIX_TRACE("Server::TryReconnect");
    // Only a session that had logged in, or one already reconnecting, is retried; a first
    // connection that fails is reported instead.
    if (!autoReconnect || !(connectedFlag || reconnector->isActive()))
        return false;
    if (!reconnector->schedule(failure))
        return false;
    logInfo(QStringLiteral("Server::TryReconnect"),
            QStringLiteral("Reconnecting, attempt %1").arg(reconnector->attempt()));
    // Stops the refresh timer and drops the session but keeps the connection settings and what the
    // pages show, so OpenSession can start over with them.
    Timer_Enabled(false);
    if (session) {
        QObject::disconnect(session, nullptr, nullptr, nullptr);
        delete session;
        session = nullptr;
    }
    connectedFlag = false;
    unknownVariablesTimer->stop();
    GreyPages(true);
    return true;
}

void Server::Reconnect_Countdown(int seconds, int attempt)
{
    if (!reconnector->isActive())
        return; // a tick that was on its way when the attempts ended
    statusStrip->setNotice(translate("ServerStatus", "Reconnecting in %1 s (attempt %2)").arg(seconds).arg(attempt));
}

void Server::Reconnect_Attempt(int attempt)
{
    VORLIX_TRACE("Server::Reconnect_Attempt");
    // A session that already exists means an attempt is under way or a login has succeeded, so a
    // late tick does nothing.
    if (!reconnector->isActive() || session)
        return;
    statusStrip->setNotice(translate("ServerStatus", "Reconnecting (attempt %1)").arg(attempt));
    // When OpenSession fails it has already shown its box.
    if (OpenSession())
        return;
    // The box has been shown; nothing more to try.
    Server_DoDisconnection();
    Q_EMIT disconnected();
}

// The transcript page is left out and stays usable while the others are greyed.
void Server::GreyPages(bool grey)
{
    // The pages keep what they last showed, greyed, until a login brings fresh data.
    for (QWidget *page : {static_cast<QWidget *>(variablesPage), static_cast<QWidget *>(playersPage),
                          static_cast<QWidget *>(changeMapPage), static_cast<QWidget *>(otherPage)})
        page->setEnabled(!grey);
}

void Server::ShowStatusStrip(bool show)
{
    // The strip already keeps the grid off the top edge: give its height back from the margin, so
    // the console needs hardly more room while connected.
    QMargins margins = gridLayout_2->contentsMargins();
    // Only the top margin changes: zero while the strip shows, the style's layout top margin while
    // it is hidden.
    margins.setTop(show ? 0 : style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this));
    gridLayout_2->setContentsMargins(margins);
    statusStrip->setVisible(show);
}

// The command is redacted before anything is logged or shown. markUnknown returning true means it
// was a variable read from the variables page.
void Server::Received_UnknownCommand(QString command_name)
{
    VORLIX_TRACE("Server::Received_UnknownCommand");
    command_name = Vorlix_ConsoleCommands::redacted(command_name);
    logInfo(QStringLiteral("Server::Received_UnknownCommand"),
            QStringLiteral("Unknown command '%1'").arg(Vorlix_ConsoleCommands::printable(command_name)));
    // A server version that lacks some of the variables answers each of their reads on every
    // refresh: grey their boxes and name them together, once.
    if (variablesPage->markUnknown(command_name)) {
        // Compared in lower case, so case variants of a name are reported once. StartConnection
        // empties reportedVariables; a reconnection does not.
        const QString key = command_name.toLower();
        if (reportedVariables.contains(key))
            return;
        reportedVariables.insert(key);
        // The 10 s wait is measured from the first name of a batch.
        if (unknownVariables.isEmpty())
            unknownVariablesSince.start();
        unknownVariables.append(command_name);
        // Shows the batch at once if nothing is pending; otherwise it starts the polling timer.
        Show_UnknownVariables();
        return;
    }
    NoticeBox(translate("General", "Unknown command '%1'").arg(command_name));
}

void Server::Show_UnknownVariables()
{
    VORLIX_TRACE("Server::Show_UnknownVariables");
    // Stopping first makes a direct call and a timer call equivalent; the timer is restarted below
    // only while the wait goes on.
    unknownVariablesTimer->stop();
    if (unknownVariables.isEmpty())
        return;
    constexpr qint64 kLongestWait = 10000;
    // Waits while the session still has replies pending, but for no longer than 10 s after the
    // first name was queued.
    if (session && session->pendingCount() > 0 && unknownVariablesSince.elapsed() < kLongestWait) {
        unknownVariablesTimer->start(); // the refresh is still being answered
        return;
    }
    // The list is emptied before the box opens, because the box's event loop can deliver more
    // unknown names, and those then form the next batch. With one name, the box uses the usual
    // unknown-command text, which NoticeBox also de-duplicates; with three names, a single box
    // lists all three.
    const QStringList names = unknownVariables;
    unknownVariables.clear();
    if (names.size() == 1)
        NoticeBox(translate("General", "Unknown command '%1'").arg(names.first()));
    else
        NoticeBox(translate("General", "The server does not know these variables: %1")
                      .arg(names.join(QStringLiteral(", "))));
}

void Server::Received_ReservedSlotUnactive()
{
    VORLIX_TRACE("Server::Received_ReservedSlotUnactive");
    logInfo(QStringLiteral("Server::Received_ReservedSlotUnactive"),
            QStringLiteral("Reserved slot system unactive"));
    if (connectedFlag)
        statusStrip->setReservedSlotsOff(true);
    NoticeBox(translate("General", "Reserved slot system is currently unactive"));
}

void Server::Received_Answer(QString command, QString reply, bool failed)
{
    // Every answer goes to the transcript. Only an answer whose exact text still has an
    // outstanding count is treated as an action, so refresh replies never touch the counts.
    const QString outcome = Vorlix_ActionHistory::outcomeOf(reply, failed);
    auto waiting = actionsOutstanding.find(command);
    const bool action = waiting != actionsOutstanding.end() && waiting.value() > 0;
    // A password set from the console is neither shown nor kept.
    const QString shown = Vorlix_ConsoleCommands::redacted(command);
    // For example, a command "name abc" gives the value "abc", and every "abc" in the reply
    // becomes "<hidden>".
    if (shown != command) {
        // The server may echo the value (an unknown-command reply does).
        const QString value = command.trimmed().section(QLatin1Char(' '), 1).trimmed();
        if (!value.isEmpty())
            reply.replace(value, QStringLiteral("<hidden>"));
    }
    // The last argument tells the transcript that this answer was not an action's.
    consolePage->addEntry(shown, reply, outcome, !action);
    if (!action)
        return;
    // An entry is erased when it reaches zero, so the map holds only commands still waiting.
    if (--waiting.value() == 0)
        actionsOutstanding.erase(waiting);
    --actionsWaiting;

    // Times are in UTC; the server fields come from the snapshot taken in OpenSession.
    Vorlix_ActionHistory::Entry entry;
    entry.time = QDateTime::currentDateTimeUtc();
    entry.profile = connectionProfile;
    entry.server = connectionHost;
    entry.port = connectionPort;
    entry.command = shown;
    entry.reply = reply;
    entry.outcome = outcome;
    history->append(entry);

    // The status bar holds one line: the reply's first, as the server wrote it.
    QString text = reply.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    // An empty reply is reported as "'command' done" instead.
    if (text.isEmpty())
        text = translate("General", "'%1' done").arg(Vorlix_ConsoleCommands::printable(shown));
    if (outcome != QLatin1String("ok")) {
        logWarning(QStringLiteral("Server::Received_Answer"),
                   QStringLiteral("'%1' failed: %2").arg(Vorlix_ConsoleCommands::printable(shown), Vorlix_ConsoleCommands::printable(text)));
        text = translate("General", "Error: %1").arg(text);
    }
    // For example, with two actions still waiting, "(2 more sending…)" is appended.
    if (actionsWaiting > 0)
        text += QStringLiteral("  ") + translate("General", "(%1 more sending…)").arg(actionsWaiting);
    Q_EMIT status_message(Vorlix_ConsoleCommands::printable(text), kReplyShownFor);
}

// Each status reply also gives the transcript page the current player names.
void Server::Received_Status(QString reply)
{
    QStringList names;
    for (const SPlayer &player : Vorlix_ReplyParser::parseStatus(reply).players)
        names << player.name;
    // The list is replaced with every status reply, so players who left drop out of it.
    consolePage->setPlayerNames(names);
}

// Page messages are shown for the same time as action replies.
void Server::Page_Message(QString text)
{
    Q_EMIT status_message(text, kReplyShownFor);
}

// Passes the request on to the history; when to call it is left to the owner.
void Server::flushHistory()
{
    history->flush();
}
