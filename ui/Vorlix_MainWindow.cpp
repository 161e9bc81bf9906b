#include "ui/Vorlix_MainWindow.h"

#include "app/AppContext.h"
#include "app/AppIdentity.h"
#include "update/Vorlix_SplashScreen.h"

Vorlix_MainWindow::Vorlix_MainWindow()
{
    AppContext *context = AppContext::instance();
    if (context && !context->debug && context->splashScreen) {
        connect(context->splashScreen, &Vorlix_SplashScreen::completed, this,
                &Vorlix_MainWindow::Program_Loaded, Qt::QueuedConnection);
        for (int action = 0; action <= 6; ++action)
            context->splashScreen->setAction(action);
    }
    resize(1150, 535);
    hide();
    setWindowTitle(QStringLiteral("%1 %2").arg(QString::fromLatin1(Vorlix::kProgramTitle),
                                               QString::fromLatin1(Vorlix::kVersion)));
}

Vorlix_MainWindow::~Vorlix_MainWindow() = default;

void Vorlix_MainWindow::Program_Loaded()
{
    AppContext *context = AppContext::instance();
    if (context && context->splashScreen) {
        delete context->splashScreen;
        context->splashScreen = nullptr;
    }
    show();
}
