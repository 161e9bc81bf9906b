/*
 * Drives the real main window against a simulator process to check its layout at three window
 * sizes. initTestCase starts the simulator with 16 players, 40 bans and 30 reserved slots,
 * connects the window, switches to the second tab, and waits until the player, ban and
 * reserved-slot tables each hold at least 16 rows. The window, the console and its scroll area are
 * found once there and shared by both tests. Each test calls resizeTo, then show to switch the
 * console page and let its layout settle, and only then measures. everyPageUsable checks bounds,
 * text room and table columns per page and size, and extraRoomGoesToTheLists compares list sizes
 * between the default and the large size.
 */
#include "console/Server.h"
#include "support/GuiTestSupport.h"
#include "support/ProfileStoreFixture.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"
#include "ui/Vorlix_IPTextBox.h"
#include "ui/Vorlix_MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// The real window, connected to the simulator with full lists, at a small, the default and a
// large size: every page is grabbed to a PNG beside the test (for a person to look at) and
// measured. Nothing may be cut off: every field, button and list lies inside its page, the page
// fits the console's scroll area or scrolls to its every part, and every column of a table is
// inside the table. Room beyond the default size goes to the lists.
class tst_windowsizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void everyPageUsable_data();
    void everyPageUsable();
    void extraRoomGoesToTheLists_data();
    void extraRoomGoesToTheLists();

private:
    QWidget *show(const char *button);
    void resizeTo(const QSize &size);

    // Lives for the whole run; cleanupTestCase stops it only after the window is gone and requires
    // exit status 0.
    std::unique_ptr<SimProcess> sim;
    // Built once in initTestCase and destroyed first in cleanupTestCase.
    std::unique_ptr<Vorlix_MainWindow> window;
    // Children found by object name inside window, so they go away together with it.
    Server *server = nullptr;
    QScrollArea *area = nullptr;
};

namespace {

// kSmall is the only size at which the variables page must show its vertical scroll bar, and
// kDefault is the baseline that kLarge is measured against in extraRoomGoesToTheLists.
const QSize kSmall(1024, 600);
const QSize kDefault(1150, 535);
const QSize kLarge(1920, 1080);

// Builds the label used in failure messages from the class name and object name, e.g. QPushButton
// 'connect_bt'.
QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()),
                                         widget->objectName());
}

// The widgets a person reads or works with.
bool isControl(const QWidget *widget)
{
    // Labels count only when they show text, so empty labels are not required to fit.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QGroupBox *>(widget)
           || (qobject_cast<const QLabel *>(widget) && !static_cast<const QLabel *>(widget)->text().isEmpty());
}

// The widget's own controls, not the parts inside a list, spin box or combo box.
QList<QWidget *> controlsOf(QWidget *page)
{
    QList<QWidget *> found;
    const QList<QWidget *> all = page->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        // Visibility is judged relative to the page, so a widget that the page hides is skipped
        // even if the page itself is not on screen yet.
        if (!widget->isVisibleTo(page) || !isControl(widget))
            continue;
        bool inner = false;
        // Walks up every ancestor below the page. An item view, spin box, combo box or plain text
        // edit among them marks the widget as a part of that control, which is checked as a whole
        // instead.
        for (QWidget *up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
            if (qobject_cast<QAbstractItemView *>(up) || qobject_cast<QAbstractSpinBox *>(up)
                || qobject_cast<QComboBox *>(up) || qobject_cast<QPlainTextEdit *>(up))
                inner = true;
        }
        if (!inner)
            found << widget;
    }
    return found;
}

// Gives e.g. 1024x600, which is used in row names and PNG file names.
QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

