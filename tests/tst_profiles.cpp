/*
 * Tests the profile store Vorlix_ProfilesDB against a real settings file prepared by
 * ProfileStoreFixture, plus the list model Vorlix_ProfilesModel built on it. The store keeps
 * PROFILE_INDEXES as a ';'-separated list of indexes, with " " when empty. Each index i has a
 * PROFILE_N_i line of five ';'-separated fields (name, host, password, game port, HTTP port), and
 * the auto-reconnect flag sits under its own PROFILE_RECONNECT_i key. Constructing a
 * Vorlix_ProfilesDB loads and repairs the store: it drops bad index entries, hides duplicate
 * names, and deletes broken lines only after copying them to a ".removed" backup beside the
 * settings file. init resets the store before each test, so every test starts empty unless it
 * writes lines first.
 */
#include "profiles/Vorlix_ProfilesDB.h"
#include "profiles/Vorlix_ProfilesModel.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestSupport::ProfileStoreFixture;
using Lines = QMap<uint, QString>;

// The profile store in a real settings file: repair on load, adding, updating, removing, and the
// list model over it. Runs with no session bus, so passwords are protected with the key file.
class tst_profiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstRunOnEmptyStore();
    void repairOnLoad_data();
    void repairOnLoad();
    void freeIndex_data();
    void freeIndex();
    void addChecksNames();
    void addRefusesBadFields_data();
    void addRefusesBadFields();
    void updateKeepsIndexAndKey();
    void renameOntoAnotherNameHidesTheLaterOne();
    void removeDeletesLineAndIndex();
    void removedLineNeedsItsBackup();
    void passwordsSurviveAReload();
    void reconnectFlagBesideTheLine();

    void modelShowsNames();
    void modelResetForgetsNothingOfTheStore();

private:
    // Loaded profile names in the order the store lists them, so tests can compare the result with
    // a QStringList.
    static QStringList names(const Vorlix_ProfilesDB &db);
};

QStringList tst_profiles::names(const Vorlix_ProfilesDB &db)
{
    QStringList result;
    for (const SProfile &profile : db.loadedProfiles())
        result << profile.name;
    return result;
}

void tst_profiles::initTestCase()
{
    // Runs once, before init prepares each test.
    ProfileStoreFixture::startFrame();
}

void tst_profiles::init()
{
    // Resets the store, then removes the index list too, so each test starts from a store with no
    // PROFILE_INDEXES key.
    ProfileStoreFixture::reset();
    ProfileStoreFixture::removeValue(QStringLiteral("PROFILE_INDEXES"));
    const QString removedLines = ProfileStoreFixture::settingsPath() + QStringLiteral(".removed");
    // The backup path may be a folder, left by removedLineNeedsItsBackup, or a file; both kinds
    // are removed.
    QDir(removedLines).removeRecursively();
    QFile::remove(removedLines);
}

void tst_profiles::firstRunOnEmptyStore()
{
    TestSupport::StdoutCapture capture;
    // Loading happens in the constructor, so the log captured around it holds the first-run
    // messages.
    Vorlix_ProfilesDB db;
    const QString log = capture.stop();

    QCOMPARE(db.profileCount(), 0);
    // A missing index list is written back as a single space, the store's marker for "no indexes".
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral(" "));
    const qsizetype warning = log.indexOf(QStringLiteral(
        "type:'4' - function:'Vorlix_ProfilesDB::tryCreateMasterKey' - message:'"
        "'PROFILE_INDEXES' missing in profile file, now setted to ' ''"));
    const qsizetype info = log.indexOf(QStringLiteral("type:'2' - function:'Vorlix_ProfilesDB::loadIndexes' - message:'There are no indexes'"));
    // Both messages must be present, with the warning from tryCreateMasterKey logged before
    // loadIndexes reports no indexes.
    QVERIFY2(warning >= 0 && info > warning, qPrintable(log));
    // Nothing to protect or unprotect yet: no key is made.
    QVERIFY(!QFile::exists(ProfileStoreFixture::keyFilePath()));
}

