/*
 * Checks how Vorlix_ProfilesDB and Vorlix_PasswordVault protect saved passwords when the master
 * key sits in a key file instead of a secret service. Each slot starts from an emptied store
 * through ProfileStoreFixture and drives one or more Vorlix_ProfilesDB instances. It then inspects
 * the settings text, the single fields of a profile line, the key file and captured output. A
 * second instance, opened after the first has gone out of scope, stands for a later run of the
 * program. Every slot adds its passwords to passwordsUsed, and the last slot searches the log for
 * all of them, so it relies on QtTest running slots in declaration order.
 */
#include "profiles/Vorlix_PasswordVault.h"
#include "profiles/Vorlix_ProfilesDB.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

using TestSupport::ProfileStoreFixture;
using Lines = QMap<uint, QString>;

// Password protection where no secret service answers (the session bus leads nowhere): the
// master key is kept in a private file beside the settings file.
class tst_profiles_keyfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void savedPasswordsAreProtected();
    void plainFieldFromEarlierVersionLoads();
    void fieldUnderAnotherKeyIsKept();
    void unreadableFieldIsKept_data();
    void unreadableFieldIsKept();
    void keyInAnAbsentSecretServiceIsNotReplaced();
    void logHoldsNoPassword();

private:
    static QByteArray keyFileContent();
    // Filled by each test slot with the passwords it stores; QtTest runs every slot on this one
    // object, so logHoldsNoPassword sees the passwords of all earlier slots.
    QStringList passwordsUsed;
};

// Returns the trimmed key file, or an empty array when the file cannot be opened, so a missing
// file compares unequal to any expected marker.
QByteArray tst_profiles_keyfile::keyFileContent()
{
    QFile file(ProfileStoreFixture::keyFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

void tst_profiles_keyfile::initTestCase()
{
    ProfileStoreFixture::startFrame();
}

void tst_profiles_keyfile::init()
{
    ProfileStoreFixture::reset();
    // Without this the store could still hold an index list, and a test that expects profile 0 to
    // be its own could load a leftover profile.
    ProfileStoreFixture::removeValue(QStringLiteral("PROFILE_INDEXES"));
}

void tst_profiles_keyfile::savedPasswordsAreProtected()
{
    passwordsUsed << QStringLiteral("Sesame_42");
    {
        // The scope ends this instance before the file is inspected and before a fresh instance
        // loads the store.
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("alpha"), QStringLiteral("10.0.0.1"), QStringLiteral("Sesame_42"), 64087, 64088));
    }

    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Sesame_42")));
    const QStringList fields = ProfileStoreFixture::fields(0);
    // A profile line has five fields, name;host;password;port;port, so field 2 is the password and
    // field 3 the first port, 64087.
    QCOMPARE(fields.size(), 5);
    QVERIFY(Vorlix_PasswordVault::isProtected(fields.at(2)));
    QCOMPARE(fields.at(3), QStringLiteral("64087"));

    const QString keyFile = ProfileStoreFixture::keyFilePath();
    QVERIFY(QFile::exists(keyFile));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks out the owner bits; an empty result means no group or other permission is set on the
    // key file.
    QCOMPARE(QFile::permissions(keyFile) & others, QFileDevice::Permissions());
    // A key kept in the file itself starts with "key:", unlike the bare "secret-service" marker
    // that the keyring tests expect.
    QVERIFY(keyFileContent().startsWith("key:"));

    // Another run finds the same key.
    const QByteArray key = keyFileContent();
    Vorlix_ProfilesDB again;
    QCOMPARE(again.profileAt(0).password, QStringLiteral("Sesame_42"));
    QVERIFY(!again.profileAt(0).passwordLocked);
    // Loading with an existing key must not write a new one, or fields saved under the old key
    // would no longer open.
    QCOMPARE(keyFileContent(), key);
}

