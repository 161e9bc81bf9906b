/*
 * Keeps connection profiles in an INI settings file and changes that file only inside runStep.
 * runStep takes a lock file and copies the store to a scratch file beside it. The step then edits
 * that copy through `settings`, and the copy is renamed over the store once a fresh parse of it
 * matches. The PROFILE_INDEXES line lists the profile numbers. Each number n has a PROFILE_N_n
 * line of five ';'-separated fields (name, host, protected password, game port, http port), and a
 * PROFILE_RECONNECT_n line only when reconnect is on. loadProfiles rebuilds `profiles` and
 * `loadedNames` from these lines, and drops any line it cannot read after copying it to the
 * removed-lines file; when the lock or the copy fails, a step only reads the store through an
 * alias, so the list still matches the disk.
 */
#include "profiles/Vorlix_ProfilesDB.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "profiles/Vorlix_PasswordVault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Key of the index list; a single space as its value marks an empty list.
const char kIndexesKey[] = "PROFILE_INDEXES";
const char kNoIndexes[] = " ";

QString indexesKey()
{
    return QString::fromLatin1(kIndexesKey);
}

QString noIndexes()
{
    return QString::fromLatin1(kNoIndexes);
}

bool writeAll(QFile &file, const QByteArray &bytes)
{
    // True only when every byte was written, Qt's buffer was flushed and fsync put the data on
    // disk, so a full disk is caught here rather than later.
    return file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
}

// The settings in `path` as a parser that has never seen the file reads them: the toolkit keeps
// one cached copy of each settings file per process, which must not stand in for the disk.
bool sameAsOnDisk(const QString &path, const QSettings &expected)
{
    // The name is made in the same folder as `path` because a hard link cannot cross file systems.
    // The temporary file only reserves a unique name: it is closed and removed so that link can
    // create it.
    QTemporaryFile alias(QFileInfo(path).absolutePath() + QStringLiteral("/.vorlix-check-XXXXXX"));
    if (!alias.open())
        return false;
    const QString aliasPath = alias.fileName();
    alias.close();
    alias.remove();
    // A hard link gives the same file a name this process has never opened as settings, so the
    // parse below reads the disk; no bytes are copied.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aliasPath).constData()) != 0)
        return false;
    bool same = true;
    {
        QSettings reread(aliasPath, QSettings::IniFormat);
        const QStringList keys = expected.allKeys();
        // Both sides need the same number of keys and an equal value for each key; a parse error,
        // or a count of 3 on disk against 4 expected, gives false before the loop.
        same = reread.status() == QSettings::NoError && reread.allKeys().size() == keys.size();
        for (qsizetype i = 0; same && i < keys.size(); ++i)
            same = reread.value(keys.at(i)) == expected.value(keys.at(i));
    }
    // The parser above has gone out of scope by now; removing the alias deletes only that second
    // name.
    QFile::remove(aliasPath);
    return same;
}

} // namespace

Vorlix_ProfilesDB::Vorlix_ProfilesDB()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::Vorlix_ProfilesDB");

    const QString origin = QStringLiteral("Vorlix_ProfilesDB::Vorlix_ProfilesDB");
    {
        // The default settings object serves only to find the store's file name; every later
        // access opens that file in INI form through a step.
        const QSettings native;
        store = native.fileName();
        if (!native.isWritable())
            logFatal(origin, QStringLiteral("Not allowed to use settings keys"));
    }
    // Owned here and deleted in the destructor; it works from the store's path.
    vault = new Vorlix_PasswordVault(store);

    // The first step makes sure the index key exists before profiles are read, and the step writes
    // back any repairs that loading makes.
    const bool loaded = runStep(origin, [this] {
        tryCreateMasterKey();
        return loadProfiles();
    });
    if (!loaded)
        logError(origin, QStringLiteral("Unable to reload profiles correctly"));
}

// Every step wrote its changes already; nothing is pending here.
Vorlix_ProfilesDB::~Vorlix_ProfilesDB()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::~Vorlix_ProfilesDB");
    delete vault;
}

bool Vorlix_ProfilesDB::secretStoreUnavailable() const
{
    return vault->secretServiceUnavailable();
}

