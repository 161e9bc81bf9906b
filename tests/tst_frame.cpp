/*
 * Runs a probe program in a child process under chosen log settings, then checks what it reports,
 * its exit code and status, and the log file it leaves against expected lists. The helpers in the
 * namespace build expected entries in the 'status|function|message' form. They also write the two
 * log keys into the probe's INI store before a run and turn the log file into 'status|message'
 * strings. Each test checks ProbeRun::isValid() before writing settings or calling run(), and
 * reads exitCode, exitStatus and entries() after each run. Several tests run one probe more than
 * once, so its store and log file carry over from run to run.
 */
#include "support/ProbeRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// The whole start-up and end of a process: first start, log settings as found in the store,
// fatal errors before and inside the event loop, the toolkit's messages, the log file.
class tst_frame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startAndEnd_data();
    void startAndEnd();
    void secondStartLogsNoWarning();
    void logFileReplacedOnlyByAFileEntry();
    void logFileCompleteAfterCrash();
    void logFileInDataFolderWithoutProgramFolder();
};

namespace {

// Marks a key that writeSettings leaves out of the store, so the program meets it as missing
// rather than empty; the empty string is a separate row below.
const QString kNoValue = QStringLiteral("<none>");
const QString kDefaultTypes = QStringLiteral("ALWAYS|INFO|WARNING|ERROR|FATAL_ERROR|FUNCTION|QT");
const QString kDefaultOutputs = QStringLiteral("FILE|CONSOLE|WINDOW");

// Expected note when the types mask changes; bits is the mask as a string of binary digits, so all
// seven default type names give '1111111'.
QString typesNote(const QString &bits)
{
    return QStringLiteral("2|Vorlix_Logger::setLogTypes|Changing log types. New value will be: '0x%1'").arg(bits);
}

QString outputsNote(const QString &bits)
{
    return QStringLiteral("2|Vorlix_Logger::setLogOutputs|Changing log outputs. New value will be: '0x%1'").arg(bits);
}

// A fatal error shows up as two entries from the same function: the status-16 message first, then
// the status-2 shutdown notice.
QStringList fatal(const QString &function, const QString &message)
{
    return {QStringLiteral("16|%1|%2").arg(function, message),
            QStringLiteral("2|%1|APPLICATION SHUTTING DOWN...").arg(function)};
}

// Text of the fatal error for a name the program does not know; part is quoted exactly as written,
// blanks included.
QString unexpected(const QString &part, const QString &setting)
{
    return QStringLiteral("Unexpected value '%1' for '%2' in 'vorlixapp_settings.ini'").arg(part, setting);
}

// Only keys that are not kNoValue are set, so a row can leave out one or both; QSettings writes
// the values to the file at the latest when it is destroyed at the end of the function.
void writeSettings(const ProbeRun &probe, const QString &types, const QString &outputs)
{
    QSettings settings(probe.settingsPath(), QSettings::IniFormat);
    if (types != kNoValue)
        settings.setValue(QStringLiteral("LOG_TYPES"), types);
    if (outputs != kNoValue)
        settings.setValue(QStringLiteral("LOG_OUTPUT"), outputs);
}

// The log file as blocks: the header, then one block per entry, each checked for its form.
QStringList fileMessages(const QByteArray &content)
{
    const QByteArray header = "#######################################################\r\n"
                              "Vorlix 0.1.1\r\n"
                              "#######################################################\r\n";
    // Content that does not begin with the fixed header yields a single marker, so the comparison
    // fails plainly; leftover text from an earlier file in front of the header fails here too.
    if (!content.startsWith(header))
        return {QStringLiteral("BAD HEADER")};
    // One block is a date line with a tab before Status, an optional Function line and a Message
    // line, each ending in CRLF; it is static so it is compiled once for all calls.
    static const QRegularExpression block(QStringLiteral(
        "^Date: (\\w{3} \\w{3} \\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\d{4})\\tStatus: (\\d+)\\r\\n"
        "(?:Function: .*\\r\\n)?Message: (.*)\\r\\n$"));
    QStringList result;
    const QString rest = QString::fromLatin1(content.mid(header.size()));
    const QString closing = QString(55, QLatin1Char('-')) + QStringLiteral("\r\n");
    QStringList blocks = rest.split(closing);
    // Each block is closed by 55 dashes and CRLF, so a fully closed file splits into its blocks
    // plus one empty trailing piece; a non-empty last piece means the final block never got its
    // closing line.
    if (blocks.last().isEmpty())
        blocks.removeLast();
    else
        result << QStringLiteral("UNCLOSED");
    for (const QString &text : blocks) {
        const QRegularExpressionMatch match = block.match(text);
        if (!match.hasMatch()) {
            result << QStringLiteral("BAD BLOCK ") + text;
            continue;
        }
        // The date must also parse in the C locale with English day and month names, so a date
        // that has the right shape but is not a real date is still flagged.
        if (!QLocale::c().toDateTime(match.captured(1), QStringLiteral("ddd MMM dd hh:mm:ss.zzz yyyy")).isValid())
            result << QStringLiteral("BAD DATE ") + match.captured(1);
        // Blocks with status 32 are left out, and the others are cut down to 'status|message' with
        // the Function line dropped, e.g. Status 16 with Message 'fatal in loop' gives '16|fatal
        // in loop'.
        if (match.captured(2) != QLatin1String("32"))
            result << match.captured(2) + QLatin1Char('|') + match.captured(3);
    }
    return result;
}

} // namespace

