// The profile store shared by several processes: vorlix-cli runs at once, writes that cannot
// reach the disk, the log file of each program, and a saved password whose keyring is away.
#include "profiles/Vorlix_ProfilesDB.h"
#include "support/ProfileStoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::ProfileStoreFixture;

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

} // namespace

class tst_profiles_processes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void concurrentAddsAllSurvive();
    void failedWriteIsAFailure_data();
    void failedWriteIsAFailure();
    void eachProgramHasItsOwnLog();
    void lockedKeyringIsNamed();

private:
    // Runs vorlix-cli; `limitBytes` > 0 caps the size of any file it writes (a full disk; it
    // holds for root too, unlike permission bits).
    Run cli(const QStringList &arguments, qint64 limitBytes = 0,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
            const QString &program = QStringLiteral(VORLIX_CLI_PATH));
    QStringList listedNames();

    QTemporaryDir folder;
    QString passwordFile;
};

void tst_profiles_processes::initTestCase()
{
    ProfileStoreFixture::startFrame();
    QVERIFY(folder.isValid());
    passwordFile = folder.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Store_pw_1\n");
}

void tst_profiles_processes::init()
{
    ProfileStoreFixture::reset();
    ProfileStoreFixture::removeValue(QStringLiteral("PROFILE_INDEXES"));
}

Run tst_profiles_processes::cli(const QStringList &arguments, qint64 limitBytes,
                                const QProcessEnvironment &environment, const QString &program)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (limitBytes > 0) {
        // SIGXFSZ ignored, so an oversized write fails with EFBIG instead of killing the program.
        process.start(QStringLiteral("/bin/bash"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(limitBytes / 1024),
                                  program}
                          + arguments);
    } else {
        process.start(program, arguments);
    }
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList tst_profiles_processes::listedNames()
{
    const Run run = cli({QStringLiteral("profiles"), QStringLiteral("list"), QStringLiteral("--json")});
    QStringList names;
    const QJsonArray profiles = QJsonDocument::fromJson(run.out.toUtf8()).array();
    for (const auto &profile : profiles)
        names << profile.toObject().value(QStringLiteral("name")).toString();
    return names;
}

// Twenty adds at once, each from its own process: every one is reported saved and is there.
void tst_profiles_processes::concurrentAddsAllSurvive()
{
    QList<QProcess *> processes;
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        const QString name = QStringLiteral("Server_%1").arg(i);
        expected << name;
        auto *process = new QProcess(this);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(VORLIX_CLI_PATH),
                       {QStringLiteral("profiles"), QStringLiteral("add"), name, QStringLiteral("--host"),
                        QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("--port"), QStringLiteral("8080"),
                        QStringLiteral("--password-file"), passwordFile});
        processes << process;
    }
    for (QProcess *process : std::as_const(processes)) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitCode(), 0);
        QVERIFY(process->readAllStandardOutput().startsWith("Saved profile Server_"));
        delete process;
    }
    QStringList names = listedNames();
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    // Each password opens too, whichever process made the key.
    Vorlix_ProfilesDB db;
    QCOMPARE(db.profileCount(), 20);
    for (const SProfile &profile : db.loadedProfiles())
        QCOMPARE(profile.password, QStringLiteral("Store_pw_1"));
}

void tst_profiles_processes::failedWriteIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("room"); // bytes left before the limit; -1: the store is over it
    QTest::addColumn<QString>("error");

    const QStringList add = {QStringLiteral("add"), QStringLiteral("Late"), QStringLiteral("--host"),
                             QStringLiteral("10.0.1.1"), QStringLiteral("--port"), QStringLiteral("81"),
                             QStringLiteral("--password-file"), passwordFile};
    QTest::newRow("add, disk full") << add << -1 << QStringLiteral("The profile 'Late' could not be saved");
    QTest::newRow("add, room for a copy only") << add << 40 << QStringLiteral("The profile 'Late' could not be saved");
    QTest::newRow("remove, disk full") << QStringList{QStringLiteral("remove"), QStringLiteral("Kept_3")} << -1
                                       << QStringLiteral("The profile 'Kept_3' could not be removed");
}

