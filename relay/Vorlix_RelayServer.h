#pragma once

#include "net/Vorlix_RpcServer.h"
#include "relay/Vorlix_RelayRights.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class Vorlix_RelayAccounts;
class Vorlix_RelayAudit;
class Vorlix_RelayLockout;
class Vorlix_RelayUpstream;

// The relay's listening side: the admin protocol as the game server speaks it, so that every
// client connects unchanged. Each connection logs in with an account's password; each command
// is checked against the account's role, answered through the shared upstream session and put
// on record.
class Vorlix_RelayServer : public Vorlix_RpcServer
{
    Q_OBJECT

public:
    // Fifteen administrators at once; the sixteenth is told the service is busy.
    static constexpr int kMaxClients = 15;
    static constexpr qint64 kMaxUnreadBytes = 8 * 1024 * 1024;

    Vorlix_RelayServer(Vorlix_RelayAccounts *accounts, Vorlix_RelayUpstream *upstream,
                       Vorlix_RelayAudit *audit, Vorlix_RelayLockout *lockout, QObject *parent = nullptr);

Q_SIGNALS:
    // A line for the relay's log (never a password or a login answer).
    void noted(const QString &text);

protected:
    void call(quint64 connection, const QString &method) override;
    void connectionClosed(quint64 connection) override;
    // Passwords set by a command are hidden too: the relay's log is no place for them.
    QString loggable(const QString &command) const override;

private:
    struct Login
    {
        QString challenge;
        QString address;
        QString account;
        Vorlix_RelayRights::Role role = Vorlix_RelayRights::Viewer;
        bool authorized = false;
    };

    void authenticate(quint64 connection, Login &login, const QString &code);
    void record(const Login &login, const QDateTime &time, const QString &command,
                const QString &reply, const QString &outcome, bool allowed);

    Vorlix_RelayAccounts *accounts;
    Vorlix_RelayUpstream *upstream;
    Vorlix_RelayAudit *audit;
    Vorlix_RelayLockout *lockout;
    QHash<quint64, Login> logins;
};
