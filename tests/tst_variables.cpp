/*
 * Checks the Variables page from four sides: the form it builds, the ordered list of command names
 * from get_list, when typed values are emitted through variable_changed and in what text, and how
 * set_variable applies reply lines. The form has eleven group boxes on one page grid, each pairing
 * labels with spin boxes named after the commands. Tests that type need a shown, active window
 * containing the page, so focus and key events reach the boxes; the rest use a bare page.
 * initTestCase installs the translation catalogue and sets a German default locale, so every
 * expected number must keep its decimal point under a comma locale. set_variable must never emit,
 * and Value_Changed emits only for a named sender.
 */
#include "app/Vorlix_Startup.h"
#include "console/Variables.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_CustomSpinbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// The variables page: its form, the list of command names, committed changes and read-backs.
class tst_variables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void groups_data();
    void groups();
    void rows_data();
    void rows();
    void headerAndPingSpacer();
    void getList();

    void committedChange_data();
    void committedChange();
    void onlyTypedValuesAreSent_data();
    void onlyTypedValuesAreSent();
    void readBackKeepsTheEdit_data();
    void readBackKeepsTheEdit();
    void senderChecks();

    void setVariable_data();
    void setVariable();
    void setVariableFailures_data();
    void setVariableFailures();

private:
    // Returned by installCatalogue in initTestCase and removed and deleted in cleanupTestCase.
    QTranslator *catalogue = nullptr;
};

namespace {

// Emits like a spin box would, for the sender checks of Value_Changed.
class Emitter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Value_Changed takes the variable name from the emitting object's objectName, so this object
    // stands in for a named spin box.
    void changed(QString value);
};

Vorlix_CustomSpinbox *spinBox(Variables &page, const QString &name)
{
    // Searches recursively by objectName; the boxes carry their command names as object names, so
    // a null result means no such row.
    return page.findChild<Vorlix_CustomSpinbox *>(name);
}

QString logged(const QString &function, const QString &message)
{
    // Builds the logged text including its closing quote, so the whole message must match.
    return QStringLiteral("function:'%1' - message:'%2'").arg(function, message);
}

QMap<QString, double> allValues(Variables &page)
{
    // Keyed by object name, so comparing two snapshots catches a change in any box.
    QMap<QString, double> values;
    for (Vorlix_CustomSpinbox *box : page.findChildren<Vorlix_CustomSpinbox *>())
        values.insert(box->objectName(), box->value());
    return values;
}

} // namespace

void tst_variables::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
    // A desktop that writes "0,5" must not change what the server receives.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void tst_variables::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_variables::groups_data()
{
    // row, column and rowSpan give the group's place in the page grid gridLayout_12, whose column
    // span is always 1; rows is the number of spin boxes, which must equal the number of labels.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("rows");

    // Misc holds nine rows, which puts the first Modes name at index 9 of get_list.
    QTest::newRow("Misc") << "groupBox_8"
                          << "Misc"
                          << "gridLayout_6" << 1 << 0 << 4 << true << 9;
    QTest::newRow("Modes") << "groupBox_4"
                           << "Modes"
                           << "gridLayout_4" << 1 << 1 << 1 << true << 4;
    QTest::newRow("Options") << "groupBox_3"
                             << "Options"
                             << "gridLayout_3" << 1 << 2 << 2 << true << 5;
    QTest::newRow("Times") << "groupBox_5"
                           << "Times"
                           << "gridLayout_5" << 2 << 1 << 4 << true << 7;
    // The only group whose title is not centred.
    QTest::newRow("Reserved") << "groupBox_9"
                              << "Reserved slot system"
                              << "gridLayout_9" << 3 << 2 << 1 << false << 1;
    QTest::newRow("HUD") << "groupBox_7"
                         << "HUD"
                         << "gridLayout_7" << 4 << 2 << 1 << true << 2;
    QTest::newRow("Vote") << "groupBox"
                          << "Vote system"
                          << "gridLayout" << 5 << 0 << 2 << true << 5;
    QTest::newRow("Ping") << "groupBox_6"
                          << "Ping"
                          << "gridLayout_11" << 5 << 2 << 3 << true << 2;
    QTest::newRow("Team kills") << "groupBox_2"
                                << "Team kills"
                                << "gridLayout_2" << 6 << 1 << 1 << true << 2;
    QTest::newRow("Game Log") << "groupBox_11"
                              << "Game Log"
                              << "gridLayout_8" << 7 << 0 << 1 << true << 5;
    QTest::newRow("Data Patches") << "groupBox_10"
                                  << "Data Patches"
                                  << "gridLayout_10" << 7 << 1 << 1 << true << 5;
}

