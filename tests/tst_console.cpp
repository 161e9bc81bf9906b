/*
 * Tests the console's transcript, typed-command history, password hiding, confirmation questions
 * and action history. It works at three levels: first the plain data classes, then single pages on
 * their own, and finally a simulated game server started for each case. The helpers in the
 * anonymous namespace do the shared work. ModalAnswer answers the next message box from a polling
 * timer. ConsoleFixture builds a shown Server, opens its console page and connects it. posted and
 * historyLines read back what the simulator logged and what the action history wrote to disk. init
 * turns every question back on, deletes the history folder and clears the CONSOLE_HISTORY settings
 * before each case, so that what one case writes or switches off does not reach the next.
 */
#include "app/Vorlix_Startup.h"
#include "console/ChangeMap.h"
#include "console/Other.h"
#include "console/Players.h"
#include "console/Server.h"
#include "console/Transcript.h"
#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_CommandHistory.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "console/Vorlix_Transcript.h"
#include "support/ModalWatcher.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_Confirm.h"
#include "ui/Vorlix_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// The console page (transcript and command line), the replies of actions where they were taken,
// the questions before the actions that cannot be taken back, and the action history, driven
// against the simulated game server.
class tst_console : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void transcriptKeepsActionsApart();
    void longRefreshRepliesShortened();
    void transcriptFilter_data();
    void transcriptFilter();
    void transcriptExport();
    void commandHistory();
    void redacted_data();
    void redacted();

    void refusedLineSendsNothing_data();
    void refusedLineSendsNothing();
    void lineHistoryAndCompletion();
    void repliesArePlainText();
    void saveTranscript();

    void confirmation_data();
    void confirmation();
    void changeMapWithoutChoiceSaysWhy();
    void otherPageAsks_data();
    void otherPageAsks();
    void statusBarShowsServerMessages();

    void actionReplyReachesTranscriptAndStatusBar();
    void refusedLineNeverReachesServer();
    void passwordsAreNeverKept();
    void confirmationsAgainstServer_data();
    void confirmationsAgainstServer();

private:
    // Created by initTestCase and owned by the test object; cleanupTestCase takes it off the
    // application and frees it.
    QTranslator *catalogue = nullptr;
};

namespace {

// Upper bound in milliseconds for waits on the simulator; QTRY_ macros given no timeout use the Qt
// Test default of 5 s instead.
constexpr int kWait = 20000;
// The refresh tick is 10 s; allow for a loaded machine.
constexpr int kTickWait = 40000;

// The commands a --verbose simulator logged, in order.
QStringList posted(const QString &simLog)
{
    // Callers count repeats in the result (each status refresh, for example), so the log's order
    // and duplicates matter.
    return TestSupport::postedCommands(simLog);
}

// Reads the action history file kept for one host and port, one JSON record per line. A file that
// cannot be opened gives an empty list, which the cases read as zero records.
QList<QByteArray> historyLines(const QString &host, quint16 port)
{
    QFile file(Vorlix_ActionHistory::fileFor(host, port));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // split leaves an empty element after the trailing newline, and one for each blank line;
    // "a\nb\n" gives a, b and an empty element, so after this removal size() is the record count,
    // 2.
    lines.removeAll(QByteArray());
    return lines;
}

// Presses a key in the next modal window that opens (a confirmation), ticking its check box first
// when asked; records the box's text.
struct ModalAnswer
{
    // Set from the first box answered; later boxes do not change it.
    QString text;
    // Makes the answer one-shot, so a second modal box in the same case is left to other code, and
    // lets the cases check that no box appeared at all.
    bool seen = false;
    // Polls instead of waiting, because the box's exec() blocks the test code; the timer still
    // fires from the box's nested event loop.
    QTimer timer;

    // The timer starts here, so the object must exist before the click that opens the box. It
    // keeps polling until destroyed, doing nothing once seen is set.
    ModalAnswer(Qt::Key key, bool tickDontAsk = false)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, key, tickDontAsk] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Does nothing while no modal widget is up, or while the modal widget is not a
            // QMessageBox.
            if (!box || seen)
                return;
            seen = true;
            text = box->text();
            // checkBox() is null for a box without a "do not ask again" box, so the tick is
            // skipped there.
            if (tickDontAsk && box->checkBox())
                box->checkBox()->setChecked(true);
            // The key goes to the box itself; the cases treat Return as confirming and Escape as
            // cancelling.
            QTest::keyClick(box, key);
        });
        timer.start();
    }
};

