#pragma once

#include <QString>
#include <QtGlobal>

// One connected player, as the status reply lists it. Two players are the same when their
// names are: the name is what kick, ban and reserved-slot commands address.
struct SPlayer
{
    QString name;
    int id = -1;
    QString ip;
    int ping = -1;
    int state = -1;
    int profile = -1;

    bool operator==(const SPlayer &other) const { return name == other.name; }
    bool operator!=(const SPlayer &other) const { return !(*this == other); }
    // Every field alike: a refresh leaves such a row untouched.
    bool sameAs(const SPlayer &other) const
    {
        return name == other.name && id == other.id && ip == other.ip && ping == other.ping
               && state == other.state && profile == other.profile;
    }
};

// Lists of records grow by moving memory, as QString allows.
Q_DECLARE_TYPEINFO(SPlayer, Q_RELOCATABLE_TYPE);
