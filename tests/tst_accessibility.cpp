/*
 * Builds each window, page and dialog through a factory and checks it the way assistive tools and
 * the keyboard see it. Every control must have a non-blank name that is unique among its siblings,
 * and fields must carry the expected names and be tied to their labels. Each variable box takes
 * its name from its label and its description from the variable table, and Tab and Shift+Tab must
 * visit controls in the listed order. initTestCase must run first: it starts the profile store
 * fixture and switches accessibility on before any interface is queried.
 */
#include "console/ChangeMap.h"
#include "console/Other.h"
#include "console/Players.h"
#include "console/Server.h"
#include "console/Transcript.h"
#include "console/Variables.h"
#include "console/Vorlix_VariableTable.h"
#include "profiles/Vorlix_ProfileModify.h"
#include "profiles/Vorlix_ProfileSave.h"
#include "support/GuiTestSupport.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_About.h"
#include "ui/Vorlix_CustomSpinbox.h"
#include "ui/Vorlix_IPSpinBox.h"
#include "ui/Vorlix_IPTextBox.h"
#include "ui/Vorlix_MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using TestSupport::ProfileStoreFixture;

// What a screen reader or a keyboard-only administrator gets: a name for every control, the
// labels tied to their fields, and a tab order that reads the forms as they are laid out.
class tst_accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void namesOfFields_data();
    void namesOfFields();
    void variablesCarryNameAndDescription();
    void tabOrder_data();
    void tabOrder();
    void pageButtonsAndTabsWorkFromTheKeyboard();
};

namespace {

using Factory = std::function<QWidget *()>;

// Reads the name that the accessibility interface reports, which is what a screen reader reads and
// not only a name set on the widget; gives an empty string when no interface exists.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Inside these the children are the toolkit's own parts (a spin box's editor, a view's corner
// button, a tab bar's scroll arrows), which take their names from the outer control.
bool isPartOfCompound(QWidget *widget, QWidget *root)
{
    // The walk covers each ancestor from the parent up to root itself and stops at root's parent,
    // so a control whose own parent is root is never skipped. For example, the line edit inside a
    // spin box has the spin box as its parent and is left out.
    for (QWidget *up = widget->parentWidget(); up && up != root->parentWidget();
         up = up->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up)
            || qobject_cast<QAbstractItemView *>(up) || qobject_cast<QTabBar *>(up)
            || qobject_cast<QMenuBar *>(up)) {
            return true;
        }
    }
    return false;
}

// Every input, view and button of the tree.
QList<QWidget *> controls(QWidget *root)
{
    QList<QWidget *> found;
    // The search is recursive and does not include root itself.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractSpinBox *>(widget)
                             || qobject_cast<QLineEdit *>(widget)
                             || qobject_cast<QComboBox *>(widget)
                             || qobject_cast<QAbstractItemView *>(widget)
                             || qobject_cast<QAbstractButton *>(widget)
                             || qobject_cast<Vorlix_IPTextBox *>(widget);
        if (control && !isPartOfCompound(widget, root))
            found.append(widget);
    }
    return found;
}

// Builds a failure message such as "QPushButton 'send_bt' in 'frame'", naming the class, the
// object name and the parent's object name, which is empty when there is no parent.
QString describe(QWidget *widget)
{
    return QStringLiteral("%1 '%2' in '%3'")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
             widget->parentWidget() ? widget->parentWidget()->objectName() : QString());
}

// Aborts the whole run with qFatal instead of failing one check, because callers use the result at
// once without testing it for null.
template<typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Returns the focus widget of the whole application, which may lie outside the root under test;
// callers compare it with the widget they expect.
QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

void tst_accessibility::initTestCase()
{
    ProfileStoreFixture::startFrame();
    // Switches the accessibility framework on before any test queries an interface.
    QAccessible::setActive(true);
}