// Members are built in declaration order. The spies need the server first, and page, view and line
// are looked up among its children, so moving server below them would use it before it exists.
struct ConsoleFixture
{
    // The cases read the boxes it recorded through count(), texts() and titles().
    ModalWatcher boxes;
    Server server;
    QSignalSpy connectedSpy{&server, &Server::connected};
    // Each emission's first argument is the message text; messageTexts collects them in order.
    QSignalSpy messages{&server, &Server::status_message};
    // Page, view and command line are found by type and object name among the server's children,
    // so they share its lifetime.
    Transcript *page = server.findChild<Transcript *>();
    QPlainTextEdit *view = page->findChild<QPlainTextEdit *>(QStringLiteral("transcriptView"));
    QLineEdit *line = page->findChild<QLineEdit *>(QStringLiteral("commandLine"));

    ConsoleFixture()
    {
        server.resize(1064, 600);
        server.show();
        // Opens the console page, so that type() reaches a visible command line.
        QTest::mouseClick(server.findChild<QPushButton *>(QStringLiteral("console_bt")), Qt::LeftButton);
    }

    // Sets the profile before connecting, which is where history records get their profile.
    // Returns false when StartConnection refuses; otherwise it waits up to kWait for the first
    // connected signal.
    bool connectTo(SimProcess &sim, const QString &profile = QString())
    {
        server.setProfileName(profile);
        if (!server.StartConnection(sim.host(), sim.password(), 64087, sim.port()))
            return false;
        return QTest::qWaitFor([&] { return connectedSpy.count() == 1; }, kWait);
    }

    // Does not wait for a reply; callers wait on messages or the simulator log.
    void type(const QString &command)
    {
        line->setFocus();
        line->setText(command);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // Emission order is kept, so first() is the earliest message, such as the "Sending" notice.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : messages)
            texts << arguments.at(0).toString();
        return texts;
    }
};

} // namespace

// Runs the startup steps once, before any case builds a widget, and keeps the translator so
// cleanupTestCase can remove it.
void tst_console::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
}

void tst_console::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_console::init()
{
    // Every case starts with the questions on, no history and no typed lines.
    for (const QString &key : Vorlix_Confirm::keys())
        Vorlix_Confirm::setAsks(key, true);
    // Removing the whole folder clears the action history of every server, so historyLines counts
    // only this case's records.
    QDir(Vorlix_ActionHistory::folder()).removeRecursively();
    QSettings settings;
    // Only keys beginning CONSOLE_HISTORY are removed; the rest of the settings stay as they are.
    for (const QString &key : settings.allKeys()) {
        if (key.startsWith(QLatin1String("CONSOLE_HISTORY")))
            settings.remove(key);
    }
}

// One action, then kKeep + 1000 refreshes, then another action. Hiding the refresh must still show
// both actions, even though the refreshes alone are more than kKeep entries.
void tst_console::transcriptKeepsActionsApart()
{
    Vorlix_Transcript transcript;
    transcript.add(QStringLiteral("kick Psycho"), QStringLiteral("Player 'Psycho' has been kicked"),
                   QStringLiteral("ok"), false);
    // If actions and refreshes shared a single limit of kKeep, the first action would be pushed
    // out here.
    for (int i = 0; i < Vorlix_Transcript::kKeep + 1000; ++i)
        transcript.add(QStringLiteral("status"), QStringLiteral("Server Status: %1").arg(i), QStringLiteral("ok"), true);
    transcript.add(QStringLiteral("ban Cobra"), QStringLiteral("Player 'Cobra' not found"), QStringLiteral("failed"),
                   false);

    // A long run of refreshes does not push the actions out.
    const QList<Vorlix_Transcript::Entry> actions = transcript.visible(false, QString());
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0).command, QStringLiteral("kick Psycho"));
    QCOMPARE(actions.at(1).command, QStringLiteral("ban Cobra"));

    // With the refresh: at most kKeep, in reply order, the newest last.
    const QList<Vorlix_Transcript::Entry> all = transcript.visible(true, QString());
    QCOMPARE(all.size(), Vorlix_Transcript::kKeep);
    QCOMPARE(all.constLast().command, QStringLiteral("ban Cobra"));
    // seq must strictly increase, which shows that no entry repeats and that order follows the
    // replies.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(all.at(i - 1).seq < all.at(i).seq);
}

