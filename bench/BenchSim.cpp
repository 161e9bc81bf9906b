/*
 * Drives a simulator process for benchmarks. start() writes a password file, launches the program
 * on port 0, and reads standard output until a "listening on host:port" line yields the real port.
 * From then on, every standard-error line starting with "POST /RPC2 " is recorded with its time
 * since start. A benchmark can use benchWaitFor to wait for such calls.
 */
#include "BenchSim.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

bool BenchSim::start(const QString &path, int players)
{
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The permissions are set before the password is written, so the file holds the secret only
    // once it is owner-only.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QByteArray(kPassword) + '\n');
    file.close();
    process.start(path, {QStringLiteral("--password-file"), passwordFile, QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--verbose"), QStringLiteral("--players"), QString::number(players)});
    if (!process.waitForStarted(30000))
        return false;
    static const QRegularExpression listening(QStringLiteral("^listening on [^:]+:(\\d+)$"));
    QDeadlineTimer deadline(60000);
    // The loop ends when a port is found, after 60 s in all, or when a second passes with no
    // output.
    while (!deadline.hasExpired() && port == 0 && process.waitForReadyRead(1000)) {
        while (process.canReadLine()) {
            const QRegularExpressionMatch match = listening.match(QString::fromLatin1(process.readLine()).trimmed());
            if (match.hasMatch())
                port = quint16(match.captured(1).toUInt());
        }
    }
    clock.start();
    QObject::connect(&process, &QProcess::readyReadStandardError, [this] { readCalls(); });
    return port != 0;
}

void BenchSim::readCalls()
{
    process.setReadChannel(QProcess::StandardError);
    while (process.canReadLine()) {
        const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
        if (line.startsWith(QLatin1String("POST /RPC2 "))) {
            // mid(11) drops the 11-character prefix; "POST /RPC2 HTTP/1.1", for example, is kept
            // as "HTTP/1.1".
            calls << line.mid(11);
            callTimes << clock.elapsed();
        }
    }
}

BenchSim::~BenchSim()
{
    process.terminate();
    // kill() follows only if the terminate request has not ended the process within 5 s.
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

bool benchWaitFor(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        // Each round runs events for about 2 ms, so signals such as readyReadStandardError are
        // delivered between checks of the condition.
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
