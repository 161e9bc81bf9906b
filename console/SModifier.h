#pragma once

#include <QString>

// A playlist modifier of the game catalogue.
struct SModifier
{
    QString name;          // display name
    QString id;            // identifier the game server understands
    QString description;   // tooltip text
    int gameRulesMask = 0; // OR of the flags of the game modes the modifier can be combined with
};
