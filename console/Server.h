#pragma once

#include "console/SServer.h"
#include "net/Vorlix_ReconnectPolicy.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class ChangeMap;
class Other;
class Players;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QTimer;
class Variables;
class Transcript;
class Vorlix_ActionHistory;
class Vorlix_CryHttp;
class Vorlix_PageStack;
class Vorlix_Reconnector;
class Vorlix_StatusStrip;

// The server console: owns the admin session of the current connection and its four pages,
// turns the pages' requests into console commands, refreshes the server's state every 10 s while
// connected and reports errors in message boxes.
class Server : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshInterval = 10000;

    explicit Server(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Server() override;

    // The pause between two refreshes (kRefreshInterval unless a test shortens it); taken by
    // the next connection.
    void setRefreshInterval(int ms) { refreshInterval = ms; }

    // Starts a connection; true when the attempt has started (the outcome arrives as connected()
    // or disconnected()), false when it cannot start (an error box has then been shown).
    bool StartConnection(const QString &host, const QString &password, quint16 gamePort,
                         quint16 httpPort);

    // The latest server status the players page read (the default record before the first one).
    SServer currentStatus() const { return status; }
    bool isConnected() const { return connectedFlag; }

    // The profile the next connection is made with (empty: none); it names the entries of the
    // action history and the console's command history.
    void setProfileName(const QString &name) { profileName = name; }
    // Waits until the action history is written (tests, exit).
    void flushHistory();

    // How long a reply stays in the status bar.
    static constexpr int kReplyShownFor = 6000;

    // Shorter login and answer time-outs for the sessions that follow (tests).
    void setSessionTimeouts(int loginTimeoutMs, int answerTimeoutMs);
    // A shorter tick of the sessions' connect time-out (tests).
    void setSessionConnectTimeoutInterval(int ms) { sessionConnectTimeoutInterval = ms; }
    // A shorter distance between the sessions' commands (tests that wait for a whole refresh).
    void setSessionSendInterval(int ms) { sessionSendInterval = ms; }
    // Whether a lost connection is logged in again by itself, with growing pauses (see
    // Vorlix_ReconnectPolicy); read at the next loss. Only a connection that was up is taken up
    // again: a first login that fails is reported at once.
    void setAutoReconnect(bool on) { autoReconnect = on; }
    // True between a lost connection and the login that takes it up again (or the end of the
    // attempts, or Disconnect).
    bool isReconnecting() const;
    // Other pauses between the attempts (tests).
    void setReconnectPauses(Vorlix_ReconnectPolicy::PauseFunction pauses);

Q_SIGNALS:
    void disconnected();
    void connected();
    // A text for the window's status bar: an action's reply, that it is waiting to be sent, why a
    // button did nothing. 0 keeps it until the next one.
    void status_message(const QString &text, int timeoutMs);

private Q_SLOTS:
    void Received_UnknownCommand(QString command_name);
    void Received_ReservedSlotUnactive();
    void Change_Current_Widget();
    void Change_Server_Status(SServer new_status);
    void Send_Command(QString command_name);
    void Send_Variable(QString variable_name, QString value);
    void Send_Kick(QString player_name);
    void Send_ReservedSlot_Add(QString player_name);
    void Send_ReservedSlot_Delete(QString player_name);
    void Send_Ban_Add(QString player_name);
    // Names read from a file, each checked as a typed one; sending stops at the first failure.
    void Send_Ban_Add_Names(QStringList player_names);
    void Send_ReservedSlot_Add_Names(QStringList player_names);
    void Send_Ban_Delete(QString player_name);
    void Send_Refresh_Players();
    void Send_Refresh_Bans();
    void Send_Refresh_ReservedSlots();
    void Send_Map_Gamerules(QString gamerule_name, QString map_name);
    void Timer_timeout();
    void Server_Disconnect();
    void Server_NotConnected();
    void Server_ConnectedAuthCheck(bool yes);
    void Show_UnknownVariables();
    void Send_Console(QString command);
    void Received_Answer(QString command, QString reply, bool failed);
    void Received_Status(QString reply);
    void Page_Message(QString text);

private:
    void setupUi();
    void retranslateUi();

    // urgent: ahead of the refresh (the administrator is waiting for it).
    bool Send(const QString &command, bool silent, bool urgent = false);
    // A command the administrator asked for: ahead of the refresh, its reply shown in the status
    // bar and the transcript, and written to the action history.
    bool SendAction(const QString &command);
    // Each name's command, built and checked by build; stops at the first that cannot go out.
    void SendNameList(const QStringList &names, bool (*build)(const QString &, QString &, QString *),
                      const QString &word);
    bool Send(const QStringList &commands, bool silent);
    // A command that could not be built from its argument: logged and reported like a refused one.
    bool Refuse(const QString &command, const QString &reason);
    void Timer_Enabled(bool enable);
    void Server_DoDisconnection();
    bool OpenSession();
    // After a failure: true when a reconnection takes it up (the session is gone, the pages keep
    // their data, greyed), false when it is to be reported.
    bool TryReconnect(Vorlix_ReconnectPolicy::Failure failure);
    void Reconnect_Countdown(int seconds, int attempt);
    void Reconnect_Attempt(int attempt);
    void GreyPages(bool grey);
    void Highlight(QPushButton *button);
    void ShowStatusStrip(bool show);
    void ErrorBox(const QString &text);
    // An error box for a notice the server may repeat on every refresh: each text is shown at
    // most once per connection (and never stacked inside an open box's event loop).
    void NoticeBox(const QString &text);

    // Form.
    QGridLayout *gridLayout_2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *variables_bt = nullptr;
    QScrollArea *widget_area = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QPushButton *changemap_bt = nullptr;
    QPushButton *players_bt = nullptr;
    QPushButton *other_bt = nullptr;
    QPushButton *console_bt = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QPushButton *disconnect_bt = nullptr;
    Vorlix_StatusStrip *statusStrip = nullptr;
    Vorlix_PageStack *pageStack = nullptr; // inside widget_area, holds the four pages

    Variables *variablesPage = nullptr;
    Players *playersPage = nullptr;
    ChangeMap *changeMapPage = nullptr;
    Other *otherPage = nullptr;
    Transcript *consolePage = nullptr;
    Vorlix_ActionHistory *history = nullptr;
    QString profileName;       // for the next connection
    QString connectionProfile; // of the current one
    quint16 connectionPort = 0;
    QHash<QString, int> actionsOutstanding; // actions sent, by command, not yet answered
    int actionsWaiting = 0;

    Vorlix_CryHttp *session = nullptr;
    bool connectedFlag = false;
    bool autoReconnect = false;
    Vorlix_Reconnector *reconnector = nullptr;
    // What the form connected with, for the logins of a reconnection.
    QString connectionHost;
    QString connectionPassword;
    quint16 connectionGamePort = 0;
    quint16 connectionHttpPort = 0;
    SServer status;
    QTimer *refreshTimer = nullptr;
    int refreshInterval = kRefreshInterval;
    QSet<QString> shownNotices;      // notice texts already shown on this connection
    QStringList unknownVariables;    // named together in one box once the refresh is answered
    QSet<QString> reportedVariables; // unknown variables already named on this connection
    QTimer *unknownVariablesTimer = nullptr;
    QElapsedTimer unknownVariablesSince;
    int sessionLoginTimeout = 0; // 0: the session's own
    int sessionAnswerTimeout = 0;
    int sessionConnectTimeoutInterval = 0; // 0: the session's own
    int sessionSendInterval = 0;
};