bool Vorlix_ProfilesDB::runStep(const QString &origin, const std::function<bool()> &work)
{
    // inStep blocks re-entry: a nested call ends at once with false and a busy message in `error`.
    if (inStep) {
        // Reached again from a local event loop inside the running step (the secret service's).
        error = QStringLiteral("The profile store is busy; try again");
        logWarning(origin, error);
        return false;
    }
    inStep = true;
    error.clear();

    const QString folder = QFileInfo(store).absolutePath();
    QDir().mkpath(folder);
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0); // stale only when the process that holds it has gone
    // lockWait bounds how long tryLock waits. stepWritable is shared state for the whole step:
    // keepRemovedLine and the copy below consult it.
    stepWritable = lock.tryLock(lockWait);
    if (!stepWritable) {
        error = lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("The profile store '%1' is in use by another program").arg(store)
                    : QStringLiteral("The profile store '%1' cannot be changed: the lock file '%2' "
                                     "cannot be made")
                          .arg(store, lockPath());
        logError(origin, error);
    }

    QByteArray before;
    QFile current(store);
    // A missing store is not an error: `before` stays empty and the step starts from an empty
    // file. An existing file that cannot be read ends the step before `work` runs.
    if (current.open(QIODevice::ReadOnly)) {
        before = current.readAll();
        current.close();
    } else if (current.exists()) {
        error = QStringLiteral("The profile store '%1' cannot be read: %2").arg(store, current.errorString());
        logError(origin, error);
        inStep = false;
        return false;
    }

    // The copy lies beside the store, so that putting it in place is one rename.
    QTemporaryFile scratch(store + QStringLiteral(".XXXXXX"));
    if (stepWritable) {
        // The scratch file gets the store's exact bytes, synced to disk, and then the store's
        // permissions, so after the rename the store keeps its mode.
        if (scratch.open() && writeAll(scratch, before)) {
            scratch.close();
            if (current.exists())
                scratch.setPermissions(current.permissions());
        } else {
            error = QStringLiteral("The profile store '%1' cannot be written: %2").arg(store, scratch.errorString());
            logError(origin, error);
            stepWritable = false;
        }
    }
    // Even a step that cannot write loads the list from the store as it is; the caller still gets
    // false.
    if (!stepWritable) {
        // No change is tried: the list shows the store as it is.
        readOnlyStep(
            origin, [this] { return loadProfiles(); }, before);
        noteStoreSeen();
        inStep = false;
        return false;
    }

    // For the step's whole duration every helper reads and writes through `settings`, which points
    // at the scratch copy.
    settings = new QSettings(scratch.fileName(), QSettings::IniFormat);
    const bool done = work();
    // Whatever `work` changed is written back even when it returned false, so repairs made while
    // loading are kept.
    const bool stored = writeBack(origin, scratch.fileName(), before);
    delete settings;
    settings = nullptr;
    if (stored)
        scratch.setAutoRemove(false); // it is the store now, or it was never needed
    else                              // the list must show what the disk holds, not what the failed step meant to write
        readOnlyStep(
            origin, [this] { return loadProfiles(); }, before);
    noteStoreSeen();
    inStep = false;
    // True only when both the work and the write to disk succeeded.
    return done && stored;
}

// Runs `work` over the store as it is, for reading only: nothing it changes reaches the store.
bool Vorlix_ProfilesDB::readOnlyStep(const QString &origin, const std::function<bool()> &work,
                                     const QByteArray &before)
{
    // With stepWritable false, keepRemovedLine refuses, so removeBrokenLine leaves each line in
    // place.
    stepWritable = false;
    // A second name for the store's file needs no disk space (a full disk); else a copy.
    QString alias;
    {
        // The temporary file only reserves a unique name beside the store; it is closed and
        // removed so that link can create it as a second name for the store.
        QTemporaryFile name(store + QStringLiteral(".XXXXXX"));
        if (name.open()) {
            alias = name.fileName();
            name.close();
            name.remove();
            if (::link(QFile::encodeName(store).constData(), QFile::encodeName(alias).constData()) != 0)
                alias.clear();
        }
    }
    // The link failed (for example, no store exists), so `before` is copied into the system temp
    // folder instead.
    if (alias.isEmpty()) {
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/vorlix-profiles-XXXXXX"));
        if (!copy.open() || !writeAll(copy, before)) {
            logError(origin, QStringLiteral("Unable to read the profile store '%1'").arg(store));
            return false;
        }
        // The file must outlive this QTemporaryFile object, which ends with the block; it is
        // removed by hand below.
        copy.setAutoRemove(false);
        alias = copy.fileName();
    }
    settings = new QSettings(alias, QSettings::IniFormat);
    const bool done = work();
    // Whatever it writes on the way out goes to the alias, which goes next.
    delete settings;
    settings = nullptr;
    // Only the alias goes; the store's own name and contents stay.
    QFile::remove(alias);
    return done;
}

