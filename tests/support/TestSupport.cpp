#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    path = QDir::temp().filePath(QStringLiteral("vorlix-stdout-%1.txt")
                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    savedFd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

StdoutCapture::~StdoutCapture()
{
    stop();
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

} // namespace TestSupport
