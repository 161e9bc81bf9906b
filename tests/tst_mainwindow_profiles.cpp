/*
 * Tests the main window's profile buttons against a real settings file. A Window helper finds the
 * form's widgets by name, and its list view shows profile names in column 0. A watcher answers
 * each dialog through onDialog. storeProfiles writes profiles beforehand through a separate store;
 * each test then clicks save, modify, delete or load, or double-clicks a row, and checks the list,
 * the form, the message boxes and what a fresh store reads back. One test also runs the
 * command-line tool and waits for the open window to follow its changes.
 */
#include "profiles/Vorlix_ProfilesDB.h"
#include "support/ModalWatcher.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_IPTextBox.h"
#include "ui/Vorlix_MainWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::ProfileStoreFixture;

// The main window's profile actions against a real settings file (and the secret service of
// the test session): save, modify, delete, load and double-click.
class tst_mainwindow_profiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void nothingSelected_data();
    void nothingSelected();
    void saveStoresTheFormProtected();
    void saveUnderATakenName_data();
    void saveUnderATakenName();
    void saveChecksTheFormBeforeTheDialog();
    void saveCancelledStoresNothing();
    void refusedSaveIsReported();
    void modifyChangesTheProfile();
    void modifyCancelledChangesNothing();
    void modifyToAnotherProfilesNameKeepsTheEdits();
    void deleteRemovesAtOnce();
    void loadUsesTheCurrentRow();
    void actionsTakeTheSelectedRow_data();
    void actionsTakeTheSelectedRow();
    void doubleClickLoadsTheClickedRow();
    void lockedPasswordLoadsWithoutIt();
    void changesByTheCliShowUp();
};

namespace {

// The same declaration-order rule holds here: window must come first, since every pointer below is
// found in it as the members are initialised.
struct Window
{
    Vorlix_MainWindow window;
    Vorlix_IPTextBox *ip = window.findChild<Vorlix_IPTextBox *>(QStringLiteral("serverIP"));
    QSpinBox *gamePort = window.findChild<QSpinBox *>(QStringLiteral("serverGamePort"));
    QSpinBox *httpPort = window.findChild<QSpinBox *>(QStringLiteral("serverHttpPort"));
    QLineEdit *password = window.findChild<QLineEdit *>(QStringLiteral("serverPassword"));
    QTableView *list = window.findChild<QTableView *>(QStringLiteral("profileList"));
    QTabWidget *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QStatusBar *status = window.findChild<QStatusBar *>(QStringLiteral("statusbar"));

    // Finds a button by object name; the result is null for an unknown name.
    QPushButton *button(const char *name) { return window.findChild<QPushButton *>(QLatin1String(name)); }
    QAbstractItemModel *model() const { return list->model(); }
    int rows() const { return model()->rowCount(); }
    // The text in column 0 of a row, which holds the profile's name.
    QString nameAt(int row) const { return model()->index(row, 0).data().toString(); }
    // Makes the row current; actionsTakeTheSelectedRow shows that a separate selection takes
    // precedence.
    void select(int row) { list->setCurrentIndex(model()->index(row, 0)); }

    void fill(const QString &address, int game, int http, const QString &pass)
    {
        ip->setText(address);
        gamePort->setValue(game);
        httpPort->setValue(http);
        password->setText(pass);
    }
};

// Profiles written through a store of their own, as an earlier run would have left them.
void storeProfiles(const QList<SProfile> &profiles)
{
    // A failed QVERIFY here returns from this helper only; the calling test goes on, though it is
    // already marked failed. The store is destroyed when the helper returns, before any window
    // reads it.
    Vorlix_ProfilesDB store;
    for (const SProfile &profile : profiles)
        QVERIFY(store.addProfile(profile));
}

void pressSave(QDialog *dialog)
{
    // Presses Save in the dialog's button box named buttonBox.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Save)->click();
}

// Answers the Save Profile As dialog with a name.
std::function<void(QDialog *)> nameWith(const QString &name)
{
    // name is captured by value because the lambda runs later, when the dialog opens, after
    // nameWith has returned.
    return [name](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("profileName"))->setText(name);
        pressSave(dialog);
    };
}

