#pragma once

#include "net/Vorlix_ReconnectPolicy.h"

#include <QDeadlineTimer>
#include <QObject>

class QTimer;

// Runs the pauses between the logins of an automatic reconnection: after each failure it asks
// the policy for the next pause, counts it down in whole seconds and then asks for the attempt.
// Whoever owns the session makes the attempt and reports how it ended.
class Vorlix_Reconnector : public QObject
{
    Q_OBJECT

public:
    explicit Vorlix_Reconnector(QObject *parent = nullptr);
    ~Vorlix_Reconnector() override;

    // Replaces the pauses (tests use short ones).
    void setPauseFunction(Vorlix_ReconnectPolicy::PauseFunction function);

    // After a lost connection or a failed attempt: true when the next attempt is scheduled
    // (countdown() follows at once), false when the attempts end here (and it stops).
    bool schedule(Vorlix_ReconnectPolicy::Failure failure);
    // Logged in again, or given up by the user: no attempt is due any more, and the next loss
    // starts again at the first pause.
    void stop();

    // True from a scheduled attempt until stop(), also while an attempt runs.
    bool isActive() const { return active; }
    // The attempt scheduled or running (counted from 1).
    int attempt() const { return policy.attempt(); }

Q_SIGNALS:
    // The pause before attempt: seconds left, rounded up; once when scheduled, then each second.
    void countdown(int seconds, int attempt);
    // The pause is over: make the attempt now.
    void attemptDue(int attempt);

private:
    void tick();
    int secondsLeft() const;

    Vorlix_ReconnectPolicy policy;
    QTimer *pauseTimer = nullptr;
    QTimer *secondTimer = nullptr;
    QDeadlineTimer deadline;
    bool active = false;
};
