#pragma once

#include "console/SReservedSlot.h"
#include "console/Vorlix_RecordList.h"
#include "console/Vorlix_RowSignals.h"

#include <QAbstractTableModel>
#include <QList>

// Read-only table of the reserved slots the last refresh reported. Rows keep arrival order; a second
// record with the key of a listed one is refused.
class Vorlix_ReservedSlotsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit Vorlix_ReservedSlotsModel(QObject *parent = nullptr);
    ~Vorlix_ReservedSlotsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends a copy and resets the model; false, changing nothing, for a duplicate.
    bool addSlot(const SReservedSlot &slot);
    // The record of the index's row; a default record for an invalid index or a row out of range.
    SReservedSlot getSlot(const QModelIndex &index) const;
    // Empties the table; always true.
    bool resetSlots();
    // Replaces the table in one reset with the rows resetSlots() followed by addSlot() for each
    // record would give. Returns the number of rows kept.
    int setSlots(const QList<SReservedSlot> &list);
    int setSlots(QList<SReservedSlot> &&list);
    // Brings the table to the rows setSlots() would give with row insertions, removals and
    // changes rather than a reset, so views keep their selection and scroll position; the same
    // rows change nothing and signal nothing. Returns the number of rows.
    // With replaced, the records the table let go are handed back there rather than freed.
    int updateSlots(QList<SReservedSlot> list, QList<SReservedSlot> *replaced = nullptr);

private:
    friend struct Vorlix_RowSignals<Vorlix_ReservedSlotsModel>;

    struct KeyOf
    {
        QString operator()(const SReservedSlot &record) const { return record.name; }
    };

    Vorlix_RecordList<SReservedSlot, QString, KeyOf> rows;
};