void tst_profiles::repairOnLoad_data()
{
    // Per row: the index list and lines written before loading, the names loaded, the index list
    // afterwards, the messages expected in the log, and the indexes whose lines must be gone or
    // kept.
    QTest::addColumn<QString>("indexes");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QString>("indexesAfter");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QList<uint>>("deleted");
    QTest::addColumn<QList<uint>>("kept");

    // Three valid lines; b uses the extreme ports 1 and 65535 to show that both limits load.
    const QString a = QStringLiteral("a;10.0.0.1;pw_a;64087;64088");
    const QString b = QStringLiteral("b;10.0.0.2;pw_b;1;65535");
    const QString c = QStringLiteral("c;10.0.0.3;pw_c;2;3");

    // A non-numeric entry is dropped from the list while both stored lines stay and load.
    QTest::newRow("index that is not a number")
        << "0;x;1" << Lines{{0, a}, {1, b}} << QStringList{"a", "b"} << "0;1"
        << QStringList{"Index 'x' is not a number."} << QList<uint>{} << QList<uint>{0, 1};
    // An index with no line is only delisted; there is nothing to delete or back up.
    QTest::newRow("listed index without its line")
        << "0;1" << Lines{{0, a}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' does not exist"} << QList<uint>{} << QList<uint>{0};
    // An empty line is deleted, but it has no text to back up.
    QTest::newRow("empty line")
        << "0;1" << Lines{{0, a}, {1, ""}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is null or empty. Now removed"} << QList<uint>{1} << QList<uint>{0};
    // Four fields instead of five make the line malformed: it is removed and backed up.
    QTest::newRow("four fields")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;pw_b;1"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is empty or incorrect. Now removed"} << QList<uint>{1} << QList<uint>{0};
    // An empty password field between separators is treated like a missing field.
    QTest::newRow("empty field between separators")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;;1;2"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is empty or incorrect. Now removed"} << QList<uint>{1} << QList<uint>{0};
    // Zero, a non-number and 65536 all log game_port=0, so any value that does not convert into a
    // valid port reads as 0.
    QTest::newRow("game port 0")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;pw_b;0;2"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is incorrect (game_port=0). Now removed"} << QList<uint>{1} << QList<uint>{0};
    QTest::newRow("game port not a number")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;pw_b;port;2"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is incorrect (game_port=0). Now removed"} << QList<uint>{1} << QList<uint>{0};
    QTest::newRow("game port above 65535")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;pw_b;65536;2"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is incorrect (game_port=0). Now removed"} << QList<uint>{1} << QList<uint>{0};
    QTest::newRow("http port 0")
        << "0;1" << Lines{{0, a}, {1, "b;10.0.0.2;pw_b;1;0"}} << QStringList{"a"} << "0"
        << QStringList{"Profile 'PROFILE_N_1' is incorrect (http_port=0). Now removed"} << QList<uint>{1} << QList<uint>{0};
    // The later line with a duplicate name stays stored and listed but is not loaded; only the
    // first "a" appears.
    QTest::newRow("duplicated name stays stored")
        << "0;1" << Lines{{0, a}, {1, "a;10.9.9.9;other;5;6"}} << QStringList{"a"} << "0;1"
        << QStringList{"Profile duplicated 'a'"} << QList<uint>{} << QList<uint>{0, 1};
    // Two broken lines in a row are both removed, and loading continues to the good line after
    // them.
    QTest::newRow("two broken lines in a row, then a good one")
        << "0;1;2;3" << Lines{{0, a}, {1, "x;h;p;0;1"}, {2, "y;h"}, {3, c}} << QStringList{"a", "c"} << "0;3"
        << QStringList{"Profile 'PROFILE_N_1' is incorrect (game_port=0). Now removed",
                       "Profile 'PROFILE_N_2' is empty or incorrect. Now removed"}
        << QList<uint>{1, 2} << QList<uint>{0, 3};
    // The order of the loaded profiles follows the list, 5 then 2, not numeric order.
    QTest::newRow("good line right after a broken one")
        << "5;2" << Lines{{5, "x;h;p;1"}, {2, b}} << QStringList{"b"} << "2"
        << QStringList{"Profile 'PROFILE_N_5' is empty or incorrect. Now removed"} << QList<uint>{5} << QList<uint>{2};
    QTest::newRow("index list of separators only")
        << ";;" << Lines{{0, a}} << QStringList{} << " "
        << QStringList{"Unable to split profile indexes. Now restored.", "Unable to reload profiles correctly"}
        << QList<uint>{} << QList<uint>{0};
}

