#include "app/Log.h"

#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"

#include <QCoreApplication>

namespace {

Vorlix_Logger *contextLogger()
{
    AppContext *context = AppContext::instance();
    return context ? context->logger : nullptr;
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
    QCoreApplication::exit(-1);
}
