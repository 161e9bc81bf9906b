#pragma once

#include "profiles/Vorlix_ProfilesDB.h"

#include <QMainWindow>
#include <QModelIndex>

class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableView;
class Server;
class Vorlix_IPTextBox;
class Vorlix_ProfilesModel;
class Vorlix_ProfilesWatcher;
struct SProfile;

// The program's only main window: the connection form with the profile list on the
// "Connection" tab, the server console on the "Server" tab, and the File and Help menus.
class Vorlix_MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    Vorlix_MainWindow();
    ~Vorlix_MainWindow() override;

private Q_SLOTS:
    void Program_Close();
    void Program_Info();
    void Program_Connect();
    void Program_Connected();
    void Program_Disconnected();
    void Show_StatusMessage(const QString &text, int timeoutMs);
    void Program_Loaded();
    void Programm_DisplayPassword();
    void Profile_Save();
    void Profile_Modify();
    void Profile_Remove();
    void Profile_DoubleClicked(QModelIndex index);
    void Profile_Load();

private:
    void setupUi();
    // Accessible names of the fields and the keyboard order of the form.
    void setupAccessibility();
    void EnableDisableTabs(bool enable);
    void BuildBProfilesList();

    // The eight checks of the connection form; a failure is logged under `origin` and shown.
    bool checkConnectionForm(const QString &origin);
    // Fills the connection form from the row's profile; logs under `origin`.
    void loadProfile(const QModelIndex &index, const QString &origin);
    void showError(const QString &text);
    // Reads the store again after another process changed it; the selected profile stays selected.
    void reloadProfiles();

    // Built first: the form's profile list reads it.
    Vorlix_ProfilesDB profilesDB;
    Vorlix_ProfilesModel *profilesModel = nullptr;
    Vorlix_ProfilesWatcher *profilesWatcher = nullptr;

    // The form.
    QWidget *centralwidget = nullptr;
    QGridLayout *gridLayout_6 = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *tab_connection = nullptr;
    QGridLayout *gridLayout_10 = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QLabel *label_5 = nullptr;
    QFrame *line = nullptr;
    QLabel *label_10 = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    Vorlix_IPTextBox *serverIP = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *serverGamePort = nullptr;
    QTableView *profileList = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *serverHttpPort = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *serverPassword = nullptr;
    QCheckBox *displayPassword = nullptr;
    QCheckBox *autoReconnect = nullptr;
    QGridLayout *gridLayout_7 = nullptr;
    QPushButton *saveProfile_bt = nullptr;
    QPushButton *connect_bt = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *deleteProfile_bt = nullptr;
    QPushButton *modifyProfile_bt = nullptr;
    QPushButton *loadProfile_bt = nullptr;
    QWidget *tab_server = nullptr;
    QGridLayout *gridLayout_9 = nullptr;
    Server *server = nullptr;
    SProfile loadedProfile; // the profile last loaded into the form (without its password)
    QMenuBar *menubar = nullptr;
    QMenu *menuFile = nullptr;
    QMenu *menuHelp = nullptr;
    QStatusBar *statusbar = nullptr;
    QAction *actionSave_current_profile = nullptr;
    QAction *actionImport_profiles = nullptr;
    QAction *actionExport_profiles = nullptr;
    QAction *actionShow_log_file = nullptr;
    QAction *actionExit = nullptr;
    QAction *actionInformation = nullptr;
};
