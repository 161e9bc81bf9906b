/*
 * Turns one parsed command line into a plan of steps, logs into a game server's HTTP console
 * session, sends each step's commands one at a time and prints the result. prepare finds the
 * command's row and calls its builder, which appends Steps (a kind plus one or more command texts)
 * and returns -1 to go on, or an exit code. run opens the session and spins a local event loop
 * until it is quit. Replies arrive as queued signals: takeAnsweredCommand pairs each reply with
 * the next unanswered command of the current step, readReply keeps what a read needs, and the
 * runner moves on to the next command or step. A failed login may start over from scratch until an
 * action has been sent; finish records the exit code once, prints, and ends the loop.
 */
#include "cli/Vorlix_CliRunner.h"

#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "cli/Vorlix_CliCatalogue.h"
#include "cli/Vorlix_CliCommands.h"
#include "cli/Vorlix_CliOptions.h"
#include "cli/Vorlix_CliOutput.h"
#include "console/Vorlix_ConsoleCommands.h"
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

// CSV for standard output: line feeds only, since the terminal-safe output shows a CR as an
// escape; files written by the window keep CRLF.
QString terminalCsv(QString csv)
{
    // Example: "a,b\r\n" becomes "a,b\n".
    return csv.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString variableText(const SVariableDefinition &definition, double value)
{
    // Always uses the definition's number of decimals, e.g. 0.5 with 2 decimals gives "0.50".
    return QString::number(value, 'f', definition.decimals);
}

// The value typed for a variable, read with "." as the decimal point whatever the locale.
bool readValue(const SVariableDefinition &definition, const QString &text, double &value, QString &error)
{
    const QString name = QString::fromLatin1(definition.name);
    const QString range = QStringLiteral("%1 to %2").arg(variableText(definition, definition.minimum), variableText(definition, definition.maximum));
    bool ok = false;
    // The C locale makes "0.5" a number and "0,5" an error on every system. NaN and infinity are
    // refused even when they parse.
    value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        error = QStringLiteral("'%1' is not a number; %2 takes %3").arg(text, name, range);
        return false;
    }
    // Decimals are counted in the text as typed: "2.50" counts 2 although its value is 2.5, so a
    // variable with 1 decimal refuses it.
    const int point = int(text.indexOf(QLatin1Char('.')));
    const int decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    if (decimals > definition.decimals) {
        error = definition.decimals == 0
                    ? QStringLiteral("%1 takes whole numbers only, not '%2'").arg(name, text)
                    : QStringLiteral("%1 takes at most %2 decimals, not '%3'").arg(name).arg(definition.decimals).arg(text);
        return false;
    }
    // The range is checked last, on the parsed value, after the format checks.
    if (value < definition.minimum || value > definition.maximum) {
        error = QStringLiteral("%1 is out of range for %2 (%3)").arg(text, name, range);
        return false;
    }
    return true;
}

// A JSON string literal as QJsonDocument writes one.
QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString timeText(const QTime &time)
{
    // An invalid time prints as all zeros.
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
    // session is created without a parent, so the runner deletes it here; a retry may already have
    // set it to null.
    delete session;
}

QStringList Vorlix_CliRunner::plannedCommands() const
{
    // All commands in step order. When every step is a single-command action, entry i pairs with
    // actionReplies[i], which the printers rely on.
    QStringList commands;
    for (const Step &step : steps)
        commands += step.commands;
    return commands;
}

