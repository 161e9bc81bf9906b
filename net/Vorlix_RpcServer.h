#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The server side of the admin protocol: HTTP/1.1 keep-alive connections on which XML-RPC calls
// are POSTed to "/RPC2" (path matched in any letter case, content type text/xml, non-empty body),
// each call's method name being one console command. A subclass runs the commands and answers
// each call, at once or later, with answer().
//
// Requests are read one at a time per connection: the next is taken only once the previous one
// is answered, so answers leave in the order of the calls. Every request of a connection opened
// while the connection limit was reached is answered "503 Service Unavailable"; other methods get
// 501, other paths, content types or an empty body 400, each followed by a close.
class Vorlix_RpcServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxRequestHead = 64 * 1024;
    static constexpr qint64 kMaxRequestBody = 1024 * 1024;

    struct Response
    {
        int code = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "text/xml";
        QByteArray body;
        bool chunked = false;
        bool close = false; // the connection ends after this response
    };

    explicit Vorlix_RpcServer(QObject *parent = nullptr);
    ~Vorlix_RpcServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QHostAddress address() const;
    quint16 port() const;
    QString errorString() const;
    // Stops listening and drops every connection; listen() starts again.
    void stopListening();

    // Connections open at once; each further one is turned away with 503.
    void setMaxConnections(int count) { maxConnections = count; }
    // A connection whose peer leaves more than this many bytes of answers unread is dropped, so
    // that a client that stops reading costs bounded memory (0: no limit).
    void setMaxUnread(qint64 bytes) { maxUnread = bytes; }
    void setServerName(const QByteArray &name) { serverName = name; }
    // A connection that sends no whole request for this long while nothing is owed to it is
    // answered "408 Request Timeout" and closed, so that half a request or none holds no
    // connection for ever (0: never).
    void setIdleTimeout(int milliseconds);

    // Answers the call waiting on connection with console text; nothing when it has gone.
    void answer(quint64 connection, const QString &text, bool close = false);
    void answerFault(quint64 connection, int code, const QString &text, bool close = false);
    QHostAddress peerAddress(quint64 connection) const;

    static QByteArray methodResponse(const QString &text);
    static QByteArray faultResponse(int code, const QString &text);
    // True when code is the login answer for challenge and password (compared in constant time).
    static bool answerMatches(const QString &challenge, const QString &password, const QString &code);

Q_SIGNALS:
    // What happens, for a log; commands as loggable() shows them.
    void logged(const QString &text);

protected:
    // A call: run method (one console command) for connection and answer it.
    virtual void call(quint64 connection, const QString &method) = 0;
    // A request other than an admin call that this server serves itself (true, response set).
    virtual bool serveOther(const QByteArray &method, const QByteArray &path, Response &response);
    // True when connection may not be served now: its request is answered 503.
    virtual bool busyFor(quint64 connection);
    // Connection's request was accepted as an admin call.
    virtual void callAccepted(quint64 connection);
    virtual void connectionClosed(quint64 connection);
    // Every response leaves through here; a subclass may change, delay or withhold it.
    virtual void deliver(quint64 connection, const Response &response);
    // A command as the log shows it: the login answer hidden.
    virtual QString loggable(const QString &command) const;

    void send(quint64 connection, const Response &response);
    // True when the peer of connection has closed, even if the event loop has not said so yet.
    bool peerGone(quint64 connection) const;
    void note(const QString &text) { emit logged(text); }

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        bool busy = false;
        bool closeAfterReply = false;
        bool refused = false;
        bool overCap = false;
        qint64 lastActivity = 0; // monotonic milliseconds
    };

    void onNewConnection();
    void onReadyRead(quint64 id);
    void processNext(quint64 id);
    void refuse(quint64 id, int code, const QByteArray &reason);
    void dispatch(quint64 id, const QByteArray &body);
    void drop(quint64 id);
    int openConnections() const;
    void closeIdle();

    QTcpServer *server;
    QHash<quint64, Connection> connections;
    quint64 nextId = 1;
    int maxConnections = 16;
    qint64 maxUnread = 0;
    QByteArray serverName = "vorlix";
    int idleTimeoutMs = 0;
    QTimer *idleTimer = nullptr;
};