// A store that cannot be written (here: the file would grow past the allowed size, as on a full
// disk) is reported as a failure, and what was stored before is all still there.
void tst_profiles_processes::failedWriteIsAFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, room);
    QFETCH(QString, error);

    QMap<uint, QString> lines;
    QStringList indexes;
    for (uint i = 0; i < 60; ++i) {
        lines.insert(i, QStringLiteral("Kept_%1;10.0.0.%1;Plain_pw_%1;1;2").arg(i));
        indexes << QString::number(i);
    }
    ProfileStoreFixture::writeStore(indexes.join(QLatin1Char(';')), lines);
    // The first load stores the passwords protected; from then on a load changes nothing.
    QCOMPARE(listedNames().size(), 60);
    qint64 limit = 4096;
    if (room >= 0) {
        // Pad the store so that it just fits under a limit the changed store exceeds.
        limit = (QFileInfo(ProfileStoreFixture::settingsPath()).size() / 1024 + 1) * 1024;
        int padding = 1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            ProfileStoreFixture::setValue(QStringLiteral("PADDING"), QString(padding, QLatin1Char('x')));
            padding += int(limit - room - QFileInfo(ProfileStoreFixture::settingsPath()).size());
        }
        QCOMPARE(QFileInfo(ProfileStoreFixture::settingsPath()).size(), limit - room);
    }
    const QString before = ProfileStoreFixture::settingsFileText();
    QVERIFY(before.size() > 4096);

    const Run run = cli(QStringList{QStringLiteral("profiles")} + arguments, limit);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY2(!run.out.contains(QLatin1String("Saved")) && !run.out.contains(QLatin1String("Removed")),
             qPrintable(run.out));
    QCOMPARE(ProfileStoreFixture::settingsFileText(), before);
    QCOMPARE(listedNames().size(), 60);
}

// vorlix-cli writes its own log and never replaces one that a running process writes.
void tst_profiles_processes::eachProgramHasItsOwnLog()
{
    QTemporaryDir programFolder;
    const QString copy = programFolder.filePath(QStringLiteral("vorlix-cli"));
    QVERIFY(QFile::copy(QStringLiteral(VORLIX_CLI_PATH), copy));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // The window's log, and a CLI log that another running process (this one) holds.
    const QString windowLog = programFolder.filePath(QStringLiteral("vorlixapp.log"));
    const QString busyLog = programFolder.filePath(QStringLiteral("vorlix-cli.log"));
    QVERIFY(write(windowLog, "the window's log\r\n"));
    QVERIFY(write(busyLog, "another run's log\r\n"));
    QLockFile busy(busyLog + QStringLiteral(".lock"));
    QVERIFY(busy.tryLock(0));

    const Run run = cli({QStringLiteral("--verbose"), QStringLiteral("profiles"), QStringLiteral("list")}, 0,
                        QProcessEnvironment::systemEnvironment(), copy);
    QCOMPARE(run.code, 0);
    QCOMPARE(read(windowLog), QByteArray("the window's log\r\n"));
    QCOMPARE(read(busyLog), QByteArray("another run's log\r\n"));
    const QByteArray own = read(programFolder.filePath(QStringLiteral("vorlix-cli-2.log")));
    QVERIFY2(own.contains("There are no indexes"), own.constData());

    // Once no process holds it, the next run starts it anew.
    busy.unlock();
    QCOMPARE(cli({QStringLiteral("--verbose"), QStringLiteral("profiles"), QStringLiteral("list")}, 0,
                 QProcessEnvironment::systemEnvironment(), copy)
                 .code,
             0);
    QVERIFY(read(busyLog).contains("There are no indexes"));
    QVERIFY(!QFile::exists(busyLog + QStringLiteral(".lock")));
}

// The key of the saved passwords is in the keyring, which is away: the error says so.
void tst_profiles_processes::lockedKeyringIsNamed()
{
    QCOMPARE(cli({QStringLiteral("profiles"), QStringLiteral("add"), QStringLiteral("Home"), QStringLiteral("--host"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("1"),
                  QStringLiteral("--password-file"), passwordFile})
                 .code,
             0);
    QFile keyFile(ProfileStoreFixture::keyFilePath());
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    if (keyFile.readAll().trimmed() != "secret-service")
        QSKIP("No secret service in this session (run inside scripts/with-keyring)");

    QProcessEnvironment away = QProcessEnvironment::systemEnvironment();
    away.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1").arg(folder.filePath(QStringLiteral("no-bus"))));
    away.remove(QStringLiteral("VORLIX_PASSWORD"));
    const Run run = cli({QStringLiteral("--profile"), QStringLiteral("Home"), QStringLiteral("status")}, 0, away);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(QLatin1String("The saved password of profile 'Home' cannot be read because the "
                                            "secret store (keyring) is locked or unavailable")),
             qPrintable(run.err));
    QVERIFY(!run.err.contains(QLatin1String("No password")));
}

QTEST_GUILESS_MAIN(tst_profiles_processes)
#include "tst_profiles_processes.moc"
