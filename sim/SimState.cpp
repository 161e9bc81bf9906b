/*
 * Simulates the game server's console for the admin service. execute splits a command line into a
 * lowercased first word and the trimmed rest, admits only challenge and authenticate until the
 * caller's SimLogin is authorized, and dispatches to handlers that read and change the shared
 * state (players, bans, reserved slots, console variables, map, rules and modifier). Each handler
 * returns console-style text. Time comes from now(), which scales the elapsed clock by clockRate
 * and drives challenges, the round clock and ban expiry. Variables are keyed by lowercased name
 * and seeded from Vorlix_VariableTable, and names not online get profile numbers from the
 * newProfile counter.
 */
#include "sim/SimState.h"

#include "console/Vorlix_VariableTable.h"
#include "net/Vorlix_RpcServer.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

namespace {

// The rules and headings give 32, 10 and 14 columns between the bars, matching the leftJustified
// widths used by banStatus and reservedSlotList.
const char *const kRule = "+--------------------------------+----------+--------------+";
const char *const kSlotRule = "+--------------------------------+----------+";
const char *const kBanHeading = "|              Name              | Profile  |Time Remaining|";
const char *const kSlotHeading = "|              Name              | Profile  |";
const char *const kSeparator = "-----------------------------------------";

// These are the accepted ids for gl_gamerules and for the rules half of startplaylist; canonical
// hands back the spelling stored here.
const QStringList &gameRulesIds()
{
    static const QStringList ids = {
        QStringLiteral("CrashSite"),
        QStringLiteral("CaptureTheRelay"),
        QStringLiteral("TeamDeathMatch"),
        QStringLiteral("DeathMatch"),
        QStringLiteral("Extraction"),
        QStringLiteral("Assault"),
        QStringLiteral("Hunter"),
        QStringLiteral("Spears"),
    };
    return ids;
}

// These are the accepted ids for gl_map; startplaylist always switches to the first one.
const QStringList &mapIds()
{
    static const QStringList ids = {
        QStringLiteral("c3mp_airport"),
        QStringLiteral("c3mp_bridge"),
        QStringLiteral("c3mp_canyon"),
        QStringLiteral("c3mp_cave"),
        QStringLiteral("c3mp_con_ed"),
        QStringLiteral("c3mp_dam"),
        QStringLiteral("c3mp_fields"),
        QStringLiteral("c3mp_museum"),
        QStringLiteral("c3mp_river"),
        QStringLiteral("c3mp_rooftop_gardens"),
        QStringLiteral("c3mp_swamp_boat"),
        QStringLiteral("c3mp_tanker"),
    };
    return ids;
}

// These are the accepted ids for the half of a startplaylist argument after "__".
const QStringList &modifierIds()
{
    static const QStringList ids = {
        QStringLiteral("Standard"),
        QStringLiteral("Pro"),
        QStringLiteral("Vanilla"),
        QStringLiteral("BeginnersPlayground"),
    };
    return ids;
}

// Call signs that contain none of the words the status reader keys on (name, id, ip, ping,
// state, profile), so every generated player reads back as itself.
const QStringList &callSigns()
{
    static const QStringList names = {
        QStringLiteral("Nomad"),
        QStringLiteral("Prophet"),
        QStringLiteral("Psycho"),
        QStringLiteral("Hawk"),
        QStringLiteral("Raven"),
        QStringLiteral("Ghost"),
        QStringLiteral("Falcon"),
        QStringLiteral("Kestrel"),
        QStringLiteral("Jester"),
        QStringLiteral("Wolf"),
        QStringLiteral("Cobra"),
        QStringLiteral("Maverick"),
        QStringLiteral("Sparrow"),
        QStringLiteral("Tango"),
        QStringLiteral("Lynx"),
        QStringLiteral("Orca"),
        QStringLiteral("Badger"),
        QStringLiteral("Corsair"),
        QStringLiteral("Dagger"),
        QStringLiteral("Hammer"),
    };
    return names;
}

// The canonical spelling of id in list, matched ignoring case; empty when it is not there.
QString canonical(const QStringList &list, const QString &id)
{
    // The scan is linear and the first case-insensitive match wins, so "crashsite" yields
    // "CrashSite".
    for (const QString &entry : list) {
        if (entry.compare(id, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// Formats minutes and zero-padded seconds: 125 gives "2:05", negatives give "0:00", and minutes
// are not capped (3725 gives "62:05").
QString clockText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The status line's form: hours and minutes, as the console reads it ("0:25", "1:05").
QString hoursMinutesText(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// maxPlayers is at least 16 even with fewer generated players, and equals players above that.
SimState::SimState(const QString &password, int players, const QString &serverAddress)
    : password(password)
    , serverAddress(serverAddress)
    , maxPlayers(qMax(16, players))
{
    // Names are lowercased here so that variable() and setVariable find them whatever case the
    // caller uses.
    for (const SVariableDefinition &definition : Vorlix_VariableTable::variables())
        variables.insert(QString::fromLatin1(definition.name).toLower(), definition.initial);

    // Each player draws two address bytes, then ping, then profile, in that order; changing the
    // order changes every generated value.
    QRandomGenerator random(4711); // the same server every run
    for (int i = 0; i < players; ++i) {
        Player player;
        const QStringList &names = callSigns();
        // Call signs wrap around with a count suffix after the first pass; with the 20 names, i =
        // 20 gives "Nomad_2" and i = 45 gives "Ghost_3".
        player.name = names.at(i % names.size());
        if (i >= names.size())
            player.name += QStringLiteral("_%1").arg(i / names.size() + 1);
        player.id = i + 1;
        // bounded excludes its upper limit, so each address byte is 1 to 254, ping is 18 to 159
        // and profile is 30000001 to 30999999. The port 64100 + i differs for each player.
        player.ip = QStringLiteral("10.0.%1.%2:%3").arg(random.bounded(1, 255)).arg(random.bounded(1, 255)).arg(64100 + i);
        player.ping = random.bounded(18, 160);
        player.profile = 30000000 + random.bounded(1, 999999);
        m_players.append(player);
    }
    // now() counts from this moment.
    clock.start();
}

qint64 SimState::now() const
{
    // Elapsed milliseconds are multiplied by clockRate, so rounds and bans advance clockRate times
    // as fast as real time.
    return clock.elapsed() * clockRate;
}

double SimState::variable(const QString &name) const
{
    // An unknown name reads as 0.
    return variables.value(name.toLower());
}

QString SimState::execute(const QString &command, SimLogin &login)
{
    // The split is at the first space only, and only the word is lowercased: "  Kick Nomad_2 "
    // gives word "kick" and argument "Nomad_2".
    const QString trimmed = command.trimmed();
    const int blank = trimmed.indexOf(QLatin1Char(' '));
    const QString word = (blank < 0 ? trimmed : trimmed.left(blank)).toLower();
    const QString argument = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();

    if (word == QLatin1String("challenge")) {
        // As the engine does: the server clock as decimal text, not a random nonce.
        login.challenge = QString::number(double(now()) / 1000.0, 'f', 3);
        return login.challenge;
    }
    if (word == QLatin1String("authenticate")) {
        QString reply = authenticate(argument, login);
        // Because the challenge is cleared after every attempt, a second authenticate without a
        // new challenge fails in authenticate.
        login.challenge.clear(); // one attempt per challenge
        // A failed login asks the server to close the connection.
        login.close = !login.authorized;
        return reply;
    }
    // Every other command needs an authorized login, and a single attempt without one closes the
    // connection.
    if (!login.authorized) {
        login.close = true;
        return QStringLiteral("Illegal Command");
    }

    if (word == QLatin1String("status"))
        return status();
    if (word == QLatin1String("ban_status"))
        return banStatus();
    if (word == QLatin1String("net_list_reserved_slot"))
        return reservedSlotList();
    if (word == QLatin1String("kick"))
        return kick(argument);
    if (word == QLatin1String("ban"))
        return ban(argument);
    if (word == QLatin1String("ban_remove"))
        return removeBan(argument);
    if (word == QLatin1String("net_add_reserved_slot"))
        return addSlot(argument);
    if (word == QLatin1String("net_remove_reserved_slot"))
        return removeSlot(argument);
    if (word == QLatin1String("gl_gamerules"))
        return setGameRules(argument);
    if (word == QLatin1String("gl_map"))
        return setMap(argument);
    if (word == QLatin1String("gl_startgame")) {
        // gl_startgame restarts the round clock and leaves the rules and the map unchanged.
        roundStart = now();
        return QStringLiteral("Starting game: %1 on %2").arg(gameRules, map);
    }
    if (word == QLatin1String("startplaylist"))
        return startPlaylist(argument);
    if (word == QLatin1String("sv_say")) {
        // Failures carry a marker the clients recognise; what was said is echoed.
        if (argument.isEmpty())
            return QStringLiteral("[Error] Usage: sv_say <message>");
        return QStringLiteral("Said to all players: %1").arg(argument);
    }
    // Names passed to setUnknownVariables fall through to the unknown-command reply even when the
    // variable table knows them.
    if (const SVariableDefinition *definition = Vorlix_VariableTable::find(word);
        definition && !unknownVariables.contains(word)) {
        // A bare variable name reads the value, and a name with an argument sets it.
        if (argument.isEmpty())
            return variableLine(*definition);
        return setVariable(*definition, argument);
    }
    return QStringLiteral("[Warning] Unknown command: ") + trimmed;
}

QString SimState::authenticate(const QString &code, SimLogin &login) const
{
    // Without a pending challenge the attempt always fails, whatever the code.
    if (login.challenge.isEmpty()) {
        login.authorized = false;
        return QStringLiteral("Authorization Failed");
    }
    // Vorlix_RpcServer::answerMatches checks the code against this login's challenge and the
    // server password.
    login.authorized = Vorlix_RpcServer::answerMatches(login.challenge, password, code);
    return login.authorized ? QStringLiteral("authorized") : QStringLiteral("Authorization Failed");
}

qint64 SimState::minutesRemaining() const
{
    // A time limit of 0 means none on the real server; a demo round still wants a clock.
    const double limit = variables.value(QStringLiteral("g_timelimit"));
    // A fractional limit is truncated: 2.5 gives a 2-minute round.
    const qint64 roundMs = (limit > 0 ? qint64(limit) : kDefaultRoundMinutes) * 60000;
    // When a round is over the next one starts at once, as on a server running a rotation.
    const qint64 left = roundMs - (now() - roundStart) % roundMs;
    // 900000 ms gives 15 minutes, 60001 ms gives 2, and 1 ms gives 1.
    return (left + 59999) / 60000; // whole minutes, rounded up: never 0:00 while a round runs
}

QString SimState::status() const
{
    QStringList lines;
    // The ip line always appends port 64087 to serverAddress.
    lines << QString::fromLatin1(kSeparator)
          << QStringLiteral("Server Status:")
          << QStringLiteral("name: Vorlix Simulated Server")
          << QStringLiteral("ip: %1:64087").arg(serverAddress)
          << QStringLiteral("version: 1.3.0.1186")
          << QStringLiteral("level: Multiplayer/%1").arg(map)
          << QStringLiteral("gamerules: %1").arg(gameRules)
          << QStringLiteral("players: %1/%2").arg(m_players.size()).arg(maxPlayers)
          << QStringLiteral("time remaining: %1").arg(hoursMinutesText(minutesRemaining()))
          << QString::fromLatin1(kSeparator)
          << QStringLiteral("Connection Status:");
    for (const Player &player : m_players) {
        lines << QStringLiteral("name: ") + player.name
                     + QStringLiteral("  id: %1  ip: %2  ping: %3  state: %4 profile: %5")
                           .arg(player.id)
                           .arg(player.ip)
                           .arg(player.ping)
                           .arg(player.state)
                           .arg(player.profile);
    }
    // The reply ends with a newline after its last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void SimState::dropExpiredBans()
{
    const qint64 current = now();
    // An expiresAt of -1 marks a permanent ban, which is never dropped; a timed ban whose expiry
    // equals now counts as expired.
    bans.removeIf([current](const Ban &ban) { return ban.expiresAt >= 0 && ban.expiresAt <= current; });
}

QString SimState::banStatus()
{
    dropExpiredBans();
    const qint64 current = now();
    QStringList lines;
    lines << QString::fromLatin1(kRule) << QString::fromLatin1(kBanHeading) << QString::fromLatin1(kRule);
    for (const Ban &ban : bans) {
        // Integer division truncates the seconds left, so 125900 ms shows "2:05".
        const QString remaining = ban.expiresAt < 0 ? QStringLiteral("Permanent")
                                                    : clockText((ban.expiresAt - current) / 1000);
        lines << QLatin1Char('|') + ban.name.leftJustified(32) + QLatin1Char('|')
                     + QString::number(ban.profile).leftJustified(10) + QLatin1Char('|')
                     + remaining.leftJustified(14) + QLatin1Char('|');
    }
    lines << QString::fromLatin1(kRule);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool SimState::slotSystemActive() const
{
    // Any nonzero value switches on the reserved-slot commands.
    return variables.value(QStringLiteral("net_reserved_slot_system")) != 0;
}

QString SimState::reservedSlotList() const
{
    if (!slotSystemActive())
        return QStringLiteral("[Reserved slots] System not active");
    QStringList lines;
    lines << QString::fromLatin1(kSlotRule) << QString::fromLatin1(kSlotHeading) << QString::fromLatin1(kSlotRule);
    for (const Slot &slot : reservedSlots)
        lines << QLatin1Char('|') + slot.name.leftJustified(32) + QLatin1Char('|')
                     + QString::number(slot.profile).leftJustified(10) + QLatin1Char('|');
    lines << QString::fromLatin1(kSlotRule);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString SimState::variableLine(const SVariableDefinition &definition) const
{
    const double value = variables.value(QString::fromLatin1(definition.name).toLower());
    // With no decimals the value is shown truncated to an integer; otherwise it is shown with up
    // to 10 significant digits.
    const QString text = definition.decimals == 0 ? QString::number(qint64(value)) : QString::number(value, 'g', 10);
    return QStringLiteral("    $3%1 = $6%2 $5[DUMPTODISK]$4").arg(QString::fromLatin1(definition.label), text);
}

QString SimState::setVariable(const SVariableDefinition &definition, const QString &text)
{
    bool ok = false;
    double value = text.toDouble(&ok); // QString::toDouble reads the C locale
    // "inf" and "nan" parse but are refused by the isfinite check.
    if (!ok || !std::isfinite(value))
        return QStringLiteral("[Error] Invalid value '%1' for %2").arg(text, QString::fromLatin1(definition.label));
    // The value is rounded to the variable's decimals and then clamped: with 1 decimal, "2.46"
    // becomes 2.5, and with a maximum of 2 it is stored as 2.
    const double scale = std::pow(10.0, definition.decimals);
    value = std::round(value * scale) / scale;
    value = qBound(definition.minimum, value, definition.maximum);
    variables.insert(QString::fromLatin1(definition.name).toLower(), value);
    return variableLine(definition);
}

int SimState::newProfile()
{
    // Profiles for names that are not online are handed out in rising order, one per call.
    return nextProfile++;
}

QString SimState::kick(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("[Error] Usage: kick <player name>");
    for (int i = 0; i < m_players.size(); ++i) {
        // The match is exact and case-sensitive, and only the first player with that name is
        // removed.
        if (m_players.at(i).name == name) {
            m_players.removeAt(i);
            return QStringLiteral("Player '%1' has been kicked").arg(name);
        }
    }
    return QStringLiteral("Player '%1' not found").arg(name);
}

QString SimState::ban(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("[Error] Usage: ban <player name>");
    // Expired bans are dropped first so that one no longer blocks banning the same name again.
    dropExpiredBans();
    for (const Ban &ban : bans) {
        if (ban.name == name)
            return QStringLiteral("[Warning] Player '%1' is already banned").arg(name);
    }
    Ban ban;
    ban.name = name;
    ban.profile = 0;
    // A player who is online keeps their profile and is removed from the server; any other name
    // gets a fresh profile below.
    for (int i = 0; i < m_players.size(); ++i) {
        if (m_players.at(i).name == name) {
            ban.profile = m_players.at(i).profile;
            m_players.removeAt(i);
            break;
        }
    }
    if (ban.profile == 0)
        ban.profile = newProfile();
    const double minutes = variables.value(QStringLiteral("ban_timeout"));
    // ban_timeout is in minutes: 30 gives now() + 1800000, and 0 or less gives a permanent ban.
    ban.expiresAt = minutes > 0 ? now() + qint64(minutes * 60000) : -1;
    bans.append(ban);
    return QStringLiteral("Player '%1' has been banned").arg(name);
}

QString SimState::removeBan(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("[Error] Usage: ban_remove <player name>");
    dropExpiredBans();
    for (int i = 0; i < bans.size(); ++i) {
        // The argument matches either the name or the profile number as text, so "ban_remove
        // 30012345" works too.
        if (bans.at(i).name == name || QString::number(bans.at(i).profile) == name) {
            const QString banned = bans.takeAt(i).name;
            return QStringLiteral("Ban of '%1' removed").arg(banned);
        }
    }
    return QStringLiteral("[Warning] Ban of '%1' not found").arg(name);
}

QString SimState::addSlot(const QString &name)
{
    if (!slotSystemActive())
        return QStringLiteral("[Reserved slots] System not active");
    if (name.isEmpty())
        return QStringLiteral("[Error] Usage: net_add_reserved_slot <player name>");
    for (const Slot &slot : reservedSlots) {
        if (slot.name == name)
            return QStringLiteral("[Warning] [Reserved slots] '%1' already holds a reserved slot").arg(name);
    }
    Slot slot;
    slot.name = name;
    // There is no break, so if several players share the name the last one's profile is used.
    for (const Player &player : m_players) {
        if (player.name == name)
            slot.profile = player.profile;
    }
    // A name with no matching player gets a fresh profile from newProfile.
    if (slot.profile == 0)
        slot.profile = newProfile();
    reservedSlots.append(slot);
    return QStringLiteral("[Reserved slots] Added '%1'").arg(name);
}

QString SimState::removeSlot(const QString &name)
{
    if (!slotSystemActive())
        return QStringLiteral("[Reserved slots] System not active");
    // There is no usage check here, so an empty name simply ends in the not-found warning.
    for (int i = 0; i < reservedSlots.size(); ++i) {
        if (reservedSlots.at(i).name == name) {
            reservedSlots.removeAt(i);
            return QStringLiteral("[Reserved slots] Removed '%1'").arg(name);
        }
    }
    return QStringLiteral("[Warning] [Reserved slots] '%1' not found").arg(name);
}

QString SimState::setGameRules(const QString &id)
{
    const QString rules = canonical(gameRulesIds(), id);
    if (rules.isEmpty())
        return QStringLiteral("[Error] Unknown game rules '%1'").arg(id);
    gameRules = rules;
    return QStringLiteral("Game rules set to %1").arg(rules);
}

QString SimState::setMap(const QString &id)
{
    const QString level = canonical(mapIds(), id);
    if (level.isEmpty())
        return QStringLiteral("[Error] Unknown level '%1'").arg(id);
    map = level;
    // Loading a map restarts the round clock.
    roundStart = now();
    return QStringLiteral("Loading level Multiplayer/%1 (%2)").arg(level, gameRules);
}

QString SimState::startPlaylist(const QString &argument)
{
    // The argument is "rules__modifier", split at the first "__": "teamdeathmatch__pro" gives
    // TeamDeathMatch and Pro, each matched ignoring case.
    const int separator = argument.indexOf(QLatin1String("__"));
    const QString rules = separator < 0 ? QString() : canonical(gameRulesIds(), argument.left(separator));
    const QString chosen = separator < 0 ? QString() : canonical(modifierIds(), argument.mid(separator + 2));
    if (rules.isEmpty() || chosen.isEmpty())
        return QStringLiteral("[Error] Unknown playlist '%1'").arg(argument);
    if (rules == QLatin1String("Assault") && chosen == QLatin1String("Vanilla"))
        return QStringLiteral("[Error] Playlist '%1' is not available").arg(argument);
    gameRules = rules;
    modifier = chosen;
    // A playlist always starts on the first map id.
    map = mapIds().first();
    roundStart = now();
    return QStringLiteral("Playlist %1__%2 started").arg(rules, chosen);
}

void SimState::setUnknownVariables(const QStringList &names)
{
    unknownVariables.clear();
    // Names are stored trimmed and lowercased to match the lowercased word that execute compares.
    for (const QString &name : names)
        unknownVariables.append(name.trimmed().toLower());
}

void SimState::addGeneratedBans(int count)
{
    bans.reserve(bans.size() + count);
    for (int i = 0; i < count; ++i) {
        Ban ban;
        ban.name = QStringLiteral("Banned_%1").arg(i);
        ban.profile = newProfile();
        // Every third ban (i % 3 == 0) is permanent, and the others expire after i % 600 + 1
        // minutes, so i = 1 and i = 601 both last 2 minutes.
        ban.expiresAt = i % 3 == 0 ? -1 : now() + qint64(i % 600 + 1) * 60000;
        bans.append(ban);
    }
}

void SimState::addGeneratedSlots(int count)
{
    reservedSlots.reserve(reservedSlots.size() + count);
    for (int i = 0; i < count; ++i)
        reservedSlots.append({QStringLiteral("Reserved_%1").arg(i), newProfile()});
    // Generating slots also switches the slot system on, so the list can be read back.
    if (count > 0)
        variables.insert(QStringLiteral("net_reserved_slot_system"), 1);
}
