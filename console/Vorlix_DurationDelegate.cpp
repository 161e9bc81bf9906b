/*
 * Shows string cells as durations with units through Vorlix_DurationText; any other value is shown
 * as the base delegate shows it.
 */
#include "console/Vorlix_DurationDelegate.h"

#include "console/Vorlix_DurationText.h"

Vorlix_DurationDelegate::Vorlix_DurationDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString Vorlix_DurationDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    return Vorlix_DurationText::fromServerText(value.toString());
}
