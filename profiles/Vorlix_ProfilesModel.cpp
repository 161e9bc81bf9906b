/*
 * Presents the profile store's loaded list as a one-column table model of profile names. No data
 * is copied: every call asks the store, so rows follow whatever the store last loaded, and a null
 * store gives an empty model.
 */
#include "profiles/Vorlix_ProfilesModel.h"

#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "profiles/Vorlix_ProfilesDB.h"

Vorlix_ProfilesModel::Vorlix_ProfilesModel(Vorlix_ProfilesDB *store, QObject *parent)
    : QAbstractTableModel(parent)
    , store(store)
{
    VORLIX_TRACE("Vorlix_ProfilesModel::Vorlix_ProfilesModel");
}

Vorlix_ProfilesModel::~Vorlix_ProfilesModel()
{
    VORLIX_TRACE("Vorlix_ProfilesModel::~Vorlix_ProfilesModel");
}

int Vorlix_ProfilesModel::rowCount(const QModelIndex &) const
{
    return store ? store->profileCount() : 0;
}

int Vorlix_ProfilesModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant Vorlix_ProfilesModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the store's current count, so an index a view kept from before a
    // store change yields nothing rather than a row the store no longer has.
    if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0 || !store
        || index.row() < 0 || index.row() >= store->profileCount()) {
        return QVariant();
    }
    return store->profileAt(index.row()).name;
}

QVariant Vorlix_ProfilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return translate("General", "Profile-name");
    return QVariant();
}

SProfile Vorlix_ProfilesModel::getProfile(const QModelIndex &index) const
{
    VORLIX_TRACE("Vorlix_ProfilesModel::getProfile");
    // An invalid index, as when nothing is selected, gives a default profile instead of asking the
    // store.
    if (!store || !index.isValid())
        return SProfile();
    return store->profileAt(index.row());
}

void Vorlix_ProfilesModel::reset()
{
    // An empty begin/end pair is enough: the model holds nothing of its own, so the reset only
    // makes views ask rowCount and data again.
    beginResetModel();
    endResetModel();
}
