/*
 * Holds two fixed tables: the server variables the console can edit, and the group boxes they sit
 * in, with lookups by name. variables() gives each variable its group title, its row inside that
 * group, a label, a command name, a numeric range, decimals, step, initial value, a bold flag and
 * a description. groups() describes the boxes under the same titles, with their object and layout
 * names and their grid placement. find() and names() both read variables(), so they see entries in
 * the order listed.
 */
#include "console/Vorlix_VariableTable.h"

// The table is built once, on the first call, as a function-local static and returned by
// reference. Every caller shares one list that lives until the program ends. The ranges hold whole
// and fractional limits alike: g_maxHealthMultiplier runs from 0 to 99 with one decimal and a step
// of 0.1. sv_votingBanTime has 0.1 as both its minimum and its initial value, and g_forceWeapon
// has -1 as both.
const QList<SVariableDefinition> &Vorlix_VariableTable::variables()
{
    // group, row, label, command name, minimum, maximum, decimals, step, initial, bold, description
    static const QList<SVariableDefinition> table = {
        {"Misc", 0, "g_scoreLimit", "g_scoreLimit", 0, 999, 0, 1, 0, false,
         "Set the winning score limit"},
        {"Misc", 1, "g_minPlayerLimit", "g_minplayerlimit", 1, 16, 0, 1, 1, false,
         "Minimum number of players to start a match"},
        {"Misc", 2, "g_numLives", "g_numLives", 0, 999, 0, 1, 0, false,
         "Set the total number of lives for each player"},
        {"Misc", 3, "g_maxHealthMultiplier", "g_maxHealthMultiplier", 0, 99, 1, 0.1, 0, false,
         "Set the maximum health of each player"},
        {"Misc", 4, "g_mpRegenerationRate", "g_mpRegenerationRate", 0, 2, 0, 1, 0, false,
         "Set the health regeneration speed"},
        {"Misc", 5, "g_friendlyFireRatio", "g_friendlyfireratio", 0, 1, 0, 1, 0, false,
         "Set the behaviour when damaging teammates"},
        {"Misc", 6, "g_mpHeadshotsOnly", "g_mpHeadshotsOnly", 0, 1, 0, 1, 0, false,
         "Only Headshots cause damage"},
        {"Misc", 7, "g_forceWeapon", "g_forceWeapon", -1, 50, 0, 1, -1, false,
         "Restrict all players to the same weapon type"},
        {"Misc", 8, "g_autoAssignTeams", "g_autoAssignTeams", 0, 1, 0, 1, 0, true,
         "Automatically assign players to teams when match starts"},
        {"Modes", 0, "g_modevarivar_proHud", "g_modevarivar_proHud", 0, 1, 0, 1, 0, false,
         "Reduce the amount of information on the HUD"},
        {"Modes", 1, "g_modevarivar_disableNanosuit", "g_modevarivar_disableNanosuit", 0, 1, 0, 1, 0, false,
         "Set whether the nanosuit is active"},
        {"Modes", 2, "g_modevarivar_disableKillCam", "g_modevarivar_disableKillCam", 0, 1, 0, 1, 0, false,
         "Show the replay camera after each death"},
        {"Modes", 3, "g_modevarivar_disableSpectatorCam", "g_modevarivar_disableSpectatorCam", 0, 1, 0, 1, 0, false,
         "Spectate on team mates between respawns"},
        {"Options", 0, "g_allowCustomLoadouts", "g_allowCustomLoadouts", 0, 1, 0, 1, 0, false,
         "Allow customized classes to be used"},
        {"Options", 1, "g_allowSuitPerks", "g_allowSuitPerks", 0, 1, 0, 1, 0, false,
         "Allow nanosuit modules to be used"},
        {"Options", 2, "g_allowTeamPerks", "g_allowTeamPerks", 0, 1, 0, 1, 0, false,
         "Allow bonus awards for collecting dog tags"},
        {"Options", 4, "g_allowExplosives", "g_allowExplosives", 0, 1, 0, 1, 0, false,
         "Allow the use of grenades and other explosive types"},
        {"Options", 3, "g_allowFatalityBonus", "g_allowFatalityBonus", 0, 1, 0, 1, 0, false,
         "Allow bonus awards for players with high death streaks"},
        {"Times", 0, "gl_initialTime", "gl_initialTime", 0, 999, 0, 1, 0, true,
         "Time you spend in the lobby before you join the server"},
        {"Times", 1, "gl_time", "gl_time", 0, 999, 0, 1, 0, true,
         "Time you spend in the lobby between games"},
        {"Times", 2, "ban_timeOut", "ban_timeout", 0, 999, 0, 1, 0, false,
         "Sets the ban time. A time of 0 is permanent"},
        {"Times", 3, "g_idleKickTime", "g_idlekicktime", 0, 999, 0, 1, 0, true,
         "Time to wait before kicking a player for being idle for too long (in seconds)"},
        {"Times", 4, "g_gameRules_startTimerLength", "g_gameRules_startTimerLength", 0, 999, 0, 1, 0, true,
         "Timer before the match starts (triggered once there are enough players on the server)"},
        {"Times", 5, "g_timelimit", "g_timelimit", 0, 999, 0, 1, 0, false,
         "Set the maximum duration of the match"},
        {"Times", 6, "g_autoReviveTime", "g_autoReviveTime", 0, 999, 0, 1, 0, false,
         "Set the delay before respawning after each death"},
        {"Reserved slot system", 0, "net_reserved_slot_system", "net_reserved_slot_system", 0, 1, 0, 1, 0, false,
         "Turns on/off the reserved slot system"},
        {"HUD", 0, "hud_radarTypeMP", "hud_radarTypeMP", 0, 2, 0, 1, 0, false,
         "Set how enemies are shown on the radar"},
        {"HUD", 1, "hud_dogtagsEnable", "hud_dogtagsEnable", 0, 1, 0, 1, 0, false,
         "Enabled dogtags in the game"},
        {"Vote system", 0, "sv_votingCooldown", "sv_votingcooldown", 1, 10000000, 0, 1, 1, false,
         "Controls how soon the same player can initiate another vote"},
        {"Vote system", 1, "sv_votingRatio", "sv_votingratio", 0, 1, 1, 0.1, 0, false,
         "The fraction of players that have to vote 'yes' in order for someone to be kicked"},
        {"Vote system", 2, "sv_votingTimeOut", "sv_votingtimeout", 1, 10000000, 0, 1, 1, false,
         "Controls how long until the vote ends and the results acted upon"},
        {"Vote system", 3, "sv_votingEnable", "sv_votingenable", 0, 1, 0, 1, 0, false,
         "Control whether kick voting is enabled on this server"},
        {"Vote system", 4, "sv_votingBanTime", "sv_votingbantime", 0.1, 999999, 1, 0.1, 0.1, false,
         "Time in minutes for which the user is kickbanned when kicked of the server by a vote"},
        {"Ping", 0, "g_pingLimit", "g_pinglimit", 0, 999, 0, 1, 0, true,
         "Max ping a player can have before being kicked (0=disabled)"},
        {"Ping", 1, "g_pingLimitTimer", "g_pinglimittimer", 0, 999, 0, 1, 0, true,
         "Time after which players can be kicked if they are over the specified ping limit"},
        {"Team kills", 0, "g_tk_punish", "g_tk_punish", 0, 1, 0, 1, 0, true,
         "Turns on/off punishment for team kills"},
        {"Team kills", 1, "g_tk_punish_limit", "g_tk_punish_limit", 0, 999, 0, 1, 0, true,
         "Number of team kills user will be banned for"},
        {"Game Log", 0, "log_IncludeTime", "log_IncludeTime", 0, 4, 0, 1, 0, false,
         "0 = off (default), 1 = current time, 2 = relative time, 3 = current + relative time, 4 = absolute time in seconds since this mode was started "},
        {"Game Log", 1, "log_tick", "log_tick", 0, 999, 0, 1, 0, false,
         "When not 0, writes tick log entry into the log file, every N seconds"},
        {"Game Log", 2, "log_Verbosity", "log_Verbosity", -1, 4, 0, 1, 0, false,
         "Defines the verbosity level for log messages written to console. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments"},
        {"Game Log", 3, "log_WriteToFile", "log_WriteToFile", 0, 1, 0, 1, 1, false,
         "Toggle whether to write log to file (game.log)"},
        {"Game Log", 4, "log_WriteToFileVerbosity", "log_WriteToFileVerbosity", -1, 4, 0, 1, 0, false,
         "Defines the verbosity level for log messages written to files. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments"},
        {"Data Patches", 0, "g_quitOnNewDataFound", "g_quitOnNewDataFound", 0, 1, 0, 1, 1, false,
         "Close the server down if a new data patch is found on the web server"},
        {"Data Patches", 1, "g_quitNumRoundsWarning", "g_quitNumRoundsWarning", 0, 999, 0, 1, 3, false,
         "Number of rounds to wait before closing the server down when a new data patch is available (only applicable if g_quitOnNewDataFound = 1)"},
        {"Data Patches", 2, "g_allowedDataPatchFailCount", "g_allowedDataPatchFailCount", 1, 999, 0, 1, 1, false,
         "Number of times downloading of data patch can fail before restarting the server (only applicable if g_quitOnNewDataFound = 1)"},
        {"Data Patches", 3, "g_shutdownMessageRepeatTime", "g_shutdownMessageRepeatTime", 1, 999, 1, 0.1, 60, false,
         "Frequency (in seconds) at which messages are sent out to clients warning them of server shutdown (only applicable if g_quitOnNewDataFound = 1)"},
        {"Data Patches", 4, "g_dataRefreshFrequency", "g_dataRefreshFrequency", 0.1, 999, 1, 0.1, 1, false,
         "How many hours to wait before refreshing data from web server (This applies to both the AntiCheatConfig and the DataPatch)"},
    };
    // The place inside a group comes from the row field, not from list order. Under Options,
    // g_allowExplosives with row 4 is listed before g_allowFatalityBonus with row 3, so anything
    // that walks the list meets them in that order. Where an entry's label and command name differ
    // at all, they differ only in letter case, as in g_minPlayerLimit and g_minplayerlimit, or
    // ban_timeOut and ban_timeout.
    return table;
}

