/*
 * Holds the static table of CLI commands and derives two things from it: lookup by name, and the
 * command part of --help. all() builds the table on its first call and then returns that same
 * list, so the pointers that find() hands out stay valid for the rest of the program. helpText()
 * walks the rows in table order and starts a titled section whenever the section changes.
 * Catalogue names go on their title's line. The --from usages of a run of player commands are
 * collected and written as one extra line when the run ends.
 */
#include "cli/Vorlix_CliCommands.h"

#include "cli/Vorlix_CliLocal.h"
#include "cli/Vorlix_CliRunner.h"
#include "console/Vorlix_ConsoleCommands.h"

namespace {

using R = Vorlix_CliRunner;
using C = Vorlix_CliCommand;
using L = Vorlix_CliLocal;

// The width of a help line's usage column.
constexpr int kUsageWidth = 24;

// Printed under the joined --from usages by addFromLine, each of its lines indented to the help
// column.
const char *const kFromFileHelp = "every name of FILE (one a line); unsafe lines are refused\n"
                                  "and listed, the others sent";

} // namespace

// Rows of one section must stay together, because helpText prints a title each time the section
// differs from the previous row's. The player rows give two lines: kick opens one that ban and
// unban join, and reserve opens one that unreserve joins.
const QList<Vorlix_CliCommand> &Vorlix_CliCommands::all()
{
    // name, words, least, most, section, help, same help line, --csv, build, print, player command,
    // --from FILE, local runner
    static const QList<Vorlix_CliCommand> table = {
        {"status", "", 0, 0, C::Server, "server record and connected players", false, false,
         &R::buildStatus, &R::printStatus, nullptr},
        {"bans", "", 0, 0, C::Server, "the ban list", false, true, &R::buildBans, &R::printBans, nullptr},
        {"slots", "", 0, 0, C::Server, "the reserved-slot list", false, true, &R::buildSlots, &R::printSlots,
         nullptr},
        {"kick", "NAME", 1, 1, C::Server, "", false, false, &R::buildPlayerAction, &R::printAction,
         &Vorlix_ConsoleCommands::kick},
        {"ban", "NAME", 1, 1, C::Server, "", true, false, &R::buildPlayerAction, &R::printAction,
         &Vorlix_ConsoleCommands::ban, true},
        {"unban", "NAME", 1, 1, C::Server, "", true, false, &R::buildPlayerAction, &R::printAction,
         &Vorlix_ConsoleCommands::banRemove},
        {"reserve", "NAME", 1, 1, C::Server, "", false, false, &R::buildPlayerAction, &R::printAction,
         &Vorlix_ConsoleCommands::addReservedSlot, true},
        {"unreserve", "NAME", 1, 1, C::Server, "", true, false, &R::buildPlayerAction, &R::printAction,
         &Vorlix_ConsoleCommands::removeReservedSlot},
        {"vars", "", 0, 0, C::Server, "all 47 server variables with their values", false, false, &R::buildVars,
         &R::printVariables, nullptr},
        {"get", "VAR...", 1, -1, C::Server, "the values of the named variables", false, false, &R::buildGet,
         &R::printVariables, nullptr},
        {"set", "VAR VALUE", 2, 2, C::Server, "checked against the variable's range and decimals first", false,
         false, &R::buildSet, &R::printAction, nullptr},
        {"map", "MODE MAP", 2, 2, C::Server, "game mode and map (identifier or display name)", false, false,
         &R::buildMap, &R::printAction, nullptr},
        {"playlist", "MODE MODIFIER", 2, 2, C::Server, "run the playlist of a game mode with a modifier", false,
         false, &R::buildPlaylist, &R::printAction, nullptr},
        {"start", "", 0, 0, C::Server, "start the game now", false, false, &R::buildStart, &R::printAction,
         nullptr},
        {"exec", "WORD...", 1, -1, C::Server,
         "the words joined by blanks, sent as one console command;\n"
         "prints the server's reply (put -- before words starting with -)",
         false, false, &R::buildExec, &R::printExec, nullptr},
        {"modes", "", 0, 0, C::Catalogue, "", false, false, nullptr, nullptr, nullptr, false, &L::modes},
        {"maps", "", 0, 0, C::Catalogue, "", false, false, nullptr, nullptr, nullptr, false, &L::maps},
        {"modifiers", "", 0, 0, C::Catalogue, "", false, false, nullptr, nullptr, nullptr, false, &L::modifiers},
        {"history", "[--profile NAME] [--since DATE]", 0, 0, C::History, "what was done on servers from the window",
         false, false, nullptr, nullptr, nullptr, false, &L::history},
        // One usage per line: the three actions.
        {"profiles", "list\nadd NAME --host ADDR --port PORT [--game-port PORT]\nremove NAME", 1, 2, C::Profiles,
         "", false, false, nullptr, nullptr, nullptr, false, &L::profiles},
    };
    // A function-local static, so it is built once on the first call and every later call returns
    // the same object.
    return table;
}

