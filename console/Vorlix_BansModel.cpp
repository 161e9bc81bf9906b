/*
 * Presents a keyed list of bans as a read-only table with three columns: nickname, profile number
 * and time remaining. addBan(), resetBans() and both setBans() change the list inside one model
 * reset. updateBans() instead hands a row-signals helper to the list, so views get row insertions,
 * removals and changes.
 */
#include "console/Vorlix_BansModel.h"

#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"

namespace {

const char *const kHeaders[] = {"Nickname", "Profile", "Time remaining"};
const int kColumns = 3;

} // namespace

Vorlix_BansModel::Vorlix_BansModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    VORLIX_TRACE("Vorlix_BansModel::Vorlix_BansModel");
}

Vorlix_BansModel::~Vorlix_BansModel()
{
    VORLIX_TRACE("Vorlix_BansModel::~Vorlix_BansModel");
}

int Vorlix_BansModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no rows below them, or views and proxies would descend forever.
    if (parent.isValid())
        return 0;
    return rows.size();
}

int Vorlix_BansModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return kColumns;
}

QVariant Vorlix_BansModel::data(const QModelIndex &index, int role) const
{
    // Only display text is given; an index outside the rows, such as one kept from before a reset,
    // yields an empty value.
    if (role != Qt::DisplayRole || !rows.inRange(index.row()))
        return QVariant();

    const SBan &ban = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return ban.name;
    case 1:
        return QString::number(ban.profile);
    case 2:
        return ban.timeRemaining;
    default:
        return QVariant();
    }
}

QVariant Vorlix_BansModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QVariant();
    // The headers are looked up under the "Players" translation context.
    return translate("Players", kHeaders[section]);
}

Qt::ItemFlags Vorlix_BansModel::flags(const QModelIndex &index) const
{
    // The table's root is not an item: nothing can be selected or enabled there.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool Vorlix_BansModel::addBan(const SBan &ban)
{
    VORLIX_TRACE("Vorlix_BansModel::addBan");
    // Views re-read every row after each addition; setBans() fills a whole reply at once.
    if (rows.contains(ban))
        return false;
    // This is reached only for a new key: duplicates are matched by profile number, the key that
    // KeyOf returns, not by the whole record.
    beginResetModel();
    rows.add(ban);
    endResetModel();
    return true;
}

SBan Vorlix_BansModel::getBan(const QModelIndex &index) const
{
    VORLIX_TRACE("Vorlix_BansModel::getBan");
    if (!rows.inRange(index.row()))
        return SBan();
    return rows.at(index.row());
}

bool Vorlix_BansModel::resetBans()
{
    VORLIX_TRACE("Vorlix_BansModel::resetBans");
    beginResetModel();
    rows.clear();
    endResetModel();
    return true;
}

int Vorlix_BansModel::setBans(const QList<SBan> &list)
{
    VORLIX_TRACE("Vorlix_BansModel::setBans");
    beginResetModel();
    // Each overload does a single reset whatever the list's size; the rvalue overload passes the
    // list on as an rvalue.
    rows.assign(list);
    endResetModel();
    return rows.size();
}

int Vorlix_BansModel::setBans(QList<SBan> &&list)
{
    VORLIX_TRACE("Vorlix_BansModel::setBans");
    beginResetModel();
    rows.assign(std::move(list));
    endResetModel();
    return rows.size();
}

int Vorlix_BansModel::updateBans(QList<SBan> list, QList<SBan> *replaced)
{
    VORLIX_TRACE("Vorlix_BansModel::updateBans");
    // The helper is a friend, so it can call the model's protected row begin and end methods while
    // rows.update() edits the list.
    Vorlix_RowSignals<Vorlix_BansModel> rowSignals{this};
    rows.update(list, rowSignals);
    // Moving list out hands the caller the records that update() left in it.
    if (replaced)
        *replaced = std::move(list);
    return rows.size();
}
