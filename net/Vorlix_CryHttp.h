#pragma once

#include <QElapsedTimer>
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

    // The two table headings the replies are recognised by.
    static const QString kBanTableHeader;
    static const QString kReservedSlotTableHeader;

    explicit Vorlix_CryHttp(QObject *parent = nullptr);
    ~Vorlix_CryHttp() override;

    // Opens the channel and starts the login; true when the attempt has started.
    bool connect(const QString &host, const QString &password, quint16 gamePort, quint16 httpPort);
    // Queues a command; true when it was accepted.
    bool send(const QString &command);
    bool isQueueEmpty() const;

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

private Q_SLOTS:
    void XMLRPC_connected();
    void XMLRPC_receivedMessage(const QString &msg);
    void XMLRPC_receivedError(const QString &error);
    void Timer_timeout();

private:
    void Timer_Enabled(bool on);
    void destroyConnection();
    void startHandshake();
    void sendChallenge();
    void receivedAuthID(const QString &challenge);
    void sendAuthCode(const QString &challenge);
    void receivedAuthResponse(const QString &reply);
    void classify(const QString &reply);

    QString host;
    QString password;
    quint16 httpPort = 0;
    quint16 gamePort = 0;
    Vorlix_XmlRpc *channel = nullptr;
    QStringList commandQueue;
    int handshakeState = 0;
    QTimer *sendTimer = nullptr;
    QElapsedTimer lastSend; // invalid until the first command left
};