bool Vorlix_CliRunner::isErrorReply(const QString &reply)
{
    // Leading whitespace is ignored, so an indented "[Error]" still counts.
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

// Returns -1 when steps were planned and run should follow; otherwise it returns the exit code to
// end with, after printing the error.
int Vorlix_CliRunner::prepare()
{
    VORLIX_TRACE("Vorlix_CliRunner::prepare");
    const Vorlix_CliCommand *row = Vorlix_CliCommands::find(options.command);
    if (!row || !row->build)
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Unknown command '%1'").arg(options.command));
    // --from-file replaces the single name: each listed name becomes one action step, built by the
    // same row.
    if (!options.fromFile.isEmpty())
        return prepareNameList(*row);
    // Builders are member pointers in the command table, and each receives its row, so one builder
    // can serve several commands.
    return (this->*row->build)(*row, options.words);
}

void Vorlix_CliRunner::addRead(int kind, const QString &command)
{
    Step step;
    step.kind = Step::Kind(kind);
    step.commands.append(command);
    steps.append(step);
}

void Vorlix_CliRunner::addVariableRead(int index)
{
    const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
    QString text;
    // The read command's text comes from the console command builder; step.variable keeps the
    // table index, so the reply can be matched with its definition.
    Vorlix_ConsoleCommands::readVariable(QString::fromLatin1(definition.name), text);
    Step step;
    step.kind = Step::Variable;
    step.commands.append(text);
    step.variable = index;
    steps.append(step);
}

int Vorlix_CliRunner::variableIndex(const QString &name)
{
    const SVariableDefinition *definition = Vorlix_VariableTable::find(name);
    // The index is the offset of the found definition in the table, so find must return a pointer
    // into that same array.
    return definition ? int(definition - Vorlix_VariableTable::variables().constData()) : -1;
}

int Vorlix_CliRunner::buildStatus(const Vorlix_CliCommand &, const QStringList &)
{
    // The read builders ignore the words and plan a single read step.
    addRead(Step::Status, Vorlix_ConsoleCommands::status());
    return -1;
}

int Vorlix_CliRunner::buildBans(const Vorlix_CliCommand &, const QStringList &)
{
    addRead(Step::Bans, Vorlix_ConsoleCommands::banStatus());
    return -1;
}

int Vorlix_CliRunner::buildSlots(const Vorlix_CliCommand &, const QStringList &)
{
    addRead(Step::Slots, Vorlix_ConsoleCommands::reservedSlotList());
    return -1;
}

int Vorlix_CliRunner::buildPlayerAction(const Vorlix_CliCommand &row, const QStringList &words)
{
    // A player name goes into a command only when it cannot smuggle in one of its own.
    QString built;
    QString error;
    // playerCommand builds the row's console line around the name and sets error when it refuses
    // the name; a refusal ends the run with Refused before anything is sent.
    if (!row.playerCommand(words.first(), built, &error))
        return refuse(Vorlix_CliOptions::Refused, QStringLiteral("Refused the name: %1").arg(error));
    addAction(built);
    return -1;
}

int Vorlix_CliRunner::buildVars(const Vorlix_CliCommand &, const QStringList &)
{
    // One read step per variable, in table order, so a bad reply stops the run at that variable.
    for (int i = 0; i < Vorlix_VariableTable::variables().size(); ++i)
        addVariableRead(i);
    return -1;
}

int Vorlix_CliRunner::buildGet(const Vorlix_CliCommand &, const QStringList &words)
{
    // Stops at the first unknown name, before any session is opened.
    for (const QString &name : words) {
        const int index = variableIndex(name);
        if (index < 0)
            return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Unknown variable '%1' (see 'vars')").arg(name));
        addVariableRead(index);
    }
    return -1;
}

int Vorlix_CliRunner::prepareNameList(const Vorlix_CliCommand &row)
{
    QString error;
    // The name list sorts the file's lines into names, refusals and a count of duplicates; a file
    // it cannot read is a usage error.
    if (!nameList.read(options.fromFile, &error))
        return refuse(Vorlix_CliOptions::UsageError, error);
    for (const QString &name : std::as_const(nameList.names)) {
        QString built;
        // The list has checked every name already; the builder checks again, as for one name.
        if (!row.playerCommand(name, built, &error))
            return refuse(Vorlix_CliOptions::Refused, QStringLiteral("Refused the name: %1").arg(error));
        addAction(built);
    }
    // A file with no usable name ends here, after printing the summary. The exit code is Refused
    // when lines were refused and UsageError when the file simply held none.
    if (nameList.names.isEmpty()) {
        // Nothing to connect for; the summary still says why.
        printNameListResult();
        return refuse(nameList.refused.isEmpty() ? Vorlix_CliOptions::UsageError : Vorlix_CliOptions::Refused,
                      QStringLiteral("No name to send in '%1'").arg(options.fromFile));
    }
    return -1;
}

void Vorlix_CliRunner::printNameListResult()
{
    // Names, planned commands and replies share their indices, one action step per name in file
    // order; answeredCount is how far the server got.
    const QStringList sent = plannedCommands();
    const int answeredCount = int(actionReplies.size());
    if (options.json) {
        QJsonArray sentArray;
        for (int i = 0; i < answeredCount && i < nameList.names.size(); ++i) {
            sentArray.append(QJsonObject{{QStringLiteral("name"), nameList.names.at(i)},
                                         {QStringLiteral("command"), sent.at(i)},
                                         {QStringLiteral("reply"), actionReplies.at(i)}});
        }
        QJsonArray refusedArray;
        for (const Vorlix_NameList::Refusal &refusal : std::as_const(nameList.refused)) {
            refusedArray.append(QJsonObject{{QStringLiteral("line"), refusal.line},
                                            {QStringLiteral("text"), refusal.text},
                                            {QStringLiteral("reason"), refusal.reason}});
        }
        // ok is true only when the whole list was sent and answered, no line was refused, and the
        // list was not empty.
        Vorlix_CliOutput::printJson(QJsonObject{
            {QStringLiteral("ok"), exitCode == Vorlix_CliOptions::Success && nameList.refused.isEmpty()
                                       && answeredCount == nameList.names.size() && !nameList.names.isEmpty()},
            {QStringLiteral("sent"), sentArray},
            {QStringLiteral("notSent"), QJsonArray::fromStringList(nameList.names.mid(answeredCount))},
            {QStringLiteral("refused"), refusedArray},
            {QStringLiteral("repeated"), nameList.duplicates}});
        return;
    }
    QStringList lines;
    for (int i = 0; i < answeredCount && i < sent.size(); ++i) {
        const QString reply = actionReplies.at(i).trimmed();
        // An empty reply means the server said nothing, and it is shown as OK.
        lines << QStringLiteral("%1: %2").arg(sent.at(i), reply.isEmpty() ? QStringLiteral("OK") : reply);
    }
    lines << QStringLiteral("Sent %1 of %2 names from %3").arg(answeredCount).arg(nameList.names.size()).arg(options.fromFile);
    if (nameList.duplicates > 0)
        lines << QStringLiteral("Repeated names sent once: %1").arg(nameList.duplicates);
    if (!nameList.refused.isEmpty()) {
        lines << QStringLiteral("Refused as unsafe, not sent: %1").arg(nameList.refused.size());
        for (const Vorlix_NameList::Refusal &refusal : std::as_const(nameList.refused))
            lines << QStringLiteral("  line %1: %2").arg(refusal.line).arg(Vorlix_CliOutput::terminalSafe(refusal.reason, false));
    }
    Vorlix_CliOutput::print(lines.join(QLatin1Char('\n')));
}

int Vorlix_CliRunner::buildSet(const Vorlix_CliCommand &, const QStringList &words)
{
    // The value is checked against the variable's definition before any command is built, so a bad
    // value is never sent.
    const int index = variableIndex(words.at(0));
    if (index < 0)
        return refuse(Vorlix_CliOptions::UsageError,
                      QStringLiteral("Unknown variable '%1' (see 'vars')").arg(words.at(0)));
    const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
    double value = 0;
    QString built;
    QString error;
    if (!readValue(definition, words.at(1), value, error))
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Not sent: %1").arg(error));
    // The value is sent in its formatted form, e.g. "3." typed for a whole-number variable goes
    // out as "3".
    if (!Vorlix_ConsoleCommands::setVariable(QString::fromLatin1(definition.name), variableText(definition, value),
                                             built, &error))
        return refuse(Vorlix_CliOptions::Refused, error);
    addAction(built);
    return -1;
}

const SGameRule *Vorlix_CliRunner::modeNamed(const Vorlix_CliCatalogue &catalogue, const QString &name)
{
    const SGameRule *mode = Vorlix_GameCatalogue::findGameRule(catalogue.modes, name);
    // Prints the error itself and returns null, so callers return UsageError without printing a
    // second message.
    if (!mode)
        refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Unknown game mode '%1' (see 'modes')").arg(name));
    return mode;
}

int Vorlix_CliRunner::buildMap(const Vorlix_CliCommand &, const QStringList &words)
{
    // The catalogue of modes, maps and modifiers is built only for these lookups.
    const Vorlix_CliCatalogue catalogue;
    const SGameRule *mode = modeNamed(catalogue, words.at(0));
    if (!mode)
        return Vorlix_CliOptions::UsageError;
    const SMap *map = Vorlix_GameCatalogue::findMap(catalogue.maps, words.at(1));
    if (!map)
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Unknown map '%1' (see 'maps')").arg(words.at(1)));
    // The map's mask of game rules must include the mode's flag.
    if (!Vorlix_GameCatalogue::isCompatible(map->gameRulesMask, mode->flag))
        return refuse(Vorlix_CliOptions::UsageError,
                      QStringLiteral("The map %1 cannot be played in the mode %2").arg(map->name, mode->name));
    QString rulesCommand;
    QString mapCommand;
    QString error;
    if (!Vorlix_ConsoleCommands::gameRules(mode->id, rulesCommand, &error)
        || !Vorlix_ConsoleCommands::map(map->id, mapCommand, &error))
        return refuse(Vorlix_CliOptions::Refused, error);
    // One step: the map command only makes sense after the game-rules command.
    Step step;
    // Kept in one action step, so the printers show both commands and both replies together.
    step.kind = Step::Action;
    step.commands = QStringList{rulesCommand, mapCommand};
    steps.append(step);
    return -1;
}

int Vorlix_CliRunner::buildPlaylist(const Vorlix_CliCommand &, const QStringList &words)
{
    const Vorlix_CliCatalogue catalogue;
    const SGameRule *mode = modeNamed(catalogue, words.at(0));
    if (!mode)
        return Vorlix_CliOptions::UsageError;
    const SModifier *modifier = Vorlix_GameCatalogue::findModifier(catalogue.modifiers, words.at(1));
    if (!modifier)
        return refuse(Vorlix_CliOptions::UsageError,
                      QStringLiteral("Unknown modifier '%1' (see 'modifiers')").arg(words.at(1)));
    if (!Vorlix_GameCatalogue::isCompatible(modifier->gameRulesMask, mode->flag))
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("The modifier %1 cannot be combined with the mode %2")
                                                         .arg(modifier->name, mode->name));
    QString built;
    QString error;
    // The playlist word comes from the console commands, not from the command line.
    if (!Vorlix_ConsoleCommands::playlist(Vorlix_ConsoleCommands::playlistWord(), mode->id, modifier->id, built,
                                          &error))
        return refuse(Vorlix_CliOptions::Refused, error);
    addAction(built);
    return -1;
}

