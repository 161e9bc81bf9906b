#pragma once

#include "profiles/SProfile.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class Vorlix_IPTextBox;

// "Edit Profile": one stored profile in a form of its own. Save closes it only when the form
// passes its checks; Cancel closes it at once.
class Vorlix_ProfileModify : public QDialog
{
    Q_OBJECT

public:
    explicit Vorlix_ProfileModify(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vorlix_ProfileModify() override;

    void setProfile(SProfile profile);
    // The form's values as a new profile (index 0).
    SProfile getProfile() const;

private Q_SLOTS:
    void Buttons_Clicked(QAbstractButton *button);
    void DisplayPassword();

private:
    void setupUi();
    void TryModify(QAbstractButton *button, bool &accepted);

    QGridLayout *gridLayout_3 = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_14 = nullptr;
    QLineEdit *profileName = nullptr;
    QGroupBox *groupBox = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *label = nullptr;
    Vorlix_IPTextBox *serverIP = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *serverGamePort = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *serverHttpPort = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *serverPassword = nullptr;
    QCheckBox *displayPassword = nullptr;
    QCheckBox *autoReconnect = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
