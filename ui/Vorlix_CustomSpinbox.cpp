#include "ui/Vorlix_CustomSpinbox.h"

#include <QLineEdit>
#include <QMouseEvent>

Vorlix_CustomSpinbox::Vorlix_CustomSpinbox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    installEventFilter(this);
    lastValue = value();
    connect(this, &QAbstractSpinBox::editingFinished, this, &Vorlix_CustomSpinbox::editing_finished,
            Qt::QueuedConnection);
}

bool Vorlix_CustomSpinbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect editArea(QPoint(0, 0), lineEdit()->size());
        // A click on the step buttons first takes the focus away, which ends the editing and
        // commits a typed value before the step is applied.
        if (!editArea.contains(mouse->position().toPoint()) && parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void Vorlix_CustomSpinbox::setProgramValue(double newValue)
{
    if (hasUncommittedEdit()) {
        programValuePending = true;
        pendingProgramValue = newValue;
        return;
    }
    programValuePending = false;
    setValue(newValue);
    lastValue = value(); // as the box holds it: within range, rounded to its decimals
}

bool Vorlix_CustomSpinbox::hasUncommittedEdit() const
{
    return hasFocus() && (value() != lastValue || cleanText() != textFromValue(lastValue));
}

void Vorlix_CustomSpinbox::editing_finished()
{
    const double current = value();
    if (current == lastValue) {
        // Nothing to send; a read-back held back while the administrator typed applies now.
        if (programValuePending) {
            programValuePending = false;
            setValue(pendingProgramValue);
            lastValue = value();
        }
        return;
    }
    programValuePending = false; // the administrator's value wins; the next read-back shows it
    lastValue = current;
    Q_EMIT sigValueChanged(current);
    Q_EMIT sigValueChanged(lineEdit()->text());
}
