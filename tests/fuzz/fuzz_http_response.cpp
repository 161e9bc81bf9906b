// HTTP responses from a peer on 127.0.0.1, written in pieces: the first input byte sets the piece
// size, the rest is what the peer sends before it closes. Whatever arrives, the request ends
// exactly once, a body handed over stays inside the cap, and a refused body is not kept.

#include "FuzzSupport.h"

#include "net/Vorlix_HttpClient.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QTcpServer *server = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::ensureApplication();
    server = new QTcpServer();
    if (!server->listen(QHostAddress::LocalHost))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray reply = FuzzSupport::bytes(data + 1, size - 1);

    Vorlix_HttpClient client;
    QEventLoop loop;
    int finished = 0;
    bool failed = false;
    int requestId = 0;
    QObject::connect(&client, &Vorlix_HttpClient::requestFinished, &loop, [&](int id, bool error) {
        if (id != requestId)
            return;
        ++finished;
        failed = error;
        loop.quit();
    });

    client.setHost(QStringLiteral("127.0.0.1"), server->serverPort());
    requestId = client.post(QStringLiteral("/RPC2"), "<methodCall/>");

    // The peer: waits for the request, then answers in pieces and closes.
    QTcpSocket *peer = nullptr;
    QObject::connect(server, &QTcpServer::newConnection, &loop, [&] {
        peer = server->nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, &loop, [&] {
            if (!peer->readAll().contains("<methodCall/>"))
                return;
            for (qsizetype at = 0; at < reply.size() && peer->state() == QAbstractSocket::ConnectedState; at += piece) {
                peer->write(reply.mid(at, piece));
                peer->flush();
                QCoreApplication::processEvents();
            }
            peer->disconnectFromHost();
        });
    });
    // Only a hang reaches this.
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    const int hung = loop.exec();
    QObject::disconnect(server, nullptr, &loop, nullptr);
    FUZZ_CHECK(hung == 0);
    FUZZ_CHECK(finished == 1);

    const QByteArray body = client.takeBody(requestId);
    FUZZ_CHECK(body.size() <= Vorlix_HttpClient::kMaxBodySize);
    FUZZ_CHECK(body.size() <= reply.size());
    if (failed && client.error() == Vorlix_HttpClient::ResponseTooLarge)
        FUZZ_CHECK(body.isEmpty());

    if (peer) {
        peer->abort();
        delete peer;
    }
    return 0;
}
