#pragma once

#include <QWidget>

// The server console: owns the admin session and its four pages. (Interface only; the console
// itself is being built.)
class Server : public QWidget
{
    Q_OBJECT

public:
    explicit Server(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Server() override;

    // Starts a connection; true when the attempt has started (the outcome arrives as connected()
    // or disconnected()), false when it cannot start (an error box has then been shown).
    bool StartConnection(const QString &host, const QString &password, quint16 gamePort,
                         quint16 httpPort);

Q_SIGNALS:
    void disconnected();
    void connected();
};
