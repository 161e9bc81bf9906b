#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// What vorlix-cli prints: aligned tables and plain lines for people, one JSON document for
// scripts, and errors as one line on standard error.
class Vorlix_CliOutput
{
public:
    // Columns padded to their widest cell, a heading line and a rule under it.
    static QString table(const QStringList &headings, const QList<QStringList> &rows);
    // One line of such a table, for tables written a block at a time.
    static QString tableLine(const QList<int> &widths, const QStringList &cells);

    static void print(const QString &text); // standard output, a line break added when missing
    static void printJson(const QJsonValue &value);
    static void printError(const QString &message); // "vorlix-cli: message" on standard error
};