void tst_frame::startAndEnd_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("outputs");
    QTest::addColumn<bool>("storeBlocked");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");

    // The notes each ordinary start ends with: all seven default types, and an outputs mask of
    // three digits for FILE, CONSOLE and WINDOW; rows with CONSOLE alone expect a one-digit mask.
    const QStringList defaultNotes = {typesNote("1111111"), outputsNote("111")};
    const QStringList consoleNotes = {typesNote("1111111"), outputsNote("1")};
    // Expected only when the store lacks both keys: each default is written back and reported
    // once.
    const QStringList firstStart = {
        QStringLiteral("4|Vorlix_SettingsFile::tryCreateFile|'LOG_TYPES' missing in config file, now setted to '%1'").arg(kDefaultTypes),
        QStringLiteral("4|Vorlix_SettingsFile::tryCreateFile|'LOG_OUTPUT' missing in config file, now setted to '%1'").arg(kDefaultOutputs),
    };

    QTest::newRow("first start") << kNoValue << kNoValue << false << "quit" << 0
                                 << firstStart + defaultNotes;
    QTest::newRow("normal end") << kDefaultTypes << kDefaultOutputs << false << "quit" << 0
                                << defaultNotes;
    // -1 as seen by the parent.
    QTest::newRow("fatal in the loop") << kDefaultTypes << "CONSOLE" << false << "fatal-in-loop" << 255
                                       << consoleNotes + fatal("Probe::run", "fatal in loop")
                                              + QStringList{"2|Probe::run|after fatal"};
    QTest::newRow("fatal in another thread") << kDefaultTypes << "CONSOLE" << false << "fatal-in-thread" << 255
                                             << consoleNotes + fatal("Probe::run", "fatal in thread");
    QTest::newRow("fatal before the loop") << kDefaultTypes << "CONSOLE" << false << "fatal-at-start" << 0
                                           << consoleNotes + fatal("Probe::run", "fatal at start")
                                                  + QStringList{"2|Probe::run|loop ran"};
    QTest::newRow("toolkit warning") << kDefaultTypes << "CONSOLE" << false << "qt-warning" << 0
                                     << consoleNotes
                                            + QStringList{"64|QT Internal|Type:'1', Message:'probe warning 42'"};

    // An unknown name is fatal, start-up goes on and the known names count: FATAL_ERROR is
    // off afterwards, INFO still on.
    QTest::newRow("unknown type among known ones")
        << "INFO|BOGUS|ERROR"
        << "CONSOLE" << false << "fatal-in-loop" << 255
        << fatal("Vorlix_Logger::setLogTypes", unexpected("BOGUS", "LOG_TYPES"))
               + QStringList{typesNote("1010"), outputsNote("1"),
                             "2|Probe::run|APPLICATION SHUTTING DOWN...", "2|Probe::run|after fatal"};
    // Each unknown output gets its own fatal pair, in the order written, and the outputs note
    // still follows with mask 0 because no known name is left; the types note comes first because
    // types are set before outputs.
    QTest::newRow("only unknown outputs")
        << kDefaultTypes << "SCREEN|PRINTER" << false << "fatal-in-loop" << 255
        << QStringList{typesNote("1111111")}
               + fatal("Vorlix_Logger::setLogOutputs", unexpected("SCREEN", "LOG_OUTPUT"))
               + fatal("Vorlix_Logger::setLogOutputs", unexpected("PRINTER", "LOG_OUTPUT"))
               + QStringList{outputsNote("0")};
    // Blanks around names are ignored, case is not: " error " is unknown (reported as
    // written), so only INFO remains and the toolkit warning is not logged.
    QTest::newRow("blanks and lower case")
        << " INFO | error "
        << "CONSOLE" << false << "qt-warning" << 0
        << fatal("Vorlix_Logger::setLogTypes", unexpected(" error ", "LOG_TYPES"))
               + QStringList{typesNote("10"), outputsNote("1")};
    // This literal is read back as no value, which adds a getValueString warning before the same
    // empty-argument warning as the empty row below; neither row gets a types note.
    QTest::newRow("sentinel value")
        << "%NULL_OBJECT%"
        << "CONSOLE" << false << "quit" << 0
        << QStringList{"8|Vorlix_SettingsFile::getValueString|There is no value for 'LOG_TYPES'",
                       "8|Vorlix_Logger::setLogTypes|Input argument was empty. Need at least 1 value.",
                       outputsNote("1")};
    QTest::newRow("empty value")
        << ""
        << "CONSOLE" << false << "quit" << 0
        << QStringList{"8|Vorlix_Logger::setLogTypes|Input argument was empty. Need at least 1 value.",
                       outputsNote("1")};
    // A value made only of bars has no names and is rejected with a different text than the empty
    // value, and no outputs note follows.
    QTest::newRow("bars only")
        << kDefaultTypes << "|" << false << "quit" << 0
        << QStringList{typesNote("1111111"),
                       "8|Vorlix_Logger::setLogOutputs|Input argument was wrong. Need at least 1 value."};
    // The settings file's place is taken by a folder: the store cannot be written. Start-up
    // carries on with the defaults it could not keep.
    QTest::newRow("store not writable")
        << kNoValue << kNoValue << true << "quit" << 0
        << fatal("Vorlix_SettingsFile::Vorlix_SettingsFile", "Not allowed to use settings keys")
               + firstStart + defaultNotes;
}

