#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks before an action that cannot be taken back on the server (kick, ban, map change...).
// Each kind of action has its own setting key, so "Do not ask again" silences that kind only.
class Vorlix_Confirm
{
public:
    static const QString kKick;
    static const QString kBan;
    static const QString kUnban;
    static const QString kRemoveReservedSlot;
    static const QString kChangeMap;
    static const QString kStartGame;
    static const QString kStartPlaylist;

    // True when the action may go ahead: confirmed now, or asking is switched off for its key.
    // The text is shown as plain text (it holds names typed by players).
    static bool ask(QWidget *parent, const QString &text, const QString &settingKey);

    // A question that is always asked (no "Do not ask again"): for actions on many names at once.
    static bool askEachTime(QWidget *parent, const QString &text);

    // The questions of the console's actions, naming their target.
    static bool kick(QWidget *parent, const QString &player);
    static bool ban(QWidget *parent, const QString &player);
    static bool unban(QWidget *parent, const QString &player);
    static bool removeReservedSlot(QWidget *parent, const QString &player);
    static bool changeMap(QWidget *parent, const QString &gameMode, const QString &map);
    static bool startGame(QWidget *parent);
    static bool startPlaylist(QWidget *parent, const QString &gameMode, const QString &modifier);

    // Whether the setting asks (default: yes).
    static bool asks(const QString &settingKey);
    static void setAsks(const QString &settingKey, bool ask);
    static QStringList keys();
};
