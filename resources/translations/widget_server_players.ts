<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>widget_server</name>
    <message><source>Widget_server</source><translation>Widget_server</translation></message>
    <message><source>Variables</source><translation>Variables</translation></message>
    <message><source>Change map</source><translation>Change map</translation></message>
    <message><source>Players</source><translation>Players</translation></message>
    <message><source>Other</source><translation>Other</translation></message>
    <message><source>Disconnect</source><translation>Disconnect</translation></message>
</context>
<context>
    <name>widget_player</name>
    <message><source>Widget_player</source><translation>Widget_player</translation></message>
    <message><source>Players list</source><translation>Players list</translation></message>
    <message><source>Bans list</source><translation>Bans list</translation></message>
    <message><source>Reserved slots list</source><translation>Reserved slots list</translation></message>
    <message><source>&gt; R</source><translation>&gt; R</translation></message>
    <message><source>Add to Reserved slots</source><translation>Add to Reserved slots</translation></message>
    <message><source>&gt; B</source><translation>&gt; B</translation></message>
    <message><source>Add to ban list</source><translation>Add to ban list</translation></message>
    <message><source>&gt; K</source><translation>&gt; K</translation></message>
    <message><source>Kick player</source><translation>Kick player</translation></message>
    <message><source>Refresh</source><translation>Refresh</translation></message>
    <message><source>Unban</source><translation>Unban</translation></message>
    <message><source>Remove</source><translation>Remove</translation></message>
    <message><source>Manual ban</source><translation>Manual ban</translation></message>
    <message><source>Player name:</source><translation>Player name:</translation></message>
    <message><source>Ban</source><translation>Ban</translation></message>
    <message><source>Manual slot</source><translation>Manual slot</translation></message>
    <message><source>Add</source><translation>Add</translation></message>
</context>
<context>
    <name>ServerStatus</name>
    <message><source>Map:</source><translation>Map:</translation></message>
    <message><source>Reconnecting in %1 s (attempt %2)</source><translation>Reconnecting in %1 s (attempt %2)</translation></message>
    <message><source>Reconnecting (attempt %1)</source><translation>Reconnecting (attempt %1)</translation></message>
    <message><source>Mode:</source><translation>Mode:</translation></message>
    <message><source>Players:</source><translation>Players:</translation></message>
    <message><source>Time remaining:</source><translation>Time remaining:</translation></message>
    <message><source>%1 | Map: %2 | Mode: %3 | Players: %4 | Time remaining: %5</source><translation>%1 | Map: %2 | Mode: %3 | Players: %4 | Time remaining: %5</translation></message>
</context>
</TS>
