// Times and weighs reading hostile and large bodies, as an XML-RPC reply and as an update
// manifest: every body up to the 16 MiB cap must be refused or read in under 1 s and under
// 4 times its size in added memory. Each case runs in a child process of its own, so that one
// case's freed memory does not hide the next one's; memory is the peak resident size the case
// added over the process with the body already built. Run by hand on a Release build.

#include "net/Vorlix_XmlRpc.h"
#include "update/Vorlix_Updater.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const qsizetype kCap = 16 * 1024 * 1024;

QByteArray wrap(const QByteArray &value)
{
    return "<?xml version=\"1.0\"?><methodResponse><params><param>" + value
           + "</param></params></methodResponse>";
}

// Filled up to the cap with copies of part between head and tail.
QByteArray filled(const QByteArray &head, const QByteArray &part, const QByteArray &tail)
{
    const qsizetype copies = (kCap - head.size() - tail.size()) / part.size();
    return head + part.repeated(copies) + tail;
}

qint64 statusKiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

double nowMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void measure(const char *name, const QByteArray &body, const std::function<QString(const QByteArray &)> &read)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5"); // resets the peak to the current resident size
        clear.close();
    }
    const qint64 before = statusKiB("VmRSS:");
    const double wall = nowMs(CLOCK_MONOTONIC);
    const double cpu = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    const QString outcome = read(body);
    const double cpuMs = nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const double wallMs = nowMs(CLOCK_MONOTONIC) - wall;
    const qint64 added = statusKiB("VmHWM:") - before;
    std::printf("%-34s %9.1f KiB  %8.1f ms (cpu %8.1f ms)  +%8lld KiB (%.2fx)  %s\n", name,
                body.size() / 1024.0, wallMs, cpuMs, static_cast<long long>(added),
                added * 1024.0 / double(qMax<qsizetype>(body.size(), 1)), qPrintable(outcome.left(60)));
    std::fflush(stdout);
    _exit(0);
}

QString readReply(const QByteArray &body)
{
    QString error;
    const QVariant value = Vorlix_XmlRpc::fromXmlRpcResponse(body, error);
    if (!error.isEmpty())
        return QStringLiteral("refused: ") + error;
    return QStringLiteral("read, %1 characters").arg(value.toString().size());
}

QString readManifest(const QByteArray &body)
{
    Vorlix_Updater updater;
    QString outcome = QStringLiteral("no result");
    QObject::connect(&updater, &Vorlix_Updater::upToDate, [&](bool yes, const QString &) {
        outcome = yes ? QStringLiteral("up to date") : QStringLiteral("newer version");
    });
    QObject::connect(&updater, &Vorlix_Updater::cantCheckForUpdate, [&] { outcome = QStringLiteral("refused"); });
    QMetaObject::invokeMethod(&updater, "receivedData", Qt::DirectConnection, Q_ARG(QByteArray, body));
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QByteArray attributes;
    for (int i = 0; i < 30000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    QByteArray manifestAttributes;
    for (int i = 0; i < 40000; ++i)
        manifestAttributes += " a" + QByteArray::number(i) + "=\"\"";

    std::printf("XML-RPC replies\n");
    measure("attribute bomb (30,000)", wrap("<value" + attributes + "><string>x</string></value>"), readReply);
    measure("node bomb (1.9 million values)",
            wrap("<value><array><data>" + QByteArray("<value/>").repeated(1900000) + "</data></array></value>"),
            readReply);
    measure("one string, 16 MiB", filled("<?xml version=\"1.0\"?><methodResponse><params><param><value><string>", "x", "</string></value></param></params></methodResponse>"), readReply);
    measure("one string of entities, 16 MiB",
            filled("<methodResponse><params><param><value><string>", "&amp;",
                   "</string></value></param></params></methodResponse>"),
            readReply);
    measure("10,000 values of 1.6 KiB",
            wrap("<value><array><data>" + ("<value>" + QByteArray(1670, 'v') + "</value>").repeated(9990)
                 + "</data></array></value>"),
            readReply);
    measure("comments, 16 MiB", filled("<methodResponse>", "<!-- c -->", "</methodResponse>"), readReply);
    measure("unclosed tag, 16 MiB", filled("<methodResponse><value", " ", ""), readReply);
    measure("unclosed quote, 16 MiB", filled("<methodResponse><value a=\"", "x", ""), readReply);

    std::printf("Update manifests\n");
    measure("attribute bomb (40,000)",
            "<vorlixUpdater><version value=\"0.1.1\"" + manifestAttributes + "/></vorlixUpdater>", readManifest);
    measure("node bomb (2 million elements)",
            "<vorlixUpdater>" + QByteArray("<v/>").repeated(2000000) + "</vorlixUpdater>", readManifest);
    measure("text, 16 MiB", filled("<vorlixUpdater><version value=\"0.1.1\"/><t>", "t", "</t></vorlixUpdater>"),
            readManifest);
    return 0;
}
