/*
 * Sorts each command into a read, a player command or any other write, and decides from that kind
 * what each role may send. kindOf looks only at the first word of the command and at whether
 * anything follows it. allows then compares the role against the kind, using the enum order Viewer
 * < Moderator < Admin. refusal and commandProblem build the error answers and pass any password
 * through the console's redaction. cacheKey folds case and spacing differences of one read into a
 * single key.
 */
#include "relay/Vorlix_RelayRights.h"

#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_VariableTable.h"

#include <QStringList>

namespace {

// Collapses runs of whitespace and lower-cases the first word, so "  KICK   bob " gives "kick". An
// empty command gives an empty word.
QString wordOf(const QString &command)
{
    return command.simplified().section(QLatin1Char(' '), 0, 0).toLower();
}

// simplified() strips leading and trailing blanks first, so a trailing space alone does not count
// as an argument.
bool hasArgument(const QString &command)
{
    return command.simplified().contains(QLatin1Char(' '));
}

} // namespace

QString Vorlix_RelayRights::roleName(Role role)
{
    switch (role) {
    case Viewer:
        return QStringLiteral("viewer");
    case Moderator:
        return QStringLiteral("moderator");
    case Admin:
        return QStringLiteral("admin");
    }
    // Reached only for a value outside the three enumerators, which then gets an empty name.
    return QString();
}

bool Vorlix_RelayRights::roleFromName(const QString &name, Role &role)
{
    for (const Role candidate : {Viewer, Moderator, Admin}) {
        if (roleName(candidate) == name) {
            role = candidate;
            return true;
        }
    }
    return false;
}

Vorlix_RelayRights::Kind Vorlix_RelayRights::kindOf(const QString &command)
{
    const QString word = wordOf(command);
    // Only a bare word can be a read. "status" is Read, but "status x" is not, and a variable with
    // a value to set falls through to Moderation or Other.
    if (!hasArgument(command)) {
        if (word == Vorlix_ConsoleCommands::status() || word == Vorlix_ConsoleCommands::banStatus()
            || word == Vorlix_ConsoleCommands::reservedSlotList())
            return Read;
        // A password is no viewer's business, even read back.
        if (Vorlix_VariableTable::find(word) && !Vorlix_ConsoleCommands::setsPassword(word))
            return Read;
        return Other;
    }
    // A player command needs its arguments to count as Moderation. The same word sent alone has
    // already returned Other above, so only an admin may send it.
    if (Vorlix_ConsoleCommands::playerCommands().contains(word))
        return Moderation;
    return Other;
}

bool Vorlix_RelayRights::allows(Role role, const QString &command)
{
    switch (kindOf(command)) {
    case Read:
        return true;
    case Moderation:
        // Relies on the enum order, so a Moderator and an Admin both pass.
        return role >= Moderator;
    case Other:
        return role == Admin;
    }
    return false;
}

QString Vorlix_RelayRights::refusal(const QString &account, Role role, const QString &command)
{
    return QStringLiteral("[Error] Not allowed for %1 (%2): %3")
        .arg(account, roleName(role), Vorlix_ConsoleCommands::redacted(command));
}

QString Vorlix_RelayRights::commandProblem(const QString &command)
{
    const QString problem = Vorlix_ConsoleCommands::argumentProblem(command);
    if (problem.isEmpty())
        return QString();
    // The problem text quotes the command, which must not show a password.
    if (Vorlix_ConsoleCommands::setsPassword(command))
        return QStringLiteral("[Error] Refused: the command holds ';' or a control character");
    return QStringLiteral("[Error] Refused: %1").arg(problem);
}

QString Vorlix_RelayRights::cacheKey(const QString &command)
{
    const QString simple = command.simplified();
    const int blank = simple.indexOf(QLatin1Char(' '));
    // Lower-cases only the first word and keeps the rest as written. "STATUS" and " status " both
    // become "status", while "Sv_X AbC" becomes "sv_x AbC".
    return blank < 0 ? simple.toLower() : simple.left(blank).toLower() + simple.mid(blank);
}
