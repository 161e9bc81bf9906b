/*
 * Holds the one context in a file-local pointer that create() allocates once and instance()
 * returns.
 */
#include "app/AppContext.h"

namespace {
AppContext *g_context = nullptr;
}

AppContext *AppContext::instance()
{
    return g_context;
}

AppContext *AppContext::create()
{
    if (!g_context)
        g_context = new AppContext();
    return g_context;
}
