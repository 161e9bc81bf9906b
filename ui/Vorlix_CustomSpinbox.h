#pragma once

#include <QDoubleSpinBox>

// A decimal spin box that reports a value only when the administrator commits a change (Enter
// or leaving the field), never while typing and never for values set by the program.
class Vorlix_CustomSpinbox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit Vorlix_CustomSpinbox(QWidget *parent = nullptr);

    // A value the program puts in (an initial value, the server's read-back). It becomes the
    // committed value, so leaving the box does not send it back. While the administrator is
    // editing the box, the typed text stays and the value is applied when the editing ends
    // without a commit.
    void setProgramValue(double value);
    // True while the box has the focus and holds text that differs from the committed value.
    bool hasUncommittedEdit() const;

Q_SIGNALS:
    void sigValueChanged(double value);
    void sigValueChanged(const QString &value);

public Q_SLOTS:
    void editing_finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double lastValue = 0;
    bool programValuePending = false;
    double pendingProgramValue = 0;
};
