#include "net/Vorlix_CryHttp.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "net/Vorlix_XmlRpc.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimer>

const QString Vorlix_CryHttp::kBanTableHeader =
    QStringLiteral("|              Name              | Profile  |Time Remaining|");
const QString Vorlix_CryHttp::kReservedSlotTableHeader =
    QStringLiteral("|              Name              | Profile  |");

namespace {

const char *const kNotStarted = "XML/RPC connection not started";

} // namespace

Vorlix_CryHttp::Vorlix_CryHttp(QObject *parent)
    : QObject(parent)
{
    VORLIX_TRACE("Vorlix_CryHttp::Vorlix_CryHttp");
    Timer_Enabled(true);
}

Vorlix_CryHttp::~Vorlix_CryHttp()
{
    VORLIX_TRACE("Vorlix_CryHttp::~Vorlix_CryHttp");
    Timer_Enabled(false);
    destroyConnection();
}

bool Vorlix_CryHttp::connect(const QString &host, const QString &password, quint16 gamePort,
                             quint16 httpPort)
{
    VORLIX_TRACE("Vorlix_CryHttp::connect");
    const QString logName = QStringLiteral("Vorlix_CryHttp::connect");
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

    channel = new Vorlix_XmlRpc(host, httpPort);
    QObject::connect(channel, &Vorlix_Http::connected, this, &Vorlix_CryHttp::XMLRPC_connected,
                     Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_Http::disconnected, this, &Vorlix_CryHttp::not_connected,
                     Qt::QueuedConnection);
    QObject::connect(channel, &Vorlix_XmlRpc::receivedXmlRpcData, this,
                     &Vorlix_CryHttp::XMLRPC_receivedMessage, Qt::QueuedConnection);
    // Only passed on as reply_error(), so that a count of replies never stalls; the session
    // itself still drops error replies.
    QObject::connect(channel, &Vorlix_XmlRpc::receivedXmlRpcError, this,
                     &Vorlix_CryHttp::XMLRPC_receivedError, Qt::QueuedConnection);

    startHandshake();
    return true;
}

bool Vorlix_CryHttp::send(const QString &command)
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
    if (commandQueue.isEmpty() && sendTimer && (!lastSend.isValid() || lastSend.elapsed() >= kSendInterval)) {
        channel->execute(command);
        lastSend.start();
        sendTimer->start();
        return true;
    }
    commandQueue.append(command);
    return true;
}

bool Vorlix_CryHttp::isQueueEmpty() const
{
    return commandQueue.isEmpty();
}

QString Vorlix_CryHttp::authenticationCode(const QString &challenge, const QString &password)
{
    const QByteArray input = QStringLiteral("%1:%2").arg(challenge, password).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex());
}

void Vorlix_CryHttp::Timer_Enabled(bool on)
{
    VORLIX_TRACE("Vorlix_CryHttp::Timer_Enabled");
    if (on) {
        delete sendTimer;
        sendTimer = new QTimer();
        sendTimer->setInterval(kSendInterval);
        QObject::connect(sendTimer, &QTimer::timeout, this, &Vorlix_CryHttp::Timer_timeout,
                         Qt::QueuedConnection);
        commandQueue.clear();
        sendTimer->start();
    } else {
        if (sendTimer)
            sendTimer->stop();
        commandQueue.clear();
        delete sendTimer;
        sendTimer = nullptr;
    }
}

void Vorlix_CryHttp::destroyConnection()
{
    VORLIX_TRACE("Vorlix_CryHttp::destroyConnection");
    handshakeState = 0;
    if (channel) {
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
    channel->execute(QStringLiteral("challenge"));
}

void Vorlix_CryHttp::receivedAuthID(const QString &challenge)
{
    VORLIX_TRACE("Vorlix_CryHttp::receivedAuthID");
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
}

void Vorlix_CryHttp::receivedAuthResponse(const QString &reply)
{
    VORLIX_TRACE("Vorlix_CryHttp::receivedAuthResponse");
    handshakeState = 5;
    emit authorization(reply == QLatin1String("authorized"));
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
    if (handshakeState == 2)
        receivedAuthID(msg);
    else if (handshakeState == 4)
        receivedAuthResponse(msg);
    else
        classify(msg);
}

void Vorlix_CryHttp::XMLRPC_receivedError(const QString &error)
{
    // The codec marks what it could not read in a response with "XML/RPC:"; anything else
    // ("HTTP: ...") is a transport error, which answers no single command and closes the
    // connection anyway. A handshake waiting for its reply keeps waiting, as before.
    if (handshakeState == 5 && error.startsWith(QLatin1String("XML/RPC:")))
        emit reply_error(error);
}

Vorlix_CryHttp::ReplyKind Vorlix_CryHttp::replyKind(const QString &reply)
{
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
        emit variable_value_received(reply.simplified());
        break;
    case UnhandledReply:
        logInfo(QStringLiteral("Vorlix_CryHttp::XMLRPC_receivedMessage"),
                QStringLiteral("The following message has not been handled:\n%1").arg(reply));
        break;
    }
    if (handshakeState == 5)
        emit reply_received(reply);
}

void Vorlix_CryHttp::Timer_timeout()
{
    if (!channel || commandQueue.isEmpty())
        return;
    const QString command = commandQueue.takeFirst();
    if (!command.isEmpty()) {
        channel->execute(command);
        lastSend.start();
    }
}
