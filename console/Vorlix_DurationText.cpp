/*
 * Turns hour and minute counts and the server's clock texts into translated duration texts.
 * seconds() parses a clock text, and the list sorting uses it as well.
 */
#include "console/Vorlix_DurationText.h"

#include "app/Translate.h"

#include <QStringList>

namespace {

const char kContext[] = "Players";

} // namespace

QString Vorlix_DurationText::fromHoursMinutes(int hours, int minutes)
{
    if (hours > 0)
        return translate(kContext, "%1 h %2 min").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    return translate(kContext, "%1 min").arg(minutes);
}

QString Vorlix_DurationText::fromTime(const QTime &time)
{
    return fromHoursMinutes(time.hour(), time.minute());
}

QString Vorlix_DurationText::fromServerText(const QString &text)
{
    const qint64 total = seconds(text);
    if (total < 0)
        return text;
    // Under a minute the seconds are what is left to see.
    if (total < 60)
        return translate(kContext, "%1 s").arg(total);
    // Seconds are dropped, not rounded: "01:05:30" is 3930 s, giving 1 h and 3930 / 60 % 60 = 5
    // min.
    return fromHoursMinutes(int(total / 3600), int(total / 60 % 60));
}

qint64 Vorlix_DurationText::seconds(const QString &text)
{
    const QStringList pieces = text.trimmed().split(QLatin1Char(':'));
    if (pieces.size() < 2 || pieces.size() > 3)
        return -1;
    qint64 total = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        const uint value = pieces.at(i).toUInt(&ok);
        // Hours may run past a day; minutes and seconds stay below 60.
        if (!ok || pieces.at(i).isEmpty() || (i > 0 && value > 59) || value > 1000000)
            return -1;
        // Each piece multiplies the total so far by 60: "1:02:03" gives (1 × 60 + 2) × 60 + 3 =
        // 3723. With two pieces the first counts minutes.
        total = total * 60 + value;
    }
    return total;
}
