#pragma once

#include <QMetaType>
#include <QString>

// One connection profile. Two profiles are the same profile when their names are equal; a
// profile with an empty name stands for "no profile".
struct SProfile
{
    SProfile() = default;
    SProfile(const QString &name, const QString &host, const QString &password,
             quint16 game_port, quint16 http_port);

    bool operator==(const SProfile &other) const;
    bool operator!=(const SProfile &other) const { return !(*this == other); }

    // The N of the profile's key "PROFILE_N_<N>"; set by the store when it loads the profile.
    quint32 index = 0;
    QString name;
    QString host;
    QString password;
    quint16 game_port = 65535;
    quint16 http_port = 65535;

    // True when the stored password is protected with a key this account does not hold (a store
    // copied from elsewhere, a missing or locked keyring): the profile is kept, its password
    // comes back empty and has to be typed again.
    bool passwordLocked = false;

    // Log in again by itself when the connection is lost. Stored under a key of its own beside
    // the profile's line, which keeps the line readable by builds that know no such flag.
    bool autoReconnect = false;
};

Q_DECLARE_METATYPE(SProfile)
