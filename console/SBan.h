#pragma once

#include <QString>

// One ban of the ban list. Bans are told apart by profile number; the server may list one
// name under several profiles.
struct SBan
{
    QString name;
    int profile = -1;
    QString timeRemaining; // as the server writes it

    bool operator==(const SBan &other) const { return profile == other.profile; }
    bool operator!=(const SBan &other) const { return !(*this == other); }
};