// Writes the step's copy, reads it back and puts it in the store's place. True also when the
// step changed nothing.
bool Vorlix_ProfilesDB::writeBack(const QString &origin, const QString &scratchPath, const QByteArray &before)
{
    // Flushes the step's pending changes into the scratch file before it is compared.
    settings->sync();
    QFile written(scratchPath);
    QByteArray after;
    if (settings->status() == QSettings::NoError && written.open(QIODevice::ReadOnly)) {
        after = written.readAll();
        written.close();
        // Byte-equal to the store means nothing changed: the scratch file is removed and the store
        // is left untouched.
        if (after == before) {
            if (stepWritable)
                QFile::remove(scratchPath);
            return true;
        }
    }
    if (!stepWritable)
        return false; // why was logged when the step began

    // The copy counts as whole only when settings report no error, the file is not empty, its data
    // is synced and a fresh parse of it matches `settings`, so this path never renames an empty
    // file over the store.
    const bool whole = settings->status() == QSettings::NoError && !after.isEmpty()
                       && written.open(QIODevice::ReadWrite) && ::fsync(written.handle()) == 0
                       && sameAsOnDisk(scratchPath, *settings);
    written.close();
    // rename on one file system swaps the store in one step: readers see either the old file or
    // the new one.
    if (!whole || std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(store).constData()) != 0) {
        error = QStringLiteral("The profile store '%1' could not be written (disk full or not "
                               "writable); it is unchanged")
                    .arg(store);
        logError(origin, error);
        // Only the scratch file is removed, so the store stays as it was.
        QFile::remove(scratchPath);
        return false;
    }
    return true;
}

void Vorlix_ProfilesDB::noteStoreSeen()
{
    // Records the stamp of the file now on disk, after any rename.
    stampSeen = fileStamp(store);
}

QString Vorlix_ProfilesDB::fileStamp(const QString &path)
{
    // Built from the inode, the modification time to the nanosecond and the size, so a store
    // replaced by rename gets a new stamp even when its size and time match. Inode 12, time 5 s 7
    // ns and size 300 give "12:5.7:300"; a failed stat gives an empty string.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2.%3:%4")
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec))
        .arg(qint64(info.st_size));
}

// Appends "time key=value" to the removed-lines file, synced to disk, before a caller drops a
// line; the file is then made readable and writable by its owner only. False in a read-only step
// or when the append fails, and callers then leave the line in the store.
bool Vorlix_ProfilesDB::keepRemovedLine(const QString &origin, const QString &key, const QString &value)
{
    if (value.isEmpty())
        return true; // nothing to lose
    if (!stepWritable)
        return false; // the store is not changed in this step anyway
    QFile kept(removedLinesPath());
    const QByteArray entry = QStringLiteral("%1 %2=%3\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODate), key, value)
                                 .toUtf8();
    if (!kept.open(QIODevice::WriteOnly | QIODevice::Append) || !writeAll(kept, entry)) {
        logError(origin, QStringLiteral("Unable to keep a copy of '%1' in '%2'; the line stays in the store")
                             .arg(key, removedLinesPath()));
        return false;
    }
    kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    logWarning(origin, QStringLiteral("The removed line '%1' is kept in '%2'").arg(key, removedLinesPath()));
    return true;
}

bool Vorlix_ProfilesDB::removeBrokenLine(const QString &origin, const QString &key, const QString &value)
{
    // The line is removed only once its text is kept. The result is always false, so loadProfiles
    // drops the index from the list even when the line stays.
    if (keepRemovedLine(origin, key, value))
        settings->remove(key);
    return false;
}

QString Vorlix_ProfilesDB::profileKey(uint index)
{
    // PROFILE_N_ followed by the decimal index: 7 gives "PROFILE_N_7".
    return QStringLiteral("%1%2").arg(QStringLiteral("PROFILE_N_")).arg(index);
}

QString Vorlix_ProfilesDB::reconnectKey(uint index)
{
    return QStringLiteral("PROFILE_RECONNECT_%1").arg(index);
}

// Only a profile that has the flag on carries the key, and a profile saved into an index
// that once held another profile never inherits that profile's flag.
bool Vorlix_ProfilesDB::findStored(const QString &origin, const QString &name, uint &index)
{
    // Reloads first, so the lookup sees the step's copy. The name must match exactly; callers pass
    // it simplified.
    loadProfiles();
    const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                    [&](const SProfile &loaded) { return loaded.name == name; });
    if (found == profiles.cend()) {
        logError(origin, QStringLiteral("There is not a profile with name '%1'").arg(name));
        return false;
    }
    index = found->index;
    const QString key = profileKey(index);
    // The name may come from the list while its line is gone from the copy; this catches that
    // case.
    if (!settings->contains(key)) {
        logError(origin, QStringLiteral("There is not a profile for key '%1'").arg(key));
        return false;
    }
    return true;
}

