#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>

// Failed logins per address: after kFailures in a row the address is locked out for a while,
// during which every login from it fails without its answer being looked at.
class Vorlix_RelayLockout
{
public:
    static constexpr int kFailures = 5;
    static constexpr int kLockMs = 60000;

    explicit Vorlix_RelayLockout(int failures = kFailures, int lockMs = kLockMs);

    bool isLocked(const QHostAddress &address);
    // A failed login; true when it locks the address out now.
    bool failed(const QHostAddress &address);
    void succeeded(const QHostAddress &address);

private:
    struct Record
    {
        int failures = 0;
        QDeadlineTimer lockedUntil{QDeadlineTimer::Forever};
        bool locked = false;
    };
    void prune();

    int maxFailures;
    int lockMs;
    QHash<QString, Record> records;
};
