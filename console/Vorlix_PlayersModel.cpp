/*
 * A read-only table model of players, with six display columns and translated headers, kept over
 * the rows container. Whole-list changes reset the model, while updatePlayers instead hands
 * rows.update a Vorlix_RowSignals helper bound to this model. Numeric fields are shown as strings
 * of digits, which Vorlix_ListFilter then ranks and sorts as numbers.
 */
#include "console/Vorlix_PlayersModel.h"

#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"

namespace {

const char *const kHeaders[] = {"Nickname", "IP:PORT", "Ping", "Status", "Server ID", "Profile"};
// Must equal the number of kHeaders entries, since headerData indexes that array with any section
// below this value.
const int kColumns = 6;

} // namespace

Vorlix_PlayersModel::Vorlix_PlayersModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    VORLIX_TRACE("Vorlix_PlayersModel::Vorlix_PlayersModel");
}

Vorlix_PlayersModel::~Vorlix_PlayersModel()
{
    VORLIX_TRACE("Vorlix_PlayersModel::~Vorlix_PlayersModel");
}

int Vorlix_PlayersModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no rows below them, or views and proxies would descend forever.
    if (parent.isValid())
        return 0;
    return rows.size();
}

int Vorlix_PlayersModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return kColumns;
}

QVariant Vorlix_PlayersModel::data(const QModelIndex &index, int role) const
{
    // Only the display role has data, so other roles fall back to what the view does by default.
    // An out-of-range row gives an empty value.
    if (role != Qt::DisplayRole || !rows.inRange(index.row()))
        return QVariant();

    const SPlayer &player = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return player.name;
    case 1:
        return player.ip;
    case 2:
        return QString::number(player.ping);
    case 3:
        return QString::number(player.state);
    case 4:
        return QString::number(player.id);
    case 5:
        return QString::number(player.profile);
    default:
        return QVariant();
    }
}

QVariant Vorlix_PlayersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QVariant();
    // The header texts are translated under the "Players" context each time they are asked for.
    return translate("Players", kHeaders[section]);
}

Qt::ItemFlags Vorlix_PlayersModel::flags(const QModelIndex &index) const
{
    // The table's root is not an item: nothing can be selected or enabled there.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool Vorlix_PlayersModel::addPlayer(const SPlayer &player)
{
    VORLIX_TRACE("Vorlix_PlayersModel::addPlayer");
    // Views re-read every row after each addition; setPlayers() fills a whole reply at once.
    if (rows.contains(player))
        return false;
    // Reached only for a player not already in rows, as SPlayer's equality decides; a duplicate
    // leaves the view untouched.
    beginResetModel();
    rows.add(player);
    endResetModel();
    return true;
}

SPlayer Vorlix_PlayersModel::getPlayer(const QModelIndex &index) const
{
    VORLIX_TRACE("Vorlix_PlayersModel::getPlayer");
    // An index outside the rows, the invalid root included, gives a default SPlayer.
    if (!rows.inRange(index.row()))
        return SPlayer();
    return rows.at(index.row());
}

bool Vorlix_PlayersModel::resetPlayers()
{
    VORLIX_TRACE("Vorlix_PlayersModel::resetPlayers");
    beginResetModel();
    rows.clear();
    endResetModel();
    return true;
}

int Vorlix_PlayersModel::setPlayers(const QList<SPlayer> &list)
{
    VORLIX_TRACE("Vorlix_PlayersModel::setPlayers");
    beginResetModel();
    rows.assign(list);
    endResetModel();
    return rows.size();
}

int Vorlix_PlayersModel::setPlayers(QList<SPlayer> &&list)
{
    VORLIX_TRACE("Vorlix_PlayersModel::setPlayers");
    beginResetModel();
    rows.assign(std::move(list));
    endResetModel();
    return rows.size();
}

int Vorlix_PlayersModel::updatePlayers(QList<SPlayer> list, QList<SPlayer> *replaced)
{
    VORLIX_TRACE("Vorlix_PlayersModel::updatePlayers");
    Vorlix_RowSignals<Vorlix_PlayersModel> rowSignals{this};
    rows.update(list, rowSignals);
    // Whatever rows.update leaves in list goes to the caller when the caller asks for it;
    // otherwise it is freed here along with the copy.
    if (replaced)
        *replaced = std::move(list);
    return rows.size();
}
