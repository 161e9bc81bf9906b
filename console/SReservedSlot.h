#pragma once

#include <QString>

// One reserved slot. Slots are given and taken by name, so the name is the key.
struct SReservedSlot
{
    QString name;
    int profile = -1;

    bool operator==(const SReservedSlot &other) const { return name == other.name; }
    bool operator!=(const SReservedSlot &other) const { return !(*this == other); }
};
