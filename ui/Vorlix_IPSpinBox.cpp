#include "ui/Vorlix_IPSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

Vorlix_IPSpinBox::Vorlix_IPSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
}

void Vorlix_IPSpinBox::wheelEvent(QWheelEvent *)
{
    // The wheel must never change an address by accident.
}

void Vorlix_IPSpinBox::keyPressEvent(QKeyEvent *event)
{
    // Up and Down move between octets; they never step the value.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        QSpinBox::keyPressEvent(event);
    if (cursorStayed())
        Q_EMIT key_pressed(event);
}

void Vorlix_IPSpinBox::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        QSpinBox::keyReleaseEvent(event);
    if (cursorStayed())
        Q_EMIT key_released(event);
}

bool Vorlix_IPSpinBox::cursorStayed()
{
    const int position = lineEdit()->cursorPosition();
    const bool stayed = (position == lastCursorPosition);
    lastCursorPosition = position;
    return stayed;
}
