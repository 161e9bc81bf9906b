/*
 * Checks that the console pages fit the default window without scroll bars, except the variables
 * page, which must scroll, and that two pages place their widgets as intended. Window builds a
 * main window shaped like the application's, with a menu bar, two tabs and the server tab current.
 * It marks the server connected, so the status strip takes its room, and shows everything at a
 * fixed size. show() clicks a page button and waits until the scroll area holds a different page.
 * Each case builds its own Window, waits for it to be exposed, then measures the page against the
 * viewport of widget_area.
 */
#include "app/Vorlix_Startup.h"
#include "console/Server.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTranslator>

// The console pages at the default window size, with the status strip shown: nothing may be cut
// off or need scrolling where the pages can fit.
class tst_consolefit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pagesFitWithoutScrolling_data();
    void pagesFitWithoutScrolling();
    void variablesScrollsOthersFitInAnyOrder();
    void changeMapStacksItsLeftColumn();
    void bansTableShowsEveryColumn();

private:
    // Created by initTestCase and removed from the application and freed by cleanupTestCase.
    QTranslator *catalogue = nullptr;
};

namespace {

// A window laid out like the main window: menu bar, tabs, the console in the server tab, at the
// default size and connected (so the status strip takes its room above the pages).
struct Window
{
    QMainWindow window;
    Server *server = nullptr;
    QScrollArea *area = nullptr;

    Window()
    {
        window.menuBar()->addMenu(QStringLiteral("File"));
        auto *central = new QWidget(&window);
        auto *centralLayout = new QGridLayout(central);
        auto *tabs = new QTabWidget(central);
        centralLayout->addWidget(tabs, 0, 0);
        tabs->addTab(new QLabel(QStringLiteral("profiles")), QStringLiteral("Connection"));
        auto *tab = new QWidget;
        auto *tabLayout = new QGridLayout(tab);
        server = new Server(tab);
        tabLayout->addWidget(server, 0, 0);
        tabs->addTab(tab, QStringLiteral("Server"));
        window.setCentralWidget(central);
        tabs->setCurrentIndex(1);
        area = server->findChild<QScrollArea *>(QStringLiteral("widget_area"));
        // Calls the slot by name with true, so the window is laid out as when connected before it
        // is first shown.
        QMetaObject::invokeMethod(server, "Server_ConnectedAuthCheck", Q_ARG(bool, true));
        window.resize(1150, 535);
        window.show();
    }

    // Returns null when no button has that name, or when the page on show has not changed within 5
    // s; clicking the button of the page already on show therefore also gives null.
    QWidget *show(const QString &buttonName)
    {
        auto *button = server->findChild<QPushButton *>(buttonName);
        if (!button)
            return nullptr;
        QWidget *before = TestSupport::pageOnShow(area);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return TestSupport::pageOnShow(area) != before; }, 5000))
            return nullptr;
        QTest::qWait(50); // the views lay out from zero timers: nothing observable says when that is done
        return TestSupport::pageOnShow(area);
    }
};

} // namespace

void tst_consolefit::initTestCase()
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    catalogue = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    Vorlix_Startup::buildContext();
}

void tst_consolefit::cleanupTestCase()
{
    QCoreApplication::removeTranslator(catalogue);
    delete catalogue;
}

void tst_consolefit::pagesFitWithoutScrolling_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Change map") << "changemap_bt";
    QTest::newRow("Players") << "players_bt";
    QTest::newRow("Other") << "other_bt";
    QTest::newRow("Console") << "console_bt";
}

