#pragma once

#include <QString>

#include <optional>

// Writes a FUNCTION entry "START" when a traced operation begins and "END" when it returns.
class Vorlix_FunctionLogger
{
public:
    explicit Vorlix_FunctionLogger(const QString &name);
    virtual ~Vorlix_FunctionLogger();

    Vorlix_FunctionLogger(const Vorlix_FunctionLogger &) = delete;
    Vorlix_FunctionLogger &operator=(const Vorlix_FunctionLogger &) = delete;

private:
    QString name;
};

// Creates a tracer only while the debug flag of the application context is on, so a normal
// build writes no FUNCTION entries and pays almost nothing.
class Vorlix_TraceScope
{
public:
    explicit Vorlix_TraceScope(const char *name);

private:
    std::optional<Vorlix_FunctionLogger> tracer;
};

#define VORLIX_TRACE_CONCAT2(a, b) a##b
#define VORLIX_TRACE_CONCAT(a, b) VORLIX_TRACE_CONCAT2(a, b)
// Opens a function-trace scope for the rest of the enclosing block.
#define VORLIX_TRACE(name) \
    const Vorlix_TraceScope VORLIX_TRACE_CONCAT(vorlixTraceScope_, __LINE__)(name)
