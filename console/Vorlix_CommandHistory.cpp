/*
 * Keeps up to kKeep command lines per profile in the settings store and walks through them.
 * position is -1 when not walking, else the index of the line shown; draft holds what the line
 * held before the walk began.
 */
#include "console/Vorlix_CommandHistory.h"

#include <QSettings>

QString Vorlix_CommandHistory::settingKey(const QString &profile)
{
    // Profile names hold only A-Z, a-z, 0-9 and '_', so they are safe in a key.
    return profile.isEmpty() ? QStringLiteral("CONSOLE_HISTORY")
                             : QStringLiteral("CONSOLE_HISTORY_%1").arg(profile);
}

void Vorlix_CommandHistory::load(const QString &profile)
{
    profileName = profile;
    entries = QSettings().value(settingKey(profile)).toStringList();
    // Only the newest kKeep lines are kept when the store holds more.
    if (entries.size() > kKeep)
        entries = entries.mid(entries.size() - kKeep);
    resetWalk();
}

void Vorlix_CommandHistory::add(const QString &line)
{
    resetWalk();
    if (line.isEmpty() || (!entries.isEmpty() && entries.constLast() == line))
        return;
    entries.append(line);
    if (entries.size() > kKeep)
        entries.removeFirst();
    QSettings().setValue(settingKey(profileName), entries);
}

QString Vorlix_CommandHistory::older(const QString &current)
{
    if (entries.isEmpty())
        return current;
    // Example with entries [a, b, c]: older("x") saves "x", moves from 3 to 2 and gives "c"; at
    // index 0 it keeps giving "a". From index 2, newer() reaches 3 and gives back "x".
    if (position < 0) {
        draft = current;
        position = int(entries.size());
    }
    if (position > 0)
        --position;
    return entries.at(position);
}

QString Vorlix_CommandHistory::newer()
{
    if (position < 0)
        return draft;
    ++position;
    if (position >= entries.size()) {
        position = -1;
        return draft;
    }
    return entries.at(position);
}

void Vorlix_CommandHistory::resetWalk()
{
    position = -1;
    draft.clear();
}
