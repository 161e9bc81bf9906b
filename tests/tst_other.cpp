/*
 * Drives the Other page through a small Page helper that finds its mode combo box, modifier list
 * and two buttons by object name, then checks what the page shows and what it sends. A mode choice
 * is waited on until the modifier list fills. Successful actions are read from a spy on
 * command_used, and refused ones from captured standard output matched against the page's log line
 * format. initTestCase must run before the cases: it prepares the application's startup state and
 * sets every key in Vorlix_Confirm::keys() to not ask, so a click acts at once.
 */
#include "app/Vorlix_Startup.h"
#include "console/Other.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_Confirm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTranslator>

// The other-commands page: start game and playlists of a game mode with a modifier.
class tst_other : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void initialState();
    void modifiersForMode_data();
    void modifiersForMode();
    void placeholderEmptiesTheModifiers();
    void startGame();
    void playlist_data();
    void playlist();
    void playlistFailures_data();
    void playlistFailures();
    void startGameFailures();
    void opensOnWhatTheServerPlays();
    void rowsAsHighAsTableRows();

private:
    // Returned by installCatalogue in initTestCase; cleanupTestCase first removes it from the
    // application and then deletes it.
    QTranslator *catalogue = nullptr;
};

namespace {

// Each test builds its own Page, so no state passes between cases. The members are initialised in
// declaration order, so page exists before the four findChild lookups run. A lookup gives null
// when no child has that object name, which initialState checks before anything else uses the
// pointers.
struct Page
{
    Other page;
    QComboBox *modes = page.findChild<QComboBox *>(QStringLiteral("gamerulesList"));
    QListWidget *modifiers = page.findChild<QListWidget *>(QStringLiteral("modifiersList"));
    QPushButton *run = page.findChild<QPushButton *>(QStringLiteral("startplaylist"));
    QPushButton *start = page.findChild<QPushButton *>(QStringLiteral("gl_startgame"));

    // Returns false when the text is not among the combo box entries. Otherwise it selects that
    // entry and waits up to 5000 ms for the modifier list to hold at least one item, whether the
    // page fills it at once or later. Choosing the placeholder would never end this wait, so only
    // real modes are passed in.
    bool chooseMode(const QString &mode)
    {
        const int index = modes->findText(mode);
        if (index < 0)
            return false;
        modes->setCurrentIndex(index);
        return QTest::qWaitFor([&] { return modifiers->count() > 0; }, 5000);
    }

    bool chooseModifier(const QString &modifier)
    {
        // Matches the whole text exactly. Zero hits or more than one hit count as failure, so a
        // duplicated modifier entry fails the test instead of quietly taking the first.
        const QList<QListWidgetItem *> found = modifiers->findItems(modifier, Qt::MatchExactly);
        if (found.size() != 1)
            return false;
        modifiers->setCurrentItem(found.first());
        return true;
    }
};

// Collects the item texts top to bottom, so a comparison also checks the order of the list.
QStringList texts(QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Builds the fragment the page writes when it refuses an action. For example,
// logged("Change_PlayList", "Empty command") gives function:'Other::Change_PlayList' -
// message:'Empty command'.
QString logged(const QString &function, const QString &message)
{
    return QStringLiteral("function:'Other::%1' - message:'%2'").arg(function, message);
}

} // namespace

void tst_other::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    // The translator is installed before any page is built, so every text compared in these cases
    // is the one after translation.
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
    // These cases are about what the actions send; the questions before them are tested apart.
    for (const QString &key : Vorlix_Confirm::keys())
        Vorlix_Confirm::setAsks(key, false);
}