void tst_windowsizes::initTestCase()
{
    TestSupport::ProfileStoreFixture::startFrame();
    TestSupport::ProfileStoreFixture::reset();
    // The players, bans and reserved slots all reach at least 16, so every table can pass the
    // 16-row wait at the end before anything is measured.
    sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--players"), QStringLiteral("16"),
                                                   QStringLiteral("--bans"), QStringLiteral("40"),
                                                   QStringLiteral("--reserved-slots"), QStringLiteral("30")});
    QVERIFY2(sim->isRunning(), qPrintable(sim->errorOutput()));

    window = std::make_unique<Vorlix_MainWindow>();
    // The connection fields are filled from the simulator before connect_bt is clicked, so the
    // click uses its host, port and password.
    window->findChild<Vorlix_IPTextBox *>(QStringLiteral("serverIP"))->setText(sim->host());
    window->findChild<QSpinBox *>(QStringLiteral("serverHttpPort"))->setValue(sim->port());
    window->findChild<QLineEdit *>(QStringLiteral("serverPassword"))->setText(sim->password());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Both are found by object name, and the check below stops the whole run if either is missing.
    server = window->findChild<Server *>(QStringLiteral("server"));
    area = server->findChild<QScrollArea *>(QStringLiteral("widget_area"));
    QVERIFY(server && area);

    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    window->findChild<QPushButton *>(QStringLiteral("connect_bt"))->click();
    // Waits up to 30 s after the click for the second tab to become enabled before switching to
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(tabs->isTabEnabled(1), 30000);
    tabs->setCurrentIndex(1);

    // Full lists before anything is measured.
    show("players_bt");
    for (const char *name : {"playerList", "banList", "reservedSlotList"}) {
        auto *view = server->findChild<QTableView *>(QLatin1String(name));
        QVERIFY(view);
        // Every table needs at least 16 rows, the player count given to the simulator.
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() >= 16, 30000);
    }
}

void tst_windowsizes::cleanupTestCase()
{
    // The window goes first, then the simulator is stopped, and stop() must return 0.
    window.reset();
    if (sim)
        QCOMPARE(sim->stop(), 0);
}

// Returns nullptr when the button is missing or the page doesn't come up within 5 s, and callers
// QVERIFY the result.
QWidget *tst_windowsizes::show(const char *button)
{
    auto *pageButton = server->findChild<QPushButton *>(QLatin1String(button));
    if (!pageButton)
        return nullptr;
    pageButton->click();
    QWidget *page = nullptr;
    // The switch is queued; the page is on show once the stack shows it.
    if (!QTest::qWaitFor([&] {
            page = TestSupport::pageOnShow(area);
            // On each poll the button is looked up again and must be enabled as well as the page
            // visible.
            return page && page->isVisible() && server->findChild<QPushButton *>(QLatin1String(button))->isEnabled();
        },
                         5000))
        return nullptr;
    // Posted layout requests are flushed and events processed, so geometry is final before the
    // page is fetched again and measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return TestSupport::pageOnShow(area);
}

