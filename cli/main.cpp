// vorlix-cli: the admin engine of Vorlix for scripts and terminals.

#include "app/AppContext.h"
#include "app/Vorlix_Logger.h"
#include "app/Vorlix_Startup.h"
#include "cli/Vorlix_CliCommands.h"
#include "cli/Vorlix_CliLocal.h"
#include "cli/Vorlix_CliOptions.h"
#include "cli/Vorlix_CliOutput.h"
#include "cli/Vorlix_CliPassword.h"
#include "cli/Vorlix_CliRunner.h"
#include "core/Vorlix_IPStringUtils.h"
#include "profiles/SProfile.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The shared start-up, kept off standard output: the logger's first notes go to the console
// outputs stored for the GUI, which a script reading our output must never see. The stored
// LOG_* settings stay as they are; only this run's logger is set: silent, or the log file
// with --verbose.
void startQuietly(QCoreApplication &app, bool verbose, std::unique_ptr<QTranslator> &translator)
{
    Vorlix_Startup::setIdentity();
    Vorlix_Startup::registerMetaTypes();
    translator.reset(Vorlix_Startup::installCatalogue(app));

    std::fflush(stdout);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int nullOut = ::open("/dev/null", O_WRONLY);
    if (savedOut >= 0 && nullOut >= 0)
        ::dup2(nullOut, STDOUT_FILENO);
    if (nullOut >= 0)
        ::close(nullOut);

    // Our own log file: a run must never replace the window's log while the window writes it.
    AppContext *context = AppContext::create();
    if (!context->logger)
        context->logger = new Vorlix_Logger();
    context->logger->setLogFileName(QStringLiteral("vorlix-cli"));
    context = Vorlix_Startup::buildContext();
    context->logger->setLogOutputs(verbose ? quint32(Vorlix_Logger::FILE) : 0u);
    Vorlix_Startup::installMessageHandler();

    std::fflush(stdout);
    if (savedOut >= 0) {
        ::dup2(savedOut, STDOUT_FILENO);
        ::close(savedOut);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    Vorlix_CliOptions options;
    if (!options.parse(QCoreApplication::arguments())) {
        Vorlix_CliOutput::printError(options.error);
        return Vorlix_CliOptions::UsageError;
    }
    if (options.helpRequested || options.versionRequested) {
        Vorlix_CliOutput::print(options.helpText);
        return Vorlix_CliOptions::Success;
    }

    std::unique_ptr<QTranslator> translator;
    startQuietly(app, options.verbose, translator);

    if (!options.needsServer())
        return Vorlix_CliCommands::find(options.command)->local(options);

    Vorlix_CliRunner runner(options);
    const int refused = runner.prepare();
    if (refused >= 0)
        return refused;

    QString host = options.host;
    quint16 httpPort = options.httpPort;
    quint16 gamePort = options.gamePort;
    QString password;
    QString error;
    if (!options.profile.isEmpty()) {
        SProfile profile;
        bool secretStoreUnavailable = false;
        if (!Vorlix_CliLocal::findProfile(options.profile, profile, error, &secretStoreUnavailable)) {
            Vorlix_CliOutput::printError(error);
            return Vorlix_CliOptions::UsageError;
        }
        // Options given beside a profile override its fields.
        if (!options.hasHost)
            host = profile.host;
        if (!options.hasHttpPort)
            httpPort = profile.http_port;
        if (!options.hasGamePort)
            gamePort = profile.game_port;
        if (!profile.passwordLocked && options.passwordFile.isEmpty())
            password = profile.password;
        if (profile.passwordLocked && options.passwordFile.isEmpty()) {
            // Say why the saved password is missing, not merely that there is none.
            const QString why = secretStoreUnavailable
                                    ? QStringLiteral("The saved password of profile '%1' cannot be read because the secret "
                                                     "store (keyring) is locked or unavailable: unlock or start it and try "
                                                     "again, or give the password with --password-file FILE or VORLIX_PASSWORD")
                                    : QStringLiteral("The saved password of profile '%1' cannot be read with this account's "
                                                     "key: give it with --password-file FILE or VORLIX_PASSWORD, or save the "
                                                     "profile again");
            if (qgetenv("VORLIX_PASSWORD").isEmpty() && !::isatty(STDIN_FILENO)) {
                Vorlix_CliOutput::printError(why.arg(options.profile));
                return Vorlix_CliOptions::UsageError;
            }
            if (qgetenv("VORLIX_PASSWORD").isEmpty())
                Vorlix_CliOutput::printError(why.arg(options.profile));
        }
    }
    // The address as written, read in decimal: left to the socket, 127.0.0.010 would be taken
    // as octal and reach 127.0.0.8.
    bool isAddress = false;
    const QStringList octets = Vorlix_IPStringUtils().split(host, isAddress);
    if (!isAddress) {
        Vorlix_CliOutput::printError(
            QStringLiteral("'%1' is not an IPv4 address (four numbers 0-255 joined by dots)").arg(host));
        return Vorlix_CliOptions::UsageError;
    }
    host = octets.join(QLatin1Char('.'));
    if (password.isEmpty() && !Vorlix_CliPassword::read(options.passwordFile, password, error)) {
        Vorlix_CliOutput::printError(error);
        return Vorlix_CliOptions::UsageError;
    }
    return runner.run(host, httpPort, gamePort, password);
}
