#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>

struct SVariableDefinition;

// What one admin connection knows of its login. The login lives on the TCP connection: a
// refused login or a command before it ends the connection (close is then set).
struct SimLogin
{
    QString challenge; // empty when no challenge is outstanding
    bool authorized = false;
    bool close = false; // the server drops the connection after this reply
};

// The simulated game server: players, bans, reserved slots, the 47 console variables, map, game
// rules and the round clock. execute() runs one console command and returns the console text.
class SimState
{
public:
    // The length of a round while g_timelimit is 0 (no limit).
    static constexpr int kDefaultRoundMinutes = 30;

    struct Player
    {
        QString name;
        int id = 0;
        QString ip;
        int ping = 0;
        int state = 3;
        int profile = 0;
    };
    struct Ban
    {
        QString name;
        int profile = 0;
        qint64 expiresAt = -1; // milliseconds on the state's clock; -1 is permanent
    };
    struct Slot
    {
        QString name;
        int profile = 0;
    };

    SimState(const QString &password, int players, const QString &serverAddress = QStringLiteral("127.0.0.1"));

    QString execute(const QString &command, SimLogin &login);

    // How many times faster than real time the server's clock (round, ban times) runs.
    void setClockRate(int rate) { clockRate = qMax(1, rate); }

    // Variables this server version does not know: their commands get "Unknown command".
    void setUnknownVariables(const QStringList &names);

    // Long lists for trying the client with many entries: generated bans (every third one
    // permanent, the others timed) and reserved slots, which also turns the slot system on.
    void addGeneratedBans(int count);
    void addGeneratedSlots(int count);

    const QList<Player> &players() const { return m_players; }
    double variable(const QString &name) const;

private:
    QString status() const;
    qint64 minutesRemaining() const;
    QString banStatus();
    QString reservedSlotList() const;
    QString variableLine(const SVariableDefinition &definition) const;
    QString setVariable(const SVariableDefinition &definition, const QString &text);
    QString kick(const QString &name);
    QString ban(const QString &name);
    QString removeBan(const QString &name);
    QString addSlot(const QString &name);
    QString removeSlot(const QString &name);
    QString setGameRules(const QString &id);
    QString setMap(const QString &id);
    QString startPlaylist(const QString &argument);
    QString authenticate(const QString &code, SimLogin &login) const;
    bool slotSystemActive() const;
    int newProfile();
    qint64 now() const; // milliseconds on the server's clock
    void dropExpiredBans();

    QString password;
    QString serverAddress;
    int maxPlayers = 16;
    QList<Player> m_players;
    QList<Ban> bans;
    QList<Slot> reservedSlots;
    QMap<QString, double> variables; // by lower-case command name
    QStringList unknownVariables;    // lower-case command names
    QString map = QStringLiteral("c3mp_airport");
    QString gameRules = QStringLiteral("TeamDeathMatch");
    QString modifier = QStringLiteral("Standard");
    QElapsedTimer clock;
    int clockRate = 1;
    qint64 roundStart = 0;
    int nextProfile = 100000;
};
