#pragma once

#include <QString>
#include <QtGlobal>

// One reserved slot. Slots are given and taken by name, so the name is the key.
struct SReservedSlot
{
    QString name;
    int profile = -1;

    bool operator==(const SReservedSlot &other) const { return name == other.name; }
    bool operator!=(const SReservedSlot &other) const { return !(*this == other); }
    // Every field alike: a refresh leaves such a row untouched.
    bool sameAs(const SReservedSlot &other) const
    {
        return name == other.name && profile == other.profile;
    }
};

// Lists of records grow by moving memory, as QString allows.
Q_DECLARE_TYPEINFO(SReservedSlot, Q_RELOCATABLE_TYPE);
