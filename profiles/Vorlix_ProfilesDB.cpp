#include "profiles/Vorlix_ProfilesDB.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "profiles/Vorlix_PasswordVault.h"

#include <QSet>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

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

} // namespace

Vorlix_ProfilesDB::Vorlix_ProfilesDB()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::Vorlix_ProfilesDB");

    settings = new QSettings();
    if (!settings->isWritable()) {
        logFatal(QStringLiteral("Vorlix_ProfilesDB::Vorlix_ProfilesDB"),
                 QStringLiteral("Not allowed to use settings keys"));
    }
    vault = new Vorlix_PasswordVault(settings->fileName());

    tryCreateMasterKey();
    if (!loadProfiles()) {
        logError(QStringLiteral("Vorlix_ProfilesDB::Vorlix_ProfilesDB"),
                 QStringLiteral("Unable to reload profiles correctly"));
    }
}

Vorlix_ProfilesDB::~Vorlix_ProfilesDB()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::~Vorlix_ProfilesDB");
    settings->sync();
    delete settings;
    delete vault;
}

QString Vorlix_ProfilesDB::profileKey(uint index)
{
    return QStringLiteral("%1%2").arg(QStringLiteral("PROFILE_N_")).arg(index);
}

SProfile Vorlix_ProfilesDB::profileAt(int position) const
{
    if (position < 0 || position >= profiles.size())
        return SProfile();
    return profiles.at(position);
}

// The index list is the store's master key: without it nothing can be found.
void Vorlix_ProfilesDB::tryCreateMasterKey()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::tryCreateMasterKey");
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
    if (value.isNull()) {
        logError(origin, QStringLiteral("Unable to load profile indexes. Now restored."));
        settings->setValue(indexesKey(), noIndexes());
        return false;
    }
    if (value == noIndexes()) {
        logInfo(origin, QStringLiteral("There are no indexes"));
        return true;
    }

    const QStringList pieces = value.simplified().split(QLatin1Char(';'), Qt::SkipEmptyParts);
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
        settings->remove(key);
        return false;
    }
    const QStringList pieces = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.size() != 5) {
        logError(origin, QStringLiteral("Profile '%1' is empty or incorrect. Now removed").arg(key));
        settings->remove(key);
        return false;
    }

    SProfile profile;
    profile.index = index;
    profile.name = pieces.at(0);
    profile.host = pieces.at(1);
    const QString &passwordField = pieces.at(2);
    // A field that cannot be opened here is kept as it is: the profile loads without its password.
    profile.passwordLocked = !vault->unprotect(passwordField, profile.password);
    bool ok = false;
    profile.game_port = pieces.at(3).toUShort(&ok, 10);
    if (!ok)
        profile.game_port = 0;
    profile.http_port = pieces.at(4).toUShort(&ok, 10);
    if (!ok)
        profile.http_port = 0;

    const auto reject = [&](const QString &message) {
        logError(origin, message);
        settings->remove(key);
        return false;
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

    if (profile.passwordLocked) {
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

    for (const SProfile &loaded : std::as_const(profiles)) {
        if (loaded.name == profile.name) {
            logWarning(origin, QStringLiteral("Profile duplicated '%1'").arg(profile.name));
            return true;
        }
    }
    profiles << profile;
    return true;
}

bool Vorlix_ProfilesDB::loadProfiles()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::loadProfiles");
    profiles.clear();

    QList<uint> indexes;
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
    settings->setValue(indexesKey(), line);
    return true;
}

void Vorlix_ProfilesDB::refresh()
{
    VORLIX_TRACE("Vorlix_ProfilesDB::refresh");
    if (!loadProfiles()) {
        logError(QStringLiteral("Vorlix_ProfilesDB::refresh"),
                 QStringLiteral("Unable to reload profiles correctly"));
    }
}

bool Vorlix_ProfilesDB::profileNameIsFree(QString name) const
{
    name = name.simplified();
    for (const SProfile &profile : profiles) {
        if (profile.name == name)
            return false;
    }
    return true;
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
    if (!vault->protect(profile.password, protectedPassword))
        return false;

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
    profile.name = profile.name.simplified();
    profile.host = profile.host.simplified();
    profile.password = profile.password.simplified();

    if (!profileNameIsFree(profile.name))
        return false;

    uint index = 0;
    getFreeIndex(index);
    const QString key = profileKey(index);
    if (settings->contains(key)) {
        logWarning(origin, QStringLiteral("Index was already in use. Old content is now deleted"));
        settings->remove(key);
    }
    if (!addIndex(index))
        return false;

    QString line;
    if (!makeProfileLine(profile, line)) {
        logError(origin, QStringLiteral("Unable to build profile output line"));
        return false;
    }
    logInfo(origin, QStringLiteral("Saved profile '%1' with index '%2'").arg(profile.name).arg(index));
    settings->setValue(key, line);
    refresh();
    return true;
}

bool Vorlix_ProfilesDB::updateProfile(QString oldName, SProfile profile)
{
    VORLIX_TRACE("Vorlix_ProfilesDB::updateProfile");
    const QString origin = QStringLiteral("Vorlix_ProfilesDB::updateProfile");
    oldName = oldName.simplified();
    profile.name = profile.name.simplified();
    profile.host = profile.host.simplified();
    profile.password = profile.password.simplified();

    const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                    [&](const SProfile &loaded) { return loaded.name == oldName; });
    if (found == profiles.cend()) {
        logError(origin, QStringLiteral("There is not a profile with name '%1'").arg(oldName));
        return false;
    }
    const uint index = found->index;
    const QString key = profileKey(index);
    if (!settings->contains(key)) {
        logError(origin, QStringLiteral("There is not a profile for key '%1'").arg(key));
        return false;
    }

    QString line;
    if (!makeProfileLine(profile, line)) {
        logError(origin, QStringLiteral("Unable to build profile output line"));
        return false;
    }
    logInfo(origin, QStringLiteral("Update profile '%1' with index '%2'").arg(profile.name).arg(index));
    settings->setValue(key, line);
    refresh();
    return true;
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

    const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                    [&](const SProfile &loaded) { return loaded.name == name; });
    if (found == profiles.cend()) {
        logError(origin, QStringLiteral("There is not a profile with name '%1'").arg(name));
        return false;
    }
    const uint index = found->index;
    const QString key = profileKey(index);
    if (!settings->contains(key)) {
        logError(origin, QStringLiteral("There is not a profile for key '%1'").arg(key));
        return false;
    }
    if (!removeIndex(index))
        return false;

    logInfo(origin, QStringLiteral("Removed profile '%1' with index '%2'").arg(name).arg(index));
    settings->remove(key);
    refresh();
    return true;
}