void tst_other::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_other::initialState()
{
    Page p;
    QVERIFY(p.modes && p.modifiers && p.run && p.start);
    // Nine entries: the placeholder at index 0 and eight modes, with Spears last at index 8.
    QCOMPARE(p.modes->count(), 9);
    QCOMPARE(p.modes->itemText(0), QStringLiteral("<Choose game mode>"));
    QCOMPARE(p.modes->itemText(8), QStringLiteral("Spears"));
    // The placeholder has no tool tip, while a real mode (index 6) has one.
    QVERIFY(p.modes->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!p.modes->itemData(6, Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(p.modifiers->count(), 0);
    QCOMPARE(p.run->text(), QStringLiteral("Run playlist"));
    // The tool tips hold the command names in mixed case. The command sent matches the lower-case
    // object name instead, as startGame and the no command failure case show.
    QCOMPARE(p.run->toolTip(), QStringLiteral("startPlaylist"));
    QCOMPARE(p.start->text(), QStringLiteral("Start game"));
    QCOMPARE(p.start->toolTip(), QStringLiteral("gl_startGame"));
    QCOMPARE(p.start->minimumSize(), QSize(200, 50));
}

void tst_other::modifiersForMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");

    const QStringList all = {"Standard", "Pro", "Vanilla", "Beginners Playground"};
    // Assault is the one mode without Vanilla. Each of the other seven rows expects all four
    // modifiers in the same order.
    QTest::newRow("Assault has no Vanilla") << "Assault" << QStringList({"Standard", "Pro", "Beginners Playground"});
    for (const char *mode : {"Crash Site", "Capture the Relay", "Team Deathmatch", "Deathmatch",
                             "Extraction", "Hunter", "Spears"})
        QTest::newRow(mode) << QString::fromLatin1(mode) << all;
}

void tst_other::modifiersForMode()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    Page p;
    QVERIFY(p.chooseMode(mode));
    QCOMPARE(texts(p.modifiers), expected);
    for (int i = 0; i < p.modifiers->count(); ++i)
        QVERIFY(!p.modifiers->item(i)->toolTip().isEmpty());
    // Where Vanilla is listed it is third, at index 2, and its tool tip is just its name.
    // Assault's list has no Vanilla, so the check is skipped for that row.
    if (expected.contains(QStringLiteral("Vanilla")))
        QCOMPARE(p.modifiers->item(2)->toolTip(), QStringLiteral("Vanilla"));
}

void tst_other::placeholderEmptiesTheModifiers()
{
    Page p;
    QVERIFY(p.chooseMode(QStringLiteral("Hunter")));
    // Going back to the placeholder must empty the list. QTRY allows this to happen after the
    // change rather than at once.
    p.modes->setCurrentIndex(0);
    QTRY_COMPARE(p.modifiers->count(), 0);
}

void tst_other::startGame()
{
    Page p;
    // The first argument of each command_used emission is the command text.
    QSignalSpy used(&p.page, &Other::command_used);
    p.start->click();
    QTRY_COMPARE(used.count(), 1);
    QCOMPARE(used.at(0).at(0).toString(), QStringLiteral("gl_startgame"));
}

void tst_other::playlist_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QString>("command");

    // The commands join mode and modifier with a double underscore. The mode part is not just the
    // shown text with spaces removed: Team Deathmatch becomes TeamDeathMatch, and Beginners
    // Playground becomes BeginnersPlayground.
    QTest::newRow("team deathmatch") << "Team Deathmatch"
                                     << "Standard"
                                     << "startplaylist TeamDeathMatch__Standard";
    QTest::newRow("no space in beginners") << "Crash Site"
                                           << "Beginners Playground"
                                           << "startplaylist CrashSite__BeginnersPlayground";
    QTest::newRow("relay pro") << "Capture the Relay"
                               << "Pro"
                               << "startplaylist CaptureTheRelay__Pro";
    QTest::newRow("spears vanilla") << "Spears"
                                    << "Vanilla"
                                    << "startplaylist Spears__Vanilla";
}

void tst_other::playlist()
{
    QFETCH(QString, mode);
    QFETCH(QString, modifier);
    QFETCH(QString, command);

    Page p;
    QSignalSpy used(&p.page, &Other::command_used);
    QVERIFY(p.chooseMode(mode));
    QVERIFY(p.chooseModifier(modifier));
    p.run->click();
    QTRY_COMPARE(used.count(), 1);
    QCOMPARE(used.at(0).at(0).toString(), command);
    // After the command is sent, the button is usable again.
    QVERIFY(p.run->isEnabled());
}

void tst_other::playlistFailures_data()
{
    // setup names the state to build before the click. message is the refusal text expected in the
    // log.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing chosen") << "nothing"
                                    << "Modifier not selected";
    QTest::newRow("mode without modifier") << "mode"
                                           << "Modifier not selected";
    QTest::newRow("placeholder with a modifier") << "placeholder"
                                                 << "Gamemode not selected";
    QTest::newRow("unknown mode text") << "mode text"
                                       << "Unable to recover gamemode from the list";
    QTest::newRow("unknown modifier text") << "modifier text"
                                           << "Unable to recover modifier from the list";
    QTest::newRow("button without a name") << "no command"
                                           << "Empty command";
}

