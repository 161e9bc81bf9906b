#pragma once

#include <QStyledItemDelegate>

// Gives the rows of a plain list the height of a table row, so the map and modifier lists read
// like the players, bans and reserved-slot tables.
class Vorlix_TableRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit Vorlix_TableRowDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a table row in the given widget's style.
    static int tableRowHeight(const QWidget *widget);
};