bool Vorlix_ProfilesDB::writeProfile(const QString &origin, uint index, const SProfile &profile)
{
    QString line;
    // The line is built before anything is set, so a profile that fails the checks leaves the copy
    // unchanged.
    if (!makeProfileLine(profile, line)) {
        logError(origin, QStringLiteral("Unable to build profile output line"));
        return false;
    }
    settings->setValue(profileKey(index), line);
    storeReconnect(index, profile.autoReconnect);
    // Reloads so that `profiles` and `loadedNames` show what was just written.
    loadProfiles();
    return true;
}

void Vorlix_ProfilesDB::storeReconnect(uint index, bool on)
{
    // Turning the flag off removes the key, which also clears a flag left at this index by an
    // earlier profile.
    if (on)
        settings->setValue(reconnectKey(index), QStringLiteral("1"));
    else
        settings->remove(reconnectKey(index));
}

SProfile Vorlix_ProfilesDB::profileAt(int position) const
{
    // Any position outside the list gives a default SProfile.
    if (position < 0 || position >= profiles.size())
        return SProfile();
    return profiles.at(position);
}

// The index list is the store's master key: without it nothing can be found.
void Vorlix_ProfilesDB::tryCreateMasterKey()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::tryCreateMasterKey");
    // An existing value is left as it is, even an empty or broken one; loadIndexes deals with
    // those.
    if (settings->contains(indexesKey()))
        return;
    logWarning(QStringLiteral("Vorlix_ProfilesDB::tryCreateMasterKey"),
               QStringLiteral("'%1' missing in profile file, now setted to '%2'")
                   .arg(indexesKey(), noIndexes()));
    settings->setValue(indexesKey(), noIndexes());
}

bool Vorlix_ProfilesDB::makeIndexesLine(const QList<uint> &indexes, QString &line) const
{
    VORLIX_TRACE("Vorlix_ProfilesDB::makeIndexesLine");
    // An empty list is written as the one-space marker; {3, 0, 5} becomes "3;0;5", in list order.
    // Always returns true.
    if (indexes.isEmpty()) {
        line = noIndexes();
        return true;
    }
    QStringList pieces;
    pieces.reserve(indexes.size());
    for (uint index : indexes)
        pieces << QString::number(index);
    line = pieces.join(QLatin1Char(';'));
    return true;
}

bool Vorlix_ProfilesDB::loadIndexes(QList<uint> &indexes)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::loadIndexes");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::loadIndexes");
    indexes.clear();

    const QString value = settings->value(indexesKey()).toString();
    // A missing key gives a null string and is reset to the empty marker. An empty stored value is
    // not null and falls through to the split below.
    if (value.isNull()) {
        logError(origin, QStringLiteral("Unable to load profile indexes. Now restored."));
        settings->setValue(indexesKey(), noIndexes());
        return false;
    }
    if (value == noIndexes()) {
        logInfo(origin, QStringLiteral("There are no indexes"));
        return true;
    }

    // Empty parts are skipped, so "3;;5" gives 3 and 5. A piece that is not a number is only
    // warned about; loadProfiles then writes the list back without it.
    const QStringList pieces = value.simplified().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A value made only of separators, such as ";;", gives no pieces and is reset.
    if (pieces.isEmpty()) {
        logError(origin, QStringLiteral("Unable to split profile indexes. Now restored."));
        settings->setValue(indexesKey(), noIndexes());
        return false;
    }
    for (const QString &piece : pieces) {
        bool ok = false;
        const uint index = piece.toUInt(&ok, 10);
        if (ok)
            indexes << index;
        else
            logWarning(origin, QStringLiteral("Index '%1' is not a number.").arg(piece));
    }
    return true;
}

