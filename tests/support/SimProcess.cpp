/*
 * Starts the simulator with its password in a private file and port 0, then reads the port it
 * announces; any failing step leaves the port at 0. stop() runs only once, including from the
 * destructor, and collects standard error.
 */
#include "support/SimProcess.h"

#include "support/TestSupport.h"

#include <csignal>
#include <sys/types.h>

SimProcess::SimProcess(const QStringList &options, const QString &password)
    : m_password(password)
{
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    if (!TestSupport::writePrivateFile(passwordFile, password))
        return;

    QStringList arguments = {QStringLiteral("--password-file"), passwordFile, QStringLiteral("--port"),
                             QStringLiteral("0")};
    arguments += options;
    process.start(QStringLiteral(VORLIX_SIM_PATH), arguments);
    if (!process.waitForStarted(30000))
        return;

    m_port = TestSupport::listeningPort(process);
}

SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::errorOutput()
{
    stderrText += QString::fromLocal8Bit(process.readAllStandardError());
    return stderrText;
}

bool SimProcess::suspend()
{
    // A process that never started has no id, so nothing is signalled and false is returned.
    return process.processId() > 0 && ::kill(pid_t(process.processId()), SIGSTOP) == 0;
}

bool SimProcess::resume()
{
    return process.processId() > 0 && ::kill(pid_t(process.processId()), SIGCONT) == 0;
}

int SimProcess::stop()
{
    if (stopped)
        return exitCode;
    stopped = true;
    // Resumes a frozen process first, so it can act on the SIGTERM that follows.
    resume();
    exitCode = TestSupport::endProcess(process);
    errorOutput();
    return exitCode;
}
