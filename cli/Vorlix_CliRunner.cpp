#include "cli/Vorlix_CliRunner.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "cli/Vorlix_CliOptions.h"
#include "cli/Vorlix_CliOutput.h"
#include "console/Vorlix_ConsoleCommands.h"
#include "cli/Vorlix_CliCatalogue.h"
#include "console/Vorlix_DurationText.h"
#include "console/Vorlix_GameCatalogue.h"
#include "console/Vorlix_ListExport.h"
#include "console/Vorlix_VariableTable.h"
#include "net/Vorlix_CryHttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

QString variableText(const SVariableDefinition &definition, double value)
{
    return QString::number(value, 'f', definition.decimals);
}

// The value typed for a variable, read with "." as the decimal point whatever the locale.
bool readValue(const SVariableDefinition &definition, const QString &text, double &value, QString &error)
{
    const QString name = QString::fromLatin1(definition.name);
    const QString range = QStringLiteral("%1 to %2").arg(variableText(definition, definition.minimum),
                                                         variableText(definition, definition.maximum));
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        error = QStringLiteral("'%1' is not a number; %2 takes %3").arg(text, name, range);
        return false;
    }
    const int point = int(text.indexOf(QLatin1Char('.')));
    const int decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    if (decimals > definition.decimals) {
        error = definition.decimals == 0
                    ? QStringLiteral("%1 takes whole numbers only, not '%2'").arg(name, text)
                    : QStringLiteral("%1 takes at most %2 decimals, not '%3'").arg(name).arg(definition.decimals).arg(text);
        return false;
    }
    if (value < definition.minimum || value > definition.maximum) {
        error = QStringLiteral("%1 is out of range for %2 (%3)").arg(text, name, range);
        return false;
    }
    return true;
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("00:00:00");
}

} // namespace

Vorlix_CliRunner::Vorlix_CliRunner(const Vorlix_CliOptions &options, QObject *parent)
    : QObject(parent)
    , options(options)
{
}

Vorlix_CliRunner::~Vorlix_CliRunner()
{
    delete session;
}

QStringList Vorlix_CliRunner::plannedCommands() const
{
    QStringList commands;
    for (const Step &step : steps)
        commands += step.commands;
    return commands;
}

bool Vorlix_CliRunner::isErrorReply(const QString &reply)
{
    return reply.trimmed().startsWith(QLatin1String("[Error]"));
}

int Vorlix_CliRunner::refuse(int code, const QString &message)
{
    Vorlix_CliOutput::printError(message);
    return code;
}

void Vorlix_CliRunner::addAction(const QString &command)
{
    Step step;
    step.kind = Step::Action;
    step.commands.append(command);
    steps.append(step);
}

