/*
 * Qt Test suite for the "Save Profile As" and "Edit Profile" dialogs and for
 * Vorlix_FormCheck::checkProfile, the check behind Edit Profile. Each dialog test builds a dialog,
 * fills its child widgets by object name, and presses Save through pressSave. pressSave waits
 * until the dialog either finished or raised a message box caught by ModalWatcher, then demands
 * that nothing further happens for 50 ms. Data-driven rows pair an input with the expected box
 * text, where an empty text means Save must succeed. initTestCase prepares the profile store
 * fixture once, before any dialog is built.
 */
#include "core/Vorlix_FormCheck.h"
#include "profiles/Vorlix_ProfileModify.h"
#include "profiles/Vorlix_ProfileSave.h"
#include "support/ModalWatcher.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_IPTextBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

// "Save Profile As" and "Edit Profile": their forms, their checks (the dialog stays open with
// the input in place after a failure) and Cancel.
class tst_profiledialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot; calls the same fixture start as tst_profiles so the
    // dialogs see a prepared store.
    void initTestCase();

    void saveDialogForm();
    void saveDialogChecks_data();
    void saveDialogChecks();
    void nameHoldsAtMost64Characters();
    void cancelClosesAtOnce_data();
    void cancelClosesAtOnce();
    void editDialogShowsTheProfile();
    void editDialogChecks_data();
    void editDialogChecks();
    void profileChecks_data();
    void profileChecks();
    void unknownButtonsAreOnlyLogged();
};

namespace {

// Every dialog is expected to own a QDialogButtonBox with the object name "buttonBox"; the
// standard button is taken from it.
QPushButton *button(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

// Looks a child up by object name and type; a wrong name or type yields null, so callers rely on
// the dialogs' widget names.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Argument order is name, host, password, game port, HTTP port, as the comparisons in
// editDialogShowsTheProfile show; every field is valid, so only the field a test changes can fail.
const SProfile kHome(QStringLiteral("Home"), QStringLiteral("192.168.0.10"), QStringLiteral("Home_pass1"), 64087, 64100);

// Presses Save and waits until the dialog either closed or showed a box.
void pressSave(QDialog *dialog, ModalWatcher &watcher, QSignalSpy &finished)
{
    // The click runs the dialog's Save handling; a failing check shows a modal box, which the
    // watcher records.
    button(dialog, QDialogButtonBox::Save)->click();
    // Polls the event loop until one of the two outcomes appears, within QTRY_VERIFY's default
    // timeout.
    QTRY_VERIFY(!finished.isEmpty() || !watcher.boxes.isEmpty());
    // Counts are snapshot so the following check can tell whether anything more arrives, such as a
    // second box or a close after a box.
    const qsizetype boxes = watcher.boxes.size();
    const qsizetype ends = finished.size();
    // Within 50 ms there must be no extra box and no extra finished signal, so one press yields
    // exactly one outcome.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return watcher.boxes.size() != boxes || finished.size() != ends; }));
}

} // namespace

void tst_profiledialogs::initTestCase()
{
    TestSupport::ProfileStoreFixture::startFrame();
}

// Equal minimum and maximum widths fix the dialog at 450 pixels wide.
void tst_profiledialogs::saveDialogForm()
{
    Vorlix_ProfileSave dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Profile As"));
    QCOMPARE(dialog.minimumWidth(), 450);
    QCOMPARE(dialog.maximumWidth(), 450);
    // The name field itself holds at most 64 characters; nameHoldsAtMost64Characters shows the
    // effect on typing.
    QCOMPARE(child<QLineEdit>(&dialog, "profileName")->maxLength(), 64);
    QVERIFY(!button(&dialog, QDialogButtonBox::Save)->icon().isNull());
    QVERIFY(!button(&dialog, QDialogButtonBox::Cancel)->icon().isNull());
}

void tst_profiledialogs::saveDialogChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");

    // Every bad character in the name gives this one message, whatever the character is.
    const QString notCorrect = QStringLiteral("Profile-name field is not correct. Characters allowed: [A-z][0-9][_]");
    // An empty name has its own message, checked before the character rule.
    QTest::newRow("empty") << ""
                           << "Profile-name field is empty";
    QTest::newRow("space") << "my home" << notCorrect;
    QTest::newRow("hyphen") << "my-home" << notCorrect;
    // ';' splits fields in the stored profile line, so a name containing it must be refused by the
    // dialog.
    QTest::newRow("separator of the store") << "a;b" << notCorrect;
    // An empty box column marks a row where Save must close the dialog as accepted.
    QTest::newRow("plain") << "My_home_2"
                           << "";
    // Exactly the field's maximum length is still valid.
    QTest::newRow("64 characters") << QString(64, QLatin1Char('n')) << "";
}

