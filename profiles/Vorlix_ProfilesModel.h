#pragma once

#include "profiles/SProfile.h"

#include <QAbstractTableModel>

class Vorlix_ProfilesDB;

// Shows the profile store's loaded list, one profile name per row. It keeps no copy: every call
// reads the store, which outlives the model. After a change to the store, call reset().
class Vorlix_ProfilesModel : public QAbstractTableModel
{
public:
    explicit Vorlix_ProfilesModel(Vorlix_ProfilesDB *store, QObject *parent = nullptr);
    ~Vorlix_ProfilesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The profile of the index's row, or a default one (empty name: nothing selected).
    SProfile getProfile(const QModelIndex &index) const;

    // Whole-model reset: views drop their selection and current index and read everything again.
    void reset();

private:
    Vorlix_ProfilesDB *store;
};
