#include "app/Vorlix_SettingsFile.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"

#include <QSettings>
#include <QVariant>

namespace {
const char *const kNullObject = "%NULL_OBJECT%";
}

QString Vorlix_SettingsFile::defaultLogTypes()
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(QStringLiteral("ALWAYS"), QStringLiteral("INFO"), QStringLiteral("WARNING"),
             QStringLiteral("ERROR"), QStringLiteral("FATAL_ERROR"), QStringLiteral("FUNCTION"),
             QStringLiteral("QT"));
}

QString Vorlix_SettingsFile::defaultLogOutput()
{
    return QStringLiteral("%1|%2|%3")
        .arg(QStringLiteral("FILE"), QStringLiteral("CONSOLE"), QStringLiteral("WINDOW"));
}

Vorlix_SettingsFile::Vorlix_SettingsFile()
{
    VORLIX_TRACE("Vorlix_SettingsFile::Vorlix_SettingsFile");

    store = new QSettings();
    if (!store->isWritable()) {
        logFatal(QStringLiteral("Vorlix_SettingsFile::Vorlix_SettingsFile"),
                 QStringLiteral("Not allowed to use settings keys"));
    }
    tryCreateFile();
}

Vorlix_SettingsFile::~Vorlix_SettingsFile()
{
    VORLIX_TRACE("Vorlix_SettingsFile::~Vorlix_SettingsFile");
    store->sync();
    delete store;
}

void Vorlix_SettingsFile::tryCreateFile()
{
    VORLIX_TRACE("Vorlix_SettingsFile::tryCreateFile");

    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("LOG_TYPES"), defaultLogTypes()},
        {QStringLiteral("LOG_OUTPUT"), defaultLogOutput()},
    };
    bool written = false;
    for (const auto &[key, value] : keys) {
        if (store->contains(key))
            continue;
        logWarning(QStringLiteral("Vorlix_SettingsFile::tryCreateFile"),
                   QStringLiteral("'%1' missing in config file, now setted to '%2'").arg(key, value));
        store->setValue(key, value);
        written = true;
    }
    // The store would flush from the event loop; a run that ends before the loop (or through
    // a crash) must not lose the defaults.
    if (written)
        store->sync();
}

QString Vorlix_SettingsFile::getValueString(const QString &key)
{
    VORLIX_TRACE("Vorlix_SettingsFile::getValueString");
    const QString logName = QStringLiteral("Vorlix_SettingsFile::getValueString");

    if (key.isEmpty()) {
        logError(logName, QStringLiteral("Input argument was empty"));
        return QString();
    }

    // A key of blanks only simplifies to nothing, which no key can be (QSettings would only
    // warn and hand back no value).
    const QString simpleKey = key.simplified();
    const QString nullObject = QString::fromLatin1(kNullObject);
    const QVariant value = simpleKey.isEmpty() ? QVariant(nullObject)
                                               : store->value(simpleKey, nullObject);
    QString text = value.toString();

    if (text == nullObject) {
        logError(logName, QStringLiteral("There is no value for '%1'").arg(simpleKey));
        return QString();
    }
    // A hand-edited value such as "INFO, ERROR" is read back as a list, which has no single
    // text form.
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<QString>())) {
        logFatal(logName, QStringLiteral("Unable to convert value of '%1' in a string").arg(key));
    }
    return text;
}
