/*
 * Sets up and runs the relay for a test inside a private temporary folder. The constructor writes
 * the server password file and an INI configuration, then creates each account through run().
 * Unless start is false, it launches the relay on port 0 and reads the port it announces. Any
 * failing step returns early, so the port stays 0 and isRunning() is false. stop(), which the
 * destructor also calls, ends the process only once and keeps its exit code.
 */
#include "support/RelayProcess.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

RelayProcess::RelayProcess(quint16 serverPort, const QString &serverPassword,
                           const QMap<QString, QString> &accounts, const QMap<QString, QString> &settings,
                           bool start)
{
    if (!TestSupport::writePrivateFile(folder.filePath(QStringLiteral("server-password")), serverPassword))
        return;

    // The defaults go in first, so a caller's setting with the same key replaces them.
    QMap<QString, QString> values = {
        {QStringLiteral("server/host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("server/http_port"), QString::number(serverPort)},
        {QStringLiteral("server/password_file"), QStringLiteral("server-password")},
    };
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        values.insert(it.key(), it.value());
    QMap<QString, QStringList> sections;
    // Keys are grouped by the part before the first slash; for example, "server/http_port" becomes
    // the line "http_port=<port>" in section server.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sections[it.key().section(QLatin1Char('/'), 0, 0)] << it.key().section(QLatin1Char('/'), 1) + QLatin1Char('=') + it.value();
    QByteArray ini;
    // Sections, and the lines within each section, come out in key order because both maps iterate
    // sorted.
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        ini += '[' + it.key().toUtf8() + "]\n" + it.value().join(QLatin1Char('\n')).toUtf8() + "\n\n";
    QFile config(configPath());
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(ini);
    config.close();

    static const QRegularExpression printed(QStringLiteral("\\(shown only now\\): (\\S+)"));
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        QString out;
        if (run({QStringLiteral("accounts"), QStringLiteral("add"), it.key(), QStringLiteral("--role"), it.value()}, &out) != 0)
            return;
        // An account whose output has no "(shown only now): " line is stored with an empty
        // password.
        passwords.insert(it.key(), printed.match(out).captured(1));
    }

    if (!start)
        return;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(VORLIX_RELAY_PATH),
                  {QStringLiteral("--config"), configPath(), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--verbose")});
    if (!process.waitForStarted(30000))
        return;
    m_port = TestSupport::listeningPort(process);
}

RelayProcess::~RelayProcess()
{
    stop();
}

QProcessEnvironment RelayProcess::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the session bus at a path that does not exist, so the relay finds no desktop bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/no-bus"));
    environment.remove(QStringLiteral("VORLIX_PASSWORD"));
    // Under AddressSanitizer freed memory stays resident for a while; keep that small so that a
    // peak shows what the relay holds.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=32"));
    return environment;
}

int RelayProcess::run(const QStringList &arguments, QString *out, QString *err) const
{
    QProcess command;
    command.setProcessEnvironment(environment());
    // Standard input is the null device, so a command that reads input gets end of file instead of
    // waiting.
    command.setStandardInputFile(QProcess::nullDevice());
    command.start(QStringLiteral(VORLIX_RELAY_PATH), QStringList{QStringLiteral("--config"), configPath()} + arguments);
    if (!command.waitForFinished(60000)) {
        command.kill();
        // A command that had to be killed ends with a crash status, so -1 is returned.
        command.waitForFinished(10000);
    }
    if (out)
        *out = QString::fromUtf8(command.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(command.readAllStandardError());
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
}

QString RelayProcess::errorOutput()
{
    // Appends because each read drains the channel; every call returns everything collected so
    // far.
    stderrText += QString::fromLocal8Bit(process.readAllStandardError());
    return stderrText;
}

int RelayProcess::stop()
{
    if (stopped)
        return exitCode;
    stopped = true;
    exitCode = TestSupport::endProcess(process);
    errorOutput();
    return exitCode;
}
