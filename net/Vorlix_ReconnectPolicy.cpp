/*
 * Computes reconnect pauses with capped doubling and random shortening, and counts the attempts.
 */
#include "net/Vorlix_ReconnectPolicy.h"

#include <QRandomGenerator>

#include <algorithm>

int Vorlix_ReconnectPolicy::standardPause(int attempt)
{
    // Attempt 1 gives 1000 minus 0–200 ms; attempt 6 and later give 30000 minus 0–6000 ms.
    const int doublings = std::clamp(attempt - 1, 0, 5); // 1 s · 2^5 passes the ceiling
    const int base = std::min(kFirstPauseMs << doublings, kMaxPauseMs);
    return base - int(QRandomGenerator::global()->bounded(base / 5 + 1));
}

Vorlix_ReconnectPolicy::Vorlix_ReconnectPolicy(PauseFunction pause)
    : pause(std::move(pause))
{
}

int Vorlix_ReconnectPolicy::next(Failure failure)
{
    if (failure == Refused)
        return -1;
    if (failure == Busy && attempts >= kBusyAttempts)
        return -1;
    ++attempts;
    return std::max(0, pause ? pause(attempts) : standardPause(attempts));
}
