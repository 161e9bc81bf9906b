/*
 * Raises each list item's height to the style's default vertical header section size, and never
 * lowers a taller hint.
 */
#include "console/Vorlix_TableRowDelegate.h"

#include <QStyle>
#include <QWidget>

Vorlix_TableRowDelegate::Vorlix_TableRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize Vorlix_TableRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), tableRowHeight(option.widget)));
    return size;
}

int Vorlix_TableRowDelegate::tableRowHeight(const QWidget *widget)
{
    // What a table's vertical header gives each row by default.
    const QStyle *style = widget ? widget->style() : nullptr;
    // With no widget or no style this returns 0, which leaves the base hint's height unchanged
    // through qMax.
    return style ? style->pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, widget) : 0;
}
