#pragma once

#include <QDialog>

// The window shown while the program starts. The main window and the console pages report
// their loading actions to it; the ninth report emits completed().
class Vorlix_SplashScreen : public QDialog
{
    Q_OBJECT

public:
    Vorlix_SplashScreen();
    ~Vorlix_SplashScreen() override;

    void setAction(int number);
    void checkUpdates();

Q_SIGNALS:
    void value_changed();
    void completed();

private:
    int progress = 0;
};
