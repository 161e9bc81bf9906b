#pragma once

#include "console/SServer.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Vorlix_BansModel;
class Vorlix_ListFilter;
class Vorlix_ListReader;
class Vorlix_PlayersModel;
class Vorlix_ReservedSlotsModel;

// The players page: connected players, bans and reserved slots side by side. It never talks to
// the session: every action is emitted as a request followed by the refreshes it needs, and the
// tables change only when the refresh replies arrive.
class Players : public QWidget
{
    Q_OBJECT

public:
    explicit Players(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Players() override;

Q_SIGNALS:
    void update_server_status(SServer status);
    void add_reservedslot(const QString &name);
    void del_reservedslot(const QString &name);
    void kick_player(const QString &name);
    void ban_player(const QString &name);
    void unban_player(const QString &name);
    void refresh_playerlist();
    void refresh_banlist();
    void refresh_reservedslotlist();
    // A list of names read from a file, each checked as a typed one.
    void ban_players(const QStringList &names);
    void add_reservedslots(const QStringList &names);

public Q_SLOTS:
    void received_status_playerlist(QString list);
    void received_banslist(QString list);
    void received_reservedslotslist(QString list);

private Q_SLOTS:
    void Add_Ban();
    void Remove_Ban();
    void Assign_Ban();
    void Add_ReservedSlot();
    void Remove_ReservedSlot();
    void Assign_ReservedSlot();
    void Kick();
    void Copy_PlayerName();
    void Copy_PlayerProfile();
    void Copy_Ban();
    void Copy_ReservedSlot();
    void Filter_Lists(const QString &text);
    void Export_Bans();
    void Export_ReservedSlots();
    void Import_Bans();
    void Import_ReservedSlots();

private:
    void setupUi();
    void retranslateUi();
    void BuildPlayersList();
    void BuildBansList();
    void BuildReservedSlotsList();
    void setupListTools();
    void fitColumns();
    // False when no real row of the players table is selected (or, without a selection, current).
    bool selectedPlayer(QString &name);
    // The one place that asks before a command acts on a player; every such action asks here.
    bool confirmed(const QString &action, const QString &name);
    // Asks for a file and writes the list there, as JSON when the name ends in ".json", else CSV.
    void exportList(bool bans);
    // Asks for a file of names, checks them, asks before sending and tells what was sent.
    void importList(bool bans);
    // Checks a manual name box; shows the "field is empty" box when there is nothing in it.
    bool manualName(const char *where, QLineEdit *box, QString &name);

    QVBoxLayout *pageLayout = nullptr;
    QHBoxLayout *filterLayout = nullptr;
    QLabel *filterLabel = nullptr;
    QLineEdit *listFilter = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QTableView *playerList = nullptr;
    QTableView *banList = nullptr;
    QTableView *reservedSlotList = nullptr;
    QPushButton *assignReservedSlot_bt = nullptr;
    QPushButton *assignBan_bt = nullptr;
    QPushButton *kickPlayer_bt = nullptr;
    QPushButton *refreshPlayer_bt = nullptr;
    QPushButton *refreshBan_bt = nullptr;
    QPushButton *refreshReservedSlot_bt = nullptr;
    QPushButton *removeBan_bt = nullptr;
    QPushButton *removeReservedSlot_bt = nullptr;
    QPushButton *exportBans_bt = nullptr;
    QPushButton *importBans_bt = nullptr;
    QPushButton *exportReservedSlots_bt = nullptr;
    QPushButton *importReservedSlots_bt = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_14 = nullptr;
    QLineEdit *argBan = nullptr;
    QPushButton *addBan_bt = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *label_15 = nullptr;
    QLineEdit *argReservedSlot = nullptr;
    QPushButton *addReservedSlot_bt = nullptr;

    Vorlix_PlayersModel *playersModel = nullptr;
    Vorlix_ReservedSlotsModel *reservedSlotsModel = nullptr;
    Vorlix_BansModel *bansModel = nullptr;

    // Sorting and filtering between each model and its view; they outlive the models.
    Vorlix_ListFilter *playersFilter = nullptr;
    Vorlix_ListFilter *bansFilter = nullptr;
    Vorlix_ListFilter *slotsFilter = nullptr;
    // Reads the ban and reserved-slot replies, long ones off the event loop, in reply order.
    Vorlix_ListReader *listReader = nullptr;

    QAction *kickAction = nullptr;
    QAction *banAction = nullptr;
    QAction *reserveAction = nullptr;
    QAction *copyNameAction = nullptr;
    QAction *copyProfileAction = nullptr;
    QAction *unbanAction = nullptr;
    QAction *copyBanAction = nullptr;
    QAction *removeSlotAction = nullptr;
    QAction *copySlotAction = nullptr;
    QAction *exportBansAction = nullptr;
    QAction *exportSlotsAction = nullptr;
    QAction *importBansAction = nullptr;
    QAction *importSlotsAction = nullptr;
};
