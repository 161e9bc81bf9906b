/*
 * Writes ban and reserved-slot lists as CSV text or as indented JSON arrays. The CSV writers send
 * each row through csvLine, which quotes only the fields csvField finds need it.
 */
#include "console/Vorlix_ListExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    // Inner quotes are doubled and the whole field is enclosed: a"b becomes "a""b".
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
    // Every line ends with CRLF, the last one included; an empty field list gives just the line
    // end.
    return out.join(QLatin1Char(',')) + kLineEnd;
}

QString Vorlix_ListExport::bansCsv(const QList<SBan> &bans)
{
    // The heading line comes first even when the list is empty, which then gives a one-line file.
    QString text = csvLine({QStringLiteral("name"), QStringLiteral("profile"), QStringLiteral("timeRemaining")});
    // The profile is written with QString::number, so it never needs quoting.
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

QByteArray Vorlix_ListExport::bansJson(const QList<SBan> &bans)
{
    QJsonArray array;
    for (const SBan &ban : bans) {
        // Unlike in the CSV text, the profile goes in as a JSON value of its own type rather than
        // as digits in a string.
        array.append(QJsonObject{{QStringLiteral("name"), ban.name},
                                 {QStringLiteral("profile"), ban.profile},
                                 {QStringLiteral("timeRemaining"), ban.timeRemaining}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QByteArray Vorlix_ListExport::reservedSlotsJson(const QList<SReservedSlot> &reservedSlots)
{
    QJsonArray array;
    for (const SReservedSlot &slot : reservedSlots) {
        array.append(QJsonObject{{QStringLiteral("name"), slot.name},
                                 {QStringLiteral("profile"), slot.profile}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}
