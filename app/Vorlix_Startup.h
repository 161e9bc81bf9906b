#pragma once

class AppContext;
class QCoreApplication;
class QTranslator;
class Vorlix_SplashScreen;

// The steps of start-up that every program of the project shares (the GUI, the command-line
// client and the simulator run the same frame).
namespace Vorlix_Startup {

// Application and organisation names; both must be set before the settings store is opened.
void setIdentity();

// Registers the types that queued signals carry.
void registerMetaTypes();

// Routes the toolkit's own messages into the logger.
void installMessageHandler();

// Loads ":/translations.qm" and installs it; the result is not checked (without a catalogue
// every lookup returns its key). The translator is owned by the caller.
QTranslator *installCatalogue(QCoreApplication &app);

using SplashFactory = Vorlix_SplashScreen *(*)();

// Builds and publishes the application context: logger, settings file, IP helpers, splash
// screen (when a factory is given and the debug flag is off), then applies the log settings.
AppContext *buildContext(SplashFactory makeSplash = nullptr);

} // namespace Vorlix_Startup
