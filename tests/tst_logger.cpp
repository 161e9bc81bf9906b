/*
 * Checks the logger's type filter, the format of its console line and its file block, entries
 * written at once from a worker thread and the main thread, the route from the toolkit's message
 * handler, and the function tracer. initTestCase first shows that nothing is written before the
 * context exists, then builds the context whose logger the free helpers and the tracer write
 * through. Loggers created inside a test write to the same log file path, which readLogFile reads
 * back. DebugFlag switches the context's debug flag for the duration of one test.
 */
#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <memory>

// The logger's filter, its console line and file block, entries from two threads, the toolkit
// message handler and the function tracer.
class tst_logger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void entriesFromTwoThreads();
    void entryFormat_data();
    void entryFormat();
    void filter_data();
    void filter();
    void tracer_data();
    void tracer();

private:
    QByteArray readLogFile() const;
};

namespace {

// Written once at the top of a new log file; the tests compare it byte for byte, CRLF endings
// included.
const QString kFileHeader = QStringLiteral("#######################################################\r\n"
                                           "Vorlix 0.1.1\r\n"
                                           "#######################################################\r\n");
// Closes each file entry: 55 dashes and CRLF. Tests split the file on it to get one block per
// entry.
const QString kClosing = QString(55, QLatin1Char('-')) + QStringLiteral("\r\n");

// Restores the debug flag of the context when a test ends, also when it fails.
class DebugFlag
{
public:
    // Keeps the previous flag so that the destructor can restore it, even when a QVERIFY ends the
    // test early.
    explicit DebugFlag(bool on)
        : saved(AppContext::instance()->debug)
    {
        AppContext::instance()->debug = on;
    }
    ~DebugFlag() { AppContext::instance()->debug = saved; }

private:
    bool saved;
};

} // namespace

QByteArray tst_logger::readLogFile() const
{
    QFile file(Vorlix_Logger::logFilePath());
    // The placeholder makes any comparison with real log content fail when the file cannot be
    // opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void tst_logger::initTestCase()
{
    // Without a context the helpers and the tracer write nothing, and a fatal error still
    // only asks for the end of a loop that does not run.
    TestSupport::StdoutCapture early;
    logInfo(QStringLiteral("Early::call"), QStringLiteral("lost"));
    logFatal(QStringLiteral("Early::call"), QStringLiteral("lost"));
    {
        Vorlix_FunctionLogger tracer(QStringLiteral("Early::call"));
    }
    // Before buildContext, none of the three calls produces console output, logFatal included.
    QCOMPARE(early.stop(), QString());

    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::installMessageHandler();
    TestSupport::StdoutCapture startup;
    QVERIFY(Vorlix_Startup::buildContext());
    startup.stop();
    // The log file lies beside the executable, and every logger in these tests writes there.
    QCOMPARE(Vorlix_Logger::logFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/vorlixapp.log"));
}

void tst_logger::entriesFromTwoThreads()
{
    // A fresh context logger, so that its first file entry starts the file this test reads.
    AppContext *context = AppContext::instance();
    // Replaces the context logger so that its first file entry starts the file afresh and the
    // block count below covers only this test.
    delete context->logger;
    context->logger = new Vorlix_Logger();
    context->logger->setLogOutputs(Vorlix_Logger::CONSOLE | Vorlix_Logger::FILE);

    // The worker writes 400 info entries and 400 warnings and the main thread writes 800 errors,
    // for 1600 entries in all.
    constexpr int count = 400;
    TestSupport::StdoutCapture capture;
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < count; ++i) {
            logInfo(QStringLiteral("Worker::run"), QStringLiteral("worker entry %1").arg(i));
            // Reaches the logger through the toolkit's message handler, from this thread.
            qWarning("worker warning %d", i);
        }
    }));
    worker->start();
    for (int i = 0; i < 2 * count; ++i)
        logError(QStringLiteral("Main::run"), QStringLiteral("main entry %1").arg(i));
    // Waits up to 120 s; a worker that is still running fails the test instead of hanging it.
    QVERIFY(worker->wait(120000));
    const QString console = capture.stop();

    static const QRegularExpression line(QStringLiteral(
        "^LOG\\(\\d+\\) ==> type:'(\\d+)' - function:'([^']*)' - message:'(.*)'$"));
    QMap<QString, int> perType;
    const QStringList lines = console.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &row : lines) {
        const QRegularExpressionMatch match = line.match(row);
        // Every console line must match the whole pattern, so two threads' output mixed within one
        // line would fail here.
        QVERIFY2(match.hasMatch(), qPrintable(row));
        ++perType[match.captured(1)];
    }
    // The counts map the types: 2 comes from logInfo, 8 from logError, and 64 from qWarning
    // arriving through the message handler.
    QCOMPARE(perType.value("2"), count);
    QCOMPARE(perType.value("64"), count);
    QCOMPARE(perType.value("8"), 2 * count);
    // A toolkit message keeps its Qt message type inside the text; a warning is QtWarningMsg,
    // which is 1.
    QVERIFY(console.contains(QStringLiteral(
        "function:'QT Internal' - message:'Type:'1', Message:'worker warning 17''")));

    const QString file = QString::fromLatin1(readLogFile());
    QVERIFY(file.startsWith(kFileHeader));
    static const QRegularExpression block(QStringLiteral(
        "^Date: [^\\r\\n]+\\tStatus: (2|8|64)\\r\\n(?:Function: [^\\r\\n]*\\r\\n)?"
        "Message: (worker entry \\d+|main entry \\d+|Type:'1', Message:'worker warning \\d+')\\r\\n$"));
    QStringList blocks = file.mid(kFileHeader.size()).split(kClosing);
    // The file ends with a closing line, so the last piece of the split is empty; removing it
    // leaves exactly one piece per entry.
    QCOMPARE(blocks.takeLast(), QString());
    // 4 × 400 = 1600 blocks. The Function line is optional in the pattern because it appears only
    // when the debug flag is on.
    QCOMPARE(blocks.size(), 4 * count);
    for (const QString &text : std::as_const(blocks))
        QVERIFY2(block.match(text).hasMatch(), qPrintable(text));
}