bool Vorlix_ProfilesDB::loadProfile(uint index)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::loadProfile");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::loadProfile");
    const QString key = profileKey(index);

    if (!settings->contains(key)) {
        logError(origin, QStringLiteral("Profile '%1' does not exist").arg(key));
        return false;
    }
    const QString value = settings->value(key).toString();
    if (value.isEmpty()) {
        logError(origin, QStringLiteral("Profile '%1' is null or empty. Now removed").arg(key));
        return removeBrokenLine(origin, key, value);
    }
    // Empty parts are skipped, so an empty field changes the count: "a;h;;1;2" gives four pieces
    // and the line is removed.
    const QStringList pieces = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.size() != 5) {
        logError(origin, QStringLiteral("Profile '%1' is empty or incorrect. Now removed").arg(key));
        return removeBrokenLine(origin, key, value);
    }

    SProfile profile;
    profile.index = index;
    profile.name = pieces.at(0);
    profile.host = pieces.at(1);
    const QString &passwordField = pieces.at(2);
    // A field that cannot be opened here is kept as it is: the profile loads without its password.
    profile.passwordLocked = !vault->unprotect(passwordField, profile.password);
    bool ok = false;
    // toUShort fails on anything outside 0–65535, such as 70000, which leaves 0 and the line is
    // rejected below.
    profile.game_port = pieces.at(3).toUShort(&ok, 10);
    if (!ok)
        profile.game_port = 0;
    profile.http_port = pieces.at(4).toUShort(&ok, 10);
    if (!ok)
        profile.http_port = 0;
    profile.autoReconnect = settings->value(reconnectKey(index)).toString() == QLatin1String("1");

    // Logs the reason, keeps the line's text and removes it, returning false so the index leaves
    // the list.
    const auto reject = [&](const QString &message) {
        logError(origin, message);
        return removeBrokenLine(origin, key, value);
    };
    const QString emptyField = QStringLiteral("Profile '%1' is incorrect (%2=empty). Now removed");
    const QString zeroField = QStringLiteral("Profile '%1' is incorrect (%2=0). Now removed");
    if (profile.name.isEmpty())
        return reject(emptyField.arg(key, QStringLiteral("name")));
    if (profile.host.isEmpty())
        return reject(emptyField.arg(key, QStringLiteral("host")));
    if (profile.password.isEmpty() && !profile.passwordLocked)
        return reject(emptyField.arg(key, QStringLiteral("password")));
    if (profile.game_port == 0)
        return reject(zeroField.arg(key, QStringLiteral("game_port")));
    if (profile.http_port == 0)
        return reject(zeroField.arg(key, QStringLiteral("http_port")));

    if (profile.passwordLocked && vault->secretServiceUnavailable()) {
        logWarning(origin, QStringLiteral("The password of profile '%1' ('%2') cannot be read: the "
                                          "secret store that keeps its key is locked or unavailable; "
                                          "the profile loads without it")
                               .arg(profile.name, key));
    } else if (profile.passwordLocked) {
        logWarning(origin, QStringLiteral("The password of profile '%1' ('%2') cannot be unprotected "
                                          "with this account's key; the profile loads without it")
                               .arg(profile.name, key));
    } else if (!Vorlix_PasswordVault::isProtected(passwordField) && vault->hasKey()) {
        // A plain password from an earlier version: store it protected from now on.
        QString line;
        if (makeProfileLine(profile, line)) {
            settings->setValue(key, line);
            logInfo(origin, QStringLiteral("The password of profile '%1' is now stored protected")
                                .arg(profile.name));
        }
    }

    // A second profile with the same name stays in the store and in the index list, but not in
    // `profiles`; true keeps its index listed.
    if (loadedNames.contains(profile.name)) {
        logWarning(origin, QStringLiteral("Profile duplicated '%1'").arg(profile.name));
        return true;
    }
    loadedNames.insert(profile.name);
    profiles << profile;
    return true;
}

