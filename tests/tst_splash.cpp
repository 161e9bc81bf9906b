/*
 * Checks the splash screen and the update notice against fixed expectations: window form, child
 * widgets found by object name, the progress arithmetic of the loading reports, and how the notice
 * handles links. initTestCase runs the start-up helpers once, before any widget is built. It also
 * redirects desktop URL opening for the listed schemes to the UrlRecorder member, so a test can
 * see what the notice would open without launching anything. cleanupTestCase removes those
 * handlers again. Link tests emit the label's linkActivated signal directly and then inspect the
 * recorder or the captured standard output.
 */
#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"
#include "update/Vorlix_SplashScreen.h"
#include "update/Vorlix_UpdateWin.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled in call order. The tests clear it before each emission they check, because one
    // recorder is shared by every test.
    QList<QUrl> opened;

public Q_SLOTS:
    // Called by QDesktopServices with the URL in place of opening it.
    void open(const QUrl &url) { opened << url; }
};

// The splash screen's loading reports and form, and the update notice.
class tst_splash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void form();
    void nineReports();
    void reportOutsideTheActions();
    void noticeForm();
    void noticeLink_data();
    void noticeLink();
    void noticeRefusesOtherSchemes_data();
    void noticeRefusesOtherSchemes();
    void noticeClosesItself();

private:
    std::unique_ptr<QTranslator> translator;
    UrlRecorder recorder;
};

namespace {

// Returns null if no child QLabel has the object name text.
QLabel *noticeLabel(Vorlix_UpdateWin &notice)
{
    return notice.findChild<QLabel *>(QStringLiteral("text"));
}

// The targets of every link in a rich text.
QStringList linkTargets(const QString &richText)
{
    // Captures the text between the quotes of each href attribute: <a href="x">y</a> yields x. The
    // pattern is static, so it is compiled once. Entities such as &amp; stay as written, which the
    // query row in noticeLink_data relies on.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    QStringList targets;
    for (const QRegularExpressionMatch &match : href.globalMatch(richText))
        targets << match.captured(1);
    return targets;
}

} // namespace

