#include "update/Vorlix_SplashScreen.h"

#include <QTimer>

Vorlix_SplashScreen::Vorlix_SplashScreen()
    : QDialog(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    resize(466, 243);
}

Vorlix_SplashScreen::~Vorlix_SplashScreen() = default;

void Vorlix_SplashScreen::setAction(int)
{
    Q_EMIT value_changed();
    progress += 11;
    if (progress + 1 > 99)
        Q_EMIT completed();
}

void Vorlix_SplashScreen::checkUpdates()
{
    setAction(7);
    QTimer::singleShot(0, this, [this] { setAction(8); });
}