void tst_consolefit::pagesFitWithoutScrolling()
{
    QFETCH(QString, button);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(w.area);
    QWidget *page = w.show(button);
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    // minimumSizeHint is the smallest size the page's layout accepts; it must fit the viewport in
    // both directions.
    const QSize needed = page->minimumSizeHint();
    const QSize room = w.area->viewport()->size();
    QVERIFY2(needed.height() <= room.height() && needed.width() <= room.width(),
             qPrintable(QStringLiteral("page needs %1 x %2, has %3 x %4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(!w.area->verticalScrollBar()->isVisible());
    QVERIFY(!w.area->horizontalScrollBar()->isVisible());
}

// The area is sized for the page on show, whatever was shown before: the tall variables page
// scrolls, and a page shown after it needs no scroll bar.
void tst_consolefit::variablesScrollsOthersFitInAnyOrder()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QScrollBar *vertical = w.area->verticalScrollBar();
    // At first the area is expected to show the tall variables page, so the vertical bar is
    // already visible.
    QTRY_VERIFY(vertical->isVisible());
    // Visits the variables page twice, with other pages between, so each change into and out of
    // the tall page is checked.
    const char *const order[] = {"players_bt", "variables_bt", "other_bt", "changemap_bt",
                                 "variables_bt", "players_bt"};
    for (const char *button : order) {
        QWidget *page = w.show(QString::fromLatin1(button));
        QVERIFY2(page, button);
        if (qstrcmp(button, "variables_bt") == 0) {
            QTRY_VERIFY2(vertical->isVisible() && vertical->maximum() > 0, button);
            QVERIFY(page->height() > w.area->viewport()->height());
        } else {
            QTRY_VERIFY2(!vertical->isVisible(), button);
            // Pages that fit take exactly the viewport's height.
            QCOMPARE(page->height(), w.area->viewport()->height());
        }
        QVERIFY(!w.area->horizontalScrollBar()->isVisible());
    }
}

void tst_consolefit::changeMapStacksItsLeftColumn()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QWidget *page = w.show(QStringLiteral("changemap_bt"));
    QVERIFY(page);
    auto *modes = page->findChild<QComboBox *>(QStringLiteral("gamerulesList"));
    auto *heading = page->findChild<QLabel *>(QStringLiteral("label_13"));
    auto *maps = page->findChild<QListWidget *>(QStringLiteral("mapList"));
    QVERIFY(modes && heading && maps);
    // The tall map picture beside them must not push them apart.
    QTRY_VERIFY(heading->isVisible());
    // The gaps run from the combo box's bottom edge to the heading's top edge, and from there to
    // the list; neither may exceed 12 pixels.
    const int gapAbove = heading->geometry().top() - modes->geometry().bottom();
    const int gapBelow = maps->geometry().top() - heading->geometry().bottom();
    QVERIFY2(gapAbove <= 12 && gapBelow <= 12,
             qPrintable(QStringLiteral("gaps %1 and %2").arg(gapAbove).arg(gapBelow)));
    // A heading more than twice its hinted height would mean the layout stretched it.
    QVERIFY(heading->height() <= 2 * heading->sizeHint().height());
}

void tst_consolefit::bansTableShowsEveryColumn()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QWidget *page = w.show(QStringLiteral("players_bt"));
    QVERIFY(page);
    auto *bans = page->findChild<QTableView *>(QStringLiteral("banList"));
    auto *players = page->findChild<QTableView *>(QStringLiteral("playerList"));
    QVERIFY(bans && players);
    QTRY_VERIFY(bans->isVisible());

    QHeaderView *header = bans->horizontalHeader();
    QVERIFY(header->stretchLastSection());
    QVERIFY(players->horizontalHeader()->stretchLastSection());
    // "Time remaining" shows in full, without scrolling.
    QVERIFY2(header->sectionViewportPosition(2) + header->sectionSize(2) <= bans->viewport()->width(),
             qPrintable(QStringLiteral("last section ends at %1, view is %2 wide")
                            .arg(header->sectionViewportPosition(2) + header->sectionSize(2))
                            .arg(bans->viewport()->width())));
    // The section must be at least as wide as the text "Time remaining" in the header's own font.
    QVERIFY(header->sectionSize(2) >= header->fontMetrics().horizontalAdvance(QStringLiteral("Time remaining")));
    QVERIFY(!bans->horizontalScrollBar()->isVisible());
    // The players table shows all four of its columns, inside the table.
    QHeaderView *playerHeader = players->horizontalHeader();
    QVERIFY(!players->isColumnHidden(5));
    // QTRY, because the players table may finish laying out its columns after the page is shown.
    QTRY_VERIFY(playerHeader->sectionViewportPosition(5) + playerHeader->sectionSize(5) <= players->viewport()->width());
}

QTEST_MAIN(tst_consolefit)
#include "tst_consolefit.moc"