int Vorlix_CliRunner::prepare()
{
    VORLIX_TRACE("Vorlix_CliRunner::prepare");
    const QString &command = options.command;
    const QStringList &words = options.words;
    QString built;
    QString error;

    auto readStep = [this](Step::Kind kind, const QString &text) {
        Step step;
        step.kind = kind;
        step.commands.append(text);
        steps.append(step);
    };
    auto variableStep = [this](int index) {
        const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
        QString text;
        Vorlix_ConsoleCommands::readVariable(QString::fromLatin1(definition.name), text);
        Step step;
        step.kind = Step::Variable;
        step.commands.append(text);
        step.variable = index;
        steps.append(step);
    };
    auto variableIndex = [](const QString &name) {
        const SVariableDefinition *definition = Vorlix_VariableTable::find(name);
        return definition ? int(definition - Vorlix_VariableTable::variables().constData()) : -1;
    };
    // A player name goes into a command only when it cannot smuggle in one of its own.
    auto playerAction = [&](bool (*builder)(const QString &, QString &, QString *)) {
        if (!builder(words.first(), built, &error))
            return refuse(Vorlix_CliOptions::Refused, QStringLiteral("Refused the name: %1").arg(error));
        addAction(built);
        return -1;
    };

    if (command == QLatin1String("status")) {
        readStep(Step::Status, Vorlix_ConsoleCommands::status());
    } else if (command == QLatin1String("bans")) {
        readStep(Step::Bans, Vorlix_ConsoleCommands::banStatus());
    } else if (command == QLatin1String("slots")) {
        readStep(Step::Slots, Vorlix_ConsoleCommands::reservedSlotList());
    } else if (command == QLatin1String("kick")) {
        return playerAction(&Vorlix_ConsoleCommands::kick);
    } else if (command == QLatin1String("ban")) {
        return playerAction(&Vorlix_ConsoleCommands::ban);
    } else if (command == QLatin1String("unban")) {
        return playerAction(&Vorlix_ConsoleCommands::banRemove);
    } else if (command == QLatin1String("reserve")) {
        return playerAction(&Vorlix_ConsoleCommands::addReservedSlot);
    } else if (command == QLatin1String("unreserve")) {
        return playerAction(&Vorlix_ConsoleCommands::removeReservedSlot);
    } else if (command == QLatin1String("vars")) {
        for (int i = 0; i < Vorlix_VariableTable::variables().size(); ++i)
            variableStep(i);
    } else if (command == QLatin1String("get")) {
        for (const QString &name : words) {
            const int index = variableIndex(name);
            if (index < 0)
                return refuse(Vorlix_CliOptions::UsageError,
                              QStringLiteral("Unknown variable '%1' (see 'vars')").arg(name));
            variableStep(index);
        }
    } else if (command == QLatin1String("set")) {
        const int index = variableIndex(words.at(0));
        if (index < 0)
            return refuse(Vorlix_CliOptions::UsageError,
                          QStringLiteral("Unknown variable '%1' (see 'vars')").arg(words.at(0)));
        const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
        double value = 0;
        if (!readValue(definition, words.at(1), value, error))
            return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Not sent: %1").arg(error));
        if (!Vorlix_ConsoleCommands::setVariable(QString::fromLatin1(definition.name),
                                                 variableText(definition, value), built, &error))
            return refuse(Vorlix_CliOptions::Refused, error);
        addAction(built);
    } else if (command == QLatin1String("map") || command == QLatin1String("playlist")) {
        const Vorlix_CliCatalogue catalogue;
        const QList<SGameRule *> &modes = catalogue.modes;
        const QList<SMap *> &maps = catalogue.maps;
        const QList<SModifier *> &modifiers = catalogue.modifiers;

        const SGameRule *mode = Vorlix_GameCatalogue::findGameRule(modes, words.at(0));
        if (!mode)
            return refuse(Vorlix_CliOptions::UsageError,
                          QStringLiteral("Unknown game mode '%1' (see 'modes')").arg(words.at(0)));
        if (command == QLatin1String("map")) {
            const SMap *map = Vorlix_GameCatalogue::findMap(maps, words.at(1));
            if (!map)
                return refuse(Vorlix_CliOptions::UsageError,
                              QStringLiteral("Unknown map '%1' (see 'maps')").arg(words.at(1)));
            if (!Vorlix_GameCatalogue::isCompatible(map->gameRulesMask, mode->flag))
                return refuse(Vorlix_CliOptions::UsageError,
                              QStringLiteral("The map %1 cannot be played in the mode %2").arg(map->name, mode->name));
            QString rulesCommand;
            QString mapCommand;
            if (!Vorlix_ConsoleCommands::gameRules(mode->id, rulesCommand, &error)
                || !Vorlix_ConsoleCommands::map(map->id, mapCommand, &error))
                return refuse(Vorlix_CliOptions::Refused, error);
            // One step: the map command only makes sense after the game-rules command.
            Step step;
            step.kind = Step::Action;
            step.commands = QStringList{rulesCommand, mapCommand};
            steps.append(step);
        } else {
            const SModifier *modifier = Vorlix_GameCatalogue::findModifier(modifiers, words.at(1));
            if (!modifier)
                return refuse(Vorlix_CliOptions::UsageError,
                              QStringLiteral("Unknown modifier '%1' (see 'modifiers')").arg(words.at(1)));
            if (!Vorlix_GameCatalogue::isCompatible(modifier->gameRulesMask, mode->flag))
                return refuse(Vorlix_CliOptions::UsageError,
                              QStringLiteral("The modifier %1 cannot be combined with the mode %2")
                                  .arg(modifier->name, mode->name));
            if (!Vorlix_ConsoleCommands::playlist(Vorlix_ConsoleCommands::playlistWord(), mode->id,
                                                  modifier->id, built, &error))
                return refuse(Vorlix_CliOptions::Refused, error);
            addAction(built);
        }
    } else if (command == QLatin1String("start")) {
        addAction(Vorlix_ConsoleCommands::startGame());
    } else if (command == QLatin1String("exec")) {
        // The administrator's own console line, sent as it is.
        const QString line = words.join(QLatin1Char(' '));
        if (line.trimmed().isEmpty())
            return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("'exec' needs a command"));
        addAction(line);
    } else {
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Unknown command '%1'").arg(command));
    }
    return -1;
}