int Vorlix_CliRunner::buildStart(const Vorlix_CliCommand &, const QStringList &)
{
    addAction(Vorlix_ConsoleCommands::startGame());
    return -1;
}

int Vorlix_CliRunner::buildExec(const Vorlix_CliCommand &, const QStringList &words)
{
    // The administrator's own console line, sent as it is.
    const QString line = words.join(QLatin1Char(' '));
    if (line.trimmed().isEmpty())
        return refuse(Vorlix_CliOptions::UsageError, QStringLiteral("'exec' needs a command"));
    // Unlike player names, the line goes through no builder: exec sends whatever was typed.
    addAction(line);
    return -1;
}

int Vorlix_CliRunner::run(const QString &host, quint16 httpPort, quint16 gamePort, const QString &password)
{
    VORLIX_TRACE("Vorlix_CliRunner::run");
    // endpoint names the HTTP address in every message.
    endpoint = QStringLiteral("%1:%2").arg(host).arg(httpPort);
    logInfo(QStringLiteral("Vorlix_CliRunner::run"),
            QStringLiteral("Connecting to %1 for '%2'").arg(endpoint, options.command));

    this->host = host;
    this->password = password;
    this->httpPort = httpPort;
    this->gamePort = gamePort;

    // One watchdog for the whole run. It starts with the login and restarts with every command
    // sent, and fires when an answer takes longer than --timeout.
    answerTimer = new QTimer(this);
    answerTimer->setSingleShot(true);
    answerTimer->setInterval(options.timeoutSeconds * 1000);
    connect(answerTimer, &QTimer::timeout, this, &Vorlix_CliRunner::answer_timeout, Qt::QueuedConnection);

    // A session that cannot even start ends the run before the event loop runs; exitCode and the
    // message are set already.
    if (!startSession())
        return exitCode;

    QEventLoop loop;
    eventLoop = &loop;
    // Runs until finish quits it, or until a retry whose new session failed to start quits it.
    loop.exec();
    eventLoop = nullptr;
    return exitCode;
}