void tst_variables::groups()
{
    QFETCH(QString, object);
    QFETCH(QString, title);
    QFETCH(QString, layout);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(bool, centred);
    QFETCH(int, rows);

    Variables page;
    // Exactly eleven groups are direct children of the page.
    QCOMPARE(page.findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly).size(), 11);
    auto *box = page.findChild<QGroupBox *>(object, Qt::FindDirectChildrenOnly);
    QVERIFY(box);
    QCOMPARE(box->title(), title);
    // A title aligned either horizontally or fully centred counts as centred.
    QCOMPARE(box->alignment() == Qt::AlignHCenter || box->alignment() == Qt::AlignCenter, centred);
    QCOMPARE(box->layout()->objectName(), layout);

    auto *pageGrid = page.findChild<QGridLayout *>(QStringLiteral("gridLayout_12"));
    QVERIFY(pageGrid);
    int r = -1, c = -1, rs = -1, cs = -1;
    pageGrid->getItemPosition(pageGrid->indexOf(box), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({row, column, rowSpan, 1}));

    // The equal counts of spin boxes and labels mean one label per row.
    QCOMPARE(box->findChildren<Vorlix_CustomSpinbox *>().size(), rows);
    QCOMPARE(box->findChildren<QLabel *>().size(), rows);
}

void tst_variables::rows_data()
{
    // The label text may differ in case from the command name used as the object name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("initialText");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("label case differs") << "g_minplayerlimit"
                                        << "g_minPlayerLimit" << 1.0 << 16.0 << 0 << 1.0
                                        << "1" << false << "Minimum number of players to start a match";
    QTest::newRow("negative initial") << "g_forceWeapon"
                                      << "g_forceWeapon" << -1.0 << 50.0 << 0 << 1.0
                                      << "-1" << false << "Restrict all players to the same weapon type";
    // One fraction digit: minimum and step are 0.1, shown with a point despite the German locale.
    QTest::newRow("fraction digit") << "sv_votingbantime"
                                    << "sv_votingBanTime" << 0.1 << 999999.0 << 1
                                    << 0.1 << "0.1" << false
                                    << "Time in minutes for which the user is kickbanned when kicked of the server by a vote";
    // The maximum is 10,000,000, yet the text shows no thousands separator; committedChange sends
    // 1234567 the same way.
    QTest::newRow("no grouping") << "sv_votingcooldown"
                                 << "sv_votingCooldown" << 1.0 << 10000000.0 << 0
                                 << 1.0 << "1" << false
                                 << "Controls how soon the same player can initiate another vote";
    // With one fraction digit, the value 60 shows as "60.0".
    QTest::newRow("sixty with a fraction digit") << "g_shutdownMessageRepeatTime"
                                                 << "g_shutdownMessageRepeatTime"
                                                 << 1.0 << 999.0 << 1 << 0.1 << "60.0" << false
                                                 << "Frequency (in seconds) at which messages are sent out to clients warning them of server shutdown (only applicable if g_quitOnNewDataFound = 1)";
    QTest::newRow("bold") << "g_gameRules_startTimerLength"
                          << "g_gameRules_startTimerLength" << 0.0 << 999.0
                          << 0 << 1.0 << "0" << true
                          << "Timer before the match starts (triggered once there are enough players on the server)";
    QTest::newRow("bold ping") << "g_pinglimit"
                               << "g_pingLimit" << 0.0 << 999.0 << 0 << 1.0 << "0" << true
                               << "Max ping a player can have before being kicked (0=disabled)";
}

void tst_variables::rows()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(double, step);
    QFETCH(QString, initialText);
    QFETCH(bool, bold);
    QFETCH(QString, tooltip);

    Variables page;
    Vorlix_CustomSpinbox *box = spinBox(page, name);
    QVERIFY(box);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->decimals(), decimals);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->findChild<QLineEdit *>()->text(), initialText);
    // Every box has a fixed width of 70.
    QCOMPARE(box->minimumWidth(), 70);
    QCOMPARE(box->maximumWidth(), 70);
    QVERIFY(box->alignment() & Qt::AlignRight);

    // The label sits left of its spin box in the same row of the group's grid.
    auto *grid = qobject_cast<QGridLayout *>(box->parentWidget()->layout());
    QVERIFY(grid);
    int row = -1, column = -1, rs, cs;
    grid->getItemPosition(grid->indexOf(box), &row, &column, &rs, &cs);
    // The box sits in column 1, with its label found in column 0 of the same row.
    QCOMPARE(column, 1);
    auto *text = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
    QVERIFY(text);
    QCOMPARE(text->text(), label);
    QCOMPARE(text->toolTip(), tooltip);
    QCOMPARE(text->font().bold(), bold);

    int boldLabels = 0;
    for (QGroupBox *group : page.findChildren<QGroupBox *>())
        for (QLabel *l : group->findChildren<QLabel *>())
            boldLabels += l->font().bold() ? 1 : 0;
    // Counts bold labels inside all groups, so every row also checks the page total of nine.
    QCOMPARE(boldLabels, 9);
}

