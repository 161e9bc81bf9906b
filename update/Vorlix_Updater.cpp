/*
 * Runs one update check as a chain of asynchronous steps. checkForUpdate() starts the timeout and
 * parses the server setting, LookupDone() takes the first resolved address, CreateConnection()
 * builds the HTTP transport, connected() sends the GET, and receivedData() parses the manifest and
 * compares versions. Every failure, the timeout included, sets handled, and each result slot
 * returns early once it is set, so only the first outcome is emitted. Progress moves in steps of
 * 20, 40, 60, 80 and 100. The static helpers keep no state.
 */
#include "update/Vorlix_Updater.h"

#include "app/AppIdentity.h"
#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"
#include "net/Vorlix_Http.h"
#include "net/Vorlix_XmlDocument.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

const char *const kServerKey = "UPDATE_SERVER";

// The manifest is a root with a version element: a few elements, two attributes. It comes over
// plain HTTP from outside, so anything much larger is refused before it is parsed.
Vorlix_XmlDocument::Limits manifestLimits()
{
    Vorlix_XmlDocument::Limits limits;
    limits.maxDepth = 16;
    limits.maxAttributes = 8;
    limits.maxElements = 256;
    return limits;
}

} // namespace

Vorlix_Updater::Vorlix_Updater(QObject *parent)
    : QObject(parent)
{
    VORLIX_TRACE("Vorlix_Updater::Vorlix_Updater");
    timeoutTimer = new QTimer(this);
    timeoutTimer->setSingleShot(true);
    timeoutTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    timeoutTimer->setInterval(kCheckTimeout);
    connect(timeoutTimer, &QTimer::timeout, this, &Vorlix_Updater::checkTimedOut, Qt::QueuedConnection);
}

void Vorlix_Updater::setCheckTimeout(int ms)
{
    timeoutTimer->setInterval(ms);
}

Vorlix_Updater::~Vorlix_Updater()
{
    VORLIX_TRACE("Vorlix_Updater::~Vorlix_Updater");
    // The transport is created with no parent, so it is deleted here.
    if (transport) {
        transport->disconnect();
        delete transport;
    }
}

QString Vorlix_Updater::configuredServer()
{
    const QSettings settings;
    // QSettings with no arguments uses the application's organisation and name. Trimming makes a
    // setting of only blanks count as empty, which hasServer() treats as no server.
    return settings.value(QLatin1String(kServerKey), QStringLiteral(VORLIX_DEFAULT_UPDATE_SERVER))
        .toString()
        .trimmed();
}

bool Vorlix_Updater::parseServer(const QString &text, QString &host, quint16 &port)
{
    // Either a bracketed run of hex digits, colons and dots, or a name of letters, digits, dots,
    // underscores and hyphens, then optionally a colon and one to five digits. "server" gives port
    // 80 and "server:8080" gives 8080; "server:0" and "server:99999" match here but are refused
    // below.
    static const QRegularExpression form(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9._-]+))(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    // The brackets admit only IPv6: a bracketed dotted IPv4 address matches the pattern, but
    // QHostAddress reports IPv4, so it is refused.
    if (!match.captured(1).isEmpty() && QHostAddress(name).protocol() != QAbstractSocket::IPv6Protocol)
        return false;

    quint16 number = kDefaultPort;
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
        const uint value = match.captured(3).toUInt();
        if (value < 1 || value > 65535)
            return false;
        number = quint16(value);
    }
    // host and port are written only on success; a failed parse leaves the caller's values
    // untouched.
    host = name;
    port = number;
    return true;
}

QString Vorlix_Updater::manifestPath()
{
    const QString application = QString::fromLatin1(Vorlix::kApplicationName);
    const QString version = QString::fromLatin1(Vorlix::kVersion).replace(QLatin1Char('.'), QLatin1Char('_'));
    // The outer arg() fills the lone %2, so it only adds the leading slash. The inner %1 appears
    // twice and both take the application name; with version 0.1.1 the file name ends in
    // _0_1_1.xml.
    return QStringLiteral("/%2").arg(QStringLiteral("repository/%1/%1_%2.xml").arg(application, version));
}

