#pragma once

#include <QString>

// What each role of a relay account may send to the game server.
//
// viewer: the reads (status, ban list, reserved-slot list, a variable name alone);
// moderator: also the player commands (kick, ban, unban, reserved slots);
// admin: everything else as well, including every command the relay does not know.
class Vorlix_RelayRights
{
public:
    enum Role {
        Viewer,
        Moderator,
        Admin
    };
    enum Kind {
        Read,       // answered from the cache
        Moderation, // a player command: a write
        Other,      // any other write
    };

    static QString roleName(Role role);
    // False when name is none of "viewer", "moderator", "admin".
    static bool roleFromName(const QString &name, Role &role);

    static Kind kindOf(const QString &command);
    static bool allows(Role role, const QString &command);
    // The answer to a command the role may not send.
    static QString refusal(const QString &account, Role role, const QString &command);
    // Why the command may not go to the console at all (";" or a control character), or empty.
    static QString commandProblem(const QString &command);
    // The same read written in another letter case or spacing shares its cache entry.
    static QString cacheKey(const QString &command);
};