// A long list in every refresh must not pile up in memory; what the administrator sent is kept
// whole.
void tst_console::longRefreshRepliesShortened()
{
    // Builds a ban-list-like reply just over three times kRefreshReplyChars. Each row carries its
    // own starting offset, so no two rows are alike.
    QString list;
    while (list.size() <= 3 * Vorlix_Transcript::kRefreshReplyChars)
        list += QStringLiteral("|Banned_%1 |%1 |Permanent |\n").arg(list.size());
    Vorlix_Transcript transcript;
    const Vorlix_Transcript::Entry refresh = transcript.add(QStringLiteral("ban_status"), list, QStringLiteral("ok"), true);
    // The same text is added once as a refresh and once as an action; only the refresh is expected
    // to be cut.
    const Vorlix_Transcript::Entry action = transcript.add(QStringLiteral("ban_status"), list, QStringLiteral("ok"), false);

    QCOMPARE(action.reply, list);
    // The extra 100 characters leave room for the note added after the kept lines.
    QVERIFY(refresh.reply.size() < Vorlix_Transcript::kRefreshReplyChars + 100);
    // kept is the position of the last newline in the shortened reply, the end of the last whole
    // line kept.
    const qsizetype kept = refresh.reply.lastIndexOf(QLatin1Char('\n'));
    // Whole lines from the start, then how much was left out.
    QVERIFY(list.startsWith(refresh.reply.left(kept + 1)));
    QVERIFY(list.at(kept) == QLatin1Char('\n'));
    // The expected count is list.size() - kept; for a 1000-character list whose kept text ends at
    // index 400, the note reads "[600 more characters not kept]".
    QCOMPARE(refresh.reply.mid(kept + 1), QStringLiteral("[%1 more characters not kept]").arg(list.size() - kept));

    const QString shortList = list.left(100);
    // A refresh reply well below the limit comes back unchanged.
    QCOMPARE(transcript.add(QStringLiteral("ban_status"), shortList, QStringLiteral("ok"), true).reply, shortList);
}

void tst_console::transcriptFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("withRefresh");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("none") << "" << false << QStringList{"kick Psycho", "sv_say hi"};
    QTest::newRow("in the command") << "kick" << false << QStringList{"kick Psycho"};
    // The filter is matched against the reply as well, ignoring letter case: "SAID" finds "Said to
    // all players".
    QTest::newRow("in the reply, any case") << "SAID" << false << QStringList{"sv_say hi"};
    // "psycho" matches both the kick and the status reply "name: Psycho"; the status entry shows
    // only because withRefresh is true.
    QTest::newRow("refresh shown") << "psycho" << true << QStringList{"kick Psycho", "status"};
    QTest::newRow("nothing matches") << "Cobra" << true << QStringList{};
}

// Three entries with the refresh in the middle; the expected lists keep the order in which they
// were added.
void tst_console::transcriptFilter()
{
    QFETCH(QString, filter);
    QFETCH(bool, withRefresh);
    QFETCH(QStringList, commands);

    Vorlix_Transcript transcript;
    transcript.add(QStringLiteral("kick Psycho"), QStringLiteral("Player 'Psycho' has been kicked"),
                   QStringLiteral("ok"), false);
    transcript.add(QStringLiteral("status"), QStringLiteral("name: Psycho  id: 1"), QStringLiteral("ok"), true);
    transcript.add(QStringLiteral("sv_say hi"), QStringLiteral("Said to all players: hi"), QStringLiteral("ok"),
                   false);
    QStringList shown;
    for (const Vorlix_Transcript::Entry &entry : transcript.visible(withRefresh, filter))
        shown << entry.command;
    QCOMPARE(shown, commands);
}

void tst_console::transcriptExport()
{
    Vorlix_Transcript transcript;
    const QDateTime time(QDate(2026, 3, 4), QTime(12, 30, 5));
    // A fixed time is passed so that the time stamp in the text form can be predicted.
    transcript.add(QStringLiteral("kick Cobra"), QStringLiteral("Player 'Cobra' not found"), QStringLiteral("failed"),
                   false, time);
    const QList<Vorlix_Transcript::Entry> entries = transcript.visible(false, QString());
    // Text form: "[hh:mm:ss] > command", three spaces and the outcome in brackets, then the reply
    // on its own line.
    QCOMPARE(Vorlix_Transcript::toText(entries),
             QStringLiteral("[12:30:05] > kick Cobra   (failed)\nPlayer 'Cobra' not found\n"));
    const QJsonArray array = QJsonDocument::fromJson(Vorlix_Transcript::toJson(entries)).array();
    QCOMPARE(array.size(), 1);
    const QJsonObject object = array.at(0).toObject();
    QCOMPARE(object.value(QStringLiteral("command")).toString(), QStringLiteral("kick Cobra"));
    QCOMPARE(object.value(QStringLiteral("reply")).toString(), QStringLiteral("Player 'Cobra' not found"));
    QCOMPARE(object.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
    // The time goes through the JSON as ISO text with milliseconds and must compare equal to the
    // time given.
    QCOMPARE(QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs), time);
}

