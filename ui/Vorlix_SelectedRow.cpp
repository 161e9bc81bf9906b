#include "ui/Vorlix_SelectedRow.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>

QModelIndex Vorlix_SelectedRow::of(const QAbstractItemView *view)
{
    QModelIndex index;
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        const QModelIndexList rows = selection->selectedRows();
        index = rows.isEmpty() ? selection->currentIndex() : rows.first();
    }
    // Proxies may stand on proxies; map down to the model that holds the records.
    while (index.isValid()) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
        if (!proxy)
            break;
        index = proxy->mapToSource(index);
    }
    return index;
}