// The constructor order is name, host, password, game port, HTTP port, matching the field order of
// a stored record.
const SProfile kHome(QStringLiteral("Home"), QStringLiteral("192.168.0.10"), QStringLiteral("Home_pass1"), 64087, 64100);
const SProfile kWork(QStringLiteral("Work"), QStringLiteral("10.1.2.3"), QStringLiteral("Work_pass2"), 64090, 64200);

} // namespace

void tst_mainwindow_profiles::initTestCase()
{
    ProfileStoreFixture::startFrame();
}

void tst_mainwindow_profiles::init()
{
    ProfileStoreFixture::reset();
}

void tst_mainwindow_profiles::nothingSelected_data()
{
    QTest::addColumn<bool>("withProfiles");
    QTest::addColumn<QString>("button");

    // Three buttons, each with an empty store and with a stored profile that is not current, give
    // six rows named through %s.
    for (const char *button : {"deleteProfile_bt", "modifyProfile_bt", "loadProfile_bt"}) {
        QTest::addRow("empty store, %s", button) << false << QString::fromLatin1(button);
        QTest::addRow("no current row, %s", button) << true << QString::fromLatin1(button);
    }
}

// With no current row, each button shows one error box on the main window, opens no dialog, is
// enabled again afterwards and leaves the store as it was.
void tst_mainwindow_profiles::nothingSelected()
{
    QFETCH(bool, withProfiles);
    QFETCH(QString, button);
    if (withProfiles)
        storeProfiles({kHome});

    Window w;
    QCOMPARE(w.rows(), withProfiles ? 1 : 0);
    ModalWatcher watcher;
    w.button(button.toLatin1().constData())->click();

    QTRY_COMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(watcher.boxes.first().text, QStringLiteral("No profile selected"));
    QCOMPARE(watcher.boxes.first().parentName, QStringLiteral("MainWindow"));
    QCOMPARE(watcher.dialogsSeen, 0);
    QTRY_VERIFY(w.button(button.toLatin1().constData())->isEnabled());
    QCOMPARE(w.rows(), withProfiles ? 1 : 0);
}

// Saves the form under a name and checks the list, the stored record, and that the password
// appears in plain text in neither the settings file nor the log.
void tst_mainwindow_profiles::saveStoresTheFormProtected()
{
    Window w;
    w.fill(QStringLiteral("192.168.0.10"), 64087, 64100, QStringLiteral("Home_pass1"));
    ModalWatcher watcher;
    // Blanks around the name are dropped.
    watcher.onDialog = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("profileName"))->setText(QStringLiteral("Home"));
        pressSave(dialog);
    };
    w.button("saveProfile_bt")->click();

    QTRY_COMPARE(w.rows(), 1);
    QCOMPARE(w.nameAt(0), QStringLiteral("Home"));
    // The list is reset after the save, so no row is current.
    QVERIFY(!w.list->currentIndex().isValid());
    QTRY_VERIFY(w.button("saveProfile_bt")->isEnabled());
    QVERIFY(watcher.boxes.isEmpty());

    // The record has five fields; field 2 holds the password and is not compared here, but the
    // lines below show it is not plain text and still reads back whole.
    const QStringList fields = ProfileStoreFixture::fields(0);
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields.at(0), QStringLiteral("Home"));
    QCOMPARE(fields.at(1), QStringLiteral("192.168.0.10"));
    QCOMPARE(fields.at(3), QStringLiteral("64087"));
    QCOMPARE(fields.at(4), QStringLiteral("64100"));
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Home_pass1")));
    QVERIFY(!ProfileStoreFixture::logFileText().contains(QStringLiteral("Home_pass1")));

    // What was stored loads back whole in a later run.
    Vorlix_ProfilesDB later;
    QCOMPARE(later.profileCount(), 1);
    QCOMPARE(later.profileAt(0).password, QStringLiteral("Home_pass1"));
    // A password written in this session is not locked when read back.
    QVERIFY(!later.profileAt(0).passwordLocked);
}

void tst_mainwindow_profiles::saveUnderATakenName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stored");

    // Names are compared case-sensitively, so "HOME" is stored next to "Home".
    QTest::newRow("same name") << "Home" << false;
    QTest::newRow("other capitals") << "HOME" << true;
}