void tst_variables::headerAndPingSpacer()
{
    Variables page;
    QCOMPARE(page.size(), QSize(923, 877));
    QCOMPARE(page.windowTitle(), QStringLiteral("Widget_variables"));
    auto *header = page.findChild<QLabel *>(QStringLiteral("label_26"));
    QVERIFY(header);
    QVERIFY(header->wordWrap());
    QVERIFY(header->font().italic());
    QCOMPARE(header->font().pointSize(), 8);
    // The header is rich text, with bold marked by tags.
    QVERIFY(header->text().contains(QStringLiteral("being UNRANKED. Variables in <b>bold</b> can be safely")));

    auto *ping = page.findChild<QGridLayout *>(QStringLiteral("gridLayout_11"));
    QVERIFY(ping);
    // Below the Ping group's two rows sits a vertically expanding spacer spanning both columns.
    QLayoutItem *below = ping->itemAtPosition(2, 0);
    QVERIFY(below && below->spacerItem());
    QCOMPARE(below->spacerItem()->sizeHint(), QSize(268, 294));
    QVERIFY(below->expandingDirections() & Qt::Vertical);
    int r, c, rs, cs;
    ping->getItemPosition(ping->indexOf(below), &r, &c, &rs, &cs);
    QCOMPARE(cs, 2);
}

void tst_variables::getList()
{
    Variables page;
    const QStringList names = page.get_list();
    // 47 names, one per spin box, in page order.
    QCOMPARE(names.size(), 47);
    QCOMPARE(names.first(), QStringLiteral("g_scoreLimit"));
    QCOMPARE(names.at(1), QStringLiteral("g_minplayerlimit"));
    QCOMPARE(names.last(), QStringLiteral("g_dataRefreshFrequency"));
    // Neighbouring rows of a group stay neighbours in the list.
    QVERIFY(names.indexOf(QStringLiteral("g_allowExplosives")) + 1
            == names.indexOf(QStringLiteral("g_allowFatalityBonus")));
    // Group order: Misc, Modes, Options, Times, ...
    QCOMPARE(names.indexOf(QStringLiteral("g_modevarivar_proHud")), 9);
    // Misc 9 + Modes 4 + Options 5 = 18, so gl_initialTime is the first name of Times.
    QCOMPARE(names.indexOf(QStringLiteral("gl_initialTime")), 18);
    // No name repeats.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 47);
}

void tst_variables::committedChange_data()
{
    // typed is what the user enters; sent is the value text emitted, or empty if nothing may be
    // emitted.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("whole number") << "g_timelimit"
                                  << "10"
                                  << "10";
    QTest::newRow("decimal point") << "sv_votingratio"
                                   << "0.5"
                                   << "0.5";
    // The box keeps one fraction digit, so a typed 10 is sent as "10.0".
    QTest::newRow("one fraction digit") << "sv_votingbantime"
                                        << "10"
                                        << "10.0";
    QTest::newRow("negative") << "log_Verbosity"
                              << "-1"
                              << "-1";
    QTest::newRow("multiplier") << "g_maxHealthMultiplier"
                                << "1.5"
                                << "1.5";
    QTest::newRow("no grouping") << "sv_votingcooldown"
                                 << "1234567"
                                 << "1234567";
    // The box does not take 5, so Return commits nothing.
    QTest::newRow("on/off refuses 5") << "g_friendlyfireratio"
                                      << "5"
                                      << "";
    QTest::newRow("on/off") << "g_friendlyfireratio"
                            << "1"
                            << "1";
}

void tst_variables::committedChange()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    QWidget window;
    // Parented to the window, which deletes it; the window must be shown so focus works.
    auto *page = new Variables(&window);
    Q_UNUSED(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(page, &Variables::variable_changed);

    Vorlix_CustomSpinbox *box = spinBox(*page, name);
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Selecting first makes the typed text replace the current value.
    box->selectAll();
    // Keys go to whichever widget holds focus, as a real keyboard's would.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // A refused value must produce no signal within 100 ms.
    if (sent.isEmpty()) {
        QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return changed.count() > 0; }));
        return;
    }
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), name);
    QCOMPARE(changed.at(0).at(1).toString(), sent);

    // Leaving the field with the same value sends nothing more.
    spinBox(*page, QStringLiteral("g_scoreLimit"))->setFocus(Qt::OtherFocusReason);
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return changed.count() > 1; }));
    QCOMPARE(changed.count(), 1);
}