bool Vorlix_CliRunner::startSession()
{
    session = new Vorlix_CryHttp();
    // --timeout is the administrator's bound: the session's own watchdogs must not cut it short.
    const int ownBound = options.timeoutSeconds * 1000 + 1000;
    session->setTimeouts(qMax(Vorlix_CryHttp::kLoginTimeout, ownBound),
                         qMax(Vorlix_CryHttp::kAnswerTimeout, ownBound));
    // Every signal is queued, so the handlers run from the event loop and never inside a session
    // call such as send.
    connect(session, &Vorlix_CryHttp::not_connected, this, &Vorlix_CliRunner::session_not_connected,
            Qt::QueuedConnection);
    connect(session, &Vorlix_CryHttp::authorization, this, &Vorlix_CliRunner::session_authorization,
            Qt::QueuedConnection);
    // Only the raw replies: the CLI pairs them with its commands itself.
    connect(session, &Vorlix_CryHttp::reply_received, this, &Vorlix_CliRunner::session_reply_received,
            Qt::QueuedConnection);
    connect(session, &Vorlix_CryHttp::reply_error, this, &Vorlix_CliRunner::session_reply_error,
            Qt::QueuedConnection);

    // A false return means no attempt was started; it is reported as a usage error, not a
    // connection error.
    if (!session->connect(host, password, gamePort, httpPort)) {
        finished = true;
        exitCode = refuse(Vorlix_CliOptions::UsageError, QStringLiteral("Cannot start a session with %1").arg(endpoint));
        return false;
    }
    answerTimer->start();
    return true;
}

