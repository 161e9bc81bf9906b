#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class QFile;

// The program's single logger. A types mask decides which entries are written at all and an
// outputs mask where they go: standard output, the log file, or (accepted but inert) a window.
// Entries may come from any thread; they never interleave.
class Vorlix_Logger
{
public:
    enum Type : quint32 {
        ALWAYS = 1,
        INFO = 2,
        WARNING = 4,
        ERROR = 8,
        FATAL_ERROR = 16,
        FUNCTION = 32,
        QT = 64,
    };

    enum Output : quint32 {
        CONSOLE = 1,
        FILE = 2,
        WINDOW = 4,
    };

    Vorlix_Logger();
    virtual ~Vorlix_Logger();

    Vorlix_Logger(const Vorlix_Logger &) = delete;
    Vorlix_Logger &operator=(const Vorlix_Logger &) = delete;

    void log(quint32 type, const QString &function, const QString &message);

    void always(const QString &function, const QString &message) { log(ALWAYS, function, message); }
    void info(const QString &function, const QString &message) { log(INFO, function, message); }
    void warning(const QString &function, const QString &message) { log(WARNING, function, message); }
    void error(const QString &function, const QString &message) { log(ERROR, function, message); }
    void fatal(const QString &function, const QString &message) { log(FATAL_ERROR, function, message); }
    void function(const QString &function, const QString &message) { log(FUNCTION, function, message); }
    void qt(const QString &message) { log(QT, QStringLiteral("QT Internal"), message); }

    // Configure from a setting value: names joined by "|".
    void setLogTypes(const QString &text);
    void setLogOutputs(const QString &text);

    void setLogTypes(quint32 mask);
    void setLogOutputs(quint32 mask);

    quint32 logTypes() const;
    quint32 logOutputs() const;

    // Where the log file of this run is (or would be) written: vorlixapp.log beside the
    // executable, or in the per-user data folder when the executable's folder is not writable.
    static QString logFilePath();
    // The same for a program whose log is named `baseName`.log.
    static QString logFilePath(const QString &baseName);

    // Names the log file of this program (default: the application name); set it before the
    // first file entry. Each program has its own, since one run replaces its log.
    void setLogFileName(const QString &baseName);
    // The file this run writes, once the first file entry has been written.
    QString openLogFilePath() const;

private:
    bool setMaskFromText(const QString &text, const QMap<QString, quint32> &names,
                         const QString &settingName, const QString &logName, quint32 &mask);
    void writeFileEntry(quint32 type, const QString &function, const QString &message,
                        const QString &date);

    QMap<QString, quint32> typeNames;
    QMap<QString, quint32> outputNames;
    quint32 m_logTypes = 0x7F;
    quint32 m_logOutputs = CONSOLE;
    QFile *logFile = nullptr;
    // Held while the file is written, so that no other run of the program replaces it.
    QPointer<QObject> logFileLock;
    QString logFileName;
    bool fileTried = false;
    mutable QMutex mutex;
};
