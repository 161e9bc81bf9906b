/*
 * Reads the relay's INI configuration into a Vorlix_RelayConfig that starts from its defaults.
 * Each bad value adds a line to problems and keeps the default, so load always returns a filled
 * struct and the caller decides whether the problems stop it. Unknown keys are reported but not
 * rejected. Relative file names are resolved against the configuration file's folder. runProblems
 * separately checks what running needs: the server address and HTTP port, the listen port, a
 * password source and writable folders.
 */
#include "relay/Vorlix_RelayConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QStringList &knownKeys()
{
    // allKeys gives "section/key" names, so a misspelt key or section shows up as an unknown
    // setting.
    static const QStringList keys = {
        QStringLiteral("server/host"),
        QStringLiteral("server/game_port"),
        QStringLiteral("server/http_port"),
        QStringLiteral("server/password_file"),
        QStringLiteral("listen/address"),
        QStringLiteral("listen/port"),
        QStringLiteral("listen/idle_seconds"),
        QStringLiteral("cache/max_age_ms"),
        QStringLiteral("lockout/failures"),
        QStringLiteral("lockout/seconds"),
        QStringLiteral("files/accounts"),
        QStringLiteral("files/audit"),
        QStringLiteral("files/log"),
    };
    return keys;
}

// A number in [low, high]; a problem noted otherwise, and fallback kept.
int number(const QSettings &settings, const QString &key, int low, int high, int fallback, QStringList &problems)
{
    // An absent key gives the fallback silently. A key that is present but empty fails toInt and
    // is reported.
    if (!settings.contains(key))
        return fallback;
    bool ok = false;
    // Values are trimmed, so " 8080 " is accepted. For example, game_port = 70000 is reported as
    // not a number from 1 to 65535, and 64087 is kept.
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        problems << QStringLiteral("%1: '%2' is not a number from %3 to %4")
                        .arg(key, settings.value(key).toString())
                        .arg(low)
                        .arg(high);
        return fallback;
    }
    return value;
}

QString fileName(const QSettings &settings, const QString &key, const QDir &base, const QString &fallback)
{
    // An absent or blank value gives the fallback. A relative value is resolved against base and
    // cleaned, so "logs/../audit.jsonl" beside /etc/r/relay.ini becomes /etc/r/audit.jsonl; an
    // absolute value stays as it is.
    const QString value = settings.value(key).toString().trimmed();
    if (value.isEmpty())
        return fallback;
    return QDir::cleanPath(base.absoluteFilePath(value));
}

} // namespace

QString Vorlix_RelayConfig::defaultPath()
{
    // The per-user generic configuration folder of QStandardPaths, with a subfolder for the relay.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vorlix-relay/relay.ini");
}

