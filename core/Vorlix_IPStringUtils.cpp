#include "core/Vorlix_IPStringUtils.h"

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

    // Read here rather than by the platform parser: it takes short forms such as "10.1", octets
    // with a leading zero as octal (127.0.0.010 would be 127.0.0.8) and IPv4-mapped IPv6 text.
    // An address typed or stored here is four decimal numbers; everything else is refused.
    static const QRegularExpression dottedQuad(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    const QString simple = text.simplified();
    if (!dottedQuad.match(simple).hasMatch()) {
        logError(logName, notValid);
        return QStringList();
    }
    QStringList parts;
    for (const QString &part : simple.split(QLatin1Char('.'))) {
        const int number = part.toInt(nullptr, 10);
        if (number > maxOctet()) {
            logError(logName, notValid);
            return QStringList();
        }
        parts.append(QString::number(number)); // "010" is written back as "10"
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
    if (numbers.size() != 4) {
        logError(QStringLiteral("Vorlix_IPStringUtils::toInt"),
                 QStringLiteral("Not a valid ip address ('%1')").arg(text));
        return QList<int>();
    }
    return numbers;
}
