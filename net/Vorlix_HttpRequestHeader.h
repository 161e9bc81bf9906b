#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The head of one HTTP request: method, path, protocol version and the header fields in the
// order they were set.
class Vorlix_HttpRequestHeader
{
public:
    Vorlix_HttpRequestHeader() = default;
    Vorlix_HttpRequestHeader(const QString &method, const QString &path, int majorVersion = 1,
                             int minorVersion = 1);

    QString method() const { return m_method; }
    QString path() const { return m_path; }
    int majorVersion() const { return m_major; }
    int minorVersion() const { return m_minor; }

    // Replaces the first field with this name (compared ignoring case) or appends a new one.
    void setValue(const QString &name, const QString &value);
    QString value(const QString &name) const;
    bool hasKey(const QString &name) const;
    void removeValue(const QString &name);
    QList<QPair<QString, QString>> values() const { return fields; }

    void setContentType(const QString &type) { setValue(QStringLiteral("Content-Type"), type); }
    void setContentLength(qint64 length) { setValue(QStringLiteral("Content-Length"), QString::number(length)); }

    // Request line and fields, each ended by CR LF, then the empty line; Latin-1. Line breaks
    // inside the path or a value are dropped so that no text can add a line of its own.
    QByteArray toByteArray() const;

private:
    QString m_method = QStringLiteral("GET");
    QString m_path = QStringLiteral("/");
    int m_major = 1;
    int m_minor = 1;
    QList<QPair<QString, QString>> fields;
};
