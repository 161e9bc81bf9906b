/*
 * A fixed-size dialog for editing one connection profile, with fields for name, server address,
 * game and HTTP ports, password, a display-password toggle and an auto-reconnect flag. setProfile
 * copies an SProfile into the fields, and getProfile builds a new SProfile back from them. Save
 * runs Vorlix_FormCheck::checkProfile on the raw field texts. The dialog closes as accepted only
 * when that check passes; otherwise it logs the failure, shows an error box and stays open. Cancel
 * closes it as rejected.
 */
#include "profiles/Vorlix_ProfileModify.h"

#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "core/Vorlix_FormCheck.h"
#include "ui/Vorlix_IPSpinBox.h"
#include "ui/Vorlix_IPTextBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <iterator>

namespace {

// Looks up each text with "dialog_profilemodify" as its context, the same string setupUi gives the
// dialog as its object name.
QString tr_(const char *key)
{
    return translate("dialog_profilemodify", key);
}

// Every label gets a minimum width of 150, so the field columns in the three separate group boxes
// start at least that far in.
QLabel *makeFieldLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(150);
    return label;
}

// The range 1 to 65535 leaves out port 0, and hiding the step buttons leaves typing as the only
// way to enter a value.
QSpinBox *makePortBox(const QString &name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(1, 65535);
    return box;
}

} // namespace

Vorlix_ProfileModify::Vorlix_ProfileModify(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    VORLIX_TRACE("Vorlix_ProfileModify::Vorlix_ProfileModify");
    setupUi();
    buttonBox->button(QDialogButtonBox::Save)->setIcon(QIcon(QStringLiteral(":/save.png")));
    buttonBox->button(QDialogButtonBox::Cancel)->setIcon(QIcon(QStringLiteral(":/delete.png")));
    // Both connections are queued, so their handlers run on a later pass of the event loop, after
    // the emitting widget has finished handling the click or state change.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &Vorlix_ProfileModify::Buttons_Clicked,
            Qt::QueuedConnection);
    connect(displayPassword, &QCheckBox::stateChanged, this, &Vorlix_ProfileModify::DisplayPassword,
            Qt::QueuedConnection);
}

Vorlix_ProfileModify::~Vorlix_ProfileModify()
{
    VORLIX_TRACE("Vorlix_ProfileModify::~Vorlix_ProfileModify");
}