bool Vorlix_CliRunner::retry(Vorlix_ReconnectPolicy::Failure failure)
{
    // No retry once the run is over, or once an action went out, since a second login would replay
    // the plan and send it again. No retry either when --retries attempts have been used.
    if (finished || actionSent || retryPolicy.attempt() >= options.retries)
        return false;
    // The policy picks the pause for this kind of failure; a negative pause means it gives up.
    const int pause = retryPolicy.next(failure);
    if (pause < 0)
        return false;
    logInfo(QStringLiteral("Vorlix_CliRunner::retry"),
            QStringLiteral("Logging in to %1 again in %2 ms (attempt %3 of %4)")
                .arg(endpoint)
                .arg(pause)
                .arg(retryPolicy.attempt())
                .arg(options.retries));
    answerTimer->stop();
    // Disconnected from the runner so it delivers nothing further, then deleted once control
    // returns to the event loop.
    session->disconnect(this);
    session->deleteLater();
    session = nullptr;
    // The call starts over: nothing of the failed attempt is kept.
    current = -1;
    answered = 0;
    loggedIn = false;
    statusReading = SStatusReading();
    banReply.clear();
    banCount = 0;
    slotReading = SReservedSlotReading();
    values.clear();
    actionReplies.clear();
    // When the new session cannot start, startSession sets finished without calling finish, so the
    // loop is quit here.
    QTimer::singleShot(pause, this, [this] {
        if (!finished)
            startSession();
        if (finished && eventLoop)
            eventLoop->quit();
    });
    return true;
}

void Vorlix_CliRunner::finish(int code, QString message)
{
    // Only the first call counts; later failures of the same run change nothing.
    if (finished)
        return;
    finished = true;
    exitCode = code;
    // Stopped so that a late timeout cannot report anything after the result.
    answerTimer->stop();
    // Whatever the session still delivers is no longer wanted.
    if (session)
        session->disconnect(this);
    // exec shows the server's answer whatever it was; the other commands print a result only
    // when they succeeded.
    const bool isExec = options.command == QLatin1String("exec");
    const bool isList = !options.fromFile.isEmpty();
    // A list that went out whole still fails when some of its lines were refused.
    if (isList && code == Vorlix_CliOptions::Success && !nameList.refused.isEmpty()) {
        exitCode = Vorlix_CliOptions::Refused;
        message = QStringLiteral("%1 lines of '%2' were refused as unsafe and not sent")
                      .arg(nameList.refused.size())
                      .arg(options.fromFile);
    }
    // exec prints the server's replies even on failure, because readReply stores them before
    // judging them; the other commands print only on Success.
    if (isList)
        printNameListResult(); // what went out, also when the server stopped the list
    else if (code == Vorlix_CliOptions::Success || (isExec && !actionReplies.isEmpty()))
        printResult();
    // The error comes after the result, so standard output holds what was done and standard error
    // holds why the run stopped.
    if (!message.isEmpty())
        Vorlix_CliOutput::printError(message);
    if (eventLoop)
        eventLoop->quit();
}

void Vorlix_CliRunner::startStep()
{
    if (finished)
        return;
    // Running past the last step is success: every command was answered and read.
    if (current >= steps.size()) {
        finish(Vorlix_CliOptions::Success);
        return;
    }
    // answered indexes the next command of this step, and therefore the reply that pairs with it.
    answered = 0;
    sendNext();
}

bool Vorlix_CliRunner::sendNext()
{
    // Set before sending, because an action may reach the server even when no answer comes; after
    // that, retry no longer starts over.
    if (steps.at(current).kind == Step::Action)
        actionSent = true;
    if (!session->send(steps.at(current).commands.at(answered))) {
        finish(Vorlix_CliOptions::ConnectionError, QStringLiteral("The session refused to send a command"));
        return false;
    }
    // Each command gets the full --timeout for its answer.
    answerTimer->start();
    return true;
}

