#pragma once

#include "console/SServer.h"

#include <QList>
#include <QString>

struct SGameRule;
struct SMap;

// Turns the latest server status into short display texts: the status strip of the console
// shows them, and a script front end can print them. Map and game mode identifiers become the
// game catalogue's display names when the catalogue knows them.
class Vorlix_ServerStatusText
{
public:
    Vorlix_ServerStatusText();
    ~Vorlix_ServerStatusText();

    Vorlix_ServerStatusText(const Vorlix_ServerStatusText &) = delete;
    Vorlix_ServerStatusText &operator=(const Vorlix_ServerStatusText &) = delete;

    // True when the record is the default one, i.e. no status reply was read yet.
    static bool isEmpty(const SServer &status);

    QString serverName(const SServer &status) const;
    // "Multiplayer/c3mp_airport" -> "Airport"; an unknown level is shown as the server wrote it.
    QString mapName(const SServer &status) const;
    // "TeamDeathMatch" -> "Team Deathmatch"; an unknown mode is shown as the server wrote it.
    QString gameModeName(const SServer &status) const;
    // "n/max"; "?" stands for a count the reply did not carry.
    static QString playersText(const SServer &status);
    // The remaining time as the server wrote it ("12:30"); "?" when it could not be read.
    static QString timeRemainingText(const SServer &status);

    // All of the above on one line, for a terminal.
    QString summary(const SServer &status) const;

    // The text shown for a field the reply did not carry.
    static QString unknownText();

private:
    QList<SMap *> maps;
    QList<SGameRule *> gameRules;
};
