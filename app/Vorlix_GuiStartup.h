#pragma once

class AppContext;
class Vorlix_MainWindow;
class Vorlix_SplashScreen;

// The GUI's part of start-up, after the shared frame (Vorlix_Startup) has built the context.
namespace Vorlix_GuiStartup {

// The splash screen factory handed to Vorlix_Startup::buildContext.
Vorlix_SplashScreen *makeSplashScreen();

// Shows the splash screen, builds the main window hidden and starts the update check; in a
// debug build (no splash screen) shows the main window at once. The main window shows itself
// when the splash screen reports completed(). The caller owns the window.
Vorlix_MainWindow *load(AppContext *context);

} // namespace Vorlix_GuiStartup
