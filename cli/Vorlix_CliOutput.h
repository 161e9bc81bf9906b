#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// What vorlix-cli prints: aligned tables and plain lines for people, one JSON document for
// scripts, and errors as one line on standard error.
//
// Much of what is printed comes from a game server or the settings store, and a terminal obeys
// control characters: text output shows every C0 and C1 control character and DEL as "\xHH"
// (hexadecimal code), only line feeds stay line breaks. JSON output stays exact: JSON escapes
// C0 itself, and DEL and C1 are written as "\u00HH" escapes, which decode to the same text.
class Vorlix_CliOutput
{
public:
    // Error lines longer than this are cut: a server may send megabytes in one reply.
    static constexpr int kMaxErrorLength = 400;

    // text with its control characters shown as escapes; line feeds kept when keepLineBreaks.
    static QString terminalSafe(const QString &text, bool keepLineBreaks);
    // The JSON text with DEL and C1 characters written as \u escapes.
    static QByteArray terminalSafeJson(const QByteArray &json);

    // Columns padded to their widest cell, a heading line and a rule under it.
    static QString table(const QStringList &headings, const QList<QStringList> &rows);
    // One line of such a table, for tables written a block at a time.
    static QString tableLine(const QList<int> &widths, const QStringList &cells);

    static void print(const QString &text); // standard output, a line break added when missing
    static void printJson(const QJsonValue &value);
    static void printError(const QString &message); // "vorlix-cli: message" on standard error
};
