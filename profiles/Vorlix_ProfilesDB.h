#pragma once

#include "profiles/SProfile.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QSettings;
class Vorlix_PasswordVault;

// The connection profiles in the per-user settings store. Every load checks what it reads:
// a broken line is logged, deleted and dropped, and the index list is written back repaired.
// Passwords are stored in protected form (Vorlix_PasswordVault).
//
// Other processes (a second window, vorlix-cli) write the same store. So every load and change
// is one step under a lock file beside the store: read the store afresh from disk, change it,
// write it to a scratch file, read that back, and only then put it in the store's place. A step
// that cannot be written changes nothing on disk and returns false. A line that a load removes
// is first appended to a backup file beside the store.
class Vorlix_ProfilesDB
{
public:
    // How long a step waits for the step of another process: longer than the secret service may
    // take to answer inside that step.
    static constexpr int kLockWait = 45000;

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

    // Why the last change failed, for the user; empty after a success.
    QString lastError() const { return error; }

    // The saved passwords cannot be read because the secret service that keeps their key is
    // locked or does not answer (not because they were protected with another account's key).
    bool secretStoreUnavailable() const;

    // The settings file, the lock file taken around each step, and the file that keeps the lines
    // a load removed.
    QString storePath() const { return store; }
    QString lockPath() const { return store + QStringLiteral(".profiles-lock"); }
    QString removedLinesPath() const { return store + QStringLiteral(".removed"); }
    // The wait for the lock (kLockWait unless a test shortens it), for every store of the process.
    static void setLockWait(int ms) { lockWait = ms; }

    // The settings file as the last step left it (see fileStamp); a watcher compares it with the
    // file on disk to notice changes made by other processes.
    QString storeStampSeen() const { return stampSeen; }
    // Identifies one version of a file: its inode (a rename makes a new one), time and size.
    static QString fileStamp(const QString &path);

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
    static QString reconnectKey(uint index);
    void storeReconnect(uint index, bool on);
    // Inside a step: the index of the stored profile called name (false, logged, when there is
    // none or its line is missing).
    bool findStored(const QString &origin, const QString &name, uint &index);
    // Writes the profile's line (and its reconnect flag) under index, then reloads the list.
    bool writeProfile(const QString &origin, uint index, const SProfile &profile);

    // Runs `work` as one locked step over a fresh copy of the store (see the class comment).
    // Without the lock the copy is read but never written back, and the step fails.
    bool runStep(const QString &origin, const std::function<bool()> &work);
    bool readOnlyStep(const QString &origin, const std::function<bool()> &work, const QByteArray &before);
    bool writeBack(const QString &origin, const QString &scratchPath, const QByteArray &before);
    // Keeps a copy of a line about to be removed; false (the line must stay) when it cannot.
    bool keepRemovedLine(const QString &origin, const QString &key, const QString &value);
    bool removeBrokenLine(const QString &origin, const QString &key, const QString &value);
    void noteStoreSeen();

    static inline int lockWait = kLockWait;

    QString store;
    // The copy of the store the current step works on; none between steps.
    QSettings *settings = nullptr;
    bool stepWritable = false;
    bool inStep = false;
    Vorlix_PasswordVault *vault = nullptr;
    QList<SProfile> profiles;
    QSet<QString> loadedNames;
    QString error;
    QString stampSeen;
};
