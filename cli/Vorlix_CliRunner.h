#pragma once

#include "console/Vorlix_ReplyParser.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QEventLoop;
class QTimer;
class Vorlix_CliOptions;
class Vorlix_CryHttp;

// Runs one server command of vorlix-cli through an admin session: logs in, sends the console
// commands through the session's paced queue, waits for each reply it needs (pairing replies
// with commands by their order), and prints the result.
//
// Replies the session does not classify raise no signal, so a command whose reply may be such
// a text is followed by a sync command: a word the server cannot know, answered by an "Unknown
// command" reply naming exactly that word. When it arrives, every earlier reply is in.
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

    // The console commands prepare() built, in sending order (sync commands left out).
    QStringList plannedCommands() const;

private Q_SLOTS:
    void session_not_connected();
    void session_authorization(bool yes);
    void session_status_received(const QString &reply);
    void session_ban_status_received(const QString &reply);
    void session_reservedslot_list_received(const QString &reply);
    void session_variable_value_received(const QString &reply);
    void session_reservedslot_unactive();
    void session_unknown_command(const QString &command);
    void answer_timeout();

private:
    struct Step
    {
        enum Kind { Status, Bans, Slots, Variable, Action };
        Kind kind = Action;
        QStringList commands;
        int variable = -1; // index into the variable table for Variable steps
    };

    void addAction(const QString &command);
    int refuse(int code, const QString &message);
    void startStep();
    void stepDone();
    void finish(int code, const QString &message = QString());
    void printResult();

    const Vorlix_CliOptions &options;
    QList<Step> steps;
    int current = -1;
    bool loggedIn = false;
    bool finished = false;
    int exitCode = 0;
    QString syncWord;
    QString endpoint;

    Vorlix_CryHttp *session = nullptr;
    QTimer *answerTimer = nullptr;
    QEventLoop *eventLoop = nullptr;

    SStatusReading statusReading;
    SBanReading banReading;
    SReservedSlotReading slotReading;
    QList<QPair<int, double>> values; // variable index, value
    QString actionReply;              // a classified reply to an action, as delivered
    bool hasActionReply = false;
};
