#include "relay/Vorlix_RelayLockout.h"

namespace {

// Addresses remembered at most; beyond it the ones with no lock are forgotten first.
const int kMaxRecords = 4096;

QString keyOf(const QHostAddress &address)
{
    // An IPv4 peer on a dual-stack socket is the same address as without the prefix.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

Vorlix_RelayLockout::Vorlix_RelayLockout(int failures, int lockMs)
    : maxFailures(qMax(1, failures))
    , lockMs(qMax(0, lockMs))
{
}

bool Vorlix_RelayLockout::isLocked(const QHostAddress &address)
{
    const auto it = records.find(keyOf(address));
    if (it == records.end() || !it->locked)
        return false;
    if (it->lockedUntil.hasExpired()) {
        records.erase(it); // served its time: a fresh count of failures
        return false;
    }
    return true;
}

bool Vorlix_RelayLockout::failed(const QHostAddress &address)
{
    if (records.size() >= kMaxRecords)
        prune();
    Record &record = records[keyOf(address)];
    if (record.locked)
        return false;
    if (++record.failures < maxFailures)
        return false;
    record.locked = true;
    record.lockedUntil = QDeadlineTimer(lockMs);
    return true;
}

void Vorlix_RelayLockout::succeeded(const QHostAddress &address)
{
    records.remove(keyOf(address));
}

void Vorlix_RelayLockout::prune()
{
    for (auto it = records.begin(); it != records.end();) {
        if (!it->locked || it->lockedUntil.hasExpired())
            it = records.erase(it);
        else
            ++it;
    }
}
