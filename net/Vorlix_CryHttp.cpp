/*
 * Runs one admin session with the game server over an XML-RPC channel. connect() stores the
 * settings, builds the channel, wires its signals as queued connections, and starts a login that
 * moves handshakeState from 0 through 1 (connecting), 2 (challenge sent), 3 and 4 (code sent) to 5
 * (login answered). After the login, send() passes commands out at once or through commandQueue,
 * which sendTimer drains one per tick. Every call on the wire is recorded in sent, so each answer
 * is paired with its command in order and answerTimer watches for silence. Replies are sorted into
 * typed signals; statuses, codec errors and transport errors set failureReason; and a close is
 * reported with not_connected() only after the answers already read have been handled.
 */
#include "net/Vorlix_CryHttp.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "net/Vorlix_XmlRpc.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>

const QString Vorlix_CryHttp::kBanTableHeader =
    QStringLiteral("|              Name              | Profile  |Time Remaining|");
// The reserved-slot heading is the leading part of the ban heading, so replyKind must test the ban
// heading first.
const QString Vorlix_CryHttp::kReservedSlotTableHeader =
    QStringLiteral("|              Name              | Profile  |");

namespace {

const char *const kNotStarted = "XML/RPC connection not started";

// Milliseconds on a clock that never jumps.
qint64 monotonicNow()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

// The login and answer timers are single-shot and queued, so their slots run from the event loop,
// never inside the call that armed them.
Vorlix_CryHttp::Vorlix_CryHttp(QObject *parent)
    : QObject(parent)
{
    VORLIX_TRACE("Vorlix_CryHttp::Vorlix_CryHttp");
    // sendTimer ticks for the object's whole life; a tick with nothing queued, or with no channel,
    // returns at once.
    Timer_Enabled(true);

    loginTimer = new QTimer(this);
    loginTimer->setSingleShot(true);
    QObject::connect(loginTimer, &QTimer::timeout, this, &Vorlix_CryHttp::Login_timeout,
                     Qt::QueuedConnection);
    answerTimer = new QTimer(this);
    answerTimer->setSingleShot(true);
    QObject::connect(answerTimer, &QTimer::timeout, this, &Vorlix_CryHttp::Answer_timeout,
                     Qt::QueuedConnection);
}

Vorlix_CryHttp::~Vorlix_CryHttp()
{
    VORLIX_TRACE("Vorlix_CryHttp::~Vorlix_CryHttp");
    // The send timer is stopped and deleted before the channel goes.
    Timer_Enabled(false);
    destroyConnection();
}

bool Vorlix_CryHttp::connect(const QString &host, const QString &password, quint16 gamePort,
                             quint16 httpPort)
{
    VORLIX_TRACE("Vorlix_CryHttp::connect");
    const QString logName = QStringLiteral("Vorlix_CryHttp::connect");
    // Drops any earlier channel and its calls first. The refusals below therefore leave no session
    // at all, and they raise no signal.
    destroyConnection();

    if (host.isEmpty()) {
        logError(logName, QStringLiteral("Host address is empty"));
        return false;
    }
    if (password.isEmpty()) {
        logError(logName, QStringLiteral("password is empty"));
        return false;
    }
    if (gamePort == 0 || httpPort == 0) {
        logError(logName, QStringLiteral("Ports are null, game_port=%1, http_port=%2").arg(gamePort).arg(httpPort));
        return false;
    }

    this->host = host;
    this->password = password;
    this->httpPort = httpPort;
    this->gamePort = gamePort;
    // Cleared so that XMLRPC_transportError, which keeps only the first cause, starts fresh for
    // this session.
    failureReason = NoFailure;
    failureStatus = 0;

    // The channel is deleted only in destroyConnection.
    channel = new Vorlix_XmlRpc(host, httpPort);
    if (connectTimeoutInterval > 0)
        channel->setTimeoutInterval(connectTimeoutInterval);
    // All the channel's signals are queued, so each handler runs later from the event loop, in the
    // order the signals were emitted.
    QObject::connect(channel, &Vorlix_Http::connected, this, &Vorlix_CryHttp::XMLRPC_connected,
                     Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_Http::disconnected, this, &Vorlix_CryHttp::XMLRPC_disconnected,
                     Qt::QueuedConnection);
    // Straight from the transport, so that the cause is known before the close is handled.
    QObject::connect(channel, &Vorlix_Http::receivedHTTPError, this,
                     &Vorlix_CryHttp::XMLRPC_transportError, Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_XmlRpc::receivedXmlRpcStatus, this,
                     &Vorlix_CryHttp::XMLRPC_receivedStatus, Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_XmlRpc::receivedXmlRpcData, this,
                     &Vorlix_CryHttp::XMLRPC_receivedMessage, Qt::QueuedConnection);
    // Only passed on as reply_error(), so that a count of replies never stalls; the session
    // itself still drops error replies.
    QObject::connect(channel, &Vorlix_XmlRpc::receivedXmlRpcError, this,
                     &Vorlix_CryHttp::XMLRPC_receivedError, Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_XmlRpc::answersDelivered, this, &Vorlix_CryHttp::XMLRPC_answersDelivered,
                     Qt::QueuedConnection);

    // The outcome arrives later as authorization() or not_connected().
    startHandshake();
    return true;
}

bool Vorlix_CryHttp::send(const QString &command, bool urgent)
{
    VORLIX_TRACE("Vorlix_CryHttp::send");
    const QString logName = QStringLiteral("Vorlix_CryHttp::send");
    if (!channel) {
        logError(logName, QString::fromLatin1(kNotStarted));
        return false;
    }
    if (command.isEmpty()) {
        logError(logName, QStringLiteral("Command to send is empty"));
        return false;
    }
    if (handshakeState != 5) {
        logError(logName, QStringLiteral("HandShake not completed, unable to continue"));
        return false;
    }
    // Nothing waiting and the pace allows it: out at once rather than on the next tick, and
    // the tick starts over so the next command still keeps the 100 ms distance.
    if (commandQueue.isEmpty() && sendTimer && (!lastSend.isValid() || lastSend.elapsed() >= sendInterval)) {
        channel->execute(command);
        callSent(command);
        lastSend.start();
        sendTimer->start();
        return true;
    }
    // Urgent commands keep their own order at the front. Example: with [u1, r1, r2] and
    // urgentQueued 1, u2 goes in at index 1, giving [u1, u2, r1, r2] and urgentQueued 2.
    if (urgent)
        commandQueue.insert(urgentQueued++, command);
    else
        commandQueue.append(command);
    return true;
}

bool Vorlix_CryHttp::isQueueEmpty() const
{
    return commandQueue.isEmpty();
}

QString Vorlix_CryHttp::authenticationCode(const QString &challenge, const QString &password)
{
    // toLatin1 turns characters outside Latin-1 into '?', so the server must hash the same bytes
    // for such a password to match.
    const QByteArray input = QStringLiteral("%1:%2").arg(challenge, password).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex());
}