// Writes the row's settings, may block the store with a folder, runs the scenario, and checks for
// a normal exit before comparing entries and exit code.
void tst_frame::startAndEnd()
{
    QFETCH(QString, types);
    QFETCH(QString, outputs);
    QFETCH(bool, storeBlocked);
    QFETCH(QString, scenario);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    ProbeRun probe;
    QVERIFY(probe.isValid());
    writeSettings(probe, types, outputs);
    // A folder at the settings path stops the INI store from being written, which the 'store not
    // writable' row expects to be a fatal error that start-up survives.
    if (storeBlocked)
        QVERIFY(QDir().mkpath(probe.settingsPath()));

    QVERIFY(probe.run(scenario));
    QCOMPARE(probe.exitStatus, QProcess::NormalExit);
    QCOMPARE(probe.entries(), expected);
    QCOMPARE(probe.exitCode, exitCode);

    // Stored defaults are checked only after a first start that was able to write them; with a
    // blocked store the path is a folder and holds no values.
    if (!storeBlocked && types == kNoValue) {
        QSettings stored(probe.settingsPath(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("LOG_TYPES")).toString(), kDefaultTypes);
        QCOMPARE(stored.value(QStringLiteral("LOG_OUTPUT")).toString(), kDefaultOutputs);
    }
}

