#pragma once

#include <QString>

// A multiplayer map of the game catalogue.
struct SMap
{
    QString name;          // display name
    QString id;            // identifier the game server understands
    QString screenshot;    // resource path of the map picture
    QString description;   // three lines: a sentence, the size, the recommended player count
    int gameRulesMask = 0; // OR of the flags of the game modes the map can be played with
};
