#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QThread;

// What was done on a server on the administrator's behalf: one JSON object per line in a file
// per server in the user's data folder. Appending happens on a worker thread, so a slow or full
// disk never blocks the window; a failed write is logged and otherwise ignored.
class Vorlix_ActionHistory : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QDateTime time; // UTC
        QString profile;
        QString server; // address as typed
        quint16 port = 0;
        QString command;
        QString reply;
        QString outcome; // "ok", "failed" or "error" (unreadable reply, HTTP error)
    };

    explicit Vorlix_ActionHistory(QObject *parent = nullptr);
    ~Vorlix_ActionHistory() override;

    // The folder of the history files: "history" in the user's data folder.
    static QString folder();
    // The file of one server.
    static QString fileFor(const QString &server, quint16 port);

    // "failed" for a reply in which the server says the action failed ("[Error]", "[Warning]",
    // "not found", an unknown command), "error" when there was no readable reply, else "ok".
    static QString outcomeOf(const QString &reply, bool unreadable);

    // The entry as a JSON object (the file's and vorlix-cli's shape) and as one line of the file.
    static QJsonObject toJson(const Entry &entry);
    static QByteArray toJsonLine(const Entry &entry);
    // False for a line that is not one of ours (it is skipped by read()).
    static bool fromJsonLine(const QByteArray &line, Entry &entry);

    // Every entry of every history file (or of one profile), oldest first, not before since.
    static QList<Entry> read(const QString &profile = QString(), const QDateTime &since = QDateTime());

    // Appends one line to the file at path now (the folder made when missing), opened and closed
    // for it so that a second writer interleaves whole lines; false with error on failure.
    static bool appendLine(const QString &path, const QByteArray &line, QString *error);

    // Appends in the background, in call order.
    void append(const Entry &entry);
    // Waits until every append so far has been written (tests, exit).
    void flush();

private:
    QThread *worker = nullptr;
    QObject *writer = nullptr;
};
