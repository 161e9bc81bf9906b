#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Conversion between IPv4 address text and its four octets.
class Vorlix_IPStringUtils
{
public:
    Vorlix_IPStringUtils() = default;
    virtual ~Vorlix_IPStringUtils();

    int minOctet() const { return 0; }
    int maxOctet() const { return 255; }

    // Dotted-decimal text of the address a.b.c.d; sets ok true.
    QString toString(int a, int b, int c, int d, bool &ok) const;

    // The four parts of a valid IPv4 address text; an empty list (and an error entry) otherwise.
    QStringList split(const QString &text, bool &ok) const;

    // The four octets of a valid IPv4 address text; an empty list otherwise.
    QList<int> toInt(const QString &text, bool &ok) const;
};
