#pragma once

#include "net/Vorlix_Http.h"

#include <QByteArray>
#include <QDomElement>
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

    Vorlix_XmlRpc(const QString &host, quint16 port);

    // Calls methodName without parameters.
    void execute(const QString &methodName);

    static QByteArray toXmlRpcRequest(const QString &methodName, const QList<QVariant> &parameters);
    static QVariant fromXmlRpcResponse(const QString &text, QString &error);

    static QVariant parseXmlRpcValue(const QDomElement &element, QString &error);
    static QVariant parseXmlRpcStruct(const QDomElement &element, QString &error);
    static QVariant parseXmlRpcArray(const QDomElement &element, QString &error);

    static void toXmlRpcValue(const QVariant &value, QByteArray &out);
    static void toXmlRpcStruct(const QMap<QString, QVariant> &map, QByteArray &out);
    static void toXmlRpcArray(const QList<QVariant> &list, QByteArray &out);

Q_SIGNALS:
    void receivedXmlRpcError(const QString &error);
    void receivedXmlRpcData(const QString &data);
    // The server answered a call with an HTTP status other than 200.
    void receivedXmlRpcStatus(int statusCode);

private Q_SLOTS:
    void receivedError(Vorlix_HttpClient::Error code, const QString &err);
    void receivedData(const QByteArray &data);
};