void tst_accessibility::everyControlIsNamed_data()
{
    // Each row holds a factory rather than a widget, so every run builds a fresh tree and deletes
    // it afterwards through unique_ptr.
    QTest::addColumn<Factory>("make");
    QTest::newRow("main window") << Factory([] { return new Vorlix_MainWindow; });
    QTest::newRow("console") << Factory([] { return new Server; });
    QTest::newRow("variables page") << Factory([] { return new Variables; });
    QTest::newRow("players page") << Factory([] { return new Players; });
    QTest::newRow("change-map page") << Factory([] { return new ChangeMap; });
    QTest::newRow("other page") << Factory([] { return new Other; });
    QTest::newRow("save dialog") << Factory([] { return new Vorlix_ProfileSave; });
    QTest::newRow("edit dialog") << Factory([] { return new Vorlix_ProfileModify; });
}

void tst_accessibility::everyControlIsNamed()
{
    QFETCH(Factory, make);
    std::unique_ptr<QWidget> root(make());

    const QList<QWidget *> found = controls(root.get());
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!found.isEmpty());
    // Names only have to differ among controls with the same parent widget: two buttons named
    // "Close" in different panels pass, but two in one panel fail.
    QHash<QWidget *, QStringList> namesByParent;
    for (QWidget *widget : found) {
        const QString name = accessibleName(widget);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(describe(widget)));
        QStringList &siblings = namesByParent[widget->parentWidget()];
        QVERIFY2(!siblings.contains(name),
                 qPrintable(QStringLiteral("%1 repeats the name '%2'").arg(describe(widget), name)));
        siblings.append(name);
    }
}

void tst_accessibility::namesOfFields_data()
{
    // Label object names such as "label" recur across factories; this is harmless because each row
    // builds its own root.
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label"); // object name of the label tied to it, or empty
    QTest::addColumn<QString>("name");

    const Factory window = [] { return new Vorlix_MainWindow; };
    QTest::newRow("server IP") << window << "serverIP"
                               << "label"
                               << "Server IP";
    QTest::newRow("game port") << window << "serverGamePort"
                               << "label_4"
                               << "Game port";
    QTest::newRow("HTTP port") << window << "serverHttpPort"
                               << "label_2"
                               << "HTTP port";
    QTest::newRow("password") << window << "serverPassword"
                              << "label_3"
                              << "Password";
    QTest::newRow("profile list") << window << "profileList"
                                  << "label_10"
                                  << "Profiles";

    const Factory save = [] { return new Vorlix_ProfileSave; };
    QTest::newRow("save: profile name") << save << "profileName"
                                        << "label"
                                        << "Profile name";
    const Factory edit = [] { return new Vorlix_ProfileModify; };
    QTest::newRow("edit: profile name") << edit << "profileName"
                                        << "label_14"
                                        << "Profile name";
    QTest::newRow("edit: server IP") << edit << "serverIP"
                                     << "label"
                                     << "Server IP";
    QTest::newRow("edit: HTTP port") << edit << "serverHttpPort"
                                     << "label_2"
                                     << "HTTP port";
    QTest::newRow("edit: password") << edit << "serverPassword"
                                    << "label_3"
                                    << "Password";

    const Factory players = [] { return new Players; };
    QTest::newRow("players list") << players << "playerList"
                                  << "label"
                                  << "Players list";
    QTest::newRow("bans list") << players << "banList"
                               << "label_2"
                               << "Bans list";
    QTest::newRow("reserved slots") << players << "reservedSlotList"
                                    << "label_3"
                                    << "Reserved slots list";
    QTest::newRow("manual ban") << players << "argBan"
                                << "label_14"
                                << "Player name";
    QTest::newRow("manual slot") << players << "argReservedSlot"
                                 << "label_15"
                                 << "Player name";
    QTest::newRow("kick button") << players << "kickPlayer_bt"
                                 << ""
                                 << "Kick player";
    QTest::newRow("refresh bans") << players << "refreshBan_bt"
                                  << ""
                                  << "Refresh bans list";

    const Factory changeMap = [] { return new ChangeMap; };
    QTest::newRow("game modes") << changeMap << "gamerulesList"
                                << "label_12"
                                << "Game modes";
    QTest::newRow("maps") << changeMap << "mapList"
                          << "label_13"
                          << "Maps";
    const Factory other = [] { return new Other; };
    QTest::newRow("playlist") << other << "gamerulesList"
                              << "label"
                              << "Playlist";
    QTest::newRow("modifiers") << other << "modifiersList"
                               << ""
                               << "Modifiers";
    const Factory console = [] { return new Transcript; };
    QTest::newRow("console line") << console << "commandLine"
                                  << ""
                                  << "Console command";
    QTest::newRow("transcript") << console << "transcriptView"
                                << ""
                                << "Transcript";
    QTest::newRow("transcript filter") << console << "filterEdit"
                                       << ""
                                       << "Filter the transcript";
    QTest::newRow("about: logo") << Factory([] { return new Vorlix_About; }) << "label"
                                 << ""
                                 << "Vorlix logo";
}

