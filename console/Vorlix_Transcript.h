#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What was said to the server and what it answered, in order, for the console page. Actions
// and the refresh's traffic are kept apart, each to its last kKeep entries, so a long session
// of refreshes never pushes the administrator's own actions out.
class Vorlix_Transcript
{
public:
    static constexpr int kKeep = 5000;
    // A refresh reply longer than this keeps only its beginning: a ban list of many thousand
    // lines every ten seconds would otherwise pile up hundreds of megabytes. The lists
    // themselves are on the players page.
    static constexpr qsizetype kRefreshReplyChars = 16 * 1024;

    struct Entry
    {
        qint64 seq = 0;
        QDateTime time; // local time of the reply
        QString command;
        QString reply;
        QString outcome;      // "ok", "failed" or "error", as the action history has it
        bool refresh = false; // sent by the refresh, not by the administrator
        bool earlier = false; // from the history file of an earlier session
    };

    // Adds an entry and returns it as stored (with its sequence number).
    const Entry &add(const QString &command, const QString &reply, const QString &outcome,
                     bool refresh, const QDateTime &time = QDateTime::currentDateTime());
    void clear();

    // Whether an entry passes the filter text (command or reply holding it, any letter case).
    static bool matches(const Entry &entry, const QString &filter);
    // The entries to show, oldest first: at most kKeep.
    QList<Entry> visible(bool withRefresh, const QString &filter) const;

    // One entry as text: "[hh:mm:ss] > command" and the reply under it.
    static QString toText(const Entry &entry);
    static QString toText(const QList<Entry> &entries);
    static QByteArray toJson(const QList<Entry> &entries);

private:
    QList<Entry> actions;
    QList<Entry> refreshes;
    qint64 nextSeq = 1;
};
