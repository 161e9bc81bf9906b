/*
 * Drives the four-octet address box and the committing numeric spin box with synthetic key, wheel
 * and mouse events, then checks the resulting text, focus, selection and reported signals. The
 * helpers find a box's octet spin boxes, tell which one holds the focus, and send each half of a
 * keystroke to whatever widget has the focus at that moment. Tests that need real focus put the
 * widget into a Window or QDialog and wait until it is active before sending anything.
 * initTestCase builds the application context first, and the tests that read captured log lines
 * depend on it.
 */
#include "app/AppContext.h"
#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_CustomSpinbox.h"
#include "ui/Vorlix_IPSpinBox.h"
#include "ui/Vorlix_IPTextBox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// The address entry with its four octets, and the committing numeric spin box.
class tst_inputwidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void newBoxIsLowestAddress();
    void setText_data();
    void setText();
    void invalidTextIsLoggedTwice_data();
    void invalidTextIsLoggedTwice();
    void fieldChangedWithoutSender();

    void octetKeys_data();
    void octetKeys();
    void typing_data();
    void typing();
    void typingFasterThanTheEventLoop_data();
    void typingFasterThanTheEventLoop();
    void wheelChangesNothing();
    void enterAndEscapeStayInTheBox();

    void spinboxReportsCommittedChangesOnce();
    void spinboxReportsProgrammaticValueAtNextCommit();
    void clickOnStepButtonCommitsTypedValueFirst();
};

namespace {

// The tests index this list 0 to 3 as the octets from left to right, so they rely on the children
// coming back in the box's own order.
QList<Vorlix_IPSpinBox *> octets(Vorlix_IPTextBox &box)
{
    return box.findChildren<Vorlix_IPSpinBox *>();
}

// Returns -1 while no octet has the focus, so a QTRY_COMPARE against an index keeps polling until
// the focus has settled.
int focusedOctet(Vorlix_IPTextBox &box)
{
    const QList<Vorlix_IPSpinBox *> fields = octets(box);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i)->hasFocus())
            return i;
    }
    return -1;
}

// A key as the user types it: press and release each go to whatever has the focus then.
void typeKey(Qt::Key key, const QString &text = QString())
{
    // QVERIFY returns from this void helper on failure, so no event is sent when nothing has the
    // focus.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // Focus is read again after the press because a press can move it to the next octet; the
    // release then goes there, as it would from a real keyboard.
    target = QApplication::focusWidget();
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A top-level window holding the widget under test, shown and active so that focus works.
struct Window
{
    QWidget widget;
    // The layout belongs to widget, and every widget a test adds to it is reparented to widget, so
    // destroying the Window on the stack deletes the box under test too.
    QVBoxLayout *layout = new QVBoxLayout(&widget);
    // Gives the focus somewhere to go when a test needs a box to lose it, which is how edits are
    // committed by leaving.
    QPushButton *other = new QPushButton(QStringLiteral("other"));

    Window() { layout->addWidget(other); }
    bool show()
    {
        widget.show();
        widget.activateWindow();
        // Returns false if the window is not active within the wait, and every caller wraps it in
        // QVERIFY.
        return QTest::qWaitForWindowActive(&widget);
    }
};

} // namespace

void tst_inputwidgets::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::buildContext();
}

void tst_inputwidgets::newBoxIsLowestAddress()
{
    Vorlix_IPTextBox box;
    QCOMPARE(octets(box).size(), 4);
    QCOMPARE(box.text(), QStringLiteral("1.0.0.0"));
    QCOMPARE(octets(box).at(0)->minimum(), 1);
    QCOMPARE(octets(box).at(3)->minimum(), 0);
    QCOMPARE(octets(box).at(3)->maximum(), 255);
}