// Linear, case-sensitive exact match on the name; the pointer returned points into the static
// table.
const Vorlix_CliCommand *Vorlix_CliCommands::find(const QString &name)
{
    // all() returns a reference to the static table, so &row outlives this call.
    for (const Vorlix_CliCommand &row : all()) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

QString Vorlix_CliCommands::helpText()
{
    // Indexed by the Section value, so the order must follow the enum. The Catalogue title ends in
    // a blank, which is how the catalogue branch knows that no name has been appended yet.
    static const char *const kTitles[] = {
        "Server commands (need --host and --port, or --profile):",
        "Catalogue (no server needed): ",
        "History (no server needed):",
        "Profiles (the same store as the GUI):",
    };
    QStringList lines;
    // Starts at -1, below every section value, so the first row always prints a title.
    int section = -1;
    // The --from usages of a group of player commands get one line of their own after the group.
    QStringList fromUsages;
    auto addFromLine = [&]() {
        if (fromUsages.isEmpty())
            return;
        lines << QStringLiteral("  ") + fromUsages.join(QStringLiteral(" | "));
        for (const QString &helpLine : QString::fromLatin1(kFromFileHelp).split(QLatin1Char('\n')))
            lines << QString(2 + kUsageWidth, QLatin1Char(' ')) + helpLine;
        fromUsages.clear();
    };
    for (const Vorlix_CliCommand &row : all()) {
        const QString name = row.commandName();
        // Only a row that neither joins the previous line nor takes --from flushes the pending
        // --from usages. Trace: ban and reserve add "ban --from FILE" and "reserve --from FILE".
        // Unban and unreserve join lines, and reserve takes --from, so none of them flushes. The
        // joined line is therefore written when vars arrives, after both player lines.
        if (!row.sameHelpLine && !row.fromFile)
            addFromLine();
        if (row.fromFile)
            fromUsages << name + QStringLiteral(" --from FILE");
        if (row.section != section) {
            section = row.section;
            lines << QString::fromLatin1(kTitles[section]);
        }
        // The first name is appended straight after the title's trailing blank; each later name
        // gets ", " before it, giving "... : modes, maps, modifiers".
        if (row.section == C::Catalogue) {
            // Names only, on the title's line.
            QString &line = lines.last();
            if (!line.endsWith(QLatin1Char(' ')))
                line += QStringLiteral(", ");
            line += name;
            continue;
        }
        // A row may hold several usages separated by "\n". Profiles gives three, and with its
        // empty help each becomes its own indented line.
        for (const QString &words : QString::fromLatin1(row.arguments).split(QLatin1Char('\n'))) {
            const QString usage = words.isEmpty() ? name : name + QLatin1Char(' ') + words;
            const QString help = QString::fromLatin1(row.help);
            if (row.sameHelpLine) {
                lines.last() += QStringLiteral(" | ") + usage;
            } else if (help.isEmpty()) {
                lines << QStringLiteral("  ") + usage;
            } else {
                // A usage shorter than 24 characters is padded to the column. A longer one keeps
                // three blanks before its help: "history [--profile NAME] [--since DATE]" is 39
                // characters, so its help starts at column 44, not 26.
                const QString column = usage.size() < kUsageWidth ? usage.leftJustified(kUsageWidth)
                                                                  : usage + QStringLiteral("   ");
                const QStringList helpLines = help.split(QLatin1Char('\n'));
                lines << QStringLiteral("  ") + column + helpLines.first();
                for (int i = 1; i < helpLines.size(); ++i)
                    lines << QString(2 + kUsageWidth, QLatin1Char(' ')) + helpLines.at(i);
            }
        }
    }
    // Flushes --from usages left pending when the table ends on a player command.
    addFromLine();
    return lines.join(QLatin1Char('\n'));
}
