#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Helpers shared by the tests; they need no widgets (GuiTestSupport.h has those that do).
namespace TestSupport {

// Redirects the process's standard output into a temporary file until stop(); used to read the
// logger's console lines.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();

    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // What was written so far; the capture goes on (for waiting on a line with QTRY_*).
    QString text() const;
    // Restores standard output and returns what was written meanwhile.
    QString stop();

private:
    int savedFd = -1;
    QString path;
};

// Runs the event loop for ms milliseconds: true when happened() stayed false all along. For the
// checks that something does not follow (a second signal, a command that must not be sent);
// everything that must happen is waited for with QTRY_* instead.
bool nothingHappensWithin(int ms, const std::function<bool()> &happened);

// The console commands a simulator started with --verbose logged ("POST /RPC2 command"), in order.
QStringList postedCommands(const QString &simLog);

// Waits for a started server program's one line "listening on ADDRESS:PORT" on standard output;
// the port, or 0 when it ended or did not say so in time.
quint16 listeningPort(QProcess &process, int timeoutMs = 60000);

// Asks a program to end (SIGTERM) and waits, killing it when it will not; its exit code, -1 when
// it crashed or had to be killed. A clean run returns 0 (a sanitizer report makes it non-zero).
int endProcess(QProcess &process);

// Writes text and a line break to a new file at path that only its owner may read (a password).
bool writePrivateFile(const QString &path, const QString &text);

} // namespace TestSupport
