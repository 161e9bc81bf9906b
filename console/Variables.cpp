/*
 * The variables page builds one group box for each group in the variable table and one labelled
 * spin box for each variable. The spin box's object name is the variable's name, and every later
 * step is keyed on it. Value_Changed reports the sender's name with the new value. get_list lists
 * the names. set_variable finds boxes by name to show a value read from the server. markUnknown
 * and clearUnknown disable and re-enable boxes by name.
 */
#include "console/Variables.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/Vorlix_ReplyParser.h"
#include "console/Vorlix_VariableTable.h"
#include "ui/Vorlix_CustomSpinbox.h"
#include "update/Vorlix_SplashScreen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QSpacerItem>

namespace {

const char kContext[] = "widget_variables";

const char kHeaderText[] =
    "Changing most of the following variables will result in the match being UNRANKED. "
    "Variables in <b>bold</b> can be safely changed without affecting whether the match is "
    "ranked or not.";

QList<QGroupBox *> groupBoxes(QWidget *page)
{
    return page->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<Vorlix_CustomSpinbox *> spinBoxes(QGroupBox *group)
{
    return group->findChildren<Vorlix_CustomSpinbox *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

Variables::Variables(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    VORLIX_TRACE("Variables::Variables");

    AppContext *context = AppContext::instance();
    // Outside debug mode, a splash screen that is present is told of this step of start-up.
    if (context && !context->debug && context->splashScreen)
        context->splashScreen->setAction(5);

    setupUi();

    // Only spin boxes that are direct children of the page's direct group boxes are wired, which
    // matches how setupUi places them.
    for (QGroupBox *group : groupBoxes(this)) {
        for (Vorlix_CustomSpinbox *spinBox : spinBoxes(group)) {
            connect(spinBox, qOverload<const QString &>(&Vorlix_CustomSpinbox::sigValueChanged),
                    this, &Variables::Value_Changed, Qt::QueuedConnection);
        }
    }
}

Variables::~Variables() = default;

void Variables::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_variables"));
    resize(923, 877);
    // The server reads "." decimals without grouping whatever the desktop's language.
    QLocale numbers(QLocale::English, QLocale::UnitedKingdom);
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(numbers);

    gridLayout_12 = new QGridLayout(this);
    gridLayout_12->setObjectName(QStringLiteral("gridLayout_12"));
    gridLayout_12->setContentsMargins(4, 4, 4, 4);

    label_26 = new QLabel(this);
    label_26->setObjectName(QStringLiteral("label_26"));
    QFont headerFont = label_26->font();
    headerFont.setPointSize(8);
    headerFont.setItalic(true);
    label_26->setFont(headerFont);
    // Rich text so that the header's <b> markup is drawn as bold.
    label_26->setTextFormat(Qt::RichText);
    label_26->setWordWrap(true);
    gridLayout_12->addWidget(label_26, 0, 0, 1, 3);

    // Tab order: the groups as the table lists them (row by row), each group top to bottom.
    QList<QWidget *> tabOrder;
    for (const SVariableGroup &group : Vorlix_VariableTable::groups()) {
        // Keyed by row, so the tab order follows the row numbers even when the table lists a
        // group's variables out of order: rows 2, 0, 1 are visited as 0, 1, 2.
        QMap<int, QWidget *> groupOrder;
        auto *box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(group.objectName));
        if (group.centred)
            box->setAlignment(Qt::AlignCenter);
        auto *grid = new QGridLayout(box);
        grid->setObjectName(QString::fromLatin1(group.layoutName));

        int rows = 0;
        for (const SVariableDefinition &variable : Vorlix_VariableTable::variables()) {
            // A variable belongs to the group whose title equals its group string exactly,
            // compared byte by byte.
            if (qstrcmp(variable.group, group.title) != 0)
                continue;
            auto *label = new QLabel(box);
            label->setObjectName(QStringLiteral("label_%1").arg(QString::fromLatin1(variable.name)));
            if (variable.bold) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
            grid->addWidget(label, variable.row, 0);

            auto *spinBox = new Vorlix_CustomSpinbox(box);
            spinBox->setObjectName(QString::fromLatin1(variable.name));
            spinBox->setFixedWidth(70);
            spinBox->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            spinBox->setDecimals(variable.decimals);
            spinBox->setRange(variable.minimum, variable.maximum);
            spinBox->setSingleStep(variable.step);
            // The table's initial value until the server reports one.
            spinBox->setProgramValue(variable.initial);
            grid->addWidget(spinBox, variable.row, 1);
            label->setBuddy(spinBox);
            groupOrder.insert(variable.row, spinBox);
            // Counts the group's variables; the spacer below goes in the row after them, which
            // assumes the rows run from 0 without gaps.
            ++rows;
        }
        tabOrder += groupOrder.values();
        if (qstrcmp(group.objectName, "groupBox_6") == 0) {
            // The ping group is tall; its two rows stay at the top. The spacer takes height only:
            // its width must not keep the page from fitting a small screen.
            grid->addItem(new QSpacerItem(268, 294, QSizePolicy::Ignored, QSizePolicy::Expanding),
                          rows, 0, 1, 2);
        }
        // Placed by the table's row, column and row span; each box spans one column.
        gridLayout_12->addWidget(box, group.row, group.column, group.rowSpan, 1);
    }
    // Consecutive pairs are chained: boxes a, b, c give a to b, then b to c.
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i), tabOrder.at(i + 1));

    retranslateUi();
}