void tst_inputwidgets::setText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "192.168.0.1" << true << "192.168.0.1";
    QTest::newRow("surrounding spaces") << "  10.20.30.40 " << true << "10.20.30.40";
    // Accepted, but the first octet cannot go below its minimum of 1, so 0 becomes 1.
    QTest::newRow("first octet clamped to 1") << "0.0.0.0" << true << "1.0.0.0";
    QTest::newRow("octet too big") << "256.1.1.1" << false << "7.7.7.7";
    QTest::newRow("IPv6") << "::1" << false << "7.7.7.7";
    QTest::newRow("empty") << "" << false << "7.7.7.7";
    QTest::newRow("name") << "localhost" << false << "7.7.7.7";
    QTest::newRow("space inside") << "192.168. 0.1" << false << "7.7.7.7";
    QTest::newRow("short form") << "10.0.1" << false << "7.7.7.7";
    // Octets are decimal: a leading zero never makes an octal number (010 is not 8).
    QTest::newRow("leading zero is decimal") << "127.0.0.010" << true << "127.0.0.10";
    QTest::newRow("leading zeros everywhere") << "010.001.099.008" << true << "10.1.99.8";
    QTest::newRow("four digits") << "127.0.0.0010" << false << "7.7.7.7";
    QTest::newRow("IPv4-mapped IPv6") << "::ffff:1.2.3.4" << false << "7.7.7.7";
    QTest::newRow("hexadecimal") << "0x7f.0.0.1" << false << "7.7.7.7";
}

void tst_inputwidgets::setText()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, expected);

    Vorlix_IPTextBox box;
    QVERIFY(box.setText(QStringLiteral("7.7.7.7")));
    QCOMPARE(box.setText(input), accepted);
    QCOMPARE(box.text(), expected);
}

void tst_inputwidgets::invalidTextIsLoggedTwice_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("IPv6") << "::1";
    QTest::newRow("IPv4-mapped IPv6") << "::ffff:1.2.3.4";
    QTest::newRow("octet too big") << "1.2.3.256";
}

// A refused address is reported twice, once from the splitting step and once from the integer
// conversion, and each message quotes the input unchanged.
void tst_inputwidgets::invalidTextIsLoggedTwice()
{
    QFETCH(QString, input);
    Vorlix_IPTextBox box;
    TestSupport::StdoutCapture capture;
    QVERIFY(!box.setText(input));
    const QString out = capture.stop();
    QCOMPARE(out.count(QStringLiteral("message:'Not a valid ip address ('%1')'").arg(input)), 2);
    QVERIFY(out.contains(QStringLiteral("function:'Vorlix_IPStringUtils::split'")));
    QVERIFY(out.contains(QStringLiteral("function:'Vorlix_IPStringUtils::toInt'")));
}

void tst_inputwidgets::fieldChangedWithoutSender()
{
    Vorlix_IPTextBox box;
    TestSupport::StdoutCapture capture;
    // Called directly, the slot has no sender, so it logs the problem and leaves every octet as it
    // was.
    box.fieldChanged();
    QVERIFY(capture.stop().contains(
        QStringLiteral("function:'Vorlix_IPTextBox::fieldChanged' - message:'Incorrect sender'")));
    QCOMPARE(box.text(), QStringLiteral("1.0.0.0"));
}

void tst_inputwidgets::octetKeys_data()
{
    // steps: "cN" puts the cursor of the focused octet at N (as a mouse click would, with no
    // key event); L, R, U, D and B are Left, Right, Up, Down and Backspace.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("expected");

    QTest::newRow("Left walks to the start, then leaves") << 1 << "c3 L L L L" << 0;
    QTest::newRow("Left reaching the start stays") << 1 << "c3 L L L" << 1;
    QTest::newRow("start reached by a click: first Left only records") << 1 << "c3 L c0 L" << 1;
    QTest::newRow("start reached by a click: second Left leaves") << 1 << "c3 L c0 L L" << 0;
    QTest::newRow("Right at the end leaves on the second press") << 0 << "c3 R R" << 1;
    QTest::newRow("Right at the end first only records") << 0 << "c3 R" << 0;
    QTest::newRow("Backspace at the start") << 2 << "c0 B" << 1;
    QTest::newRow("Up walks to the first octet and stops") << 3 << "c0 U U U U U U U" << 0;
    QTest::newRow("Down walks to the fourth octet and stops") << 0 << "c0 D D D D D D D" << 3;
    QTest::newRow("Left in the first octet goes nowhere") << 0 << "c0 L L" << 0;
}

