<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>widget_server</name>
    <message><source>Console</source><translation>Console</translation></message>
</context>
<context>
    <name>widget_console</name>
    <message><source>Filter</source><translation>Filter</translation></message>
    <message><source>Filter the transcript</source><translation>Filter the transcript</translation></message>
    <message><source>Show refresh traffic</source><translation>Show refresh traffic</translation></message>
    <message><source>Show earlier sessions</source><translation>Show earlier sessions</translation></message>
    <message><source>Save transcript…</source><translation>Save transcript…</translation></message>
    <message><source>Save transcript</source><translation>Save transcript</translation></message>
    <message><source>Transcript</source><translation>Transcript</translation></message>
    <message><source>Console command</source><translation>Console command</translation></message>
    <message><source>Send</source><translation>Send</translation></message>
    <message><source>Command line message</source><translation>Command line message</translation></message>
    <message><source>Not sent: %1</source><translation>Not sent: %1</translation></message>
    <message><source>Text (*.txt);;JSON (*.json)</source><translation>Text (*.txt);;JSON (*.json)</translation></message>
    <message><source>Transcript saved to %1</source><translation>Transcript saved to %1</translation></message>
    <message><source>Cannot save the transcript: %1</source><translation>Cannot save the transcript: %1</translation></message>
    <message><source>[%1 more characters not kept]</source><translation>[%1 more characters not kept]</translation></message>
</context>
<context>
    <name>confirm</name>
    <message><source>Confirm</source><translation>Confirm</translation></message>
    <message><source>Do not ask again</source><translation>Do not ask again</translation></message>
    <message><source>Kick player &apos;%1&apos;?</source><translation>Kick player &apos;%1&apos;?</translation></message>
    <message><source>Ban player &apos;%1&apos;?</source><translation>Ban player &apos;%1&apos;?</translation></message>
    <message><source>Unban player &apos;%1&apos;?</source><translation>Unban player &apos;%1&apos;?</translation></message>
    <message><source>Remove the reserved slot of &apos;%1&apos;?</source><translation>Remove the reserved slot of &apos;%1&apos;?</translation></message>
    <message><source>Change the map to &apos;%1&apos; (%2)?</source><translation>Change the map to &apos;%1&apos; (%2)?</translation></message>
    <message><source>Start the game now?</source><translation>Start the game now?</translation></message>
    <message><source>Start the playlist &apos;%1&apos; with &apos;%2&apos;?</source><translation>Start the playlist &apos;%1&apos; with &apos;%2&apos;?</translation></message>
</context>
<context>
    <name>widget_changemap</name>
    <message><source>Choose a game mode and a map first</source><translation>Choose a game mode and a map first</translation></message>
    <message><source>Choose a game mode first</source><translation>Choose a game mode first</translation></message>
</context>
<context>
    <name>widget_other</name>
    <message><source>Choose a game mode and a modifier first</source><translation>Choose a game mode and a modifier first</translation></message>
    <message><source>Choose a game mode first</source><translation>Choose a game mode first</translation></message>
</context>
<context>
    <name>General</name>
    <message><source>Sending &apos;%1&apos;…</source><translation>Sending &apos;%1&apos;…</translation></message>
    <message><source>&apos;%1&apos; done</source><translation>&apos;%1&apos; done</translation></message>
    <message><source>Error: %1</source><translation>Error: %1</translation></message>
    <message><source>(%1 more sending…)</source><translation>(%1 more sending…)</translation></message>
</context>
</TS>
