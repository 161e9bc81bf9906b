#pragma once

#include <QDoubleSpinBox>

// A decimal spin box that reports a value only when the administrator commits a change (Enter
// or leaving the field), never while typing and never for values set by the program.
class Vorlix_CustomSpinbox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit Vorlix_CustomSpinbox(QWidget *parent = nullptr);

Q_SIGNALS:
    void sigValueChanged(double value);
    void sigValueChanged(const QString &value);

public Q_SLOTS:
    void editing_finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double lastValue = 0;
};
