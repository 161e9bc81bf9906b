#pragma once

#include <QString>
#include <QStringList>

// Builds every console command the program sends, in one place.
//
// The game console runs several commands written on one line separated by ";", so an argument
// holding ";", a line break or another control character could make the server run commands
// of its own choosing with the administrator's rights. Builders with arguments therefore check
// them first: on refusal they return false, leave command empty and put the reason in *error.
// Identifiers and variable names are single words, so they may not hold white space either.
class Vorlix_ConsoleCommands
{
public:
    static QString status();
    static QString banStatus();
    static QString reservedSlotList();
    static QString startGame();

    // The command words the console line completes (besides the variable names).
    static QStringList knownCommands();
    // Words after which a player name follows.
    static QStringList playerCommands();

    // The command as it may be shown, kept or logged: a command whose first word names a
    // password (sv_password and the like) has its value replaced by "<hidden>".
    static QString redacted(const QString &command);
    // Text as it may appear in one log line or one message: control characters and line breaks
    // shown as '?'.
    static QString printable(const QString &text);
    static bool setsPassword(const QString &command);

    // The first word of the playlist command (the "Run playlist" button's object name).
    static QString playlistWord();

    // Player-name commands: "kick %1", "ban %1", "ban_remove %1", "net_add_reserved_slot %1",
    // "net_remove_reserved_slot %1".
    static bool kick(const QString &playerName, QString &command, QString *error = nullptr);
    static bool ban(const QString &playerName, QString &command, QString *error = nullptr);
    static bool banRemove(const QString &playerName, QString &command, QString *error = nullptr);
    static bool addReservedSlot(const QString &playerName, QString &command, QString *error = nullptr);
    static bool removeReservedSlot(const QString &playerName, QString &command, QString *error = nullptr);

    // "gl_gamerules %1" and "gl_map %1" with a game catalogue identifier.
    static bool gameRules(const QString &gameRulesId, QString &command, QString *error = nullptr);
    static bool map(const QString &mapId, QString &command, QString *error = nullptr);

    // "%1 %2": sets a variable; the bare name reads it back.
    static bool setVariable(const QString &name, const QString &value, QString &command,
                            QString *error = nullptr);
    static bool readVariable(const QString &name, QString &command, QString *error = nullptr);

    // "%1 %2__%3": the playlist word, a game-rules identifier and a modifier identifier.
    static bool playlist(const QString &word, const QString &gameRulesId, const QString &modifierId,
                         QString &command, QString *error = nullptr);

    // Why an argument may not go into a command, or an empty text when it may. A word must also
    // be free of white space.
    static QString argumentProblem(const QString &argument);
    static QString wordProblem(const QString &word);
};