// The cN steps move the cursor without a key event, so the box has not seen how the cursor got
// there. In "c3 L L L L" the first three Lefts move from 3 to 0 and the fourth leaves for octet 0.
// After "c3 L c0", however, the first Left only records the start and a second Left is needed.
void tst_inputwidgets::octetKeys()
{
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(int, expected);

    Window window;
    auto *box = new Vorlix_IPTextBox();
    window.layout->addWidget(box);
    // Every octet has three digits, so c0 to c3 are valid cursor positions in whichever octet has
    // the focus.
    QVERIFY(box->setText(QStringLiteral("192.168.100.254")));
    QVERIFY(window.show());
    octets(*box).at(start)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(focusedOctet(*box), start);

    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1Char('c'))) {
            auto *edit = octets(*box).at(focusedOctet(*box))->findChild<QLineEdit *>();
            edit->setCursorPosition(step.mid(1).toInt());
            continue;
        }
        const QHash<QString, Qt::Key> keys = {{"L", Qt::Key_Left}, {"R", Qt::Key_Right}, {"U", Qt::Key_Up}, {"D", Qt::Key_Down}, {"B", Qt::Key_Backspace}};
        typeKey(keys.value(step));
        // Lets a focus change caused by the key happen before the next step looks up the focused
        // octet.
        QCoreApplication::processEvents();
    }
    QCOMPARE(focusedOctet(*box), expected);
    // None of these keys changes a value, Up and Down included.
    QCOMPARE(box->text(), QStringLiteral("192.168.100.254"));
    // Moving between octets with these keys leaves no selection in the octet that ends up focused,
    // unlike tab focus.
    QVERIFY(!octets(*box).at(expected)->findChild<QLineEdit *>()->hasSelectedText());
}

void tst_inputwidgets::typing_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedFocus");

    QTest::newRow("three digits move on") << 0 << "192"
                                          << "192.0.0.0" << 1;
    QTest::newRow("two digits stay") << 1 << "17"
                                     << "1.17.0.0" << 1;
    QTest::newRow("three digits in the fourth stay") << 3 << "254"
                                                     << "1.0.0.254" << 3;
    // The third 9 would make 999, which is above 255, so it is dropped; the octet keeps 99 and the
    // focus stays because the octet never filled up.
    QTest::newRow("too big is refused") << 2 << "999"
                                        << "1.0.99.0" << 2;
    QTest::newRow("a dot is refused and moves nothing") << 1 << "."
                                                        << "1.0.0.0" << 1;
}

void tst_inputwidgets::typing()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedFocus);

    Window window;
    auto *box = new Vorlix_IPTextBox();
    window.layout->addWidget(box);
    QVERIFY(window.show());
    // Because the old text is selected, the first typed digit replaces it instead of being
    // appended.
    octets(*box).at(start)->setFocus(Qt::TabFocusReason); // selects the old text
    QTRY_COMPARE(focusedOctet(*box), start);

    for (const QChar c : typed) {
        // The target is looked up again for each character because a third digit moves the focus
        // to the next octet.
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(box->text(), expectedText);
    QTRY_COMPARE(focusedOctet(*box), expectedFocus);
    // After a move, the whole text of the new octet is selected, so the next digits overwrite it
    // rather than join it.
    if (expectedFocus != start) {
        // The next octet is ready to be overwritten.
        auto *edit = octets(*box).at(expectedFocus)->findChild<QLineEdit *>();
        QCOMPARE(edit->selectedText(), edit->text());
    }
}

