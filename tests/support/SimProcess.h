#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the simulated game server (vorlix-sim) for a test.
//
//     SimProcess sim({"--players", "3"});       // starts it and waits for "listening on"
//     QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
//     session.connect(sim.host(), sim.password(), 64087, sim.port());
//
// The password is written to a private temporary file and handed over with --password-file;
// the port is picked by the simulator (--port 0). Extra options (for example "--verbose",
// "--silent", "--close-after", "3") go through unchanged. The destructor stops the process.
class SimProcess
{
public:
    static constexpr const char *kDefaultPassword = "Sim_Admin_42";

    explicit SimProcess(const QStringList &options = QStringList(),
                        const QString &password = QString::fromLatin1(kDefaultPassword));
    ~SimProcess();

    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // True once the simulator reported its port.
    bool isRunning() const { return m_port != 0; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString password() const { return m_password; }

    // Everything the simulator wrote to standard error so far (with --verbose: one line per
    // request). Call it from a test that lets the event loop run, or after stop().
    QString errorOutput();

    // Freezes the process (SIGSTOP) and lets it go on (SIGCONT): its connections stay open but
    // nothing answers, as with a server that hangs. stop() lets a frozen process go on first.
    bool suspend();
    bool resume();

    // Asks the simulator to end (SIGTERM), waits, and returns its exit code; -1 when it crashed
    // or had to be killed. A clean run returns 0 (a sanitizer report makes it non-zero).
    int stop();

private:
    QTemporaryDir folder;
    QProcess process;
    QString m_password;
    QString stderrText;
    quint16 m_port = 0;
    bool stopped = false;
    int exitCode = -1;
};