void Vorlix_CliRunner::session_not_connected()
{
    // Connection failures are retried as Lost and a busy service as Busy. Any other failure, such
    // as a refused login, goes straight to finish.
    switch (session->failure()) {
    case Vorlix_CryHttp::NoFailure:
    case Vorlix_CryHttp::CannotConnect:
    case Vorlix_CryHttp::ConnectionClosed:
    case Vorlix_CryHttp::ConnectionLost:
    case Vorlix_CryHttp::LoginIncomplete:
    case Vorlix_CryHttp::StoppedAnswering:
        if (retry(Vorlix_ReconnectPolicy::Lost))
            return;
        break;
    case Vorlix_CryHttp::Busy:
        if (retry(Vorlix_ReconnectPolicy::Busy))
            return;
        break;
    default:
        break; // another login would meet the same
    }
    finish(Vorlix_CliOptions::ConnectionError, failureMessage(session->failure(), session->failureStatusCode()));
}

QString Vorlix_CliRunner::failureMessage(int failure, int statusCode) const
{
    // NoFailure and CannotConnect read as a lost connection once the login had succeeded, and as
    // no connection before it.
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
        // The Busy text is used alone, without the address.
        return Vorlix_CryHttp::failureText(Vorlix_CryHttp::Busy);
    default:
        // The session's own words, with the server they are about.
        return QStringLiteral("%1: %2").arg(endpoint, Vorlix_CryHttp::failureText(Vorlix_CryHttp::Failure(failure), statusCode));
    }
}

void Vorlix_CliRunner::session_authorization(bool yes)
{
    // A refused login ends the run at once and is never retried.
    if (!yes) {
        finish(Vorlix_CliOptions::ConnectionError,
               QStringLiteral("Login refused by %1: wrong password").arg(endpoint));
        return;
    }
    loggedIn = true;
    // The plan starts only after the login, at the first step.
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
    // Replies after the run ended, before the login, or past the last step belong to no command
    // and are dropped.
    if (finished || current < 0 || current >= steps.size())
        return false;
    const QStringList &commands = steps.at(current).commands;
    if (answered >= commands.size())
        return false; // more replies than calls: not ours to read
    // Advances answered, so the next reply pairs with the next command of the step.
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
    // The engine's answer to a command it takes for one before the login, with which it closes
    // the connection: the login is gone, whatever the command was.
    if (reply == QLatin1String("Illegal Command")) {
        // Handled like a lost connection: retried while no action has gone out, otherwise the run
        // ends with ConnectionError.
        if (retry(Vorlix_ReconnectPolicy::Lost))
            return;
        finish(Vorlix_CliOptions::ConnectionError,
               QStringLiteral("Lost the connection to %1: the server answered \"Illegal Command\" and closed it")
                   .arg(endpoint));
        return;
    }
    // readReply may finish the run on a refusal or an unusable answer, and then nothing more is
    // sent.
    readReply(command, reply);
    if (finished)
        return;
    // A step with several commands, such as map's two, sends its next command only after this one
    // is answered.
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
    // Stored before any check, so exec and a name list can show what the server said even when it
    // refused.
    if (step.kind == Step::Action)
        actionReplies.append(reply);

    // The server's refusals end every command the same way.
    const Vorlix_CryHttp::ReplyKind kind = Vorlix_CryHttp::replyKind(reply);
    // These two refusal kinds and any "[Error]" reply end the run with Refused, whatever the step
    // was.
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
        // Each read step accepts only its own reply kind. A status without lines counts as empty
        // and is refused.
        if (kind != Vorlix_CryHttp::StatusReply)
            return unexpected();
        statusReading = Vorlix_ReplyParser::parseStatus(reply);
        if (!statusReading.hasLines)
            finish(Vorlix_CliOptions::Refused, QStringLiteral("The server sent an empty status"));
        break;
    case Step::Bans:
        if (kind != Vorlix_CryHttp::BanListReply)
            return unexpected();
        {
            // The ban list is parsed here only to count the bans and measure the columns, starting
            // from the headings' widths. The reply text is kept and parsed again at print time, so
            // no list of bans is held.
            banWidths = {int(QStringLiteral("Name").size()), int(QStringLiteral("Profile").size()),
                         int(QStringLiteral("Time remaining").size())};
            banCount = 0;
            const bool hasLines = Vorlix_ReplyParser::forEachBan(reply, [this](const SBan &ban) {
                ++banCount;
                // Measured as shown: control characters print as escapes.
                banWidths[0] = qMax(banWidths[0], int(Vorlix_CliOutput::terminalSafe(ban.name, false).size()));
                banWidths[1] = qMax(banWidths[1], int(QString::number(ban.profile).size()));
                // The widths use the same converted time text the table prints, so the columns
                // line up.
                banWidths[2] = qMax(banWidths[2], int(Vorlix_DurationText::fromServerText(ban.timeRemaining).size()));
            });
            if (!hasLines)
                finish(Vorlix_CliOptions::Refused, QStringLiteral("The server sent an empty ban list"));
            else
                banReply = reply;
            break;
        }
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
        // Whitespace is collapsed before parsing; any result other than Ok stops the run, naming
        // the variable.
        const SVariableReading reading = Vorlix_ReplyParser::parseVariable(reply.simplified());
        const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(step.variable);
        if (reading.result != SVariableReading::Ok) {
            finish(Vorlix_CliOptions::Refused,
                   QStringLiteral("Unreadable value of %1: %2").arg(QString::fromLatin1(definition.name), reply.simplified()));
            return;
        }
        // values keeps the table index with the number, so printVariables can format it with the
        // definition's decimals.
        values.append({step.variable, reading.number});
        break;
    }
    case Step::Action:
        break; // any other answer is the server's own confirmation
    }
}