void Variables::retranslateUi()
{
    setWindowTitle(translate(kContext, "Widget_variables"));
    // The header text is looked up by its English source text.
    label_26->setText(translate(kContext, kHeaderText));

    const QList<SVariableGroup> &groups = Vorlix_VariableTable::groups();
    for (const SVariableGroup &group : groups) {
        // Boxes are found by the object names setupUi gave them; a group with no box is skipped.
        if (auto *box = findChild<QGroupBox *>(QString::fromLatin1(group.objectName)))
            box->setTitle(translate(kContext, group.title));
    }
    for (const SVariableDefinition &variable : Vorlix_VariableTable::variables()) {
        const QString name = QString::fromLatin1(variable.name);
        // Each label was named "label_" plus its variable's name in setupUi.
        if (auto *label = findChild<QLabel *>(QStringLiteral("label_%1").arg(name))) {
            label->setText(translate(kContext, variable.label));
            label->setToolTip(translate(kContext, variable.description));
        }
        // Assistive tools announce each field by its label and read its description.
        if (auto *spinBox = findChild<Vorlix_CustomSpinbox *>(name)) {
            spinBox->setAccessibleName(translate(kContext, variable.label));
            spinBox->setAccessibleDescription(translate(kContext, variable.description));
        }
    }
}

QStringList Variables::get_list()
{
    VORLIX_TRACE("Variables::get_list");

    QStringList names;
    for (QGroupBox *group : groupBoxes(this)) {
        // Groups in child order, then each group's boxes in creation order.
        for (Vorlix_CustomSpinbox *spinBox : spinBoxes(group))
            names.append(spinBox->objectName());
    }
    return names;
}

void Variables::Value_Changed(QString value)
{
    VORLIX_TRACE("Variables::Value_Changed");
    const QString logName = QStringLiteral("Variables::Value_Changed");

    QObject *source = sender();
    // Without a sender (a direct call rather than a signal) there is no variable to name, so
    // nothing is emitted.
    if (!source) {
        logError(logName, QStringLiteral("Incorrect sender"));
        return;
    }
    const QString name = source->objectName();
    if (name.isEmpty()) {
        logError(logName, QStringLiteral("Empty variable"));
        return;
    }
    Q_EMIT variable_changed(name, value);
}

void Variables::set_variable(QString value)
{
    VORLIX_TRACE("Variables::set_variable");
    const QString logName = QStringLiteral("Variables::set_variable");

    const SVariableReading reading = Vorlix_ReplyParser::parseVariable(value);
    // A reading without a name or a value is logged and changes nothing on the page.
    switch (reading.result) {
    case SVariableReading::NoName:
        logError(logName, QStringLiteral("Unable to detect variable name for '%1'").arg(reading.entry));
        return;
    case SVariableReading::NoValue:
        logError(logName, QStringLiteral("Unable to detect value for '%1'").arg(reading.entry));
        return;
    case SVariableReading::Ok:
        break;
    }

    const QString lowerName = reading.name.toLower();
    for (QGroupBox *group : groupBoxes(this)) {
        for (Vorlix_CustomSpinbox *spinBox : spinBoxes(group)) {
            // Names are compared without regard to case, and every box with a matching name is
            // set, not only the first.
            if (spinBox->objectName().toLower() == lowerName)
                spinBox->setProgramValue(reading.number); // kept within range by the spin box
        }
    }
}

bool Variables::markUnknown(const QString &name)
{
    const QString lowerName = name.toLower();
    for (QGroupBox *group : groupBoxes(this)) {
        for (Vorlix_CustomSpinbox *spinBox : spinBoxes(group)) {
            if (spinBox->objectName().toLower() != lowerName)
                continue;
            spinBox->setEnabled(false);
            spinBox->setToolTip(translate("General", "The server does not know this variable"));
            return true;
        }
    }
    return false;
}

void Variables::clearUnknown()
{
    // Every box is enabled again and its tooltip cleared, whether or not it was marked.
    for (QGroupBox *group : groupBoxes(this)) {
        for (Vorlix_CustomSpinbox *spinBox : spinBoxes(group)) {
            spinBox->setEnabled(true);
            spinBox->setToolTip(QString());
        }
    }
}