void tst_profiles_keyfile::plainFieldFromEarlierVersionLoads()
{
    passwordsUsed << QStringLiteral("Plain_pw_7");
    ProfileStoreFixture::writeStore(QStringLiteral("0"), Lines{{0, "old;10.0.0.1;Plain_pw_7;1;2"}});
    {
        Vorlix_ProfilesDB db;
        QCOMPARE(db.profileCount(), 1);
        QCOMPARE(db.profileAt(0).password, QStringLiteral("Plain_pw_7"));
        QVERIFY(!db.profileAt(0).passwordLocked);
    }
    // From then on it is stored protected.
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Plain_pw_7")));
    // The plain field is rewritten in protected form by the load itself, since no profile was
    // added or changed here.
    QVERIFY(Vorlix_PasswordVault::isProtected(ProfileStoreFixture::fields(0).value(2)));
    Vorlix_ProfilesDB again;
    QCOMPARE(again.profileAt(0).password, QStringLiteral("Plain_pw_7"));
}

// A store copied from another account: the profile stays, without its password, until the
// password is typed again.
void tst_profiles_keyfile::fieldUnderAnotherKeyIsKept()
{
    passwordsUsed << QStringLiteral("Foreign_pw_1") << QStringLiteral("Mine_pw_2") << QStringLiteral("Again_pw_3");
    {
        Vorlix_ProfilesDB elsewhere;
        QVERIFY(elsewhere.addProfile(QStringLiteral("foreign"), QStringLiteral("10.0.0.1"), QStringLiteral("Foreign_pw_1"), 1, 2));
    }
    // Keeps the protected line saved under the first key so it can be planted in a store whose key
    // is different.
    const QString foreignLine = ProfileStoreFixture::line(0);
    ProfileStoreFixture::reset(); // a new account: other key
    {
        Vorlix_ProfilesDB here;
        QVERIFY(here.addProfile(QStringLiteral("mine"), QStringLiteral("10.0.0.2"), QStringLiteral("Mine_pw_2"), 3, 4));
    }
    ProfileStoreFixture::setValue(QStringLiteral("PROFILE_N_1"), foreignLine);
    ProfileStoreFixture::setValue(QStringLiteral("PROFILE_INDEXES"), QStringLiteral("0;1"));

    TestSupport::StdoutCapture capture;
    Vorlix_ProfilesDB db;
    const QString log = capture.stop();

    QCOMPARE(db.profileCount(), 2);
    QCOMPARE(db.profileAt(0).password, QStringLiteral("Mine_pw_2"));
    const SProfile foreign = db.profileAt(1);
    QCOMPARE(foreign.name, QStringLiteral("foreign"));
    QVERIFY(foreign.password.isEmpty());
    QVERIFY(foreign.passwordLocked);
    // A profile that cannot be unlocked must be neither rewritten nor dropped: its line and the
    // index list stay exactly as stored.
    QCOMPARE(ProfileStoreFixture::line(1), foreignLine);
    QCOMPARE(ProfileStoreFixture::value(QStringLiteral("PROFILE_INDEXES")), QStringLiteral("0;1"));
    QVERIFY2(log.contains(QStringLiteral("function:'Vorlix_ProfilesDB::loadProfile' - message:'The password of profile 'foreign' ('PROFILE_N_1') cannot be unprotected")),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("Now removed")));

    // Typing the password again through updateProfile stores it under the current key and clears
    // the lock.
    QVERIFY(db.updateProfile(QStringLiteral("foreign"), SProfile("foreign", "10.0.0.1", "Again_pw_3", 1, 2)));
    QCOMPARE(db.profileAt(1).password, QStringLiteral("Again_pw_3"));
    QVERIFY(!db.profileAt(1).passwordLocked);
}

void tst_profiles_keyfile::unreadableFieldIsKept_data()
{
    QTest::addColumn<QString>("field");

    QTest::newRow("not Base64") << "$vx1$not*base64";
    QTest::newRow("shorter than nonce and tag") << "$vx1$AAAA";
    QTest::newRow("mark only") << "$vx1$";
    // An empty row tells the test body to build a real protected field and then spoil it.
    QTest::newRow("altered") << QString(); // built from a real field
}

