#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The command line of vorlix-cli, read once: connection, output switches, the command and its
// words. A password is never taken from the command line.
class Vorlix_CliOptions
{
public:
    // Exit statuses shared by every part of the program.
    enum ExitCode {
        Success = 0,
        Refused = 1, // the server refused or answered with an error; an unsafe argument
        UsageError = 2,
        ConnectionError = 3,
    };

    static constexpr quint16 kDefaultGamePort = 64087;

    // Reads arguments (argv as text). False with error set on a usage error; helpRequested or
    // versionRequested set when the text to print is in helpText.
    bool parse(const QStringList &arguments);

    QString error;
    QString helpText;
    bool helpRequested = false;
    bool versionRequested = false;

    QString host;
    bool hasHost = false;
    quint16 httpPort = 0;
    bool hasHttpPort = false;
    quint16 gamePort = kDefaultGamePort;
    bool hasGamePort = false;
    QString passwordFile;
    QString profile;
    bool json = false;
    bool csv = false; // bans and slots as CSV
    QString fromFile; // ban and reserve: the names of this file instead of one given
    bool verbose = false;
    int timeoutSeconds = 15;
    int retries = 0; // further logins after a lost connection, a restart or a busy service
    QDateTime since; // history: invalid for all

    QString command;   // the first positional word
    QStringList words; // the words after it

    // True when the command talks to a server (everything but the catalogue and profiles).
    bool needsServer() const;

    // A port text 1-65535; false otherwise.
    static bool readPort(const QString &text, quint16 &port);
};
