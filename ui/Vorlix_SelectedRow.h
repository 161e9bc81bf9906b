#pragma once

#include <QModelIndex>

class QAbstractItemView;

// The row a button, menu entry or key acts on: the selected row when there is one, since
// assistive tools can select a row without making it current; otherwise the current row.
// Through a sort or filter model, the index is mapped to the list underneath.
class Vorlix_SelectedRow
{
public:
    static QModelIndex of(const QAbstractItemView *view);
};