void tst_variables::onlyTypedValuesAreSent_data()
{
    QTest::addColumn<bool>("readBack");
    QTest::newRow("initial values") << false;
    QTest::newRow("after a read-back") << true;
}

void tst_variables::onlyTypedValuesAreSent()
{
    QFETCH(bool, readBack);

    QWidget window;
    auto *page = new Variables(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(page, &Variables::variable_changed);
    if (readBack) {
        // Reply lines give the name after $3 and the value after $6.
        page->set_variable(QStringLiteral("$3sv_votingRatio = $60.7 $5[]"));
        page->set_variable(QStringLiteral("$3g_timelimit = $625 $5[]"));
    }

    // Tabbing through every box of the page, as a keyboard user reading it would.
    Vorlix_CustomSpinbox *first = spinBox(*page, page->get_list().first());
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    // One Tab per box moves through the whole page without typing; nothing may be emitted.
    for (int i = 0; i < 47; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return changed.count() > 0; }));
    if (readBack)
        QCOMPARE(spinBox(*page, QStringLiteral("g_timelimit"))->value(), 25.0);
}

void tst_variables::readBackKeepsTheEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: the edit ends without a commit
    QTest::addColumn<double>("shownAfter");

    // Committing 30 sends "30" and shows 30. Typing 10, the value before the held-back read-back,
    // ends the edit without a commit, and then the read-back 25 applies.
    QTest::newRow("the edit is committed") << "30"
                                           << "30" << 30.0;
    QTest::newRow("typed back to the old value") << "10"
                                                 << "" << 25.0;
}

void tst_variables::readBackKeepsTheEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(double, shownAfter);

    QWidget window;
    auto *page = new Variables(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sets 10 as the starting value.
    page->set_variable(QStringLiteral("$3g_timelimit = $610 $5[]"));
    QSignalSpy changed(page, &Variables::variable_changed);

    Vorlix_CustomSpinbox *box = spinBox(*page, QStringLiteral("g_timelimit"));
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3")); // an edit in progress
    // After typing "3" over the selection, the box reports an edit that is not committed yet.
    QVERIFY(box->hasUncommittedEdit());

    // The refresh's read-back arrives while the administrator types: the text stays.
    page->set_variable(QStringLiteral("$3g_timelimit = $625 $5[]"));
    // The read-back of 25 is held back while the edit is open.
    QCOMPARE(box->findChild<QLineEdit *>()->text(), QStringLiteral("3"));

    box->selectAll();
    QTest::keyClicks(box, typed);
    // Moving focus ends the edit.
    spinBox(*page, QStringLiteral("g_scoreLimit"))->setFocus(Qt::OtherFocusReason);
    if (sent.isEmpty()) {
        QTRY_COMPARE(box->value(), shownAfter); // the held-back read-back applies
        QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return changed.count() > 0; }));
    } else {
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), QList<QVariant>({QStringLiteral("g_timelimit"), sent}));
        QCOMPARE(box->value(), shownAfter);
    }
}

void tst_variables::senderChecks()
{
    Variables page;
    QSignalSpy changed(&page, &Variables::variable_changed);
    Emitter emitter;
    // Queued, so the slot runs from the event loop after emit returns; that is why the second log
    // line is awaited with QTRY.
    connect(&emitter, &Emitter::changed, &page, &Variables::Value_Changed, Qt::QueuedConnection);

    TestSupport::StdoutCapture capture;
    // A direct call has no sender and is logged as incorrect.
    page.Value_Changed(QStringLiteral("3")); // not through a signal
    // A sender without an object name is logged as an empty variable.
    emitter.changed(QStringLiteral("4"));    // a sender without a name
    QTRY_VERIFY(capture.text().contains(logged(QStringLiteral("Variables::Value_Changed"), QStringLiteral("Empty variable"))));
    const QString out = capture.stop();
    QVERIFY(out.contains(logged(QStringLiteral("Variables::Value_Changed"), QStringLiteral("Incorrect sender"))));
    QVERIFY(out.contains(logged(QStringLiteral("Variables::Value_Changed"), QStringLiteral("Empty variable"))));
    // Neither rejected call emits.
    QCOMPARE(changed.count(), 0);

    // With a name, the same signal is forwarded as that variable with the value.
    emitter.setObjectName(QStringLiteral("g_tk_punish"));
    emitter.changed(QStringLiteral("1"));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), QList<QVariant>({QStringLiteral("g_tk_punish"), QStringLiteral("1")}));
}

