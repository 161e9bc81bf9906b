#pragma once

#include "console/SPlayer.h"
#include "console/Vorlix_RecordList.h"
#include "console/Vorlix_RowSignals.h"

#include <QAbstractTableModel>
#include <QList>

// Read-only table of the players the last refresh reported. Rows keep arrival order; a second
// record with the key of a listed one is refused.
class Vorlix_PlayersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit Vorlix_PlayersModel(QObject *parent = nullptr);
    ~Vorlix_PlayersModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends a copy and resets the model; false, changing nothing, for a duplicate.
    bool addPlayer(const SPlayer &player);
    // The record of the index's row; a default record for an invalid index or a row out of range.
    SPlayer getPlayer(const QModelIndex &index) const;
    // Empties the table; always true.
    bool resetPlayers();
    // Replaces the table in one reset with the rows resetPlayers() followed by addPlayer() for each
    // record would give. Returns the number of rows kept.
    int setPlayers(const QList<SPlayer> &list);
    int setPlayers(QList<SPlayer> &&list);
    // Brings the table to the rows setPlayers() would give with row insertions, removals and
    // changes rather than a reset, so views keep their selection and scroll position; the same
    // rows change nothing and signal nothing. Returns the number of rows.
    // With replaced, the records the table let go are handed back there rather than freed.
    int updatePlayers(QList<SPlayer> list, QList<SPlayer> *replaced = nullptr);

private:
    friend struct Vorlix_RowSignals<Vorlix_PlayersModel>;

    struct KeyOf
    {
        QString operator()(const SPlayer &record) const { return record.name; }
    };

    Vorlix_RecordList<SPlayer, QString, KeyOf> rows;
};
