/*
 * Decides whether a server action may go ahead by asking the administrator, and remembers in
 * QSettings, for each kind of action, whether to keep asking. Each wrapper builds a translated
 * question naming its target and passes it to ask with its own key. ask reads that key (a missing
 * key means ask), shows a modal Yes/No box and, on Yes with "Do not ask again" ticked, stores
 * false for the key. askEachTime bypasses the settings entirely and defaults to No.
 */
#include "ui/Vorlix_Confirm.h"

#include "app/Log.h"
#include "app/Translate.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

const QString Vorlix_Confirm::kKick = QStringLiteral("CONFIRM_KICK");
const QString Vorlix_Confirm::kBan = QStringLiteral("CONFIRM_BAN");
const QString Vorlix_Confirm::kUnban = QStringLiteral("CONFIRM_UNBAN");
const QString Vorlix_Confirm::kRemoveReservedSlot = QStringLiteral("CONFIRM_REMOVE_RESERVED_SLOT");
const QString Vorlix_Confirm::kChangeMap = QStringLiteral("CONFIRM_CHANGE_MAP");
const QString Vorlix_Confirm::kStartGame = QStringLiteral("CONFIRM_START_GAME");
const QString Vorlix_Confirm::kStartPlaylist = QStringLiteral("CONFIRM_START_PLAYLIST");

namespace {
const char kContext[] = "confirm";
}

QStringList Vorlix_Confirm::keys()
{
    // A new key constant has to be listed here as well for keys() to return it.
    return {kKick, kBan, kUnban, kRemoveReservedSlot, kChangeMap, kStartGame, kStartPlaylist};
}

bool Vorlix_Confirm::asks(const QString &settingKey)
{
    // An absent key reads as true, so each question is asked until the administrator turns it off.
    return QSettings().value(settingKey, true).toBool();
}

void Vorlix_Confirm::setAsks(const QString &settingKey, bool ask)
{
    QSettings settings;
    settings.setValue(settingKey, ask);
    // sync writes the change to storage at once instead of waiting for QSettings' later flush.
    settings.sync();
}

bool Vorlix_Confirm::ask(QWidget *parent, const QString &text, const QString &settingKey)
{
    // Asking that is switched off counts as a Yes, and no box is shown.
    if (!asks(settingKey))
        return true;

    QMessageBox box(QMessageBox::Question, translate(kContext, "Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Enter confirms, Escape cancels.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Owned by the box, so it is freed when box leaves scope; it is still valid after exec
    // returns.
    auto *dontAsk = new QCheckBox(translate(kContext, "Do not ask again"), &box);
    dontAsk->setObjectName(QStringLiteral("dontAsk"));
    box.setCheckBox(dontAsk);
    // Any way out other than Yes, including Escape or closing the window, yields false.
    const bool confirmed = box.exec() == QMessageBox::Yes;
    // Only a confirmed question stops the asking: a cancel with the box ticked is a slip.
    if (confirmed && dontAsk->isChecked()) {
        setAsks(settingKey, false);
        logInfo(QStringLiteral("Vorlix_Confirm::ask"),
                QStringLiteral("Confirmation '%1' switched off").arg(settingKey));
    }
    return confirmed;
}

bool Vorlix_Confirm::askEachTime(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, translate(kContext, "Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // A slip of the Enter key must not send a whole list.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool Vorlix_Confirm::kick(QWidget *parent, const QString &player)
{
    return ask(parent, translate(kContext, "Kick player '%1'?").arg(player), kKick);
}

bool Vorlix_Confirm::ban(QWidget *parent, const QString &player)
{
    return ask(parent, translate(kContext, "Ban player '%1'?").arg(player), kBan);
}

bool Vorlix_Confirm::unban(QWidget *parent, const QString &player)
{
    return ask(parent, translate(kContext, "Unban player '%1'?").arg(player), kUnban);
}

bool Vorlix_Confirm::removeReservedSlot(QWidget *parent, const QString &player)
{
    return ask(parent, translate(kContext, "Remove the reserved slot of '%1'?").arg(player),
               kRemoveReservedSlot);
}

bool Vorlix_Confirm::changeMap(QWidget *parent, const QString &gameMode, const QString &map)
{
    // Multi-argument arg fills %1 with the map and %2 with the mode in one pass: map "Dust" and
    // mode "CTF" give "Change the map to 'Dust' (CTF)?".
    return ask(parent, translate(kContext, "Change the map to '%1' (%2)?").arg(map, gameMode),
               kChangeMap);
}

bool Vorlix_Confirm::startGame(QWidget *parent)
{
    return ask(parent, translate(kContext, "Start the game now?"), kStartGame);
}

bool Vorlix_Confirm::startPlaylist(QWidget *parent, const QString &gameMode, const QString &modifier)
{
    return ask(parent, translate(kContext, "Start the playlist '%1' with '%2'?").arg(gameMode, modifier),
               kStartPlaylist);
}