// Built once as a static, like variables(). Each title here equals, character for character, a
// group string used in variables(), and every group string used there has exactly one entry here,
// eleven in all.
const QList<SVariableGroup> &Vorlix_VariableTable::groups()
{
    // title, object name, layout name, row, column, row span, title centred
    static const QList<SVariableGroup> table = {
        {"Misc", "groupBox_8", "gridLayout_6", 1, 0, 4, true},
        {"Modes", "groupBox_4", "gridLayout_4", 1, 1, 1, true},
        {"Options", "groupBox_3", "gridLayout_3", 1, 2, 2, true},
        {"Times", "groupBox_5", "gridLayout_5", 2, 1, 4, true},
        {"Reserved slot system", "groupBox_9", "gridLayout_9", 3, 2, 1, false},
        {"HUD", "groupBox_7", "gridLayout_7", 4, 2, 1, true},
        {"Vote system", "groupBox", "gridLayout", 5, 0, 2, true},
        {"Ping", "groupBox_6", "gridLayout_11", 5, 2, 3, true},
        {"Team kills", "groupBox_2", "gridLayout_2", 6, 1, 1, true},
        {"Game Log", "groupBox_11", "gridLayout_8", 7, 0, 1, true},
        {"Data Patches", "groupBox_10", "gridLayout_10", 7, 1, 1, true},
    };
    // Placements use grid rows 1 to 7 and columns 0 to 2. For example, Misc starts at row 1,
    // column 0 and spans 4 rows, while Modes takes a single row at row 1, column 1. "Reserved slot
    // system" is the only group whose title-centred flag is false.
    return table;
}

// Scans the variable table in order, ignoring letter case, and returns the first match as a
// pointer into the static list. That pointer stays valid for the whole life of the program.
const SVariableDefinition *Vorlix_VariableTable::find(const QString &name)
{
    for (const SVariableDefinition &variable : variables()) {
        // Because case is ignored, "G_MINPLAYERLIMIT" finds the g_minPlayerLimit entry whichever
        // of its two spellings the name field holds.
        if (name.compare(QLatin1String(variable.name), Qt::CaseInsensitive) == 0)
            return &variable;
    }
    // Reached only when no entry matches, so callers must check for nullptr before using the
    // result.
    return nullptr;
}

// Builds a new list on every call, in table order rather than row order.
QStringList Vorlix_VariableTable::names()
{
    QStringList result;
    // fromLatin1 reads each stored name byte by byte; every name in the table is plain ASCII.
    for (const SVariableDefinition &variable : variables())
        result.append(QString::fromLatin1(variable.name));
    // One string per variable, spelled as stored, so Options yields g_allowExplosives before
    // g_allowFatalityBonus.
    return result;
}