// sendTimer has no parent, so it is deleted here by hand; either way the queue and the urgent
// count start over.
void Vorlix_CryHttp::Timer_Enabled(bool on)
{
    VORLIX_TRACE("Vorlix_CryHttp::Timer_Enabled");
    if (on) {
        delete sendTimer;
        sendTimer = new QTimer();
        sendTimer->setInterval(sendInterval);
        QObject::connect(sendTimer, &QTimer::timeout, this, &Vorlix_CryHttp::Timer_timeout,
                         Qt::QueuedConnection);
        commandQueue.clear();
        urgentQueued = 0;
        sendTimer->start();
    } else {
        if (sendTimer)
            sendTimer->stop();
        commandQueue.clear();
        urgentQueued = 0;
        delete sendTimer;
        sendTimer = nullptr;
    }
}

void Vorlix_CryHttp::destroyConnection()
{
    VORLIX_TRACE("Vorlix_CryHttp::destroyConnection");
    // With handshakeState at 0 and channel null, events already posted from this channel fall
    // through: XMLRPC_closed, Login_timeout and Answer_timeout return on a null channel, and
    // replies no longer emit answered(). failureReason and commandQueue are left as they are.
    handshakeState = 0;
    closeWaiting = false;
    if (loginTimer)
        loginTimer->stop();
    if (answerTimer)
        answerTimer->stop();
    sent.clear();
    if (channel) {
        // Disconnects every signal of the channel before deleting it, so no new event is posted
        // from it.
        channel->QObject::disconnect();
        delete channel;
        channel = nullptr;
    }
}