void tst_windowsizes::resizeTo(const QSize &size)
{
    window->resize(size);
    // Polls until the window system has applied the new size.
    QTRY_COMPARE(window->size(), size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// Fifteen rows: each of the five console pages at each of the three sizes, named e.g. "1024x600
// players_bt".
void tst_windowsizes::everyPageUsable_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("button");
    for (const QSize &size : {kSmall, kDefault, kLarge}) {
        for (const char *button : {"variables_bt", "changemap_bt", "players_bt", "other_bt", "console_bt"}) {
            QTest::addRow("%s %s", qPrintable(sizeName(size)), button) << size << QString::fromLatin1(button);
        }
    }
}

void tst_windowsizes::everyPageUsable()
{
    QFETCH(QSize, size);
    QFETCH(QString, button);
    // Resizing comes before show, so the page is laid out at the new size when it is measured.
    resizeTo(size);
    // The window takes the size asked for: no minimum size pushes it past a small screen.
    QCOMPARE(window->size(), size);
    QWidget *page = show(qPrintable(button));
    QVERIFY(page);

    // The picture of the page as measured, also when a check fails.
    const QString png = QDir::current().filePath(
        QStringLiteral("%1-%2.png").arg(sizeName(size), button.chopped(3)));
    // chopped(3) drops "_bt", giving e.g. 1150x535-players.png in the working directory. The guard
    // saves when the function returns, which includes a return after a failing check.
    auto picture = qScopeGuard([&] { window->grab().save(png); });

    // The console and its scroll area inside the window.
    QVERIFY(window->rect().contains(QRect(server->mapTo(window.get(), QPoint(0, 0)), server->size())));

    // The page fits the area, or the area scrolls to all of it.
    QWidget *viewport = area->viewport();
    // Positive values are how far the page overhangs the viewport. A page 1200 px wide in an 1100
    // px viewport gives 100, which the horizontal scroll bar's maximum must reach.
    const int overWidth = page->width() - viewport->width();
    const int overHeight = page->height() - viewport->height();
    QVERIFY2(overWidth <= 0 || area->horizontalScrollBar()->maximum() >= overWidth,
             qPrintable(QStringLiteral("page is %1 px wider than the area").arg(overWidth)));
    QVERIFY2(overHeight <= 0 || area->verticalScrollBar()->maximum() >= overHeight,
             qPrintable(QStringLiteral("page is %1 px taller than the area").arg(overHeight)));
    // Only the tall variables page scrolls, and only up and down.
    QVERIFY2(overWidth <= 0, qPrintable(QStringLiteral("page scrolls sideways by %1 px").arg(overWidth)));
    // Every page except variables must fit outright. The variables page may scroll vertically, and
    // at kSmall it must.
    if (button != QLatin1String("variables_bt"))
        QVERIFY2(overHeight <= 0, qPrintable(QStringLiteral("page scrolls by %1 px").arg(overHeight)));
    else if (size == kSmall)
        QVERIFY(area->verticalScrollBar()->isVisible());

    for (QWidget *control : controlsOf(page)) {
        // Maps the control's rectangle into page coordinates, because its own geometry is relative
        // to its parent.
        const QRect inPage(control->mapTo(page, QPoint(0, 0)), control->size());
        QVERIFY2(page->rect().contains(inPage),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is outside the page (%6x%7)")
                                .arg(describe(control))
                                .arg(inPage.x())
                                .arg(inPage.y())
                                .arg(inPage.width())
                                .arg(inPage.height())
                                .arg(page->width())
                                .arg(page->height())));
        // Squeezed below what its text needs is cut off as well.
        QString text;
        // Gives 8 px of slack over the text's advance; an icon adds its width plus 4, and a combo
        // box adds 20. A button with text measuring 60 px and a 16 px icon needs 60+8+16+4 = 88
        // px.
        int extra = 8;
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            text = button->text();
            if (!button->icon().isNull())
                extra += button->iconSize().width() + 4;
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
            text = spin->text();
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            text = combo->currentText();
            extra += 20; // the arrow
        }
        // Line edits are checked even when empty, needing just the 8 px. Labels, group boxes and
        // views collect no text here and are skipped. The height must reach the control's minimum
        // size hint.
        if (!text.isEmpty() || qobject_cast<QLineEdit *>(control)) {
            const int needed = control->fontMetrics().horizontalAdvance(text) + extra;
            QVERIFY2(control->width() >= needed && control->height() >= control->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1 is %2x%3, needs %4x%5").arg(describe(control)).arg(control->width()).arg(control->height()).arg(needed).arg(control->minimumSizeHint().height())));
        }
    }

    // Every column of every table inside its table, without scrolling sideways.
    for (QTableView *table : page->findChildren<QTableView *>()) {
        QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            // Hidden columns take no room and are not checked.
            if (header->isSectionHidden(column))
                continue;
            // The view lays its columns out a moment after a resize.
            QTRY_VERIFY(header->sectionViewportPosition(column) >= 0
                        && header->sectionViewportPosition(column) + header->sectionSize(column)
                               <= table->viewport()->width());
            // A column that starts at viewport position 0 with a size of 120 must fit a viewport
            // at least 120 px wide. The heading check that follows allows a section down to three
            // quarters of its size hint.
            const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
            QVERIFY2(header->sectionViewportPosition(column) >= 0 && end <= table->viewport()->width(),
                     qPrintable(QStringLiteral("%1 column %2 ends at %3, the view is %4 wide")
                                    .arg(describe(table))
                                    .arg(column)
                                    .arg(end)
                                    .arg(table->viewport()->width())));
            // Wide enough for its heading.
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column) * 3 / 4,
                     qPrintable(QStringLiteral("%1 column %2 is %3 wide").arg(describe(table)).arg(column).arg(header->sectionSize(column))));
        }
        // Polled, since the scroll bar's visibility is updated after layout.
        QTRY_VERIFY2(!table->horizontalScrollBar()->isVisible(), qPrintable(describe(table)));
    }
}

