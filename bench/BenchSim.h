#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// vorlix-sim for a benchmark: started with --verbose on a free port, with the console commands it
// runs collected as they arrive.
struct BenchSim
{
    static constexpr const char *kPassword = "Bench_Admin_1";

    QTemporaryDir folder;
    QProcess process;
    quint16 port = 0;
    QStringList calls; // "POST /RPC2 ..." lines seen so far, without the prefix
    QList<qint64> callTimes;
    QElapsedTimer clock;

    bool start(const QString &path, int players);
    void readCalls();
    ~BenchSim();
};

// Runs the event loop until condition holds (true) or milliseconds have passed (false).
bool benchWaitFor(const std::function<bool()> &condition, int milliseconds);