void Vorlix_CliRunner::printBans()
{
    // Written while it is read, a block at a time: the same output as one JSON document or
    // one table built whole, without holding every ban a second time.
    constexpr qsizetype kBlock = 64 * 1024;
    QString block;
    // Prints a block once it reaches 64 K characters, and whatever is left at the end. Every block
    // already ends in a line feed, so print adds none.
    auto flush = [&block](bool last) {
        if (block.size() >= kBlock || (last && !block.isEmpty())) {
            Vorlix_CliOutput::print(block);
            block.clear();
        }
    };
    if (options.json) {
        // With no bans, printJson writes the empty array in one go.
        if (banCount == 0) {
            Vorlix_CliOutput::printJson(QJsonArray());
            return;
        }
        block += QStringLiteral("[\n");
        // written counts the bans emitted, so only the last one closes without a comma; e.g. of 3
        // bans, the third ends with "}" alone.
        int written = 0;
        Vorlix_ReplyParser::forEachBan(banReply, [&](const SBan &ban) {
            // Each ban is an object indented by four blanks, with its fields at eight.
            block += QStringLiteral("    {\n        \"name\": ") + jsonString(ban.name)
                     + QStringLiteral(",\n        \"profile\": ") + QString::number(ban.profile)
                     + QStringLiteral(",\n        \"timeRemaining\": ") + jsonString(ban.timeRemaining)
                     + (++written < banCount ? QStringLiteral("\n    },\n") : QStringLiteral("\n    }\n"));
            flush(false);
        });
        block += QStringLiteral("]\n");
        flush(true);
        return;
    }
    if (options.csv) {
        // CSV keeps the server's time text, and terminalCsv turns each CRLF into LF.
        block += terminalCsv(Vorlix_ListExport::csvLine({QStringLiteral("name"), QStringLiteral("profile"),
                                                         QStringLiteral("timeRemaining")}));
        Vorlix_ReplyParser::forEachBan(banReply, [&](const SBan &ban) {
            block += terminalCsv(Vorlix_ListExport::csvLine({ban.name, QString::number(ban.profile), ban.timeRemaining}));
            flush(false);
        });
        flush(true);
        return;
    }
    // The widths measured in readReply size every line, so the table can be written before all of
    // its rows have been read.
    block += Vorlix_CliOutput::tableLine(banWidths, {QStringLiteral("Name"), QStringLiteral("Profile"),
                                                     QStringLiteral("Time remaining")});
    QStringList rules;
    for (int width : std::as_const(banWidths))
        rules.append(QString(width, QLatin1Char('-')));
    block += Vorlix_CliOutput::tableLine(banWidths, rules);
    Vorlix_ReplyParser::forEachBan(banReply, [&](const SBan &ban) {
        // Text shows the time with its units; JSON and CSV keep the server's text.
        block += Vorlix_CliOutput::tableLine(banWidths, {Vorlix_CliOutput::terminalSafe(ban.name, false),
                                                         QString::number(ban.profile),
                                                         Vorlix_DurationText::fromServerText(ban.timeRemaining)});
        flush(false);
    });
    flush(true);
}

void Vorlix_CliRunner::printResult()
{
    const Vorlix_CliCommand *row = Vorlix_CliCommands::find(options.command);
    // A command whose row has no print member prints nothing on success.
    if (row && row->print)
        (this->*row->print)();
}