void Vorlix_CryHttp::startHandshake()
{
    VORLIX_TRACE("Vorlix_CryHttp::startHandshake");
    if (!channel) {
        logError(QStringLiteral("Vorlix_CryHttp::startHandshake"), QString::fromLatin1(kNotStarted));
        return;
    }
    // Only from state 0, so a repeated call while connecting does not connect twice.
    if (handshakeState == 0) {
        handshakeState = 1;
        channel->connect();
    }
}

void Vorlix_CryHttp::sendChallenge()
{
    VORLIX_TRACE("Vorlix_CryHttp::sendChallenge");
    if (!channel) {
        logError(QStringLiteral("Vorlix_CryHttp::sendChallenge"), QString::fromLatin1(kNotStarted));
        return;
    }
    handshakeState = 2;
    // One login timer covers both the challenge and the authenticate call, until
    // receivedAuthResponse stops it. The challenge bypasses the queue and the pace.
    loginTimer->start(loginTimeout);
    channel->execute(QStringLiteral("challenge"));
    callSent(QStringLiteral("challenge"));
}

void Vorlix_CryHttp::receivedAuthID(const QString &challenge)
{
    VORLIX_TRACE("Vorlix_CryHttp::receivedAuthID");
    // State 3 lasts only until sendAuthCode sets 4.
    handshakeState = 3;
    sendAuthCode(challenge);
}

void Vorlix_CryHttp::sendAuthCode(const QString &challenge)
{
    VORLIX_TRACE("Vorlix_CryHttp::sendAuthCode");
    if (!channel) {
        logError(QStringLiteral("Vorlix_CryHttp::sendAuthCode"), QString::fromLatin1(kNotStarted));
        return;
    }
    // Neither the password nor the code is ever logged.
    const QString code = authenticationCode(challenge, password);
    handshakeState = 4;
    channel->execute(QStringLiteral("authenticate %1").arg(code));
    callSent(QStringLiteral("authenticate")); // never the code
}

void Vorlix_CryHttp::receivedAuthResponse(const QString &reply)
{
    VORLIX_TRACE("Vorlix_CryHttp::receivedAuthResponse");
    // State 5 is reached on any answer; only the exact text "authorized" counts as accepted. A
    // refusal only emits authorization(false) and sets LoginRefused; the connection stays open.
    handshakeState = 5;
    loginTimer->stop();
    const bool yes = reply == QLatin1String("authorized");
    if (!yes)
        failureReason = LoginRefused;
    emit authorization(yes);
}

void Vorlix_CryHttp::XMLRPC_connected()
{
    VORLIX_TRACE("Vorlix_CryHttp::XMLRPC_connected");
    if (handshakeState == 1)
        sendChallenge();
}

void Vorlix_CryHttp::XMLRPC_receivedMessage(const QString &msg)
{
    VORLIX_TRACE("Vorlix_CryHttp::XMLRPC_receivedMessage");
    if (answerAfterClose())
        return;
    // The answer is taken off sent before dispatch, so login answers also move the watchdog on.
    // The state tested below is the one from before this answer: in state 2 the message is the
    // challenge.
    const QString command = answerArrived();
    if (handshakeState == 2)
        receivedAuthID(msg);
    else if (handshakeState == 4)
        receivedAuthResponse(msg);
    else {
        // States other than 2 and 4 land here, but only state 5 pairs the reply with its command.
        classify(msg);
        if (handshakeState == 5)
            emit answered(command, msg, false);
    }
}

void Vorlix_CryHttp::XMLRPC_receivedError(const QString &error)
{
    // The codec marks what it could not read in a response with "XML/RPC:"; anything else
    // ("HTTP: ...") is a transport error, which answers no single command and closes the
    // connection anyway.
    if (!error.startsWith(QLatin1String("XML/RPC:")) || answerAfterClose())
        return;
    const QString command = answerArrived();
    // During the login an unreadable answer ends the session through fail(). After the login it is
    // passed on as a failed reply, and the session goes on.
    if (handshakeState == 2 || handshakeState == 4) {
        // A fault, a number or a page where the login expects text: not an admin service.
        logError(QStringLiteral("Vorlix_CryHttp::XMLRPC_receivedMessage"),
                 QStringLiteral("Unreadable answer during the login: %1").arg(error.left(200)));
        fail(NotAdminService);
    } else if (handshakeState == 5) {
        // Both signals are raised, so counters built on either one stay in step with the replies.
        emit reply_error(error);
        emit answered(command, error, true);
    }
}

