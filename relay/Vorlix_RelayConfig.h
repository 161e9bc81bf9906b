#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// The relay's configuration file (INI):
//
//   [server]   host, game_port, http_port, password_file (else VORLIX_PASSWORD)
//   [listen]   address (default 127.0.0.1), port (0: a free one), idle_seconds (default 120)
//   [cache]    max_age_ms (default 2000)
//   [lockout]  failures (default 5), seconds (default 60)
//   [files]    accounts, audit, log (relay log; empty: standard error)
//
// Relative file names are taken from the configuration file's folder.
struct Vorlix_RelayConfig
{
    QString path;
    QString serverHost;
    quint16 gamePort = 64087;
    quint16 httpPort = 0;
    QString passwordFile;
    QHostAddress listenAddress{QHostAddress::LocalHost};
    quint16 listenPort = 0; // 0: a free one, printed at start
    bool listenPortGiven = false;
    int idleMs = 120000;
    int cacheAgeMs = 2000;
    int lockoutFailures = 5;
    int lockoutMs = 60000;
    QString accountsFile;
    QString auditFile;
    QString logFile;

    // The file used when --config names none.
    static QString defaultPath();
    // Reads path; every problem found goes to problems (the file is usable when there are none).
    static Vorlix_RelayConfig load(const QString &path, QStringList &problems);
    // The problems of settings that must hold to run (not needed to manage accounts).
    QStringList runProblems() const;
};