void tst_profiles::repairOnLoad()
{
    QFETCH(QString, indexes);
    QFETCH(Lines, lines);
    QFETCH(QStringList, loaded);
    QFETCH(QString, indexesAfter);
    QFETCH(QStringList, logged);
    QFETCH(QList<uint>, deleted);
    QFETCH(QList<uint>, kept);

    ProfileStoreFixture::writeStore(indexes, lines);
    TestSupport::StdoutCapture capture;
    Vorlix_ProfilesDB db;
    const QString log = capture.stop();

    QCOMPARE(names(db), loaded);
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), indexesAfter);
    for (const QString &text : std::as_const(logged))
        QVERIFY2(log.contains(QStringLiteral("message:'%1'").arg(text)), qPrintable(text + "\n" + log));
    for (uint index : std::as_const(deleted))
        QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_N_%1").arg(index)));
    for (uint index : std::as_const(kept))
        QCOMPARE(ProfileStoreFixture::fields(index).value(0), lines.value(index).section(';', 0, 0));

    // No text is lost: every removed line is in the backup beside the store, and the log says where.
    QFile removed(db.removedLinesPath());
    // A missing backup file reads as empty text, which fails the checks below for any row that
    // deletes a non-empty line.
    const QString backup = removed.open(QIODevice::ReadOnly) ? QString::fromUtf8(removed.readAll()) : QString();
    for (uint index : std::as_const(deleted)) {
        // Empty lines have nothing to keep, so they get neither a backup entry nor a log line.
        if (lines.value(index).isEmpty())
            continue;
        const QString key = QStringLiteral("PROFILE_N_%1").arg(index);
        // Each backup entry is one line: a space, the key, '=', the removed text, and a newline.
        QVERIFY2(backup.contains(QStringLiteral(" %1=%2\n").arg(key, lines.value(index))), qPrintable(backup));
        QVERIFY2(log.contains(QStringLiteral("message:'The removed line '%1' is kept in '%2''")
                                  .arg(key, db.removedLinesPath())),
                 qPrintable(log));
    }
}

// A line with one stray separator is removed only once its copy is safe; without a place for the
// copy the line stays in the store.
void tst_profiles::removedLineNeedsItsBackup()
{
    // An extra field makes six, so the line is malformed and due for removal.
    const QString stray = QStringLiteral("home;10.0.0.1;Plain;pw_1;1;2");
    ProfileStoreFixture::writeStore(QStringLiteral("0"), Lines{{0, stray}});
    const QString removedPath = ProfileStoreFixture::settingsPath() + QStringLiteral(".removed");
    // A folder at the backup path makes the copy impossible, which must block the deletion.
    QVERIFY(QDir().mkpath(removedPath)); // a folder where the backup file should be
    {
        TestSupport::StdoutCapture capture;
        Vorlix_ProfilesDB db;
        const QString log = capture.stop();
        // The malformed line is not loaded even though it stays stored.
        QCOMPARE(db.profileCount(), 0);
        QVERIFY2(log.contains(QStringLiteral("Unable to keep a copy of 'PROFILE_N_0' in '%1'; the line stays in the store")
                                  .arg(removedPath)),
                 qPrintable(log));
    }
    // The stored text is unchanged after the failed backup.
    QCOMPARE(ProfileStoreFixture::line(0), stray);

    QVERIFY(QDir(removedPath).removeRecursively());
    // The load dropped the index; list it again to have the line read once more.
    ProfileStoreFixture::setValue(QStringLiteral("PROFILE_INDEXES"), QStringLiteral("0"));
    {
        // With the folder gone the backup can now be written, so this load removes the line.
        Vorlix_ProfilesDB db;
        QCOMPARE(db.profileCount(), 0);
    }
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_N_0")));
    QFile removed(removedPath);
    QVERIFY(removed.open(QIODevice::ReadOnly));
    // The removed line is appended at the end of the backup file, in the entry format shown in
    // repairOnLoad.
    QVERIFY(removed.readAll().endsWith(" PROFILE_N_0=" + stray.toUtf8() + "\n"));
}

