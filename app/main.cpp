#include "app/AppContext.h"
#include "app/Vorlix_Startup.h"
#include "ui/Vorlix_MainWindow.h"
#include "update/Vorlix_SplashScreen.h"

#include <QApplication>
#include <QTranslator>

namespace {

Vorlix_SplashScreen *makeSplashScreen()
{
    return new Vorlix_SplashScreen();
}

} // namespace

int main(int argc, char *argv[])
{
    auto *app = new QApplication(argc, argv);
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::installMessageHandler();
    QTranslator *translator = Vorlix_Startup::installCatalogue(*app);

    AppContext *context = Vorlix_Startup::buildContext(&makeSplashScreen);
    if (!context->debug && context->splashScreen)
        context->splashScreen->show();

    auto *window = new Vorlix_MainWindow();
    if (context->debug)
        window->show();
    else if (context->splashScreen)
        context->splashScreen->checkUpdates();

    const int status = QApplication::exec();

    delete window;
    delete translator;
    delete app;
    return status;
}
