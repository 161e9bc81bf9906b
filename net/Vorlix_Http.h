#pragma once

#include "net/Vorlix_HttpClient.h"
#include "net/Vorlix_HttpRequestHeader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

// HTTP transport for one host and port: POSTs prepared bodies (requestMode 1) or GETs a path,
// watches the opening of a connection with a time-out of five 1000 ms ticks, and reports
// connected(), disconnected(), an error or a response body.
class Vorlix_Http : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutTicks = 5;
    static constexpr int kTimeoutInterval = 1000;

    Vorlix_Http(const QString &host, quint16 port, const QString &path, const QString &contentType,
                int requestMode, QObject *parent = nullptr);
    ~Vorlix_Http() override;

    // Records host and port with the client; connected() follows from the event loop. It does
    // not mean that a TCP connection exists yet.
    void connect();
    // Asks the client to close the connection once the queued requests are done.
    void disconnect();
    // Sends a request with the stored path and content type and the given body.
    void send(const QByteArray &body);
    // Sends a GET for path.
    void get(const QString &path);
    Vorlix_HttpRequestHeader buildRequestHeader(qint64 contentLength) const;
    // True once a TCP connection to the host has existed: tells a host that never answered
    // from one that closed the connection.
    bool hasConnected() const { return everConnected; }
    // The length of one time-out tick (kTimeoutInterval unless a test shortens it).
    void setTimeoutInterval(int ms);

Q_SIGNALS:
    void connected();
    void disconnected();
    void receivedHTTPError(Vorlix_HttpClient::Error error, const QString &text);
    void receivedHTTPData(const QByteArray &data);
    // A response whose status is not 200: its body is not an answer to the request.
    void receivedHTTPStatus(int statusCode);

private Q_SLOTS:
    void timeout();
    void done(bool error);
    // The client's head and body notifications; nothing to do with them.
    void readyRead();
    void requestFinished(int id, bool error);
    void requestStarted(int id);
    void responseHeaderReceived(int statusCode, const QString &reasonPhrase);
    void stateChanged(int state);

private:
    QString host;
    quint16 port;
    QString path;
    QString contentType;
    int requestMode;
    Vorlix_HttpClient *http = nullptr;
    int connectId = 0;
    int closeId = 0;
    int timeoutTicks = kTimeoutTicks;
    QTimer *timeoutTimer = nullptr;
    bool everConnected = false;
};