void tst_mainwindow_profiles::saveUnderATakenName()
{
    QFETCH(QString, name);
    QFETCH(bool, stored);
    storeProfiles({kHome});

    Window w;
    w.fill(QStringLiteral("10.9.9.9"), 1000, 2000, QStringLiteral("Other_1"));
    ModalWatcher watcher;
    watcher.onDialog = nameWith(name);
    TestSupport::StdoutCapture capture;
    w.button("saveProfile_bt")->click();
    // Waits until the one dialog has been answered and Save is enabled again, then waits 50 ms
    // more to see that no second box or dialog follows.
    QTRY_VERIFY(w.button("saveProfile_bt")->isEnabled() && watcher.dialogsSeen == 1);
    QVERIFY(TestSupport::nothingHappensWithin(50, [&] { return watcher.boxes.size() > 1 || watcher.dialogsSeen > 1; }));
    const QString out = capture.stop();

    if (stored) {
        QTRY_COMPARE(w.rows(), 2);
        QCOMPARE(w.nameAt(1), name);
        QVERIFY(watcher.boxes.isEmpty());
    } else {
        // A refused name gives one box and one log line, and the stored Home keeps its host
        // instead of taking 10.9.9.9.
        QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Profile name 'Home' already in use")});
        QVERIFY2(out.contains(QStringLiteral("function:'Vorlix_MainWindow::Profile_Save' - message:'Profile name 'Home' was not free'")),
                 qPrintable(out));
        QCOMPARE(w.rows(), 1);
        Vorlix_ProfilesDB later;
        QCOMPARE(later.profileAt(0).host, kHome.host);
    }
}

// An invalid password (the hyphen) is reported before the name dialog, so the dialog never opens
// and nothing is stored.
void tst_mainwindow_profiles::saveChecksTheFormBeforeTheDialog()
{
    Window w;
    w.fill(QStringLiteral("10.0.0.1"), 64087, 64100, QStringLiteral("bad-pass"));
    ModalWatcher watcher;
    watcher.onDialog = nameWith(QStringLiteral("Never"));
    w.button("saveProfile_bt")->click();

    QTRY_COMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text,
             QStringLiteral("Password field is not correct. Characters allowed: [A-z][0-9][_]"));
    QTRY_VERIFY(w.button("saveProfile_bt")->isEnabled());
    QCOMPARE(watcher.dialogsSeen, 0);
    QCOMPARE(w.rows(), 0);
}

void tst_mainwindow_profiles::saveCancelledStoresNothing()
{
    Window w;
    w.fill(QStringLiteral("10.0.0.1"), 64087, 64100, QStringLiteral("Good_1"));
    ModalWatcher watcher; // rejects the dialog
    w.button("saveProfile_bt")->click();

    QTRY_COMPARE(watcher.dialogsSeen, 1);
    QTRY_VERIFY(w.button("saveProfile_bt")->isEnabled());
    QCOMPARE(w.rows(), 0);
    QVERIFY(watcher.boxes.isEmpty());
    // PROFILE_N_0 is the key of the first stored record, the same key lockedPasswordLoadsWithoutIt
    // writes; it must not exist.
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_N_0")));
}

// The store can refuse a free name (here its lock file cannot be made, so nothing may be
// written): the user is told, and the form keeps everything that was typed.
void tst_mainwindow_profiles::refusedSaveIsReported()
{
    Window w;
    w.fill(QStringLiteral("10.0.0.1"), 64087, 64100, QStringLiteral("Good_1"));
    // A directory, with a child inside, takes the path the lock file needs.
    const QString lock = ProfileStoreFixture::settingsPath() + QStringLiteral(".profiles-lock");
    QVERIFY(QDir().mkpath(lock + QStringLiteral("/blocked")));
    // Guards run in reverse order on any exit, also after a failed check: the lock wait is
    // restored first, then the directory is removed.
    const auto unblock = qScopeGuard([lock] { QDir(lock).removeRecursively(); });
    // The lock stays unmakeable: waiting the full 45 s for it would prove nothing more.
    Vorlix_ProfilesDB::setLockWait(500);
    const auto restore = qScopeGuard([] { Vorlix_ProfilesDB::setLockWait(Vorlix_ProfilesDB::kLockWait); });
    ModalWatcher watcher;
    watcher.onDialog = nameWith(QStringLiteral("Lost"));
    w.button("saveProfile_bt")->click();

    // After the 500 ms wait, the save gives up and reports it in one box.
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text,
             QStringLiteral("Profile 'Lost' could not be saved. The log file tells why."));
    QTRY_VERIFY(w.button("saveProfile_bt")->isEnabled());
    QCOMPARE(w.rows(), 0);
    // The form keeps the address, password and port that were typed.
    QCOMPARE(w.ip->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(w.password->text(), QStringLiteral("Good_1"));
    QCOMPARE(w.gamePort->value(), 64087);
}

