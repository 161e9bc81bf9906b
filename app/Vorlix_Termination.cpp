/*
 * Turns SIGTERM and SIGINT into a quit of the event loop through a self-pipe. The signal handler
 * only writes one byte, and a socket notifier on the read end calls quit() from within the event
 * loop.
 */
#include "app/Vorlix_Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void Vorlix_Termination::quitOnSignals(QCoreApplication &app)
{
    // A second call returns at once, as does a failed pipe(); in both cases the signals keep their
    // current handling.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