void tst_variables::setVariable_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("name");
    // shown is the box's text after the reply is applied.
    QTest::addColumn<QString>("shown");

    // Names match regardless of case, and text after the value is ignored.
    QTest::newRow("name in other case") << "$3g_minPlayerLimit = $65 more text"
                                        << "g_minplayerlimit"
                                        << "5";
    // 2000 is clamped to the box maximum of 999.
    QTest::newRow("clamped to maximum") << "$3g_timelimit = $62000 $5[DUMPTODISK]"
                                        << "g_timelimit"
                                        << "999";
    // -7 is clamped to the box minimum of -1.
    QTest::newRow("clamped to minimum") << "$3g_forceWeapon = $6-7"
                                        << "g_forceWeapon"
                                        << "-1";
    QTest::newRow("decimal point") << "$3sv_votingratio = $60.5 $5"
                                   << "sv_votingratio"
                                   << "0.5";
    // 2.345 is rounded to the box's one fraction digit, 2.3.
    QTest::newRow("rounded to fraction digits") << "$3g_dataRefreshFrequency = $62.345"
                                                << "g_dataRefreshFrequency"
                                                << "2.3";
    // Text before the $3 marker is skipped, and the upper-case name still matches.
    QTest::newRow("text before the marker") << "console: $3G_SCORELIMIT = $6150 $5"
                                            << "g_scoreLimit"
                                            << "150";
    // The value ends where the next $3 entry begins.
    QTest::newRow("entry ends at the next marker") << "$3g_tk_punish_limit = $67 $3g_tk_punish = $61"
                                                   << "g_tk_punish_limit"
                                                   << "7";
}

void tst_variables::setVariable()
{
    QFETCH(QString, reply);
    QFETCH(QString, name);
    QFETCH(QString, shown);

    Variables page;
    QSignalSpy changed(&page, &Variables::variable_changed);
    page.set_variable(reply);
    QCOMPARE(spinBox(page, name)->findChild<QLineEdit *>()->text(), shown);
    // Applying a read-back never emits variable_changed.
    QVERIFY(TestSupport::nothingHappensWithin(20, [&] { return changed.count() > 0; }));
}

void tst_variables::setVariableFailures_data()
{
    QTest::addColumn<QString>("reply");
    // On failure no box may change, and the logged text quotes the reply from after the $3 marker.
    QTest::addColumn<QString>("message"); // empty: nothing logged

    // Without a $3 marker the name is empty.
    QTest::newRow("no marker") << "g_timelimit = $610"
                               << "Unable to detect variable name for ''";
    QTest::newRow("empty name") << "$3 = $610"
                                << "Unable to detect variable name for ' = $610'";
    QTest::newRow("letters") << "$3g_timelimit = $6abc 1"
                             << "Unable to detect value for 'g_timelimit = $6abc 1'";
    QTest::newRow("no value marker") << "$3g_timelimit = 10"
                                     << "Unable to detect value for 'g_timelimit = 10'";
    // The value must start directly after $6.
    QTest::newRow("space after the marker") << "$3g_timelimit = $6 10"
                                            << "Unable to detect value for 'g_timelimit = $6 10'";
    // Only finite numbers are accepted.
    QTest::newRow("not a finite number") << "$3g_timelimit = $6inf"
                                         << "Unable to detect value for 'g_timelimit = $6inf'";
    // The decimal comma is refused even under the German default locale.
    QTest::newRow("decimal comma") << "$3sv_votingratio = $60,5"
                                   << "Unable to detect value for 'sv_votingratio = $60,5'";
    // An unknown name changes nothing and logs no failure.
    QTest::newRow("unknown variable") << "$3g_noSuchThing = $61"
                                      << "";
}

void tst_variables::setVariableFailures()
{
    QFETCH(QString, reply);
    QFETCH(QString, message);

    Variables page;
    // A snapshot of every box before the reply, compared afterwards.
    const QMap<QString, double> before = allValues(page);
    TestSupport::StdoutCapture capture;
    page.set_variable(reply);
    const QString out = capture.stop();

    QCOMPARE(allValues(page), before);
    if (message.isEmpty())
        QVERIFY2(!out.contains(QStringLiteral("type:'8'")), qPrintable(out));
    else
        QVERIFY2(out.contains(logged(QStringLiteral("Variables::set_variable"), message)), qPrintable(out));
}

// Creates a QApplication, since the tests build widgets.
QTEST_MAIN(tst_variables)
#include "tst_variables.moc"
