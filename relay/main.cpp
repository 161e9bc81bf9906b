// vorlix-relay: one admin session with a game server, shared by a team of administrators who
// each log in to the relay with an account of their own.

#include "app/Vorlix_Termination.h"
#include "cli/Vorlix_CliOutput.h"
#include "cli/Vorlix_CliPassword.h"
#include "relay/Vorlix_RelayAccounts.h"
#include "relay/Vorlix_RelayAudit.h"
#include "relay/Vorlix_RelayConfig.h"
#include "relay/Vorlix_RelayLockout.h"
#include "relay/Vorlix_RelayServer.h"
#include "relay/Vorlix_RelayUpstream.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

// Exit status 2 marks every usage and configuration error. The message passes through terminalSafe
// before it reaches standard error.
int fail(const QString &message)
{
    std::fprintf(stderr, "vorlix-relay: %s\n", Vorlix_CliOutput::terminalSafe(message, false).toLocal8Bit().constData());
    return 2;
}

// The relay's own log: standard error, or a file appended to.
class RelayLog
{
public:
    // An empty path means the log goes to standard error. The file is opened for appending and
    // limited to owner read and write. If opening fails, write() falls back to standard error.
    explicit RelayLog(const QString &path)
    {
        if (path.isEmpty())
            return;
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void write(const QString &text)
    {
        // Each line starts with a UTC timestamp with milliseconds. The text is made terminal-safe,
        // so control characters in a logged command cannot break the line.
        const QByteArray line = QStringLiteral("%1 %2\n")
                                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                                         Vorlix_CliOutput::terminalSafe(text, false))
                                    .toUtf8();
        if (file.isOpen()) {
            file.write(line);
            // Flushed after every line, so the log is complete up to the moment the process stops.
            file.flush();
        } else {
            std::fputs(line.constData(), stderr);
            std::fflush(stderr);
        }
    }

private:
    QFile file;
};

// The date of --since: an ISO date or date and time (UTC when no zone is given).
QDateTime parseSince(const QString &text)
{
    // Tries a full date-time first. If that fails, a bare date such as "2026-12-16" becomes
    // midnight of that day in UTC.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            time = date.startOfDay(Qt::UTC);
    }
    // A time written without a zone is read as local time. It is re-marked as UTC with the same
    // clock reading, so "2026-12-16T20:00:00" means 20:00 UTC.
    if (time.isValid() && time.timeSpec() == Qt::LocalTime && !text.contains(QLatin1Char('+')))
        time.setTimeSpec(Qt::UTC);
    return time;
}

