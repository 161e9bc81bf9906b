#pragma once

#include "net/Vorlix_HttpClient.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;
class Vorlix_XmlRpc;

// One logged-in conversation with the game server's admin service: the challenge/response
// login, a queue of console commands drained one per 100 ms tick, and the sorting of every
// reply into typed signals.
class Vorlix_CryHttp : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSendInterval = 100;
    // The login must be over this long after the host set-up, and no call may wait longer than
    // kAnswerTimeout for its answer: a port that answers something else, or a server that has
    // gone silent, must not leave the session waiting for ever.
    static constexpr int kLoginTimeout = 10000;
    static constexpr int kAnswerTimeout = 15000;

    // Why a session ended: each has its own message, so the administrator knows what to do.
    enum Failure {
        NoFailure,
        CannotConnect,    // the host could not be reached
        ConnectionClosed, // the server closed the connection during the login
        ConnectionLost,   // the connection ended after the login
        Busy,             // HTTP 503: another admin client holds the service
        ReplyTooLarge,
        NotAdminService,  // the port answered, but not as a game server admin service
        LoginRefused,     // the password was refused
        LoginIncomplete,  // nothing answered the login in time
        StoppedAnswering, // a call waited kAnswerTimeout for its answer
    };
    Q_ENUM(Failure)

    // The two table headings the replies are recognised by.
    static const QString kBanTableHeader;
    static const QString kReservedSlotTableHeader;

    explicit Vorlix_CryHttp(QObject *parent = nullptr);
    ~Vorlix_CryHttp() override;

    // Opens the channel and starts the login; true when the attempt has started.
    bool connect(const QString &host, const QString &password, quint16 gamePort, quint16 httpPort);
    // Queues a command; true when it was accepted. An urgent command (one the administrator
    // asked for) goes ahead of the refresh's commands, behind earlier urgent ones.
    bool send(const QString &command, bool urgent = false);
    // Urgent commands still waiting in the queue.
    int urgentCount() const { return urgentQueued; }
    bool isQueueEmpty() const;
    // Commands waiting in the queue plus calls sent whose answer has not come yet.
    int pendingCount() const { return int(commandQueue.size() + sent.size()); }

    // Set before not_connected() when the session ended for a reason of its own or a transport
    // failure; NoFailure while it runs. The status code is the HTTP status that ended the login
    // (0 when none did).
    Failure failure() const { return failureReason; }
    int failureStatusCode() const { return failureStatus; }
    // The message for a failure: failureKey is its catalogue key (with %1 for the status code
    // where it names one), failureText the English text filled in.
    static const char *failureKey(Failure failure, int statusCode = 0);
    static QString failureText(Failure failure, int statusCode = 0);

    // Shorter limits for tests.
    void setTimeouts(int loginTimeoutMs, int answerTimeoutMs);
    // The length of one tick of the channel's connect time-out (Vorlix_Http::kTimeoutInterval
    // unless a test shortens it); taken by the next connect().
    void setConnectTimeoutInterval(int ms) { connectTimeoutInterval = ms; }
    // The distance between two commands (kSendInterval unless a test shortens it).
    void setSendInterval(int ms);

    // The lower-case hexadecimal MD5 of the Latin-1 bytes of "challenge:password".
    static QString authenticationCode(const QString &challenge, const QString &password);

    // What a reply is, by the marker texts it carries; the first that matches decides, in the
    // order of this list. Each kind but UnhandledReply has its typed signal.
    enum ReplyKind {
        StatusReply,
        UnknownCommandReply,
        ReservedSlotsInactiveReply,
        BanListReply,
        ReservedSlotListReply,
        VariableReply,
        UnhandledReply,
    };
    static ReplyKind replyKind(const QString &reply);
    // The command an "Unknown command" reply names, simplified.
    static QString unknownCommandOf(const QString &reply);

Q_SIGNALS:
    void not_connected();
    void authorization(bool yes);
    void status_received(const QString &reply);
    void ban_status_received(const QString &reply);
    void reservedslot_list_received(const QString &reply);
    void variable_value_received(const QString &reply);
    void reservedslot_unactive();
    void unknown_command(const QString &command);

    // For callers that pair replies with their commands by order (the console does not use
    // them). After the login every reply raises exactly one of the two, in reply order:
    // reply_received with the reply's whole text (besides its typed signal above), or
    // reply_error when the codec could not read the response (a fault, a body that is not
    // XML-RPC). Transport errors raise neither: they end the connection (not_connected()).
    void reply_received(const QString &reply);
    void reply_error(const QString &error);
    // The same, with the command the reply answers (replies come in the order of the calls):
    // failed is true for an unreadable reply or an HTTP error, whose text is then the error.
    void answered(const QString &command, const QString &reply, bool failed);

private Q_SLOTS:
    void XMLRPC_connected();
    void XMLRPC_receivedMessage(const QString &msg);
    void XMLRPC_receivedError(const QString &error);
    void XMLRPC_receivedStatus(int statusCode);
    void XMLRPC_transportError(Vorlix_HttpClient::Error code, const QString &text);
    void XMLRPC_disconnected();
    void XMLRPC_closed();
    void XMLRPC_answersDelivered();
    void Timer_timeout();
    void Login_timeout();
    void Answer_timeout();

private:
    void Timer_Enabled(bool on);
    void destroyConnection();
    void startHandshake();
    void sendChallenge();
    void receivedAuthID(const QString &challenge);
    void sendAuthCode(const QString &challenge);
    void receivedAuthResponse(const QString &reply);
    void classify(const QString &reply);
    // Bookkeeping of the calls on the wire, for the silence watchdog.
    void callSent(const QString &command);
    // The command the arriving answer belongs to (empty when none was waiting).
    QString answerArrived();
    // True for an answer that came after the close and its waiting answers (see the .cpp).
    bool answerAfterClose();
    void waitForAnswersBeforeClose();
    // Ends the session for a reason of its own: nothing more arrives, not_connected() follows.
    void fail(Failure reason, int statusCode = 0);

    QString host;
    QString password;
    quint16 httpPort = 0;
    quint16 gamePort = 0;
    Vorlix_XmlRpc *channel = nullptr;
    QStringList commandQueue;
    int handshakeState = 0;
    QTimer *sendTimer = nullptr;
    int sendInterval = kSendInterval;
    QElapsedTimer lastSend; // invalid until the first command left

    QTimer *loginTimer = nullptr;
    QTimer *answerTimer = nullptr;
    int loginTimeout = kLoginTimeout;
    int answerTimeout = kAnswerTimeout;
    int connectTimeoutInterval = 0; // 0: the channel's own
    struct SentCall
    {
        QString command;
        qint64 at = 0; // monotonic milliseconds
    };
    QList<SentCall> sent;       // the calls still waiting for an answer, oldest first
    int urgentQueued = 0;       // urgent commands at the front of commandQueue
    bool closeWaiting = false;  // the close waits for answers still being read
    int answersBeforeClose = 0; // of those, the ones not yet handled
    Failure failureReason = NoFailure;
    int failureStatus = 0;
};