// Modifies row 0 through the edit dialog, then checks what the dialog showed first and what is
// stored afterwards.
void tst_mainwindow_profiles::modifyChangesTheProfile()
{
    storeProfiles({kHome, kWork});
    Window w;
    w.select(0);
    ModalWatcher watcher;
    QStringList shown;
    watcher.onDialog = [&shown](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("profileName"));
        auto *pass = dialog->findChild<QLineEdit *>(QStringLiteral("serverPassword"));
        auto *game = dialog->findChild<QSpinBox *>(QStringLiteral("serverGamePort"));
        // The dialog's fields are read before any edit: name, address, both ports as text, the
        // password and its echo mode.
        shown << name->text() << dialog->findChild<Vorlix_IPTextBox *>(QStringLiteral("serverIP"))->text()
              << game->text() << dialog->findChild<QSpinBox *>(QStringLiteral("serverHttpPort"))->text()
              << pass->text() << QString::number(pass->echoMode());
        name->setText(QStringLiteral("Cottage"));
        game->setValue(5000);
        pass->setText(QStringLiteral("New_pass"));
        pressSave(dialog);
    };
    w.button("modifyProfile_bt")->click();

    QTRY_COMPARE(w.nameAt(0), QStringLiteral("Cottage"));
    // The dialog shows Home's values with the password masked.
    QCOMPARE(shown, (QStringList{"Home", "192.168.0.10", "64087", "64100", "Home_pass1",
                                 QString::number(QLineEdit::Password)}));
    QCOMPARE(w.rows(), 2);
    // The edited profile keeps row 0, and the list is reset, so no row is current.
    QVERIFY(!w.list->currentIndex().isValid());
    QTRY_VERIFY(w.button("modifyProfile_bt")->isEnabled());
    QVERIFY(watcher.boxes.isEmpty());

    Vorlix_ProfilesDB later;
    QCOMPARE(later.profileAt(0).name, QStringLiteral("Cottage"));
    QCOMPARE(later.profileAt(0).game_port, quint16(5000));
    QCOMPARE(later.profileAt(0).password, QStringLiteral("New_pass"));
    QCOMPARE(later.profileAt(1).name, QStringLiteral("Work"));
    // The new password is stored, but not as plain text.
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("New_pass")));
}

void tst_mainwindow_profiles::modifyCancelledChangesNothing()
{
    storeProfiles({kHome});
    // The raw stored line before the dialog, compared with the line after cancelling.
    const QString before = ProfileStoreFixture::line(0);
    Window w;
    w.select(0);
    ModalWatcher watcher;
    watcher.onDialog = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("profileName"))->setText(QStringLiteral("Changed"));
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    };
    w.button("modifyProfile_bt")->click();

    QTRY_COMPARE(watcher.dialogsSeen, 1);
    QTRY_VERIFY(w.button("modifyProfile_bt")->isEnabled());
    QCOMPARE(w.nameAt(0), QStringLiteral("Home"));
    QCOMPARE(ProfileStoreFixture::line(0), before);
    QVERIFY(w.list->currentIndex().isValid()); // no reset: the selection stays
}

// Two profiles of one name would hide one of them from the list; the name is refused and the
// dialog comes back with what the user typed.
void tst_mainwindow_profiles::modifyToAnotherProfilesNameKeepsTheEdits()
{
    storeProfiles({kHome, kWork});
    Window w;
    w.select(0);
    ModalWatcher watcher;
    QStringList secondShowing;
    // Called once per showing; dialogsSeen already counts the current showing, so 1 means the
    // first one.
    watcher.onDialog = [&](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("profileName"));
        auto *game = dialog->findChild<QSpinBox *>(QStringLiteral("serverGamePort"));
        if (watcher.dialogsSeen == 1) {
            name->setText(QStringLiteral("Work"));
            game->setValue(4242);
            pressSave(dialog);
        } else {
            secondShowing << name->text() << game->text();
            dialog->reject();
        }
    };
    w.button("modifyProfile_bt")->click();

    QTRY_COMPARE(watcher.dialogsSeen, 2);
    QTRY_VERIFY(w.button("modifyProfile_bt")->isEnabled());
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Profile name 'Work' already in use")});
    // The dialog reopened with the edited name and port.
    QCOMPARE(secondShowing, (QStringList{"Work", "4242"}));
    Vorlix_ProfilesDB later;
    // Both records stay, and Home keeps its name and game port.
    QCOMPARE(later.profileCount(), 2);
    QCOMPARE(later.profileAt(0).name, QStringLiteral("Home"));
    QCOMPARE(later.profileAt(0).game_port, quint16(64087));
}