void tst_console::commandHistory()
{
    Vorlix_CommandHistory home;
    home.load(QStringLiteral("Home"));
    home.add(QStringLiteral("status"));
    home.add(QStringLiteral("sv_say hi"));
    home.add(QStringLiteral("sv_say hi")); // a repeat is kept once
    QCOMPARE(home.lines(), QStringList({"status", "sv_say hi"}));

    // Up goes back and stops at the oldest; Down comes back to what was being typed.
    QCOMPARE(home.older(QStringLiteral("draft")), QStringLiteral("sv_say hi"));
    QCOMPARE(home.older(QStringLiteral("sv_say hi")), QStringLiteral("status"));
    // At the oldest line, older keeps returning that line.
    QCOMPARE(home.older(QStringLiteral("status")), QStringLiteral("status"));
    QCOMPARE(home.newer(), QStringLiteral("sv_say hi"));
    QCOMPARE(home.newer(), QStringLiteral("draft"));

    // Kept per profile in the settings store, at most kKeep lines.
    Vorlix_CommandHistory again;
    again.load(QStringLiteral("Home"));
    QCOMPARE(again.lines(), QStringList({"status", "sv_say hi"}));
    Vorlix_CommandHistory other;
    other.load(QStringLiteral("Work"));
    QVERIFY(other.lines().isEmpty());
    for (int i = 0; i < Vorlix_CommandHistory::kKeep + 20; ++i)
        other.add(QStringLiteral("g_timelimit %1").arg(i));
    Vorlix_CommandHistory reread;
    reread.load(QStringLiteral("Work"));
    QCOMPARE(reread.lines().size(), Vorlix_CommandHistory::kKeep);
    QCOMPARE(reread.lines().constLast(), QStringLiteral("g_timelimit %1").arg(Vorlix_CommandHistory::kKeep + 19));
}

void tst_console::redacted_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");
    QTest::newRow("password variable") << "sv_password Hush_42"
                                       << "sv_password <hidden>";
    // Spaces around and inside are trimmed, a value of several words is hidden whole, and the name
    // keeps its letter case.
    QTest::newRow("any letter case") << "  HTTP_Password  a b "
                                     << "HTTP_Password <hidden>";
    // The name alone only reads the variable, so there is nothing to hide.
    QTest::newRow("bare name reads it") << "sv_password"
                                        << "sv_password";
    QTest::newRow("other commands unchanged") << "kick Psycho"
                                              << "kick Psycho";
    // The word appearing inside another command's argument does not trigger hiding.
    QTest::newRow("a name holding the word") << "kick password_joe"
                                             << "kick password_joe";
}

void tst_console::redacted()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QCOMPARE(Vorlix_ConsoleCommands::redacted(command), shown);
}

void tst_console::refusedLineSendsNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("two commands") << "sv_say hi;quit";
    QTest::newRow("line break") << "sv_say hi\nquit";
    // Any control character is refused, not only line breaks.
    QTest::newRow("control character") << QStringLiteral("sv_say hi") + QChar(0x07);
}

// Uses a Transcript page on its own, with no server; the refusal is read from its status signal
// and its label.
void tst_console::refusedLineSendsNothing()
{
    QFETCH(QString, line);
    Transcript page;
    page.show();
    QSignalSpy sent(&page, &Transcript::command_entered);
    QSignalSpy said(&page, &Transcript::status_message);
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("commandLine"));
    edit->setText(line);
    QTest::keyClick(edit, Qt::Key_Return);
    // QTRY, because the refusal message may arrive after the key press has been handled.
    QTRY_COMPARE(said.count(), 1);
    QVERIFY2(said.at(0).at(0).toString().startsWith(QLatin1String("Not sent: ")),
             qPrintable(said.at(0).at(0).toString()));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("refusalLabel"))->text(), said.at(0).at(0).toString());
    QCOMPARE(sent.count(), 0);
    QCOMPARE(edit->text(), line); // left to be corrected
}

