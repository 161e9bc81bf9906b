#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's icon, its version, who released it and when, and a notice about
// the toolkit it runs on.
class Vorlix_About : public QDialog
{
    Q_OBJECT

public:
    explicit Vorlix_About(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vorlix_About() override;

    // Released on Unix time 1363106213 (12 March 2013, UTC).
    static QString releaseDate();

private:
    void setupUi();

    QLabel *label = nullptr;
    QLabel *version_info = nullptr;
    QLabel *notice = nullptr;
    QPushButton *close_bt = nullptr;
};
