/*
 * Keeps a per-server log of console actions as JSON lines and reads it back. append() builds the
 * line and the file path on the calling thread, then queues the write to a HistoryWriter living on
 * a low-priority worker thread, which calls the static appendLine() for each line. flush() blocks
 * until that queue has drained, and the destructor flushes before stopping the thread. read()
 * scans every file in folder(), parses each line with fromJsonLine() and merges the results by
 * time.
 */
#include "console/Vorlix_ActionHistory.h"

#include "app/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// Lives on the worker thread: opens, appends and closes, so that no file stays open and a
// second process appending to the same file interleaves whole lines.
class HistoryWriter : public QObject
{
public:
    void write(const QString &path, const QByteArray &line)
    {
        QString error;
        if (!Vorlix_ActionHistory::appendLine(path, line, &error))
            logError(QStringLiteral("Vorlix_ActionHistory::append"), QStringLiteral("Cannot write the history file %1").arg(error));
    }
};

} // namespace

Vorlix_ActionHistory::Vorlix_ActionHistory(QObject *parent)
    : QObject(parent)
{
    worker = new QThread();
    worker->setObjectName(QStringLiteral("history"));
    writer = new HistoryWriter();
    writer->moveToThread(worker);
    // The writer is made without a parent, because an object with a parent cannot be moved to
    // another thread; it is deleted on the worker thread once the thread finishes.
    connect(worker, &QThread::finished, writer, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

Vorlix_ActionHistory::~Vorlix_ActionHistory()
{
    // Flushing before quit() gets every queued line written before the event loop stops; wait()
    // then lets the thread end before its object is deleted.
    flush();
    worker->quit();
    worker->wait();
    delete worker;
}

bool Vorlix_ActionHistory::appendLine(const QString &path, const QByteArray &line, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ReadWrite is opened as well as Append so that the last byte can be read back below.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // A line torn by an earlier crash must not swallow this one.
    QByteArray bytes = line;
    // Example: a file ending in a half-written object with no newline gets "\n" put before this
    // line, so the torn fragment stays on a line of its own that read() skips.
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
        bytes.prepend('\n');
    // A short write counts as a failure, like an error does, and flush() pushes the bytes out
    // before the file closes at the end of the scope.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString Vorlix_ActionHistory::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/history");
}

QString Vorlix_ActionHistory::fileFor(const QString &server, quint16 port)
{
    // The address is checked text, but keep the file name to safe characters whatever it holds.
    QString name = server;
    // Example: server "::1" with port 7777 gives "__1_7777.jsonl"; the name is cut to 64
    // characters before the port is added.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return folder() + QStringLiteral("/%1_%2.jsonl").arg(name.left(64)).arg(port);
}

QString Vorlix_ActionHistory::outcomeOf(const QString &reply, bool unreadable)
{
    if (unreadable)
        return QStringLiteral("error");
    static const QRegularExpression failure(
        QStringLiteral("\\[Error\\]|\\[Warning\\]|not found|Unknown command"),
        QRegularExpression::CaseInsensitiveOption);
    // The match ignores case, so "Player NOT FOUND" also gives "failed".
    return reply.contains(failure) ? QStringLiteral("failed") : QStringLiteral("ok");
}

QJsonObject Vorlix_ActionHistory::toJson(const Entry &entry)
{
    // The time is stored in UTC with milliseconds, so read() can sort lines written in different
    // time zones.
    return QJsonObject{
        {QStringLiteral("time"), entry.time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("profile"), entry.profile},
        {QStringLiteral("server"), entry.server},
        {QStringLiteral("port"), int(entry.port)},
        {QStringLiteral("command"), entry.command},
        {QStringLiteral("reply"), entry.reply},
        {QStringLiteral("outcome"), entry.outcome},
    };
}

QByteArray Vorlix_ActionHistory::toJsonLine(const Entry &entry)
{
    return QJsonDocument(toJson(entry)).toJson(QJsonDocument::Compact) + '\n';
}

bool Vorlix_ActionHistory::fromJsonLine(const QByteArray &line, Entry &entry)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    entry.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    entry.profile = object.value(QStringLiteral("profile")).toString();
    entry.server = object.value(QStringLiteral("server")).toString();
    // A missing, non-numeric or out-of-range port becomes 0 and does not reject the line.
    const int port = object.value(QStringLiteral("port")).toInt(-1);
    entry.port = port > 0 && port <= 65535 ? quint16(port) : 0;
    entry.command = object.value(QStringLiteral("command")).toString();
    entry.reply = object.value(QStringLiteral("reply")).toString();
    entry.outcome = object.value(QStringLiteral("outcome")).toString();
    // A line is accepted only when it has a parsable time and a non-empty command; the other
    // fields may be missing and then read as empty.
    return entry.time.isValid() && !entry.command.isEmpty();
}

QList<Vorlix_ActionHistory::Entry> Vorlix_ActionHistory::read(const QString &profile, const QDateTime &since)
{
    QList<Entry> entries;
    const QDir dir(folder());
    const QStringList files = dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            logError(QStringLiteral("Vorlix_ActionHistory::read"),
                     QStringLiteral("Cannot read the history file %1: %2").arg(file.fileName(), file.errorString()));
            continue;
        }
        while (!file.atEnd()) {
            // A line longer than the limit comes back in pieces, each of which fails to parse and
            // is skipped.
            const QByteArray line = file.readLine(1024 * 1024);
            Entry entry;
            if (!fromJsonLine(line, entry))
                continue; // a torn or foreign line loses nothing else
            if (!profile.isEmpty() && entry.profile != profile)
                continue;
            if (since.isValid() && entry.time < since)
                continue;
            entries.append(entry);
        }
    }
    // Files are read in name order and the sort is stable, so entries with equal times keep their
    // file and line order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.time < b.time; });
    return entries;
}

void Vorlix_ActionHistory::append(const Entry &entry)
{
    const QString path = fileFor(entry.server, entry.port);
    const QByteArray line = toJsonLine(entry);
    auto *target = static_cast<HistoryWriter *>(writer);
    // Queued calls to one receiver run in the order they were posted, which keeps appends in call
    // order.
    QMetaObject::invokeMethod(
        writer, [target, path, line] { target->write(path, line); }, Qt::QueuedConnection);
}

void Vorlix_ActionHistory::flush()
{
    // A blocking call to a thread that has stopped would never return. It must also not be made
    // from the worker thread itself, which would then wait on itself.
    if (!worker->isRunning())
        return;
    // Queued after every append so far; returns once they are done.
    QMetaObject::invokeMethod(
        writer, [] {}, Qt::BlockingQueuedConnection);
}
