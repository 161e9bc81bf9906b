#pragma once

#include "net/Vorlix_HttpClient.h"

#include <QByteArray>
#include <QHostInfo>
#include <QObject>
#include <QString>

class QTimer;
class Vorlix_Http;

// Asks the update server whether a newer version of the program exists: looks the server up,
// GETs the manifest of this version and compares the version it names with our own. Each check
// ends with exactly one of upToDate() and cantCheckForUpdate(). A finished checker is not reused.
//
// The server is the setting "UPDATE_SERVER" ("host" or "host:port", port 80 when absent); its
// default is fixed at build time and may be empty, in which case no check should be started
// (see hasServer()). Progress (0 to 100) is reported through progressChanged(); the class needs
// no widgets.
class Vorlix_Updater : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kDefaultPort = 80;
    // The longest a check may take; a server that accepts and never answers would otherwise
    // hold start-up forever.
    static constexpr int kCheckTimeout = 5000;

    explicit Vorlix_Updater(QObject *parent = nullptr);
    ~Vorlix_Updater() override;

    // Starts a check and returns at once.
    void checkForUpdate();

    int progress() const { return m_progress; }
    // The bound on one check (kCheckTimeout unless a test shortens it); for the next check.
    void setCheckTimeout(int ms);

    // The configured update server: the setting, or the built-in default when the setting is
    // absent. Empty means that no check is to be made.
    static QString configuredServer();
    static bool hasServer() { return !configuredServer().isEmpty(); }

    // Splits "host" or "host:port" ("[v6-address]:port" for IPv6). False for anything else.
    static bool parseServer(const QString &text, QString &host, quint16 &port);

    // "/repository/vorlixapp/vorlixapp_0_1_1.xml": every version asks for its own manifest.
    static QString manifestPath();

    // Whether a download address from a manifest may be offered as a link and opened: only
    // absolute http and https addresses with a host.
    static bool isOpenableAddress(const QString &address);
    // Compares two versions as dotted numbers ("0.1.10" > "0.1.9", "0.1" == "0.1.0") after
    // trimming blanks: -1, 0 or 1. ok is false when either is not such a version.
    static int compareVersions(const QString &left, const QString &right, bool *ok);

Q_SIGNALS:
    void upToDate(bool yes, const QString &location);
    void cantCheckForUpdate();
    void progressChanged(int value);

private Q_SLOTS:
    void LookupDone(const QHostInfo &info);
    void connected();
    void disconnected();
    void receivedError(Vorlix_HttpClient::Error error, const QString &err);
    void receivedData(const QByteArray &data);
    void checkTimedOut();

private:
    void CreateConnection(const QString &address);
    void setProgress(int value);
    // Ends the check with cantCheckForUpdate(); later results are ignored.
    void fail();

    Vorlix_Http *transport = nullptr;
    bool isUpToDate = false;
    bool handled = false;
    int m_progress = 0;
    quint16 port = kDefaultPort;
    QTimer *timeoutTimer = nullptr;
};
