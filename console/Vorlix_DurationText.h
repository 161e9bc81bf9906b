#pragma once

#include <QString>
#include <QTime>

// Durations written with their unit ("18 min", "1 h 05 min") instead of bare clock digits, and
// the ordering of the server's time texts, "Permanent" after any time.
class Vorlix_DurationText
{
public:
    // A duration of so many hours and minutes.
    static QString fromHoursMinutes(int hours, int minutes);
    // The status's time remaining, kept as hours and minutes by the reply reader.
    static QString fromTime(const QTime &time);
    // A ban's time remaining as the server writes it ("HH:MM:SS", "MM:SS" or a word such as
    // "Permanent"): a clock text gets its units, anything else is returned as it is.
    static QString fromServerText(const QString &text);
    // Seconds of a clock text; -1 when the text is not one.
    static qint64 seconds(const QString &text);
};