void tst_accessibility::namesOfFields()
{
    QFETCH(Factory, make);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);

    std::unique_ptr<QWidget> root(make());
    auto *widget = root->findChild<QWidget *>(field);
    QVERIFY(widget);
    // On Linux a combo box reads out its current choice as its name and takes its label from
    // the label relation; elsewhere the name set on it is used.
    if (qobject_cast<QComboBox *>(widget))
        QCOMPARE(widget->accessibleName(), name);
    else
        QCOMPARE(accessibleName(widget), name);

    if (!label.isEmpty()) {
        // The label is tied to the field as its buddy, which gives the label relation (Qt's
        // table and list interfaces report no relations: their name is enough).
        // The console keeps all its pages in the window, and pages reuse label names: the label
        // meant is the one of that name tied to the field.
        QLabel *labelWidget = nullptr;
        // The last candidate whose buddy is the field wins; if none matches, labelWidget stays
        // null and the check below fails.
        for (QLabel *candidate : root->findChildren<QLabel *>(label)) {
            if (candidate->buddy() == widget)
                labelWidget = candidate;
        }
        QVERIFY2(labelWidget, qPrintable(label + QStringLiteral(" is not tied to ") + field));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (iface->tableInterface())
            return;
        QAccessibleInterface *labelIface = QAccessible::queryAccessibleInterface(labelWidget);
        bool related = false;
        // relations gives pairs of an interface and its relation flags. The label counts only if a
        // pair's interface is the same pointer that was returned for the label, so this relies on
        // each query returning the same interface for the same widget.
        for (const auto &relation : iface->relations(QAccessible::Label))
            related = related || relation.first == labelIface;
        QVERIFY(related);
    }
}

void tst_accessibility::variablesCarryNameAndDescription()
{
    // Every definition in the table must have a spin box named after it on this page and a label
    // named "label_" followed by that name.
    Variables page;
    const QList<SVariableDefinition> &variables = Vorlix_VariableTable::variables();
    // The count is fixed, so adding a definition to the table or removing one fails here until
    // this number is changed.
    QCOMPARE(variables.size(), 47);
    for (const SVariableDefinition &variable : variables) {
        const QString name = QString::fromLatin1(variable.name);
        auto *box = page.findChild<Vorlix_CustomSpinbox *>(name);
        auto *label = page.findChild<QLabel *>(QStringLiteral("label_") + name);
        QVERIFY2(box && label, qPrintable(name));
        QCOMPARE(label->buddy(), box);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        // Three sources must agree: the box's accessible name equals the label text, and its
        // description equals both the table's description and the label's tooltip.
        QCOMPARE(iface->text(QAccessible::Name), label->text());
        QCOMPARE(iface->text(QAccessible::Description), QString::fromLatin1(variable.description));
        QCOMPARE(iface->text(QAccessible::Description), label->toolTip());
    }
}

