/*
 * Turns the vorlix-cli arguments into the fields of Vorlix_CliOptions and checks them. At the
 * first problem it fills error and returns false. parse registers every option with
 * QCommandLineParser and builds the help from the introduction, the command table's help text and
 * the closing text. It handles --help and --version before the value checks, so those requests
 * ignore bad values elsewhere. It then checks formats and ranges, then the command name, the word
 * count and the options only some commands take, against the command's table row. Profiles actions
 * get their own checks, and server commands need an address or a profile.
 */
#include "cli/Vorlix_CliOptions.h"

#include "app/AppIdentity.h"
#include "cli/Vorlix_CliCommands.h"
#include "cli/Vorlix_CliLocal.h"

#include <QCommandLineParser>
#include <QDate>

namespace {

const char *const kIntroduction =
    "Runs a Crysis 3 dedicated server from the command line over its HTTP admin service.\n"
    "\n";

const char *const kAfterCommands =
    "\n"
    "\n"
    "The admin password comes from --password-file, else the environment variable\n"
    "VORLIX_PASSWORD, else a prompt on the terminal that does not echo. It is never taken\n"
    "from the command line.\n"
    "\n"
    "Exit status: 0 success; 1 the server refused or answered with an error, or an argument\n"
    "was refused as unsafe; 2 usage error; 3 cannot connect, lost connection, login refused\n"
    "or no answer in time, or the server's admin service is busy.\n"
    "\n"
    "The game server's admin service takes one admin client at a time: while the window (or\n"
    "another script) is connected, a call is turned away as busy. With --retry N a call that\n"
    "cannot connect, loses its connection or finds the service busy logs in again, up to N\n"
    "times, after pauses of 1, 2, 4 ... 30 s; a refused password is never retried, and a\n"
    "command that changes the server is retried only when it was not sent yet.";

} // namespace

// Parses the text as decimal only and refuses 0 and anything above 65535: "8080" gives 8080, while
// "65536" and "0x50" fail. port is written only on success.
bool Vorlix_CliOptions::readPort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

// An unknown command counts as needing a server; only a known row outside the Server section says
// otherwise.
bool Vorlix_CliOptions::needsServer() const
{
    const Vorlix_CliCommand *row = Vorlix_CliCommands::find(command);
    return !row || row->needsServer();
}

