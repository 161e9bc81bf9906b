/*
 * Converts between an IPv4 address held as four integers and its dotted text, using QHostAddress
 * for the parsing and formatting. toInt builds on split, which checks the text's shape, lets
 * QHostAddress parse it and returns its four dotted parts. Each method reports success through its
 * ok argument.
 */
#include "ui/Vorlix_IPStringUtils.h"

#include "app/Log.h"

#include <QHostAddress>
#include <QRegularExpression>

Vorlix_IPStringUtils::~Vorlix_IPStringUtils() = default;

QString Vorlix_IPStringUtils::toString(int a, int b, int c, int d, bool &ok) const
{
    const quint32 value = (quint32(a) << 24) | (quint32(b) << 16) | (quint32(c) << 8) | quint32(d);
    ok = true;
    return QHostAddress(value).toString();
}

QStringList Vorlix_IPStringUtils::split(const QString &text, bool &ok) const
{
    ok = false;
    const QString logName = QStringLiteral("Vorlix_IPStringUtils::split");
    const QString notValid = QStringLiteral("Not a valid ip address ('%1')").arg(text);

    // The platform parser also takes short forms such as "10.1" and blanks between the parts;
    // an address typed or stored here is always four dotted numbers (or IPv6, refused below).
    static const QRegularExpression dottedQuad(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    const QString simple = text.simplified();
    QHostAddress address;
    // The pattern lets through numbers up to 999; setAddress then refuses a part such as 300.
    const bool looksIPv4 = dottedQuad.match(simple).hasMatch();
    const bool looksIPv6 = simple.contains(QLatin1Char(':'));
    if ((!looksIPv4 && !looksIPv6) || !address.setAddress(simple)) {
        logError(logName, notValid);
        return QStringList();
    }
    // An IPv6 text such as "::1" parses but has no dots, so the size check below refuses it.
    const QStringList parts = address.toString().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        logError(logName, notValid);
        return QStringList();
    }
    ok = true;
    return parts;
}

QList<int> Vorlix_IPStringUtils::toInt(const QString &text, bool &ok) const
{
    ok = false;
    const QStringList parts = split(text, ok);

    QList<int> numbers;
    for (const QString &part : parts) {
        bool converted = false;
        const int number = part.toInt(&converted, 10);
        if (!converted) {
            ok = false;
            return QList<int>();
        }
        numbers.append(number);
    }
    // When split failed, parts is empty, ok is already false, and the failure is logged again
    // here.
    if (numbers.size() != 4) {
        logError(QStringLiteral("Vorlix_IPStringUtils::toInt"),
                 QStringLiteral("Not a valid ip address ('%1')").arg(text));
        return QList<int>();
    }
    return numbers;
}
