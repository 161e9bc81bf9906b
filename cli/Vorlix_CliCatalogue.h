#pragma once

#include "console/SGameRule.h"
#include "console/SMap.h"
#include "console/SModifier.h"

#include <QList>

// The whole game catalogue for one command of the CLI: built on construction, freed with it.
class Vorlix_CliCatalogue
{
public:
    Vorlix_CliCatalogue();
    ~Vorlix_CliCatalogue();

    Vorlix_CliCatalogue(const Vorlix_CliCatalogue &) = delete;
    Vorlix_CliCatalogue &operator=(const Vorlix_CliCatalogue &) = delete;

    QList<SGameRule *> modes;
    QList<SMap *> maps;
    QList<SModifier *> modifiers;
};
