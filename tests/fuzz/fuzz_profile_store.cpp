// The profile store read from a settings file someone else wrote: the first line of the input is
// the index list, each further line the stored line of the next index (0, 1, ...). Whatever is
// stored, no loaded profile has an empty field or a port 0, and no two share a name.

#include "FuzzSupport.h"

#include "app/Vorlix_Startup.h"
#include "profiles/Vorlix_ProfilesDB.h"

#include <QDir>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A private settings store, and no keyring: the key file beside the store is used.
    folder = new QTemporaryDir();
    qputenv("XDG_CONFIG_HOME", folder->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder->filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vorlix-fuzz-bus");
    FuzzSupport::ensureApplication();
    Vorlix_Startup::setIdentity();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = QString::fromUtf8(FuzzSupport::bytes(data, size)).split(QLatin1Char('\n'));
    {
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("PROFILE_INDEXES"), lines.value(0));
        for (int i = 1; i < lines.size() && i <= 16; ++i)
            settings.setValue(QStringLiteral("PROFILE_N_%1").arg(i - 1), lines.at(i));
        settings.sync();
    }

    const Vorlix_ProfilesDB store;
    QSet<QString> names;
    for (const SProfile &profile : store.loadedProfiles()) {
        FUZZ_CHECK(!profile.name.isEmpty());
        FUZZ_CHECK(!profile.host.isEmpty());
        FUZZ_CHECK(!profile.password.isEmpty() || profile.passwordLocked);
        FUZZ_CHECK(profile.game_port != 0 && profile.http_port != 0);
        FUZZ_CHECK(!names.contains(profile.name));
        names.insert(profile.name);
    }
    FUZZ_CHECK(store.profileCount() <= 16);
    return 0;
}
