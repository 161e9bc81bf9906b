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

    static void print(const QString &text); // standard output, a line break added when missing
    static void printJson(const QJsonValue &value);
    static void printError(const QString &message); // "vorlix-cli: message" on standard error
};