void tst_inputwidgets::typingFasterThanTheEventLoop_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("zero-padded octets") << "192168001001"
                                        << "192.168.1.1";
    QTest::newRow("full octets") << "255254253252"
                                 << "255.254.253.252";
    // Zero padding lets every octet fill to three digits and move on: 010 becomes 10, 002 becomes
    // 2 and so on, decimal as in setText.
    QTest::newRow("small octets") << "010002003004"
                                  << "10.2.3.4";
}

// Keys come in faster than the event loop runs (a fast typist, a paste tool, a loaded machine):
// each digit must land in the octet that has the focus when it is typed.
void tst_inputwidgets::typingFasterThanTheEventLoop()
{
    QFETCH(QString, typed);
    QFETCH(QString, expectedText);

    Window window;
    auto *box = new Vorlix_IPTextBox();
    window.layout->addWidget(box);
    QVERIFY(window.show());
    octets(*box).at(0)->setFocus(Qt::TabFocusReason); // selects the old text
    QTRY_COMPARE(focusedOctet(*box), 0);

    // No processEvents between keys, so the box must move the focus while handling the press
    // itself; otherwise the fourth digit would land in the first octet.
    for (const QChar c : typed)
        typeKey(Qt::Key(Qt::Key_0 + c.digitValue()), QString(c)); // no event loop in between
    QCOMPARE(box->text(), expectedText);
    // Typing into the fourth octet never moves on, so the focus stays on index 3 after twelve
    // digits.
    QCOMPARE(focusedOctet(*box), 3);
}

void tst_inputwidgets::wheelChangesNothing()
{
    Window window;
    auto *box = new Vorlix_IPTextBox();
    window.layout->addWidget(box);
    QVERIFY(box->setText(QStringLiteral("10.10.10.10")));
    QVERIFY(window.show());
    for (Vorlix_IPSpinBox *octet : octets(*box)) {
        octet->setFocus();
        const QPointF at(5, 5);
        // A y delta of 120 is one wheel notch upward, which would step a plain spin box up by one.
        QWheelEvent wheel(at, octet->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(octet, &wheel);
    }
    QCoreApplication::processEvents();
    QCOMPARE(box->text(), QStringLiteral("10.10.10.10"));
}

void tst_inputwidgets::enterAndEscapeStayInTheBox()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new Vorlix_IPTextBox();
    auto *ok = new QPushButton(QStringLiteral("OK"));
    // As the default button, OK would accept the dialog if Return or Enter reached it, and Escape
    // would reject it; either way finished would fire.
    ok->setDefault(true);
    layout->addWidget(box);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QSignalSpy finished(&dialog, &QDialog::finished);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    octets(*box).at(2)->setFocus();
    QTRY_COMPARE(focusedOctet(*box), 2);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        typeKey(key);
        QCoreApplication::processEvents();
    }
    // The predicate becomes true if the dialog closed or finished was emitted; the test expects
    // that not to happen within 50 ms.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return !dialog.isVisible() || finished.count() > 0; }));
}

