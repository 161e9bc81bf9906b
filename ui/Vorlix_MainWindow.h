#pragma once

#include <QMainWindow>

// The program's main window.
class Vorlix_MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    Vorlix_MainWindow();
    ~Vorlix_MainWindow() override;

private Q_SLOTS:
    void Program_Loaded();
};