bool Vorlix_Updater::isOpenableAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A relative address such as "/download" has no host and is refused, as is any scheme other
    // than http or https, compared case-insensitively.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void Vorlix_Updater::checkForUpdate()
{
    VORLIX_TRACE("Vorlix_Updater::checkForUpdate");
    setProgress(20);
    // Started before the setting is parsed and the host looked up, so the lookup is bounded by the
    // timeout as well.
    timeoutTimer->start();

    const QString server = configuredServer();
    QString host;
    // parseServer() writes the port member directly; CreateConnection() reads it later.
    if (!parseServer(server, host, port)) {
        logError(QStringLiteral("Vorlix_Updater::checkForUpdate"),
                 QStringLiteral("Update server setting '%1' is malformed: expected \"host\" or \"host:port\"")
                     .arg(server));
        fail();
        return;
    }
    QHostInfo::lookupHost(host, this, &Vorlix_Updater::LookupDone);
}

void Vorlix_Updater::LookupDone(const QHostInfo &info)
{
    VORLIX_TRACE("Vorlix_Updater::LookupDone");
    // A timeout may have ended the check while the lookup ran; its late result is then dropped.
    if (handled)
        return;
    if (info.error() != QHostInfo::NoError) {
        logError(QStringLiteral("Vorlix_Updater::LookupDone"), QStringLiteral("Unable to find server"));
        fail();
        return;
    }
    if (info.addresses().isEmpty()) {
        logError(QStringLiteral("Vorlix_Updater::LookupDone"), QStringLiteral("Unable to find server ip address"));
        fail();
        return;
    }
    setProgress(40);
    CreateConnection(info.addresses().constFirst().toString());
}

void Vorlix_Updater::CreateConnection(const QString &address)
{
    VORLIX_TRACE("Vorlix_Updater::CreateConnection");
    // Any earlier transport is deleted first, so at most one exists at a time.
    delete transport;
    transport = new Vorlix_Http(address, port, manifestPath(), QStringLiteral("application/xml"), 0, nullptr);
    connect(transport, &Vorlix_Http::connected, this, &Vorlix_Updater::connected, Qt::QueuedConnection);
    connect(transport, &Vorlix_Http::disconnected, this, &Vorlix_Updater::disconnected, Qt::QueuedConnection);
    connect(transport, &Vorlix_Http::receivedHTTPData, this, &Vorlix_Updater::receivedData, Qt::QueuedConnection);
    // A status other than 200 (a missing manifest, a proxy's error page) is a failed check.
    connect(
        transport, &Vorlix_Http::receivedHTTPStatus, this, [this] { if (!handled) fail(); },
        Qt::QueuedConnection);
    connect(transport, &Vorlix_Http::receivedHTTPError, this, &Vorlix_Updater::receivedError,
            Qt::QueuedConnection);
    setProgress(60);
    transport->connect();
}

void Vorlix_Updater::connected()
{
    VORLIX_TRACE("Vorlix_Updater::connected");
    // Nothing is requested once the check has ended, for example by a timeout during the connect.
    if (transport && !handled)
        transport->get(manifestPath());
}

void Vorlix_Updater::disconnected()
{
    // A close by the server comes before the body of the last response; it says nothing.
    VORLIX_TRACE("Vorlix_Updater::disconnected");
}

void Vorlix_Updater::receivedError(Vorlix_HttpClient::Error error, const QString &err)
{
    Q_UNUSED(error);
    Q_UNUSED(err);
    VORLIX_TRACE("Vorlix_Updater::receivedError");
    // The transport reports each failure twice; only the first counts.
    if (!handled)
        fail();
}

