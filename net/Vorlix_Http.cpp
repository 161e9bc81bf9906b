/*
 * Wraps one Vorlix_HttpClient for a fixed host, port, path and content type, and turns the
 * client's request ids and state changes into connected(), disconnected(), response data, status
 * and error signals. connect() and disconnect() keep the ids that the client hands back, so
 * requestFinished() can tell those requests apart from ones that carry a response. For those other
 * ids, the body is then fetched by id. stateChanged() drives a QTimer that counts down five ticks
 * from the client's Connecting state and reports disconnected() if the ticks run out.
 */
#include "net/Vorlix_Http.h"

#include "app/Vorlix_FunctionLogger.h"

#include <QTimer>

Vorlix_Http::Vorlix_Http(const QString &host, quint16 port, const QString &path,
                         const QString &contentType, int requestMode, QObject *parent)
    : QObject(parent)
    , host(host)
    , port(port)
    , path(path)
    , contentType(contentType)
    , requestMode(requestMode)
{
    // The client and the timer are created without a parent, and the destructor deletes both.
    http = new Vorlix_HttpClient();
    timeoutTimer = new QTimer();
    timeoutTimer->setInterval(kTimeoutInterval);

    // Most slots are queued, so they run from the event loop after the client's own call has
    // returned. readyRead and responseHeaderReceived are direct, but they do nothing beyond
    // tracing.
    QObject::connect(timeoutTimer, &QTimer::timeout, this, &Vorlix_Http::timeout, Qt::QueuedConnection);
    QObject::connect(http, &Vorlix_HttpClient::done, this, &Vorlix_Http::done, Qt::QueuedConnection);
    QObject::connect(http, &Vorlix_HttpClient::readyRead, this, &Vorlix_Http::readyRead, Qt::DirectConnection);
    QObject::connect(http, &Vorlix_HttpClient::requestFinished, this, &Vorlix_Http::requestFinished,
                     Qt::QueuedConnection);
    QObject::connect(http, &Vorlix_HttpClient::requestStarted, this, &Vorlix_Http::requestStarted,
                     Qt::QueuedConnection);
    QObject::connect(http, &Vorlix_HttpClient::responseHeaderReceived, this,
                     &Vorlix_Http::responseHeaderReceived, Qt::DirectConnection);
    QObject::connect(http, &Vorlix_HttpClient::stateChanged, this, &Vorlix_Http::stateChanged,
                     Qt::QueuedConnection);
}

void Vorlix_Http::setTimeoutInterval(int ms)
{
    timeoutTimer->setInterval(ms);
}

Vorlix_Http::~Vorlix_Http()
{
    delete timeoutTimer;
    // Cutting every connection from the client before abort() keeps the Aborted failure it may
    // report from reaching this object while it is being destroyed.
    http->disconnect();
    http->abort();
    delete http;
}

void Vorlix_Http::connect()
{
    VORLIX_TRACE("Vorlix_Http::connect");
    connectId = http->setHost(host, port);
}

void Vorlix_Http::disconnect()
{
    VORLIX_TRACE("Vorlix_Http::disconnect");
    closeId = http->close();
}

void Vorlix_Http::send(const QByteArray &body)
{
    VORLIX_TRACE("Vorlix_Http::send");
    http->request(buildRequestHeader(body.size()), body);
}

void Vorlix_Http::get(const QString &path)
{
    VORLIX_TRACE("Vorlix_Http::get");
    http->get(path);
}

Vorlix_HttpRequestHeader Vorlix_Http::buildRequestHeader(qint64 contentLength) const
{
    VORLIX_TRACE("Vorlix_Http::buildRequestHeader");
    // Any requestMode other than 1 sends GET. Because Host is set here, the client adds no Host
    // field of its own; for host "example" and port 8080 the field reads "example:8080".
    const QString method = requestMode == 1 ? QStringLiteral("POST") : QStringLiteral("GET");
    Vorlix_HttpRequestHeader header(method, path, 1, 1);
    header.setValue(QStringLiteral("Host"), QStringLiteral("%1:%2").arg(host).arg(port));
    // An empty body gets neither Content-Type nor Content-Length.
    if (contentLength != 0) {
        header.setContentType(contentType);
        header.setContentLength(contentLength);
    }
    return header;
}

void Vorlix_Http::timeout()
{
    VORLIX_TRACE("Vorlix_Http::timeout");
    if (!timeoutTimer->isActive())
        return; // a tick queued before the timer was stopped
    --timeoutTicks;
    // With five ticks of 1000 ms, disconnected() comes about five seconds after Connecting unless
    // Connected or Closing stops the timer first. Sending and Reading leave it running, so the
    // wait covers the whole first exchange.
    if (timeoutTicks <= 0) {
        timeoutTimer->stop();
        emit disconnected();
    }
}

void Vorlix_Http::done(bool error)
{
    VORLIX_TRACE("Vorlix_Http::done");
    if (error)
        emit receivedHTTPError(http->error(), http->errorString());
}

void Vorlix_Http::readyRead()
{
    VORLIX_TRACE("Vorlix_Http::readyRead");
}

void Vorlix_Http::requestFinished(int id, bool error)
{
    VORLIX_TRACE("Vorlix_Http::requestFinished");
    // The error test comes first, so a failed connect or close request reports an error rather
    // than connected() or disconnected().
    if (error)
        emit receivedHTTPError(http->error(), http->errorString());
    else if (id == connectId)
        emit connected();
    else if (id == closeId)
        emit disconnected();
    else {
        int statusCode = 0;
        // takeBody() gives status 0 and an empty body when no stored body has this id, and that
        // goes out as receivedHTTPStatus(0).
        const QByteArray body = http->takeBody(id, &statusCode);
        if (statusCode == 200)
            emit receivedHTTPData(body);
        else
            emit receivedHTTPStatus(statusCode);
    }
}

void Vorlix_Http::requestStarted(int id)
{
    Q_UNUSED(id);
    VORLIX_TRACE("Vorlix_Http::requestStarted");
}

void Vorlix_Http::responseHeaderReceived(int statusCode, const QString &reasonPhrase)
{
    Q_UNUSED(statusCode);
    Q_UNUSED(reasonPhrase);
    VORLIX_TRACE("Vorlix_Http::responseHeaderReceived");
}

void Vorlix_Http::stateChanged(int state)
{
    VORLIX_TRACE("Vorlix_Http::stateChanged");
    switch (state) {
    case Vorlix_HttpClient::Connecting:
        timeoutTicks = kTimeoutTicks;
        timeoutTimer->start();
        break;
    case Vorlix_HttpClient::Sending:
    case Vorlix_HttpClient::Reading:
        everConnected = true;
        break;
    case Vorlix_HttpClient::Connected:
        everConnected = true;
        timeoutTimer->stop();
        timeoutTicks = kTimeoutTicks;
        break;
    case Vorlix_HttpClient::Closing:
        // The close is reported here; a running time-out must not report it a second time.
        timeoutTimer->stop();
        timeoutTicks = kTimeoutTicks;
        emit disconnected();
        break;
    default:
        break;
    }
}
