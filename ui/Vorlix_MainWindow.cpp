/*
 * Builds the main window and runs its actions. setupUi creates the connection form, the profile
 * table and the server console. The constructor then wires the buttons, menu actions, server
 * signals and the profile watcher through queued connections. Profiles flow from profilesDB
 * through profilesModel into the table; save, modify and remove write to profilesDB and then reset
 * the model. Loading a profile copies it into the form and keeps it in loadedProfile, so
 * Program_Connect can pass the profile's name to the server while the form still matches it. The
 * window starts hidden, and Program_Loaded shows it once the splash screen reports completion.
 */
#include "ui/Vorlix_MainWindow.h"

#include "app/AppContext.h"
#include "app/AppIdentity.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "console/Server.h"
#include "core/Vorlix_FormCheck.h"
#include "profiles/Vorlix_ProfileModify.h"
#include "profiles/Vorlix_ProfileSave.h"
#include "profiles/Vorlix_ProfilesModel.h"
#include "profiles/Vorlix_ProfilesWatcher.h"
#include "ui/Vorlix_About.h"
#include "ui/Vorlix_IPSpinBox.h"
#include "ui/Vorlix_IPTextBox.h"
#include "ui/Vorlix_SelectedRow.h"
#include "update/Vorlix_SplashScreen.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <iterator>

namespace {

// Looks the key up in the "MainWindow" translation context; messages shared with other windows go
// through translate with the "General" context instead.
QString tr_(const char *key)
{
    return translate("MainWindow", key);
}

// False when no AppContext exists, so a missing context behaves like a normal, non-debug run.
bool debugFlag()
{
    const AppContext *context = AppContext::instance();
    return context && context->debug;
}

// Null when there is no context or no splash screen is set; callers check it each time because
// Program_Loaded deletes the splash screen and clears the pointer.
Vorlix_SplashScreen *splashScreen()
{
    const AppContext *context = AppContext::instance();
    return context ? context->splashScreen : nullptr;
}

// Port fields accept 1 to 65535, so the later quint16 casts of their values cannot overflow and
// port 0 cannot be entered. The box has no parent until a layout adds it.
QSpinBox *makePortBox(const QString &name)
{
    auto *box = new QSpinBox();
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(1, 65535);
    return box;
}

// The label column of both group boxes gets the same minimum width of 200, so the fields of the
// separate grid layouts line up under each other.
QLabel *makeFieldLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setMinimumWidth(200);
    return label;
}

// Each button gets a resource icon, a translated text and a minimum width of 100, so the short
// labels do not shrink the buttons.
QPushButton *makeButton(const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(icon), text);
    button->setObjectName(name);
    button->setMinimumWidth(100);
    return button;
}

} // namespace

