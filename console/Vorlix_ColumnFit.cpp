#include "console/Vorlix_ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

Vorlix_ColumnFit::Vorlix_ColumnFit(QTableView *view, const QList<Column> &columns)
    : QObject(view)
    , view(view)
    , columns(columns)
    , viewport(view->viewport())
{
    view->horizontalHeader()->setStretchLastSection(true);
    view->viewport()->installEventFilter(this);
    fit();
}

int Vorlix_ColumnFit::wanted(int column) const
{
    for (const Column &entry : columns) {
        if (entry.column == column)
            return qMax(entry.width, least(column));
    }
    return least(column);
}

int Vorlix_ColumnFit::least(int column) const
{
    // The heading in full (its sort arrow, shown on one column at a time, may take the margin),
    // or the sample value with the cell's margins.
    const QHeaderView *header = view->horizontalHeader();
    const QString heading = view->model()
                                ? view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                                : QString();
    int width = header->fontMetrics().horizontalAdvance(heading)
                + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    for (const Column &entry : columns) {
        if (entry.column == column && !entry.sample.isEmpty())
            width = qMax(width, view->fontMetrics().horizontalAdvance(entry.sample) + 12);
    }
    return width;
}

int Vorlix_ColumnFit::leastViewWidth() const
{
    const QHeaderView *header = view->horizontalHeader();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            total += least(column);
    }
    if (!view->verticalHeader()->isHidden())
        total += view->verticalHeader()->width();
    // Room for the vertical scroll bar a long list brings, so it never pushes a column out, and
    // a few pixels for the header's own rounding.
    return total + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
           + 4;
}

void Vorlix_ColumnFit::fit()
{
    QHeaderView *header = view->horizontalHeader();
    QList<int> shown;
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            shown << column;
    }
    if (shown.isEmpty())
        return;

    int sumWanted = 0;
    int sumLeast = 0;
    for (int column : std::as_const(shown)) {
        sumWanted += wanted(column);
        sumLeast += least(column);
    }
    // Measured without a scroll bar that may come and go with the rows: a bar appearing must
    // not push the last column out.
    int room = view->viewport()->width();
    if (!view->verticalScrollBar()->isVisible())
        room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);

    // Every column gets its wanted width when there is room, else the same share of what it
    // may give up; the last one stretches into whatever remains (the header stretches it only
    // to grow, so it is set as well).
    const double share = sumWanted <= room || sumWanted == sumLeast
                             ? 1.0
                             : qBound(0.0, double(room - sumLeast) / double(sumWanted - sumLeast), 1.0);
    for (const int column : std::as_const(shown)) {
        const int width = least(column) + int(share * (wanted(column) - least(column)));
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
}

bool Vorlix_ColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    // Only the pointer is compared: the view may be half destroyed when its viewport goes.
    if (event->type() == QEvent::Resize && watched == viewport)
        fit();
    return QObject::eventFilter(watched, event);
}
