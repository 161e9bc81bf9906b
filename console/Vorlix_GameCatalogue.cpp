/*
 * Turns three compiled-in tables of game modes, maps and modifiers into heap records with
 * translated names and descriptions, and looks records up by display name or by identifier. Game
 * modes carry a bit flag, while maps and modifiers carry a mask of the flags they allow;
 * isCompatible tests one against the other. The Build functions append to the caller's list
 * without clearing it first. The name lookup and the identifier-or-name lookup skip null entries.
 */
#include "console/Vorlix_GameCatalogue.h"

#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"

namespace {

struct GameRuleRow
{
    const char *id;
    const char *english;
    int flag;
};

struct MapRow
{
    const char *id;
    const char *english;
};

struct ModifierRow
{
    const char *id;
    const char *english;
    // Bits of the game mode flags this modifier allows.
    int gameRulesMask;
};

// Hunter and Spears share one flag: whatever admits one admits the other.
const GameRuleRow kGameRules[] = {
    {"CrashSite", "Crash Site", 1},
    {"CaptureTheRelay", "Capture the Relay", 2},
    {"TeamDeathMatch", "Team Deathmatch", 4},
    {"DeathMatch", "Deathmatch", 8},
    {"Extraction", "Extraction", 16},
    {"Assault", "Assault", 32},
    {"Hunter", "Hunter", 64},
    {"Spears", "Spears", 64},
};

// Every map can be played with every mode.
const int kAllModes = 127;

const MapRow kMaps[] = {
    {"c3mp_airport", "Airport"},
    {"c3mp_bridge", "Brooklyn Bridge"},
    {"c3mp_canyon", "Financial District"},
    {"c3mp_cave", "Central Cavern"},
    {"c3mp_con_ed", "East River"},
    {"c3mp_dam", "Hydro dam"},
    {"c3mp_fields", "Penn Depot"},
    {"c3mp_museum", "Museum"},
    {"c3mp_river", "Hell's Kitchen"},
    {"c3mp_rooftop_gardens", "Skyline"},
    {"c3mp_swamp_boat", "Chinatown"},
    {"c3mp_tanker", "Williamsburg"},
};

// Vanilla's 95 is 127 − 32, so Assault's bit is the only one missing.
const ModifierRow kModifiers[] = {
    {"Standard", "Standard", kAllModes},
    {"Pro", "Pro", kAllModes},
    {"Vanilla", "Vanilla", 95}, // all modes but Assault
    {"BeginnersPlayground", "Beginners Playground", kAllModes},
};

template<typename Record>
QString idByName(const QList<Record *> &list, const QString &name)
{
    for (const Record *record : list) {
        if (record && record->name == name)
            return record->id;
    }
    return QString();
}

template<typename Record>
const Record *findByIdOrName(const QList<Record *> &list, const QString &text)
{
    const QString wanted = text.trimmed();
    // Blank or white-space-only text matches nothing, rather than the first record.
    if (wanted.isEmpty())
        return nullptr;
    for (const Record *record : list) {
        if (record && (record->id == wanted || record->name == wanted))
            return record;
    }
    // There are two passes, so an exact match anywhere in the list wins over an earlier record
    // that matches only when letter case is ignored.
    for (const Record *record : list) {
        if (record && (record->id.compare(wanted, Qt::CaseInsensitive) == 0 || record->name.compare(wanted, Qt::CaseInsensitive) == 0))
            return record;
    }
    return nullptr;
}

} // namespace

void Vorlix_GameCatalogue::BuildGameRulesList(QList<SGameRule *> &list)
{
    VORLIX_TRACE("Vorlix_GameCatalogue::BuildGameRulesList");
    for (const GameRuleRow &row : kGameRules) {
        auto *rule = new SGameRule;
        // Name and description are looked up under two different contexts, with the same English
        // text as the key.
        rule->name = translate("GameRules", row.english);
        rule->id = QString::fromLatin1(row.id);
        rule->description = translate("GameRulesDescriptions", row.english);
        rule->flag = row.flag;
        list.append(rule);
    }
}

void Vorlix_GameCatalogue::BuildMapsList(QList<SMap *> &list)
{
    VORLIX_TRACE("Vorlix_GameCatalogue::BuildMapsList");
    for (const MapRow &row : kMaps) {
        auto *map = new SMap;
        map->name = translate("Maps", row.english);
        map->id = QString::fromLatin1(row.id);
        // The screenshot is a Qt resource named after the identifier, e.g.
        // ":/maps_screen/c3mp_airport.jpg".
        map->screenshot = QStringLiteral(":/maps_screen/") + map->id + QStringLiteral(".jpg");
        map->description = translate("MapsDescriptions", row.english);
        // Every map gets kAllModes, 127, which is 1 + 2 + 4 + ... + 64: the sum of all seven
        // distinct mode flags.
        map->gameRulesMask = kAllModes;
        list.append(map);
    }
}

void Vorlix_GameCatalogue::BuildModifiersList(QList<SModifier *> &list)
{
    VORLIX_TRACE("Vorlix_GameCatalogue::BuildModifiersList");
    for (const ModifierRow &row : kModifiers) {
        auto *modifier = new SModifier;
        modifier->name = translate("Modifiers", row.english);
        modifier->id = QString::fromLatin1(row.id);
        modifier->description = translate("ModifiersDescriptions", row.english);
        modifier->gameRulesMask = row.gameRulesMask;
        list.append(modifier);
    }
}

bool Vorlix_GameCatalogue::isCompatible(int mask, int flag)
{
    // All of the flag's bits must be in the mask, and a flag of 0 passes only a mask of 0.
    // Example: mask 95 with Assault's flag 32 gives 95 & 32 = 0, so false; mask 127 with flag 64
    // gives 64, so true.
    return (mask & flag) == flag && !(flag == 0 && mask != 0);
}

QString Vorlix_GameCatalogue::gameRuleId(const QList<SGameRule *> &list, const QString &name)
{
    // Matches the display name exactly, and that name is the translated text; the first of several
    // equal names wins.
    return idByName(list, name);
}

QString Vorlix_GameCatalogue::mapId(const QList<SMap *> &list, const QString &name)
{
    return idByName(list, name);
}

QString Vorlix_GameCatalogue::modifierId(const QList<SModifier *> &list, const QString &name)
{
    return idByName(list, name);
}

const SGameRule *Vorlix_GameCatalogue::findGameRule(const QList<SGameRule *> &list, const QString &text)
{
    return findByIdOrName(list, text);
}

int Vorlix_GameCatalogue::indexOfGameRule(const QList<SGameRule *> &list, const QString &id)
{
    for (int i = 0; i < list.size(); ++i) {
        // Compares identifiers only, ignoring case: "assault" finds "Assault".
        if (list.at(i)->id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const SMap *Vorlix_GameCatalogue::findMap(const QList<SMap *> &list, const QString &text)
{
    return findByIdOrName(list, text);
}

const SModifier *Vorlix_GameCatalogue::findModifier(const QList<SModifier *> &list, const QString &text)
{
    return findByIdOrName(list, text);
}
