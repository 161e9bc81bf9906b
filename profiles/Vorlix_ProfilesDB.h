#pragma once

#include "profiles/SProfile.h"

#include <QList>
#include <QString>

class QSettings;
class Vorlix_PasswordVault;

// The connection profiles in the per-user settings store. Every load checks what it reads:
// a broken line is logged, deleted and dropped, and the index list is written back repaired.
// Passwords are stored in protected form (Vorlix_PasswordVault).
class Vorlix_ProfilesDB
{
public:
    Vorlix_ProfilesDB();
    virtual ~Vorlix_ProfilesDB();

    Vorlix_ProfilesDB(const Vorlix_ProfilesDB &) = delete;
    Vorlix_ProfilesDB &operator=(const Vorlix_ProfilesDB &) = delete;

    bool profileNameIsFree(QString name) const;
    bool addProfile(QString name, QString host, QString password, quint16 game_port, quint16 http_port);
    bool addProfile(SProfile profile);
    bool updateProfile(QString oldName, SProfile profile);
    bool removeProfile(const SProfile &profile);
    bool removeProfile(QString name);
    void refresh();

    // The loaded profiles, in the order of the index list.
    int profileCount() const { return int(profiles.size()); }
    SProfile profileAt(int position) const;
    const QList<SProfile> &loadedProfiles() const { return profiles; }

private:
    void tryCreateMasterKey();
    bool loadProfiles();
    bool loadIndexes(QList<uint> &indexes);
    bool loadProfile(uint index);
    bool makeIndexesLine(const QList<uint> &indexes, QString &line) const;
    bool makeProfileLine(SProfile profile, QString &line);
    bool getFreeIndex(uint &index);
    bool addIndex(uint index);
    bool removeIndex(uint index);

    static QString profileKey(uint index);

    QSettings *settings = nullptr;
    Vorlix_PasswordVault *vault = nullptr;
    QList<SProfile> profiles;
};
