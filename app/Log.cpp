#include "app/Log.h"

#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

Vorlix_Logger *contextLogger()
{
    AppContext *context = AppContext::instance();
    return context ? context->logger : nullptr;
}

// Ends the application's event loop with status -1. Before the loop runs this does nothing:
// QCoreApplication::exit() would not stop a later exec() either, but it would already emit
// aboutToQuit() in the middle of start-up.
void exitRunningLoop()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread()->loopLevel() > 0)
        QCoreApplication::exit(-1);
}

void requestExit()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        exitRunningLoop();
    else if (app->thread()->loopLevel() > 0) // the event loops belong to the application's thread
        QMetaObject::invokeMethod(app, &exitRunningLoop, Qt::QueuedConnection);
}

} // namespace

void logInfo(const QString &function, const QString &message)
{
    if (Vorlix_Logger *logger = contextLogger())
        logger->info(function, message);
}

void logWarning(const QString &function, const QString &message)
{
    if (Vorlix_Logger *logger = contextLogger())
        logger->warning(function, message);
}

void logError(const QString &function, const QString &message)
{
    if (Vorlix_Logger *logger = contextLogger())
        logger->error(function, message);
}

void logFatal(const QString &function, const QString &message)
{
    if (Vorlix_Logger *logger = contextLogger()) {
        logger->fatal(function, message);
        logger->info(function, QStringLiteral("APPLICATION SHUTTING DOWN..."));
    }
    requestExit();
}
