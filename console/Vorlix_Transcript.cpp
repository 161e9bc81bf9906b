/*
 * Keeps two bounded lists of command and reply entries: one for the administrator's actions and
 * one for refresh traffic. Both are numbered from one shared sequence counter. add() files each
 * entry by its refresh flag and trims that list. visible() merges both lists back into reply order
 * and filters them, and toText() and toJson() render any list of entries.
 */
#include "console/Vorlix_Transcript.h"

#include "app/Translate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The beginning of a long refresh reply, cut at a line end, and how much was left out.
QString shortened(const QString &reply)
{
    if (reply.size() <= Vorlix_Transcript::kRefreshReplyChars)
        return reply;
    // Example with kRefreshReplyChars at 16384: a 20000-character reply whose last line end at or
    // before index 16383 sits at 16000 keeps 16000 characters and gains "[4000 more characters not
    // kept]".
    qsizetype cut = reply.lastIndexOf(QLatin1Char('\n'), Vorlix_Transcript::kRefreshReplyChars - 1);
    // If there is no line end in range, or only one at index 0, this falls back to a hard cut at
    // 16384 characters.
    if (cut <= 0)
        cut = Vorlix_Transcript::kRefreshReplyChars;
    return reply.left(cut) + QLatin1Char('\n')
           + translate("widget_console", "[%1 more characters not kept]").arg(reply.size() - cut);
}

} // namespace

const Vorlix_Transcript::Entry &Vorlix_Transcript::add(const QString &command, const QString &reply,
                                                       const QString &outcome, bool refresh,
                                                       const QDateTime &time)
{
    QList<Entry> &list = refresh ? refreshes : actions;
    Entry entry;
    // One counter serves both lists, so sequence numbers are unique across them and visible() can
    // merge without ties.
    entry.seq = nextSeq++;
    entry.time = time;
    entry.command = command;
    // Only refresh replies are shortened; action replies are kept whole.
    entry.reply = refresh ? shortened(reply) : reply;
    entry.outcome = outcome;
    entry.refresh = refresh;
    list.append(entry);
    // Trim in batches: removing from the front one by one on every add costs more.
    if (list.size() > kKeep + kKeep / 10)
        list.erase(list.begin(), list.begin() + (list.size() - kKeep));
    // A list is trimmed only once it passes 5500 entries, back to the newest 5000, so a full list
    // holds between 5000 and 5500. The returned reference points into the list, and a later add()
    // or clear() on it can invalidate it.
    return list.constLast();
}

void Vorlix_Transcript::clear()
{
    actions.clear();
    refreshes.clear();
}

bool Vorlix_Transcript::matches(const Entry &entry, const QString &filter)
{
    // An empty filter passes every entry; outcome and time are not searched.
    return filter.isEmpty() || entry.command.contains(filter, Qt::CaseInsensitive)
           || entry.reply.contains(filter, Qt::CaseInsensitive);
}

QList<Vorlix_Transcript::Entry> Vorlix_Transcript::visible(bool withRefresh, const QString &filter) const
{
    QList<Entry> result;
    auto a = actions.cbegin();
    auto r = refreshes.cbegin();
    // Merge by sequence number, which is the order of the replies.
    while (a != actions.cend() || (withRefresh && r != refreshes.cend())) {
        // The refresh entry is taken only when its number is lower than the next action's, or when
        // the actions are used up.
        const bool refreshNext = withRefresh && r != refreshes.cend() && (a == actions.cend() || r->seq < a->seq);
        const Entry *next = refreshNext ? &*r++ : &*a++;
        if (matches(*next, filter))
            result.append(*next);
    }
    // The merged lists can hold well over kKeep matches, so the oldest are dropped from the front.
    if (result.size() > kKeep)
        result.erase(result.begin(), result.begin() + (result.size() - kKeep));
    return result;
}

QString Vorlix_Transcript::toText(const Entry &entry)
{
    // Entries from an earlier session also show the date, since a time alone would not say which
    // day they came from.
    const QString when = entry.earlier ? entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                       : entry.time.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    QString text = QStringLiteral("[%1] > %2").arg(when, entry.command);
    // Any outcome other than "ok" is appended in parentheses after the command.
    if (entry.outcome != QLatin1String("ok"))
        text += QStringLiteral("   (%1)").arg(entry.outcome);
    const QString reply = entry.reply.trimmed();
    if (!reply.isEmpty())
        text += QLatin1Char('\n') + reply;
    return text;
}

QString Vorlix_Transcript::toText(const QList<Entry> &entries)
{
    QString text;
    for (const Entry &entry : entries)
        text += toText(entry) + QLatin1Char('\n');
    return text;
}

QByteArray Vorlix_Transcript::toJson(const QList<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries) {
        // The time is written in UTC with milliseconds; seq and earlier are not exported.
        array.append(QJsonObject{
            {QStringLiteral("time"), entry.time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("command"), entry.command},
            {QStringLiteral("reply"), entry.reply},
            {QStringLiteral("outcome"), entry.outcome},
            {QStringLiteral("refresh"), entry.refresh},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}