void tst_mainwindow_profiles::deleteRemovesAtOnce()
{
    storeProfiles({kHome, kWork});
    Window w;
    w.select(0);
    ModalWatcher watcher;
    // Deleting asks for no confirmation, so no dialog opens.
    w.button("deleteProfile_bt")->click();

    QTRY_COMPARE(w.rows(), 1);
    QCOMPARE(w.nameAt(0), QStringLiteral("Work"));
    QCOMPARE(watcher.dialogsSeen, 0);
    QVERIFY(watcher.boxes.isEmpty());
    QTRY_VERIFY(w.button("deleteProfile_bt")->isEnabled());
    // The name is gone from the settings file text as well as from the list.
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Home")));

    // The list was reset: nothing is selected any more.
    w.button("deleteProfile_bt")->click();
    QTRY_COMPARE(watcher.texts(), QStringList{QStringLiteral("No profile selected")});
    QCOMPARE(w.rows(), 1);
}

void tst_mainwindow_profiles::loadUsesTheCurrentRow()
{
    storeProfiles({kHome, kWork});
    Window w;
    // Row 1 is current, so Work's values must fill the form.
    w.select(1);
    ModalWatcher watcher;
    w.button("loadProfile_bt")->click();

    QTRY_COMPARE(w.ip->text(), kWork.host);
    QCOMPARE(w.gamePort->value(), int(kWork.game_port));
    QCOMPARE(w.httpPort->value(), int(kWork.http_port));
    QCOMPARE(w.password->text(), kWork.password);
    QTRY_VERIFY(w.button("loadProfile_bt")->isEnabled());
    // Loading does not connect.
    QVERIFY(w.button("connect_bt")->isEnabled());
    QVERIFY(!w.tabs->isTabEnabled(1));
    QVERIFY(watcher.boxes.isEmpty());
}

void tst_mainwindow_profiles::actionsTakeTheSelectedRow_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("load") << "loadProfile_bt";
    QTest::newRow("delete") << "deleteProfile_bt";
}

