#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Vorlix_CliOptions;
class Vorlix_CliRunner;

// One row per vorlix-cli command: its name and words, its help line, how it builds its console
// commands and how it prints its result. The option reader, the runner, --help and the check of
// docs/cli.md all read this one table.
struct Vorlix_CliCommand
{
    enum Section {
        Server,
        Catalogue,
        History,
        Profiles
    };
    // A player command's console command builder (Vorlix_ConsoleCommands::kick and its kind).
    using PlayerCommand = bool (*)(const QString &name, QString &command, QString *error);
    using Build = int (Vorlix_CliRunner::*)(const Vorlix_CliCommand &row, const QStringList &words);
    using Print = void (Vorlix_CliRunner::*)();
    // A command that needs no server: runs it whole and returns the exit status.
    using Local = int (*)(const Vorlix_CliOptions &options);

    const char *name;
    const char *arguments; // the words as the help writes them ("NAME", "VAR VALUE"), or ""
    int leastWords;
    int mostWords; // -1: no limit
    Section section;
    // The help line's text after the usage, "\n" between its lines; empty when the usage shares
    // a line with its neighbours ("kick NAME | ban NAME | unban NAME").
    const char *help;
    bool sameHelpLine; // the usage joins the previous row's line
    bool csv;          // --csv applies
    // Server commands only: builds the steps (returns -1 when they may run, else the exit
    // status, its message printed) and prints the result.
    Build build;
    Print print;
    PlayerCommand playerCommand;
    bool fromFile = false; // --from FILE applies: one such command a name of the file
    Local local = nullptr; // the commands that need no server

    QString commandName() const { return QString::fromLatin1(name); }
    bool needsServer() const { return section == Server; }
};

class Vorlix_CliCommands
{
public:
    static const QList<Vorlix_CliCommand> &all();
    // The row of a command name; nullptr for an unknown one.
    static const Vorlix_CliCommand *find(const QString &name);
    // The command part of --help, built from the table.
    static QString helpText();
};