void tst_profiles::freeIndex_data()
{
    QTest::addColumn<QString>("indexes");
    QTest::addColumn<Lines>("lines");
    // The index the new profile must receive, and the index list expected after adding it.
    QTest::addColumn<uint>("expected");
    QTest::addColumn<QString>("indexesAfter");

    // The lowest free index, 2, is used and appended after 3 rather than sorted into the list.
    QTest::newRow("first gap, listed last")
        << "0;1;3" << Lines{{0, "a;h;p;1;1"}, {1, "b;h;p;1;1"}, {3, "c;h;p;1;1"}} << 2u << "0;1;3;2";
    // An index whose line holds a duplicated name is still occupied, so the next free index is 2.
    QTest::newRow("index of a duplicated name is not reused")
        << "0;1" << Lines{{0, "a;h;p;1;1"}, {1, "a;h;q;1;1"}} << 2u << "0;1;2";
    // A line that is not listed does not occupy its index; index 1 is reused and its old text
    // overwritten.
    QTest::newRow("unlisted old line is replaced")
        << "0" << Lines{{0, "a;h;p;1;1"}, {1, "old;h;p;1;1"}} << 1u << "0;1";
}

void tst_profiles::freeIndex()
{
    QFETCH(QString, indexes);
    QFETCH(Lines, lines);
    QFETCH(uint, expected);
    QFETCH(QString, indexesAfter);

    ProfileStoreFixture::writeStore(indexes, lines);
    Vorlix_ProfilesDB db;
    const int before = db.profileCount();
    QVERIFY(db.addProfile(QStringLiteral("new"), QStringLiteral("10.1.1.1"), QStringLiteral("pw"), 7, 8));

    QCOMPARE(db.profileCount(), before + 1);
    // A new profile is appended last among the loaded profiles.
    const SProfile added = db.loadedProfiles().constLast();
    QCOMPARE(added.name, QStringLiteral("new"));
    QCOMPARE(added.index, expected);
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), indexesAfter);
    QCOMPARE(ProfileStoreFixture::fields(expected).value(0), QStringLiteral("new"));
    // Every other stored line is still there.
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        if (it.key() != expected)
            QCOMPARE(ProfileStoreFixture::fields(it.key()).value(0), it.value().section(';', 0, 0));
    }
}

void tst_profiles::addChecksNames()
{
    Vorlix_ProfilesDB db;
    TestSupport::StdoutCapture capture;
    // Name and host are given with surrounding spaces; the store trims them, as the log and fields
    // below show.
    QVERIFY(db.addProfile(QStringLiteral("  Alpha  "), QStringLiteral(" 10.0.0.1 "), QStringLiteral("pw_1"), 64087, 64088));
    const QString log = capture.stop();
    // The first profile in an empty store gets index 0.
    QVERIFY2(log.contains(QStringLiteral("function:'Vorlix_ProfilesDB::addProfile' - message:'Saved profile 'Alpha' with index '0''")), qPrintable(log));

    const SProfile alpha = db.profileAt(0);
    QCOMPARE(alpha.name, QStringLiteral("Alpha"));
    QCOMPARE(alpha.host, QStringLiteral("10.0.0.1"));
    QCOMPARE(alpha.password, QStringLiteral("pw_1"));
    QCOMPARE(alpha.game_port, quint16(64087));
    QCOMPARE(alpha.http_port, quint16(64088));
    // A freshly added profile is not marked as password-locked.
    QVERIFY(!alpha.passwordLocked);

    // The free-name check trims its input but is case-sensitive: " Alpha " is taken, "alpha" is
    // free.
    QVERIFY(!db.profileNameIsFree(QStringLiteral(" Alpha ")));
    QVERIFY(db.profileNameIsFree(QStringLiteral("alpha")));

    const QString before = ProfileStoreFixture::settingsFileText();
    QVERIFY(!db.addProfile(QStringLiteral("Alpha"), QStringLiteral("10.0.0.9"), QStringLiteral("other"), 1, 2));
    // A refused duplicate leaves the settings file byte for byte as it was.
    QCOMPARE(ProfileStoreFixture::settingsFileText(), before);
    QCOMPARE(db.profileCount(), 1);

    // A name differing only in case is accepted and gets the next index, 1.
    QVERIFY(db.addProfile(QStringLiteral("alpha"), QStringLiteral("10.0.0.2"), QStringLiteral("pw_2"), 1, 2));
    QCOMPARE(names(db), (QStringList{"Alpha", "alpha"}));
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral("0;1"));
}

