#include "console/Vorlix_ListExport.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString Vorlix_ListExport::csvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &field : fields)
        out << csvField(field);
    return out.join(QLatin1Char(',')) + kLineEnd;
}

QString Vorlix_ListExport::bansCsv(const QList<SBan> &bans)
{
    QString text = csvLine({QStringLiteral("name"), QStringLiteral("profile"), QStringLiteral("timeRemaining")});
    for (const SBan &ban : bans)
        text += csvLine({ban.name, QString::number(ban.profile), ban.timeRemaining});
    return text;
}

QString Vorlix_ListExport::reservedSlotsCsv(const QList<SReservedSlot> &reservedSlots)
{
    QString text = csvLine({QStringLiteral("name"), QStringLiteral("profile")});
    for (const SReservedSlot &slot : reservedSlots)
        text += csvLine({slot.name, QString::number(slot.profile)});
    return text;
}
