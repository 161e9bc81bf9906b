/*
 * Speaks the admin protocol to relay clients on top of the RPC server base. It keeps one Login per
 * connection id, holding the pending challenge, the peer address, the account and the role. call()
 * handles "challenge" and "authenticate" before anything else and refuses every other command
 * until the login is authorized. It then checks the command's characters and the role before
 * handing it to the shared upstream. Every refusal and every upstream answer is written to the
 * audit through record(), and a connection's Login is dropped when the connection closes.
 */
#include "relay/Vorlix_RelayServer.h"

#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "relay/Vorlix_RelayAccounts.h"
#include "relay/Vorlix_RelayAudit.h"
#include "relay/Vorlix_RelayLockout.h"
#include "relay/Vorlix_RelayUpstream.h"

#include <QPointer>
#include <QRandomGenerator>

namespace {

const QLatin1String kRefusedLogin("Authorization Failed");

// Builds the challenge from four 32-bit values of the system generator, each written as 8
// zero-padded hex digits, giving 32 characters in all.
QString newChallenge()
{
    // Unpredictable, unlike the engine's clock: an answer seen once is worth nothing later.
    QString challenge;
    for (int i = 0; i < 4; ++i)
        challenge += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return challenge;
}

} // namespace

Vorlix_RelayServer::Vorlix_RelayServer(Vorlix_RelayAccounts *accounts, Vorlix_RelayUpstream *upstream,
                                       Vorlix_RelayAudit *audit, Vorlix_RelayLockout *lockout, QObject *parent)
    : Vorlix_RpcServer(parent)
    , accounts(accounts)
    , upstream(upstream)
    , audit(audit)
    , lockout(lockout)
{
    setMaxConnections(kMaxClients);
    setMaxUnread(kMaxUnreadBytes);
    setServerName("vorlix-relay");
}

QString Vorlix_RelayServer::loggable(const QString &command) const
{
    return Vorlix_ConsoleCommands::redacted(command);
}

void Vorlix_RelayServer::connectionClosed(quint64 connection)
{
    // Once the entry is gone, a reused connection id starts unauthorized; call() creates a fresh
    // entry on its next request.
    logins.remove(connection);
}

void Vorlix_RelayServer::record(const Login &login, const QDateTime &time,
                                const QString &command, const QString &reply, const QString &outcome, bool allowed)
{
    Vorlix_RelayAudit::Entry entry;
    entry.time = time;
    entry.account = login.account;
    // A connection that never logged in is recorded with no role, rather than the default Viewer.
    entry.role = login.account.isEmpty() ? QString() : Vorlix_RelayRights::roleName(login.role);
    entry.address = login.address;
    entry.command = command;
    entry.reply = reply;
    entry.outcome = outcome;
    entry.allowed = allowed;
    QString error;
    // A failed audit write is only reported to the log. The command it describes has already been
    // decided and still goes ahead.
    if (!audit->append(entry, &error))
        emit noted(error);
}