void tst_profiles::addRefusesBadFields_data()
{
    QTest::addColumn<SProfile>("profile");
    QTest::addColumn<QString>("logged");

    // An empty host is refused with its own log text.
    QTest::newRow("empty host") << SProfile("p", "", "pw", 1, 1) << "Profile incorrect (host=empty).";
    // A password of spaces counts as empty.
    QTest::newRow("blank password") << SProfile("p", "h", "   ", 1, 1) << "Profile incorrect (password=empty).";
    QTest::newRow("game port 0") << SProfile("p", "h", "pw", 0, 1) << "Profile incorrect (game_port=0).";
    QTest::newRow("http port 0") << SProfile("p", "h", "pw", 1, 0) << "Profile incorrect (http_port=0).";
    // A ';' in the host would split the stored line, so it is refused.
    QTest::newRow("separator in the host") << SProfile("p", "h;x", "pw", 1, 1) << "Profile incorrect (host holds ';').";
}

// A refused line leaves its index listed; the next load drops it.
void tst_profiles::addRefusesBadFields()
{
    QFETCH(SProfile, profile);
    QFETCH(QString, logged);

    Vorlix_ProfilesDB db;
    TestSupport::StdoutCapture capture;
    // The SProfile overload of addProfile applies the same field checks as the one taking separate
    // fields.
    QVERIFY(!db.addProfile(profile));
    // refresh reloads from the store; the log then shows index 0 without a line, which is
    // delisted.
    db.refresh();
    const QString log = capture.stop();

    QVERIFY2(log.contains(QStringLiteral("message:'%1'").arg(logged)), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("message:'Unable to build profile output line'")));
    QVERIFY(log.contains(QStringLiteral("message:'Profile 'PROFILE_N_0' does not exist'")));
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_N_0")));
    // After the reload the index list is back to the empty marker.
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral(" "));
    QCOMPARE(db.profileCount(), 0);
}

void tst_profiles::updateKeepsIndexAndKey()
{
    ProfileStoreFixture::writeStore(QStringLiteral("4;2"),
                                    Lines{{4, "first;10.0.0.1;pw1;1;2"}, {2, "second;10.0.0.2;pw2;3;4"}});
    Vorlix_ProfilesDB db;

    TestSupport::StdoutCapture capture;
    // The name to update is trimmed before lookup; the new profile replaces every field, including
    // the name.
    QVERIFY(db.updateProfile(QStringLiteral(" first "), SProfile("renamed", "10.0.0.7", "newpw", 5, 6)));
    // An unknown name returns false and is logged; nothing is written.
    QVERIFY(!db.updateProfile(QStringLiteral("nobody"), SProfile("x", "h", "p", 1, 1)));
    const QString log = capture.stop();
    QVERIFY2(log.contains(QStringLiteral("message:'Update profile 'renamed' with index '4''")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("message:'There is not a profile with name 'nobody''")));

    // The renamed profile keeps its place in the list.
    QCOMPARE(names(db), (QStringList{"renamed", "second"}));
    const SProfile renamed = db.profileAt(0);
    // The profile keeps its index, 4, and the index list is not rewritten.
    QCOMPARE(renamed.index, 4u);
    QCOMPARE(renamed.host, QStringLiteral("10.0.0.7"));
    QCOMPARE(renamed.password, QStringLiteral("newpw"));
    QCOMPARE(renamed.game_port, quint16(5));
    QCOMPARE(renamed.http_port, quint16(6));
    QCOMPARE(ProfileStoreFixture::fields(4).value(0), QStringLiteral("renamed"));
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral("4;2"));
}