void tst_splash::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    translator.reset(Vorlix_Startup::installCatalogue(*qApp));
    Vorlix_Startup::buildContext();
    // Registers the recorder for every scheme these tests use, so QDesktopServices::openUrl calls
    // UrlRecorder::open instead of handing the URL to the desktop. The refused schemes are
    // registered too, so any open of them would still show up in the recorder.
    for (const char *scheme : {"http", "https", "file", "javascript", "steam"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
}

void tst_splash::cleanupTestCase()
{
    // Removes the same handlers, so none is left pointing at the recorder once the test object is
    // gone.
    for (const char *scheme : {"http", "https", "file", "javascript", "steam"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_splash::form()
{
    Vorlix_SplashScreen splash;
    QCOMPARE(splash.objectName(), QStringLiteral("Splash"));
    QCOMPARE(splash.windowTitle(), QStringLiteral("Vorlix 0.1.1"));
    QCOMPARE(splash.size(), QSize(466, 243));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(!splash.isModal());
    QCOMPARE(splash.contextMenuPolicy(), Qt::NoContextMenu);

    auto *icon = splash.findChild<QLabel *>(QStringLiteral("label_2"));
    QVERIFY(icon);
    QCOMPARE(icon->size(), QSize(170, 170));
    QVERIFY(!icon->pixmap().isNull());
    auto *bar = splash.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 0);
    QVERIFY(!bar->isTextVisible());
    QVERIFY(splash.findChild<QLabel *>(QStringLiteral("currentAction"))->text().isEmpty());
    // Before any report, the current action is 9, one past the last index 8 used by the reports
    // below.
    QCOMPARE(splash.currentAction(), 9);
}

void tst_splash::nineReports()
{
    const QStringList texts = {
        QStringLiteral("Loading window"),
        QStringLiteral("Loading profile database"),
        QStringLiteral("Loading maps"),
        QStringLiteral("Loading widget players"),
        QStringLiteral("Loading widget server"),
        QStringLiteral("Loading widget variables"),
        QStringLiteral("Loading widget misc"),
        QStringLiteral("Checking for updates"),
        QStringLiteral("Check for update completed"),
    };
    Vorlix_SplashScreen splash;
    QSignalSpy completed(&splash, &Vorlix_SplashScreen::completed);
    QSignalSpy changed(&splash, &Vorlix_SplashScreen::value_changed);
    // Progress grows by 11 per report: the first report gives 11 and the ninth gives 99. completed
    // must not fire before the ninth report.
    for (int action = 0; action < 9; ++action) {
        QCOMPARE(completed.count(), 0);
        splash.setAction(action);
        QCOMPARE(splash.progressValue(), 11 * (action + 1));
        QCOMPARE(splash.actionText(), texts.at(action));
        QCOMPARE(splash.currentAction(), action);
    }
    // There is one value_changed per report, and completion fires once after nine reports.
    QCOMPARE(completed.count(), 1);
    QCOMPARE(changed.count(), 9);

    // The program makes exactly nine; a tenth would report completion again.
    splash.setAction(8);
    QCOMPARE(completed.count(), 2);
}

void tst_splash::reportOutsideTheActions()
{
    Vorlix_SplashScreen splash;
    QSignalSpy completed(&splash, &Vorlix_SplashScreen::completed);
    // Progress follows the number of reports, not the action value. After action 0 and then action
    // 42 it is 22, two reports times 11. The unknown action leaves the text empty but is still
    // stored as the current action.
    splash.setAction(0);
    splash.setAction(42);
    QCOMPARE(splash.progressValue(), 22);
    QVERIFY(splash.actionText().isEmpty());
    QCOMPARE(splash.currentAction(), 42);
    // Six more reports make eight in all, so completion has not fired yet.
    for (int report = 0; report < 6; ++report)
        splash.setAction(-1);
    QCOMPARE(completed.count(), 0);
    splash.setAction(-1); // the ninth report, whatever its number
    QCOMPARE(completed.count(), 1);
}

void tst_splash::noticeForm()
{
    // The notice is a fixed-size, parentless window. Its label shows rich text but does not open
    // links itself, leaving that to the notice's handling of linkActivated.
    Vorlix_UpdateWin notice(QStringLiteral("http://downloads.example.org/vorlix-0.2.0.zip"));
    QCOMPARE(notice.objectName(), QStringLiteral("dialog_update"));
    QCOMPARE(notice.windowTitle(), QStringLiteral("Update"));
    QCOMPARE(notice.size(), QSize(500, 140));
    QCOMPARE(notice.minimumSize(), QSize(500, 140));
    QCOMPARE(notice.maximumSize(), QSize(500, 140));
    QVERIFY(!notice.parent());
    QCOMPARE(notice.findChild<QPushButton *>(QStringLiteral("ok_bt"))->text(), QStringLiteral("OK"));
    QLabel *text = noticeLabel(notice);
    QCOMPARE(text->textFormat(), Qt::RichText);
    QVERIFY(text->wordWrap());
    QVERIFY(!text->openExternalLinks());
    QVERIFY(text->text().contains(QLatin1String("A new version of Vorlix has been released")));
    QVERIFY(text->text().contains(QLatin1String(">CLICK HERE</a>")));
}

void tst_splash::noticeLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("href");
    QTest::newRow("plain") << QStringLiteral("http://downloads.example.org/vorlix-0.2.0.zip")
                           << QStringLiteral("http://downloads.example.org/vorlix-0.2.0.zip");
    // The & of a query must appear as &amp; inside the href attribute.
    QTest::newRow("query") << QStringLiteral("https://d.example.org/get?v=0.2&os=linux")
                           << QStringLiteral("https://d.example.org/get?v=0.2&amp;os=linux");
    // The address contains percent-digit sequences that QString::arg would read as placeholders.
    // This row checks that they reach the href unchanged.
    QTest::newRow("placeholder inside") << QStringLiteral("http://d.example.org/v%2520%253")
                                        << QStringLiteral("http://d.example.org/v%2520%253");
}

void tst_splash::noticeLink()
{
    QFETCH(QString, address);
    QFETCH(QString, href);
    Vorlix_UpdateWin notice(address);
    QLabel *text = noticeLabel(notice);
    QVERIFY2(linkTargets(text->text()).contains(href), qPrintable(text->text()));

    // The link opens the manifest's address, unchanged.
    recorder.opened.clear();
    // Emitting the signal directly stands in for a click. QTRY_COMPARE lets the event loop run in
    // case the open is delivered later.
    emit text->linkActivated(address);
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.at(0), QUrl(address));
}

void tst_splash::noticeRefusesOtherSchemes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    // Addresses with another scheme, and addresses carrying markup, must appear only as escaped
    // text after the prompt. The empty row expects nothing after it.
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("custom handler") << QStringLiteral("steam://run/17300") << QStringLiteral("steam://run/17300");
    QTest::newRow("markup") << QStringLiteral("\"><img src=\"file:///x.png\"><a href=\"file:///etc\">go</a>")
                            << QStringLiteral("&quot;&gt;&lt;img src=&quot;file:///x.png&quot;&gt;&lt;a "
                                              "href=&quot;file:///etc&quot;&gt;go&lt;/a&gt;");
    QTest::newRow("markup after http") << QStringLiteral("http://x.example.org/\"><b>bold</b>")
                                       << QStringLiteral("http://x.example.org/&quot;&gt;&lt;b&gt;bold&lt;/b&gt;");
    QTest::newRow("empty") << QString() << QString();
}