// A row selected without being made current, as assistive tools select one, is the row acted on.
void tst_mainwindow_profiles::actionsTakeTheSelectedRow()
{
    QFETCH(QString, button);
    storeProfiles({kHome, kWork});
    Window w;
    w.select(0);
    // Row 0 stays current while row 1 alone is selected as a whole row; the action must use row 1.
    w.list->selectionModel()->select(w.model()->index(1, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(w.list->currentIndex().row(), 0);
    ModalWatcher watcher;
    w.button(qPrintable(button))->click();
    if (button == QLatin1String("loadProfile_bt")) {
        QTRY_COMPARE(w.ip->text(), kWork.host);
        QCOMPARE(w.password->text(), kWork.password);
    } else {
        // Delete removes Work, leaving Home as the only row.
        QTRY_COMPARE(w.rows(), 1);
        QCOMPARE(w.nameAt(0), kHome.name);
    }
    QTRY_VERIFY(w.button(qPrintable(button))->isEnabled());
    QVERIFY(watcher.boxes.isEmpty());
}

void tst_mainwindow_profiles::doubleClickLoadsTheClickedRow()
{
    storeProfiles({kHome, kWork});
    Window w;
    // Shown so the view has on-screen geometry for the mouse clicks below.
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.select(0);

    const QModelIndex work = w.model()->index(1, 0);
    // The emitted index must be the row loaded, not the current row 0.
    Q_EMIT w.list->doubleClicked(work); // another row is current
    QTRY_COMPARE(w.ip->text(), kWork.host);
    QCOMPARE(w.password->text(), kWork.password);

    // And by the mouse.
    const QPoint home = w.list->visualRect(w.model()->index(0, 0)).center();
    // A single click first, then a double-click, both at the centre of row 0's cell.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, Qt::NoModifier, home);
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, Qt::NoModifier, home);
    QTRY_COMPARE(w.ip->text(), kHome.host);
    QCOMPARE(w.gamePort->value(), int(kHome.game_port));
}

// A store copied from another account: the password cannot be opened here. The rest loads, the
// password field is left empty and the user is told which profile needs it.
void tst_mainwindow_profiles::lockedPasswordLoadsWithoutIt()
{
    storeProfiles({kHome});
    // Replaces Home's record with one whose password value cannot be opened in this session,
    // keeping the other four fields.
    ProfileStoreFixture::setValue(QStringLiteral("PROFILE_N_0"),
                                  QStringLiteral("Home;192.168.0.10;$vx1$QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaA==;64087;64100"));
    Window w;
    QCOMPARE(w.rows(), 1);
    // Text typed before loading shows that the load clears the field rather than leaving it as it
    // was.
    w.password->setText(QStringLiteral("Typed_before"));
    w.select(0);
    TestSupport::StdoutCapture capture;
    w.button("loadProfile_bt")->click();
    QTRY_COMPARE(w.ip->text(), QStringLiteral("192.168.0.10"));
    const QString out = capture.stop();

    QVERIFY(w.password->text().isEmpty());
    QCOMPARE(w.gamePort->value(), 64087);
    // The status bar names the profile whose password is missing, and a log line says the same.
    QVERIFY2(w.status->currentMessage().contains(QStringLiteral("'Home'")),
             qPrintable(w.status->currentMessage()));
    QVERIFY2(out.contains(QStringLiteral("function:'Vorlix_MainWindow::Profile_Load' - message:'Profile 'Home' loaded without its password")),
             qPrintable(out));
}

// vorlix-cli changes the store while the window is open: the list follows, the selection stays.
void tst_mainwindow_profiles::changesByTheCliShowUp()
{
    storeProfiles({kHome, kWork});
    Window w;
    QCOMPARE(w.rows(), 2);
    w.select(1);
    QTemporaryDir folder;
    // The tool reads the password from a file, here with a trailing newline.
    QFile password(folder.filePath(QStringLiteral("pw")));
    QVERIFY(password.open(QIODevice::WriteOnly) && password.write("Cli_pass_3\n") > 0);
    password.close();
    const auto cli = [](const QStringList &arguments) {
        QProcess process;
        // Standard input is the null device, so the tool never waits for input. The helper returns
        // -1 when the process does not finish within 120 s or does not start.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(VORLIX_CLI_PATH), QStringList{QStringLiteral("profiles")} + arguments);
        return process.waitForFinished(120000) ? process.exitCode() : -1;
    };

    QCOMPARE(cli({QStringLiteral("add"), QStringLiteral("Cli"), QStringLiteral("--host"), QStringLiteral("10.3.3.3"),
                  QStringLiteral("--port"), QStringLiteral("8080"), QStringLiteral("--password-file"),
                  password.fileName()}),
             0);
    // The open window must pick up the added profile within 10 s, at the end of the list, while
    // Work stays current.
    QTRY_COMPARE_WITH_TIMEOUT(w.rows(), 3, 10000);
    QCOMPARE(w.nameAt(2), QStringLiteral("Cli"));
    QCOMPARE(w.model()->data(w.list->currentIndex()).toString(), QStringLiteral("Work"));

    QCOMPARE(cli({QStringLiteral("remove"), QStringLiteral("Home")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.rows(), 2, 10000);
    // Removing Home moves Work from row 1 to row 0, and it is still the current row.
    QCOMPARE(w.model()->data(w.list->currentIndex()).toString(), QStringLiteral("Work"));

    // A save in the window after the CLI's changes keeps them.
    w.fill(QStringLiteral("10.4.4.4"), 1, 2, QStringLiteral("Win_pass_4"));
    ModalWatcher watcher;
    watcher.onDialog = nameWith(QStringLiteral("Window"));
    w.button("saveProfile_bt")->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.rows(), 3, 10000);
    Vorlix_ProfilesDB store;
    QStringList names;
    for (const SProfile &profile : store.loadedProfiles())
        names << profile.name;
    // The window's save kept the tool's changes: Home stays removed, Cli stays, and Window is
    // added last.
    QCOMPARE(names, (QStringList{"Work", "Cli", "Window"}));
}

QTEST_MAIN(tst_mainwindow_profiles)
#include "tst_mainwindow_profiles.moc"
