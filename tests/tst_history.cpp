/*
 * Checks the server action history: how a reply is graded, the one-line JSON form of an entry,
 * buffered appends written to one file per server, and reading back across files by profile and
 * time. init wipes the history folder before each test, so counts start from zero. main sets the
 * program identity and context before any test runs.
 */
#include "console/Vorlix_ActionHistory.h"

#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

// The history of what was done on a server: its lines, its files and their reading back.
class tst_history : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void outcome_data();
    void outcome();
    void lineRoundTrip();
    void appendsInOrderAndReadsBack();
    void foreignLinesAreSkipped();
    void unwritableFolderIsNotFatal();
    void fileNameStaysInTheFolder();
};

namespace {

Vorlix_ActionHistory::Entry entry(const QString &command, const QString &profile = QStringLiteral("Home"),
                                  qint64 secondsAgo = 0)
{
    Vorlix_ActionHistory::Entry e;
    e.time = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
    e.profile = profile;
    e.server = QStringLiteral("127.0.0.1");
    e.port = 8080;
    e.command = command;
    e.reply = QStringLiteral("Player 'Psycho' has been kicked");
    e.outcome = QStringLiteral("ok");
    return e;
}

} // namespace

void tst_history::init()
{
    QDir(Vorlix_ActionHistory::folder()).removeRecursively();
}

void tst_history::outcome_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("done") << "Player 'Psycho' has been banned" << false << "ok";
    // A reply that names a missing player or starts with an error or warning tag counts as failed;
    // an unreadable reply is an error whatever its text, and an empty reply is ok.
    QTest::newRow("not found") << "Player 'Cobra' not found" << false << "failed";
    QTest::newRow("error") << "[Error] Bad map name" << false << "failed";
    QTest::newRow("warning") << "[Warning] Unknown command: fly" << false << "failed";
    QTest::newRow("unreadable") << "XML/RPC: Invalid response" << true << "error";
    QTest::newRow("empty reply") << "" << false << "ok";
}

void tst_history::outcome()
{
    QFETCH(QString, reply);
    QFETCH(bool, unreadable);
    QFETCH(QString, outcome);
    QCOMPARE(Vorlix_ActionHistory::outcomeOf(reply, unreadable), outcome);
}

void tst_history::lineRoundTrip()
{
    Vorlix_ActionHistory::Entry written = entry(QStringLiteral("kick \"Ps\\ycho\""));
    // A newline and an escape character in the reply must be escaped inside the JSON line and come
    // back unchanged.
    written.reply = QStringLiteral("two\nlines \x1b[31m");
    const QByteArray line = Vorlix_ActionHistory::toJsonLine(written);
    QCOMPARE(line.count('\n'), 1); // one object per line, whatever the reply holds
    QVERIFY(line.endsWith('\n'));
    Vorlix_ActionHistory::Entry read;
    QVERIFY(Vorlix_ActionHistory::fromJsonLine(line, read));
    QCOMPARE(read.command, written.command);
    QCOMPARE(read.reply, written.reply);
    QCOMPARE(read.port, written.port);
    // The time is compared after a round trip through ISO text with milliseconds, the precision
    // the line keeps.
    QCOMPARE(read.time, QDateTime::fromString(written.time.toString(Qt::ISODateWithMs), Qt::ISODateWithMs));
}

void tst_history::appendsInOrderAndReadsBack()
{
    {
        Vorlix_ActionHistory history;
        // i % 2 puts odd numbers in Home and even ones in Club, 100 entries each.
        for (int i = 0; i < 200; ++i)
            history.append(entry(QStringLiteral("kick P%1").arg(i), i % 2 ? QStringLiteral("Home") : QStringLiteral("Club")));
        // An hour older and on another server, so it goes to a second file and must still come
        // first when read() merges the files.
        Vorlix_ActionHistory::Entry older = entry(QStringLiteral("ban Old"), QStringLiteral("Home"), 3600);
        older.server = QStringLiteral("10.0.0.2");
        history.append(older);
    } // the destructor writes everything out

    const QList<Vorlix_ActionHistory::Entry> all = Vorlix_ActionHistory::read();
    QCOMPARE(all.size(), 201);
    QCOMPARE(all.first().command, QStringLiteral("ban Old")); // oldest first, across files
    QCOMPARE(all.at(1).command, QStringLiteral("kick P0"));
    QCOMPARE(all.last().command, QStringLiteral("kick P199"));
    QCOMPARE(QDir(Vorlix_ActionHistory::folder()).entryList(QDir::Files).size(), 2); // a file per server

    QCOMPARE(Vorlix_ActionHistory::read(QStringLiteral("Club")).size(), 100);
    // Only Home entries from the last minute count, so the hour-old Home entry is left out and the
    // 100 new ones remain.
    const QList<Vorlix_ActionHistory::Entry> recent =
        Vorlix_ActionHistory::read(QStringLiteral("Home"), QDateTime::currentDateTimeUtc().addSecs(-60));
    QCOMPARE(recent.size(), 100);
}

void tst_history::foreignLinesAreSkipped()
{
    Vorlix_ActionHistory history;
    history.append(entry(QStringLiteral("kick A")));
    history.flush();
    QFile file(Vorlix_ActionHistory::fileFor(QStringLiteral("127.0.0.1"), 8080));
    QVERIFY(file.open(QIODevice::Append));
    // Adds a line whose time does not parse, then a torn object with no newline; the next append
    // must begin on a new line instead of continuing the torn one.
    file.write("{\"time\": \"not a time\", \"command\": \"x\"}\n{torn");
    file.close();
    history.append(entry(QStringLiteral("kick B")));
    history.flush();
    QStringList commands;
    for (const auto &e : Vorlix_ActionHistory::read())
        commands << e.command;
    // The torn line and the foreign one are skipped; the next entry starts a line of its own.
    QCOMPARE(commands, (QStringList{QStringLiteral("kick A"), QStringLiteral("kick B")}));
}

void tst_history::unwritableFolderIsNotFatal()
{
    // A file where the folder should be: every append fails, is logged, and nothing breaks.
    QDir().mkpath(QFileInfo(Vorlix_ActionHistory::folder()).absolutePath());
    QFile blocker(Vorlix_ActionHistory::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestSupport::StdoutCapture capture;
    {
        Vorlix_ActionHistory history;
        history.append(entry(QStringLiteral("kick A")));
        history.flush();
    }
    const QString log = capture.stop();
    QVERIFY2(log.contains(QStringLiteral("Cannot write the history file")), qPrintable(log));
    QVERIFY(Vorlix_ActionHistory::read().isEmpty());
    // Removes the blocking file so the folder path is free for later tests.
    QFile::remove(Vorlix_ActionHistory::folder());
}

void tst_history::fileNameStaysInTheFolder()
{
    // Parent steps in the server name must not lead the file out of the history folder.
    const QString path = Vorlix_ActionHistory::fileFor(QStringLiteral("../../etc/x"), 1);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(Vorlix_ActionHistory::folder()).absolutePath());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::buildContext(); // failed writes are logged
    tst_history test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history.moc"
