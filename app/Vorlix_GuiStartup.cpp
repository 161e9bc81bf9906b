/*
 * Creates the splash screen and, once the context is built, decides what the user sees first.
 */
#include "app/Vorlix_GuiStartup.h"

#include "app/AppContext.h"
#include "ui/Vorlix_MainWindow.h"
#include "update/Vorlix_SplashScreen.h"

Vorlix_SplashScreen *Vorlix_GuiStartup::makeSplashScreen()
{
    return new Vorlix_SplashScreen();
}

Vorlix_MainWindow *Vorlix_GuiStartup::load(AppContext *context)
{
    // With debug set, the window shows at once and no update check starts. Otherwise, a splash
    // screen that is present shows and runs the check.
    if (!context->debug && context->splashScreen)
        context->splashScreen->show();

    auto *window = new Vorlix_MainWindow();
    if (context->debug)
        window->show();
    else if (context->splashScreen)
        context->splashScreen->checkUpdates();
    return window;
}
