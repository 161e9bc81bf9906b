/*
 * Builds console command text and checks each argument before it is put in. argumentProblem()
 * refuses ';' and control characters, and wordProblem() also refuses empty text and white space.
 * Player-name builders go through withArgument() and identifier builders through withWord(); both
 * pass a refusal to refuse(), so command ends up empty and *error holds the reason. printable()
 * and redacted() make texts fit to show or log.
 */
#include "console/Vorlix_ConsoleCommands.h"

namespace {

bool refuse(const QString &problem, QString &command, QString *error)
{
    // Clearing command means a caller that ignores the false return still has nothing to send.
    command.clear();
    if (error)
        *error = problem;
    return false;
}

bool withArgument(const QString &pattern, const QString &argument, QString &command, QString *error)
{
    const QString problem = Vorlix_ConsoleCommands::argumentProblem(argument);
    if (!problem.isEmpty())
        return refuse(problem, command, error);
    // One arg() call fills only the pattern's "%1", so a "%1" inside the name stays as it is.
    command = pattern.arg(argument);
    return true;
}

bool withWord(const QString &pattern, const QString &word, QString &command, QString *error)
{
    const QString problem = Vorlix_ConsoleCommands::wordProblem(word);
    if (!problem.isEmpty())
        return refuse(problem, command, error);
    command = pattern.arg(word);
    return true;
}

// Other_Control is the Cc category, so tab, carriage return and DEL count as well.
bool isControl(QChar c)
{
    // Line breaks included; the Unicode line and paragraph separators end a line as well.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

} // namespace

QString Vorlix_ConsoleCommands::printable(const QString &argument)
{
    QString text = argument;
    for (QChar &c : text) {
        // Each UTF-16 unit is replaced in a copy, so the text keeps its length.
        if (isControl(c))
            c = QLatin1Char('?');
    }
    return text;
}

QString Vorlix_ConsoleCommands::status()
{
    return QStringLiteral("status");
}

QString Vorlix_ConsoleCommands::banStatus()
{
    return QStringLiteral("ban_status");
}

QString Vorlix_ConsoleCommands::reservedSlotList()
{
    return QStringLiteral("net_list_reserved_slot");
}

QString Vorlix_ConsoleCommands::startGame()
{
    return QStringLiteral("gl_startgame");
}

QStringList Vorlix_ConsoleCommands::knownCommands()
{
    return {status(), banStatus(), reservedSlotList(), QStringLiteral("kick"), QStringLiteral("ban"),
            QStringLiteral("ban_remove"), QStringLiteral("net_add_reserved_slot"),
            QStringLiteral("net_remove_reserved_slot"), QStringLiteral("gl_gamerules"),
            QStringLiteral("gl_map"), startGame(), playlistWord(), QStringLiteral("sv_say")};
}

bool Vorlix_ConsoleCommands::setsPassword(const QString &command)
{
    // Only the first word counts: "SV_PASSWORD x" and "authenticate x" match, but "say my
    // password" does not.
    const QString word = command.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return word.contains(QLatin1String("password"), Qt::CaseInsensitive)
           || word.contains(QLatin1String("authenticate"), Qt::CaseInsensitive);
}

QString Vorlix_ConsoleCommands::redacted(const QString &command)
{
    if (!setsPassword(command))
        return command;
    const QString trimmed = command.trimmed();
    const int blank = trimmed.indexOf(QLatin1Char(' '));
    // Example: "  sv_password secret " is trimmed and becomes "sv_password <hidden>"; a bare
    // "sv_password" comes back trimmed, as it has no value to hide.
    return blank < 0 ? trimmed : trimmed.left(blank) + QStringLiteral(" <hidden>");
}

QStringList Vorlix_ConsoleCommands::playerCommands()
{
    return {QStringLiteral("kick"), QStringLiteral("ban"), QStringLiteral("ban_remove"),
            QStringLiteral("net_add_reserved_slot"), QStringLiteral("net_remove_reserved_slot")};
}

QString Vorlix_ConsoleCommands::playlistWord()
{
    return QStringLiteral("startplaylist");
}

bool Vorlix_ConsoleCommands::kick(const QString &playerName, QString &command, QString *error)
{
    return withArgument(QStringLiteral("kick %1"), playerName, command, error);
}

bool Vorlix_ConsoleCommands::ban(const QString &playerName, QString &command, QString *error)
{
    return withArgument(QStringLiteral("ban %1"), playerName, command, error);
}

bool Vorlix_ConsoleCommands::banRemove(const QString &playerName, QString &command, QString *error)
{
    return withArgument(QStringLiteral("ban_remove %1"), playerName, command, error);
}

bool Vorlix_ConsoleCommands::addReservedSlot(const QString &playerName, QString &command, QString *error)
{
    return withArgument(QStringLiteral("net_add_reserved_slot %1"), playerName, command, error);
}

bool Vorlix_ConsoleCommands::removeReservedSlot(const QString &playerName, QString &command, QString *error)
{
    return withArgument(QStringLiteral("net_remove_reserved_slot %1"), playerName, command, error);
}

bool Vorlix_ConsoleCommands::gameRules(const QString &gameRulesId, QString &command, QString *error)
{
    return withWord(QStringLiteral("gl_gamerules %1"), gameRulesId, command, error);
}

bool Vorlix_ConsoleCommands::map(const QString &mapId, QString &command, QString *error)
{
    return withWord(QStringLiteral("gl_map %1"), mapId, command, error);
}

bool Vorlix_ConsoleCommands::setVariable(const QString &name, const QString &value, QString &command,
                                         QString *error)
{
    // The name is checked as a single word, while the value is checked only for ';' and control
    // characters, so a value may hold spaces.
    QString problem = wordProblem(name);
    if (problem.isEmpty())
        problem = argumentProblem(value);
    if (!problem.isEmpty())
        return refuse(problem, command, error);
    // Two arguments in one arg() call: a "%1" inside the name must not be filled by the value.
    command = QStringLiteral("%1 %2").arg(name, value);
    return true;
}

bool Vorlix_ConsoleCommands::readVariable(const QString &name, QString &command, QString *error)
{
    // The word check makes the command exactly one word, the variable's name.
    return withWord(QStringLiteral("%1"), name, command, error);
}

bool Vorlix_ConsoleCommands::playlist(const QString &word, const QString &gameRulesId,
                                      const QString &modifierId, QString &command, QString *error)
{
    // All three parts are checked before anything is built, and the first refusal is the one
    // reported.
    for (const QString &part : {word, gameRulesId, modifierId}) {
        const QString problem = wordProblem(part);
        if (!problem.isEmpty())
            return refuse(problem, command, error);
    }
    // Example: word "startplaylist", rules "A" and modifier "B" give "startplaylist A__B".
    command = QStringLiteral("%1 %2__%3").arg(word, gameRulesId, modifierId);
    return true;
}

QString Vorlix_ConsoleCommands::argumentProblem(const QString &argument)
{
    for (const QChar c : argument) {
        // The first offending character decides which message is given.
        if (c == u';')
            return QStringLiteral("'%1' holds ';', which would start another console command")
                .arg(printable(argument));
        // Example: "bob\nkick x" is reported as "'bob?kick x' holds a control character (U+000a)",
        // with the code in four lowercase hex digits.
        if (isControl(c))
            return QStringLiteral("'%1' holds a control character (U+%2)")
                .arg(printable(argument))
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QString();
}

QString Vorlix_ConsoleCommands::wordProblem(const QString &word)
{
    QString problem = argumentProblem(word);
    if (!problem.isEmpty())
        return problem;
    // The argument check runs first so that control characters get their own message; an empty
    // word passes that check and is caught here.
    if (word.isEmpty())
        return QStringLiteral("Empty command word");
    for (const QChar c : word) {
        // isSpace() also catches spaces that are not control characters, such as U+00A0, the
        // no-break space.
        if (c.isSpace())
            return QStringLiteral("'%1' holds white space, but must be a single word").arg(printable(word));
    }
    return QString();
}
