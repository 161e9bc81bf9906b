#pragma once

#include "console/SBan.h"
#include "console/Vorlix_RecordList.h"
#include "console/Vorlix_RowSignals.h"

#include <QAbstractTableModel>
#include <QList>

// Read-only table of the bans the last refresh reported. Rows keep arrival order; a second
// record with the key of a listed one is refused.
class Vorlix_BansModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit Vorlix_BansModel(QObject *parent = nullptr);
    ~Vorlix_BansModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends a copy and resets the model; false, changing nothing, for a duplicate.
    bool addBan(const SBan &ban);
    // The record of the index's row; a default record for an invalid index or a row out of range.
    SBan getBan(const QModelIndex &index) const;
    // Empties the table; always true.
    bool resetBans();
    // Replaces the table in one reset with the rows resetBans() followed by addBan() for each
    // record would give. Returns the number of rows kept.
    int setBans(const QList<SBan> &list);
    int setBans(QList<SBan> &&list);
    // Brings the table to the rows setBans() would give with row insertions, removals and
    // changes rather than a reset, so views keep their selection and scroll position; the same
    // rows change nothing and signal nothing. Returns the number of rows.
    // With replaced, the records the table let go are handed back there rather than freed.
    int updateBans(QList<SBan> list, QList<SBan> *replaced = nullptr);

private:
    friend struct Vorlix_RowSignals<Vorlix_BansModel>;

    struct KeyOf
    {
        int operator()(const SBan &record) const { return record.profile; }
    };

    Vorlix_RecordList<SBan, int, KeyOf> rows;
};
