// Stands in for the developer's own Secret Service: owns org.freedesktop.secrets on the session
// bus it is started in and answers every call with an error, after writing the call to the
// file given as its argument. A test that reached it went past its private keyring.
//
//   vorlix-secret-sentinel TOUCHED_FILE

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>

namespace {

class Sentinel : public QDBusVirtualObject
{
public:
    explicit Sentinel(const QString &path)
        : path(path) {}

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString call = QStringLiteral("%1 %2.%3 from %4\n")
                                 .arg(message.path(), message.interface(), message.member(), message.service());
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.write(call.toUtf8());
        std::fprintf(stderr, "vorlix-secret-sentinel: TOUCHED: %s", qPrintable(call));
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                 QStringLiteral("the developer's own keyring was reached")));
        return true;
    }

private:
    QString path;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlix-secret-sentinel TOUCHED_FILE\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Sentinel sentinel(QFile::decodeName(argv[1]));
    if (!bus.registerVirtualObject(QStringLiteral("/"), &sentinel, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "vorlix-secret-sentinel: cannot own org.freedesktop.secrets\n");
        return 1;
    }
    return app.exec();
}