void tst_profiledialogs::saveDialogChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, box);

    Vorlix_ProfileSave dialog;
    // The spy exists before the dialog is shown, so any close caused by Save is counted.
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Shown so that isVisible below reflects whether the failed check left the dialog open.
    dialog.show();
    child<QLineEdit>(&dialog, "profileName")->setText(name);
    ModalWatcher watcher;
    // Stdout is captured because the failure must also be logged, with the function name TrySave.
    TestSupport::StdoutCapture capture;
    pressSave(&dialog, watcher, finished);
    const QString out = capture.stop();

    if (box.isEmpty()) {
        // Exactly one finished signal: the dialog closed once and stayed closed.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getProfileName(), name);
        QVERIFY(watcher.boxes.isEmpty());
    } else {
        // Exactly one box, and its text is the expected one.
        QCOMPARE(watcher.texts(), QStringList{box});
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("Error"));
        // The box is parented to the dialog, identified by its object name.
        QCOMPARE(watcher.boxes.first().parentName, QStringLiteral("dialog_profilesave"));
        QVERIFY(finished.isEmpty());
        QVERIFY(dialog.isVisible());
        // A failed check must not clear or alter what the user typed.
        QCOMPARE(dialog.getProfileName(), name); // the input stays
        // Polled: after a failed check the Save button must end up enabled so the user can try
        // again.
        QTRY_VERIFY(button(&dialog, QDialogButtonBox::Save)->isEnabled());
        QVERIFY2(out.contains(QStringLiteral("function:'Vorlix_ProfileSave::TrySave'")), qPrintable(out));
    }
}

// The dialog is never shown; key events still reach the line edit.
void tst_profiledialogs::nameHoldsAtMost64Characters()
{
    Vorlix_ProfileSave dialog;
    // Types 65 characters; the line edit's length limit drops the 65th, so exactly 64 remain.
    QTest::keyClicks(child<QLineEdit>(&dialog, "profileName"), QString(65, QLatin1Char('n')));
    QCOMPARE(dialog.getProfileName(), QString(64, QLatin1Char('n')));
}

void tst_profiledialogs::cancelClosesAtOnce_data()
{
    QTest::addColumn<bool>("edit");
    // The same Cancel check runs against both dialogs.
    QTest::newRow("Save Profile As") << false;
    QTest::newRow("Edit Profile") << true;
}

void tst_profiledialogs::cancelClosesAtOnce()
{
    QFETCH(bool, edit);
    Vorlix_ProfileSave save;
    Vorlix_ProfileModify modify;
    // The cast gives both branches of the conditional the common type QDialog*.
    QDialog *dialog = edit ? static_cast<QDialog *>(&modify) : &save;
    // An invalid form: Cancel does not look at it.
    child<QLineEdit>(dialog, "profileName")->setText(QStringLiteral("bad name"));
    ModalWatcher watcher;
    // A zero-delay timer fires only once exec has entered its own event loop, so Cancel is clicked
    // while the dialog is modal.
    QTimer::singleShot(0, dialog, [dialog] { button(dialog, QDialogButtonBox::Cancel)->click(); });
    // If a box appears and blocks, accept ends exec with Accepted after 30 s, which fails the
    // compare instead of hanging.
    QTimer::singleShot(30000, dialog, &QDialog::accept); // a stray box must not hang the test

    // Rejected means Cancel closed the dialog without running any check on the invalid name.
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(watcher.boxes.isEmpty());
}

void tst_profiledialogs::editDialogShowsTheProfile()
{
    Vorlix_ProfileModify dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Profile"));
    // Equal minimum and maximum sizes fix Edit Profile at 450 by 367.
    QCOMPARE(dialog.minimumSize(), QSize(450, 367));
    QCOMPARE(dialog.maximumSize(), QSize(450, 367));
    // setProfile fills every form field from the profile; the following lines read each one back.
    dialog.setProfile(kHome);

    auto *password = child<QLineEdit>(&dialog, "serverPassword");
    QCOMPARE(child<QLineEdit>(&dialog, "profileName")->text(), kHome.name);
    QCOMPARE(child<Vorlix_IPTextBox>(&dialog, "serverIP")->text(), kHome.host);
    QCOMPARE(child<QSpinBox>(&dialog, "serverGamePort")->value(), 64087);
    QCOMPARE(child<QSpinBox>(&dialog, "serverHttpPort")->value(), 64100);
    QCOMPARE(password->text(), kHome.password);
    // The password field accepts at most 32 characters and starts masked.
    QCOMPARE(password->maxLength(), 32);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    // Checking displayPassword unmasks the password, and unchecking masks it again; QTRY allows
    // for the switch arriving through the event loop.
    child<QCheckBox>(&dialog, "displayPassword")->setChecked(true);
    QTRY_COMPARE(password->echoMode(), QLineEdit::Normal);
    child<QCheckBox>(&dialog, "displayPassword")->setChecked(false);
    QTRY_COMPARE(password->echoMode(), QLineEdit::Password);

    SProfile read = kHome;
    // A non-zero index is set so the read-back can show that the dialog does not keep it.
    read.index = 7;
    dialog.setProfile(read);
    const SProfile back = dialog.getProfile();
    // getProfile returns index 0, not the 7 given to setProfile; a caller that edits a stored
    // profile has to keep the index itself.
    QCOMPARE(back.index, 0u);
    QCOMPARE(back.name, kHome.name);
    QCOMPARE(back.host, kHome.host);
    QCOMPARE(back.password, kHome.password);
    QCOMPARE(back.game_port, kHome.game_port);
    QCOMPARE(back.http_port, kHome.http_port);
}

