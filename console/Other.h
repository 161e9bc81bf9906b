#pragma once

#include "console/SServer.h"

#include <QList>
#include <QWidget>

struct SGameRule;
struct SModifier;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The console page with the further commands: start the game now, and run a playlist of a game
// mode with a modifier. The buttons' object names are the commands.
class Other : public QWidget
{
    Q_OBJECT

public:
    explicit Other(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Other() override;

    void BuildGameRulesList();
    void BuildModifiersList();
    void PopulateGameRules();
    void PopulateModifiers(int flag, bool clearOnly);

Q_SIGNALS:
    void command_used(const QString &command);
    // Why a button did nothing, for the window's status bar.
    void status_message(const QString &text);

public Q_SLOTS:
    void Generic_Command_Clicked();
    void Change_PlayList();
    void Selected_GameRule(QString mode);
    // Until a game mode is chosen, the page stands on what the server is playing.
    void Show_Server_Status(SServer status);

private:
    void setupUi();
    void retranslateUi();

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *label = nullptr;
    QComboBox *gamerulesList = nullptr;
    QListWidget *modifiersList = nullptr;
    QPushButton *startplaylist = nullptr;
    QFrame *line = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *gl_startgame = nullptr;

    QList<SGameRule *> gameRules;
    QList<SModifier *> modifiers;
};
