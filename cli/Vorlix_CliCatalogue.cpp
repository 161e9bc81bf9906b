/*
 * Fills the three catalogue lists when it is constructed and deletes every element they hold when
 * it is destroyed, so the lists own their entries.
 */
#include "cli/Vorlix_CliCatalogue.h"

#include "console/Vorlix_GameCatalogue.h"

Vorlix_CliCatalogue::Vorlix_CliCatalogue()
{
    Vorlix_GameCatalogue::BuildGameRulesList(modes);
    Vorlix_GameCatalogue::BuildMapsList(maps);
    Vorlix_GameCatalogue::BuildModifiersList(modifiers);
}

Vorlix_CliCatalogue::~Vorlix_CliCatalogue()
{
    qDeleteAll(modes);
    qDeleteAll(maps);
    qDeleteAll(modifiers);
}
