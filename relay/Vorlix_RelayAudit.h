#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// The relay's record of every command of every administrator: one JSON object per line,
// appended to one file. The fields time, command, reply and outcome are those of the action
// history; account, role, address and allowed say who sent it from where and whether it went on.
// A password in a command or its reply is never written.
class Vorlix_RelayAudit
{
public:
    struct Entry
    {
        QDateTime time; // UTC
        QString account;
        QString role;
        QString address;
        QString command;
        QString reply;
        QString outcome; // "ok", "failed", "error" as in the history; "refused" when not allowed
        bool allowed = false;
    };

    // Longer replies (a ban list of thousands) are kept cut to this many characters: every
    // window's refresh is on record, and the log must not grow by megabytes a minute.
    static constexpr int kMaxReplyLength = 4096;

    explicit Vorlix_RelayAudit(const QString &path);
    QString path() const { return filePath; }

    // Appends one line (the command and reply made safe to keep); false with error on failure.
    bool append(const Entry &entry, QString *error = nullptr);

    static QJsonObject toJson(const Entry &entry);
    static bool fromJsonLine(const QByteArray &line, Entry &entry);
    // Entries not before since and of account (any when empty), in file order. False with error
    // when the file cannot be read; lines that are not ours are skipped.
    static bool read(const QString &path, const QDateTime &since, const QString &account,
                     QList<Entry> &entries, QString &error);

private:
    QString filePath;
};