void Vorlix_CryHttp::XMLRPC_receivedStatus(int statusCode)
{
    if (answerAfterClose())
        return;
    const QString command = answerArrived();
    if (handshakeState == 2 || handshakeState == 4) {
        logError(QStringLiteral("Vorlix_CryHttp::XMLRPC_receivedMessage"),
                 QStringLiteral("HTTP status %1 during the login").arg(statusCode));
        // Example: 503 gives Busy. 404 gives NotAdminService with status 404, shown as "(HTTP
        // status 404)".
        fail(statusCode == 503 ? Busy : NotAdminService, statusCode);
    } else if (handshakeState == 5) {
        const QString error = QStringLiteral("HTTP status %1").arg(statusCode);
        emit reply_error(error);
        emit answered(command, error, true);
    }
}

// Only records the cause; not_connected() comes from the close path. A cause already set, by an
// earlier report or by fail(), is kept.
void Vorlix_CryHttp::XMLRPC_transportError(Vorlix_HttpClient::Error code, const QString &text)
{
    Q_UNUSED(text);
    if (failureReason != NoFailure)
        return; // the transport reports an error twice; the first names the cause
    switch (code) {
    case Vorlix_HttpClient::HostNotFound:
    case Vorlix_HttpClient::ConnectionRefused:
        failureReason = CannotConnect;
        break;
    case Vorlix_HttpClient::TimedOut:
        // A time-out after a connection existed means the server went silent; before that, the
        // host was never reached.
        failureReason = channel && channel->hasConnected() ? StoppedAnswering : CannotConnect;
        break;
    case Vorlix_HttpClient::ResponseTooLarge:
        failureReason = ReplyTooLarge;
        break;
    case Vorlix_HttpClient::InvalidResponseHeader:
        failureReason = NotAdminService;
        break;
    case Vorlix_HttpClient::UnexpectedClose:
    case Vorlix_HttpClient::WrongContentLength:
    case Vorlix_HttpClient::UnknownError:
        failureReason = handshakeState == 5 ? ConnectionLost : ConnectionClosed;
        // Without a connection ever made, any of these counts as CannotConnect, whatever the
        // state.
        if (channel && !channel->hasConnected())
            failureReason = CannotConnect;
        break;
    default:
        break;
    }
}

void Vorlix_CryHttp::XMLRPC_disconnected()
{
    // Answers that were read before the close are still on their way through the codec: let
    // them arrive first, then report the close. One still being read follows later, and the
    // close waits for it.
    if (channel && channel->hasPendingAnswers()) {
        // Example: with two answers pending, closeWaiting becomes true and answersBeforeClose 2.
        // Each arriving answer counts down in answerAfterClose, and at 0 XMLRPC_answersDelivered
        // runs XMLRPC_closed.
        waitForAnswersBeforeClose();
        return;
    }
    // Queued, so the close is handled after signals already posted, such as the transport error
    // that names its cause.
    QMetaObject::invokeMethod(this, &Vorlix_CryHttp::XMLRPC_closed, Qt::QueuedConnection);
}

void Vorlix_CryHttp::waitForAnswersBeforeClose()
{
    closeWaiting = true;
    answersBeforeClose = channel->pendingAnswerCount();
}

// While the close waits, the transport may already have opened a new connection for a call
// sent just before the close was seen. The session is over all the same: only the answers read
// before the close count, and the close is reported as soon as they have been handled.
bool Vorlix_CryHttp::answerAfterClose()
{
    if (!closeWaiting)
        return false;
    // Once the count is down to 0, every later answer is dropped.
    if (answersBeforeClose <= 0)
        return true;
    // Example: a count of 1 becomes 0. This answer is still handled (false), and the queued
    // delivery call runs after it.
    if (--answersBeforeClose == 0)
        QMetaObject::invokeMethod(this, &Vorlix_CryHttp::XMLRPC_answersDelivered, Qt::QueuedConnection);
    return false;
}

