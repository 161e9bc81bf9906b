#pragma once

#include <QObject>

// Small HTTP/1.1 client on one kept-open TCP connection, modelled on the classic asynchronous
// request-queue client: requests get ids and run strictly one after another.
class Vorlix_HttpClient : public QObject
{
    Q_OBJECT

public:
    enum Error {
        NoError = 0,
        UnknownError,
        HostNotFound,
        ConnectionRefused,
        UnexpectedClose,
        InvalidResponseHeader,
        WrongContentLength,
        Aborted,
        AuthenticationRequiredError,
        ProxyAuthenticationRequiredError,
        TimedOut,
        ResponseTooLarge,
    };
    Q_ENUM(Error)

    explicit Vorlix_HttpClient(QObject *parent = nullptr);
    ~Vorlix_HttpClient() override;
};
