/*
 * Writes and reads the relay's audit log as one compact JSON object per line. append works on a
 * copy of the entry: password-setting commands are redacted and their reply hidden, and long
 * replies are cut. If the file does not exist yet, append creates it readable and writable by the
 * owner only, then appends the line through the action history's appendLine. toJson and
 * fromJsonLine use the same eight keys. read scans the whole file, skips lines fromJsonLine
 * rejects, and filters by time and account.
 */
#include "relay/Vorlix_RelayAudit.h"

#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_ConsoleCommands.h"

#include <QFile>
#include <QJsonDocument>

Vorlix_RelayAudit::Vorlix_RelayAudit(const QString &path)
    : filePath(path)
{
}

QJsonObject Vorlix_RelayAudit::toJson(const Entry &entry)
{
    // Time is written in UTC with milliseconds, the form fromJsonLine parses back.
    return QJsonObject{
        {QStringLiteral("time"), entry.time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("account"), entry.account},
        {QStringLiteral("role"), entry.role},
        {QStringLiteral("address"), entry.address},
        {QStringLiteral("command"), entry.command},
        {QStringLiteral("reply"), entry.reply},
        {QStringLiteral("outcome"), entry.outcome},
        {QStringLiteral("allowed"), entry.allowed},
    };
}

bool Vorlix_RelayAudit::fromJsonLine(const QByteArray &line, Entry &entry)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    // A missing key reads as an empty string or false. A line counts as an entry only when its
    // time parses and its command is not empty.
    entry.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    entry.account = object.value(QStringLiteral("account")).toString();
    entry.role = object.value(QStringLiteral("role")).toString();
    entry.address = object.value(QStringLiteral("address")).toString();
    entry.command = object.value(QStringLiteral("command")).toString();
    entry.reply = object.value(QStringLiteral("reply")).toString();
    entry.outcome = object.value(QStringLiteral("outcome")).toString();
    entry.allowed = object.value(QStringLiteral("allowed")).toBool();
    return entry.time.isValid() && !entry.command.isEmpty();
}

bool Vorlix_RelayAudit::append(const Entry &entry, QString *error)
{
    Entry kept = entry;
    // The check runs on the original command, and the whole reply is replaced, since it may echo
    // the password.
    if (Vorlix_ConsoleCommands::setsPassword(entry.command)) {
        kept.command = Vorlix_ConsoleCommands::redacted(entry.command);
        kept.reply = QStringLiteral("<hidden>");
    }
    // For example, a 10000-character reply keeps its first 4096 characters plus "... (cut, 10000
    // characters in all)". The count is taken from the original reply.
    if (kept.reply.size() > kMaxReplyLength)
        kept.reply = kept.reply.left(kMaxReplyLength)
                     + QStringLiteral("... (cut, %1 characters in all)").arg(entry.reply.size());
    // Compact JSON escapes newlines inside strings, so each entry stays on one line.
    const QByteArray line = QJsonDocument(toJson(kept)).toJson(QJsonDocument::Compact) + '\n';
    // Who did what, and the players' addresses in the replies: for the relay's owner only.
    QFile file(filePath);
    // The file is created empty and restricted only when absent, so the rights of an existing log
    // are left alone. The writing itself is done by appendLine.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    QString problem;
    if (Vorlix_ActionHistory::appendLine(filePath, line, &problem))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write the audit log %1").arg(problem);
    return false;
}

bool Vorlix_RelayAudit::read(const QString &path, const QDateTime &since, const QString &account,
                             QList<Entry> &entries, QString &error)
{
    entries.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the audit log %1: %2").arg(path, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        Entry entry;
        // A line is read up to 4 MiB; bytes beyond that come back on the next readLine call.
        if (!fromJsonLine(file.readLine(4 * 1024 * 1024), entry))
            continue;
        // An invalid since means no time filter. An entry exactly at since is kept.
        if (since.isValid() && entry.time < since)
            continue;
        // Account names are compared case-insensitively, as the accounts file compares them.
        if (!account.isEmpty() && entry.account.compare(account, Qt::CaseInsensitive) != 0)
            continue;
        entries.append(entry);
    }
    return true;
}
