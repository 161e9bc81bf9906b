#pragma once

#include <QString>

class Vorlix_CliOptions;
struct SProfile;

// An action of "profiles": its name, the words it takes (its name included) and its runner.
struct Vorlix_CliProfileAction
{
    const char *name;
    int words;
    bool needsAddress; // --host and --port must be given
    int (*run)(const Vorlix_CliOptions &options);
};

// The vorlix-cli commands that need no server: the game catalogue, the action history and the
// profile store. Each returns the exit status; the command table names them.
class Vorlix_CliLocal
{
public:
    static int modes(const Vorlix_CliOptions &options);
    static int maps(const Vorlix_CliOptions &options);
    static int modifiers(const Vorlix_CliOptions &options);
    static int history(const Vorlix_CliOptions &options);
    // "profiles list|add|remove": runs the action named by the first word.
    static int profiles(const Vorlix_CliOptions &options);
    // The action called name; nullptr for an unknown one.
    static const Vorlix_CliProfileAction *findProfileAction(const QString &name);

    // The saved profile called name; false with error set when there is none. When its password
    // could not be read, `secretStoreUnavailable` tells whether the secret service was to blame.
    static bool findProfile(const QString &name, SProfile &profile, QString &error,
                            bool *secretStoreUnavailable = nullptr);

private:
    static int listProfiles(const Vorlix_CliOptions &options);
    static int addProfile(const Vorlix_CliOptions &options);
    static int removeProfile(const Vorlix_CliOptions &options);
};
