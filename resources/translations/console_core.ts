<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>GameRules</name>
    <message><source>Crash Site</source><translation>Crash Site</translation></message>
    <message><source>Capture the Relay</source><translation>Capture the Relay</translation></message>
    <message><source>Team Deathmatch</source><translation>Team Deathmatch</translation></message>
    <message><source>Deathmatch</source><translation>Deathmatch</translation></message>
    <message><source>Extraction</source><translation>Extraction</translation></message>
    <message><source>Assault</source><translation>Assault</translation></message>
    <message><source>Hunter</source><translation>Hunter</translation></message>
    <message><source>Spears</source><translation>Spears</translation></message>
</context>
<context>
    <name>GameRulesDescriptions</name>
    <message><source>Crash Site</source><translation>Alien pods crash at random spots on the map; teams score by holding the site until the pod is spent.</translation></message>
    <message><source>Capture the Relay</source><translation>Each team defends its own relay and scores by carrying the enemy&apos;s relay back to its own base.</translation></message>
    <message><source>Team Deathmatch</source><translation>Two teams fight each other; every kill scores a point for the team and the team with most kills wins.</translation></message>
    <message><source>Deathmatch</source><translation>Every player for themselves; the player with the most kills when the round ends wins.</translation></message>
    <message><source>Extraction</source><translation>Attackers steal ceph tick canisters and carry them to an extraction point while defenders guard them.</translation></message>
    <message><source>Assault</source><translation>Attackers without nanosuits try to download data from terminals held by cloaked defenders; one life each.</translation></message>
    <message><source>Hunter</source><translation>Two cloaked hunters with bows stalk the CELL troopers; every trooper killed joins the hunters.</translation></message>
    <message><source>Spears</source><translation>Teams fight to capture and hold three spears spread across the map; held spears score over time.</translation></message>
</context>
<context>
    <name>Maps</name>
    <message><source>Airport</source><translation>Airport</translation></message>
    <message><source>Brooklyn Bridge</source><translation>Brooklyn Bridge</translation></message>
    <message><source>Financial District</source><translation>Financial District</translation></message>
    <message><source>Central Cavern</source><translation>Central Cavern</translation></message>
    <message><source>East River</source><translation>East River</translation></message>
    <message><source>Hydro dam</source><translation>Hydro dam</translation></message>
    <message><source>Penn Depot</source><translation>Penn Depot</translation></message>
    <message><source>Museum</source><translation>Museum</translation></message>
    <message><source>Hell&apos;s Kitchen</source><translation>Hell&apos;s Kitchen</translation></message>
    <message><source>Skyline</source><translation>Skyline</translation></message>
    <message><source>Chinatown</source><translation>Chinatown</translation></message>
    <message><source>Williamsburg</source><translation>Williamsburg</translation></message>
</context>
<context>
    <name>MapsDescriptions</name>
    <message><source>Airport</source><translation>A ruined airport with open runways and tight terminal halls.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Brooklyn Bridge</source><translation>The overgrown span of a fallen bridge and the streets below it.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Financial District</source><translation>Collapsed towers and deep ravines in the heart of old Manhattan.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Central Cavern</source><translation>A huge flooded cave with layers of rock paths and tunnels.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>East River</source><translation>A compact power station on the waterfront with close-quarter fights.
MAP SIZE: Small
RECOMMENDED: 6-10 players</translation></message>
    <message><source>Hydro dam</source><translation>A massive dam with turbine halls, walkways and long sight lines.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Penn Depot</source><translation>A rail depot of wrecked trains and overgrown platforms.
MAP SIZE: Medium
RECOMMENDED: 8-12 players</translation></message>
    <message><source>Museum</source><translation>Marble halls and courtyards of a museum taken back by nature.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Hell&apos;s Kitchen</source><translation>Flooded streets and half-sunk buildings along a river bend.
MAP SIZE: Medium
RECOMMENDED: 8-12 players</translation></message>
    <message><source>Skyline</source><translation>Rooftop gardens high above the city joined by narrow bridges.
MAP SIZE: Small
RECOMMENDED: 6-10 players</translation></message>
    <message><source>Chinatown</source><translation>Swampy alleys and wooden boardwalks between crumbling shops.
MAP SIZE: Large
RECOMMENDED: 10-12 players</translation></message>
    <message><source>Williamsburg</source><translation>A grounded tanker and the docks around it under the Nanodome.
MAP SIZE: Medium
RECOMMENDED: 8-12 players</translation></message>
</context>
<context>
    <name>Modifiers</name>
    <message><source>Standard</source><translation>Standard</translation></message>
    <message><source>Pro</source><translation>Pro</translation></message>
    <message><source>Vanilla</source><translation>Vanilla</translation></message>
    <message><source>Beginners Playground</source><translation>Beginners Playground</translation></message>
</context>
<context>
    <name>ModifiersDescriptions</name>
    <message><source>Standard</source><translation>The usual rules, weapons and nanosuit settings of the game mode.</translation></message>
    <message><source>Pro</source><translation>Reduced HUD and higher damage for experienced players.</translation></message>
    <message><source>Vanilla</source><translation>Vanilla</translation></message>
    <message><source>Beginners Playground</source><translation>Gentler rules that help new players learn the game.</translation></message>
</context>
<context>
    <name>Players</name>
    <message><source>Nickname</source><translation>Nickname</translation></message>
    <message><source>IP:PORT</source><translation>IP:PORT</translation></message>
    <message><source>Ping</source><translation>Ping</translation></message>
    <message><source>Status</source><translation>Status</translation></message>
    <message><source>Server ID</source><translation>Server ID</translation></message>
    <message><source>Profile</source><translation>Profile</translation></message>
    <message><source>Time remaining</source><translation>Time remaining</translation></message>
</context>
</TS>
