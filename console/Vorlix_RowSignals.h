#pragma once

#include <QModelIndex>

// Tells a table model's views about the row changes Vorlix_RecordList::update makes. The model
// names it a friend, since the begin and end calls are protected.
template<typename Model>
struct Vorlix_RowSignals
{
    Model *model;

    void beginInsert(int first, int last) { model->beginInsertRows(QModelIndex(), first, last); }
    void endInsert() { model->endInsertRows(); }
    void beginRemove(int first, int last) { model->beginRemoveRows(QModelIndex(), first, last); }
    void endRemove() { model->endRemoveRows(); }
    // Moves one row up from `from` to `to`.
    void beginMove(int from, int to)
    {
        model->beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
    }
    void endMove() { model->endMoveRows(); }
    void changed(int first, int last)
    {
        Q_EMIT model->dataChanged(model->index(first, 0),
                                  model->index(last, model->columnCount() - 1), {Qt::DisplayRole});
    }
    void beginReset() { model->beginResetModel(); }
    void endReset() { model->endResetModel(); }
};