void tst_profiles::renameOntoAnotherNameHidesTheLaterOne()
{
    ProfileStoreFixture::writeStore(QStringLiteral("0;1"),
                                    Lines{{0, "first;10.0.0.1;pw1;1;2"}, {1, "second;10.0.0.2;pw2;3;4"}});
    Vorlix_ProfilesDB db;
    TestSupport::StdoutCapture capture;
    // Renaming "second" to "first" is accepted and written, but the reload now sees two profiles
    // named "first".
    QVERIFY(db.updateProfile(QStringLiteral("second"), SProfile("first", "10.0.0.3", "pw3", 1, 1)));
    const QString log = capture.stop();

    QVERIFY(log.contains(QStringLiteral("message:'Profile duplicated 'first''")));
    // The later line is hidden as a duplicate, so only the profile at index 0 loads.
    QCOMPARE(names(db), QStringList{"first"});
    QCOMPARE(db.profileAt(0).host, QStringLiteral("10.0.0.1"));
    // The rename was still stored at index 1; only loading hides it.
    QCOMPARE(ProfileStoreFixture::fields(1).value(1), QStringLiteral("10.0.0.3"));
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral("0;1"));
}

void tst_profiles::removeDeletesLineAndIndex()
{
    ProfileStoreFixture::writeStore(QStringLiteral("0;1"),
                                    Lines{{0, "first;10.0.0.1;pw1;1;2"}, {1, "second;10.0.0.2;pw2;3;4"}});
    Vorlix_ProfilesDB db;
    TestSupport::StdoutCapture capture;
    // Removal by profile value; the second call removes by name and fails because "first" is
    // already gone.
    QVERIFY(db.removeProfile(db.profileAt(0)));
    QVERIFY(!db.removeProfile(QStringLiteral("first")));
    const QString log = capture.stop();

    QVERIFY2(log.contains(QStringLiteral("function:'Vorlix_ProfilesDB::removeProfile' - message:'Removed profile 'first' with index '0''")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("message:'There is not a profile with name 'first''")));
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_N_0")));
    // The removed index leaves the list while the other index stays.
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral("1"));
    QCOMPARE(names(db), QStringList{"second"});

    QVERIFY(db.removeProfile(QStringLiteral("second")));
    // Removing the last profile writes the empty marker " ".
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral(" "));
    QCOMPARE(db.profileCount(), 0);
}