// Order matters: the splash connection comes first, then the widgets, then the model that reads
// profilesDB, and finally the signal wiring. The wiring can only follow setupUi because it needs
// the widgets setupUi creates.
Vorlix_MainWindow::Vorlix_MainWindow()
    : QMainWindow(nullptr, Qt::WindowFlags())
{
    VORLIX_TRACE("Vorlix_MainWindow::Vorlix_MainWindow");

    const bool debug = debugFlag();
    // The splash screen is used only outside debug mode. Its completed signal is queued, so
    // Program_Loaded runs from the event loop after the splash screen's own emit has returned, and
    // it can then delete the sender.
    if (!debug && splashScreen()) {
        connect(splashScreen(), &Vorlix_SplashScreen::completed, this,
                &Vorlix_MainWindow::Program_Loaded, Qt::QueuedConnection);
        splashScreen()->setAction(0);
    }

    // The window stays hidden until Program_Loaded calls show().
    setupUi();
    hide();

    // BuildBProfilesList deletes the previous model, so the pointer must be null before the first
    // call.
    profilesModel = nullptr;
    if (!debug && splashScreen())
        splashScreen()->setAction(1);
    BuildBProfilesList();

    const QString title = QString::fromLatin1(Vorlix::kProgramTitle);
    const QString version = QString::fromLatin1(Vorlix::kVersion);
    // The Server tab is enabled at start only in debug mode; otherwise it stays disabled until the
    // server reports a connection.
    if (debug) {
        setWindowTitle(QStringLiteral("%1 %2 (DEBUG)").arg(title, version));
        EnableDisableTabs(true);
    } else {
        setWindowTitle(QStringLiteral("%1 %2").arg(title, version));
        EnableDisableTabs(false);
    }

    // Every connection is queued: each slot runs from the event loop after the emitting call has
    // finished, never inside it.
    const auto queued = Qt::QueuedConnection;
    connect(actionExit, &QAction::triggered, this, &Vorlix_MainWindow::Program_Close, queued);
    connect(actionInformation, &QAction::triggered, this, &Vorlix_MainWindow::Program_Info, queued);
    connect(connect_bt, &QPushButton::clicked, this, &Vorlix_MainWindow::Program_Connect, queued);
    connect(server, &Server::connected, this, &Vorlix_MainWindow::Program_Connected, queued);
    connect(server, &Server::disconnected, this, &Vorlix_MainWindow::Program_Disconnected, queued);
    connect(server, &Server::status_message, this, &Vorlix_MainWindow::Show_StatusMessage, queued);
    connect(displayPassword, &QCheckBox::stateChanged, this,
            &Vorlix_MainWindow::Programm_DisplayPassword, queued);
    connect(profileList, &QTableView::doubleClicked, this,
            &Vorlix_MainWindow::Profile_DoubleClicked, queued);
    connect(loadProfile_bt, &QPushButton::clicked, this, &Vorlix_MainWindow::Profile_Load, queued);
    connect(saveProfile_bt, &QPushButton::clicked, this, &Vorlix_MainWindow::Profile_Save, queued);
    connect(deleteProfile_bt, &QPushButton::clicked, this, &Vorlix_MainWindow::Profile_Remove, queued);
    connect(modifyProfile_bt, &QPushButton::clicked, this, &Vorlix_MainWindow::Profile_Modify, queued);
    connect(actionSave_current_profile, &QAction::triggered, this,
            &Vorlix_MainWindow::Profile_Save, queued);

    // The watcher gets the address of the member profilesDB and is parented to the window.
    // reloadProfiles runs when the watcher reports that the store was changed elsewhere.
    profilesWatcher = new Vorlix_ProfilesWatcher(&profilesDB, this);
    connect(profilesWatcher, &Vorlix_ProfilesWatcher::changedElsewhere, this,
            &Vorlix_MainWindow::reloadProfiles, queued);
}

void Vorlix_MainWindow::reloadProfiles()
{
    if (!profilesModel)
        return;
    // The selected name is read before the refresh because rows can shift. For example, if "Home"
    // is at row 2 and another process adds a profile before it, "Home" moves to row 3 and the loop
    // below finds it there by name.
    const QString selected = profilesModel->getProfile(Vorlix_SelectedRow::of(profileList)).name;
    profilesDB.refresh();
    profilesModel->reset();
    // Nothing is searched when no profile was selected. When the selected name no longer exists,
    // no row is made current.
    for (int row = 0; !selected.isEmpty() && row < profilesDB.profileCount(); ++row) {
        if (profilesDB.profileAt(row).name == selected) {
            profileList->setCurrentIndex(profilesModel->index(row, 0));
            break;
        }
    }
}

Vorlix_MainWindow::~Vorlix_MainWindow()
{
    VORLIX_TRACE("Vorlix_MainWindow::~Vorlix_MainWindow");
    // The view must let go of the model before it is deleted.
    profileList->setModel(nullptr);
    // The model has no QObject parent, so the window deletes it here. This runs before the member
    // profilesDB, which the model points to, is destroyed.
    delete profilesModel;
}

