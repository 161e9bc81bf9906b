#pragma once

#include "console/SBan.h"
#include "console/SReservedSlot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The ban and reserved-slot lists written out for other programs: CSV (RFC 4180, a heading
// line, CRLF line ends) or JSON, with the fields as the server wrote them.
class Vorlix_ListExport
{
public:
    static QString bansCsv(const QList<SBan> &bans);
    static QString reservedSlotsCsv(const QList<SReservedSlot> &reservedSlots);
    // The same as a JSON array of objects, as vorlix-cli --json prints them.
    static QByteArray bansJson(const QList<SBan> &bans);
    static QByteArray reservedSlotsJson(const QList<SReservedSlot> &reservedSlots);

    // One CSV line of the fields, each quoted when it holds a comma, a quote or a line break.
    static QString csvLine(const QStringList &fields);
};