int accountsCommand(const QStringList &arguments, const QString &roleText, bool json, const Vorlix_RelayConfig &config)
{
    // arguments[0] is "accounts". With no action, value() gives an empty string, and the name
    // below is empty too, so the call ends in the usage message.
    const QString action = arguments.value(1);
    Vorlix_RelayAccounts accounts(config.accountsFile);
    QString error;
    // The file is loaded before the action is known, so an unreadable accounts file stops even
    // "list".
    if (!accounts.load(error))
        return fail(error);

    if (action == QLatin1String("list")) {
        // "list" takes nothing after it; "accounts list x" is a usage error.
        if (arguments.size() != 2)
            return fail(QStringLiteral("usage: accounts list"));
        QJsonArray array;
        QList<QStringList> rows;
        for (const Vorlix_RelayAccounts::Account &account : accounts.accounts()) {
            const QString role = Vorlix_RelayRights::roleName(account.role);
            array.append(QJsonObject{{QStringLiteral("name"), account.name}, {QStringLiteral("role"), role}});
            rows.append({account.name, role});
        }
        // With --json an empty array is printed when there are no accounts, while the table form
        // says so in words.
        if (json)
            Vorlix_CliOutput::printJson(array);
        else if (!rows.isEmpty())
            Vorlix_CliOutput::print(Vorlix_CliOutput::table({QStringLiteral("Name"), QStringLiteral("Role")}, rows));
        else
            Vorlix_CliOutput::print(QStringLiteral("No accounts in %1").arg(config.accountsFile));
        return 0;
    }
    const QString name = arguments.value(2);
    // Every other action needs exactly one non-empty name. "accounts add" alone, or with two
    // names, fails here.
    if (arguments.size() != 3 || name.isEmpty())
        return fail(QStringLiteral("usage: accounts add NAME --role viewer|moderator|admin, accounts remove NAME, "
                                   "accounts reset NAME, accounts list"));
    // Filled by add or reset with the new password, which is printed once at the end.
    QString password;
    if (action == QLatin1String("add")) {
        Vorlix_RelayRights::Role role = Vorlix_RelayRights::Viewer;
        // The Viewer default is never used for an unknown or missing --role: roleFromName returns
        // false and the command fails.
        if (!Vorlix_RelayRights::roleFromName(roleText, role))
            return fail(QStringLiteral("--role must be viewer, moderator or admin"));
        if (!accounts.add(name, role, password, error))
            return fail(error);
    } else if (action == QLatin1String("reset")) {
        if (!accounts.reset(name, password, error))
            return fail(error);
    } else if (action == QLatin1String("remove")) {
        // remove returns early because it has no password to show.
        if (!accounts.remove(name, error))
            return fail(error);
        Vorlix_CliOutput::print(QStringLiteral("Account %1 removed").arg(name));
        return 0;
    } else {
        return fail(QStringLiteral("unknown accounts command '%1' (add, list, remove, reset)").arg(action));
    }
    // Shown this once only; it is kept protected, never in the clear.
    if (json) {
        Vorlix_CliOutput::printJson(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("password"), password}});
    } else {
        Vorlix_CliOutput::print(QStringLiteral("Password of %1 (shown only now): %2").arg(name, password));
    }
    return 0;
}

int auditCommand(const QStringList &arguments, const QString &since, const QString &account, bool json,
                 const Vorlix_RelayConfig &config)
{
    if (arguments.size() != 1)
        return fail(QStringLiteral("usage: audit [--since DATE] [--account NAME] [--json]"));
    // Stays a null QDateTime when --since is not given.
    QDateTime from;
    if (!since.isEmpty()) {
        from = parseSince(since);
        if (!from.isValid())
            return fail(QStringLiteral("--since '%1' is not a date (2026-12-16 or 2026-12-16T20:00:00)").arg(since));
    }
    QList<Vorlix_RelayAudit::Entry> entries;
    QString error;
    if (!Vorlix_RelayAudit::read(config.auditFile, from, account, entries, error))
        return fail(error);
    if (json) {
        QJsonArray array;
        for (const Vorlix_RelayAudit::Entry &entry : std::as_const(entries))
            array.append(Vorlix_RelayAudit::toJson(entry));
        Vorlix_CliOutput::printJson(array);
        return 0;
    }
    QList<QStringList> rows;
    for (const Vorlix_RelayAudit::Entry &entry : std::as_const(entries)) {
        // simplified() turns a multi-line reply into one line. A reply longer than 60 characters
        // is cut to 57 plus "...", keeping the column at most 60 wide.
        const QString reply = entry.reply.simplified();
        // The time is shown in UTC whatever zone the entry holds.
        rows.append({entry.time.toUTC().toString(Qt::ISODate), entry.account, entry.address,
                     entry.allowed ? QStringLiteral("yes") : QStringLiteral("no"), entry.outcome,
                     Vorlix_CliOutput::terminalSafe(entry.command, false),
                     Vorlix_CliOutput::terminalSafe(reply.size() > 60 ? reply.left(57) + QStringLiteral("...") : reply,
                                                    false)});
    }
    if (rows.isEmpty()) {
        Vorlix_CliOutput::print(QStringLiteral("No entries in %1").arg(config.auditFile));
    } else {
        Vorlix_CliOutput::print(Vorlix_CliOutput::table({QStringLiteral("Time"), QStringLiteral("Account"),
                                                         QStringLiteral("Address"), QStringLiteral("Allowed"),
                                                         QStringLiteral("Outcome"), QStringLiteral("Command"),
                                                         QStringLiteral("Reply")},
                                                        rows));
    }
    return 0;
}