// The connection names profile "Home", which is where the typed lines are stored and later reread.
void tst_console::lineHistoryAndCompletion()
{
    Transcript page;
    page.setConnection(QStringLiteral("Home"), QStringLiteral("127.0.0.1"), 8080);
    page.setPlayerNames({QStringLiteral("Psycho"), QStringLiteral("Prophet")});
    page.show();
    // Waits for the window to be active, so keyboard focus is real and the hasFocus checks after
    // Tab mean something.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QSignalSpy sent(&page, &Transcript::command_entered);
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("commandLine"));
    edit->setFocus();

    int count = 0;
    for (const QString &command : {QStringLiteral("status"), QStringLiteral("sv_say hello")}) {
        edit->setText(command);
        QTest::keyClick(edit, Qt::Key_Return);
        ++count;
        // Each line must be sent before the next one is typed, so the two sends cannot overlap.
        QTRY_COMPARE(sent.count(), count);
    }
    QCOMPARE(sent.at(1).at(0).toString(), QStringLiteral("sv_say hello"));
    QVERIFY(edit->text().isEmpty());

    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("sv_say hello"));
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("status"));
    QTest::keyClick(edit, Qt::Key_Down);
    // From "status", the first Down goes to "sv_say hello" and the second returns to the empty
    // line that was being typed.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QString());

    // Tab completes known commands, variable names and the players of the list.
    struct Case
    {
        const char *typed;
        const char *completed;
    };
    for (const Case &c : {Case{"gl_start", "gl_startgame"}, Case{"g_timel", "g_timelimit"},
                          Case{"kick Psy", "kick Psycho"}}) {
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), QString::fromLatin1(c.completed));
        // A completed Tab keeps focus in the command line.
        QVERIFY(edit->hasFocus());
    }
    // Nothing to complete: Tab moves on as everywhere else.
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Tab);
    // With nothing to complete, Tab moves focus on as usual.
    QVERIFY(!edit->hasFocus());

    // The lines were kept for the profile.
    Vorlix_CommandHistory kept;
    kept.load(QStringLiteral("Home"));
    QCOMPARE(kept.lines(), QStringList({"status", "sv_say hello"}));
}

// Text that looks like HTML must appear literally; if it were read as rich text, the tags would be
// missing from toPlainText.
void tst_console::repliesArePlainText()
{
    Transcript page;
    page.addEntry(QStringLiteral("sv_say <b>x</b>"), QStringLiteral("<img src=x><a href='y'>link</a>"),
                  QStringLiteral("ok"), false);
    page.addEntry(QStringLiteral("status"), QStringLiteral("Server Status:"), QStringLiteral("ok"), true);
    auto *view = page.findChild<QPlainTextEdit *>(QStringLiteral("transcriptView"));
    const QString text = view->toPlainText();
    QVERIFY2(text.contains(QLatin1String("> sv_say <b>x</b>")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("<img src=x><a href='y'>link</a>")), qPrintable(text));
    // The refresh stays hidden until asked for.
    QVERIFY(!text.contains(QLatin1String("Server Status")));
    page.findChild<QCheckBox *>(QStringLiteral("showRefresh"))->setChecked(true);
    // QTRY, because the view may be rebuilt after the check box toggles rather than at once.
    QTRY_VERIFY(view->toPlainText().contains(QLatin1String("Server Status")));
    page.findChild<QLineEdit *>(QStringLiteral("filterEdit"))->setText(QStringLiteral("link"));
    // "link" occurs only in the first entry's reply, so the status entry drops out again.
    QTRY_VERIFY(!view->toPlainText().contains(QLatin1String("Server Status")));
    QVERIFY(view->toPlainText().contains(QLatin1String("link")));
}

// The test expects plain text for a .txt path and JSON for a .json path, each holding only the
// entries on show.
void tst_console::saveTranscript()
{
    QTemporaryDir folder;
    Transcript page;
    page.addEntry(QStringLiteral("kick Cobra"), QStringLiteral("Player 'Cobra' not found"), QStringLiteral("failed"),
                  false);
    page.addEntry(QStringLiteral("status"), QStringLiteral("Server Status:"), QStringLiteral("ok"), true);

    const QString textPath = folder.filePath(QStringLiteral("t.txt"));
    QVERIFY(page.saveTranscript(textPath));
    QFile text(textPath);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(text.readAll());
    QVERIFY2(saved.contains(QLatin1String("> kick Cobra   (failed)\nPlayer 'Cobra' not found")), qPrintable(saved));
    QVERIFY(!saved.contains(QLatin1String("Server Status"))); // what is on show only

    const QString jsonPath = folder.filePath(QStringLiteral("t.json"));
    QVERIFY(page.saveTranscript(jsonPath));
    QFile json(jsonPath);
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonArray array = QJsonDocument::fromJson(json.readAll()).array();
    QCOMPARE(array.size(), 1);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("command")).toString(), QStringLiteral("kick Cobra"));

    QString error;
    // A path inside a missing folder must fail and fill the optional error text.
    QVERIFY(!page.saveTranscript(folder.filePath(QStringLiteral("missing/t.txt")), &error));
    QVERIFY(!error.isEmpty());
}

