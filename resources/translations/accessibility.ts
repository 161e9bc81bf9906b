<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>MainWindow</name>
    <message><source>Server IP</source><translation>Server IP</translation></message>
    <message><source>Game port</source><translation>Game port</translation></message>
    <message><source>HTTP port</source><translation>HTTP port</translation></message>
    <message><source>Password</source><translation>Password</translation></message>
</context>
<context>
    <name>dialog_profilesave</name>
    <message><source>Profile name</source><translation>Profile name</translation></message>
</context>
<context>
    <name>dialog_profilemodify</name>
    <message><source>Profile name</source><translation>Profile name</translation></message>
    <message><source>Server IP</source><translation>Server IP</translation></message>
    <message><source>Game port</source><translation>Game port</translation></message>
    <message><source>HTTP port</source><translation>HTTP port</translation></message>
    <message><source>Password</source><translation>Password</translation></message>
</context>
<context>
    <name>Vorlix_IPTextBox</name>
    <message><source>IP address, part 1</source><translation>IP address, part 1</translation></message>
    <message><source>IP address, part 2</source><translation>IP address, part 2</translation></message>
    <message><source>IP address, part 3</source><translation>IP address, part 3</translation></message>
    <message><source>IP address, part 4</source><translation>IP address, part 4</translation></message>
</context>
<context>
    <name>widget_player</name>
    <message><source>Player name</source><translation>Player name</translation></message>
    <message><source>Refresh players list</source><translation>Refresh players list</translation></message>
    <message><source>Refresh bans list</source><translation>Refresh bans list</translation></message>
    <message><source>Refresh reserved slots list</source><translation>Refresh reserved slots list</translation></message>
</context>
<context>
    <name>widget_other</name>
    <message><source>Modifiers</source><translation>Modifiers</translation></message>
</context>
<context>
    <name>widget_server</name>
    <message><source>Console page</source><translation>Console page</translation></message>
</context>
<context>
    <name>About</name>
    <message><source>%1 logo</source><translation>%1 logo</translation></message>
</context>
</TS>