bool Vorlix_ProfilesDB::loadProfiles()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::loadProfiles");
    profiles.clear();
    loadedNames.clear();

    QList<uint> indexes;
    // When the list is missing or unusable, loadIndexes has already reset it, and `profiles` stays
    // empty.
    if (!loadIndexes(indexes))
        return false;

    qsizetype position = 0;
    while (position < indexes.size()) {
        const uint index = indexes.at(position);
        if (loadProfile(index)) {
            ++position;
            continue;
        }
        // Drop every occurrence; the index that followed moves into this position.
        const qsizetype earlier = std::count(indexes.cbegin(), indexes.cbegin() + position, index);
        indexes.removeAll(index);
        position -= earlier;
    }

    QString line;
    makeIndexesLine(indexes, line);
    // The cleaned list is written to the copy, so dropped indexes leave the store along with the
    // step.
    settings->setValue(indexesKey(), line);
    return true;
}

void Vorlix_ProfilesDB::refresh()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::refresh");
    // A failure here leaves `profiles` as the last load made it; the message in `error` says why.
    if (!runStep(QStringLiteral("Vorlix_ProfilesDB::refresh"), [this] { return loadProfiles(); })) {
        logError(QStringLiteral("Vorlix_ProfilesDB::refresh"),
                 QStringLiteral("Unable to reload profiles correctly"));
    }
}

bool Vorlix_ProfilesDB::profileNameIsFree(QString name) const
{
    // Simplifies the name and then compares it case-sensitively with the names loaded last.
    return !loadedNames.contains(name.simplified());
}

// The smallest number neither a loaded profile nor the stored index list uses, so that a line
// kept for a duplicated name is never overwritten.
bool Vorlix_ProfilesDB::getFreeIndex(uint &index)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::getFreeIndex");
    QSet<uint> used;
    for (const SProfile &profile : std::as_const(profiles))
        used.insert(profile.index);
    const QStringList listed = settings->value(indexesKey()).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : listed) {
        bool ok = false;
        const uint number = piece.toUInt(&ok, 10);
        if (ok)
            used.insert(number);
    }

    // Counts up from 0 to the first unused number: used {0, 1, 3} gives 2. Always returns true.
    index = 0;
    while (used.contains(index))
        ++index;
    return true;
}

bool Vorlix_ProfilesDB::addIndex(uint index)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::addIndex");
    QList<uint> indexes;
    if (!loadIndexes(indexes))
        return false;
    // A duplicate is refused. A new index goes to the end, so the list keeps the order in which
    // profiles were added.
    if (indexes.contains(index)) {
        logError(QStringLiteral("Vorlix_ProfilesDB::addIndex"),
                 QStringLiteral("Index '%1' already exists").arg(index));
        return false;
    }
    indexes << index;
    QString line;
    makeIndexesLine(indexes, line);
    settings->setValue(indexesKey(), line);
    return true;
}

bool Vorlix_ProfilesDB::removeIndex(uint index)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::removeIndex");
    QList<uint> indexes;
    if (!loadIndexes(indexes))
        return false;
    if (!indexes.contains(index)) {
        logError(QStringLiteral("Vorlix_ProfilesDB::removeIndex"),
                 QStringLiteral("Index '%1' is not in list").arg(index));
        return false;
    }
    // Removes every copy of the index.
    indexes.removeAll(index);
    QString line;
    makeIndexesLine(indexes, line);
    settings->setValue(indexesKey(), line);
    return true;
}

