#pragma once

#include <QStyledItemDelegate>

// Shows a time column of a list with its units ("18 min", "1 h 05 min"); the model keeps the
// server's text, which sorting and copying use.
class Vorlix_DurationDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit Vorlix_DurationDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
