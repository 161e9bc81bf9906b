#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QLabel;
class QProgressBar;
class Vorlix_Updater;

// The window shown while the program starts: the program icon, the current loading action and
// a progress bar. The main window and the console pages report their loading actions to it,
// checkUpdates() runs the update check, and the ninth report emits completed().
class Vorlix_SplashScreen : public QDialog
{
    Q_OBJECT

public:
    // The loading actions, in the order they are reported.
    enum LoadingAction {
        eActionMainWindow = 0,
        eActionProfiles,
        eActionsWidgetMaps,
        eActionsWidgetPlayers,
        eActionsWidgetServer,
        eActionsWidgetVariables,
        eActionsWidgetOther,
        eActionsUpdateCheckStart,
        eActionsUpdateCheckDone,
        eActionsCount
    };

    Vorlix_SplashScreen();
    ~Vorlix_SplashScreen() override;

    void setAction(int number);
    // Starts the update check and returns at once.
    void checkUpdates();

    int currentAction() const { return m_currentAction; }
    int progressValue() const;
    QString actionText() const;

Q_SIGNALS:
    void value_changed();
    void completed();

private Q_SLOTS:
    void UpToDate(bool yes, const QString &url);
    void CannotCheckForUpdate();

private:
    void setupUi();
    void BuildActionsMap();

    QLabel *iconLabel = nullptr;
    QLabel *currentActionLabel = nullptr;
    QProgressBar *progressBar = nullptr;

    int m_currentAction = eActionsCount;
    QMap<int, QString> actions;
    int progressStep = 0;
    int progressRest = 0;
    Vorlix_Updater *updater = nullptr;
};
