#pragma once

#include "console/SServer.h"

#include <QList>
#include <QWidget>

struct SGameRule;
struct SMap;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;

// The console page on which the administrator picks a game mode and a compatible map and asks
// the server to switch to them.
class ChangeMap : public QWidget
{
    Q_OBJECT

public:
    explicit ChangeMap(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ChangeMap() override;

    void BuildGameRulesList();
    void BuildMapsList();
    void PopulateGameRules();
    void PopulateMaps(int flag, bool clearOnly);

Q_SIGNALS:
    void changed_map(const QString &gameRules, const QString &map);
    // Why the button did nothing, for the window's status bar.
    void status_message(const QString &text);

public Q_SLOTS:
    void Change_Map();
    void Selected_Map(QString map);
    void Selected_GameRule(QString mode);
    // Until a game mode is chosen, the page stands on what the server is playing.
    void Show_Server_Status(SServer status);

private:
    void setupUi();
    void retranslateUi();

    QGridLayout *gridLayout = nullptr;
    QLabel *label_12 = nullptr;
    QFrame *line = nullptr;
    QLabel *label_14 = nullptr;
    QComboBox *gamerulesList = nullptr;
    QLabel *mapScreenshot = nullptr;
    QLabel *label_13 = nullptr;
    QListWidget *mapList = nullptr;
    QLabel *mapDescription = nullptr;
    QPushButton *mapSend_bt = nullptr;

    QList<SMap *> maps;
    QList<SGameRule *> gameRules;
};