void Vorlix_CliRunner::printStatus()
{
    const bool json = options.json;
    const SServer &server = statusReading.server;
    // JSON keeps the raw values, with timeRemaining as HH:mm:ss.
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
    // A valid remaining time is shown with its units; an invalid one as 00:00:00.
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
    // Labels are padded to 16 characters, which is "Time remaining" (14) plus two blanks.
    for (const QStringList &row : rows)
        text += row.at(0).leftJustified(16) + row.at(1) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    QList<QStringList> players;
    for (const SPlayer &player : statusReading.players) {
        players.append({player.name, QString::number(player.id), player.ip, QString::number(player.ping),
                        QString::number(player.state), QString::number(player.profile)});
    }
    // An empty player list gets a sentence instead of a table holding only its headings.
    if (players.isEmpty())
        text += QStringLiteral("No players connected\n");
    else
        text += Vorlix_CliOutput::table({QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("IP"),
                                         QStringLiteral("Ping"), QStringLiteral("State"),
                                         QStringLiteral("Profile")},
                                        players);
    Vorlix_CliOutput::print(text);
}

void Vorlix_CliRunner::printSlots()
{
    QJsonArray array;
    QList<QStringList> rows;
    // The JSON array and the table rows are both built in one pass, and only the form chosen is
    // printed; CSV is built from the readings directly.
    for (const SReservedSlot &slot : slotReading.reservedSlots) {
        array.append(QJsonObject{{QStringLiteral("name"), slot.name},
                                 {QStringLiteral("profile"), slot.profile}});
        rows.append({slot.name, QString::number(slot.profile)});
    }
    if (options.json)
        Vorlix_CliOutput::printJson(array);
    else if (options.csv)
        Vorlix_CliOutput::print(terminalCsv(Vorlix_ListExport::reservedSlotsCsv(slotReading.reservedSlots)));
    else
        Vorlix_CliOutput::print(
            Vorlix_CliOutput::table({QStringLiteral("Name"), QStringLiteral("Profile")}, rows));
}

void Vorlix_CliRunner::printVariables()
{
    QJsonObject object;
    QList<QStringList> rows;
    // Table rows follow the order in which the variables were read (the table's order for vars,
    // the typed order for get); the JSON object orders its keys by name.
    for (const auto &[index, value] : values) {
        const SVariableDefinition &definition = Vorlix_VariableTable::variables().at(index);
        const QString name = QString::fromLatin1(definition.name);
        object.insert(name, value);
        rows.append({name, variableText(definition, value)});
    }
    if (options.json)
        Vorlix_CliOutput::printJson(object);
    else
        Vorlix_CliOutput::print(
            Vorlix_CliOutput::table({QStringLiteral("Variable"), QStringLiteral("Value")}, rows));
}

bool Vorlix_CliRunner::printActionJson()
{
    if (!options.json)
        return false;
    const QStringList sent = plannedCommands();
    // ok reflects exitCode at the time of printing, so exec's JSON can report false together with
    // the server's reply.
    QJsonObject object{{QStringLiteral("ok"), exitCode == Vorlix_CliOptions::Success}};
    // A single command gives string fields. map's two commands give arrays, which may hold fewer
    // replies than commands when the run stopped early.
    if (sent.size() == 1) {
        object.insert(QStringLiteral("command"), sent.first());
        object.insert(QStringLiteral("reply"), actionReplies.value(0));
    } else {
        object.insert(QStringLiteral("command"), QJsonArray::fromStringList(sent));
        object.insert(QStringLiteral("reply"), QJsonArray::fromStringList(actionReplies));
    }
    Vorlix_CliOutput::printJson(object);
    return true;
}

void Vorlix_CliRunner::printAction()
{
    if (printActionJson())
        return;
    // The server's own words: "OK" alone hid a player that was not found.
    const QStringList sent = plannedCommands();
    QStringList lines;
    for (int i = 0; i < sent.size(); ++i) {
        const QString reply = actionReplies.value(i).trimmed();
        // An empty reply is shown as "OK:" followed by the command, so the line still says what
        // was done.
        const QString text = reply.isEmpty() ? QStringLiteral("OK: %1").arg(sent.at(i)) : reply;
        lines << (sent.size() > 1 ? QStringLiteral("%1: %2").arg(sent.at(i), text) : text);
    }
    Vorlix_CliOutput::print(lines.join(QLatin1Char('\n')));
}

void Vorlix_CliRunner::printExec()
{
    // The replies are joined in the order they came, one per command answered, without the
    // commands.
    if (!printActionJson())
        Vorlix_CliOutput::print(actionReplies.join(QLatin1Char('\n')));
}
