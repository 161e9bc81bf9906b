/*
 * Builds the About dialog and checks its title, its two-line bold version label, its
 * three-paragraph notice, its close button, its fixed-size logo, its release date and its fixed
 * window size. initTestCase must run first, because it sets the application identity and installs
 * the catalogue that the expected English texts depend on. Each test makes its own dialog on the
 * stack, so nothing carries over between tests.
 */
#include "app/Vorlix_Startup.h"
#include "ui/Vorlix_About.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// The About box: its texts, its fixed size and how it closes.
class tst_about : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void texts();
    void releaseDateIsTheLocalDay();
    void cannotBeResized();
    void closeButtonAcceptsTheModalBox();
};

void tst_about::initTestCase()
{
    Vorlix_Startup::setIdentity();
    // The returned translator is parented to the application object, so it stays installed for the
    // whole run and is deleted with the application.
    Vorlix_Startup::installCatalogue(*QCoreApplication::instance())->setParent(QCoreApplication::instance());
}

void tst_about::texts()
{
    Vorlix_About about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vorlix"));

    auto *version = about.findChild<QLabel *>(QStringLiteral("version_info"));
    QVERIFY(version);
    const QStringList lines = version->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Version 0.1.1"));
    // The expected date comes from releaseDate itself, so this case passes in any time zone;
    // releaseDateIsTheLocalDay checks the date's value.
    QCOMPARE(lines.at(1), QStringLiteral("Released by Quindle on %1").arg(Vorlix_About::releaseDate()));
    QVERIFY(version->font().bold());
    QVERIFY(version->alignment() & Qt::AlignHCenter);

    auto *notice = about.findChild<QLabel *>(QStringLiteral("notice"));
    QVERIFY(notice);
    const QString text = notice->text();
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    // Paragraphs are separated by one blank line, so three pieces means exactly two "\n\n"
    // separators and none inside a paragraph.
    QCOMPARE(paragraphs.size(), 3);
    // The Qt it really runs on, and that Qt's licence.
    QVERIFY2(paragraphs.at(0).contains(QStringLiteral("Qt toolkit, version %1,").arg(QString::fromLatin1(qVersion()))), qPrintable(text));
    QVERIFY(paragraphs.at(0).contains(QStringLiteral("Lesser General Public License version 3")));
    // Neither string may appear anywhere in the notice, not only in its first paragraph.
    QVERIFY(!text.contains(QStringLiteral("4.7.4")));
    QVERIFY(!text.contains(QStringLiteral("2.1")));
    QVERIFY(paragraphs.at(1).contains(QStringLiteral("Quindle")));
    // A leftover %1 or %2 would mean an arg() call was never filled in.
    QVERIFY(!text.contains(QStringLiteral("%1")) && !text.contains(QStringLiteral("%2")));
    // A paragraph that equals its own upper-case copy holds no lower-case letter.
    QCOMPARE(paragraphs.at(2), paragraphs.at(2).toUpper());
    QVERIFY(paragraphs.at(2).contains(QStringLiteral("NO WARRANTY")));
    QVERIFY(notice->wordWrap());
    QVERIFY(notice->alignment() & Qt::AlignJustify);

    auto *close = about.findChild<QPushButton *>(QStringLiteral("close_bt"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));

    auto *icon = about.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(icon);
    // Equal minimum and maximum sizes fix the logo label at 170 by 170 pixels.
    QCOMPARE(icon->minimumSize(), QSize(170, 170));
    QCOMPARE(icon->maximumSize(), QSize(170, 170));
    QVERIFY(icon->text().isEmpty());
    // The picture is shown when the resource exists; without it the label stays empty.
    QCOMPARE(!icon->pixmap().isNull(), QFile::exists(QStringLiteral(":/icon.png")));
}

// 1363106213 is 2013-03-12 16:36:53 UTC: the 12th from UTC-12 to UTC+7, the 13th east of that.
void tst_about::releaseDateIsTheLocalDay()
{
    const QDateTime released = QDateTime::fromSecsSinceEpoch(1363106213);
    const int offsetHours = released.offsetFromUtc() / 3600;
    // The offset is cut to whole hours. At +8 hours the release time becomes 00:36:53 on the 13th,
    // and 8 > 7 selects the second text. At -5 hours it is 11:36:53 on the 12th, so the first text
    // is selected.
    const QString expected = offsetHours <= 7 ? QStringLiteral("March, 12 2013") : QStringLiteral("March, 13 2013");
    QCOMPARE(Vorlix_About::releaseDate(), expected);
}

void tst_about::cannotBeResized()
{
    Vorlix_About about;
    QCOMPARE(about.minimumSize(), QSize(500, 450));
    QCOMPARE(about.maximumSize(), QSize(500, 450));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The request is clamped to the equal minimum and maximum sizes, so the dialog stays 500 by
    // 450.
    about.resize(800, 700);
    QCOMPARE(about.size(), QSize(500, 450));
}

void tst_about::closeButtonAcceptsTheModalBox()
{
    Vorlix_About about;
    QString seenTitle;
    // The zero-delay timer fires only after exec below has started its event loop, when the dialog
    // is the active modal widget. The lambda records the dialog's title and clicks its close
    // button.
    QTimer::singleShot(0, this, [&seenTitle] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seenTitle = modal->windowTitle();
        if (auto *close = modal->findChild<QPushButton *>(QStringLiteral("close_bt")))
            close->click();
    });
    // A stray box must not hang the test.
    QTimer::singleShot(30000, &about, &QDialog::reject);

    // Accepted proves that the close button accepted the dialog; if the 30-second reject fired
    // instead, exec would give Rejected and fail here rather than hang.
    QCOMPARE(about.exec(), int(QDialog::Accepted));
    QCOMPARE(seenTitle, QStringLiteral("About Vorlix"));
}

QTEST_MAIN(tst_about)
#include "tst_about.moc"
