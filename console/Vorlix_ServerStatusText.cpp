/*
 * Turns a status record into display strings, using the game catalogue for readable names. The
 * constructor fills two owned lists of map and game-rule entries once. Each lookup scans them on
 * every call, and the destructor deletes them; copying is deleted, so the lists are never freed
 * twice. Fields the reply did not carry come out as unknownText().
 */
#include "console/Vorlix_ServerStatusText.h"

#include "app/Translate.h"
#include "console/SGameRule.h"
#include "console/SMap.h"
#include "console/Vorlix_DurationText.h"
#include "console/Vorlix_GameCatalogue.h"

namespace {

const char kContext[] = "ServerStatus";

const QString kUnknown = QStringLiteral("UNKNOWN");

// The parser's default for a text field whose line was missing.
QString known(const QString &text)
{
    // Both the placeholder word and an empty string count as missing, so either one shows as "?".
    return text == kUnknown || text.isEmpty() ? Vorlix_ServerStatusText::unknownText() : text;
}

QString number(int value)
{
    // A negative count means the reply did not carry the number: 12 players with a maximum of -1
    // gives "12/?" in playersText().
    return value < 0 ? Vorlix_ServerStatusText::unknownText() : QString::number(value);
}

} // namespace

Vorlix_ServerStatusText::Vorlix_ServerStatusText()
{
    Vorlix_GameCatalogue::BuildMapsList(maps);
    Vorlix_GameCatalogue::BuildGameRulesList(gameRules);
}

Vorlix_ServerStatusText::~Vorlix_ServerStatusText()
{
    qDeleteAll(maps);
    qDeleteAll(gameRules);
}

bool Vorlix_ServerStatusText::isEmpty(const SServer &status)
{
    const SServer empty;
    // Only these eight fields are compared, so a record that differs from the default one only in
    // some other field still counts as empty.
    return status.name == empty.name && status.ip == empty.ip && status.version == empty.version
           && status.level == empty.level && status.gameRules == empty.gameRules
           && status.players == empty.players && status.maxPlayers == empty.maxPlayers
           && status.timeRemaining == empty.timeRemaining;
}

QString Vorlix_ServerStatusText::unknownText()
{
    return QStringLiteral("?");
}

QString Vorlix_ServerStatusText::serverName(const SServer &status) const
{
    return known(status.name);
}

QString Vorlix_ServerStatusText::mapName(const SServer &status) const
{
    if (status.level == kUnknown || status.level.isEmpty())
        return unknownText();
    // The level carries a folder before the map id ("Multiplayer/c3mp_airport").
    const QString id = status.level.section(QLatin1Char('/'), -1);
    // The id is the text after the last slash: "Multiplayer/c3mp_airport" gives "c3mp_airport",
    // and a level with no slash is kept whole. The match ignores letter case, and the first
    // catalogue entry that matches wins.
    for (const SMap *map : maps) {
        if (map->id.compare(id, Qt::CaseInsensitive) == 0)
            return map->name;
    }
    // An unmatched level falls back to the whole string, folder included, not just the id.
    return status.level;
}

QString Vorlix_ServerStatusText::gameModeName(const SServer &status) const
{
    if (status.gameRules == kUnknown || status.gameRules.isEmpty())
        return unknownText();
    for (const SGameRule *rule : gameRules) {
        if (rule->id.compare(status.gameRules, Qt::CaseInsensitive) == 0)
            return rule->name;
    }
    // Same fallback as mapName(): an unlisted mode id is returned exactly as the server sent it.
    return status.gameRules;
}

QString Vorlix_ServerStatusText::playersText(const SServer &status)
{
    return QStringLiteral("%1/%2").arg(number(status.players), number(status.maxPlayers));
}

QString Vorlix_ServerStatusText::timeRemainingText(const SServer &status)
{
    // The reader keeps the two numbers of the reply as hours and minutes; show them with units.
    if (!status.timeRemaining.isValid())
        return unknownText();
    return Vorlix_DurationText::fromTime(status.timeRemaining);
}

QString Vorlix_ServerStatusText::summary(const SServer &status) const
{
    return translate(kContext, "%1 | Map: %2 | Mode: %3 | Players: %4 | Time remaining: %5")
        .arg(serverName(status), mapName(status), gameModeName(status), playersText(status),
             timeRemainingText(status));
}