int Vorlix_CliRunner::run(const QString &host, quint16 httpPort, quint16 gamePort, const QString &password)
{
    VORLIX_TRACE("Vorlix_CliRunner::run");
    endpoint = QStringLiteral("%1:%2").arg(host).arg(httpPort);
    logInfo(QStringLiteral("Vorlix_CliRunner::run"),
            QStringLiteral("Connecting to %1 for '%2'").arg(endpoint, options.command));

    session = new Vorlix_CryHttp();
    // --timeout is the administrator's bound: the session's own watchdogs must not cut it short.
    const int ownBound = options.timeoutSeconds * 1000 + 1000;
    session->setTimeouts(qMax(Vorlix_CryHttp::kLoginTimeout, ownBound),
                         qMax(Vorlix_CryHttp::kAnswerTimeout, ownBound));
    connect(session, &Vorlix_CryHttp::not_connected, this, &Vorlix_CliRunner::session_not_connected,
            Qt::QueuedConnection);
    connect(session, &Vorlix_CryHttp::authorization, this, &Vorlix_CliRunner::session_authorization,
            Qt::QueuedConnection);
    // Only the raw replies: the CLI pairs them with its commands itself.
    connect(session, &Vorlix_CryHttp::reply_received, this, &Vorlix_CliRunner::session_reply_received,
            Qt::QueuedConnection);
    connect(session, &Vorlix_CryHttp::reply_error, this, &Vorlix_CliRunner::session_reply_error,
            Qt::QueuedConnection);

    answerTimer = new QTimer(this);
    answerTimer->setSingleShot(true);
    answerTimer->setInterval(options.timeoutSeconds * 1000);
    connect(answerTimer, &QTimer::timeout, this, &Vorlix_CliRunner::answer_timeout, Qt::QueuedConnection);

    if (!session->connect(host, password, gamePort, httpPort))
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Cannot start a session with %1").arg(endpoint));
    answerTimer->start();

    QEventLoop loop;
    eventLoop = &loop;
    loop.exec();
    eventLoop = nullptr;
    return exitCode;
}

void Vorlix_CliRunner::finish(int code, const QString &message)
{
    if (finished)
        return;
    finished = true;
    exitCode = code;
    answerTimer->stop();
    // Whatever the session still delivers is no longer wanted.
    session->disconnect(this);
    // exec shows the server's answer whatever it was; the other commands print a result only
    // when they succeeded.
    const bool isExec = options.command == QLatin1String("exec");
    if (code == Vorlix_CliOptions::Success || (isExec && !actionReplies.isEmpty()))
        printResult();
    if (!message.isEmpty())
        Vorlix_CliOutput::printError(message);
    if (eventLoop)
        eventLoop->quit();
}

void Vorlix_CliRunner::startStep()
{
    if (finished)
        return;
    if (current >= steps.size()) {
        finish(Vorlix_CliOptions::Success);
        return;
    }
    answered = 0;
    sendNext();
}