void tst_accessibility::tabOrder_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("order"); // object names; "serverIP/N" is octet N (1 to 4)

    // The four octet fields of the IP box are separate tab stops, visited one after another.
    const QStringList octets = {"serverIP/1", "serverIP/2", "serverIP/3", "serverIP/4"};
    QTest::newRow("connection form")
        << Factory([] { return new Vorlix_MainWindow; }) << "serverIP/1"
        << (octets + QStringList{"serverGamePort", "serverHttpPort", "serverPassword", "displayPassword", "autoReconnect", "saveProfile_bt", "connect_bt", "profileList", "deleteProfile_bt", "modifyProfile_bt", "loadProfile_bt"});
    QTest::newRow("edit dialog")
        << Factory([] { return new Vorlix_ProfileModify; }) << "profileName"
        << (QStringList{"profileName"} + octets
            + QStringList{"serverGamePort", "serverHttpPort", "serverPassword", "displayPassword",
                          "autoReconnect", "buttonBox"});
    QTest::newRow("save dialog") << Factory([] { return new Vorlix_ProfileSave; })
                                 << "profileName" << QStringList{"profileName", "buttonBox"};
    QTest::newRow("console")
        << Factory([] { return new Server; }) << "variables_bt"
        << QStringList{"variables_bt", "changemap_bt", "players_bt", "other_bt", "console_bt",
                       "disconnect_bt"};
    QTest::newRow("console page")
        << Factory([] { return new Transcript; }) << "commandLine"
        << QStringList{"commandLine", "send_bt", "filterEdit", "showRefresh", "showEarlier", "save_bt",
                       "transcriptView"};
    QTest::newRow("change-map page")
        << Factory([] { return new ChangeMap; }) << "gamerulesList"
        << QStringList{"gamerulesList", "mapList", "mapSend_bt"};
    QTest::newRow("other page")
        << Factory([] { return new Other; }) << "gamerulesList"
        << QStringList{"gamerulesList", "modifiersList", "startplaylist", "gl_startgame"};
    // Variables: group after group as the page lists them, each from its top row down.
    QStringList variables;
    // Groups come in table order. Within a group, a QMap keyed by row sorts the names, so rows 2,
    // 0 and 1 come out as the names of rows 0, 1 and 2. Two variables with the same row in one
    // group keep only the later name, because insert replaces the earlier one.
    for (const SVariableGroup &group : Vorlix_VariableTable::groups()) {
        QMap<int, QString> rows;
        for (const SVariableDefinition &variable : Vorlix_VariableTable::variables()) {
            if (qstrcmp(variable.group, group.title) == 0)
                rows.insert(variable.row, QString::fromLatin1(variable.name));
        }
        variables += rows.values();
    }
    // The walk starts on the first variable of the first group.
    QTest::newRow("variables page") << Factory([] { return new Variables; }) << variables.first()
                                    << variables;
    QTest::newRow("players page")
        << Factory([] { return new Players; }) << "playerList"
        << QStringList{"playerList", "assignReservedSlot_bt", "assignBan_bt", "kickPlayer_bt",
                       "banList", "reservedSlotList", "refreshPlayer_bt", "refreshBan_bt",
                       "exportBans_bt", "refreshReservedSlot_bt", "exportReservedSlots_bt",
                       "removeBan_bt", "importBans_bt", "removeReservedSlot_bt",
                       "importReservedSlots_bt", "argBan", "addBan_bt", "argReservedSlot",
                       "addReservedSlot_bt"};
}

