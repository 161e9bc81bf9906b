#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One server variable as the variables page shows it and the server knows it.
struct SVariableDefinition
{
    const char *group; // English title of the group box that holds it
    int row;           // row of its label and spin box in the group's grid
    const char *label; // the name as the game spells it (the label text)
    const char *name;  // the command name sent to the server (the spin box's object name)
    double minimum;
    double maximum;
    int decimals;
    double step;
    double initial;          // value shown before the first read-back
    bool bold;               // safe to change on a ranked match
    const char *description; // one-line description (the label's tooltip)
};

// One group box of the variables page and its place in the page's grid.
struct SVariableGroup
{
    const char *title;
    const char *objectName;
    const char *layoutName;
    int row;
    int column;
    int rowSpan;
    bool centred;
};

// The 47 server variables, in the order the page creates them (which is the order of get_list()),
// and the eleven groups, in creation order.
class Vorlix_VariableTable
{
public:
    static const QList<SVariableDefinition> &variables();
    static const QList<SVariableGroup> &groups();

    // The variable whose command name equals name, ignoring letter case; nullptr when none.
    static const SVariableDefinition *find(const QString &name);

    // The command names in page order.
    static QStringList names();
};