void Vorlix_CryHttp::XMLRPC_closed()
{
    if (!channel)
        return; // the session ended already
    // When the channel still holds answers that were not yet counted, waiting starts here; while
    // counted answers are outstanding, the close is put off.
    if (closeWaiting ? answersBeforeClose > 0 : channel->hasPendingAnswers()) {
        if (!closeWaiting)
            waitForAnswersBeforeClose();
        return;
    }
    closeWaiting = false;
    // Fills in a cause only when neither a transport error nor fail() gave one.
    if (failureReason == NoFailure) {
        if (!channel->hasConnected())
            failureReason = CannotConnect;
        else
            failureReason = handshakeState == 5 ? ConnectionLost : ConnectionClosed;
    }
    loginTimer->stop();
    answerTimer->stop();
    // The channel stays until the next connect() or the destructor.
    emit not_connected();
}

// Reached both from the channel's signal and from answerAfterClose; ignored unless a close waits
// and every counted answer has been handled.
void Vorlix_CryHttp::XMLRPC_answersDelivered()
{
    // The answers the close waited for have been handled just before this.
    if (!closeWaiting || answersBeforeClose > 0)
        return;
    XMLRPC_closed();
}

void Vorlix_CryHttp::Login_timeout()
{
    // Ignored once the login was answered, or after the session was dropped.
    if (!channel || handshakeState == 5)
        return;
    logError(QStringLiteral("Vorlix_CryHttp::startHandshake"),
             QStringLiteral("The login did not complete within %1 ms").arg(loginTimeout));
    fail(LoginIncomplete);
}

void Vorlix_CryHttp::Answer_timeout()
{
    if (!channel || sent.isEmpty())
        return;
    // Only the oldest call is watched. Example: with a 15000 ms limit, the oldest call at 1000 and
    // the timer firing at 10000, the timer is re-armed for 6000 ms.
    if (monotonicNow() - sent.first().at < answerTimeout) {
        answerTimer->start(int(answerTimeout - (monotonicNow() - sent.first().at)));
        return; // re-armed late; not yet due
    }
    logError(QStringLiteral("Vorlix_CryHttp::Timer_timeout"),
             QStringLiteral("No answer for %1 ms").arg(answerTimeout));
    // Silence during the login counts as an incomplete login.
    fail(handshakeState == 5 ? StoppedAnswering : LoginIncomplete);
}

void Vorlix_CryHttp::callSent(const QString &command)
{
    sent.append(SentCall{command, monotonicNow()});
    // Started only when idle, so it stays measured from the oldest call; answerArrived re-aims it
    // at the next one.
    if (!answerTimer->isActive())
        answerTimer->start(answerTimeout);
}

QString Vorlix_CryHttp::answerArrived()
{
    QString command;
    if (!sent.isEmpty())
        command = sent.takeFirst().command;
    if (sent.isEmpty())
        answerTimer->stop();
    else
        answerTimer->start(int(qMax<qint64>(0, answerTimeout - (monotonicNow() - sent.first().at))));
    return command;
}

void Vorlix_CryHttp::fail(Failure reason, int statusCode)
{
    // Set before destroyConnection, which leaves it alone, so failure() already holds it when
    // not_connected() arrives.
    failureReason = reason;
    failureStatus = statusCode;
    // Nothing more may arrive from this connection: drop it, then say so like a close.
    destroyConnection();
    commandQueue.clear();
    urgentQueued = 0;
    emit not_connected();
}

void Vorlix_CryHttp::setSendInterval(int ms)
{
    // Also read by send() when it decides whether a command may leave at once.
    sendInterval = ms;
    if (sendTimer)
        sendTimer->setInterval(ms);
}

void Vorlix_CryHttp::setTimeouts(int loginTimeoutMs, int answerTimeoutMs)
{
    // Running timers keep their time; the new limits take effect at the next start.
    loginTimeout = loginTimeoutMs;
    answerTimeout = answerTimeoutMs;
}

