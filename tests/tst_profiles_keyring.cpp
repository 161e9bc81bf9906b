/*
 * Runs the same password protection checks against a real Secret Service reached through
 * QtKeychain, where the key file holds only the marker "secret-service" and the key itself is a
 * keychain entry. initTestCase skips the whole class unless the private keyring session is
 * flagged, and init empties both the store and that entry before each slot. runJob turns a
 * QtKeychain job into a blocking call, so a slot can read or delete the entry between
 * Vorlix_ProfilesDB runs. The last slot checks the log that the earlier slots wrote and relies on
 * QtTest running slots in declaration order.
 */
#include "profiles/Vorlix_PasswordVault.h"
#include "profiles/Vorlix_ProfilesDB.h"
#include "support/ProfileStoreFixture.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <qt6keychain/keychain.h>

using TestSupport::ProfileStoreFixture;
using Lines = QMap<uint, QString>;

// Password protection with the master key in a real Secret Service: the private gnome-keyring
// that scripts/with-keyring starts.
class tst_profiles_keyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keyLivesInTheSecretService();
    void plainFieldFromEarlierVersionLoads();
    void lostKeyringEntryKeepsTheProfiles();
    void logHoldsNoPassword();

private:
    // Runs a keychain job on the store's entry and waits for it.
    static QKeychain::Error runJob(QKeychain::Job *job, QByteArray *data = nullptr);
    // Reads the store's keychain entry into data; data is changed only when the read succeeds.
    static QKeychain::Error readEntry(QByteArray &data);
    static QKeychain::Error deleteEntry();
    static QByteArray keyFileContent();

    QStringList passwordsUsed;
};

QKeychain::Error tst_profiles_keyring::runJob(QKeychain::Job *job, QByteArray *data)
{
    // The vault is built on the same settings path as the store, so keychainKey names the very
    // entry the store uses.
    const Vorlix_PasswordVault vault(ProfileStoreFixture::settingsPath());
    // The job must outlive its finished signal so error and data can still be read; it is deleted
    // by hand below.
    job->setAutoDelete(false);
    job->setKey(vault.keychainKey());
    QEventLoop loop;
    // Queued, so the quit is posted even if the job finishes inside start, before loop.exec runs;
    // the 60-second timer ends the wait if finished never comes.
    connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    const QKeychain::Error error = job->error();
    if (data && error == QKeychain::NoError)
        *data = static_cast<QKeychain::ReadPasswordJob *>(job)->binaryData();
    delete job;
    return error;
}

QKeychain::Error tst_profiles_keyring::readEntry(QByteArray &data)
{
    return runJob(new QKeychain::ReadPasswordJob(Vorlix_PasswordVault::keychainService()), &data);
}

QKeychain::Error tst_profiles_keyring::deleteEntry()
{
    return runJob(new QKeychain::DeletePasswordJob(Vorlix_PasswordVault::keychainService()));
}

