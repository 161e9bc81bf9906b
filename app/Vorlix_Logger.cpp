#include "app/Vorlix_Logger.h"

#include "app/AppContext.h"
#include "app/AppIdentity.h"
#include "app/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const char *const kFileHeader = "#######################################################\r\n"
                                "%1 %2\r\n"
                                "#######################################################\r\n";
const char *const kFileEntry = "Date: %1\tStatus: %2\r\n"
                               "Message: %3\r\n"
                               "-------------------------------------------------------\r\n";
const char *const kFileEntryDebug = "Date: %1\tStatus: %2\r\n"
                                    "Function: %3\r\n"
                                    "Message: %4\r\n"
                                    "-------------------------------------------------------\r\n";

bool folderIsWritable(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // QFileInfo::isWritable() only looks at permission bits; a real file tells the truth
    // (read-only mounts, ACLs).
    QTemporaryFile probe(folder + QStringLiteral("/.vorlix-write-probe-XXXXXX"));
    return probe.open();
}

// Latin-1 bytes of a text, one "?" for each character outside Latin-1 (also for characters
// outside the BMP, which QString::toLatin1() would turn into two).
QByteArray toLatin1Text(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

// Set while this thread is inside Vorlix_Logger::log(): a toolkit message raised by the logger's
// own work would come back through the message handler and deadlock on the mutex.
thread_local bool t_insideLog = false;

class InsideLogScope
{
public:
    InsideLogScope() { t_insideLog = true; }
    ~InsideLogScope() { t_insideLog = false; }
    InsideLogScope(const InsideLogScope &) = delete;
    InsideLogScope &operator=(const InsideLogScope &) = delete;
};

// Runs of the same program at once each get a file: name.log, else name-2.log, and so on.
const int kLogFilesAtOnce = 16;

// Releases the log file's lock when the application object goes, since the logger itself lives
// to the very end of the process and would leave the lock file behind.
class LogLockHolder : public QObject
{
public:
    explicit LogLockHolder(QLockFile *lock)
        : QObject(QCoreApplication::instance())
        , lock(lock) {}
    ~LogLockHolder() override { delete lock; }

private:
    QLockFile *lock;
};

bool debugFlag()
{
    const AppContext *context = AppContext::instance();
    return context && context->debug;
}

} // namespace

Vorlix_Logger::Vorlix_Logger()
{
    typeNames.insert(QStringLiteral("ALWAYS"), ALWAYS);
    typeNames.insert(QStringLiteral("INFO"), INFO);
    typeNames.insert(QStringLiteral("WARNING"), WARNING);
    typeNames.insert(QStringLiteral("ERROR"), ERROR);
    typeNames.insert(QStringLiteral("FATAL_ERROR"), FATAL_ERROR);
    typeNames.insert(QStringLiteral("FUNCTION"), FUNCTION);
    typeNames.insert(QStringLiteral("QT"), QT);

    outputNames.insert(QStringLiteral("CONSOLE"), CONSOLE);
    outputNames.insert(QStringLiteral("FILE"), FILE);
    outputNames.insert(QStringLiteral("WINDOW"), WINDOW);
}

Vorlix_Logger::~Vorlix_Logger()
{
    QMutexLocker locker(&mutex);
    delete logFile;
    logFile = nullptr;
    delete logFileLock.data();
}

void Vorlix_Logger::setLogFileName(const QString &baseName)
{
    QMutexLocker locker(&mutex);
    logFileName = baseName;
}

QString Vorlix_Logger::openLogFilePath() const
{
    QMutexLocker locker(&mutex);
    return logFile ? logFile->fileName() : QString();
}

QString Vorlix_Logger::logFilePath()
{
    return logFilePath(QCoreApplication::applicationName());
}

QString Vorlix_Logger::logFilePath(const QString &baseName)
{
    const QString fileName = QStringLiteral("%1.log").arg(baseName);
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (folderIsWritable(programFolder))
        return QStringLiteral("%1/%2").arg(programFolder, fileName);

    // An installed program usually lives in a folder the user cannot write to.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataFolder);
    return QStringLiteral("%1/%2").arg(dataFolder, fileName);
}

void Vorlix_Logger::log(quint32 type, const QString &function, const QString &message)
{
    if (t_insideLog)
        return;
    QMutexLocker locker(&mutex);

    // Every bit of the type must be enabled; type 0 would only pass an all-off mask.
    const bool enabled = type != 0 ? (type & m_logTypes) == type : m_logTypes == 0;
    if (!enabled)
        return;

    const InsideLogScope inside;

    const QDateTime now = QDateTime::currentDateTime();

    if (m_logOutputs & CONSOLE) {
        const QString line = QStringLiteral("LOG(%1) ==> type:'%2' - function:'%3' - message:'%4'\n")
                                 .arg(QString::number(quint64(now.toSecsSinceEpoch())),
                                      QString::number(type), function, message);
        const QByteArray bytes = toLatin1Text(line);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }

    if (m_logOutputs & FILE) {
        const QString date = QLocale::c().toString(now, QStringLiteral("ddd MMM dd hh:mm:ss.zzz yyyy"));
        writeFileEntry(type, function, message, date);
    }
}

