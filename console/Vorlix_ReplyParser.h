#pragma once

#include <QString>

// One variable read-back as the server writes it: "$3" before the name, "$6" before the value.
struct SVariableReading
{
    enum Result { Ok, NoName, NoValue };

    Result result = NoName;
    QString entry;      // the reply's text between the first two "$3" markers
    QString name;       // the variable's name, white space simplified
    QString value;      // the value text as read, white space simplified
    double number = 0;  // the value, when result is Ok
};

// Pure functions that read the server's console replies; they keep no state and log nothing,
// so the pages decide what to log and the CLI and tests can use them directly.
class Vorlix_ReplyParser
{
public:
    // Reads a variable reply; the number uses "." as decimal point whatever the locale.
    static SVariableReading parseVariable(const QString &reply);
};