void Vorlix_Updater::receivedData(const QByteArray &data)
{
    VORLIX_TRACE("Vorlix_Updater::receivedData");
    if (handled)
        return;

    // handled is set and the timer stopped before parsing, so an error or timeout queued meanwhile
    // is ignored.
    setProgress(80);
    isUpToDate = false;
    handled = true;
    timeoutTimer->stop();
    QString error;
    QString location;

    Vorlix_XmlDocument document;
    // The limits refuse an oversized document before its content is used. A read that fails
    // without a message still produces an error text.
    if (!document.read(data, Vorlix_XmlDocument::Encoding::Declared, manifestLimits(), error)) {
        if (error.isEmpty())
            error = QStringLiteral("Not an XML document");
    } else {
        const int root = document.root();
        const int version = document.firstChildElement(root, QStringLiteral("version"));
        if (document.tagName(root) != QLatin1String("vorlixUpdater")) {
            error = QStringLiteral("Element 'vorlixUpdater' is absent in response");
        } else if (version < 0) {
            error = QStringLiteral("Element 'version' is absent in response");
        } else {
            // Only a greater version is an update: an older one must not offer a downgrade.
            const QString offered = document.attribute(version, QStringLiteral("value"));
            bool ok = false;
            // With our version 0.1.1, an offered "0.1.10" gives 1 and its location is passed on,
            // while "0.1" compares as 0.1.0, gives -1 and counts as up to date.
            const int order = compareVersions(offered, QLatin1String(Vorlix::kVersion), &ok);
            if (!ok)
                error = QStringLiteral("Version '%1' is not a dotted number").arg(offered.left(40));
            else if (order <= 0)
                isUpToDate = true;
            else
                location = document.attribute(version, QStringLiteral("location"));
        }
    }
    setProgress(100);

    if (!error.isEmpty()) {
        logError(QStringLiteral("Vorlix_Updater::receivedData"),
                 QStringLiteral("Received wrong string from server. %1").arg(error.simplified()));
        emit cantCheckForUpdate();
        return;
    }
    emit upToDate(isUpToDate, location);
}

void Vorlix_Updater::checkTimedOut()
{
    VORLIX_TRACE("Vorlix_Updater::checkTimedOut");
    if (handled)
        return;
    logError(QStringLiteral("Vorlix_Updater::checkTimedOut"),
             QStringLiteral("No answer from update server within %1 seconds").arg(timeoutTimer->interval() / 1000));
    fail();
}

void Vorlix_Updater::setProgress(int value)
{
    m_progress = value;
    emit progressChanged(value);
}

void Vorlix_Updater::fail()
{
    // handled is set first, so any later lookup, data, status, error or timeout slot returns
    // early.
    handled = true;
    timeoutTimer->stop();
    setProgress(100);
    emit cantCheckForUpdate();
}

int Vorlix_Updater::compareVersions(const QString &left, const QString &right, bool *ok)
{
    auto parts = [](const QString &text, bool *valid) {
        QList<quint32> numbers;
        const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
        *valid = !text.trimmed().isEmpty() && pieces.size() <= 8;
        for (const QString &piece : pieces) {
            bool number = false;
            // Pieces are not trimmed one by one: in "1. 2" the second piece starts with a blank
            // and fails the first-digit test. "1..2" has an empty piece, and a value beyond the
            // range of uint makes toUInt() fail; either makes the version invalid.
            const uint value = piece.toUInt(&number);
            // Digits only: toUInt() would also take "+1" or " 1".
            if (!number || piece.isEmpty() || !piece.front().isDigit() || !piece.back().isDigit())
                *valid = false;
            numbers.append(value);
        }
        return numbers;
    };
    bool leftOk = false;
    bool rightOk = false;
    QList<quint32> a = parts(left, &leftOk);
    QList<quint32> b = parts(right, &rightOk);
    *ok = leftOk && rightOk;
    // An invalid version returns 0, so callers must read ok before trusting the result.
    if (!*ok)
        return 0;
    // The shorter list is padded with zeros, so "0.1" against "0.1.0" compares 0, 1, 0 with 0, 1,
    // 0 and gives equal.
    while (a.size() < b.size())
        a.append(0);
    while (b.size() < a.size())
        b.append(0);
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return a.at(i) < b.at(i) ? -1 : 1;
    }
    return 0;
}