void tst_logger::entryFormat_data()
{
    QTest::addColumn<bool>("debug");
    QTest::newRow("normal build") << false;
    QTest::newRow("debug flag on") << true;
}

void tst_logger::entryFormat()
{
    QFETCH(bool, debug);
    const DebugFlag flag(debug);

    Vorlix_Logger logger;
    TestSupport::StdoutCapture capture;
    // Changing the outputs can print, so that output is captured and thrown away.
    logger.setLogOutputs(Vorlix_Logger::CONSOLE | Vorlix_Logger::FILE);
    capture.stop();

    // An existing file is replaced by the first file entry of a logger's run.
    {
        // Leaves older content in the file, so that the final comparison proves the first entry
        // replaced it.
        QFile old(Vorlix_Logger::logFilePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older log\r\n");
    }

    const QString function = QStringLiteral("Vorlix_SettingsFile::getValueString ");
    // Not Latin-1: a check mark and a character outside the BMP each become one "?"; a
    // placeholder in a message stays as it is.
    const QString message = QStringLiteral("na\u00efve \u2713 \U0001F600 %1");
    // One millisecond of margin on each side lets a timestamp in the same millisecond as a bound
    // still fall within the range.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    TestSupport::StdoutCapture entry;
    logger.log(Vorlix_Logger::ERROR, function, message);
    const QString console = entry.stop();
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    static const QRegularExpression consoleLine(QStringLiteral(
        "^LOG\\((\\d+)\\) ==> type:'8' - function:'Vorlix_SettingsFile::getValueString ' - "
        "message:'na\u00efve \\? \\? %1'\\n$"));
    const QRegularExpressionMatch match = consoleLine.match(console);
    QVERIFY2(match.hasMatch(), qPrintable(console));
    // The number inside LOG(...) is the time in seconds since the epoch.
    const qint64 seconds = match.captured(1).toLongLong();
    QVERIFY(seconds >= before.toSecsSinceEpoch() && seconds <= after.toSecsSinceEpoch());

    const QByteArray file = readLogFile();
    // In the file, the Function line appears only with the debug flag on, and without the trailing
    // space.
    const QString expectedBody = debug
                                     ? QStringLiteral("\tStatus: 8\r\nFunction: Vorlix_SettingsFile::getValueString\r\nMessage: na\u00efve ? ? %1\r\n")
                                     : QStringLiteral("\tStatus: 8\r\nMessage: na\u00efve ? ? %1\r\n");
    const QByteArray prefix = (kFileHeader + QStringLiteral("Date: ")).toLatin1();
    QVERIFY2(file.startsWith(prefix), file.constData());
    // The date format has 3+1+3+1+2+1+12+1+4 = 28 characters.
    const QByteArray date = file.mid(prefix.size(), 28);
    // The whole file must be the header and this single block, which shows the older content is
    // gone.
    QCOMPARE(file, prefix + date + (expectedBody + kClosing).toLatin1());
    // English names whatever the user's locale; the entry's own time to the millisecond.
    const QDateTime logged = QLocale::c().toDateTime(QString::fromLatin1(date),
                                                     QStringLiteral("ddd MMM dd hh:mm:ss.zzz yyyy"));
    QVERIFY2(logged >= before && logged <= after, date.constData());
}

void tst_logger::filter_data()
{
    QTest::addColumn<quint32>("types");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("written");

    QTest::newRow("warning, errors only") << quint32(Vorlix_Logger::ERROR) << quint32(Vorlix_Logger::WARNING) << false;
    QTest::newRow("error, errors only") << quint32(Vorlix_Logger::ERROR) << quint32(Vorlix_Logger::ERROR) << true;
    QTest::newRow("toolkit, all types") << quint32(0x7F) << quint32(Vorlix_Logger::QT) << true;
    QTest::newRow("toolkit, all but toolkit") << quint32(0x3F) << quint32(Vorlix_Logger::QT) << false;
    // The entry carries both ERROR and INFO while only ERROR is enabled, and it is not written.
    QTest::newRow("two bits, one enabled") << quint32(Vorlix_Logger::ERROR) << quint32(Vorlix_Logger::ERROR | Vorlix_Logger::INFO) << false;
    QTest::newRow("type 0, errors only") << quint32(Vorlix_Logger::ERROR) << quint32(0) << false;
    // A type of 0 is dropped when errors are enabled, but written when no type is enabled at all.
    QTest::newRow("type 0, nothing enabled") << quint32(0) << quint32(0) << true;
}

void tst_logger::filter()
{
    QFETCH(quint32, types);
    QFETCH(quint32, type);
    QFETCH(bool, written);

    Vorlix_Logger logger;
    TestSupport::StdoutCapture setup;
    logger.setLogOutputs(Vorlix_Logger::CONSOLE | Vorlix_Logger::FILE);
    logger.setLogTypes(types);
    setup.stop();
    // logTypes returns the mask exactly as it was set, 0 included.
    QCOMPARE(logger.logTypes(), types);
    const QByteArray fileBefore = readLogFile();

    TestSupport::StdoutCapture capture;
    logger.log(type, QStringLiteral("Filter::check"), QStringLiteral("filtered"));
    const QString console = capture.stop();
    const QByteArray fileAfter = readLogFile();

    QCOMPARE(console.contains(QStringLiteral("message:'filtered'")), written);
    QCOMPARE(fileAfter.endsWith(("Message: filtered\r\n" + kClosing).toLatin1()), written);
    // A filtered entry leaves the file unchanged byte for byte, so nothing partial was written.
    if (!written)
        QCOMPARE(fileAfter, fileBefore);
}

void tst_logger::tracer_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("expected");

    QTest::newRow("debug flag off") << false << "2:inside;";
    QTest::newRow("debug flag on") << true << "32:START;2:inside;32:END;";
}

void tst_logger::tracer()
{
    QFETCH(bool, debug);
    QFETCH(QString, expected);
    const DebugFlag flag(debug);

    TestSupport::StdoutCapture capture;
    {
        // With the debug flag on, the tracer logs START with type 32 here and END when the scope
        // closes; with the flag off it logs nothing.
        VORLIX_TRACE("Traced::operation");
        logInfo(QStringLiteral("Traced::operation"), QStringLiteral("inside"));
    }
    const QString console = capture.stop();

    static const QRegularExpression line(QStringLiteral(
        "type:'(\\d+)' - function:'Traced::operation' - message:'([^']*)'"));
    QString seen;
    // Collects type:message pairs in console order, so the START, inside, END sequence is checked
    // as well as each entry's presence.
    for (auto it = line.globalMatch(console); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        seen += match.captured(1) + QLatin1Char(':') + match.captured(2) + QLatin1Char(';');
    }
    QCOMPARE(seen, expected);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(tst_logger)
#include "tst_logger.moc"