// Through the form, one failure per field the form can produce, then a valid one.
void tst_profiledialogs::editDialogChecks_data()
{
    // Object name of the widget to change, the value it must hold afterwards, and the expected box
    // text (empty on success).
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("box");

    // %1 receives the field label, so one template covers both name and password.
    const QString notCorrect = QStringLiteral("%1 field is not correct. Characters allowed: [A-z][0-9][_]");
    QTest::newRow("empty name") << "profileName"
                                << ""
                                << "Profile-name field is empty";
    QTest::newRow("name with hyphen") << "profileName"
                                      << "a-b" << notCorrect.arg("Profile-name");
    // For spin boxes the value column is the text the box must show after the number is deleted.
    QTest::newRow("game port emptied") << "serverGamePort"
                                       << ""
                                       << "Game-port field is empty";
    QTest::newRow("HTTP port emptied") << "serverHttpPort"
                                       << ""
                                       << "HTTP-port field is empty";
    QTest::newRow("empty password") << "serverPassword"
                                    << ""
                                    << "Password field is empty";
    QTest::newRow("password with space") << "serverPassword"
                                         << "a b" << notCorrect.arg("Password");
    // The success row: a changed name passes every check and is read back through getProfile.
    QTest::newRow("another profile's name") << "profileName"
                                            << "Work"
                                            << "";
}

void tst_profiledialogs::editDialogChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, box);

    Vorlix_ProfileModify dialog;
    dialog.setProfile(kHome);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // Found as a plain QWidget; the type then decides how the field is emptied.
    QWidget *target = dialog.findChild<QWidget *>(field);
    if (auto *spin = qobject_cast<QSpinBox *>(target)) {
        // As the user would: select the number and delete it.
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        // Confirms the spin box really shows the expected text before Save is pressed.
        QCOMPARE(spin->text(), value);
    } else {
        // Name and password are line edits, set directly.
        qobject_cast<QLineEdit *>(target)->setText(value);
    }
    ModalWatcher watcher;
    pressSave(&dialog, watcher, finished);

    if (box.isEmpty()) {
        QCOMPARE(finished.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The new name comes back through getProfile after acceptance.
        QCOMPARE(dialog.getProfile().name, value);
    } else {
        QCOMPARE(watcher.texts(), QStringList{box});
        // The box is parented to the Edit Profile dialog, identified by its object name.
        QCOMPARE(watcher.boxes.first().parentName, QStringLiteral("dialog_profilemodify"));
        QVERIFY(finished.isEmpty());
        QVERIFY(dialog.isVisible());
        // Polled, as in saveDialogChecks: Save must be usable again after the failure.
        QTRY_VERIFY(button(&dialog, QDialogButtonBox::Save)->isEnabled());
        // The other fields are as they were.
        QCOMPARE(child<Vorlix_IPTextBox>(&dialog, "serverIP")->text(), kHome.host);
    }
}

