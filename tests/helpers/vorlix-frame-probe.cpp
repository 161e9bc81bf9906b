// Runs the shared start-up steps of the program and then one scenario chosen by argument, so
// that tests can watch a whole process: its console lines, its log file and its exit status.
//
//   quit            end the event loop normally
//   fatal-in-loop   log a fatal error from a timer while the loop runs
//   fatal-in-thread log a fatal error from another thread while the loop runs
//   fatal-at-start  log a fatal error before the loop, then quit normally from the loop
//   qt-warning      raise a toolkit warning, then quit
//   abort           log an error, then die through qFatal() while the loop runs
//   no-app          log to console and file before any application object exists: the
//                   program folder is then unknown (the toolkit warns about it from inside
//                   the logger) and the file goes to the per-user data folder

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_Startup.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "no-app") == 0) {
        Vorlix_Startup::setIdentity();
        Vorlix_Startup::installMessageHandler();
        AppContext *context = AppContext::create();
        context->logger = new Vorlix_Logger();
        context->logger->setLogOutputs(Vorlix_Logger::CONSOLE | Vorlix_Logger::FILE);
        logInfo(QStringLiteral("Probe::run"), QStringLiteral("without application"));
        return 0;
    }

    auto *app = new QCoreApplication(argc, argv);
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    Vorlix_Startup::installMessageHandler();
    QTranslator *translator = Vorlix_Startup::installCatalogue(*app);
    Vorlix_Startup::buildContext();

    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("quit");
    const QString function = QStringLiteral("Probe::run");

    if (scenario == QLatin1String("quit")) {
        QTimer::singleShot(0, app, &QCoreApplication::quit);
    } else if (scenario == QLatin1String("fatal-in-loop")) {
        QTimer::singleShot(0, app, [function] {
            logFatal(function, QStringLiteral("fatal in loop"));
            logInfo(function, QStringLiteral("after fatal"));
        });
    } else if (scenario == QLatin1String("fatal-in-thread")) {
        QTimer::singleShot(0, app, [function] {
            QThread *worker = QThread::create([function] {
                logFatal(function, QStringLiteral("fatal in thread"));
            });
            worker->start();
            worker->wait();
            delete worker;
        });
    } else if (scenario == QLatin1String("fatal-at-start")) {
        logFatal(function, QStringLiteral("fatal at start"));
        QTimer::singleShot(0, app, [function] {
            logInfo(function, QStringLiteral("loop ran"));
            QCoreApplication::quit();
        });
    } else if (scenario == QLatin1String("qt-warning")) {
        QTimer::singleShot(0, app, [] {
            qWarning("probe warning %d", 42);
            QCoreApplication::quit();
        });
    } else if (scenario == QLatin1String("abort")) {
        QTimer::singleShot(0, app, [function] {
            logError(function, QStringLiteral("last words"));
            qFatal("probe gives up");
        });
    } else {
        std::fprintf(stderr, "unknown scenario\n");
        return 2;
    }

    const int status = QCoreApplication::exec();

    delete translator;
    delete app;
    return status;
}
