#pragma once

#include "console/SBan.h"
#include "console/SPlayer.h"
#include "console/SReservedSlot.h"
#include "console/SServer.h"

#include <QList>
#include <QString>

#include <functional>

// One variable read-back as the server writes it: "$3" before the name, "$6" before the value.
struct SVariableReading
{
    enum Result {
        Ok,
        NoName,
        NoValue
    };

    Result result = NoName;
    QString entry;     // the reply's text between the first two "$3" markers
    QString name;      // the variable's name, white space simplified
    QString value;     // the value text as read, white space simplified
    double number = 0; // the value, when result is Ok
};

// What a status reply told: the server record and the players in reply order (a repeated name
// included: the players model keeps the first).
struct SStatusReading
{
    bool hasLines = false; // false: the reply was empty, nothing else is filled
    SServer server;
    bool hasPlayerLines = false; // false: no line followed the header, the server is empty
    QList<SPlayer> players;
};

// The rows of a ban-list reply in reply order (a repeated profile included).
struct SBanReading
{
    bool hasLines = false; // false: the reply was empty, a wrong ban list
    QList<SBan> bans;
};

// The rows of a reserved-slot-list reply in reply order (a repeated name included).
struct SReservedSlotReading
{
    bool hasLines = false; // false: the reply was empty, a wrong reserved-slot list
    QList<SReservedSlot> reservedSlots;
};

// Pure functions that read the server's console replies. They keep no state and log nothing:
// the callers decide what to log, and the GUI, the CLI and the tests share them.
class Vorlix_ReplyParser
{
public:
    // The reply to "status": a header describing the server, then, after the line holding
    // "Connection Status", one line per player.
    static SStatusReading parseStatus(const QString &reply);

    // The reply to "ban_status": a table of Name, Profile and Time Remaining.
    static SBanReading parseBans(const QString &reply);
    // The same rows one at a time, none kept; returns hasLines. For lists too long to hold
    // twice.
    static bool forEachBan(const QString &reply, const std::function<void(const SBan &)> &visit);

    // The reply to "net_list_reserved_slot": a table of Name and Profile.
    static SReservedSlotReading parseReservedSlots(const QString &reply);

    // Reads a variable reply; the number uses "." as decimal point whatever the locale.
    static SVariableReading parseVariable(const QString &reply);

    // The table rule and heading lines of the two list replies.
    static const QString banRule;
    static const QString banHeading;
    static const QString reservedSlotRule;
    static const QString reservedSlotHeading;
};
