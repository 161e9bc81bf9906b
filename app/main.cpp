/*
 * Runs the GUI program: the shared start-up steps in order, the context with a splash factory, the
 * main window, then the event loop.
 */
#include "app/AppContext.h"
#include "app/Vorlix_GuiStartup.h"
#include "app/Vorlix_Startup.h"
#include "ui/Vorlix_MainWindow.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    auto *app = new QApplication(argc, argv);
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::installMessageHandler();
    QTranslator *translator = Vorlix_Startup::installCatalogue(*app);

    AppContext *context = Vorlix_Startup::buildContext(&Vorlix_GuiStartup::makeSplashScreen);
    Vorlix_MainWindow *window = Vorlix_GuiStartup::load(context);

    const int status = QApplication::exec();

    // The window goes before the translator and the application object, since widgets must not
    // outlive the QApplication.
    delete window;
    delete translator;
    delete app;
    return status;
}