bool Vorlix_CliRunner::sendNext()
{
    if (!session->send(steps.at(current).commands.at(answered))) {
        finish(Vorlix_CliOptions::ConnectionError, QStringLiteral("The session refused to send a command"));
        return false;
    }
    answerTimer->start();
    return true;
}

void Vorlix_CliRunner::session_not_connected()
{
    finish(Vorlix_CliOptions::ConnectionError, failureMessage(session->failure(), session->failureStatusCode()));
}

QString Vorlix_CliRunner::failureMessage(int failure, int statusCode) const
{
    switch (Vorlix_CryHttp::Failure(failure)) {
    case Vorlix_CryHttp::NoFailure:
    case Vorlix_CryHttp::CannotConnect:
        return loggedIn ? QStringLiteral("Lost the connection to %1").arg(endpoint)
                        : QStringLiteral("Cannot connect to %1").arg(endpoint);
    case Vorlix_CryHttp::ConnectionLost:
        return QStringLiteral("Lost the connection to %1").arg(endpoint);
    case Vorlix_CryHttp::LoginRefused:
        return QStringLiteral("Login refused by %1: wrong password").arg(endpoint);
    case Vorlix_CryHttp::Busy:
        return Vorlix_CryHttp::failureText(Vorlix_CryHttp::Busy);
    default:
        // The session's own words, with the server they are about.
        return QStringLiteral("%1: %2").arg(endpoint, Vorlix_CryHttp::failureText(Vorlix_CryHttp::Failure(failure), statusCode));
    }
}

void Vorlix_CliRunner::session_authorization(bool yes)
{
    if (!yes) {
        finish(Vorlix_CliOptions::ConnectionError,
               QStringLiteral("Login refused by %1: wrong password").arg(endpoint));
        return;
    }
    loggedIn = true;
    current = 0;
    startStep();
}

void Vorlix_CliRunner::answer_timeout()
{
    if (finished)
        return;
    finish(Vorlix_CliOptions::ConnectionError,
           QStringLiteral("%1 did not answer within %2 s").arg(endpoint).arg(options.timeoutSeconds));
}

bool Vorlix_CliRunner::takeAnsweredCommand(QString &command)
{
    if (finished || current < 0 || current >= steps.size())
        return false;
    const QStringList &commands = steps.at(current).commands;
    if (answered >= commands.size())
        return false; // more replies than calls: not ours to read
    command = commands.at(answered++);
    return true;
}

void Vorlix_CliRunner::session_reply_error(const QString &error)
{
    QString command;
    if (!takeAnsweredCommand(command))
        return;
    finish(Vorlix_CliOptions::Refused,
           QStringLiteral("The answer to '%1' could not be read (%2)").arg(command, error));
}

void Vorlix_CliRunner::session_reply_received(const QString &reply)
{
    QString command;
    if (!takeAnsweredCommand(command))
        return;
    readReply(command, reply);
    if (finished)
        return;
    if (answered < steps.at(current).commands.size()) {
        sendNext();
        return;
    }
    ++current;
    startStep();
}