void tst_splash::noticeRefusesOtherSchemes()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);

    // Capture starts before the notice is built, so anything printed during construction is
    // collected as well.
    TestSupport::StdoutCapture capture;
    Vorlix_UpdateWin notice(address);
    QLabel *text = noticeLabel(notice);
    // Only the maker's web site remains a link; the address is plain, escaped text.
    QCOMPARE(linkTargets(text->text()), QStringList{QStringLiteral("https://quindle.example.org/")});
    QVERIFY2(text->text().contains(QStringLiteral("Download it now: %1</p>").arg(shown)), qPrintable(text->text()));
    QVERIFY(!text->text().contains(QLatin1String("<img")));
    QVERIFY(!text->text().contains(QLatin1String("<b>")));

    // Even if such an address reached the slot, it is not opened.
    recorder.opened.clear();
    emit text->linkActivated(address);
    // Waits until the refusal has reached standard output before stopping the capture, since the
    // slot may run after this emission returns.
    QTRY_VERIFY2(capture.text().contains(QLatin1String("Vorlix_UpdateWin::openLink")), qPrintable(capture.text()));
    const QString log = capture.stop();
    QVERIFY(recorder.opened.isEmpty());
    QVERIFY2(log.contains(QLatin1String("not an http or https address")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("Vorlix_UpdateWin::openLink")), qPrintable(log));
}

void tst_splash::noticeClosesItself()
{
    // QPointer turns null once the notice is destroyed, so this shows that closing by the OK
    // button deletes it. QTRY_VERIFY allows for a deferred deletion.
    QPointer<Vorlix_UpdateWin> byButton = new Vorlix_UpdateWin(QStringLiteral("http://d.example.org/"));
    byButton->show();
    QTest::mouseClick(byButton->findChild<QPushButton *>(QStringLiteral("ok_bt")), Qt::LeftButton);
    QTRY_VERIFY(byButton.isNull());

    QPointer<Vorlix_UpdateWin> byEscape = new Vorlix_UpdateWin(QStringLiteral("http://d.example.org/"));
    byEscape->show();
    // Escape must close and delete the notice in the same way.
    QTest::keyClick(byEscape, Qt::Key_Escape);
    QTRY_VERIFY(byEscape.isNull());
}

QTEST_MAIN(tst_splash)
#include "tst_splash.moc"