void Vorlix_MainWindow::setupUi()
{
    setObjectName(QStringLiteral("MainWindow"));
    // The window opens at 1150 x 535 and uses a British English locale.
    resize(1150, 535);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setWindowTitle(tr_("MainWindow"));

    centralwidget = new QWidget(this);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout_6 = new QGridLayout(centralwidget);
    gridLayout_6->setObjectName(QStringLiteral("gridLayout_6"));
    gridLayout_6->setContentsMargins(4, 4, 4, 4);
    tabWidget = new QTabWidget(centralwidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setEnabled(true);
    tabWidget->setMinimumSize(0, 0);
    gridLayout_6->addWidget(tabWidget, 0, 0);

    // Connection tab: the form on the left, the profiles on the right.
    tab_connection = new QWidget();
    tab_connection->setObjectName(QStringLiteral("tab_connection"));
    gridLayout_10 = new QGridLayout(tab_connection);
    gridLayout_10->setObjectName(QStringLiteral("gridLayout_10"));
    gridLayout_5 = new QGridLayout();
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));

    label_5 = new QLabel(tr_("Connection"), tab_connection);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setAlignment(Qt::AlignCenter);
    gridLayout_5->addWidget(label_5, 0, 0);

    line = new QFrame(tab_connection);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The vertical line spans rows 0 to 4 of column 1. It divides the form in column 0 from the
    // profiles in column 2.
    gridLayout_5->addWidget(line, 0, 1, 5, 1);

    label_10 = new QLabel(tr_("Profiles"), tab_connection);
    label_10->setObjectName(QStringLiteral("label_10"));
    label_10->setAlignment(Qt::AlignCenter);
    gridLayout_5->addWidget(label_10, 0, 2);

    groupBox = new QGroupBox(tr_("Game server"), tab_connection);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout_4 = new QGridLayout(groupBox);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = makeFieldLabel(QStringLiteral("label"), tr_("Server IP:"));
    gridLayout->addWidget(label, 0, 0);
    serverIP = new Vorlix_IPTextBox();
    serverIP->setObjectName(QStringLiteral("serverIP"));
    serverIP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gridLayout->addWidget(serverIP, 0, 1);
    label_4 = makeFieldLabel(QStringLiteral("label_4"), tr_("Game port:"));
    gridLayout->addWidget(label_4, 1, 0);
    serverGamePort = makePortBox(QStringLiteral("serverGamePort"));
    gridLayout->addWidget(serverGamePort, 1, 1);
    gridLayout_4->addLayout(gridLayout, 0, 0);
    gridLayout_5->addWidget(groupBox, 1, 0);

    profileList = new QTableView(tab_connection);
    profileList->setObjectName(QStringLiteral("profileList"));
    // The table spans rows 1 to 3, the height of both group boxes and the spacer, so the buttons
    // in row 4 sit below both columns.
    gridLayout_5->addWidget(profileList, 1, 2, 3, 1);

    groupBox_2 = new QGroupBox(tr_("Admin settings"), tab_connection);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    gridLayout_3 = new QGridLayout(groupBox_2);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label_2 = makeFieldLabel(QStringLiteral("label_2"), tr_("HTTP port:"));
    gridLayout_2->addWidget(label_2, 0, 0);
    serverHttpPort = makePortBox(QStringLiteral("serverHttpPort"));
    gridLayout_2->addWidget(serverHttpPort, 0, 1);
    label_3 = makeFieldLabel(QStringLiteral("label_3"), tr_("Password:"));
    gridLayout_2->addWidget(label_3, 1, 0);
    serverPassword = new QLineEdit();
    serverPassword->setObjectName(QStringLiteral("serverPassword"));
    // Passwords are limited to 32 characters and masked until the Display password box is checked.
    serverPassword->setMaxLength(32);
    serverPassword->setEchoMode(QLineEdit::Password);
    serverPassword->setInputMask(QString());
    serverPassword->setText(QString());
    gridLayout_2->addWidget(serverPassword, 1, 1);
    displayPassword = new QCheckBox(tr_("Display password"));
    displayPassword->setObjectName(QStringLiteral("displayPassword"));
    gridLayout_2->addWidget(displayPassword, 2, 1);
    autoReconnect = new QCheckBox(tr_("Reconnect automatically"));
    autoReconnect->setObjectName(QStringLiteral("autoReconnect"));
    gridLayout_2->addWidget(autoReconnect, 3, 1);
    gridLayout_3->addLayout(gridLayout_2, 0, 0);
    gridLayout_5->addWidget(groupBox_2, 2, 0);

    // This expanding spacer takes the spare height in row 3 and keeps both group boxes at the top
    // of the form.
    gridLayout_5->addItem(new QSpacerItem(248, 132, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    gridLayout_7 = new QGridLayout();
    gridLayout_7->setObjectName(QStringLiteral("gridLayout_7"));
    gridLayout_7->addItem(new QSpacerItem(108, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    saveProfile_bt = makeButton(QStringLiteral("saveProfile_bt"), tr_("Save"), QStringLiteral(":/save.png"));
    gridLayout_7->addWidget(saveProfile_bt, 0, 1);
    connect_bt = makeButton(QStringLiteral("connect_bt"), tr_("Connect"), QStringLiteral(":/connection.png"));
    gridLayout_7->addWidget(connect_bt, 0, 2);
    gridLayout_5->addLayout(gridLayout_7, 4, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(178, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    deleteProfile_bt = makeButton(QStringLiteral("deleteProfile_bt"), tr_("Delete"), QStringLiteral(":/delete.png"));
    horizontalLayout->addWidget(deleteProfile_bt);
    modifyProfile_bt = makeButton(QStringLiteral("modifyProfile_bt"), tr_("Modify"), QStringLiteral(":/modify.png"));
    horizontalLayout->addWidget(modifyProfile_bt);
    loadProfile_bt = makeButton(QStringLiteral("loadProfile_bt"), tr_("Load"), QStringLiteral(":/load.png"));
    horizontalLayout->addWidget(loadProfile_bt);
    gridLayout_5->addLayout(horizontalLayout, 4, 2);

    gridLayout_10->addLayout(gridLayout_5, 0, 0);
    tabWidget->addTab(tab_connection, tr_("Connection"));

    // Server tab: the one console, kept for the window's whole life.
    tab_server = new QWidget();
    tab_server->setObjectName(QStringLiteral("tab_server"));
    gridLayout_9 = new QGridLayout(tab_server);
    gridLayout_9->setObjectName(QStringLiteral("gridLayout_9"));
    // The tab's frame is margin enough: every pixel of width counts on a 1024 x 600 screen.
    gridLayout_9->setContentsMargins(2, 2, 2, 2);
    server = new Server(tab_server);
    server->setObjectName(QStringLiteral("server"));
    server->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // No larger minimum than the console's own layout needs: the window must fit a 1024 x 600
    // screen, where the console's scroll area takes up what does not fit.
    server->setMinimumSize(0, 0);
    // 16777215 is Qt's QWIDGETSIZE_MAX, so the console has no upper size limit and grows with the
    // window.
    server->setMaximumSize(16777215, 16777215);
    gridLayout_9->addWidget(server, 0, 0);
    tabWidget->addTab(tab_server, tr_("Server"));

    setCentralWidget(centralwidget);

    menubar = new QMenuBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(0, 0, 1150, 25);
    menuFile = new QMenu(tr_("File"), menubar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuHelp = new QMenu(tr_("Help"), menubar);
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    setMenuBar(menubar);
    statusbar = new QStatusBar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar);

    // Each action is parented to the window. An empty shortcut string leaves the action without a
    // shortcut, as for the log file and About actions.
    const auto makeAction = [this](const QString &name, const QString &text, const QString &shortcut,
                                   const QString &icon, bool enabled) {
        auto *action = new QAction(QIcon(icon), text, this);
        action->setObjectName(name);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        action->setEnabled(enabled);
        return action;
    };
    // The first four have no use yet: they stay greyed out, so their shortcuts do nothing.
    actionSave_current_profile = makeAction(QStringLiteral("actionSave_current_profile"),
                                            tr_("Save current profile"), QStringLiteral("Ctrl+S"),
                                            QStringLiteral(":/profile.png"), false);
    actionImport_profiles = makeAction(QStringLiteral("actionImport_profiles"), tr_("Import profiles"),
                                       QStringLiteral("Ctrl+I"), QStringLiteral(":/save.png"), false);
    actionExport_profiles = makeAction(QStringLiteral("actionExport_profiles"), tr_("Export profiles"),
                                       QStringLiteral("Ctrl+E"), QStringLiteral(":/load.png"), false);
    actionShow_log_file = makeAction(QStringLiteral("actionShow_log_file"), tr_("Show Log file"),
                                     QString(), QStringLiteral(":/chart.png"), false);
    actionExit = makeAction(QStringLiteral("actionExit"), tr_("Exit"), QStringLiteral("Ctrl+Q"),
                            QStringLiteral(":/exit.png"), true);
    actionInformation = makeAction(QStringLiteral("actionInformation"), tr_("About"), QString(),
                                   QStringLiteral(":/info.png"), true);

    // Menu order: Save, then Import and Export, then the log file, then Exit, with a separator
    // between each group.
    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuHelp->menuAction());
    menuFile->addAction(actionSave_current_profile);
    menuFile->addSeparator();
    menuFile->addAction(actionImport_profiles);
    menuFile->addAction(actionExport_profiles);
    menuFile->addSeparator();
    menuFile->addAction(actionShow_log_file);
    menuFile->addSeparator();
    menuFile->addAction(actionExit);
    menuHelp->addAction(actionInformation);

    setupAccessibility();

    // The window opens on the Connection tab.
    tabWidget->setCurrentIndex(0);
}

// Runs at the end of setupUi, after every widget it names exists.
void Vorlix_MainWindow::setupAccessibility()
{
    // Each field is announced by its label, without the colon.
    label->setBuddy(serverIP);
    // setBuddy links each label to its field. The accessible names repeat the label texts without
    // their colons.
    serverIP->setAccessibleName(tr_("Server IP"));
    label_4->setBuddy(serverGamePort);
    serverGamePort->setAccessibleName(tr_("Game port"));
    label_2->setBuddy(serverHttpPort);
    serverHttpPort->setAccessibleName(tr_("HTTP port"));
    label_3->setBuddy(serverPassword);
    serverPassword->setAccessibleName(tr_("Password"));
    label_10->setBuddy(profileList);
    profileList->setAccessibleName(tr_("Profiles"));

    // Reading order: the connection form down the left, then the profiles on the right.
    QWidget *order[] = {tabWidget->tabBar(), serverIP->octetField(0), serverIP->octetField(1),
                        serverIP->octetField(2), serverIP->octetField(3), serverGamePort,
                        serverHttpPort, serverPassword, displayPassword, autoReconnect, saveProfile_bt,
                        connect_bt, profileList, deleteProfile_bt, modifyProfile_bt,
                        loadProfile_bt};
    // Chains each widget to the next: the 16 entries give 15 setTabOrder calls, from the tab bar
    // through the four octets to the Load button.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Shows a modal critical box with the single Ok button, under the shared "General" title. It
// returns once the user dismisses it.
void Vorlix_MainWindow::showError(const QString &text)
{
    QMessageBox::critical(this, translate("General", "Error"), text, QMessageBox::Ok,
                          QMessageBox::NoButton);
}

// Returns true when every check passes. Otherwise the log gets the failure's log text under
// origin, the user gets its box text, and the result is false.
bool Vorlix_MainWindow::checkConnectionForm(const QString &origin)
{
    // This is filled in only when checkConnection fails, and it is read only on that path.
    Vorlix_FormCheck::Failure failure;
    if (Vorlix_FormCheck::checkConnection(serverIP->text(), serverGamePort->value(),
                                          serverHttpPort->value(), serverPassword->text(), &failure)) {
        return true;
    }
    logError(origin, failure.logText);
    showError(failure.boxText);
    return false;
}

// Index 1 is the Server tab, the second tab added in setupUi, and index 0 is the Connection tab.
void Vorlix_MainWindow::EnableDisableTabs(bool enable)
{
    VORLIX_TRACE("Vorlix_MainWindow::EnableDisableTabs");
    // The window never switches to the Server tab by itself, and never leaves a disabled tab
    // on show.
    if (enable) {
        tabWidget->setTabEnabled(1, true);
        tabWidget->setCurrentIndex(0);
    } else {
        // When disabling, the tab is switched away first, so the current tab is never the disabled
        // one.
        tabWidget->setCurrentIndex(0);
        tabWidget->setTabEnabled(1, false);
    }
}

void Vorlix_MainWindow::Program_Close()
{
    VORLIX_TRACE("Vorlix_MainWindow::Program_Close");
    close();
}

void Vorlix_MainWindow::Program_Info()
{
    VORLIX_TRACE("Vorlix_MainWindow::Program_Info");
    // The About dialog lives on the stack and exec blocks until it closes.
    Vorlix_About about(this);
    about.exec();
}

// The Connect button is disabled for the whole attempt so a second click cannot start another
// connection. On success it stays disabled until Program_Disconnected re-enables it.
void Vorlix_MainWindow::Program_Connect()
{
    VORLIX_TRACE("Vorlix_MainWindow::Program_Connect");
    connect_bt->setEnabled(false);
    if (!checkConnectionForm(QStringLiteral("Vorlix_MainWindow::Program_Connect"))) {
        connect_bt->setEnabled(true);
        return;
    }
    // The server gets the canonical form of the address. The profile comparison below uses the raw
    // text, which is what loadProfile put into the field.
    const QString host = Vorlix_FormCheck::canonicalAddress(serverIP->text());
    // For example, after loading a profile with ports 7777 and 8080, changing the game port to
    // 7778 gives the server an empty profile name.
    server->setAutoReconnect(autoReconnect->isChecked());
    // The loaded profile names the connection only while the form still holds its values.
    const bool sameAsProfile = loadedProfile.host == serverIP->text()
                               && loadedProfile.game_port == serverGamePort->value()
                               && loadedProfile.http_port == serverHttpPort->value();
    server->setProfileName(sameAsProfile ? loadedProfile.name : QString());
    // A false result means no connection was started, so the user may try again at once.
    if (!server->StartConnection(host, serverPassword->text(), quint16(serverGamePort->value()),
                                 quint16(serverHttpPort->value()))) {
        connect_bt->setEnabled(true);
    }
}

void Vorlix_MainWindow::Program_Connected()
{
    VORLIX_TRACE("Vorlix_MainWindow::Program_Connected");
    // Reached through the server's connected signal; it enables the Server tab but stays on the
    // Connection tab.
    EnableDisableTabs(true);
}

// Re-enables Connect and disables the Server tab again, after first switching to the Connection
// tab.
void Vorlix_MainWindow::Program_Disconnected()
{
    VORLIX_TRACE("Vorlix_MainWindow::Program_Disconnected");
    connect_bt->setEnabled(true);
    EnableDisableTabs(false);
}

void Vorlix_MainWindow::Program_Loaded()
{
    AppContext *context = AppContext::instance();
    if (context && context->splashScreen) {
        // The pointer is cleared after the delete, so splashScreen() returns null from now on and
        // no later call reaches the deleted object.
        delete context->splashScreen;
        context->splashScreen = nullptr;
    }
    show();
}

// This runs on every state change of the check box, including changes made in code, and follows
// its checked state.
void Vorlix_MainWindow::Programm_DisplayPassword()
{
    VORLIX_TRACE("Vorlix_MainWindow::Programm_DisplayPassword");
    serverPassword->setEchoMode(displayPassword->isChecked() ? QLineEdit::Normal
                                                             : QLineEdit::Password);
}

// Called once from the constructor. It can be called again: the old model is replaced and deleted.
void Vorlix_MainWindow::BuildBProfilesList()
{
    VORLIX_TRACE("Vorlix_MainWindow::BuildBProfilesList");
    Vorlix_ProfilesModel *old = profilesModel;
    // The new model is set on the view before the old one is deleted, so the view never holds a
    // deleted model.
    profilesModel = new Vorlix_ProfilesModel(&profilesDB);
    profileList->setModel(profilesModel);
    delete old;

    // Single-row selection matches Vorlix_SelectedRow, which the slots use to find the one chosen
    // profile.
    profileList->setSelectionMode(QAbstractItemView::SingleSelection);
    profileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    profileList->horizontalHeader()->setStretchLastSection(true);
    profileList->horizontalHeader()->hide();
}

// The Save button stays disabled while the form is checked and the name dialog is open. Every exit
// path re-enables it.
void Vorlix_MainWindow::Profile_Save()
{
    VORLIX_TRACE("Vorlix_MainWindow::Profile_Save");
    const QString origin = QStringLiteral("Vorlix_MainWindow::Profile_Save");
    if (!profilesModel) {
        logError(origin, QStringLiteral("Profiles list model does not exist"));
        return;
    }
    saveProfile_bt->setEnabled(false);
    if (!checkConnectionForm(origin)) {
        saveProfile_bt->setEnabled(true);
        return;
    }

    Vorlix_ProfileSave dialog;
    if (dialog.exec() != QDialog::Accepted) {
        saveProfile_bt->setEnabled(true);
        return;
    }
    // simplified() trims the name and collapses inner whitespace, so "  My   server " is checked
    // and stored as "My server".
    const QString name = dialog.getProfileName().simplified();

    if (profilesDB.profileNameIsFree(name)) {
        // The form keeps its values, so a refused save loses nothing; the user must hear of it.
        SProfile profile(name, Vorlix_FormCheck::canonicalAddress(serverIP->text()), serverPassword->text(),
                         quint16(serverGamePort->value()), quint16(serverHttpPort->value()));
        profile.autoReconnect = autoReconnect->isChecked();
        if (!profilesDB.addProfile(profile)) {
            logError(origin, QStringLiteral("Profile '%1' was not saved").arg(name));
            showError(translate("General", "Profile '%1' could not be saved. The log file tells why.")
                          .arg(name));
        }
        // The list is reset even after a failed add, so it shows what the store now holds.
        profilesModel->reset();
    } else {
        logError(origin, QStringLiteral("Profile name '%1' was not free").arg(name));
        showError(translate("General", "Profile name '%1' already in use").arg(name));
    }
    saveProfile_bt->setEnabled(true);
}

// The selected profile is looked up by its old name. The dialog repeats until the change is stored
// or cancelled, and the list is reset only after a stored change.
void Vorlix_MainWindow::Profile_Modify()
{
    VORLIX_TRACE("Vorlix_MainWindow::Profile_Modify");
    const QString origin = QStringLiteral("Vorlix_MainWindow::Profile_Modify");
    if (!profilesModel) {
        logError(origin, QStringLiteral("Profiles list model does not exist"));
        return;
    }
    modifyProfile_bt->setEnabled(false);

    // An empty name stands for no selection here, the same test the other profile slots use.
    const SProfile selected = profilesModel->getProfile(Vorlix_SelectedRow::of(profileList));
    if (selected.name.isEmpty()) {
        showError(translate("General", "No profile selected"));
        modifyProfile_bt->setEnabled(true);
        return;
    }

    // When the change cannot be stored the dialog comes back with the user's edits in place,
    // until they are stored or the user cancels.
    SProfile shown = selected;
    bool changed = false;
    for (;;) {
        // A new dialog is built on each pass. The user's last edits carry over through shown.
        Vorlix_ProfileModify dialog;
        dialog.setProfile(shown);
        if (dialog.exec() != QDialog::Accepted)
            break;
        shown = dialog.getProfile();
        // Keeping the profile's own name is allowed. Only a change to a name that another profile
        // already uses is refused.
        const QString name = shown.name.simplified();
        // A second profile of the same name would hide one of the two from the list.
        if (name != selected.name && !profilesDB.profileNameIsFree(name)) {
            logError(origin, QStringLiteral("Profile name '%1' was not free").arg(name));
            showError(translate("General", "Profile name '%1' already in use").arg(name));
            continue;
        }
        // The store finds the profile to replace by its old name, so a renamed profile replaces
        // its old entry and does not create a new one.
        if (!profilesDB.updateProfile(selected.name, shown)) {
            logError(origin, QStringLiteral("Profile '%1' was not changed").arg(selected.name));
            showError(translate("General", "Profile '%1' could not be changed. The log file tells why.")
                          .arg(selected.name));
            continue;
        }
        changed = true;
        break;
    }
    if (changed)
        profilesModel->reset();
    modifyProfile_bt->setEnabled(true);
}

// The button is disabled while the removal runs. The list is reset after any attempt, successful
// or not, so it matches the store.
void Vorlix_MainWindow::Profile_Remove()
{
    VORLIX_TRACE("Vorlix_MainWindow::Profile_Remove");
    if (!profilesModel) {
        logError(QStringLiteral("Vorlix_MainWindow::Profile_Remove"),
                 QStringLiteral("Profiles list model does not exist"));
        return;
    }
    deleteProfile_bt->setEnabled(false);
    const SProfile selected = profilesModel->getProfile(Vorlix_SelectedRow::of(profileList));
    if (selected.name.isEmpty()) {
        showError(translate("General", "No profile selected"));
    } else {
        if (!profilesDB.removeProfile(selected)) {
            logError(QStringLiteral("Vorlix_MainWindow::Profile_Remove"),
                     QStringLiteral("Profile '%1' was not deleted").arg(selected.name));
            showError(translate("General", "Profile '%1' could not be deleted. The log file tells why.")
                          .arg(selected.name));
        }
        profilesModel->reset();
    }
    deleteProfile_bt->setEnabled(true);
}

// The index is the cell that was double-clicked, which may differ from the selected row that
// Profile_Load reads.
void Vorlix_MainWindow::Profile_DoubleClicked(QModelIndex index)
{
    VORLIX_TRACE("Vorlix_MainWindow::Profile_DoubleClicked");
    if (!profilesModel) {
        logError(QStringLiteral("Vorlix_MainWindow::Profile_DoubleClicked"),
                 QStringLiteral("Profiles list model does not exist"));
        return;
    }
    loadProfile(index, QStringLiteral("Vorlix_MainWindow::Profile_DoubleClicked"));
}

// Uses the table's selected row. The shared work is in loadProfile, which expects profilesModel to
// be non-null, as checked here.
void Vorlix_MainWindow::Profile_Load()
{
    VORLIX_TRACE("Vorlix_MainWindow::Profile_Load");
    if (!profilesModel) {
        logError(QStringLiteral("Vorlix_MainWindow::Profile_Load"),
                 QStringLiteral("Profiles list model does not exist"));
        return;
    }
    loadProfile(Vorlix_SelectedRow::of(profileList), QStringLiteral("Vorlix_MainWindow::Profile_Load"));
}

void Vorlix_MainWindow::loadProfile(const QModelIndex &index, const QString &origin)
{
    const SProfile profile = profilesModel->getProfile(index);
    // The Load button is disabled while the form is filled and re-enabled on every exit.
    loadProfile_bt->setEnabled(false);
    if (profile.name.isEmpty()) {
        showError(translate("General", "No profile selected"));
        loadProfile_bt->setEnabled(true);
        return;
    }

    loadedProfile = profile;
    loadedProfile.password.clear(); // only its name and address are needed later
    // The address, password, ports and reconnect choice all come from the profile, and any earlier
    // entries in the form are replaced.
    serverIP->setText(profile.host);
    serverPassword->setText(profile.password);
    serverGamePort->setValue(profile.game_port);
    serverHttpPort->setValue(profile.http_port);
    autoReconnect->setChecked(profile.autoReconnect);

    if (profile.passwordLocked) {
        // The password was stored with a key this account does not hold: it has to be typed.
        logWarning(origin,
                   QStringLiteral("Profile '%1' loaded without its password, which cannot be "
                                  "unprotected here")
                       .arg(profile.name));
        // Either message has no timeout, so it stays until it is replaced or cleared, for example
        // by a later load.
        if (profilesDB.secretStoreUnavailable()) {
            statusbar->showMessage(
                tr_("The saved password of profile '%1' cannot be read because the secret store "
                    "(keyring) is locked or unavailable; unlock it and restart, or type the password")
                    .arg(profile.name));
        } else {
            statusbar->showMessage(
                tr_("The password of profile '%1' cannot be read here; please type it again")
                    .arg(profile.name));
        }
        // The focus goes to the password field so the user can type the password at once.
        serverPassword->setFocus();
    } else {
        // A successful load removes any earlier notice about a locked password.
        statusbar->clearMessage();
    }
    loadProfile_bt->setEnabled(true);
}

// An empty text clears the status bar. Otherwise the text stays for timeoutMs milliseconds, and a
// timeout of 0 keeps it until it is replaced.
void Vorlix_MainWindow::Show_StatusMessage(const QString &text, int timeoutMs)
{
    if (text.isEmpty())
        statusbar->clearMessage();
    else
        statusbar->showMessage(text, timeoutMs);
}
