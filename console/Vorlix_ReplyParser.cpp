#include "console/Vorlix_ReplyParser.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kNameMarker = QStringLiteral("$3");
const QString kValueMarker = QStringLiteral("$6");

} // namespace

SVariableReading Vorlix_ReplyParser::parseVariable(const QString &reply)
{
    SVariableReading reading;

    const int start = reply.indexOf(kNameMarker);
    if (start >= 0) {
        const int from = start + kNameMarker.size();
        const int end = reply.indexOf(kNameMarker, from);
        reading.entry = end < 0 ? reply.mid(from) : reply.mid(from, end - from);
    }

    reading.name = reading.entry.section(QLatin1Char('='), 0, 0).simplified();
    reading.value = reading.entry.section(QLatin1Char('='), 1, 1)
                        .section(kValueMarker, 1, 1)
                        .section(QLatin1Char(' '), 0, 0)
                        .simplified();

    if (reading.name.isEmpty()) {
        reading.result = SVariableReading::NoName;
        return reading;
    }

    bool ok = false;
    const double number = QLocale::c().toDouble(reading.value, &ok);
    // "nan" or "inf" would reach a spin box as a value it cannot hold.
    if (reading.value.isEmpty() || !ok || !std::isfinite(number)) {
        reading.result = SVariableReading::NoValue;
        return reading;
    }
    reading.number = number;
    reading.result = SVariableReading::Ok;
    return reading;
}
