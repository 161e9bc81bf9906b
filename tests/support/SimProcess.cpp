#include "support/SimProcess.h"

#include <csignal>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

SimProcess::SimProcess(const QStringList &options, const QString &password)
    : m_password(password)
{
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(password.toUtf8() + '\n');
    file.close();

    QStringList arguments = {QStringLiteral("--password-file"), passwordFile, QStringLiteral("--port"),
                             QStringLiteral("0")};
    arguments += options;
    process.start(QStringLiteral(VORLIX_SIM_PATH), arguments);
    if (!process.waitForStarted(30000))
        return;

    // The simulator prints exactly one line when it is ready; under the sanitizers this can
    // take a few seconds.
    static const QRegularExpression listening(QStringLiteral("^listening on [^:]+:(\\d+)$"));
    QByteArray output;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        if (process.canReadLine() || process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            while (process.canReadLine()) {
                const QString line = QString::fromLatin1(process.readLine()).trimmed();
                const QRegularExpressionMatch match = listening.match(line);
                if (match.hasMatch()) {
                    m_port = quint16(match.captured(1).toUInt());
                    return;
                }
            }
        }
    }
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
    resume();
    if (process.state() == QProcess::NotRunning) {
        errorOutput();
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return exitCode;
    }
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        errorOutput();
        exitCode = -1;
        return exitCode;
    }
    errorOutput();
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return exitCode;
}
