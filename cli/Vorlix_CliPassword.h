#pragma once

#include <QString>

// Where the admin password comes from: a file, the environment variable VORLIX_PASSWORD, or a
// prompt on the terminal that does not echo. Never the command line, where other users of the
// machine could read it.
class Vorlix_CliPassword
{
public:
    // Fills password; false with error set when there is none (or the file cannot be read).
    static bool read(const QString &passwordFile, QString &password, QString &error);

private:
    static bool fromFile(const QString &path, QString &password, QString &error);
    static bool fromPrompt(QString &password, QString &error);
};
