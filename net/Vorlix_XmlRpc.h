#pragma once

#include "net/Vorlix_Http.h"
#include "net/Vorlix_XmlDocument.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// XML-RPC over the HTTP transport: POSTs method calls to "/RPC2" as "text/xml" and turns each
// response body into a value (handed up as text) or an error text.
class Vorlix_XmlRpc : public Vorlix_Http
{
    Q_OBJECT

public:
    // Deepest element nesting accepted in a response; deeper documents are refused before the
    // recursive value parser could run out of stack.
    static constexpr int kMaxDepth = 64;
    // A response needs no attributes and, for the single text the admin service answers, a
    // handful of elements; these bounds keep the work on any body linear and small.
    static constexpr int kMaxAttributes = 8;
    static constexpr int kMaxElements = 10000;
    // Response bodies from this size on are read on a worker thread: a ban list of many
    // thousand lines would otherwise hold the event loop for tens of milliseconds. Their
    // answers still leave in the order the responses came.
    static constexpr qsizetype kBackgroundBytes = 64 * 1024;

    Vorlix_XmlRpc(const QString &host, quint16 port);

    // Calls methodName without parameters.
    void execute(const QString &methodName);

    static QByteArray toXmlRpcRequest(const QString &methodName, const QList<QVariant> &parameters);
    // A response body, each byte one Latin-1 character.
    static QVariant fromXmlRpcResponse(const QByteArray &body, QString &error);
    // The same for a text (characters outside Latin-1 cannot come from the wire and become "?").
    static QVariant fromXmlRpcResponse(const QString &text, QString &error);
    // What a response body says: the text of a string value, or (error set) why there is none;
    // error starts with "XML/RPC: ". Safe on any thread.
    static QString readResponse(const QByteArray &body, QString &error);
    // True while answers are still being read in the background or wait behind one that is.
    bool hasPendingAnswers() const { return !pending.isEmpty(); }
    int pendingAnswerCount() const { return int(pending.size()); }
    static Vorlix_XmlDocument::Limits limits();

    // They take the texts they turn into values out of the document.
    static QVariant parseXmlRpcValue(Vorlix_XmlDocument &document, int element, QString &error);
    static QVariant parseXmlRpcStruct(Vorlix_XmlDocument &document, int element, QString &error);
    static QVariant parseXmlRpcArray(Vorlix_XmlDocument &document, int element, QString &error);

    static void toXmlRpcValue(const QVariant &value, QByteArray &out);
    static void toXmlRpcStruct(const QMap<QString, QVariant> &map, QByteArray &out);
    static void toXmlRpcArray(const QList<QVariant> &list, QByteArray &out);

Q_SIGNALS:
    void receivedXmlRpcError(const QString &error);
    void receivedXmlRpcData(const QString &data);
    // The server answered a call with an HTTP status other than 200.
    void receivedXmlRpcStatus(int statusCode);
    // The last answer held back behind a background read has been handed on.
    void answersDelivered();

private Q_SLOTS:
    void receivedError(Vorlix_HttpClient::Error code, const QString &err);
    void receivedData(const QByteArray &data);
    void receivedStatus(int statusCode);

private:
    // One answer in arrival order: ready (a text, an error or an HTTP status), or still being
    // read by a worker.
    struct Answer
    {
        QString text;
        QString error;
        int statusCode = 0; // non-zero: an HTTP status, not a body
        QFutureWatcher<Answer> *reading = nullptr;
    };
    void deliver(const Answer &answer);
    // Hands on every answer at the front that is ready.
    void deliverReady();

    QList<Answer> pending;
};