QByteArray tst_profiles_keyring::keyFileContent()
{
    QFile file(ProfileStoreFixture::keyFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

void tst_profiles_keyring::initTestCase()
{
    // Never the developer's own keyring.
    if (qgetenv("VORLIX_IN_KEYRING_SESSION") != "1")
        QSKIP("needs the private keyring session of scripts/with-keyring");
    ProfileStoreFixture::startFrame();
}

void tst_profiles_keyring::init()
{
    ProfileStoreFixture::reset();
    ProfileStoreFixture::removeValue(QStringLiteral("PROFILE_INDEXES"));
    const QKeychain::Error error = deleteEntry();
    // EntryNotFound counts as success, since a slot that saved nothing leaves no entry to delete.
    QVERIFY(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
}

void tst_profiles_keyring::keyLivesInTheSecretService()
{
    passwordsUsed << QStringLiteral("Sesame_42");
    {
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("alpha"), QStringLiteral("10.0.0.1"), QStringLiteral("Sesame_42"), 1, 2));
    }

    QByteArray entry;
    QCOMPARE(readEntry(entry), QKeychain::NoError);
    // The entry is Base64 text; it decodes to a 32-byte master key.
    QCOMPARE(QByteArray::fromBase64(entry).size(), 32);
    // The file only notes where the key is.
    QCOMPARE(keyFileContent(), QByteArray("secret-service"));

    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Sesame_42")));
    QVERIFY(Vorlix_PasswordVault::isProtected(ProfileStoreFixture::fields(0).value(2)));

    Vorlix_ProfilesDB again;
    QCOMPARE(again.profileAt(0).password, QStringLiteral("Sesame_42"));
    QVERIFY(!again.profileAt(0).passwordLocked);
    QByteArray sameEntry;
    QCOMPARE(readEntry(sameEntry), QKeychain::NoError);
    // A second load reuses the stored key instead of making a new one.
    QCOMPARE(sameEntry, entry);
}

void tst_profiles_keyring::plainFieldFromEarlierVersionLoads()
{
    passwordsUsed << QStringLiteral("Plain_pw_7");
    ProfileStoreFixture::writeStore(QStringLiteral("0"), Lines{{0, "old;10.0.0.1;Plain_pw_7;1;2"}});
    {
        Vorlix_ProfilesDB db;
        QCOMPARE(db.profileAt(0).password, QStringLiteral("Plain_pw_7"));
        QVERIFY(!db.profileAt(0).passwordLocked);
    }
    QVERIFY(!ProfileStoreFixture::settingsFileText().contains(QStringLiteral("Plain_pw_7")));
    Vorlix_ProfilesDB again;
    QCOMPARE(again.profileAt(0).password, QStringLiteral("Plain_pw_7"));
}

// The keyring was cleared: old passwords cannot be read, but the profiles stay and new ones can
// be saved under a new key.
void tst_profiles_keyring::lostKeyringEntryKeepsTheProfiles()
{
    passwordsUsed << QStringLiteral("Old_pw_1") << QStringLiteral("New_pw_2");
    {
        Vorlix_ProfilesDB db;
        QVERIFY(db.addProfile(QStringLiteral("old"), QStringLiteral("10.0.0.1"), QStringLiteral("Old_pw_1"), 1, 2));
    }
    const QString oldLine = ProfileStoreFixture::line(0);
    // Deleting the entry stands for a cleared keyring while the store and key file stay as they
    // were.
    QCOMPARE(deleteEntry(), QKeychain::NoError);

    TestSupport::StdoutCapture capture;
    {
        Vorlix_ProfilesDB db;
        QCOMPARE(db.profileCount(), 1);
        QVERIFY(db.profileAt(0).passwordLocked);
        QVERIFY(db.profileAt(0).password.isEmpty());
        // With the old key gone, saving still works: a new key is made in the secret service and
        // used for this profile.
        QVERIFY(db.addProfile(QStringLiteral("new"), QStringLiteral("10.0.0.2"), QStringLiteral("New_pw_2"), 3, 4));
    }
    const QString log = capture.stop();
    QVERIFY2(log.contains(QStringLiteral("message:'The master key was missing from the secret service")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("message:'The password of profile 'old' ('PROFILE_N_0') cannot be unprotected")));
    QCOMPARE(ProfileStoreFixture::line(0), oldLine);

    Vorlix_ProfilesDB again;
    QCOMPARE(again.profileCount(), 2);
    // The old profile stays locked under the new key, and its line was not rewritten.
    QVERIFY(again.profileAt(0).passwordLocked);
    QCOMPARE(again.profileAt(1).password, QStringLiteral("New_pw_2"));
    QCOMPARE(keyFileContent(), QByteArray("secret-service"));
}

void tst_profiles_keyring::logHoldsNoPassword()
{
    const QString log = ProfileStoreFixture::logFileText();
    // "alpha" is saved only by keyLivesInTheSecretService, so this check needs the log of the
    // earlier slots.
    QVERIFY(log.contains(QStringLiteral("Saved profile 'alpha'")));
    for (const QString &password : std::as_const(passwordsUsed))
        QVERIFY2(!log.contains(password), qPrintable(password));
    QVERIFY(!log.contains(QStringLiteral("$vx1$")));
    // With a working secret service, the key-file notice from the other test class must never
    // appear.
    QVERIFY(!log.contains(QStringLiteral("No secret service keeps the master key")));
}

QTEST_GUILESS_MAIN(tst_profiles_keyring)
#include "tst_profiles_keyring.moc"
