#pragma once

#include <QString>

// Global log helpers: each writes through the application context's logger and does nothing
// while the context or its logger does not exist yet.
void logInfo(const QString &function, const QString &message);
void logWarning(const QString &function, const QString &message);
void logError(const QString &function, const QString &message);

// Writes a FATAL_ERROR entry, then "APPLICATION SHUTTING DOWN...", then asks the event loop to
// end with exit status -1 (which has no effect before the loop runs).
void logFatal(const QString &function, const QString &message);