void tst_inputwidgets::spinboxReportsCommittedChangesOnce()
{
    Window window;
    auto *spin = new Vorlix_CustomSpinbox(&window.widget);
    window.layout->addWidget(spin);
    spin->setRange(0, 100);
    spin->setDecimals(0);

    QStringList reports;
    // Each commit emits both overloads, the number first and then the text, and reports records
    // them in that order.
    connect(spin, qOverload<double>(&Vorlix_CustomSpinbox::sigValueChanged),
            [&](double v) { reports << QStringLiteral("number %1").arg(v); });
    connect(spin, qOverload<const QString &>(&Vorlix_CustomSpinbox::sigValueChanged),
            [&](const QString &t) { reports << QStringLiteral("text %1").arg(t); });
    QVERIFY(window.show());

    auto *edit = spin->findChild<QLineEdit *>();
    // Selecting everything first makes the typed text replace the value. With leave set, the edit
    // is committed by moving the focus to the other button; otherwise it is committed with Return.
    auto commitByTyping = [&](const QString &text, bool leave) {
        spin->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
        if (leave)
            window.other->setFocus(Qt::OtherFocusReason);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    commitByTyping(QStringLiteral("10"), true);
    // The first commit of 10 from the initial 0 yields exactly one pair of reports.
    QTRY_COMPARE(reports, QStringList({"number 10", "text 10"}));

    // Same value again: neither leaving nor Enter reports anything.
    commitByTyping(QStringLiteral("10"), true);
    commitByTyping(QStringLiteral("10"), false);
    window.other->setFocus(Qt::OtherFocusReason);
    // Two more commits of the same 10, one by leaving and one by Return followed by leaving, must
    // leave the list at its two entries.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return reports.size() != 2; }));

    // Enter commits; leaving afterwards does not report it again.
    commitByTyping(QStringLiteral("11"), false);
    // Return reports 11 at once, and the focus change that follows must not report it a second
    // time.
    QTRY_COMPARE(reports.size(), 4);
    window.other->setFocus(Qt::OtherFocusReason);
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return reports.size() != 4; }));
    QCOMPARE(reports, QStringList({"number 10", "text 10", "number 11", "text 11"}));
}

void tst_inputwidgets::spinboxReportsProgrammaticValueAtNextCommit()
{
    Window window;
    auto *spin = new Vorlix_CustomSpinbox(&window.widget);
    window.layout->addWidget(spin);
    spin->setRange(-1, 1000);
    // With one decimal the text report shows 42.5 exactly as it was set.
    spin->setDecimals(1);
    QSignalSpy texts(spin, qOverload<const QString &>(&Vorlix_CustomSpinbox::sigValueChanged));
    QVERIFY(window.show());

    spin->setValue(42.5);
    // A value set by the program is held back and not reported immediately.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return texts.count() > 0; })); // set by the program: not reported now

    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    window.other->setFocus(Qt::OtherFocusReason);
    // The held value is reported once, at the first end of editing, even though the user typed
    // nothing.
    QTRY_COMPARE(texts.count(), 1); // but once at the next end of editing
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("42.5"));

    spin->setFocus(Qt::OtherFocusReason);
    window.other->setFocus(Qt::OtherFocusReason);
    // A second focus cycle with no change since the last report reports nothing.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return texts.count() != 1; }));
}

void tst_inputwidgets::clickOnStepButtonCommitsTypedValueFirst()
{
    Window window;
    auto *holder = new QWidget();
    auto *inner = new QVBoxLayout(holder);
    auto *spin = new Vorlix_CustomSpinbox(holder);
    inner->addWidget(spin);
    window.layout->addWidget(holder);
    spin->setRange(0, 100);
    spin->setDecimals(0);
    QSignalSpy numbers(spin, qOverload<double>(&Vorlix_CustomSpinbox::sigValueChanged));
    QVERIFY(window.show());

    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    // Keys alone do not commit, so no number has been reported yet.
    QCOMPARE(numbers.count(), 0); // typing alone reports nothing

    // A press on the frame right of the edit field (the step buttons) takes the focus away.
    auto *edit = spin->findChild<QLineEdit *>();
    QVERIFY(spin->width() > edit->width());
    // The point lies 2 px inside the right and top edges, beyond the line edit's width as checked
    // above, so it hits the step buttons and not the text.
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() - 2, 2));
    QTRY_COMPARE(numbers.count(), 1);
    // The typed 42 is committed and reported when the press takes the focus away, before any step
    // could change it.
    QCOMPARE(numbers.at(0).at(0).toDouble(), 42.0);
    QVERIFY(!spin->hasFocus());
    QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() - 2, 2));
}

// With QtWidgets in use, QTEST_MAIN creates a QApplication, which the shown windows need.
QTEST_MAIN(tst_inputwidgets)
#include "tst_inputwidgets.moc"