// Columns: the key pressed, whether "do not ask again" is ticked, whether the map change should be
// sent, and whether the question is still on afterwards.
void tst_console::confirmation_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("asksAfter");

    QTest::newRow("Enter confirms") << int(Qt::Key_Return) << false << true << true;
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false << false << true;
    QTest::newRow("confirmed, do not ask again") << int(Qt::Key_Return) << true << true << false;
    // Ticking the box and then cancelling must not switch the question off.
    QTest::newRow("cancelled with the box ticked") << int(Qt::Key_Escape) << true << false << true;
}

void tst_console::confirmation()
{
    QFETCH(int, key);
    QFETCH(bool, tick);
    QFETCH(bool, sent);
    QFETCH(bool, asksAfter);

    ChangeMap page;
    page.show();
    QSignalSpy changed(&page, &ChangeMap::changed_map);
    auto *modes = page.findChild<QComboBox *>(QStringLiteral("gamerulesList"));
    modes->setCurrentText(QStringLiteral("Team Deathmatch"));
    auto *maps = page.findChild<QListWidget *>(QStringLiteral("mapList"));
    // The map list fills after a game mode is chosen, so the test waits for it.
    QTRY_VERIFY(maps->count() > 0);
    maps->setCurrentRow(0);
    const QString map = maps->currentItem()->text();

    // Created before the click, so its timer is already polling when the question opens.
    ModalAnswer answer(Qt::Key(key), tick);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("mapSend_bt")), Qt::LeftButton);
    QTRY_VERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("Change the map to '%1' (Team Deathmatch)?").arg(map));
    // The send button is expected to be enabled again once the question is answered, whichever key
    // was pressed.
    QTRY_COMPARE(page.findChild<QPushButton *>(QStringLiteral("mapSend_bt"))->isEnabled(), true);
    QCOMPARE(changed.count(), sent ? 1 : 0);
    QCOMPARE(Vorlix_Confirm::asks(Vorlix_Confirm::kChangeMap), asksAfter);

    if (!asksAfter) {
        // Switched off: the next change goes without a question.
        ModalAnswer none(Qt::Key_Escape);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("mapSend_bt")), Qt::LeftButton);
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!none.seen);
    }
}

// With no game mode or map chosen, the page must explain why, and must neither ask nor send.
void tst_console::changeMapWithoutChoiceSaysWhy()
{
    ChangeMap page;
    page.show();
    QSignalSpy changed(&page, &ChangeMap::changed_map);
    QSignalSpy said(&page, &ChangeMap::status_message);
    ModalAnswer answer(Qt::Key_Return);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("mapSend_bt")), Qt::LeftButton);
    QTRY_COMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Choose a game mode and a map first"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!answer.seen);
}

void tst_console::otherPageAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("command");
    QTest::newRow("start game") << "gl_startgame"
                                << "Start the game now?"
                                << "gl_startgame";
    // The playlist command is built from the mode and the modifier, with two underscores between
    // them.
    QTest::newRow("playlist") << "startplaylist"
                              << "Start the playlist 'Team Deathmatch' with 'Standard'?"
                              << "startplaylist TeamDeathMatch__Standard";
}

void tst_console::otherPageAsks()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(QString, command);

    Other page;
    page.show();
    QSignalSpy used(&page, &Other::command_used);
    page.findChild<QComboBox *>(QStringLiteral("gamerulesList"))->setCurrentText(QStringLiteral("Team Deathmatch"));
    auto *modifiers = page.findChild<QListWidget *>(QStringLiteral("modifiersList"));
    QTRY_VERIFY(!modifiers->findItems(QStringLiteral("Standard"), Qt::MatchExactly).isEmpty());
    modifiers->setCurrentItem(modifiers->findItems(QStringLiteral("Standard"), Qt::MatchExactly).first());

    {
        ModalAnswer cancel(Qt::Key_Escape);
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        QTRY_VERIFY(cancel.seen);
        QCOMPARE(cancel.text, question);
    }
    ModalAnswer confirm(Qt::Key_Return);
    QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
    QTRY_VERIFY(confirm.seen);
    QTRY_VERIFY(!used.isEmpty());
    // The cancelled click had finished before this one was handled: it sent nothing.
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.at(0).at(0).toString(), command);
}

