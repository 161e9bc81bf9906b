<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>General</name>
    <message><source>Error</source><translation>Error</translation></message>
    <message><source>Authorization failed</source><translation>Authorization failed</translation></message>
    <message><source>Cannot connect to server</source><translation>Cannot connect to server</translation></message>
    <message><source>Cannot start the connection to server</source><translation>Cannot start the connection to server</translation></message>
    <message><source>Cannot send command &apos;%1&apos; to server</source><translation>Cannot send command &apos;%1&apos; to server</translation></message>
    <message><source>Not connected to server</source><translation>Not connected to server</translation></message>
    <message><source>Unknown command &apos;%1&apos;</source><translation>Unknown command &apos;%1&apos;</translation></message>
    <message><source>Reserved slot system is currently unactive</source><translation>Reserved slot system is currently unactive</translation></message>
    <message><source>%1 field is empty</source><translation>%1 field is empty</translation></message>
    <message><source>%1 field is not correct. Characters allowed: [A-z][0-9][_]</source><translation>%1 field is not correct. Characters allowed: [A-z][0-9][_]</translation></message>
    <message><source>%1 is 0 or not a number</source><translation>%1 is 0 or not a number</translation></message>
    <message><source>%1 value too big</source><translation>%1 value too big</translation></message>
    <message><source>Wrong IP address</source><translation>Wrong IP address</translation></message>
    <message><source>IP-address</source><translation>IP-address</translation></message>
    <message><source>Game-port</source><translation>Game-port</translation></message>
    <message><source>HTTP-port</source><translation>HTTP-port</translation></message>
    <message><source>Password</source><translation>Password</translation></message>
    <message><source>Profile-name</source><translation>Profile-name</translation></message>
    <message><source>No profile selected</source><translation>No profile selected</translation></message>
    <message><source>Profile name &apos;%1&apos; already in use</source><translation>Profile name &apos;%1&apos; already in use</translation></message>
    <message><source>&lt;Choose game mode&gt;</source><translation>&lt;Choose game mode&gt;</translation></message>
    <message><source>Player name</source><translation>Player name</translation></message>
    <message><source>The server closed the connection during the login</source><translation>The server closed the connection during the login</translation></message>
    <message><source>The connection to the server was lost</source><translation>The connection to the server was lost</translation></message>
    <message><source>The server&apos;s admin service is busy: another admin client is connected. Close it, or try again later.</source><translation>The server&apos;s admin service is busy: another admin client is connected. Close it, or try again later.</translation></message>
    <message><source>The server&apos;s reply was too large</source><translation>The server&apos;s reply was too large</translation></message>
    <message><source>This port does not answer as a game server admin service (HTTP status %1)</source><translation>This port does not answer as a game server admin service (HTTP status %1)</translation></message>
    <message><source>This port does not answer as a game server admin service</source><translation>This port does not answer as a game server admin service</translation></message>
    <message><source>The server did not complete the login</source><translation>The server did not complete the login</translation></message>
    <message><source>The server stopped answering</source><translation>The server stopped answering</translation></message>
    <message><source>The server does not know these variables: %1</source><translation>The server does not know these variables: %1</translation></message>
    <message><source>The server does not know this variable</source><translation>The server does not know this variable</translation></message>
    <message><source>Reserved slots: off</source><translation>Reserved slots: off</translation></message>
    <message><source>The reserved-slot system of this server is off</source><translation>The reserved-slot system of this server is off</translation></message>
</context>
<context>
    <name>LoadingActions</name>
    <message><source>eActionMainWindow</source><translation>Loading window</translation></message>
    <message><source>eActionProfiles</source><translation>Loading profile database</translation></message>
    <message><source>eActionsWidgetMaps</source><translation>Loading maps</translation></message>
    <message><source>eActionsWidgetPlayers</source><translation>Loading widget players</translation></message>
    <message><source>eActionsWidgetServer</source><translation>Loading widget server</translation></message>
    <message><source>eActionsWidgetVariables</source><translation>Loading widget variables</translation></message>
    <message><source>eActionsWidgetOther</source><translation>Loading widget misc</translation></message>
    <message><source>eActionsUpdateCheckStart</source><translation>Checking for updates</translation></message>
    <message><source>eActionsUpdateCheckDone</source><translation>Check for update completed</translation></message>
</context>
</TS>
