/*
 * Serves reserved-slot rows from a record list to Qt views as a flat, two-column table of name and
 * profile whose cells can be selected but not edited. addSlot(), resetSlots() and setSlots()
 * change rows inside one full model reset. updateSlots() instead passes a Vorlix_RowSignals
 * listener bound to this model to the record list's update(), which announces only the rows
 * inserted, removed, moved or changed. Rows keep arrival order, and a record whose key is already
 * listed is refused.
 */
#include "console/Vorlix_ReservedSlotsModel.h"

#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"

namespace {

// The array order fixes the column meaning used by data(): 0 is the name, 1 the profile; kColumns
// must equal its length, since headerData() indexes it after checking only against kColumns.
const char *const kHeaders[] = {"Nickname", "Profile"};
const int kColumns = 2;

} // namespace

Vorlix_ReservedSlotsModel::Vorlix_ReservedSlotsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::Vorlix_ReservedSlotsModel");
}

Vorlix_ReservedSlotsModel::~Vorlix_ReservedSlotsModel()
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::~Vorlix_ReservedSlotsModel");
}

int Vorlix_ReservedSlotsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no rows below them, or views and proxies would descend forever.
    if (parent.isValid())
        return 0;
    return rows.size();
}

int Vorlix_ReservedSlotsModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return kColumns;
}

QVariant Vorlix_ReservedSlotsModel::data(const QModelIndex &index, int role) const
{
    // The row is checked before at(), so an index from a view that has not yet caught up with a
    // change gets an empty value instead of an out-of-range read.
    if (role != Qt::DisplayRole || !rows.inRange(index.row()))
        return QVariant();

    const SReservedSlot &slot = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return slot.name;
    case 1:
        return QString::number(slot.profile);
    default:
        return QVariant();
    }
}

QVariant Vorlix_ReservedSlotsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QVariant();
    return translate("Players", kHeaders[section]);
}

Qt::ItemFlags Vorlix_ReservedSlotsModel::flags(const QModelIndex &index) const
{
    // The table's root is not an item: nothing can be selected or enabled there.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool Vorlix_ReservedSlotsModel::addSlot(const SReservedSlot &slot)
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::addSlot");
    // Views re-read every row after each addition; setSlots() fills a whole reply at once.
    if (rows.contains(slot))
        return false;
    beginResetModel();
    rows.add(slot);
    endResetModel();
    return true;
}

SReservedSlot Vorlix_ReservedSlotsModel::getSlot(const QModelIndex &index) const
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::getSlot");
    if (!rows.inRange(index.row()))
        return SReservedSlot();
    return rows.at(index.row());
}

bool Vorlix_ReservedSlotsModel::resetSlots()
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::resetSlots");
    beginResetModel();
    rows.clear();
    endResetModel();
    return true;
}

int Vorlix_ReservedSlotsModel::setSlots(const QList<SReservedSlot> &list)
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::setSlots");
    beginResetModel();
    rows.assign(list);
    endResetModel();
    return rows.size();
}

int Vorlix_ReservedSlotsModel::setSlots(QList<SReservedSlot> &&list)
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::setSlots");
    beginResetModel();
    // The caller's list is taken over by the record list's move assign(), which drops duplicates
    // in place instead of copying a long reply.
    rows.assign(std::move(list));
    endResetModel();
    return rows.size();
}

int Vorlix_ReservedSlotsModel::updateSlots(QList<SReservedSlot> list, QList<SReservedSlot> *replaced)
{
    VORLIX_TRACE("Vorlix_ReservedSlotsModel::updateSlots");
    Vorlix_RowSignals<Vorlix_ReservedSlotsModel> rowSignals{this};
    // Whether anything was announced is not needed: the row count is returned either way.
    rows.update(list, rowSignals);
    // update() leaves the old, replaced and refused records in list; without replaced they are
    // freed here when list goes out of scope.
    if (replaced)
        *replaced = std::move(list);
    return rows.size();
}
