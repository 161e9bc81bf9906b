/*
 * Finds the admin password in a fixed order: a file named by the caller, then the environment
 * variable, then a prompt. The prompt is used only when standard input is a terminal. The file's
 * first line is read as UTF-8, while the variable and the typed line are read in the local 8-bit
 * encoding. A password file that is empty, or a prompt that gets no input, is an error and does
 * not fall through to the next source. An empty variable counts as unset.
 */
#include "cli/Vorlix_CliPassword.h"

#include <QFile>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

bool Vorlix_CliPassword::read(const QString &passwordFile, QString &password, QString &error)
{
    if (!passwordFile.isEmpty())
        return fromFile(passwordFile, password, error);
    const QByteArray environment = qgetenv("VORLIX_PASSWORD");
    if (!environment.isEmpty()) {
        password = QString::fromLocal8Bit(environment);
        return true;
    }
    // Only a terminal is prompted, so piped input is never taken for a typed password.
    if (::isatty(STDIN_FILENO))
        return fromPrompt(password, error);
    error = QStringLiteral("No password: use --password-file FILE, the environment variable "
                           "VORLIX_PASSWORD, or run on a terminal to be asked");
    return false;
}

bool Vorlix_CliPassword::fromFile(const QString &path, QString &password, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the password file '%1': %2").arg(path, file.errorString());
        return false;
    }
    // Only the first line counts, and its length is bounded. Trailing CR and LF are all stripped,
    // so files saved with either line ending give the same password.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        error = QStringLiteral("The password file '%1' is empty").arg(path);
        return false;
    }
    password = QString::fromUtf8(line);
    return true;
}

bool Vorlix_CliPassword::fromPrompt(QString &password, QString &error)
{
    std::fputs("Password: ", stderr);
    std::fflush(stderr);

    // Echo is switched off, ECHONL keeps the Enter key's line feed visible, and TCSAFLUSH discards
    // anything typed before the prompt.
    termios saved = {};
    const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    // Restored right after reading, before any check, so the terminal echoes again on every way
    // out.
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // A CR before the line feed, as some terminals send, is not part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    // Leave no copy of the secret in the buffer.
    std::fill(line.begin(), line.end(), '\0');
    if (password.isEmpty()) {
        error = QStringLiteral("No password given");
        return false;
    }
    return true;
}
