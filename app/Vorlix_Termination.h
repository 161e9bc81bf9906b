#pragma once

class QCoreApplication;

// For the headless programs: SIGTERM and SIGINT end the event loop, so the process exits
// normally (destructors and leak checks run).
class Vorlix_Termination
{
public:
    static void quitOnSignals(QCoreApplication &app);
};