// The twelve checks of Edit Profile in order, including what the form cannot produce.
void tst_profiledialogs::profileChecks_data()
{
    // The five form inputs are passed as raw strings, so rows can hold values the widgets could
    // never produce.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("http");
    QTest::addColumn<QString>("password");
    // logText and boxText are what checkProfile writes into Failure; both empty means the profile
    // is valid.
    QTest::addColumn<QString>("logText");
    QTest::addColumn<QString>("boxText");

    // With every field empty only the name is reported, so checks run in field order and stop at
    // the first failure.
    QTest::newRow("all empty: the name first") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "Field 'Profile-name' is empty"
                                               << "Profile-name field is empty";
    QTest::newRow("empty address") << "n"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "Field 'IP-address' is empty"
                                   << "IP-address field is empty";
    // 400 exceeds an address octet, so the address fails with its own box text.
    QTest::newRow("wrong address") << "n"
                                   << "1.2.3.400"
                                   << ""
                                   << ""
                                   << ""
                                   << "Field 'IP-address' not correct"
                                   << "Wrong IP address";
    QTest::newRow("game port empty") << "n"
                                     << "1.2.3.4"
                                     << ""
                                     << ""
                                     << ""
                                     << "Field 'Game-port' is empty"
                                     << "Game-port field is empty";
    // Zero and a failed conversion such as "8o" share one box text.
    QTest::newRow("game port 0") << "n"
                                 << "1.2.3.4"
                                 << "0"
                                 << ""
                                 << ""
                                 << "Overflow field 'Game-port'"
                                 << "Game-port is 0 or not a number";
    QTest::newRow("game port not a number") << "n"
                                            << "1.2.3.4"
                                            << "8o"
                                            << ""
                                            << ""
                                            << "Overflow field 'Game-port'"
                                            << "Game-port is 0 or not a number";
    // 65536 is one above the largest 16-bit port and gets the separate "too big" message.
    QTest::newRow("game port too big") << "n"
                                       << "1.2.3.4"
                                       << "65536"
                                       << ""
                                       << ""
                                       << "Overflow field 'Game-port'"
                                       << "Game-port value too big";
    QTest::newRow("http port empty") << "n"
                                     << "1.2.3.4"
                                     << "1"
                                     << ""
                                     << ""
                                     << "Field 'HTTP-port' is empty"
                                     << "HTTP-port field is empty";
    QTest::newRow("http port 0") << "n"
                                 << "1.2.3.4"
                                 << "1"
                                 << "0"
                                 << ""
                                 << "Overflow field 'HTTP-port'"
                                 << "HTTP-port is 0 or not a number";
    // A number beyond 32 bits is reported as "0 or not a number", not as "too big", unlike 70000
    // in the next row.
    QTest::newRow("http port beyond 32 bits") << "n"
                                              << "1.2.3.4"
                                              << "1"
                                              << "99999999999"
                                              << ""
                                              << "Overflow field 'HTTP-port'"
                                              << "HTTP-port is 0 or not a number";
    QTest::newRow("http port too big") << "n"
                                       << "1.2.3.4"
                                       << "1"
                                       << "70000"
                                       << ""
                                       << "Overflow field 'HTTP-port'"
                                       << "HTTP-port value too big";
    // 65535 passes as the HTTP port, so the highest port value is accepted.
    QTest::newRow("empty password") << "n"
                                    << "1.2.3.4"
                                    << "1"
                                    << "65535"
                                    << ""
                                    << "Field 'Password' is empty"
                                    << "Password field is empty";
    QTest::newRow("password with hyphen") << "n"
                                          << "1.2.3.4"
                                          << "1"
                                          << "65535"
                                          << "a-b"
                                          << "Field 'Password' not correct"
                                          << "Password field is not correct. Characters allowed: [A-z][0-9][_]";
    // Every field valid: checkProfile must return true and leave both Failure texts empty.
    QTest::newRow("valid") << "n_1"
                           << "1.2.3.4"
                           << "1"
                           << "65535"
                           << "p_1"
                           << ""
                           << "";
}

void tst_profiledialogs::profileChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, game);
    QFETCH(QString, http);
    QFETCH(QString, password);
    QFETCH(QString, logText);
    QFETCH(QString, boxText);

    // A default Failure; on success its texts must stay empty.
    Vorlix_FormCheck::Failure failure;
    // The return value must be true exactly when the row expects no log text.
    QCOMPARE(Vorlix_FormCheck::checkProfile(name, address, game, http, password, &failure), logText.isEmpty());
    QCOMPARE(failure.logText, logText);
    QCOMPARE(failure.boxText, boxText);
}

// Buttons_Clicked is reached by name through the meta-object, so it must be invocable with a
// QAbstractButton pointer.
void tst_profiledialogs::unknownButtonsAreOnlyLogged()
{
    Vorlix_ProfileSave dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // A button that belongs to no dialog stands for a click from outside the button box.
    QPushButton stranger;
    ModalWatcher watcher;
    TestSupport::StdoutCapture capture;
    // A null button is logged as "Button does not exist".
    QMetaObject::invokeMethod(&dialog, "Buttons_Clicked", Q_ARG(QAbstractButton *, nullptr));
    // The unknown button is logged as "Button incorrect".
    QMetaObject::invokeMethod(&dialog, "Buttons_Clicked", Q_ARG(QAbstractButton *, &stranger));
    const QString out = capture.stop();

    QVERIFY2(out.contains(QStringLiteral("message:'Button does not exist'")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("message:'Button incorrect'")), qPrintable(out));
    // Neither call may close the dialog or raise a box within 50 ms; unknown buttons are only
    // logged.
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return !finished.isEmpty() || !watcher.boxes.isEmpty(); }));
}

// QTEST_MAIN creates the application object these widget tests need.
QTEST_MAIN(tst_profiledialogs)
#include "tst_profiledialogs.moc"
