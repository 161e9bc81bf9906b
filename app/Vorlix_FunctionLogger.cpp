/*
 * Writes a pair of FUNCTION entries through the context's logger: START from the constructor and
 * END from the destructor. The logger is looked up again at each point, so each entry is dropped
 * if no logger exists then. The trace scope builds such a pair only when the context exists with
 * its debug flag set.
 */
#include "app/Vorlix_FunctionLogger.h"

#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"

namespace {

Vorlix_Logger *contextLogger()
{
    AppContext *context = AppContext::instance();
    return context ? context->logger : nullptr;
}

} // namespace

Vorlix_FunctionLogger::Vorlix_FunctionLogger(const QString &name)
    : name(name)
{
    if (Vorlix_Logger *logger = contextLogger())
        logger->function(name, QStringLiteral("START"));
}

Vorlix_FunctionLogger::~Vorlix_FunctionLogger()
{
    if (Vorlix_Logger *logger = contextLogger())
        logger->function(name, QStringLiteral("END"));
}

Vorlix_TraceScope::Vorlix_TraceScope(const char *name)
{
    const AppContext *context = AppContext::instance();
    if (context && context->debug)
        tracer.emplace(QString::fromLatin1(name));
}