void Vorlix_ProfileModify::setupUi()
{
    setObjectName(QStringLiteral("dialog_profilemodify"));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    resize(450, 367);
    setMinimumSize(450, 367);
    setMaximumSize(450, 367);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setWindowTitle(tr_("Edit Profile"));

    gridLayout_3 = new QGridLayout(this);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));

    groupBox_3 = new QGroupBox(tr_("Profile info"), this);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    gridLayout = new QGridLayout(groupBox_3);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label_14 = makeFieldLabel(QStringLiteral("label_14"), tr_("Profile name:"), groupBox_3);
    gridLayout->addWidget(label_14, 0, 0);
    profileName = new QLineEdit(groupBox_3);
    profileName->setObjectName(QStringLiteral("profileName"));
    // The line edit accepts at most 64 characters for the name; the password field below accepts
    // at most 32.
    profileName->setMaxLength(64);
    gridLayout->addWidget(profileName, 0, 1);
    gridLayout_3->addWidget(groupBox_3, 0, 0);

    groupBox = new QGroupBox(tr_("Game server"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    formLayout = new QFormLayout(groupBox);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    label = makeFieldLabel(QStringLiteral("label"), tr_("Server IP:"), groupBox);
    serverIP = new Vorlix_IPTextBox(groupBox);
    serverIP->setObjectName(QStringLiteral("serverIP"));
    serverIP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    formLayout->addRow(label, serverIP);
    label_4 = makeFieldLabel(QStringLiteral("label_4"), tr_("Game port:"), groupBox);
    serverGamePort = makePortBox(QStringLiteral("serverGamePort"), groupBox);
    formLayout->addRow(label_4, serverGamePort);
    gridLayout_3->addWidget(groupBox, 1, 0);

    groupBox_2 = new QGroupBox(tr_("Admin settings"), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    gridLayout_2 = new QGridLayout(groupBox_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label_2 = makeFieldLabel(QStringLiteral("label_2"), tr_("HTTP port:"), groupBox_2);
    gridLayout_2->addWidget(label_2, 0, 0);
    serverHttpPort = makePortBox(QStringLiteral("serverHttpPort"), groupBox_2);
    gridLayout_2->addWidget(serverHttpPort, 0, 1);
    label_3 = makeFieldLabel(QStringLiteral("label_3"), tr_("Password:"), groupBox_2);
    gridLayout_2->addWidget(label_3, 1, 0);
    serverPassword = new QLineEdit(groupBox_2);
    serverPassword->setObjectName(QStringLiteral("serverPassword"));
    serverPassword->setMaxLength(32);
    serverPassword->setEchoMode(QLineEdit::Password);
    // The password starts with no input mask and no text, so a new profile shows an empty field
    // until setProfile fills it.
    serverPassword->setInputMask(QString());
    serverPassword->setText(QString());
    gridLayout_2->addWidget(serverPassword, 1, 1);
    displayPassword = new QCheckBox(tr_("Display password"), groupBox_2);
    displayPassword->setObjectName(QStringLiteral("displayPassword"));
    gridLayout_2->addWidget(displayPassword, 2, 1);
    autoReconnect = new QCheckBox(tr_("Reconnect automatically"), groupBox_2);
    autoReconnect->setObjectName(QStringLiteral("autoReconnect"));
    gridLayout_2->addWidget(autoReconnect, 3, 1);
    gridLayout_3->addWidget(groupBox_2, 2, 0);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout_3->addWidget(buttonBox, 3, 0);

    // Each field is announced by its label, without the colon.
    label_14->setBuddy(profileName);
    profileName->setAccessibleName(tr_("Profile name"));
    label->setBuddy(serverIP);
    serverIP->setAccessibleName(tr_("Server IP"));
    label_4->setBuddy(serverGamePort);
    serverGamePort->setAccessibleName(tr_("Game port"));
    label_2->setBuddy(serverHttpPort);
    serverHttpPort->setAccessibleName(tr_("HTTP port"));
    label_3->setBuddy(serverPassword);
    serverPassword->setAccessibleName(tr_("Password"));

    // Reading order, top to bottom, the address octets left to right.
    QWidget *order[] = {profileName, serverIP->octetField(0), serverIP->octetField(1),
                        serverIP->octetField(2), serverIP->octetField(3), serverGamePort,
                        serverHttpPort, serverPassword, displayPassword, autoReconnect, buttonBox};
    // Chains each widget to the next one, so the 11 entries give 10 setTabOrder calls.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// The profile is taken by value, and only its fields are copied into the widgets; index and
// passwordLocked are not shown anywhere.
void Vorlix_ProfileModify::setProfile(SProfile profile)
{
    VORLIX_TRACE("Vorlix_ProfileModify::setProfile");
    profileName->setText(profile.name);
    serverIP->setText(profile.host);
    // A port outside 1 to 65535 is clamped by the spin box, so a stored port of 0 would display,
    // and save back, as 1.
    serverGamePort->setValue(profile.game_port);
    serverHttpPort->setValue(profile.http_port);
    serverPassword->setText(profile.password);
    autoReconnect->setChecked(profile.autoReconnect);
}

SProfile Vorlix_ProfileModify::getProfile() const
{
    VORLIX_TRACE("Vorlix_ProfileModify::getProfile");
    SProfile profile;
    // The dialog does not know where the profile is stored. Index is therefore 0, and a caller
    // that replaces an existing profile has to carry the index over itself.
    profile.index = 0;
    profile.name = profileName->text();
    // The address is stored in the form returned by Vorlix_FormCheck::canonicalAddress, not
    // exactly as typed.
    profile.host = Vorlix_FormCheck::canonicalAddress(serverIP->text());
    profile.password = serverPassword->text();
    // Reads the displayed text in base 10. toUShort returns 0 for any text that is not a plain
    // number between 0 and 65535.
    profile.game_port = serverGamePort->text().toUShort(nullptr, 10);
    profile.http_port = serverHttpPort->text().toUShort(nullptr, 10);
    profile.autoReconnect = autoReconnect->isChecked();
    return profile;
}

void Vorlix_ProfileModify::Buttons_Clicked(QAbstractButton *button)
{
    VORLIX_TRACE("Vorlix_ProfileModify::Buttons_Clicked");
    const QString origin = QStringLiteral("Vorlix_ProfileModify::Buttons_Clicked");
    // A null button is logged and otherwise ignored.
    if (!button) {
        logError(origin, QStringLiteral("Button does not exist"));
        return;
    }
    if (button == buttonBox->button(QDialogButtonBox::Save)) {
        bool accepted = false;
        // TryModify reports through accepted whether the check passed. Only then is accept()
        // called; on a failed check the dialog stays open with the entered values kept for
        // correction.
        TryModify(button, accepted);
        if (accepted)
            accept();
    } else if (button == buttonBox->button(QDialogButtonBox::Cancel)) {
        reject();
    } else {
        logError(origin, QStringLiteral("Button incorrect"));
    }
}

void Vorlix_ProfileModify::DisplayPassword()
{
    VORLIX_TRACE("Vorlix_ProfileModify::DisplayPassword");
    // Switches between plain and masked echo each time the box's state changes.
    serverPassword->setEchoMode(displayPassword->isChecked() ? QLineEdit::Normal
                                                             : QLineEdit::Password);
}

void Vorlix_ProfileModify::TryModify(QAbstractButton *button, bool &accepted)
{
    VORLIX_TRACE("Vorlix_ProfileModify::TryModify");
    accepted = false;
    // Save is disabled while the check runs and any error box is open, so it cannot be pressed a
    // second time. It is enabled again on both outcomes.
    button->setEnabled(false);
    Vorlix_FormCheck::Failure failure;
    // The check sees the texts as typed, including the address before canonicalAddress changes it
    // in getProfile.
    if (Vorlix_FormCheck::checkProfile(profileName->text(), serverIP->text(), serverGamePort->text(),
                                       serverHttpPort->text(), serverPassword->text(), &failure)) {
        accepted = true;
    } else {
        logError(QStringLiteral("Vorlix_ProfileModify::TryModify"), failure.logText);
        // The error is both logged and shown in a modal box that has only an OK button.
        QMessageBox::critical(this, translate("General", "Error"), failure.boxText, QMessageBox::Ok,
                              QMessageBox::NoButton);
    }
    button->setEnabled(true);
}