void tst_accessibility::tabOrder()
{
    QFETCH(Factory, make);
    QFETCH(QString, start);
    QFETCH(QStringList, order);

    std::unique_ptr<QWidget> root(make());
    // The window must be shown and active, because key presses move the focus only inside an
    // active window.
    root->show();
    QVERIFY(QTest::qWaitForWindowActive(root.get()));

    // The widget an entry stands for; a button box counts as reached through any of its buttons.
    const auto resolve = [&root](const QString &entry) -> QWidget * {
        const QStringList parts = entry.split(QLatin1Char('/'));
        auto *widget = root->findChild<QWidget *>(parts.at(0));
        // The cast assumes that any "name/N" entry names an IP text box. N counts from 1, so
        // "serverIP/1" becomes octetField(0).
        if (widget && parts.size() == 2)
            return static_cast<Vorlix_IPTextBox *>(widget)->octetField(parts.at(1).toInt() - 1);
        return widget;
    };
    const auto reached = [&resolve](const QString &entry) {
        QWidget *expected = resolve(entry);
        QWidget *now = focused();
        // Returns false when either lookup failed, so a misspelled entry fails the check instead
        // of crashing.
        return now && expected && (now == expected || expected->isAncestorOf(now));
    };

    resolve(start)->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after an event is processed, so the check is retried until it holds.
    QTRY_VERIFY(reached(start));

    // Forwards with Tab, then back again with Shift+Tab.
    for (int i = 1; i < order.size(); ++i) {
        // Each Tab goes to whichever widget has the focus now, just as a keyboard user's press
        // would.
        QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY2(reached(order.at(i)),
                 qPrintable(QStringLiteral("after %1 came %2").arg(order.at(i - 1), describe(focused()))));
    }
    // The walk back starts one before the last entry, because the last entry is where the forward
    // walk stopped. With three entries, Tab reaches entries 1 and 2, and Shift+Tab then reaches 1
    // and 0.
    for (int i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(reached(order.at(i)),
                 qPrintable(QStringLiteral("before %1 came %2").arg(order.at(i + 1), describe(focused()))));
    }
}

void tst_accessibility::pageButtonsAndTabsWorkFromTheKeyboard()
{
    Vorlix_MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The tabs: reached by Tab, switched by the arrow keys.
    auto *tabs = child<QTabWidget>(&window, "tabWidget");
    // QTabBar skips disabled tabs, so tab 1 must be enabled for Right to move onto it.
    tabs->setTabEnabled(1, true);
    QTabBar *bar = tabs->tabBar();
    // Checks the TabFocus bit, so the bar can be reached with Tab and not only by clicking.
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);
    bar->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), bar);
    QTest::keyClick(bar, Qt::Key_Right);
    QTRY_COMPARE(tabs->currentIndex(), 1);

    // The page buttons: reached one after the other with Tab, each showing that it has the focus.
    const QStringList buttons = {"variables_bt", "changemap_bt", "players_bt", "other_bt",
                                 "console_bt", "disconnect_bt"};
    // Each button's look while it has focus is saved. Once the next Tab has moved on, its look
    // must differ, which shows that focus is drawn. The first press goes from the tab bar to the
    // first page button.
    QPushButton *previous = nullptr;
    QImage previousFocused;
    for (const QString &name : buttons) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        auto *button = window.findChild<QPushButton *>(name);
        QVERIFY2(focused() == button, qPrintable(name + QStringLiteral(" got ") + describe(focused())));
        if (previous)
            QVERIFY2(previous->grab().toImage() != previousFocused, qPrintable(previous->objectName()));
        previous = button;
        previousFocused = button->grab().toImage();
    }

    // ... and pressed with the space bar.
    auto *area = child<QScrollArea>(&window, "widget_area");
    // Each pair is a page button and the object name of the page it must put on show in the scroll
    // area. Consecutive pairs name different pages, so every press has to switch the page.
    const QList<QPair<const char *, const char *>> pages = {
        {"players_bt", "widget_player"}, {"changemap_bt", "widget_changemap"}, {"other_bt", "widget_other"}, {"console_bt", "widget_console"}, {"variables_bt", "widget_variables"}};
    for (const auto &[button, page] : pages) {
        auto *pageButton = child<QPushButton>(&window, button);
        pageButton->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), pageButton);
        // Space activates a focused push button as a click would.
        QTest::keyClick(pageButton, Qt::Key_Space);
        // The page change is waited for, since it may come only after the key event is handled.
        QTRY_COMPARE(TestSupport::pageOnShow(area)->objectName(), QString::fromLatin1(page));
    }
}

QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
