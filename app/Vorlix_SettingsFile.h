#pragma once

#include <QString>

class QSettings;

// The program's own settings: which message types the logger writes and where. Opens the
// per-user settings store of organisation "Quindle" and application "vorlixapp" and makes sure
// both keys exist.
class Vorlix_SettingsFile
{
public:
    Vorlix_SettingsFile();
    virtual ~Vorlix_SettingsFile();

    Vorlix_SettingsFile(const Vorlix_SettingsFile &) = delete;
    Vorlix_SettingsFile &operator=(const Vorlix_SettingsFile &) = delete;

    // Writes the default of each missing key, with a warning.
    void tryCreateFile();

    // The stored value, simplified; empty text (and an error entry) when the key is empty or
    // holds no value.
    QString getValueString(const QString &key);

    static QString defaultLogTypes();
    static QString defaultLogOutput();

private:
    QSettings *store = nullptr;
};
