#pragma once

#include <functional>

// When to log in again after a connection was lost: growing pauses of 1, 2, 4 … 30 s, each
// shortened by up to a fifth at random so that clients dropped together do not return together.
// A refused login ends the attempts at once (the password will not get better); a busy service
// ends them once kBusyAttempts attempts have been made.
class Vorlix_ReconnectPolicy
{
public:
    static constexpr int kFirstPauseMs = 1000;
    static constexpr int kMaxPauseMs = 30000;
    static constexpr int kBusyAttempts = 10;

    // What ended the connection or the last attempt.
    enum Failure {
        Lost,
        Busy,
        Refused
    };

    // The pause in milliseconds before the given attempt (counted from 1).
    using PauseFunction = std::function<int(int attempt)>;
    static int standardPause(int attempt);

    explicit Vorlix_ReconnectPolicy(PauseFunction pause = standardPause);

    // After a failure: the pause before the next attempt, or -1 when there is to be none.
    int next(Failure failure);
    // The attempt the last next() scheduled (0 before any).
    int attempt() const { return attempts; }
    // After a successful login: the next loss starts again at the first pause.
    void reset() { attempts = 0; }

    void setPauseFunction(PauseFunction function) { pause = std::move(function); }

private:
    PauseFunction pause;
    int attempts = 0;
};
