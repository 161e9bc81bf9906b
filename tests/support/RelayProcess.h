#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs vorlix-relay for a test, in front of a game server (usually a SimProcess).
//
//     RelayProcess relay(sim.port(), sim.password(), {{"mod", "moderator"}, {"eve", "viewer"}});
//     QVERIFY2(relay.isRunning(), qPrintable(relay.errorOutput()));
//     cli(relay.port(), relay.password("mod"), {"kick", "Nomad"});
//
// It writes a configuration file into a private folder, creates the accounts with
// "vorlix-relay accounts add" (keeping the passwords it prints), starts the relay on a free
// port with --verbose and waits for "listening on". No secret service is reached: the accounts' key lives in
// a file beside them. settings go into the configuration as "section/key" = value.
class RelayProcess
{
public:
    RelayProcess(quint16 serverPort, const QString &serverPassword, const QMap<QString, QString> &accounts,
                 const QMap<QString, QString> &settings = {}, bool start = true);
    ~RelayProcess();

    RelayProcess(const RelayProcess &) = delete;
    RelayProcess &operator=(const RelayProcess &) = delete;

    bool isRunning() const { return m_port != 0 && process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    qint64 processId() const { return process.processId(); }
    QString password(const QString &account) const { return passwords.value(account); }
    QString folderPath() const { return folder.path(); }
    QString configPath() const { return folder.filePath(QStringLiteral("relay.ini")); }
    QString auditPath() const { return folder.filePath(QStringLiteral("audit.jsonl")); }
    QString accountsPath() const { return folder.filePath(QStringLiteral("accounts.ini")); }

    // Runs "vorlix-relay --config FILE arguments..."; returns the exit code (-1 on a crash).
    int run(const QStringList &arguments, QString *out = nullptr, QString *err = nullptr) const;
    // The environment the relay runs with (no secret service).
    static QProcessEnvironment environment();

    // Everything the relay wrote to standard error so far (its log, with a line per request).
    QString errorOutput();
    // SIGTERM, wait; the exit code, -1 when it crashed or had to be killed.
    int stop();

private:
    QTemporaryDir folder;
    QProcess process;
    QMap<QString, QString> passwords;
    QString stderrText;
    quint16 m_port = 0;
    bool stopped = false;
    int exitCode = -1;
};