void tst_windowsizes::extraRoomGoesToTheLists_data()
{
    // Three pages with the object names of their lists; only the players row also has its width
    // gain checked.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lists");
    // Lists side by side share the extra width; each takes the extra height.
    QTest::newRow("Players") << "players_bt"
                             << QStringList{QStringLiteral("playerList"), QStringLiteral("banList"),
                                            QStringLiteral("reservedSlotList")};
    QTest::newRow("Change map") << "changemap_bt" << QStringList{QStringLiteral("mapList")};
    QTest::newRow("Console") << "console_bt" << QStringList{QStringLiteral("transcriptView")};
}

void tst_windowsizes::extraRoomGoesToTheLists()
{
    QFETCH(QString, button);
    QFETCH(QStringList, lists);

    // Resizes, shows the page again so it is laid out at that size, and records the viewport size
    // and each named list's size, in the order of lists.
    auto measure = [&](const QSize &size, QSize &room, QList<QSize> &listSizes) {
        resizeTo(size);
        QWidget *page = show(qPrintable(button));
        QVERIFY(page);
        room = area->viewport()->size();
        listSizes.clear();
        for (const QString &name : std::as_const(lists)) {
            auto *list = page->findChild<QWidget *>(name);
            QVERIFY2(list, qPrintable(name));
            listSizes << list->size();
        }
    };
    QSize smallRoom, largeRoom;
    QList<QSize> before, after;
    // The default size is measured first, then the large one, and each is compared against the
    // other.
    measure(kDefault, smallRoom, before);
    measure(kLarge, largeRoom, after);

    // The extra room is taken from the scroll area's viewport, not from the window, so the window
    // frame and the console's other parts are not counted.
    const int extraHeight = largeRoom.height() - smallRoom.height();
    const int extraWidth = largeRoom.width() - smallRoom.width();
    int widthGained = 0;
    for (int i = 0; i < lists.size(); ++i) {
        // Each list must grow by at least 80% of the extra height, in integer arithmetic. For
        // example, 545 extra px requires a growth of 436.
        const int heightGained = after.at(i).height() - before.at(i).height();
        QVERIFY2(heightGained >= extraHeight * 8 / 10,
                 qPrintable(QStringLiteral("%1 grew %2 px of %3").arg(lists.at(i)).arg(heightGained).arg(extraHeight)));
        widthGained += after.at(i).width() - before.at(i).width();
    }
    // Only the players page has lists side by side, so only there must their summed width gain
    // reach 80% of the extra width.
    if (button == QLatin1String("players_bt")) {
        QVERIFY2(widthGained >= extraWidth * 8 / 10,
                 qPrintable(QStringLiteral("the lists grew %1 px of %2").arg(widthGained).arg(extraWidth)));
    }
}

// QTEST_MAIN creates the QApplication that the window needs.
QTEST_MAIN(tst_windowsizes)
#include "tst_windowsizes.moc"
