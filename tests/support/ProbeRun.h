#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One run of the frame probe (tests/helpers/vorlix-frame-probe.cpp) as a whole process. The
// probe is copied into a folder of its own so that its log file, which lives beside the
// executable, belongs to this fixture alone; the settings store lives in a private
// XDG_CONFIG_HOME inside that folder.
class ProbeRun
{
public:
    ProbeRun();

    bool isValid() const { return valid; }

    // The settings file the probe's store reads and writes.
    QString settingsPath() const;
    // The per-user data folder (XDG_DATA_HOME) of the probe.
    QString dataPath() const;
    // The log file beside the probe's executable.
    QString logPath() const;

    // Runs one scenario to its end. Returns false when the process did not finish in time.
    bool run(const QString &scenario);

    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QByteArray standardOutput;

    // The console entries of the last run as "type|function|message", trace entries left out
    // (a build with the debug flag writes them around every traced operation).
    QStringList entries() const;

private:
    QTemporaryDir folder;
    QString program;
    bool valid = false;
};
