<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>MainWindow</name>
    <message><source>MainWindow</source><translation>MainWindow</translation></message>
    <message><source>Connection</source><translation>Connection</translation></message>
    <message><source>Server</source><translation>Server</translation></message>
    <message><source>Profiles</source><translation>Profiles</translation></message>
    <message><source>Game server</source><translation>Game server</translation></message>
    <message><source>Admin settings</source><translation>Admin settings</translation></message>
    <message><source>Server IP:</source><translation>Server IP:</translation></message>
    <message><source>Game port:</source><translation>Game port:</translation></message>
    <message><source>HTTP port:</source><translation>HTTP port:</translation></message>
    <message><source>Password:</source><translation>Password:</translation></message>
    <message><source>Display password</source><translation>Display password</translation></message>
    <message><source>Reconnect automatically</source><translation>Reconnect automatically</translation></message>
    <message><source>Connect</source><translation>Connect</translation></message>
    <message><source>Save</source><translation>Save</translation></message>
    <message><source>Delete</source><translation>Delete</translation></message>
    <message><source>Modify</source><translation>Modify</translation></message>
    <message><source>Load</source><translation>Load</translation></message>
    <message><source>File</source><translation>File</translation></message>
    <message><source>Help</source><translation>Help</translation></message>
    <message><source>Save current profile</source><translation>Save current profile</translation></message>
    <message><source>Import profiles</source><translation>Import profiles</translation></message>
    <message><source>Export profiles</source><translation>Export profiles</translation></message>
    <message><source>Show Log file</source><translation>Show Log file</translation></message>
    <message><source>Exit</source><translation>Exit</translation></message>
    <message><source>About</source><translation>About</translation></message>
    <message><source>The password of profile &apos;%1&apos; cannot be read here; please type it again</source><translation>The password of profile &apos;%1&apos; cannot be read here; please type it again</translation></message>
</context>
<context>
    <name>dialog_profilesave</name>
    <message><source>Save Profile As</source><translation>Save Profile As</translation></message>
    <message><source>Profile name:</source><translation>Profile name:</translation></message>
</context>
<context>
    <name>dialog_profilemodify</name>
    <message><source>Edit Profile</source><translation>Edit Profile</translation></message>
    <message><source>Profile info</source><translation>Profile info</translation></message>
    <message><source>Profile name:</source><translation>Profile name:</translation></message>
    <message><source>Game server</source><translation>Game server</translation></message>
    <message><source>Server IP:</source><translation>Server IP:</translation></message>
    <message><source>Game port:</source><translation>Game port:</translation></message>
    <message><source>Admin settings</source><translation>Admin settings</translation></message>
    <message><source>HTTP port:</source><translation>HTTP port:</translation></message>
    <message><source>Password:</source><translation>Password:</translation></message>
    <message><source>Display password</source><translation>Display password</translation></message>
    <message><source>Reconnect automatically</source><translation>Reconnect automatically</translation></message>
</context>
<context>
    <name>General</name>
    <message><source>Profile &apos;%1&apos; could not be saved. The log file tells why.</source><translation>Profile &apos;%1&apos; could not be saved. The log file tells why.</translation></message>
    <message><source>Profile &apos;%1&apos; could not be changed. The log file tells why.</source><translation>Profile &apos;%1&apos; could not be changed. The log file tells why.</translation></message>
</context>
</TS>