void Vorlix_Logger::writeFileEntry(quint32 type, const QString &function, const QString &message,
                                   const QString &date)
{
    if (!logFile) {
        if (fileTried)
            return; // opening failed earlier in this run; not tried again
        fileTried = true;

        const QString first = logFilePath(logFileName.isEmpty() ? QCoreApplication::applicationName()
                                                                : logFileName);
        QString path;
        for (int slot = 1; slot <= kLogFilesAtOnce && path.isEmpty(); ++slot) {
            QString candidate = first;
            if (slot > 1)
                candidate.insert(candidate.size() - 4, QStringLiteral("-%1").arg(slot));
            auto *lock = new QLockFile(candidate + QStringLiteral(".lock"));
            lock->setStaleLockTime(0); // stale only when its process has ended
            qint64 holder = 0;
            QString host;
            QString program;
            if (lock->tryLock(0)) {
                logFileLock = new LogLockHolder(lock);
                path = candidate;
            } else {
                // A logger of this same process (tests make several) may take the file over;
                // another running process writes its own, which is never replaced.
                if (lock->getLockInfo(&holder, &host, &program) && holder == QCoreApplication::applicationPid())
                    path = candidate;
                delete lock;
            }
        }
        if (path.isEmpty())
            return;
        if (QFile::exists(path))
            QFile::remove(path); // each run starts a new log

        logFile = new QFile(path);
        if (!logFile->open(QIODevice::ReadWrite | QIODevice::Truncate))
            return;
        logFile->write(toLatin1Text(QString::fromLatin1(kFileHeader)
                                        .arg(QString::fromLatin1(Vorlix::kProgramTitle),
                                             QString::fromLatin1(Vorlix::kVersion))));
    }
    if (!logFile->isOpen())
        return;

    QString entry;
    if (debugFlag()) {
        entry = QString::fromLatin1(kFileEntryDebug)
                    .arg(date, QString::number(type), function.simplified(), message);
    } else {
        entry = QString::fromLatin1(kFileEntry).arg(date, QString::number(type), message);
    }
    logFile->write(toLatin1Text(entry));
    // Every entry must be on disk when the process ends, also through a crash or qFatal.
    logFile->flush();
}

bool Vorlix_Logger::setMaskFromText(const QString &text, const QMap<QString, quint32> &names,
                                    const QString &settingName, const QString &logName,
                                    quint32 &mask)
{
    if (text.isEmpty()) {
        logError(logName, QStringLiteral("Input argument was empty. Need at least 1 value."));
        return false;
    }

    const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        logError(logName, QStringLiteral("Input argument was wrong. Need at least 1 value."));
        return false;
    }

    const QString storeName = QStringLiteral("%1_settings.ini").arg(QCoreApplication::applicationName());
    mask = 0;
    for (const QString &part : parts) {
        const QString name = part.simplified();
        const auto found = names.constFind(name);
        if (found != names.constEnd()) {
            mask |= found.value();
        } else {
            logFatal(logName, QStringLiteral("Unexpected value '%1' for '%2' in '%3'")
                                  .arg(part, settingName, storeName));
        }
    }
    return true;
}

void Vorlix_Logger::setLogTypes(const QString &text)
{
    quint32 mask = 0;
    if (setMaskFromText(text, typeNames, QStringLiteral("LOG_TYPES"),
                        QStringLiteral("Vorlix_Logger::setLogTypes"), mask))
        setLogTypes(mask);
}

void Vorlix_Logger::setLogOutputs(const QString &text)
{
    quint32 mask = 0;
    if (setMaskFromText(text, outputNames, QStringLiteral("LOG_OUTPUT"),
                        QStringLiteral("Vorlix_Logger::setLogOutputs"), mask))
        setLogOutputs(mask);
}

void Vorlix_Logger::setLogTypes(quint32 mask)
{
    // The note is written before the change, so it still follows the old configuration.
    info(QStringLiteral("Vorlix_Logger::setLogTypes"),
         QStringLiteral("Changing log types. New value will be: '0x%1'").arg(QString::number(mask, 2)));
    QMutexLocker locker(&mutex);
    m_logTypes = mask;
}

void Vorlix_Logger::setLogOutputs(quint32 mask)
{
    info(QStringLiteral("Vorlix_Logger::setLogOutputs"),
         QStringLiteral("Changing log outputs. New value will be: '0x%1'").arg(QString::number(mask, 2)));
    QMutexLocker locker(&mutex);
    m_logOutputs = mask;
}

quint32 Vorlix_Logger::logTypes() const
{
    QMutexLocker locker(&mutex);
    return m_logTypes;
}

quint32 Vorlix_Logger::logOutputs() const
{
    QMutexLocker locker(&mutex);
    return m_logOutputs;
}
