/*
 * Runs the frame probe as a child process from a private temporary folder and parses what it
 * prints. The constructor copies the probe there and creates a config folder, and sets valid only
 * when all three steps worked. run() starts the copy with XDG_CONFIG_HOME and XDG_DATA_HOME
 * pointed inside the folder and stores its exit code, status and standard output. entries() turns
 * that output into "type|function|message" rows.
 */
#include "support/ProbeRun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

// QTemporaryDir replaces the XXXXXX with a unique name under the current directory.
ProbeRun::ProbeRun()
    : folder(QDir::currentPath() + QStringLiteral("/probe-XXXXXX"))
{
    program = folder.filePath(QStringLiteral("vorlix-frame-probe"));
    // The && chain stops at the first failure, so no copy is tried when the folder could not be
    // made.
    valid = folder.isValid() && QFile::copy(QStringLiteral(VORLIX_FRAME_PROBE_PATH), program)
            && QDir().mkpath(folder.filePath(QStringLiteral("config")));
}

QString ProbeRun::settingsPath() const
{
    return folder.filePath(QStringLiteral("config/Quindle/vorlixapp.conf"));
}

QString ProbeRun::dataPath() const
{
    return folder.filePath(QStringLiteral("data"));
}

QString ProbeRun::logPath() const
{
    return folder.filePath(QStringLiteral("vorlixapp.log"));
}

bool ProbeRun::run(const QString &scenario)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataPath());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setWorkingDirectory(folder.path());
    process.start(program, {scenario});
    // Generous: the probe starts under the sanitizers on a busy machine.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // After the kill, this wait collects the process. Returning false leaves exitCode,
        // exitStatus and standardOutput as they were before this run.
        process.waitForFinished();
        return false;
    }
    exitCode = process.exitCode();
    exitStatus = process.exitStatus();
    standardOutput = process.readAllStandardOutput();
    return true;
}

QStringList ProbeRun::entries() const
{
    static const QRegularExpression line(QStringLiteral(
        "^LOG\\(\\d+\\) ==> type:'(\\d+)' - function:'(.*)' - message:'(.*)'$"));
    QStringList result;
    const QString text = QString::fromLatin1(standardOutput);
    for (const QString &row : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(row);
        // A line that is not in the LOG format is kept with an UNPARSED| prefix, so a test still
        // sees it.
        if (!match.hasMatch()) {
            result << QStringLiteral("UNPARSED|") + row;
            continue;
        }
        // Rows whose type field is 32 are left out.
        if (match.captured(1) == QLatin1String("32"))
            continue;
        result << QStringLiteral("%1|%2|%3").arg(match.captured(1), match.captured(2), match.captured(3));
    }
    return result;
}
