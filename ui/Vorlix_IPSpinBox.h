#pragma once

#include <QSpinBox>

class QKeyEvent;
class QWheelEvent;

// One octet of the IP text box. It reports the keys that did not move its cursor, so that the
// box can move the focus to the neighbouring octet.
class Vorlix_IPSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit Vorlix_IPSpinBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void key_pressed(QKeyEvent *event);
    void key_released(QKeyEvent *event);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Returns true when the key left the cursor where the previous key event left it.
    bool cursorStayed();

    int lastCursorPosition = 0;
};
