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

void Vorlix_CustomSpinbox::editing_finished()
{
    const double current = value();
    if (current == lastValue)
        return;
    lastValue = current;
    Q_EMIT sigValueChanged(current);
    Q_EMIT sigValueChanged(lineEdit()->text());
}