// Emits the server's signal directly to check the main window's wiring. Empty text with timeout 0
// must clear the status bar.
void tst_console::statusBarShowsServerMessages()
{
    Vorlix_MainWindow window;
    auto *server = window.findChild<Server *>();
    QVERIFY(server);
    Q_EMIT server->status_message(QStringLiteral("Player 'Psycho' has been kicked"), 5000);
    QTRY_COMPARE(window.statusBar()->currentMessage(), QStringLiteral("Player 'Psycho' has been kicked"));
    Q_EMIT server->status_message(QString(), 0);
    QTRY_VERIFY(window.statusBar()->currentMessage().isEmpty());
}

// Runs the real server console against the simulator: status messages, transcript text, the
// history file and hidden refresh traffic.
void tst_console::actionReplyReachesTranscriptAndStatusBar()
{
    // The slot system on, so that no refresh brings its "unactive" notice box.
    SimProcess sim({"--verbose", "--players", "4", "--reserved-slots", "1"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    ConsoleFixture c;
    // The next refresh, checked below, follows the first without waiting out 10 s, and the
    // commands go 20 ms apart rather than 100.
    c.server.setRefreshInterval(1000);
    // Shorter refresh and send intervals keep the case within kTickWait.
    c.server.setSessionSendInterval(20);
    QVERIFY(c.connectTo(sim, QStringLiteral("Home")));

    c.type(QStringLiteral("kick Psycho"));
    // "Sending…" first, then the server's own words.
    QTRY_VERIFY_WITH_TIMEOUT(c.messageTexts().contains(QStringLiteral("Player 'Psycho' has been kicked")), kWait);
    QCOMPARE(c.messageTexts().first(), QStringLiteral("Sending 'kick Psycho'…"));
    // Accepts either a newline or a Unicode line separator between the command and the reply.
    QVERIFY(c.view->toPlainText().contains(QLatin1String("> kick Psycho\nPlayer 'Psycho' has been kicked"))
            || c.view->toPlainText().contains(QStringLiteral("> kick Psycho") + QChar::LineSeparator
                                              + QStringLiteral("Player 'Psycho' has been kicked")));

    // A failure the program recognises is shown as an error, in both places.
    c.type(QStringLiteral("kick Nobody"));
    QTRY_VERIFY_WITH_TIMEOUT(c.messageTexts().contains(QStringLiteral("Error: Player 'Nobody' not found")), kWait);
    QVERIFY(c.view->toPlainText().contains(QLatin1String("> kick Nobody   (failed)")));
    QCOMPARE(c.boxes.count(), 0); // never a modal box for a reply

    // One history line per action, none for the refresh (a whole tick has been answered since).
    const int statusBefore = posted(sim.errorOutput()).count(QStringLiteral("status"));
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).count(QStringLiteral("status")) > statusBefore, kTickWait);
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).contains(QStringLiteral("g_timelimit")), kWait);
    // Flushes before reading, because historyLines reads the file directly.
    c.server.flushHistory();
    const QList<QByteArray> lines = historyLines(sim.host(), sim.port());
    // Exactly the two typed actions; the refresh traffic adds no records.
    QCOMPARE(lines.size(), 2);
    Vorlix_ActionHistory::Entry first, second;
    QVERIFY(Vorlix_ActionHistory::fromJsonLine(lines.at(0), first));
    QVERIFY(Vorlix_ActionHistory::fromJsonLine(lines.at(1), second));
    QCOMPARE(first.command, QStringLiteral("kick Psycho"));
    QCOMPARE(first.outcome, QStringLiteral("ok"));
    QCOMPARE(first.profile, QStringLiteral("Home"));
    QCOMPARE(first.server, sim.host());
    QCOMPARE(first.port, sim.port());
    QCOMPARE(second.reply, QStringLiteral("Player 'Nobody' not found"));
    QCOMPARE(second.outcome, QStringLiteral("failed"));
    for (const QByteArray &line : lines)
        QVERIFY(!line.contains(sim.password().toUtf8()));

    // The refresh's traffic is in the transcript, hidden until asked for; earlier sessions too.
    QVERIFY(!c.view->toPlainText().contains(QLatin1String("> ban_status")));
    // Turning the refresh on must also bring back the ban_status traffic recorded earlier.
    c.page->findChild<QCheckBox *>(QStringLiteral("showRefresh"))->setChecked(true);
    QTRY_VERIFY(c.view->toPlainText().contains(QLatin1String("> ban_status")));
}

