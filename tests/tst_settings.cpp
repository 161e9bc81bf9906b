/*
 * Tests the settings file wrapper against a real per-user store: it reads the store file itself
 * and checks what the wrapper logs by capturing standard output and parsing the logger's console
 * lines. initTestCase deletes any store file left from an earlier run, so defaultsWrittenOnce sees
 * the very first construction; it has to run before getValueString, which clears and refills the
 * store for each row, and Qt Test runs the slots in their declared order. Each getValueString row
 * compares both the returned text and the exact log entries the call writes.
 */
#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_SettingsFile.h"
#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The settings file wrapper on a real per-user store (a private XDG_CONFIG_HOME).
class tst_settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaultsWrittenOnce();
    void getValueString_data();
    void getValueString();
};

namespace {

QString storePath()
{
    // The file a default QSettings writes to once setIdentity has set the application's names; the
    // test opens it directly.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quindle/vorlixapp.conf");
}

// The console entries written meanwhile, as "type|function|message".
QStringList entries(const QString &console)
{
    // One logger line, e.g. "LOG(7) ==> type:'4' - function:'F' - message:'M'", becomes "4|F|M".
    static const QRegularExpression line(QStringLiteral(
        "^LOG\\(\\d+\\) ==> type:'(\\d+)' - function:'(.*)' - message:'(.*)'$"));
    QStringList result;
    for (const QString &row : console.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(row);
        // A line that does not match is kept with an "UNPARSED|" prefix, so any stray output makes
        // the comparison fail and shows up in it.
        if (!match.hasMatch())
            result << QStringLiteral("UNPARSED|") + row;
        else if (match.captured(1) != QLatin1String("32"))
            result << QStringLiteral("%1|%2|%3").arg(match.captured(1), match.captured(2), match.captured(3));
    }
    return result;
}

} // namespace

void tst_settings::initTestCase()
{
    // Removing the file here makes the first wrapper below meet an empty store.
    Vorlix_Startup::setIdentity();
    QFile::remove(storePath());
    // Only the logger: the settings file is what these tests build.
    AppContext::create()->logger = new Vorlix_Logger();
}

void tst_settings::defaultsWrittenOnce()
{
    TestSupport::StdoutCapture first;
    // On an empty store the constructor writes a default for each of the two keys and logs one
    // type 4 entry per key with the value it wrote.
    auto *settings = new Vorlix_SettingsFile();
    QCOMPARE(entries(first.stop()),
             QStringList({"4|Vorlix_SettingsFile::tryCreateFile|'LOG_TYPES' missing in config file, now setted to "
                          "'ALWAYS|INFO|WARNING|ERROR|FATAL_ERROR|FUNCTION|QT'",
                          "4|Vorlix_SettingsFile::tryCreateFile|'LOG_OUTPUT' missing in config file, now setted to "
                          "'FILE|CONSOLE|WINDOW'"}));

    // On disk at once, without an event loop: a run that ends early keeps its defaults. (The
    // file itself is read: QSettings objects of one process share their cache.)
    {
        QFile onDisk(storePath());
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        const QByteArray content = onDisk.readAll();
        QVERIFY2(content.contains("LOG_TYPES=ALWAYS|INFO|WARNING|ERROR|FATAL_ERROR|FUNCTION|QT"), content.constData());
        QVERIFY2(content.contains("LOG_OUTPUT=FILE|CONSOLE|WINDOW"), content.constData());
    }
    // Deleted only after the file has been checked, so the defaults cannot come from this object's
    // destructor.
    delete settings;

    TestSupport::StdoutCapture second;
    settings = new Vorlix_SettingsFile();
    // The second wrapper finds both keys already stored and so logs nothing.
    QCOMPARE(entries(second.stop()), QStringList());
    delete settings;
}

void tst_settings::getValueString_data()
{
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QVariant>("storedValue");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("logged");

    // Every entry expected from these rows names getValueString as its function.
    const QString function = QStringLiteral("Vorlix_SettingsFile::getValueString");
    // Message of a type 8 entry for a key with no value; the second placeholder is filled with the
    // key per row.
    const QString noValue = QStringLiteral("8|%1|There is no value for '%2'").arg(function);

    QTest::newRow("plain") << "LOG_TYPES" << QVariant("INFO|ERROR") << "LOG_TYPES"
                           << "INFO|ERROR" << QStringList();
    // The value is returned as stored; only the key is cleaned.
    QTest::newRow("blanks around names kept")
        << "LOG_TYPES" << QVariant(" INFO | ERROR ") << "LOG_TYPES"
        << " INFO | ERROR " << QStringList();
    QTest::newRow("key with surrounding blanks")
        << "LOG_OUTPUT" << QVariant("CONSOLE") << "  LOG_OUTPUT "
        << "CONSOLE" << QStringList();
    // Inner whitespace of a key collapses to one space, so " MY \t KEY" finds "MY KEY".
    QTest::newRow("inner blanks of a key collapsed")
        << "MY KEY" << QVariant("value") << " MY \t KEY"
        << "value" << QStringList();
    // Blanks only trim to an empty key, which is reported as having no value rather than as an
    // empty argument.
    QTest::newRow("key of blanks only")
        << "LOG_TYPES" << QVariant("INFO") << "   "
        << "" << QStringList{noValue.arg("")};
    // An empty key is caught before any lookup and gets its own message.
    QTest::newRow("empty key")
        << "LOG_TYPES" << QVariant("INFO") << ""
        << ""
        << QStringList{QStringLiteral("8|%1|Input argument was empty").arg(function)};
    QTest::newRow("missing key")
        << "LOG_TYPES" << QVariant("INFO") << "NO_SUCH_KEY"
        << "" << QStringList{noValue.arg("NO_SUCH_KEY")};
    // The value "%NULL_OBJECT%" counts as no value; the message names the trimmed key "LOG_TYPES".
    QTest::newRow("sentinel value")
        << "LOG_TYPES" << QVariant("%NULL_OBJECT%") << " LOG_TYPES"
        << "" << QStringList{noValue.arg("LOG_TYPES")};
    // An empty value is a value: it comes back as "" without any log entry.
    QTest::newRow("empty value") << "LOG_TYPES" << QVariant("") << "LOG_TYPES"
                                 << "" << QStringList();
    // What a hand-edited "INFO, ERROR" reads back as: a list has no single text.
    QTest::newRow("list value")
        << "LOG_TYPES" << QVariant(QStringList{"INFO", "ERROR"}) << " LOG_TYPES"
        << ""
        << QStringList{QStringLiteral("16|%1|Unable to convert value of ' LOG_TYPES' in a string").arg(function),
                       QStringLiteral("2|%1|APPLICATION SHUTTING DOWN...").arg(function)};
}

void tst_settings::getValueString()
{
    QFETCH(QString, storedKey);
    QFETCH(QVariant, storedValue);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QStringList, logged);

    {
        // The store is filled in its own scope so the QSettings object is destroyed, and its
        // changes written, before the wrapper reads them.
        QSettings store;
        store.clear();
        store.setValue(storedKey, storedValue);
    }
    // The constructor's own log output is captured and thrown away, so only the lines of the
    // getValueString call are compared.
    TestSupport::StdoutCapture construction;
    Vorlix_SettingsFile settings;
    construction.stop();

    TestSupport::StdoutCapture capture;
    QCOMPARE(settings.getValueString(key), expected);
    QCOMPARE(entries(capture.stop()), logged);
}

QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
