/*
 * Drives a single-shot pause timer and a seconds timer from the policy's answers. schedule()
 * starts both timers, and the seconds timer emits countdown(). When the pause ends, the seconds
 * timer stops and attemptDue() is emitted; stop() halts both timers and resets the policy.
 */
#include "net/Vorlix_Reconnector.h"

#include <QTimer>

Vorlix_Reconnector::Vorlix_Reconnector(QObject *parent)
    : QObject(parent)
    , pauseTimer(new QTimer(this))
    , secondTimer(new QTimer(this))
{
    pauseTimer->setSingleShot(true);
    pauseTimer->setTimerType(Qt::PreciseTimer);
    secondTimer->setInterval(1000);
    connect(pauseTimer, &QTimer::timeout, this, [this] {
        secondTimer->stop();
        Q_EMIT attemptDue(policy.attempt());
    });
    connect(secondTimer, &QTimer::timeout, this, &Vorlix_Reconnector::tick);
}

Vorlix_Reconnector::~Vorlix_Reconnector() = default;

void Vorlix_Reconnector::setPauseFunction(Vorlix_ReconnectPolicy::PauseFunction function)
{
    policy.setPauseFunction(std::move(function));
}

bool Vorlix_Reconnector::schedule(Vorlix_ReconnectPolicy::Failure failure)
{
    const int pause = policy.next(failure);
    if (pause < 0) {
        stop();
        return false;
    }
    active = true;
    deadline = QDeadlineTimer(pause);
    pauseTimer->start(pause);
    // The seconds turn over at whole seconds before the end of the pause.
    secondTimer->start(pause % 1000 == 0 ? 1000 : pause % 1000);
    // A 2500 ms pause reports 3 seconds now, then 2 and 1 at 500 and 1500 ms, because
    // secondsLeft() rounds up and the first tick comes after 500 ms.
    Q_EMIT countdown(secondsLeft(), policy.attempt());
    return true;
}

void Vorlix_Reconnector::stop()
{
    pauseTimer->stop();
    secondTimer->stop();
    policy.reset();
    active = false;
}

void Vorlix_Reconnector::tick()
{
    // Only the first tick is shortened; every later tick is a full second.
    secondTimer->setInterval(1000);
    if (!pauseTimer->isActive())
        return;
    Q_EMIT countdown(secondsLeft(), policy.attempt());
}

int Vorlix_Reconnector::secondsLeft() const
{
    return int((deadline.remainingTime() + 999) / 1000);
}
