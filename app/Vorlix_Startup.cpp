/*
 * Implements the start-up steps shared by every program: naming the application, registering
 * queued-signal types, routing toolkit messages to the logger, installing the catalogue and
 * building the context. buildContext fills only members that are still empty, so a second call
 * reuses what exists. It creates the logger before the settings file, so the settings file's
 * warnings and errors already reach a logger.
 */
#include "app/Vorlix_Startup.h"

#include "app/AppContext.h"
#include "app/AppIdentity.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_SettingsFile.h"
#include "console/SServer.h"
#include "core/Vorlix_IPStringUtils.h"
#include "net/Vorlix_HttpClient.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QTranslator>

namespace {

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    AppContext *context = AppContext::instance();
    if (!context || !context->logger)
        return; // messages before the logger exists are lost
    // The message type is written as its integer value; a warning, for example, appears as
    // Type:'1' (QtWarningMsg).
    context->logger->qt(QStringLiteral("Type:'%1', Message:'%2'").arg(int(type)).arg(message));
}

} // namespace

void Vorlix_Startup::setIdentity()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(Vorlix::kApplicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(Vorlix::kOrganisationName));
}

void Vorlix_Startup::registerMetaTypes()
{
    // One type is registered under two names, so queued signals declared with either spelling can
    // carry it.
    qRegisterMetaType<Vorlix_HttpClient::Error>("QHttp::Error");
    qRegisterMetaType<Vorlix_HttpClient::Error>("Vorlix_HttpClient::Error");
    qRegisterMetaType<SServer>("SServer");
}

void Vorlix_Startup::installMessageHandler()
{
    qInstallMessageHandler(messageHandler);
}

QTranslator *Vorlix_Startup::installCatalogue(QCoreApplication &app)
{
    auto *translator = new QTranslator();
    (void)translator->load(QString::fromLatin1(Vorlix::kCatalogueResource));
    app.installTranslator(translator);
    return translator;
}

AppContext *Vorlix_Startup::buildContext(SplashFactory makeSplash)
{
    AppContext *context = AppContext::create();
    context->debug = Vorlix::kDebugBuild;

    if (!context->logger)
        context->logger = new Vorlix_Logger();
    if (!context->settingsFile)
        context->settingsFile = new Vorlix_SettingsFile();
    if (!context->ipHelpers.utils)
        context->ipHelpers.utils = new Vorlix_IPStringUtils();
    // No splash screen is made in a debug build, which is what lets Vorlix_GuiStartup::load show
    // the main window directly.
    if (makeSplash && !context->debug && !context->splashScreen)
        context->splashScreen = makeSplash();

    // The masks are applied only after the settings file has written any missing defaults. Until
    // then the logger keeps its built-in masks: all seven types, console output only.
    context->logger->setLogTypes(context->settingsFile->getValueString(QStringLiteral("LOG_TYPES")));
    context->logger->setLogOutputs(context->settingsFile->getValueString(QStringLiteral("LOG_OUTPUT")));
    return context;
}
