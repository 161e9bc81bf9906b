#pragma once

#include <QString>

// A game mode ("game rules" in the game's words) of the game catalogue.
struct SGameRule
{
    QString name;        // display name
    QString id;          // identifier the game server understands
    QString description; // tooltip text
    int flag = 0;        // compatibility bit of this mode
};
