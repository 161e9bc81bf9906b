#pragma once

#include "core/Vorlix_IPStringUtils.h"

#include <QWidget>

class QHBoxLayout;
class QKeyEvent;
class QWheelEvent;
class Vorlix_IPSpinBox;

// Entry of an IPv4 address as four octet fields. The focus moves between the octets with the
// arrow keys, Backspace and after three typed digits.
class Vorlix_IPTextBox : public QWidget, public Vorlix_IPStringUtils
{
    Q_OBJECT

public:
    explicit Vorlix_IPTextBox(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vorlix_IPTextBox() override;

    // The dotted address of the four octets, for example 192.168.0.1.
    QString text() const;

    // Fills the octets from an address text; false (octets unchanged) when it is no IPv4 address.
    bool setText(const QString &text);

    // The octet field at index 0 to 3 (left to right), or null; forms use it to place the box
    // in their tab order.
    Vorlix_IPSpinBox *octetField(int index) const;

public Q_SLOTS:
    void keyPress(QKeyEvent *event);
    void fieldChanged();

protected:
    // Keys and wheel turns that an octet leaves unhandled end here, so that Enter or Escape
    // typed into an address neither accepts nor closes the surrounding dialog.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Index of the first octet that has the focus, or -1.
    int focusedOctet() const;
    Vorlix_IPSpinBox *octet(int index) const;

    QHBoxLayout *layout = nullptr;
    Vorlix_IPSpinBox *firstOctet = nullptr;
    Vorlix_IPSpinBox *secondOctet = nullptr;
    Vorlix_IPSpinBox *thirdOctet = nullptr;
    Vorlix_IPSpinBox *fourthOctet = nullptr;
};