bool Vorlix_ProfilesDB::makeProfileLine(SProfile profile, QString &line)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::makeProfileLine");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::makeProfileLine");
    line.clear();

    const QString emptyField = QStringLiteral("Profile incorrect (%1=empty).");
    // The checks run in this order, and the first one that fails is logged and ends the build with
    // an empty line.
    if (profile.name.isEmpty()) {
        logError(origin, emptyField.arg(QStringLiteral("name")));
        return false;
    }
    if (profile.host.isEmpty()) {
        logError(origin, emptyField.arg(QStringLiteral("host")));
        return false;
    }
    if (profile.password.isEmpty()) {
        logError(origin, emptyField.arg(QStringLiteral("password")));
        return false;
    }
    const QString zeroField = QStringLiteral("Profile incorrect (%1=0).");
    if (profile.game_port == 0) {
        logError(origin, zeroField.arg(QStringLiteral("game_port")));
        return false;
    }
    if (profile.http_port == 0) {
        logError(origin, zeroField.arg(QStringLiteral("http_port")));
        return false;
    }
    // The line is not escaped: a separator inside a field would split it into other fields.
    const QString separatorField = QStringLiteral("Profile incorrect (%1 holds ';').");
    if (profile.name.contains(QLatin1Char(';'))) {
        logError(origin, separatorField.arg(QStringLiteral("name")));
        return false;
    }
    if (profile.host.contains(QLatin1Char(';'))) {
        logError(origin, separatorField.arg(QStringLiteral("host")));
        return false;
    }

    QString protectedPassword;
    // A vault failure ends the build without logging anything here.
    if (!vault->protect(profile.password, protectedPassword))
        return false;

    // For name "a", host "h" and ports 1000 and 2000 the line is "a;h;<protected
    // password>;1000;2000".
    line = QStringList{profile.name, profile.host, protectedPassword,
                       QString::number(profile.game_port), QString::number(profile.http_port)}
               .join(QLatin1Char(';'));
    return true;
}

bool Vorlix_ProfilesDB::addProfile(QString name, QString host, QString password, quint16 game_port,
                                   quint16 http_port)
{
    return addProfile(SProfile(name, host, password, game_port, http_port));
}

bool Vorlix_ProfilesDB::addProfile(SProfile profile)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::addProfile");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::addProfile");
    // simplified() trims both ends and collapses inner whitespace, so "  my  server " is stored as
    // "my server"; the password is treated the same way.
    profile.name = profile.name.simplified();
    profile.host = profile.host.simplified();
    profile.password = profile.password.simplified();

    uint index = 0;
    // index is captured by reference so that the log after the step reports the number used.
    const bool saved = runStep(origin, [&] {
        // Another process may have changed the store since it was last read.
        loadProfiles();
        if (!profileNameIsFree(profile.name)) {
            error = QStringLiteral("A profile called '%1' exists already").arg(profile.name);
            return false;
        }

        getFreeIndex(index);
        const QString key = profileKey(index);
        // A line at a free index is one the index list does not name; its text is kept before it
        // is replaced, and the step stops if keeping fails.
        if (settings->contains(key)) {
            logWarning(origin, QStringLiteral("Index was already in use. Old content is now deleted"));
            if (!keepRemovedLine(origin, key, settings->value(key).toString()))
                return false;
            settings->remove(key);
        }
        if (!addIndex(index))
            return false;

        // addIndex has already put the index in the list; writeProfile then sets the line and the
        // reconnect flag.
        return writeProfile(origin, index, profile);
    });
    // Said only once it is on disk.
    if (saved)
        logInfo(origin, QStringLiteral("Saved profile '%1' with index '%2'").arg(profile.name).arg(index));
    return saved;
}

bool Vorlix_ProfilesDB::updateProfile(QString oldName, SProfile profile)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::updateProfile");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::updateProfile");
    oldName = oldName.simplified();
    profile.name = profile.name.simplified();
    profile.host = profile.host.simplified();
    profile.password = profile.password.simplified();

    uint index = 0;
    // The profile keeps its index; findStored reloads the list, and the new values overwrite the
    // line found under the old name.
    const bool updated = runStep(origin, [&] {
        if (!findStored(origin, oldName, index))
            return false;
        return writeProfile(origin, index, profile);
    });
    if (updated)
        logInfo(origin, QStringLiteral("Update profile '%1' with index '%2'").arg(profile.name).arg(index));
    return updated;
}

bool Vorlix_ProfilesDB::removeProfile(const SProfile &profile)
{
    return removeProfile(profile.name);
}

bool Vorlix_ProfilesDB::removeProfile(QString name)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::removeProfile");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::removeProfile");
    name = name.simplified();

    uint index = 0;
    // The index leaves the list first; the profile line and its reconnect flag are then removed,
    // and the list is reloaded to match.
    const bool removed = runStep(origin, [&] {
        if (!findStored(origin, name, index))
            return false;
        const QString key = profileKey(index);
        if (!removeIndex(index))
            return false;
        settings->remove(key);
        settings->remove(reconnectKey(index));
        loadProfiles();
        return true;
    });
    if (removed)
        logInfo(origin, QStringLiteral("Removed profile '%1' with index '%2'").arg(name).arg(index));
    return removed;
}