void tst_profiles::reconnectFlagBesideTheLine()
{
    // The flag lives under a key of its own: the profile's line keeps the five fields older
    // builds read, and a profile saved into a freed index does not inherit a flag.
    {
        Vorlix_ProfilesDB db;
        SProfile on(QStringLiteral("auto"), QStringLiteral("10.0.0.1"), QStringLiteral("Pass_word_1"), 1, 2);
        on.autoReconnect = true;
        QVERIFY(db.addProfile(on));
        QVERIFY(db.addProfile(QStringLiteral("manual"), QStringLiteral("10.0.0.2"), QStringLiteral("Pass_word_2"), 3, 4));
    }
    // The stored line keeps exactly five fields even when the flag is on.
    QCOMPARE(ProfileStoreFixture::fields(0).size(), 5);
    // A set flag is stored as "1"; a cleared flag has no key at all.
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_RECONNECT_0")), QStringLiteral("1"));
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_RECONNECT_1")));

    // A new store object reloads from the file, so the flag is read back from its own key.
    Vorlix_ProfilesDB db;
    QCOMPARE(db.profileAt(0).name, QStringLiteral("auto"));
    QVERIFY(db.profileAt(0).autoReconnect);
    QVERIFY(!db.profileAt(1).autoReconnect);

    SProfile off = db.profileAt(0);
    off.autoReconnect = false;
    QVERIFY(db.updateProfile(QStringLiteral("auto"), off));
    // Clearing the flag through an update deletes its key.
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_RECONNECT_0")));
    SProfile on = db.profileAt(1);
    on.autoReconnect = true;
    QVERIFY(db.updateProfile(QStringLiteral("manual"), on));
    QVERIFY(db.removeProfile(QStringLiteral("manual")));
    // Removing a profile also deletes its flag key.
    QVERIFY(!ProfileStoreFixture::contains(QStringLiteral("PROFILE_RECONNECT_1")));
    QVERIFY(db.addProfile(QStringLiteral("again"), QStringLiteral("10.0.0.3"), QStringLiteral("Pass_word_3"), 5, 6));
    // The new profile takes the freed index 1 and, with the key deleted, does not inherit the old
    // flag.
    QVERIFY(!db.profileAt(1).autoReconnect);
}

void tst_profiles::passwordsSurviveAReload()
{
    {
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("one"), QStringLiteral("10.0.0.1"), QStringLiteral("Pass_word_1"), 1, 2));
        QVERIFY(db.addProfile(QStringLiteral("two"), QStringLiteral("10.0.0.2"), QStringLiteral("x"), 3, 4));
    }
    Vorlix_ProfilesDB again;
    // A second store object loads from the file what the first one wrote.
    QCOMPARE(names(again), (QStringList{"one", "two"}));
    QCOMPARE(again.profileAt(0).password, QStringLiteral("Pass_word_1"));
    // Even a one-character password survives the protect and unprotect round trip.
    QCOMPARE(again.profileAt(1).password, QStringLiteral("x"));
    // The password never appears as plain text in the settings file.
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Pass_word_1")));
}

void tst_profiles::modelShowsNames()
{
    ProfileStoreFixture::writeStore(QStringLiteral("3;1"),
                                    Lines{{3, "first;10.0.0.1;pw1;1;2"}, {1, "second;10.0.0.2;pw2;3;4"}});
    Vorlix_ProfilesDB db;
    Vorlix_ProfilesModel model(&db);

    // One row per loaded profile in list order (3 before 1) and a single column.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("first"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("second"));
    // Only the display role carries data; other roles and rows out of range give an invalid
    // QVariant.
    QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
    QVERIFY(!model.data(model.index(2, 0)).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    // Only horizontal section 0 has a header, and only in the display role.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Profile-name"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // getProfile returns the full stored profile for a row, including its index and password.
    const SProfile second = model.getProfile(model.index(1, 0));
    QCOMPARE(second.name, QStringLiteral("second"));
    QCOMPARE(second.index, 1u);
    QCOMPARE(second.password, QStringLiteral("pw2"));
    // An invalid or out-of-range index yields a default profile with an empty name.
    QVERIFY(model.getProfile(QModelIndex()).name.isEmpty());
    QVERIFY(model.getProfile(model.index(5, 0)).name.isEmpty());
}

void tst_profiles::modelResetForgetsNothingOfTheStore()
{
    Vorlix_ProfilesDB db;
    Vorlix_ProfilesModel model(&db);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.getProfile(model.index(0, 0)).name.isEmpty());

    // Counts modelReset signals so that reset() can be shown to emit exactly one.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QVERIFY(db.addProfile(QStringLiteral("one"), QStringLiteral("10.0.0.1"), QStringLiteral("pw"), 1, 2));
    // After adding to the store, reset() makes the model show the new profile.
    model.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.getProfile(model.index(0, 0)).name, QStringLiteral("one"));
}

// No widgets are used here, so the test runs with a non-GUI application object.
QTEST_GUILESS_MAIN(tst_profiles)
#include "tst_profiles.moc"