int run(const Vorlix_RelayConfig &config, bool verbose, QCoreApplication &app)
{
    QString password;
    QString error;
    // The game server's password is read first; without it nothing else is set up.
    if (!Vorlix_CliPassword::read(config.passwordFile, password, error))
        return fail(error);

    RelayLog log(config.logFile);
    Vorlix_RelayAccounts accounts(config.accountsFile);
    if (!accounts.load(error))
        return fail(error);
    // An empty account list is not an error: the relay still runs and only logs a hint.
    if (accounts.accounts().isEmpty())
        log.write(QStringLiteral("no accounts yet: add one with 'vorlix-relay accounts add NAME --role ROLE'"));
    Vorlix_RelayAudit audit(config.auditFile);
    // Declared before the server, so they are destroyed after it. The server only holds pointers
    // to the accounts, upstream, audit and lockout.
    Vorlix_RelayLockout lockout(config.lockoutFailures, config.lockoutMs);

    Vorlix_RelayUpstream upstream;
    upstream.setServer(config.serverHost, config.gamePort, config.httpPort, password);
    upstream.setCacheAge(config.cacheAgeMs);
    // The lambdas capture log by reference. It lives on run's stack until app.exec() has returned.
    QObject::connect(&upstream, &Vorlix_RelayUpstream::connectedChanged, &app, [&log](bool up, const QString &problem) {
        log.write(up ? QStringLiteral("logged in to the game server")
                     : QStringLiteral("no session with the game server: %1").arg(problem));
    });

    Vorlix_RelayServer server(&accounts, &upstream, &audit, &lockout);
    server.setIdleTimeout(config.idleMs);
    QObject::connect(&server, &Vorlix_RelayServer::noted, &app, [&log](const QString &text) { log.write(text); });
    // The base server's per-connection and per-request lines are logged only with --verbose.
    if (verbose)
        QObject::connect(&server, &Vorlix_RpcServer::logged, &app, [&log](const QString &text) { log.write(text); });
    // A failure to listen ends the run before start(), so no game-server login is made for a relay
    // that cannot accept clients.
    if (!server.listen(config.listenAddress, config.listenPort))
        return fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(config.listenAddress.toString())
                        .arg(config.listenPort)
                        .arg(server.errorString()));
    // The upstream login starts after listening. A client request arriving before it succeeds gets
    // request()'s "no connection" error.
    upstream.start();

    Vorlix_Termination::quitOnSignals(app);
    // Prints the address and port actually bound, so a configured port 0 shows the one the system
    // picked.
    std::printf("listening on %s:%u\n", server.address().toString().toLatin1().constData(), unsigned(server.port()));
    std::fflush(stdout);
    log.write(QStringLiteral("listening on %1:%2 for the game server %3:%4")
                  .arg(server.address().toString())
                  .arg(server.port())
                  .arg(config.serverHost)
                  .arg(config.httpPort));
    // Returns when a termination signal quits the event loop, and its value becomes the exit
    // status.
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlix-relay"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Holds one admin session with a game server and lets a team of administrators share it, each with an "
        "account, a role and every action on record.\n\n"
        "  vorlix-relay                      run the relay\n"
        "  vorlix-relay --check-config       check the configuration file\n"
        "  vorlix-relay accounts add NAME --role viewer|moderator|admin\n"
        "  vorlix-relay accounts list|remove NAME|reset NAME\n"
        "  vorlix-relay audit [--since DATE] [--account NAME] [--json]\n\n"
        "The game server's admin password comes from the file server/password_file of the configuration or "
        "the environment variable VORLIX_PASSWORD, never the command line."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Every option must be added before process(), which exits by itself on --help, --version or
    // an unknown option.
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("The configuration file (default %1).").arg(Vorlix_RelayConfig::defaultPath()),
                                          QStringLiteral("file"), Vorlix_RelayConfig::defaultPath());
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Listen on this address instead of the configured one "
                                                       "(default 127.0.0.1). The channel is plain HTTP."),
                                        QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Listen on this port instead of the configured one; 0 picks a free one."),
                                        QStringLiteral("port"));
    const QCommandLineOption checkOption(QStringLiteral("check-config"), QStringLiteral("Check the configuration and exit."));
    const QCommandLineOption roleOption(QStringLiteral("role"), QStringLiteral("accounts add: viewer, moderator or admin."),
                                        QStringLiteral("role"));
    const QCommandLineOption sinceOption(QStringLiteral("since"), QStringLiteral("audit: entries from this date on."),
                                         QStringLiteral("date"));
    const QCommandLineOption accountOption(QStringLiteral("account"), QStringLiteral("audit: entries of this account."),
                                           QStringLiteral("name"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("accounts, audit: print JSON."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log every connection and request too (never a password)."));
    parser.addOptions({configOption, bindOption, portOption, checkOption, roleOption, sinceOption, accountOption, jsonOption,
                       verboseOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("accounts or audit; none runs the relay."));
    parser.process(app);

    QStringList problems;
    Vorlix_RelayConfig config = Vorlix_RelayConfig::load(parser.value(configOption), problems);
    // setAddress accepts only an IP address; a host name makes it fail and adds a problem.
    if (parser.isSet(bindOption) && !config.listenAddress.setAddress(parser.value(bindOption)))
        problems << QStringLiteral("--bind: '%1' is not an IP address").arg(parser.value(bindOption));
    if (parser.isSet(portOption)) {
        bool ok = false;
        // toUInt plus the 65535 bound rejects words, negative numbers and values too large for a
        // port. 0 is accepted and lets the system choose.
        const uint port = parser.value(portOption).toUInt(&ok);
        if (!ok || port > 65535)
            problems << QStringLiteral("--port: '%1' is not a port").arg(parser.value(portOption));
        else
            config.listenPort = quint16(port);
        // Set even when the value was rejected. The collected problem then stops the run anyway.
        config.listenPortGiven = true;
    }

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    // The account and audit tools only need the file paths from the configuration. For that reason
    // runProblems() is not applied to them, though load and option problems still stop them.
    if (command == QLatin1String("accounts") || command == QLatin1String("audit")) {
        if (!problems.isEmpty())
            return fail(problems.join(QStringLiteral("; ")));
        if (command == QLatin1String("accounts"))
            return accountsCommand(arguments, parser.value(roleOption), parser.isSet(jsonOption), config);
        return auditCommand(arguments, parser.value(sinceOption), parser.value(accountOption), parser.isSet(jsonOption),
                            config);
    }
    // Any other positional word is an error rather than a silent start of the relay.
    if (!command.isEmpty())
        return fail(QStringLiteral("unknown command '%1' (accounts, audit)").arg(command));

    problems += config.runProblems();
    if (problems.isEmpty()) {
        // Loads the accounts file only when the configuration itself is sound, so that
        // --check-config also reports an unreadable accounts file.
        Vorlix_RelayAccounts accounts(config.accountsFile);
        QString error;
        if (!accounts.load(error))
            problems << QStringLiteral("files/accounts: %1").arg(error);
    }
    if (parser.isSet(checkOption)) {
        if (!problems.isEmpty()) {
            // Each problem gets its own line on standard error. The return value of fail is
            // ignored here, and 2 is returned once after the loop.
            for (const QString &problem : std::as_const(problems))
                fail(problem);
            return 2;
        }
        Vorlix_CliOutput::print(QStringLiteral("%1: configuration OK").arg(config.path));
        return 0;
    }
    if (!problems.isEmpty())
        return fail(problems.join(QStringLiteral("; ")));
    // Running the relay also applies every check --check-config applies, so a configuration that
    // fails the check never starts.
    return run(config, parser.isSet(verboseOption), app);
}