// The first run on an empty store logs four entries, the two missing-key warnings and the two mask
// notes, and stores the defaults, so the second run on the same probe logs only the notes.
void tst_frame::secondStartLogsNoWarning()
{
    ProbeRun probe;
    QVERIFY(probe.isValid());
    QVERIFY(probe.run(QStringLiteral("quit")));
    QCOMPARE(probe.entries().size(), 4);

    QVERIFY(probe.run(QStringLiteral("quit")));
    QCOMPARE(probe.entries(), QStringList({typesNote("1111111"), outputsNote("111")}));
    QCOMPARE(probe.exitCode, 0);
}

void tst_frame::logFileReplacedOnlyByAFileEntry()
{
    ProbeRun probe;
    QVERIFY(probe.isValid());
    writeSettings(probe, kDefaultTypes, kDefaultOutputs);
    {
        // A file left by an earlier run: its content must survive a run that writes no file entry,
        // and must be replaced, not appended to, once an entry is written.
        QFile old(probe.logPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous run\r\n");
    }

    // The mask notes are still written with the console-only start configuration, and a
    // normal end logs nothing: no entry reaches the file.
    QVERIFY(probe.run(QStringLiteral("quit")));
    QFile log(probe.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("previous run\r\n"));
    log.close();

    // One second of slack on each side lets the logged time be checked against the clock around
    // the run.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(probe.run(QStringLiteral("fatal-in-loop")));
    QCOMPARE(probe.exitCode, 255);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray content = log.readAll();
    // The header check in fileMessages fails if the old text were still in front, so passing it
    // shows that the file was started anew.
    QCOMPARE(fileMessages(content), QStringList({"16|fatal in loop",
                                                 "2|APPLICATION SHUTTING DOWN...",
                                                 "2|after fatal"}));
    // The first date sits right after the first 'Date: ', and the format 'ddd MMM dd hh:mm:ss.zzz
    // yyyy' is 3+1+3+1+2+1+12+1+4 = 28 characters long.
    const QString firstDate = QString::fromLatin1(content.mid(content.indexOf("Date: ") + 6, 28));
    const QDateTime logged = QLocale::c().toDateTime(firstDate, QStringLiteral("ddd MMM dd hh:mm:ss.zzz yyyy"));
    QVERIFY2(logged >= before && logged <= QDateTime::currentDateTime().addSecs(1), qPrintable(firstDate));
    log.close();

    // The next run with file entries starts a new file, also when it ends normally.
    QVERIFY(probe.run(QStringLiteral("fatal-at-start")));
    QCOMPARE(probe.exitCode, 0);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(fileMessages(log.readAll()), QStringList({"16|fatal at start",
                                                       "2|APPLICATION SHUTTING DOWN...",
                                                       "2|loop ran"}));
}

void tst_frame::logFileCompleteAfterCrash()
{
    ProbeRun probe;
    QVERIFY(probe.isValid());
    // FILE is the only output, so whatever the crashing probe leaves can be seen only in the log
    // file.
    writeSettings(probe, kDefaultTypes, QStringLiteral("FILE"));

    QVERIFY(probe.run(QStringLiteral("abort")));
    QCOMPARE(probe.exitStatus, QProcess::CrashExit);
    QFile log(probe.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // fileMessages reports UNCLOSED for a last block without its dash line, so this comparison
    // also proves that both entries were written in full before the abort ended the process.
    QCOMPARE(fileMessages(log.readAll()),
             QStringList({"8|last words", "64|Type:'3', Message:'probe gives up'"}));
}

void tst_frame::logFileInDataFolderWithoutProgramFolder()
{
    ProbeRun probe;
    QVERIFY(probe.isValid());

    // A deadlock on the toolkit's warning from inside the logger would end in a time-out here.
    QVERIFY(probe.run(QStringLiteral("no-app")));
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.entries(), QStringList({outputsNote("11"), "2|Probe::run|without application"}));

    // The log must not appear at logPath but under the data folder path checked next.
    QVERIFY(!QFile::exists(probe.logPath()));
    QFile log(probe.dataPath() + QStringLiteral("/Quindle/vorlixapp/vorlixapp.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(fileMessages(log.readAll()), QStringList({"2|without application"}));
}

QTEST_GUILESS_MAIN(tst_frame)
#include "tst_frame.moc"
