#pragma once

#include <QString>
#include <QtGlobal>

// One ban of the ban list. Bans are told apart by profile number; the server may list one
// name under several profiles.
struct SBan
{
    QString name;
    int profile = -1;
    QString timeRemaining; // as the server writes it

    bool operator==(const SBan &other) const { return profile == other.profile; }
    bool operator!=(const SBan &other) const { return !(*this == other); }
    // Every field alike: a refresh leaves such a row untouched.
    bool sameAs(const SBan &other) const
    {
        return profile == other.profile && name == other.name && timeRemaining == other.timeRemaining;
    }
};

// Lists of records grow by moving memory, as QString allows.
Q_DECLARE_TYPEINFO(SBan, Q_RELOCATABLE_TYPE);
