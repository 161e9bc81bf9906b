#pragma once

#include <QString>

class Vorlix_CliOptions;
struct SProfile;

// The vorlix-cli commands that need no server: the game catalogue and the profile store.
class Vorlix_CliLocal
{
public:
    // Runs "modes", "maps", "modifiers" or "profiles ..."; returns the exit status.
    static int run(const Vorlix_CliOptions &options);

    // The saved profile called name; false with error set when there is none. When its password
    // could not be read, `secretStoreUnavailable` tells whether the secret service was to blame.
    static bool findProfile(const QString &name, SProfile &profile, QString &error,
                            bool *secretStoreUnavailable = nullptr);

private:
    static int catalogue(const Vorlix_CliOptions &options);
    static int listProfiles(const Vorlix_CliOptions &options);
    static int addProfile(const Vorlix_CliOptions &options);
    static int removeProfile(const Vorlix_CliOptions &options);
    static int history(const Vorlix_CliOptions &options);
};
