/*
 * Builds the start-up window and turns loading reports into progress. Each setAction() call shows
 * that action's translated text and moves the bar by an equal share of 100; the report that brings
 * the total to 100 emits completed(). checkUpdates() reports both update-check actions at once
 * when no server is configured. Otherwise it creates a Vorlix_Updater whose queued result,
 * UpToDate() or CannotCheckForUpdate(), reports the final action. The updater has no Qt parent and
 * is owned here.
 */
#include "update/Vorlix_SplashScreen.h"

#include "app/AppIdentity.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "update/Vorlix_UpdateWin.h"
#include "update/Vorlix_Updater.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QSpacerItem>

Vorlix_SplashScreen::Vorlix_SplashScreen()
    : QDialog(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    VORLIX_TRACE("Vorlix_SplashScreen::Vorlix_SplashScreen");
    setupUi();
    setWindowTitle(QStringLiteral("%1 %2").arg(QString::fromLatin1(Vorlix::kProgramTitle),
                                               QString::fromLatin1(Vorlix::kVersion)));
    // The map must be filled before the step is derived, or the division by its size would be by
    // zero. With nine actions the step is 100 / 9 = 11 and the rest is 100 % 9 = 1.
    BuildActionsMap();
    progressStep = 100 / int(actions.size());
    progressRest = 100 % int(actions.size());
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
}

Vorlix_SplashScreen::~Vorlix_SplashScreen()
{
    VORLIX_TRACE("Vorlix_SplashScreen::~Vorlix_SplashScreen");
    // The updater is created without a parent, so nothing else deletes it; when no check ran the
    // pointer is null and deleting it does nothing.
    delete updater;
}

void Vorlix_SplashScreen::setupUi()
{
    setObjectName(QStringLiteral("Splash"));
    setModal(false);
    resize(466, 243);
    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowTitle(translate("Splash", "Dialog"));

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    gridLayout->addItem(new QSpacerItem(130, 168, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);

    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("label_2"));
    iconLabel->setFixedSize(170, 170);
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/icon.png")));
    iconLabel->setScaledContents(true);
    gridLayout->addWidget(iconLabel, 0, 1);

    gridLayout->addItem(new QSpacerItem(130, 168, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    currentActionLabel = new QLabel(this);
    currentActionLabel->setObjectName(QStringLiteral("currentAction"));
    QFont font = currentActionLabel->font();
    font.setStyle(QFont::StyleNormal);
    currentActionLabel->setFont(font);
    currentActionLabel->setScaledContents(false);
    currentActionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout->addWidget(currentActionLabel, 1, 0, 1, 3);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumSize(0, 0);
    progressBar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setTextVisible(false);
    gridLayout->addWidget(progressBar, 2, 0, 1, 3);
}

void Vorlix_SplashScreen::BuildActionsMap()
{
    VORLIX_TRACE("Vorlix_SplashScreen::BuildActionsMap");
    // Indexed by LoadingAction, so the array length ties the keys to the enum; each key is passed
    // as the text to translate in the LoadingActions context.
    static const char *const keys[eActionsCount] = {
        "eActionMainWindow",
        "eActionProfiles",
        "eActionsWidgetMaps",
        "eActionsWidgetPlayers",
        "eActionsWidgetServer",
        "eActionsWidgetVariables",
        "eActionsWidgetOther",
        "eActionsUpdateCheckStart",
        "eActionsUpdateCheckDone",
    };
    for (int number = 0; number < eActionsCount; ++number)
        actions.insert(number, translate("LoadingActions", keys[number]));
}

int Vorlix_SplashScreen::progressValue() const
{
    return progressBar->value();
}

QString Vorlix_SplashScreen::actionText() const
{
    return currentActionLabel->text();
}

void Vorlix_SplashScreen::setAction(int number)
{
    VORLIX_TRACE("Vorlix_SplashScreen::setAction");
    // Recorded and announced before the label and bar change, so a directly connected handler of
    // value_changed() still reads the previous text and value.
    m_currentAction = number;
    emit value_changed();
    currentActionLabel->setText(actions.value(number));
    // Not clamped by the bar: a report beyond the ninth must still count (and emit again).
    const int value = progressBar->value() + progressStep;
    progressBar->setValue(qMin(value, progressBar->maximum()));
    // With step 11 and rest 1, the eighth report sets the bar to 88 and tests 88 + 1 = 89. The
    // ninth sets 99 and tests 99 + 1 = 100 > 99, so completed() is emitted. The rest only enters
    // the test, never the bar.
    if (value + progressRest > 99)
        emit completed();
}

void Vorlix_SplashScreen::checkUpdates()
{
    VORLIX_TRACE("Vorlix_SplashScreen::checkUpdates");
    if (!Vorlix_Updater::hasServer()) {
        // This build and these settings name no update server: nothing to ask, start at once.
        logInfo(QStringLiteral("Vorlix_SplashScreen::checkUpdates"),
                QStringLiteral("No update server set, update check skipped"));
        // Both reports are made synchronously, so the bar passes the last two actions before
        // checkUpdates() returns.
        setAction(eActionsUpdateCheckStart);
        setAction(eActionsUpdateCheckDone);
        return;
    }

    delete updater; // a checker is not reused
    updater = new Vorlix_Updater();
    // Queued, so the result slots run from the event loop even when the updater emits inside
    // checkForUpdate(), as it does for a malformed server setting.
    connect(updater, &Vorlix_Updater::upToDate, this, &Vorlix_SplashScreen::UpToDate, Qt::QueuedConnection);
    connect(updater, &Vorlix_Updater::cantCheckForUpdate, this, &Vorlix_SplashScreen::CannotCheckForUpdate,
            Qt::QueuedConnection);
    setAction(eActionsUpdateCheckStart);
    updater->checkForUpdate();
}

void Vorlix_SplashScreen::UpToDate(bool yes, const QString &url)
{
    VORLIX_TRACE("Vorlix_SplashScreen::UpToDate");
    if (!yes) {
        // No parent and not deleted here: the notice deletes itself once closed.
        auto *notice = new Vorlix_UpdateWin(url);
        notice->show();
    }
    setAction(eActionsUpdateCheckDone);
}

void Vorlix_SplashScreen::CannotCheckForUpdate()
{
    VORLIX_TRACE("Vorlix_SplashScreen::CannotCheckForUpdate");
    // Modal over the splash screen; loading completes only once the user has closed it.
    auto *box = new QMessageBox(QMessageBox::Critical, translate("General", "Error"),
                                translate("Splash", "Unable to check for updates"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Queued, so the final report runs after the box has finished closing rather than inside its
    // finished() emission.
    connect(
        box, &QDialog::finished, this, [this] { setAction(eActionsUpdateCheckDone); },
        Qt::QueuedConnection);
    box->show();
}