bool Vorlix_CliOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kIntroduction) + Vorlix_CliCommands::helpText()
                                     + QString::fromLatin1(kAfterCommands));
    // A single dash then starts a long option, so "-host" means "--host" and "-h" matches the help
    // option's short name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("IPv4 address of the server."),
                                        QStringLiteral("addr"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("HTTP admin port of the server (1-65535)."),
                                        QStringLiteral("port"));
    const QCommandLineOption gamePortOption(
        QStringLiteral("game-port"),
        QStringLiteral("Game port of the server (1-65535; default %1). The session needs one; it "
                       "is not used to connect.")
            .arg(kDefaultGamePort),
        QStringLiteral("port"));
    const QCommandLineOption passwordFileOption(QStringLiteral("password-file"),
                                                QStringLiteral("File whose first line is the admin password."),
                                                QStringLiteral("file"));
    const QCommandLineOption profileOption(QStringLiteral("profile"),
                                           QStringLiteral("Connect with a saved profile (host, ports, password)."),
                                           QStringLiteral("name"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print one JSON document."));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       QStringLiteral("Print the bans or reserved slots as CSV."));
    const QCommandLineOption fromOption(QStringLiteral("from"),
                                        QStringLiteral("ban, reserve: the names in this file, one a line."),
                                        QStringLiteral("file"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Write the program's log to its log file."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Seconds to wait for each answer (default 15)."),
                                           QStringLiteral("seconds"), QStringLiteral("15"));
    const QCommandLineOption retryOption(QStringLiteral("retry"),
                                         QStringLiteral("Log in again up to N times when the connection fails "
                                                        "or the service is busy (default 0)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption sinceOption(QStringLiteral("since"),
                                         QStringLiteral("history: entries from this date or time on (ISO 8601, local time)."),
                                         QStringLiteral("date"));
    parser.addOptions({helpOption, versionOption, hostOption, portOption, gamePortOption,
                       passwordFileOption, profileOption, jsonOption, csvOption, fromOption, verboseOption,
                       timeoutOption, retryOption, sinceOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see above)."),
                                 QStringLiteral("command [words...]"));

    // Taken before parsing, so the help text is available even when parsing fails.
    helpText = parser.helpText();
    // parse() reports errors without exiting the process, unlike process(); the caller decides
    // what to print.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(helpOption)) {
        helpRequested = true;
        return true;
    }
    if (parser.isSet(versionOption)) {
        versionRequested = true;
        // The version request reuses helpText to carry the line to print.
        helpText = QStringLiteral("vorlix-cli %1\n").arg(QString::fromLatin1(Vorlix::kVersion));
        return true;
    }

    json = parser.isSet(jsonOption);
    csv = parser.isSet(csvOption);
    // Exactly one output format may be chosen, because each one prints a whole document of its
    // own.
    if (json && csv) {
        error = QStringLiteral("--json and --csv: choose one");
        return false;
    }
    verbose = parser.isSet(verboseOption);
    passwordFile = parser.value(passwordFileOption);
    profile = parser.value(profileOption);
    if (parser.isSet(sinceOption)) {
        const QString text = parser.value(sinceOption);
        // A full ISO date-time is tried first. If that fails, the text is tried as a date alone
        // and taken as the start of that day in local time.
        since = QDateTime::fromString(text, Qt::ISODate);
        if (!since.isValid()) {
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (day.isValid())
                since = day.startOfDay();
        }
        if (!since.isValid()) {
            error = QStringLiteral("--since: not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM): '%1'").arg(text);
            return false;
        }
    }
    // The host is only recorded here; its form is checked where it is used, for example by
    // addProfile.
    if (parser.isSet(hostOption)) {
        hasHost = true;
        host = parser.value(hostOption);
    }
    if (parser.isSet(portOption)) {
        hasHttpPort = true;
        // hasHttpPort is set even when the value is then refused; the refusal ends parsing anyway.
        if (!readPort(parser.value(portOption), httpPort)) {
            error = QStringLiteral("--port: not a port number (1-65535): '%1'").arg(parser.value(portOption));
            return false;
        }
    }
    if (parser.isSet(gamePortOption)) {
        hasGamePort = true;
        if (!readPort(parser.value(gamePortOption), gamePort)) {
            error = QStringLiteral("--game-port: not a port number (1-65535): '%1'")
                        .arg(parser.value(gamePortOption));
            return false;
        }
    }
    bool ok = false;
    // toInt fails on non-numbers, and the result must lie in 1 to 3600 seconds; "0" and "abc" are
    // refused with the same message.
    timeoutSeconds = parser.value(timeoutOption).toInt(&ok);
    if (!ok || timeoutSeconds < 1 || timeoutSeconds > 3600) {
        error = QStringLiteral("--timeout: not a number of seconds (1-3600): '%1'").arg(parser.value(timeoutOption));
        return false;
    }
    // 0 means a single attempt with no retry; the upper limit is 100.
    retries = parser.value(retryOption).toInt(&ok);
    if (!ok || retries < 0 || retries > 100) {
        error = QStringLiteral("--retry: not a number of attempts (0-100): '%1'").arg(parser.value(retryOption));
        return false;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        error = QStringLiteral("No command given (try --help)");
        return false;
    }
    // The first positional argument is the command and the rest are its words. Words that start
    // with "-" need "--" before them or the parser takes them for options.
    command = positional.takeFirst();
    words = positional;
    const Vorlix_CliCommand *row = Vorlix_CliCommands::find(command);
    if (!row) {
        error = QStringLiteral("Unknown command '%1' (try --help)").arg(command);
        return false;
    }
    // Only rows whose csv flag is set accept --csv.
    if (csv && !row->csv) {
        error = QStringLiteral("--csv is for 'bans' and 'slots'");
        return false;
    }
    // --from replaces the name words. The file must be named (an empty value is refused) and no
    // name may follow the command.
    if (parser.isSet(fromOption)) {
        fromFile = parser.value(fromOption);
        if (!row->fromFile) {
            error = QStringLiteral("--from is for 'ban' and 'reserve'");
            return false;
        }
        if (fromFile.isEmpty() || !words.isEmpty()) {
            error = QStringLiteral("'%1 --from FILE' takes a file and no name").arg(command);
            return false;
        }
    }
    // With --from the least count drops to 0 and the most count still applies. Trace: "ban --from
    // f" gives 0 words, least 0 and most 1, so it passes; "ban" alone gives 0 words against least
    // 1 and fails.
    const int least = fromFile.isEmpty() ? row->leastWords : 0;
    const int most = row->mostWords;
    if (words.size() < least || (most >= 0 && words.size() > most)) {
        error = QStringLiteral("Wrong number of words after '%1' (try --help)").arg(command);
        return false;
    }

    // The profiles row's least count of 1 guarantees that words.first() exists. Returning here
    // skips the server check below, which profiles never needs.
    if (command == QLatin1String("profiles")) {
        const QString action = words.first();
        const Vorlix_CliProfileAction *known = Vorlix_CliLocal::findProfileAction(action);
        if (!known) {
            error = QStringLiteral("Unknown profiles action '%1' (list, add or remove)").arg(action);
            return false;
        }
        // The count includes the action name. "profiles remove" gives 1 word against 2 and is told
        // "one name"; "profiles list x" gives 2 against 1 and is told "no name".
        if (words.size() != known->words) {
            error = QStringLiteral("'profiles %1' takes %2").arg(action, known->words == 1 ? QStringLiteral("no name") : QStringLiteral("one name"));
            return false;
        }
        if (known->needsAddress && (!hasHost || !hasHttpPort)) {
            error = QStringLiteral("'profiles %1' needs --host and --port").arg(action);
            return false;
        }
        return true;
    }

    // A server command needs either a profile name or both --host and --port; --game-port is
    // optional.
    if (needsServer() && profile.isEmpty() && (!hasHost || !hasHttpPort)) {
        error = QStringLiteral("'%1' needs --host and --port, or --profile").arg(command);
        return false;
    }
    return true;
}