// A line joining two commands with ";" must go nowhere: not to the server and not into the
// history.
void tst_console::refusedLineNeverReachesServer()
{
    SimProcess sim({"--verbose"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    ConsoleFixture c;
    QVERIFY(c.connectTo(sim));
    c.type(QStringLiteral("sv_say a;quit"));
    QTRY_VERIFY(c.messageTexts().join(QLatin1Char('|')).contains(QLatin1String("Not sent: ")));
    // A command sent after it shows the refused one never went out.
    c.type(QStringLiteral("sv_say after"));
    // The later command's reply shows that the simulator had handled everything sent up to that
    // point.
    QTRY_VERIFY_WITH_TIMEOUT(c.messageTexts().contains(QStringLiteral("Said to all players: after")), kWait);
    for (const QString &command : posted(sim.errorOutput()))
        QVERIFY2(!command.contains(QLatin1String("quit")), qPrintable(command));
    c.server.flushHistory();
    // One record only: "sv_say after". The refused line left none.
    QCOMPARE(historyLines(sim.host(), sim.port()).size(), 1);
}

void tst_console::passwordsAreNeverKept()
{
    SimProcess sim({"--verbose"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    ConsoleFixture c;
    QVERIFY(c.connectTo(sim, QStringLiteral("Home")));
    c.type(QStringLiteral("sv_password Hush_42"));
    // Waits for at least the "sending" notice and the reply.
    QTRY_VERIFY_WITH_TIMEOUT(c.messages.count() >= 2, kWait);                           // sending, then the reply
    // The real value did reach the server; only what is kept or shown hides it.
    QVERIFY(posted(sim.errorOutput()).contains(QStringLiteral("sv_password Hush_42"))); // it was sent
    // Neither status messages nor any message box text may hold the value.
    for (const QString &text : c.messageTexts() + c.boxes.texts())
        QVERIFY2(!text.contains(QLatin1String("Hush_42")), qPrintable(text));
    QVERIFY(c.view->toPlainText().contains(QLatin1String("> sv_password <hidden>")));
    QVERIFY(!c.view->toPlainText().contains(QLatin1String("Hush_42")));
    c.server.flushHistory();
    const QList<QByteArray> lines = historyLines(sim.host(), sim.port());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(!lines.first().contains("Hush_42"), lines.first().constData());
    // Checks the typed-command history stored for "Home" as well.
    Vorlix_CommandHistory typed;
    typed.load(QStringLiteral("Home"));
    QVERIFY(!typed.lines().join(QLatin1Char(' ')).contains(QLatin1String("Hush_42")));
}

void tst_console::confirmationsAgainstServer_data()
{
    QTest::addColumn<bool>("ask");
    QTest::newRow("asked") << true;
    QTest::newRow("switched off") << false;
}

// The kick question is set before the fixture is built; init turns it back on for the next case.
void tst_console::confirmationsAgainstServer()
{
    QFETCH(bool, ask);
    Vorlix_Confirm::setAsks(Vorlix_Confirm::kKick, ask);
    SimProcess sim({"--verbose", "--players", "4"});
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    ConsoleFixture c;
    QVERIFY(c.connectTo(sim));
    QTest::mouseClick(c.server.findChild<QPushButton *>(QStringLiteral("players_bt")), Qt::LeftButton);
    auto *players = c.server.findChild<Players *>();
    auto *view = players->findChild<QTableView *>(QStringLiteral("playerList"));
    // Four players from --players 4 are expected; row 3 is the last of them.
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 4, kWait);
    view->setCurrentIndex(view->model()->index(3, 0));
    const QString name = view->model()->index(3, 0).data().toString();

    // The watcher confirms every box with its first button (Yes).
    QTest::mouseClick(players->findChild<QPushButton *>(QStringLiteral("kickPlayer_bt")), Qt::LeftButton);
    // In both rows the kick reaches the server: with the question on, the watcher answered Yes.
    QTRY_VERIFY_WITH_TIMEOUT(posted(sim.errorOutput()).contains(QStringLiteral("kick %1").arg(name)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(c.messageTexts().contains(QStringLiteral("Player '%1' has been kicked").arg(name)), kWait);
    if (ask) {
        // Exactly one box was shown, with the kick question and the title "Confirm".
        QCOMPARE(c.boxes.texts(), QStringList{QStringLiteral("Kick player '%1'?").arg(name)});
        QCOMPARE(c.boxes.titles(), QStringList{QStringLiteral("Confirm")});
    } else {
        QCOMPARE(c.boxes.count(), 0);
    }
}

QTEST_MAIN(tst_console)
#include "tst_console.moc"
