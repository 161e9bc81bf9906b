#pragma once

#include <QString>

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
};