void Vorlix_RelayServer::call(quint64 connection, const QString &method)
{
    // operator[] creates an empty Login on a connection's first request. The address is filled in
    // once and kept for later records.
    Login &login = logins[connection];
    if (login.address.isEmpty())
        login.address = peerAddress(connection).toString();
    const QDateTime time = QDateTime::currentDateTimeUtc();
    const QString command = method.trimmed();
    // The first word is checked before any authorization, so that the two login steps are
    // reachable by a connection that is not yet logged in.
    const QString word = command.section(QLatin1Char(' '), 0, 0).toLower();

    if (word == QLatin1String("challenge")) {
        login.challenge = newChallenge();
        answer(connection, login.challenge);
        return;
    }
    if (word == QLatin1String("authenticate")) {
        // Everything after the first word, trimmed, is taken as the answer to the challenge.
        authenticate(connection, login, command.section(QLatin1Char(' '), 1).trimmed());
        return;
    }
    if (!login.authorized) {
        record(login, time, command, QStringLiteral("Illegal Command"), QStringLiteral("refused"), false);
        answer(connection, QStringLiteral("Illegal Command"), true);
        return;
    }

    const QString problem = Vorlix_RelayRights::commandProblem(command);
    // A command with a forbidden character is refused even for an admin. When both checks fail,
    // the character problem is the reply that is sent.
    if (!problem.isEmpty() || !Vorlix_RelayRights::allows(login.role, command)) {
        const QString reply = problem.isEmpty() ? Vorlix_RelayRights::refusal(login.account, login.role, command)
                                                : problem;
        emit noted(QStringLiteral("refused for %1: %2").arg(login.account, Vorlix_ConsoleCommands::redacted(command)));
        record(login, time, command, reply, QStringLiteral("refused"), false);
        answer(connection, reply);
        return;
    }

    // The copy travels inside the callback, because connectionClosed may erase the map entry
    // before the upstream answers. The QPointer drops the callback if the server itself has been
    // deleted.
    const Login who = login; // the connection may be gone when the answer comes
    QPointer<Vorlix_RelayServer> self(this);
    const bool read = Vorlix_RelayRights::kindOf(command) == Vorlix_RelayRights::Read;
    upstream->request(command, read, [self, connection, who, time, command](const QString &reply, bool failed) {
        if (!self)
            return;
        self->record(who, time, command, reply, Vorlix_ActionHistory::outcomeOf(reply, failed), true);
        // Failures whose text the relay wrote itself start with "[Error]" and go back as an
        // ordinary answer. Any other failed reply is sent as an RPC fault.
        if (failed && !reply.startsWith(QLatin1String("[Error]")))
            self->answerFault(connection, -32500, reply); // the server's answer was unreadable
        else
            self->answer(connection, reply);
    });
}

void Vorlix_RelayServer::authenticate(quint64 connection, Login &login, const QString &code)
{
    const QDateTime time = QDateTime::currentDateTimeUtc();
    const QHostAddress address = peerAddress(connection);
    const QString challenge = login.challenge;
    // Clearing the challenge before checking means a second authenticate without a new challenge
    // finds it empty and fails.
    login.challenge.clear();                                // one attempt per challenge
    const QString command = QStringLiteral("authenticate"); // the answer itself is never kept

    // A locked address is refused before the accounts are looked at, and this refusal does not add
    // to its failure count.
    if (lockout->isLocked(address)) {
        emit noted(QStringLiteral("login from %1 refused: locked out").arg(address.toString()));
        record(login, time, command, QString(kRefusedLogin) + QStringLiteral(" (locked out)"),
               QStringLiteral("refused"), false);
        answer(connection, kRefusedLogin, true);
        return;
    }
    QString error;
    // Accounts edited on disk take effect at the next login attempt. A failed reload is only
    // reported, and matching still goes ahead.
    if (!accounts->reloadIfChanged(error))
        emit noted(error);
    const Vorlix_RelayAccounts::Account *account =
        challenge.isEmpty() ? nullptr : accounts->match(challenge, code);
    if (!account) {
        const bool locked = lockout->failed(address);
        emit noted(QStringLiteral("login from %1 refused%2").arg(address.toString(), locked ? QStringLiteral(": now locked out") : QString()));
        record(login, time, command, kRefusedLogin, QStringLiteral("refused"), false);
        // A failed attempt also ends any earlier authorization on this connection.
        login.authorized = false;
        answer(connection, kRefusedLogin, true);
        return;
    }
    // A success clears the address's record, so its failure count starts again from zero.
    lockout->succeeded(address);
    login.authorized = true;
    login.account = account->name;
    login.role = account->role;
    emit noted(QStringLiteral("%1 (%2) logged in from %3")
                   .arg(login.account, Vorlix_RelayRights::roleName(login.role), address.toString()));
    record(login, time, command, QStringLiteral("authorized"), QStringLiteral("ok"), true);
    answer(connection, QStringLiteral("authorized"));
}
