#pragma once

#include "net/Vorlix_HttpRequestHeader.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QTcpSocket;

// Small HTTP/1.1 client on one kept-open TCP connection, modelled on the classic asynchronous
// request-queue client: requests get ids and run strictly one after another.
//
// Every call returns at once; the work and all notifications happen later from the event loop.
// A response body is kept until it is read with readAll()/takeBody(). A peer cannot make the
// client grow without bound: the header block and the body are capped, and a response past a
// cap fails with ResponseTooLarge and drops the connection.
class Vorlix_HttpClient : public QObject
{
    Q_OBJECT

public:
    enum Error {
        NoError = 0,
        UnknownError,
        HostNotFound,
        ConnectionRefused,
        UnexpectedClose,
        InvalidResponseHeader,
        WrongContentLength,
        Aborted,
        AuthenticationRequiredError,
        ProxyAuthenticationRequiredError,
        TimedOut,
        ResponseTooLarge,
    };
    Q_ENUM(Error)

    enum State {
        Unconnected = 0,
        HostLookup = 1,
        Connecting = 2,
        Sending = 3,
        Reading = 4,
        Connected = 5,
        Closing = 6,
    };
    Q_ENUM(State)

    static constexpr qint64 kMaxBodySize = 16 * 1024 * 1024;
    static constexpr qint64 kMaxHeaderSize = 64 * 1024;

    explicit Vorlix_HttpClient(QObject *parent = nullptr);
    ~Vorlix_HttpClient() override;

    // Each of these queues a request and returns its id (ids start at 1).
    int setHost(const QString &host, quint16 port = 80);
    int get(const QString &path);
    int post(const QString &path, const QByteArray &body);
    int request(const Vorlix_HttpRequestHeader &header, const QByteArray &body = QByteArray());
    int close();

    // Ends the current request with Aborted, drops every queued request and the connection.
    void abort();

    // The body of the oldest finished request that has not been read yet.
    QByteArray readAll();
    // The body of the finished request id (empty when there is none); it is released. The
    // response's status code goes to statusCode when given (0 when there is no such body).
    QByteArray takeBody(int id, int *statusCode = nullptr);

    State state() const { return m_state; }
    Error error() const { return m_error; }
    QString errorString() const;
    int currentId() const;
    bool hasPendingRequests() const { return !pending.isEmpty(); }
    int lastStatusCode() const { return statusCode; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

Q_SIGNALS:
    void requestStarted(int id);
    void requestFinished(int id, bool error);
    void done(bool error);
    void stateChanged(int state);
    // A response head has arrived (status code and reason phrase).
    void responseHeaderReceived(int statusCode, const QString &reasonPhrase);
    // Body bytes of the current response have arrived.
    void readyRead();

private:
    enum class Kind {
        SetHost,
        Http,
        Close
    };
    enum class Phase {
        Idle,
        Connecting,
        Header,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer
    };
    enum class BodyMode {
        None,
        Length,
        Chunked,
        UntilClose
    };

    struct Request
    {
        int id = 0;
        Kind kind = Kind::Http;
        QString host;
        quint16 port = 0;
        QByteArray data; // head and body, ready to write
        bool needsHost = false;
    };

    int enqueue(Request request);
    void scheduleNext();
    void startNext();
    void startHttp();
    void openConnection();
    void writeRequest();
    void setState(State state);
    void resetResponse();

    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onConnected();
    void onReadyRead();
    void onBytesWritten();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void onDisconnected();

    // Feeds buffered bytes to the response parser; returns false once the request has ended.
    bool parse();
    bool parseHead(const QByteArray &head);
    bool appendBody(const QByteArray &bytes);
    void finishResponse();
    void fail(Error error, const QString &detail = QString());
    void finishCurrent(bool withError);
    void dropConnection(bool announce);
    void storeBody(int id, const QByteArray &bytes);

    QString m_host;
    quint16 m_port = 80;
    QTcpSocket *socket = nullptr;
    State m_state = Unconnected;
    Error m_error = NoError;
    QString errorDetail;

    int nextId = 1;
    QList<Request> pending;
    std::optional<Request> current;
    bool startScheduled = false;

    // Response in progress.
    Phase phase = Phase::Idle;
    BodyMode bodyMode = BodyMode::None;
    QByteArray buffer;
    QByteArray body;
    qint64 remaining = 0;
    int statusCode = 0;
    bool keepAlive = true;

    struct FinishedBody
    {
        int id = 0;
        int statusCode = 0;
        QByteArray body;
    };
    QList<FinishedBody> finishedBodies;
};