void Vorlix_CliRunner::readReply(const QString &command, const QString &reply)
{
    const Step &step = steps.at(current);
    if (step.kind == Step::Action)
        actionReplies.append(reply);

    // The server's refusals end every command the same way.
    const Vorlix_CryHttp::ReplyKind kind = Vorlix_CryHttp::replyKind(reply);
    if (kind == Vorlix_CryHttp::UnknownCommandReply) {
        finish(Vorlix_CliOptions::Refused,
               QStringLiteral("Unknown command: %1").arg(Vorlix_CryHttp::unknownCommandOf(reply)));
        return;
    }
    if (kind == Vorlix_CryHttp::ReservedSlotsInactiveReply) {
        finish(Vorlix_CliOptions::Refused,
               QStringLiteral("The reserved-slot system is not active on the server "
                              "(net_reserved_slot_system is 0)"));
        return;
    }
    if (isErrorReply(reply)) {
        finish(Vorlix_CliOptions::Refused,
               QStringLiteral("The server refused '%1': %2").arg(command, reply.simplified()));
        return;
    }

    // A read needs the reply it asked for; anything else is an answer the CLI cannot use.
    auto unexpected = [&] {
        finish(Vorlix_CliOptions::Refused,
               QStringLiteral("Unexpected answer to '%1': %2").arg(command, reply.simplified()));
    };
    switch (step.kind) {
    case Step::Status:
        if (kind != Vorlix_CryHttp::StatusReply)
            return unexpected();
        statusReading = Vorlix_ReplyParser::parseStatus(reply);
        if (!statusReading.hasLines)
            finish(Vorlix_CliOptions::Refused, QStringLiteral("The server sent an empty status"));
        break;
    case Step::Bans:
        if (kind != Vorlix_CryHttp::BanListReply)
            return unexpected();
        banReading = Vorlix_ReplyParser::parseBans(reply);
        if (!banReading.hasLines)
            finish(Vorlix_CliOptions::Refused, QStringLiteral("The server sent an empty ban list"));
        break;
    case Step::Slots:
        if (kind != Vorlix_CryHttp::ReservedSlotListReply)
            return unexpected();
        slotReading = Vorlix_ReplyParser::parseReservedSlots(reply);
        if (!slotReading.hasLines)
            finish(Vorlix_CliOptions::Refused, QStringLiteral("The server sent an empty reserved-slot list"));
        break;
    case Step::Variable: {
        if (kind != Vorlix_CryHttp::VariableReply)
            return unexpected();
        const SVariableReading reading = Vorlix_ReplyParser::parseVariable(reply.simplified());
        const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(step.variable);
        if (reading.result != SVariableReading::Ok) {
            finish(Vorlix_CliOptions::Refused,
                   QStringLiteral("Unreadable value of %1: %2").arg(QString::fromLatin1(definition.name),
                                                                    reply.simplified()));
            return;
        }
        values.append({step.variable, reading.number});
        break;
    }
    case Step::Action:
        break; // any other answer is the server's own confirmation
    }
}

