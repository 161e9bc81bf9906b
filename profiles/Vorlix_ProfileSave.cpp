/*
 * Shows a small dialog of fixed width that asks for a profile name, and closes it as accepted only
 * after that name passes the form check. Clicks on the button box reach Buttons_Clicked through a
 * queued connection. Save goes through TrySave, which keeps the button disabled while the check
 * and any error box run. Cancel rejects at once. The caller reads the typed name afterwards with
 * getProfileName.
 */
#include "profiles/Vorlix_ProfileSave.h"

#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "core/Vorlix_FormCheck.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

Vorlix_ProfileSave::Vorlix_ProfileSave(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    VORLIX_TRACE("Vorlix_ProfileSave::Vorlix_ProfileSave");
    setupUi();
    buttonBox->button(QDialogButtonBox::Save)->setIcon(QIcon(QStringLiteral(":/save.png")));
    buttonBox->button(QDialogButtonBox::Cancel)->setIcon(QIcon(QStringLiteral(":/delete.png")));
    // Queued, so the slot runs later from the event loop, after the button's clicked signal has
    // returned, and the dialog is accepted or rejected from there.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &Vorlix_ProfileSave::Buttons_Clicked,
            Qt::QueuedConnection);
}

Vorlix_ProfileSave::~Vorlix_ProfileSave()
{
    VORLIX_TRACE("Vorlix_ProfileSave::~Vorlix_ProfileSave");
}

void Vorlix_ProfileSave::setupUi()
{
    setObjectName(QStringLiteral("dialog_profilesave"));
    // The width is pinned at 450 by the minimum and maximum below, while the height may grow from
    // 0 up to Qt's largest widget size, 16777215.
    resize(450, 83);
    setMinimumSize(450, 0);
    setMaximumSize(450, 16777215);
    setWindowTitle(translate("dialog_profilesave", "Save Profile As"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(translate("dialog_profilesave", "Profile name:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumWidth(150);
    gridLayout->addWidget(label, 0, 0);
    profileName = new QLineEdit(this);
    profileName->setObjectName(QStringLiteral("profileName"));
    // Names longer than 64 characters cannot be typed or pasted into the field.
    profileName->setMaxLength(64);
    gridLayout->addWidget(profileName, 0, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(buttonBox, 1, 1);

    // The label's mnemonic moves focus to the name field.
    label->setBuddy(profileName);
    profileName->setAccessibleName(translate("dialog_profilesave", "Profile name"));
}

QString Vorlix_ProfileSave::getProfileName() const
{
    VORLIX_TRACE("Vorlix_ProfileSave::getProfileName");
    return profileName->text();
}

void Vorlix_ProfileSave::Buttons_Clicked(QAbstractButton *button)
{
    VORLIX_TRACE("Vorlix_ProfileSave::Buttons_Clicked");
    const QString origin = QStringLiteral("Vorlix_ProfileSave::Buttons_Clicked");
    // A null button is only logged; the dialog stays open.
    if (!button) {
        logError(origin, QStringLiteral("Button does not exist"));
        return;
    }
    if (button == buttonBox->button(QDialogButtonBox::Save)) {
        bool accepted = false;
        // accepted stays false unless the check passes, so a rejected name leaves the dialog open
        // for another try.
        TrySave(button, accepted);
        if (accepted)
            accept();
    } else if (button == buttonBox->button(QDialogButtonBox::Cancel)) {
        reject();
    } else {
        // Any other button in the box is logged and ignored.
        logError(origin, QStringLiteral("Button incorrect"));
    }
}

void Vorlix_ProfileSave::TrySave(QAbstractButton *button, bool &accepted)
{
    VORLIX_TRACE("Vorlix_ProfileSave::TrySave");
    accepted = false;
    // Disabled until the end of the method, so Save cannot start a second check while the error
    // box is shown.
    button->setEnabled(false);
    Vorlix_FormCheck::Failure failure;
    if (Vorlix_FormCheck::checkProfileName(profileName->text(), &failure)) {
        accepted = true;
    } else {
        // The failure carries two texts: logText goes to the log and boxText to the user.
        logError(QStringLiteral("Vorlix_ProfileSave::TrySave"), failure.logText);
        QMessageBox::critical(this, translate("General", "Error"), failure.boxText, QMessageBox::Ok,
                              QMessageBox::NoButton);
    }
    button->setEnabled(true);
}
