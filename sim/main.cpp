// vorlix-sim: a simulated Crysis 3 admin service (CryHTTP) on loopback, for tests and demos.

#include "app/Vorlix_Termination.h"
#include "sim/SimServer.h"
#include "sim/SimState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>

#include <cstdio>

namespace {

// Every refusal of an argument or start-up failure goes through here, so each one prints its
// reason on standard error and gives the exit status 2.
int fail(const QString &message)
{
    std::fprintf(stderr, "vorlix-sim: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// Kept at namespace scope so applyListOptions can read these options from the parser without main
// passing them in. The default "0" makes value() return "0" when the option is not given, so the
// count check passes.
const QCommandLineOption bansOption(QStringLiteral("bans"),
                                    QStringLiteral("Start with this many generated bans, 0 to 1000000 (default 0)."),
                                    QStringLiteral("count"), QStringLiteral("0"));
const QCommandLineOption reservedSlotsOption(QStringLiteral("reserved-slots"),
                                             QStringLiteral("Start with this many generated reserved slots, 0 to "
                                                            "1000000 (default 0); turns the slot system on."),
                                             QStringLiteral("count"), QStringLiteral("0"));

// Fills the lists that --bans and --reserved-slots ask for; an error text when a count is wrong.
QString applyListOptions(const QCommandLineParser &parser, SimState &state)
{
    bool ok = false;
    const int bans = parser.value(bansOption).toInt(&ok);
    // toInt() clears ok for text that is not a number or does not fit in an int. The message
    // quotes the raw text as given, for example "invalid --bans abc (0 to 1000000)".
    if (!ok || bans < 0 || bans > 1000000)
        return QStringLiteral("invalid --bans %1 (0 to 1000000)").arg(parser.value(bansOption));
    const int slotCount = parser.value(reservedSlotsOption).toInt(&ok);
    if (!ok || slotCount < 0 || slotCount > 1000000)
        return QStringLiteral("invalid --reserved-slots %1 (0 to 1000000)").arg(parser.value(reservedSlotsOption));
    // Both counts are checked before either list is filled. A wrong --reserved-slots therefore
    // leaves the state without the generated bans as well.
    state.addGeneratedBans(bans);
    state.addGeneratedSlots(slotCount);
    // An empty text means both lists were filled; main treats any other text as the reason to
    // stop.
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before parser.process(app), which reads the arguments
    // through it and uses the name and version set next for --help and --version.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlix-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Crysis 3 dedicated server admin service: XML-RPC over HTTP/1.1 on \"/RPC2\".\n"
        "The admin password comes from --password-file or the environment variable VORLIX_SIM_PASSWORD."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption bindOption(QStringLiteral("bind"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one (default 0)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption passwordFileOption(QStringLiteral("password-file"),
                                                QStringLiteral("File whose first line is the admin password."),
                                                QStringLiteral("file"));
    const QCommandLineOption playersOption(QStringLiteral("players"), QStringLiteral("Number of connected players (default 4)."),
                                           QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption manifestOption(QStringLiteral("manifest"),
                                            QStringLiteral("Serve this file as the update manifest on GET."),
                                            QStringLiteral("file"));
    const QCommandLineOption closeAfterOption(QStringLiteral("close-after"),
                                              QStringLiteral("Close each connection after this many replies."),
                                              QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), QStringLiteral("Delay every reply by this many milliseconds."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Accept connections but never answer."));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"), QStringLiteral("Answer with a body that is not XML."));
    const QCommandLineOption oversizedOption(QStringLiteral("oversized"), QStringLiteral("Answer with a 20 MiB body."));
    const QCommandLineOption chunkedOption(QStringLiteral("chunked"), QStringLiteral("Send replies with chunked transfer coding."));
    const QCommandLineOption clockRateOption(QStringLiteral("clock-rate"),
                                             QStringLiteral("Run the server's clock (round time, ban times) this many "
                                                            "times faster, 1 to 3600 (default 1)."),
                                             QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption restartAfterOption(QStringLiteral("restart-after"),
                                                QStringLiteral("Restart every this many seconds of service: drop every "
                                                               "connection, stop listening for the restart pause, then "
                                                               "listen again on the same port (default 0: never)."),
                                                QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption restartPauseOption(QStringLiteral("restart-pause"),
                                                QStringLiteral("How long a restart keeps the service away, 0 to 600 "
                                                               "(default 2)."),
                                                QStringLiteral("seconds"), QStringLiteral("2"));
    const QCommandLineOption unknownVariablesOption(QStringLiteral("unknown-variables"),
                                                    QStringLiteral("Comma-separated variables this server does not know."),
                                                    QStringLiteral("names"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log every request to standard error (never the password)."));
    parser.addOption(unknownVariablesOption);
    parser.addOptions({bansOption, reservedSlotsOption});
    parser.addOptions({bindOption, portOption, passwordFileOption, playersOption, manifestOption, closeAfterOption,
                       delayOption, silentOption, garbageOption, oversizedOption, chunkedOption, clockRateOption,
                       restartAfterOption, restartPauseOption, verboseOption});
    // process() ends the program on --help and --version. It also ends the program with an error
    // on an unknown option or a missing option value, so every later value() call sees a
    // well-formed command line.
    parser.process(app);

    QString password;
    // A password file wins over the environment variable. Only its first line is read, at most
    // 4096 bytes. CR and LF are removed, so a line ending such as "\r\n" never becomes part of the
    // password.
    if (parser.isSet(passwordFileOption)) {
        QFile file(parser.value(passwordFileOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the password file %1").arg(file.fileName()));
        password = QString::fromUtf8(file.readLine(4096)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    } else {
        password = qEnvironmentVariable("VORLIX_SIM_PASSWORD");
    }
    // This also refuses a password file whose first line is empty.
    if (password.isEmpty())
        return fail(QStringLiteral("no admin password: give --password-file FILE or set VORLIX_SIM_PASSWORD"));

    // One ok flag serves every numeric check below; each toInt() or toUInt() call sets it again
    // before it is tested.
    bool ok = false;
    // QHostAddress only parses address literals, so a host name such as "localhost" gives a null
    // address and is refused.
    const QHostAddress address(parser.value(bindOption));
    if (address.isNull())
        return fail(QStringLiteral("invalid bind address %1").arg(parser.value(bindOption)));
    const uint port = parser.value(portOption).toUInt(&ok);
    // The upper bound is checked here because the port is later narrowed to quint16. Without it,
    // "70000" would parse and then wrap around. Port 0 lets the system choose, and the line
    // printed below shows the port actually bound.
    if (!ok || port > 65535)
        return fail(QStringLiteral("invalid port %1").arg(parser.value(portOption)));
    const int players = parser.value(playersOption).toInt(&ok);
    if (!ok || players < 0 || players > 64)
        return fail(QStringLiteral("invalid player count %1 (0 to 64)").arg(parser.value(playersOption)));

    // Collects the fault settings that are handed to SimServer. Negative counts and delays are
    // refused; the flags below are set only by the presence of their option.
    SimFaults faults;
    faults.closeAfter = parser.value(closeAfterOption).toInt(&ok);
    if (!ok || faults.closeAfter < 0)
        return fail(QStringLiteral("invalid --close-after %1").arg(parser.value(closeAfterOption)));
    faults.delayMs = parser.value(delayOption).toInt(&ok);
    if (!ok || faults.delayMs < 0)
        return fail(QStringLiteral("invalid --delay %1").arg(parser.value(delayOption)));
    faults.silent = parser.isSet(silentOption);
    faults.garbage = parser.isSet(garbageOption);
    faults.oversized = parser.isSet(oversizedOption);
    faults.chunked = parser.isSet(chunkedOption);

    const int clockRate = parser.value(clockRateOption).toInt(&ok);
    // Rates from 1 to 3600 are accepted here; setClockRate() would only raise values below 1.
    if (!ok || clockRate < 1 || clockRate > 3600)
        return fail(QStringLiteral("invalid --clock-rate %1 (1 to 3600)").arg(parser.value(clockRateOption)));

    const int restartAfter = parser.value(restartAfterOption).toInt(&ok);
    if (!ok || restartAfter < 0 || restartAfter > 86400)
        return fail(QStringLiteral("invalid --restart-after %1 (0 to 86400)").arg(parser.value(restartAfterOption)));
    const double restartPause = parser.value(restartPauseOption).toDouble(&ok);
    // The condition is written negated so that NaN is refused too, since every comparison with NaN
    // is false. Fractional seconds are allowed, for example 1.5.
    if (!ok || !(restartPause >= 0 && restartPause <= 600))
        return fail(QStringLiteral("invalid --restart-pause %1 (0 to 600)").arg(parser.value(restartPauseOption)));

    // This only checks that the manifest file exists; SimServer is given the path, not the
    // contents.
    if (parser.isSet(manifestOption) && !QFile::exists(parser.value(manifestOption)))
        return fail(QStringLiteral("manifest file %1 does not exist").arg(parser.value(manifestOption)));

    // The state is built with the bound address in text form, and it gets its clock rate, unknown
    // variables and generated lists before the server is built on it. It is declared before the
    // server, so it is destroyed after the server.
    SimState state(password, players, address.toString());
    state.setClockRate(clockRate);
    if (parser.isSet(unknownVariablesOption))
        state.setUnknownVariables(parser.value(unknownVariablesOption).split(QLatin1Char(','), Qt::SkipEmptyParts));
    const QString listError = applyListOptions(parser, state);
    if (!listError.isEmpty())
        return fail(listError);
    SimServer server(&state, faults);
    server.setVerbose(parser.isSet(verboseOption));
    // The pause is turned into whole milliseconds by truncation, for example 1.5 s gives 1500 and
    // 0.0004 s gives 0.
    server.setRestart(restartAfter, int(restartPause * 1000));
    if (parser.isSet(manifestOption))
        server.setManifestFile(parser.value(manifestOption));
    // Fails, for example, when the port is already in use; the server's error text is passed on in
    // the message.
    if (!server.listen(address, quint16(port)))
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(server.errorString()));

    Vorlix_Termination::quitOnSignals(app);
    // The printed port is the bound one, which matters when 0 was asked for. The flush is needed
    // because stdout to a pipe is fully buffered, and a test waiting for this line would otherwise
    // not see it.
    std::printf("listening on %s:%u\n", server.address().toString().toLatin1().constData(), unsigned(server.port()));
    std::fflush(stdout);
    // The exit status of the event loop becomes the exit status of the program.
    return app.exec();
}