void Vorlix_CliRunner::printResult()
{
    const QString &command = options.command;
    const bool json = options.json;

    if (command == QLatin1String("status")) {
        const SServer &server = statusReading.server;
        if (json) {
            QJsonObject record{{QStringLiteral("name"), server.name},
                               {QStringLiteral("ip"), server.ip},
                               {QStringLiteral("version"), server.version},
                               {QStringLiteral("level"), server.level},
                               {QStringLiteral("gameRules"), server.gameRules},
                               {QStringLiteral("players"), server.players},
                               {QStringLiteral("maxPlayers"), server.maxPlayers},
                               {QStringLiteral("timeRemaining"), timeText(server.timeRemaining)}};
            QJsonArray players;
            for (const SPlayer &player : statusReading.players) {
                players.append(QJsonObject{{QStringLiteral("name"), player.name},
                                           {QStringLiteral("id"), player.id},
                                           {QStringLiteral("ip"), player.ip},
                                           {QStringLiteral("ping"), player.ping},
                                           {QStringLiteral("state"), player.state},
                                           {QStringLiteral("profile"), player.profile}});
            }
            Vorlix_CliOutput::printJson(QJsonObject{{QStringLiteral("server"), record},
                                                    {QStringLiteral("players"), players}});
            return;
        }
        QList<QStringList> rows = {
            {QStringLiteral("Name"), server.name},
            {QStringLiteral("IP"), server.ip},
            {QStringLiteral("Version"), server.version},
            {QStringLiteral("Level"), server.level},
            {QStringLiteral("Game rules"), server.gameRules},
            {QStringLiteral("Players"), QStringLiteral("%1/%2").arg(server.players).arg(server.maxPlayers)},
            {QStringLiteral("Time remaining"), server.timeRemaining.isValid()
                                                   ? Vorlix_DurationText::fromTime(server.timeRemaining)
                                                   : timeText(server.timeRemaining)},
        };
        QString text;
        for (const QStringList &row : rows)
            text += row.at(0).leftJustified(16) + row.at(1) + QLatin1Char('\n');
        text += QLatin1Char('\n');
        QList<QStringList> players;
        for (const SPlayer &player : statusReading.players) {
            players.append({player.name, QString::number(player.id), player.ip, QString::number(player.ping),
                            QString::number(player.state), QString::number(player.profile)});
        }
        if (players.isEmpty())
            text += QStringLiteral("No players connected\n");
        else
            text += Vorlix_CliOutput::table({QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("IP"),
                                             QStringLiteral("Ping"), QStringLiteral("State"),
                                             QStringLiteral("Profile")},
                                            players);
        Vorlix_CliOutput::print(text);
    } else if (command == QLatin1String("bans")) {
        QJsonArray array;
        QList<QStringList> rows;
        for (const SBan &ban : banReading.bans) {
            array.append(QJsonObject{{QStringLiteral("name"), ban.name},
                                     {QStringLiteral("profile"), ban.profile},
                                     {QStringLiteral("timeRemaining"), ban.timeRemaining}});
            // Text mode shows the time with its units; JSON keeps the server's text.
            rows.append({ban.name, QString::number(ban.profile),
                          Vorlix_DurationText::fromServerText(ban.timeRemaining)});
        }
        if (json)
            Vorlix_CliOutput::printJson(array);
        else if (options.csv)
            Vorlix_CliOutput::print(Vorlix_ListExport::bansCsv(banReading.bans));
        else
            Vorlix_CliOutput::print(Vorlix_CliOutput::table(
                {QStringLiteral("Name"), QStringLiteral("Profile"), QStringLiteral("Time remaining")}, rows));
    } else if (command == QLatin1String("slots")) {
        QJsonArray array;
        QList<QStringList> rows;
        for (const SReservedSlot &slot : slotReading.reservedSlots) {
            array.append(QJsonObject{{QStringLiteral("name"), slot.name},
                                     {QStringLiteral("profile"), slot.profile}});
            rows.append({slot.name, QString::number(slot.profile)});
        }
        if (json)
            Vorlix_CliOutput::printJson(array);
        else if (options.csv)
            Vorlix_CliOutput::print(Vorlix_ListExport::reservedSlotsCsv(slotReading.reservedSlots));
        else
            Vorlix_CliOutput::print(
                Vorlix_CliOutput::table({QStringLiteral("Name"), QStringLiteral("Profile")}, rows));
    } else if (command == QLatin1String("vars") || command == QLatin1String("get")) {
        QJsonObject object;
        QList<QStringList> rows;
        for (const auto &[index, value] : values) {
            const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
            const QString name = QString::fromLatin1(definition.name);
            object.insert(name, value);
            rows.append({name, variableText(definition, value)});
        }
        if (json)
            Vorlix_CliOutput::printJson(object);
        else
            Vorlix_CliOutput::print(
                Vorlix_CliOutput::table({QStringLiteral("Variable"), QStringLiteral("Value")}, rows));
    } else {
        const QStringList sent = plannedCommands();
        if (json) {
            QJsonObject object{{QStringLiteral("ok"), exitCode == Vorlix_CliOptions::Success}};
            if (sent.size() == 1) {
                object.insert(QStringLiteral("command"), sent.first());
                object.insert(QStringLiteral("reply"), actionReplies.value(0));
            } else {
                object.insert(QStringLiteral("command"), QJsonArray::fromStringList(sent));
                object.insert(QStringLiteral("reply"), QJsonArray::fromStringList(actionReplies));
            }
            Vorlix_CliOutput::printJson(object);
        } else if (command == QLatin1String("exec")) {
            Vorlix_CliOutput::print(actionReplies.join(QLatin1Char('\n')));
        } else {
            Vorlix_CliOutput::print(QStringLiteral("OK: %1").arg(sent.join(QStringLiteral(", then "))));
        }
    }
}
