#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// "Save Profile As": asks for the name under which the connection form is stored. Save closes
// it only when the name passes its check; Cancel closes it at once.
class Vorlix_ProfileSave : public QDialog
{
    Q_OBJECT

public:
    explicit Vorlix_ProfileSave(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vorlix_ProfileSave() override;

    // The name as typed; the caller simplifies it.
    QString getProfileName() const;

private Q_SLOTS:
    void Buttons_Clicked(QAbstractButton *button);

private:
    void setupUi();
    void TrySave(QAbstractButton *button, bool &accepted);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *profileName = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