const char *Vorlix_CryHttp::failureKey(Failure failure, int statusCode)
{
    // Returns catalogue keys, not translated text. The status code changes only the
    // NotAdminService key.
    switch (failure) {
    case NoFailure:
        return "";
    case CannotConnect:
        return "Cannot connect to server";
    case ConnectionClosed:
        return "The server closed the connection during the login";
    case ConnectionLost:
        return "The connection to the server was lost";
    case Busy:
        return "The server's admin service is busy: another admin client is connected. Close it, "
               "or try again later.";
    case ReplyTooLarge:
        return "The server's reply was too large";
    case NotAdminService:
        if (statusCode != 0)
            return "This port does not answer as a game server admin service (HTTP status %1)";
        return "This port does not answer as a game server admin service";
    case LoginRefused:
        return "Authorization failed";
    case LoginIncomplete:
        return "The server did not complete the login";
    case StoppedAnswering:
        return "The server stopped answering";
    }
    return "";
}

QString Vorlix_CryHttp::failureText(Failure failure, int statusCode)
{
    const QString text = QString::fromLatin1(failureKey(failure, statusCode));
    // Example: NotAdminService with 502 gives "…service (HTTP status 502)". Keys without %1 are
    // returned unchanged.
    return text.contains(QLatin1String("%1")) ? text.arg(statusCode) : text;
}

Vorlix_CryHttp::ReplyKind Vorlix_CryHttp::replyKind(const QString &reply)
{
    // Matches four whitespace characters, "$3", word characters, any one character and "=".
    // DotMatchesEverythingOption lets that one character be a line break.
    static const QRegularExpression variableLine(
        QStringLiteral("\\s{4}\\$3\\w*.{1}="),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption);

    if (reply.contains(QLatin1String("Server Status")))
        return StatusReply;
    if (reply.contains(QLatin1String("[Warning] Unknown command")))
        return UnknownCommandReply;
    if (reply.contains(QLatin1String("[Reserved slots] System not active")))
        return ReservedSlotsInactiveReply;
    if (reply.contains(kBanTableHeader))
        return BanListReply;
    if (reply.contains(kReservedSlotTableHeader))
        return ReservedSlotListReply;
    if (reply.contains(variableLine))
        return VariableReply;
    return UnhandledReply;
}

// Example: "[Warning] Unknown command: foo bar\n" gives "foo bar".
QString Vorlix_CryHttp::unknownCommandOf(const QString &reply)
{
    QString command = reply;
    command.remove(QStringLiteral("[Warning] Unknown command:"));
    return command.simplified();
}

void Vorlix_CryHttp::classify(const QString &reply)
{
    switch (replyKind(reply)) {
    case StatusReply:
        emit status_received(reply);
        break;
    case UnknownCommandReply:
        emit unknown_command(unknownCommandOf(reply));
        break;
    case ReservedSlotsInactiveReply:
        emit reservedslot_unactive();
        break;
    case BanListReply:
        emit ban_status_received(reply);
        break;
    case ReservedSlotListReply:
        emit reservedslot_list_received(reply);
        break;
    case VariableReply:
        // Only variable replies are simplified before they are passed on; the other signals get
        // the reply as received.
        emit variable_value_received(reply.simplified());
        break;
    case UnhandledReply:
        logInfo(QStringLiteral("Vorlix_CryHttp::XMLRPC_receivedMessage"),
                QStringLiteral("The following message has not been handled:\n%1").arg(reply));
        break;
    }
    // Only after the login, so login answers that reach classify raise no reply_received.
    if (handshakeState == 5)
        emit reply_received(reply);
}

void Vorlix_CryHttp::Timer_timeout()
{
    // A waiting close stops the drain, so no new call starts after the server closed.
    if (!channel || closeWaiting || commandQueue.isEmpty())
        return;
    const QString command = commandQueue.takeFirst();
    // Urgent commands sit at the front, so taking the first one uses up one of them while any are
    // left.
    if (urgentQueued > 0)
        --urgentQueued;
    if (!command.isEmpty()) {
        channel->execute(command);
        // Restarting lastSend makes send()'s direct path wait a full interval after this command.
        lastSend.start();
        callSent(command);
    }
}
