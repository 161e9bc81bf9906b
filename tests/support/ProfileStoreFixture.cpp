/*
 * Static helpers that start the application frame and read or write the profile store directly
 * through default-constructed QSettings. Each write ends with sync(), so the file on disk is
 * current before other code reads it. reset() clears every PROFILE_ key and the vault's key file,
 * and writeStore() always starts from that reset state.
 */
#include "support/ProfileStoreFixture.h"

#include "app/Vorlix_Logger.h"
#include "app/Vorlix_Startup.h"
#include "profiles/Vorlix_PasswordVault.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTranslator>

namespace TestSupport {

void ProfileStoreFixture::startFrame()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    // Owned by the application, so it goes with it.
    Vorlix_Startup::installCatalogue(*QCoreApplication::instance())->setParent(QCoreApplication::instance());
    Vorlix_Startup::buildContext();
}

void ProfileStoreFixture::reset()
{
    QSettings settings;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        // Only keys that start with PROFILE_ are removed; other settings in the same file stay.
        if (key.startsWith(QLatin1String("PROFILE_")))
            settings.remove(key);
    }
    settings.sync();
    QFile::remove(keyFilePath());
}

void ProfileStoreFixture::writeStore(const QString &indexes, const QMap<uint, QString> &lines)
{
    reset();
    QSettings settings;
    settings.setValue(QStringLiteral("PROFILE_INDEXES"), indexes);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        settings.setValue(QStringLiteral("PROFILE_N_%1").arg(it.key()), it.value());
    settings.sync();
}

void ProfileStoreFixture::setValue(const QString &key, const QString &value)
{
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

void ProfileStoreFixture::removeValue(const QString &key)
{
    QSettings settings;
    settings.remove(key);
    settings.sync();
}

bool ProfileStoreFixture::contains(const QString &key)
{
    return QSettings().contains(key);
}

QString ProfileStoreFixture::value(const QString &key)
{
    return QSettings().value(key).toString();
}

QStringList ProfileStoreFixture::fields(uint index)
{
    // Splits on semicolons; a missing line gives a list with one empty field, not an empty list.
    return line(index).split(QLatin1Char(';'));
}

QString ProfileStoreFixture::settingsPath()
{
    return QSettings().fileName();
}

QString ProfileStoreFixture::keyFilePath()
{
    // Builds a vault on the settings path only to ask where its key file lives.
    return Vorlix_PasswordVault(settingsPath()).keyFilePath();
}

QString ProfileStoreFixture::settingsFileText()
{
    // Syncs first so that writes still pending in this process reach the file before it is read.
    QSettings().sync();
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString ProfileStoreFixture::logFileText()
{
    QFile file(Vorlix_Logger::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

} // namespace TestSupport
