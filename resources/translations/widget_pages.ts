<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>widget_variables</name>
    <message><source>Widget_variables</source><translation>Widget_variables</translation></message>
    <message><source>Changing most of the following variables will result in the match being UNRANKED. Variables in &lt;b&gt;bold&lt;/b&gt; can be safely changed without affecting whether the match is ranked or not.</source><translation>Changing most of the following variables will result in the match being UNRANKED. Variables in &lt;b&gt;bold&lt;/b&gt; can be safely changed without affecting whether the match is ranked or not.</translation></message>
    <message><source>Misc</source><translation>Misc</translation></message>
    <message><source>Modes</source><translation>Modes</translation></message>
    <message><source>Options</source><translation>Options</translation></message>
    <message><source>Times</source><translation>Times</translation></message>
    <message><source>Reserved slot system</source><translation>Reserved slot system</translation></message>
    <message><source>HUD</source><translation>HUD</translation></message>
    <message><source>Vote system</source><translation>Vote system</translation></message>
    <message><source>Ping</source><translation>Ping</translation></message>
    <message><source>Team kills</source><translation>Team kills</translation></message>
    <message><source>Game Log</source><translation>Game Log</translation></message>
    <message><source>Data Patches</source><translation>Data Patches</translation></message>
    <message><source>g_scoreLimit</source><translation>g_scoreLimit</translation></message>
    <message><source>g_minPlayerLimit</source><translation>g_minPlayerLimit</translation></message>
    <message><source>g_numLives</source><translation>g_numLives</translation></message>
    <message><source>g_maxHealthMultiplier</source><translation>g_maxHealthMultiplier</translation></message>
    <message><source>g_mpRegenerationRate</source><translation>g_mpRegenerationRate</translation></message>
    <message><source>g_friendlyFireRatio</source><translation>g_friendlyFireRatio</translation></message>
    <message><source>g_mpHeadshotsOnly</source><translation>g_mpHeadshotsOnly</translation></message>
    <message><source>g_forceWeapon</source><translation>g_forceWeapon</translation></message>
    <message><source>g_autoAssignTeams</source><translation>g_autoAssignTeams</translation></message>
    <message><source>g_modevarivar_proHud</source><translation>g_modevarivar_proHud</translation></message>
    <message><source>g_modevarivar_disableNanosuit</source><translation>g_modevarivar_disableNanosuit</translation></message>
    <message><source>g_modevarivar_disableKillCam</source><translation>g_modevarivar_disableKillCam</translation></message>
    <message><source>g_modevarivar_disableSpectatorCam</source><translation>g_modevarivar_disableSpectatorCam</translation></message>
    <message><source>g_allowCustomLoadouts</source><translation>g_allowCustomLoadouts</translation></message>
    <message><source>g_allowSuitPerks</source><translation>g_allowSuitPerks</translation></message>
    <message><source>g_allowTeamPerks</source><translation>g_allowTeamPerks</translation></message>
    <message><source>g_allowExplosives</source><translation>g_allowExplosives</translation></message>
    <message><source>g_allowFatalityBonus</source><translation>g_allowFatalityBonus</translation></message>
    <message><source>gl_initialTime</source><translation>gl_initialTime</translation></message>
    <message><source>gl_time</source><translation>gl_time</translation></message>
    <message><source>ban_timeOut</source><translation>ban_timeOut</translation></message>
    <message><source>g_idleKickTime</source><translation>g_idleKickTime</translation></message>
    <message><source>g_gameRules_startTimerLength</source><translation>g_gameRules_startTimerLength</translation></message>
    <message><source>g_timelimit</source><translation>g_timelimit</translation></message>
    <message><source>g_autoReviveTime</source><translation>g_autoReviveTime</translation></message>
    <message><source>net_reserved_slot_system</source><translation>net_reserved_slot_system</translation></message>
    <message><source>hud_radarTypeMP</source><translation>hud_radarTypeMP</translation></message>
    <message><source>hud_dogtagsEnable</source><translation>hud_dogtagsEnable</translation></message>
    <message><source>sv_votingCooldown</source><translation>sv_votingCooldown</translation></message>
    <message><source>sv_votingRatio</source><translation>sv_votingRatio</translation></message>
    <message><source>sv_votingTimeOut</source><translation>sv_votingTimeOut</translation></message>
    <message><source>sv_votingEnable</source><translation>sv_votingEnable</translation></message>
    <message><source>sv_votingBanTime</source><translation>sv_votingBanTime</translation></message>
    <message><source>g_pingLimit</source><translation>g_pingLimit</translation></message>
    <message><source>g_pingLimitTimer</source><translation>g_pingLimitTimer</translation></message>
    <message><source>g_tk_punish</source><translation>g_tk_punish</translation></message>
    <message><source>g_tk_punish_limit</source><translation>g_tk_punish_limit</translation></message>
    <message><source>log_IncludeTime</source><translation>log_IncludeTime</translation></message>
    <message><source>log_tick</source><translation>log_tick</translation></message>
    <message><source>log_Verbosity</source><translation>log_Verbosity</translation></message>
    <message><source>log_WriteToFile</source><translation>log_WriteToFile</translation></message>
    <message><source>log_WriteToFileVerbosity</source><translation>log_WriteToFileVerbosity</translation></message>
    <message><source>g_quitOnNewDataFound</source><translation>g_quitOnNewDataFound</translation></message>
    <message><source>g_quitNumRoundsWarning</source><translation>g_quitNumRoundsWarning</translation></message>
    <message><source>g_allowedDataPatchFailCount</source><translation>g_allowedDataPatchFailCount</translation></message>
    <message><source>g_shutdownMessageRepeatTime</source><translation>g_shutdownMessageRepeatTime</translation></message>
    <message><source>g_dataRefreshFrequency</source><translation>g_dataRefreshFrequency</translation></message>
    <message><source>Set the winning score limit</source><translation>Set the winning score limit</translation></message>
    <message><source>Minimum number of players to start a match</source><translation>Minimum number of players to start a match</translation></message>
    <message><source>Set the total number of lives for each player</source><translation>Set the total number of lives for each player</translation></message>
    <message><source>Set the maximum health of each player</source><translation>Set the maximum health of each player</translation></message>
    <message><source>Set the health regeneration speed</source><translation>Set the health regeneration speed</translation></message>
    <message><source>Set the behaviour when damaging teammates</source><translation>Set the behaviour when damaging teammates</translation></message>
    <message><source>Only Headshots cause damage</source><translation>Only Headshots cause damage</translation></message>
    <message><source>Restrict all players to the same weapon type</source><translation>Restrict all players to the same weapon type</translation></message>
    <message><source>Automatically assign players to teams when match starts</source><translation>Automatically assign players to teams when match starts</translation></message>
    <message><source>Reduce the amount of information on the HUD</source><translation>Reduce the amount of information on the HUD</translation></message>
    <message><source>Set whether the nanosuit is active</source><translation>Set whether the nanosuit is active</translation></message>
    <message><source>Show the replay camera after each death</source><translation>Show the replay camera after each death</translation></message>
    <message><source>Spectate on team mates between respawns</source><translation>Spectate on team mates between respawns</translation></message>
    <message><source>Allow customized classes to be used</source><translation>Allow customized classes to be used</translation></message>
    <message><source>Allow nanosuit modules to be used</source><translation>Allow nanosuit modules to be used</translation></message>
    <message><source>Allow bonus awards for collecting dog tags</source><translation>Allow bonus awards for collecting dog tags</translation></message>
    <message><source>Allow the use of grenades and other explosive types</source><translation>Allow the use of grenades and other explosive types</translation></message>
    <message><source>Allow bonus awards for players with high death streaks</source><translation>Allow bonus awards for players with high death streaks</translation></message>
    <message><source>Time you spend in the lobby before you join the server</source><translation>Time you spend in the lobby before you join the server</translation></message>
    <message><source>Time you spend in the lobby between games</source><translation>Time you spend in the lobby between games</translation></message>
    <message><source>Sets the ban time. A time of 0 is permanent</source><translation>Sets the ban time. A time of 0 is permanent</translation></message>
    <message><source>Time to wait before kicking a player for being idle for too long (in seconds)</source><translation>Time to wait before kicking a player for being idle for too long (in seconds)</translation></message>
    <message><source>Timer before the match starts (triggered once there are enough players on the server)</source><translation>Timer before the match starts (triggered once there are enough players on the server)</translation></message>
    <message><source>Set the maximum duration of the match</source><translation>Set the maximum duration of the match</translation></message>
    <message><source>Set the delay before respawning after each death</source><translation>Set the delay before respawning after each death</translation></message>
    <message><source>Turns on/off the reserved slot system</source><translation>Turns on/off the reserved slot system</translation></message>
    <message><source>Set how enemies are shown on the radar</source><translation>Set how enemies are shown on the radar</translation></message>
    <message><source>Enabled dogtags in the game</source><translation>Enabled dogtags in the game</translation></message>
    <message><source>Controls how soon the same player can initiate another vote</source><translation>Controls how soon the same player can initiate another vote</translation></message>
    <message><source>The fraction of players that have to vote &apos;yes&apos; in order for someone to be kicked</source><translation>The fraction of players that have to vote &apos;yes&apos; in order for someone to be kicked</translation></message>
    <message><source>Controls how long until the vote ends and the results acted upon</source><translation>Controls how long until the vote ends and the results acted upon</translation></message>
    <message><source>Control whether kick voting is enabled on this server</source><translation>Control whether kick voting is enabled on this server</translation></message>
    <message><source>Time in minutes for which the user is kickbanned when kicked of the server by a vote</source><translation>Time in minutes for which the user is kickbanned when kicked of the server by a vote</translation></message>
    <message><source>Max ping a player can have before being kicked (0=disabled)</source><translation>Max ping a player can have before being kicked (0=disabled)</translation></message>
    <message><source>Time after which players can be kicked if they are over the specified ping limit</source><translation>Time after which players can be kicked if they are over the specified ping limit</translation></message>
    <message><source>Turns on/off punishment for team kills</source><translation>Turns on/off punishment for team kills</translation></message>
    <message><source>Number of team kills user will be banned for</source><translation>Number of team kills user will be banned for</translation></message>
    <message><source>0 = off (default), 1 = current time, 2 = relative time, 3 = current + relative time, 4 = absolute time in seconds since this mode was started </source><translation>0 = off (default), 1 = current time, 2 = relative time, 3 = current + relative time, 4 = absolute time in seconds since this mode was started </translation></message>
    <message><source>When not 0, writes tick log entry into the log file, every N seconds</source><translation>When not 0, writes tick log entry into the log file, every N seconds</translation></message>
    <message><source>Defines the verbosity level for log messages written to console. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments</source><translation>Defines the verbosity level for log messages written to console. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments</translation></message>
    <message><source>Toggle whether to write log to file (game.log)</source><translation>Toggle whether to write log to file (game.log)</translation></message>
    <message><source>Defines the verbosity level for log messages written to files. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments</source><translation>Defines the verbosity level for log messages written to files. -1 = suppress all logs (including eAlways), 0 = suppress all logs (except eAlways), 1 = additional errors, 2 = additional warnings, 3 = additional messages, 4 = additional comments</translation></message>
    <message><source>Close the server down if a new data patch is found on the web server</source><translation>Close the server down if a new data patch is found on the web server</translation></message>
    <message><source>Number of rounds to wait before closing the server down when a new data patch is available (only applicable if g_quitOnNewDataFound = 1)</source><translation>Number of rounds to wait before closing the server down when a new data patch is available (only applicable if g_quitOnNewDataFound = 1)</translation></message>
    <message><source>Number of times downloading of data patch can fail before restarting the server (only applicable if g_quitOnNewDataFound = 1)</source><translation>Number of times downloading of data patch can fail before restarting the server (only applicable if g_quitOnNewDataFound = 1)</translation></message>
    <message><source>Frequency (in seconds) at which messages are sent out to clients warning them of server shutdown (only applicable if g_quitOnNewDataFound = 1)</source><translation>Frequency (in seconds) at which messages are sent out to clients warning them of server shutdown (only applicable if g_quitOnNewDataFound = 1)</translation></message>
    <message><source>How many hours to wait before refreshing data from web server (This applies to both the AntiCheatConfig and the DataPatch)</source><translation>How many hours to wait before refreshing data from web server (This applies to both the AntiCheatConfig and the DataPatch)</translation></message>
</context>
<context>
    <name>widget_changemap</name>
    <message><source>Widget_changemap</source><translation>Widget_changemap</translation></message>
    <message><source>Game modes</source><translation>Game modes</translation></message>
    <message><source>Map details</source><translation>Map details</translation></message>
    <message><source>map screenshot</source><translation>map screenshot</translation></message>
    <message><source>Maps</source><translation>Maps</translation></message>
    <message><source>map description</source><translation>map description</translation></message>
    <message><source>Change map</source><translation>Change map</translation></message>
</context>
<context>
    <name>widget_other</name>
    <message><source>Widget_other</source><translation>Widget_other</translation></message>
    <message><source>Playlist</source><translation>Playlist</translation></message>
    <message><source>Run playlist</source><translation>Run playlist</translation></message>
    <message><source>startPlaylist</source><translation>startPlaylist</translation></message>
    <message><source>Commands</source><translation>Commands</translation></message>
    <message><source>Start game</source><translation>Start game</translation></message>
    <message><source>gl_startGame</source><translation>gl_startGame</translation></message>
</context>
</TS>
