#pragma once

class Vorlix_IPStringUtils;
class Vorlix_Logger;
class Vorlix_SettingsFile;
class Vorlix_SplashScreen;

// Holder for the shared IPv4 text helpers.
struct SIPHelpers
{
    Vorlix_IPStringUtils *utils = nullptr;
};

// The process-wide application context. Created once during start-up, published before any of
// its members exists, and never torn down: it and its members live until the process ends.
class AppContext
{
public:
    // The published context, or nullptr before start-up has created it.
    static AppContext *instance();

    // Creates and publishes the context with every member empty; returns the existing one when
    // called again.
    static AppContext *create();

    SIPHelpers ipHelpers;
    Vorlix_Logger *logger = nullptr;
    Vorlix_SettingsFile *settingsFile = nullptr;
    Vorlix_SplashScreen *splashScreen = nullptr;
    bool debug = false;

private:
    AppContext() = default;
};
