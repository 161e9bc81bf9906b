#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The update notice: says that a new version has been released and links to its download. It
// lives on its own once shown and deletes itself when closed.
//
// The download address comes from the network over plain HTTP: it is escaped before it goes
// into the rich text, and only an http or https address becomes a link; anything else is shown
// as plain text and never opened.
class Vorlix_UpdateWin : public QDialog
{
    Q_OBJECT

public:
    explicit Vorlix_UpdateWin(const QString &address, QWidget *parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vorlix_UpdateWin() override;

    // The rich text shown for a download address.
    static QString noticeText(const QString &address);

private Q_SLOTS:
    void openLink(const QString &link);
    void release();

private:
    void setupUi();

    QLabel *iconLabel = nullptr;
    QLabel *text = nullptr;
    QPushButton *ok_bt = nullptr;
};