Vorlix_RelayConfig Vorlix_RelayConfig::load(const QString &path, QStringList &problems)
{
    Vorlix_RelayConfig config;
    config.path = path;
    const QFileInfo info(path);
    // A missing or unreadable file returns the defaults along with one problem.
    if (!info.isFile() || !info.isReadable()) {
        problems << QStringLiteral("%1: no readable configuration file").arg(path);
        return config;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        problems << QStringLiteral("%1: not a valid INI file").arg(path);
        return config;
    }
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!knownKeys().contains(key))
            problems << QStringLiteral("%1: unknown setting").arg(key);
    }

    const QDir base = info.absoluteDir();
    config.serverHost = settings.value(QStringLiteral("server/host")).toString().trimmed();
    config.gamePort = quint16(number(settings, QStringLiteral("server/game_port"), 1, 65535, config.gamePort, problems));
    // The range starts at 1, so 0 can never be read from the file. It stays as the mark of a
    // missing port, which runProblems reports.
    config.httpPort = quint16(number(settings, QStringLiteral("server/http_port"), 1, 65535, 0, problems));
    config.passwordFile = fileName(settings, QStringLiteral("server/password_file"), base, QString());

    const QString address = settings.value(QStringLiteral("listen/address"), QStringLiteral("127.0.0.1")).toString().trimmed();
    if (!config.listenAddress.setAddress(address))
        problems << QStringLiteral("listen/address: '%1' is not an IP address").arg(address);
    // Whether the key is present is recorded separately, because a port of 0 is a valid value that
    // asks for a free port.
    config.listenPortGiven = settings.contains(QStringLiteral("listen/port"));
    config.listenPort = quint16(number(settings, QStringLiteral("listen/port"), 0, 65535, 0, problems));
    // The file holds seconds and the struct milliseconds. The fallback is 120000 / 1000 = 120, and
    // idle_seconds = 30 gives 30000 ms. The largest value, 86400 s, gives 86,400,000 ms, which
    // fits in an int.
    config.idleMs = 1000 * number(settings, QStringLiteral("listen/idle_seconds"), 0, 86400, config.idleMs / 1000, problems);
    config.cacheAgeMs = number(settings, QStringLiteral("cache/max_age_ms"), 0, 60000, config.cacheAgeMs, problems);
    config.lockoutFailures = number(settings, QStringLiteral("lockout/failures"), 1, 1000, config.lockoutFailures, problems);
    if (settings.contains(QStringLiteral("lockout/seconds"))) {
        bool ok = false;
        // Fractions are allowed: 1.5 gives 1500 ms, and the result is truncated toward zero. The
        // range test is negated so that a NaN also fails it.
        const double seconds = settings.value(QStringLiteral("lockout/seconds")).toString().trimmed().toDouble(&ok);
        if (!ok || !(seconds >= 0 && seconds <= 86400))
            problems << QStringLiteral("lockout/seconds: '%1' is not a number from 0 to 86400")
                            .arg(settings.value(QStringLiteral("lockout/seconds")).toString());
        else
            config.lockoutMs = int(seconds * 1000);
    }
    // By default the accounts and audit files sit beside the configuration file. An empty log file
    // means standard error.
    config.accountsFile = fileName(settings, QStringLiteral("files/accounts"), base,
                                   base.absoluteFilePath(QStringLiteral("accounts.ini")));
    config.auditFile = fileName(settings, QStringLiteral("files/audit"), base,
                                base.absoluteFilePath(QStringLiteral("audit.jsonl")));
    config.logFile = fileName(settings, QStringLiteral("files/log"), base, QString());
    return config;
}

QStringList Vorlix_RelayConfig::runProblems() const
{
    QStringList problems;
    if (serverHost.isEmpty())
        problems << QStringLiteral("server/host: the game server's address is missing");
    if (httpPort == 0)
        problems << QStringLiteral("server/http_port: the game server's HTTP admin port is missing");
    if (!listenPortGiven)
        problems << QStringLiteral("listen/port: the port to listen on is missing");
    // A password file that is given must be readable. Without one, VORLIX_PASSWORD must be set and
    // not empty.
    if (!passwordFile.isEmpty() && !QFileInfo(passwordFile).isReadable())
        problems << QStringLiteral("server/password_file: %1 cannot be read").arg(passwordFile);
    if (passwordFile.isEmpty() && qEnvironmentVariableIsEmpty("VORLIX_PASSWORD"))
        problems << QStringLiteral("server/password_file: no password file, and VORLIX_PASSWORD is not set");
    // Only the folder is checked, since the audit file may not exist yet; the folder must exist
    // and be writable. The log folder is checked only when a log file is set.
    const QFileInfo auditFolder(QFileInfo(auditFile).absolutePath());
    if (!auditFolder.isDir() || !auditFolder.isWritable())
        problems << QStringLiteral("files/audit: the folder %1 is not writable").arg(auditFolder.filePath());
    if (!logFile.isEmpty()) {
        const QFileInfo logFolder(QFileInfo(logFile).absolutePath());
        if (!logFolder.isDir() || !logFolder.isWritable())
            problems << QStringLiteral("files/log: the folder %1 is not writable").arg(logFolder.filePath());
    }
    return problems;
}
