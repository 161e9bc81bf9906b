/*
 * Test helpers that need no widgets. StdoutCapture points descriptor 1 at a temporary file and
 * restores it in stop(). The free functions wait on the event loop, pull commands out of simulator
 * logs, read a child's announced port, end a child process and write an owner-only file.
 */
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

StdoutCapture::StdoutCapture()
{
    // Flushes stdio first, so output buffered before the capture does not land in the file.
    std::fflush(stdout);
    path = QDir::temp().filePath(QStringLiteral("vorlix-stdout-%1.txt")
                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // On failure savedFd stays -1, so text() and stop() return empty strings and restore nothing.
    if (fd < 0)
        return;
    // Keeps a duplicate of the real standard output for stop(), then makes descriptor 1 the file.
    savedFd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

StdoutCapture::~StdoutCapture()
{
    stop();
}

QString StdoutCapture::text() const
{
    if (savedFd < 0)
        return QString();
    std::fflush(stdout);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

QString StdoutCapture::stop()
{
    if (savedFd < 0)
        return QString();
    std::fflush(stdout);
    ::dup2(savedFd, STDOUT_FILENO);
    ::close(savedFd);
    savedFd = -1;

    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromLatin1(file.readAll());
    // The file is deleted after reading; a second stop() finds savedFd at -1 and returns an empty
    // string.
    file.remove();
    return text;
}

bool nothingHappensWithin(int ms, const std::function<bool()> &happened)
{
    return !QTest::qWaitFor(happened, ms);
}

QStringList postedCommands(const QString &simLog)
{
    QStringList result;
    const QString marker = QStringLiteral("POST /RPC2 ");
    for (const QString &line : simLog.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(marker);
        if (at >= 0)
            result << line.mid(at + marker.size()).trimmed();
    }
    return result;
}

quint16 listeningPort(QProcess &process, int timeoutMs)
{
    // Under the sanitizers a program can take a few seconds to get there.
    static const QRegularExpression listening(QStringLiteral("^listening on [^:]+:(\\d+)$"));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        // Lines already buffered are read before any wait, and each wait lasts at least 1 ms of
        // the time left.
        if (process.canReadLine() || process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            while (process.canReadLine()) {
                const QRegularExpressionMatch match = listening.match(QString::fromLatin1(process.readLine()).trimmed());
                if (match.hasMatch())
                    return quint16(match.captured(1).toUInt());
            }
        }
    }
    return 0;
}

int endProcess(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(30000)) {
            process.kill();
            // A process that had to be killed counts as -1, whatever status it reports.
            process.waitForFinished(10000);
            return -1;
        }
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool writePrivateFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    // Succeeds only when every byte of the text and the newline was written.
    return file.write(text.toUtf8() + '\n') == text.toUtf8().size() + 1;
}

} // namespace TestSupport