void tst_profiles_keyfile::unreadableFieldIsKept()
{
    QFETCH(QString, field);

    if (field.isEmpty()) {
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("p"), QStringLiteral("10.0.0.1"), QStringLiteral("pw"), 1, 2));
        field = ProfileStoreFixture::fields(0).value(2);
        // Base64 padding takes at most the last two characters, so the third from the end is
        // always a data character; swapping A and B keeps the text valid Base64 of the same length
        // but changes the decoded bytes, so the field no longer opens.
        field[field.size() - 3] = field.at(field.size() - 3) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    } else {
        ProfileStoreFixture::writeStore(QStringLiteral("0"), Lines{{0, "p;10.0.0.1;pw;1;2"}});
    }
    const QString line = QStringLiteral("p;10.0.0.1;%1;1;2").arg(field);
    ProfileStoreFixture::setValue(QStringLiteral("PROFILE_N_0"), line);

    Vorlix_ProfilesDB db;
    QCOMPARE(db.profileCount(), 1);
    QVERIFY(db.profileAt(0).passwordLocked);
    QVERIFY(db.profileAt(0).password.isEmpty());
    // An unreadable field stays as it is on disk, so the password is not lost should a key that
    // opens it come back.
    QCOMPARE(ProfileStoreFixture::line(0), line);
}

// The key file says the key lives in the secret service, which does not answer now: no second
// key is made, and nothing can be saved until the service is back.
void tst_profiles_keyfile::keyInAnAbsentSecretServiceIsNotReplaced()
{
    passwordsUsed << QStringLiteral("Unsaved_pw_4");
    // Sixty bytes encode to 80 Base64 characters without padding, giving a well-formed protected
    // field that stays locked here.
    const QString sealed = QStringLiteral("$vx1$") + QString::fromLatin1(QByteArray(60, '\x5a').toBase64());
    ProfileStoreFixture::writeStore(QStringLiteral("0"), Lines{{0, QStringLiteral("kept;10.0.0.1;%1;1;2").arg(sealed)}});
    {
        QFile file(ProfileStoreFixture::keyFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret-service\n");
    }

    TestSupport::StdoutCapture capture;
    Vorlix_ProfilesDB db;
    // No key can be reached or made, so the new profile's line cannot be built and addProfile must
    // fail instead of saving the password in plain form.
    QVERIFY(!db.addProfile(QStringLiteral("new"), QStringLiteral("10.0.0.2"), QStringLiteral("Unsaved_pw_4"), 1, 2));
    const QString log = capture.stop();

    QVERIFY(db.profileAt(0).passwordLocked);
    QVERIFY2(log.contains(QStringLiteral("message:'The secret service that keeps the master key does not answer")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("message:'Unable to build profile output line'")));
    // The marker must stay in place; writing a fresh key over it would make every field saved in
    // the secret service unreadable.
    QCOMPARE(keyFileContent(), QByteArray("secret-service"));
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Unsaved_pw_4")));
}

void tst_profiles_keyfile::logHoldsNoPassword()
{
    passwordsUsed << QStringLiteral("Last_pw_5");
    {
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("last"), QStringLiteral("10.0.0.1"), QStringLiteral("Last_pw_5"), 1, 2));
        QVERIFY(db.updateProfile(QStringLiteral("last"), SProfile("last", "10.0.0.1", "Last_pw_5", 3, 4)));
        QVERIFY(db.removeProfile(QStringLiteral("last")));
    }

    // Reads the log file, which still holds the output of the earlier slots, so the password check
    // covers all of passwordsUsed.
    const QString log = ProfileStoreFixture::logFileText();
    QVERIFY(log.contains(QStringLiteral("Saved profile 'last'")));
    for (const QString &password : std::as_const(passwordsUsed))
        QVERIFY2(!log.contains(password), qPrintable(password));
    // Protected fields must not reach the log either, since each starts with this mark.
    QVERIFY(!log.contains(QStringLiteral("$vx1$")));
    // Said once, however often the key file is used.
    QCOMPARE(log.count(QStringLiteral("No secret service keeps the master key of the saved passwords")), 1);
}

QTEST_GUILESS_MAIN(tst_profiles_keyfile)
#include "tst_profiles_keyfile.moc"