void tst_other::playlistFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);

    Page p;
    QSignalSpy used(&p.page, &Other::command_used);
    // Every row but "nothing" selects Extraction. Every row but "nothing" and "mode" also selects
    // Pro, so each row starts from a state one step further along.
    if (setup != "nothing")
        QVERIFY(p.chooseMode(QStringLiteral("Extraction")));
    if (setup != "nothing" && setup != "mode")
        QVERIFY(p.chooseModifier(QStringLiteral("Pro")));
    // The states below cannot be reached by clicking; they check the page's own guards.
    QSignalBlocker blocker(p.modes);
    // The blocker keeps the combo box silent while it is changed. Going back to the placeholder
    // therefore leaves Pro listed and selected, and the page itself must notice that no mode is
    // chosen.
    if (setup == "placeholder")
        p.modes->setCurrentIndex(0);
    // Renames the selected entry to a spelling the page does not know, so the mode cannot be
    // mapped back to a command name.
    if (setup == "mode text")
        p.modes->setItemText(p.modes->currentIndex(), QStringLiteral("extraction"));
    if (setup == "modifier text")
        p.modifiers->currentItem()->setText(QStringLiteral("Professional"));
    // With no object name the button gives no command text, and the page refuses with Empty
    // command.
    if (setup == "no command")
        p.run->setObjectName(QString());

    TestSupport::StdoutCapture capture;
    p.run->click();
    // Waits until the refusal appears and prints all captured output if it never does. stop then
    // ends the capture for the checks below.
    QTRY_VERIFY2(capture.text().contains(logged(QStringLiteral("Change_PlayList"), message)), qPrintable(capture.text()));
    const QString out = capture.stop();
    QCOMPARE(used.count(), 0);
    QVERIFY(p.run->isEnabled());
    QVERIFY2(out.contains(logged(QStringLiteral("Change_PlayList"), message)), qPrintable(out));
    QCOMPARE(out.count(QStringLiteral("type:'8'")), 1); // the checks stop at the first failure
}

void tst_other::startGameFailures()
{
    Page p;
    QSignalSpy used(&p.page, &Other::command_used);
    TestSupport::StdoutCapture capture;
    // Called directly, not by a button, so there is no sender. The page logs Incorrect sender.
    p.page.Generic_Command_Clicked(); // not through a signal
    // The second refusal comes from a real click on a button whose object name is empty.
    p.start->setObjectName(QString());
    p.start->click();
    // Waits only for the later message. The check on out below confirms that the earlier one was
    // logged as well.
    QTRY_VERIFY2(capture.text().contains(logged(QStringLiteral("Generic_Command_Clicked"), QStringLiteral("Empty command"))),
                 qPrintable(capture.text()));
    const QString out = capture.stop();
    QVERIFY2(out.contains(logged(QStringLiteral("Generic_Command_Clicked"), QStringLiteral("Incorrect sender"))),
             qPrintable(out));
    QVERIFY2(out.contains(logged(QStringLiteral("Generic_Command_Clicked"), QStringLiteral("Empty command"))),
             qPrintable(out));
    QCOMPARE(used.count(), 0);
    QVERIFY(p.start->isEnabled());
}

QTEST_MAIN(tst_other)
// Until a mode is chosen the page stands on the mode of the last status, its modifiers listed.
void tst_other::opensOnWhatTheServerPlays()
{
    Page p;
    SServer status;
    // The status gives the rules in lower case, yet the combo box must show the entry Team
    // Deathmatch.
    status.gameRules = QStringLiteral("teamdeathmatch");
    p.page.Show_Server_Status(status);
    // The combo box must already show Team Deathmatch and keep it for the whole 20 ms. The
    // modifiers of that mode are listed as well.
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return p.modes->currentText() != QStringLiteral("Team Deathmatch"); }));
    QVERIFY(p.modifiers->count() > 0);

    QVERIFY(p.chooseMode(QStringLiteral("Spears")));
    // Once a mode has been chosen, a later status no longer moves the combo box.
    p.page.Show_Server_Status(status);
    QCOMPARE(p.modes->currentText(), QStringLiteral("Spears"));
}

// The modifier list's rows have the height of a table row.
void tst_other::rowsAsHighAsTableRows()
{
    Page p;
    // Shown and exposed, so the list lays out its items and visualItemRect returns real heights.
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QVERIFY(p.chooseMode(QStringLiteral("Team Deathmatch")));
    QTableView table;
    // A fresh table view's default row height is the reference every modifier row must match.
    const int tableRow = table.verticalHeader()->defaultSectionSize();
    for (int row = 0; row < p.modifiers->count(); ++row)
        QCOMPARE(p.modifiers->visualItemRect(p.modifiers->item(row)).height(), tableRow);
}

#include "tst_other.moc"
