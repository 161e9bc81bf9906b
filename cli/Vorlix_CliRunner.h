#pragma once

#include "console/Vorlix_NameList.h"
#include "console/Vorlix_ReplyParser.h"
#include "net/Vorlix_ReconnectPolicy.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QEventLoop;
class QTimer;
class Vorlix_CliCatalogue;
class Vorlix_CliOptions;
struct SGameRule;
struct Vorlix_CliCommand;
class Vorlix_CryHttp;

// Runs one server command of vorlix-cli through an admin session: logs in, sends the console
// commands through the session's paced queue and pairs the replies with them by order (the
// server answers every call once, in the order of the calls), then prints the result.
//
// One command is out at a time: the next is queued when the reply to the one before has been
// read (and accepted), so a reply always belongs to the last command sent. A map change thus
// loads no map when the server refused its game rules.
class Vorlix_CliRunner : public QObject
{
    Q_OBJECT

public:
    explicit Vorlix_CliRunner(const Vorlix_CliOptions &options, QObject *parent = nullptr);
    ~Vorlix_CliRunner() override;

    // Checks the arguments and builds the console commands; nothing is sent. Returns -1 when
    // the command can run, else the exit status (the message is already printed).
    int prepare();

    // Connects, runs the prepared commands and prints the result; returns the exit status.
    int run(const QString &host, quint16 httpPort, quint16 gamePort, const QString &password);

    // The console commands prepare() built, in sending order.
    QStringList plannedCommands() const;

    // True for a reply in which the server reports an error of its own ("[Error] ...").
    static bool isErrorReply(const QString &reply);

private Q_SLOTS:
    void session_not_connected();
    void session_authorization(bool yes);
    void session_reply_received(const QString &reply);
    void session_reply_error(const QString &error);
    void answer_timeout();

private:
    // The command table points at the builders and printers below.
    friend class Vorlix_CliCommands;

    struct Step
    {
        enum Kind {
            Status,
            Bans,
            Slots,
            Variable,
            Action
        };
        Kind kind = Action;
        QStringList commands;
        int variable = -1; // index into the variable table for Variable steps
    };

    void addAction(const QString &command);
    void addRead(int kind, const QString &command);
    void addVariableRead(int index);
    // The index of a variable in the variable table; -1 for an unknown name.
    static int variableIndex(const QString &name);

    // The game mode a command names; nullptr (the refusal printed) for an unknown one.
    const SGameRule *modeNamed(const Vorlix_CliCatalogue &catalogue, const QString &name);

    // Each builds a command's steps: -1 when they may run, else the exit status (message printed).
    int buildStatus(const Vorlix_CliCommand &row, const QStringList &words);
    int buildBans(const Vorlix_CliCommand &row, const QStringList &words);
    int buildSlots(const Vorlix_CliCommand &row, const QStringList &words);
    int buildPlayerAction(const Vorlix_CliCommand &row, const QStringList &words);
    int buildVars(const Vorlix_CliCommand &row, const QStringList &words);
    int buildGet(const Vorlix_CliCommand &row, const QStringList &words);
    int buildSet(const Vorlix_CliCommand &row, const QStringList &words);
    int buildMap(const Vorlix_CliCommand &row, const QStringList &words);
    int buildPlaylist(const Vorlix_CliCommand &row, const QStringList &words);
    int buildStart(const Vorlix_CliCommand &row, const QStringList &words);
    int buildExec(const Vorlix_CliCommand &row, const QStringList &words);

    int refuse(int code, const QString &message);
    void startStep();
    // Queues the current step's next command; false (and finished) when the session refused it.
    bool sendNext();
    // The command the reply that arrived answers; false when no reply is due.
    bool takeAnsweredCommand(QString &command);
    void readReply(const QString &command, const QString &reply);
    // Opens a session and starts its login; false (and finished) when it cannot start.
    bool startSession();
    // After a failure of this kind: true when another login is scheduled (--retry).
    bool retry(Vorlix_ReconnectPolicy::Failure failure);
    void finish(int code, QString message = QString());
    // The one-line message for the way the session ended (a Vorlix_CryHttp::Failure).
    QString failureMessage(int failure, int statusCode) const;
    void printResult();
    // Each prints a command's result as text, CSV or JSON.
    void printStatus();
    void printBans();
    void printSlots();
    void printVariables();
    void printAction();
    void printExec();
    // An action's result as JSON when --json is on; false otherwise.
    bool printActionJson();
    // ban/reserve --from FILE: one action a name of the file.
    int prepareNameList(const Vorlix_CliCommand &row);
    void printNameListResult();

    const Vorlix_CliOptions &options;
    QList<Step> steps;
    int current = -1;
    int answered = 0; // commands of the current step answered so far
    bool loggedIn = false;
    bool finished = false;
    int exitCode = 0;
    QString endpoint;
    QString host;
    QString password;
    quint16 httpPort = 0;
    quint16 gamePort = 0;
    Vorlix_ReconnectPolicy retryPolicy;
    bool actionSent = false; // a command that changes the server has left: not sent twice

    Vorlix_CryHttp *session = nullptr;
    QTimer *answerTimer = nullptr;
    QEventLoop *eventLoop = nullptr;

    SStatusReading statusReading;
    // The ban list stays the reply text until it is printed: with many thousand bans, records
    // beside it would take more memory than the text itself.
    QString banReply;
    int banCount = 0;
    QList<int> banWidths;
    SReservedSlotReading slotReading;
    QList<QPair<int, double>> values; // variable index, value
    QStringList actionReplies;        // an action's replies as the server wrote them, in order
    Vorlix_NameList nameList;         // --from: the names sent and the lines refused
};
