#pragma once

#include <QString>

// The checks of the connection and profile forms, shared by the main window (Connect and Save)
// and the profile dialogs. Each check stops at the first failure and describes it twice: the
// log text (field key as it is) and the box text (field key from the catalogue, context
// "General").
class Vorlix_FormCheck
{
public:
    struct Failure
    {
        QString logText;
        QString boxText;
    };

    // Only A-Z, a-z, 0-9 and '_' (and not empty).
    static bool isPlainText(const QString &text);

    // The IPv4 address as four decimal numbers without leading zeros; empty when the text is no
    // IPv4 address.
    static QString canonicalAddress(const QString &address);

    // The eight checks of Connect: address, game port, HTTP port, password. The ports are the
    // spin boxes' values, compared as unsigned numbers.
    static bool checkConnection(const QString &address, int gamePort, int httpPort,
                                const QString &password, Failure *failure);

    // The name a profile is saved under.
    static bool checkProfileName(const QString &name, Failure *failure);

    // The Edit Profile form. The ports are the spin boxes' texts, so an emptied field is caught.
    static bool checkProfile(const QString &name, const QString &address,
                             const QString &gamePortText, const QString &httpPortText,
                             const QString &password, Failure *failure);

private:
    static bool checkAddress(const QString &address, Failure *failure);
    static bool checkPortValue(const char *key, uint value, Failure *failure);
    static bool checkPortText(const char *key, const QString &text, Failure *failure);
    static bool checkWord(const char *key, const QString &text, Failure *failure);
    static bool fail(Failure *failure, const QString &logText, const QString &boxText);
};
