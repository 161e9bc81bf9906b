#pragma once

#include "console/SGameRule.h"
#include "console/SMap.h"
#include "console/SModifier.h"

#include <QList>
#include <QString>

// The compiled-in knowledge of what a server can be switched to: eight game modes, twelve maps
// and four modifiers. The Build functions append heap records that belong to the caller; the
// texts are looked up in the text catalogue when a record is built, keyed by the English name.
class Vorlix_GameCatalogue
{
public:
    static void BuildGameRulesList(QList<SGameRule *> &list);
    static void BuildMapsList(QList<SMap *> &list);
    static void BuildModifiersList(QList<SModifier *> &list);

    // True when an entry with the given mask is offered for the game mode with the given flag.
    static bool isCompatible(int mask, int flag);

    // The identifier of the first record whose display name equals name exactly; empty when none.
    static QString gameRuleId(const QList<SGameRule *> &list, const QString &name);
    static QString mapId(const QList<SMap *> &list, const QString &name);
    static QString modifierId(const QList<SModifier *> &list, const QString &name);

    // For typed input (the CLI): the record whose identifier or display name equals text, first
    // exactly, then ignoring letter case; nullptr when none matches.
    static const SGameRule *findGameRule(const QList<SGameRule *> &list, const QString &text);
    // The position in list of the game rules a status reply names (identifier, any letter case);
    // -1 when none.
    static int indexOfGameRule(const QList<SGameRule *> &list, const QString &id);
    static const SMap *findMap(const QList<SMap *> &list, const QString &text);
    static const SModifier *findModifier(const QList<SModifier *> &list, const QString &text);
};
