#include "ui/Vorlix_IPTextBox.h"

#include "app/AppContext.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "ui/Vorlix_IPSpinBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

const char kContext[] = "Vorlix_IPTextBox";

} // namespace

Vorlix_IPTextBox::Vorlix_IPTextBox(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // The shared helpers give the limits; this box is one itself when there is no context yet.
    const AppContext *context = AppContext::instance();
    const Vorlix_IPStringUtils *utils =
        (context && context->ipHelpers.utils) ? context->ipHelpers.utils : this;
    const int minimum = utils->minOctet();
    const int maximum = utils->maxOctet();

    layout = new QHBoxLayout();
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    firstOctet = new Vorlix_IPSpinBox();
    secondOctet = new Vorlix_IPSpinBox();
    thirdOctet = new Vorlix_IPSpinBox();
    fourthOctet = new Vorlix_IPSpinBox();

    for (int i = 0; i < 4; ++i) {
        Vorlix_IPSpinBox *field = octet(i);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // An address never starts with 0.
        field->setRange(i == 0 ? 1 : minimum, maximum);
        layout->addWidget(field);
    }
    setLayout(layout);

    // Each octet says which part of the address it is; Tab walks them left to right.
    firstOctet->setAccessibleName(translate(kContext, "IP address, part 1"));
    secondOctet->setAccessibleName(translate(kContext, "IP address, part 2"));
    thirdOctet->setAccessibleName(translate(kContext, "IP address, part 3"));
    fourthOctet->setAccessibleName(translate(kContext, "IP address, part 4"));
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(octet(i), octet(i + 1));

    // Direct: the move to the next octet must happen before the next key arrives; queued, a
    // key typed before the event loop ran would land in the octet just filled.
    for (int i = 0; i < 4; ++i) {
        connect(octet(i), &QSpinBox::valueChanged, this, &Vorlix_IPTextBox::fieldChanged,
                Qt::DirectConnection);
    }
    // Direct too: the key event is only valid while the octet handles it; a queued copy of the
    // pointer would be read after the toolkit has freed the event.
    for (int i = 0; i < 4; ++i) {
        connect(octet(i), &Vorlix_IPSpinBox::key_pressed, this, &Vorlix_IPTextBox::keyPress,
                Qt::DirectConnection);
    }
}

Vorlix_IPTextBox::~Vorlix_IPTextBox() = default;

Vorlix_IPSpinBox *Vorlix_IPTextBox::octetField(int index) const
{
    return octet(index);
}

Vorlix_IPSpinBox *Vorlix_IPTextBox::octet(int index) const
{
    switch (index) {
    case 0:
        return firstOctet;
    case 1:
        return secondOctet;
    case 2:
        return thirdOctet;
    case 3:
        return fourthOctet;
    default:
        return nullptr;
    }
}

int Vorlix_IPTextBox::focusedOctet() const
{
    for (int i = 0; i < 4; ++i) {
        if (octet(i)->hasFocus())
            return i;
    }
    return -1;
}

QString Vorlix_IPTextBox::text() const
{
    bool ok = false;
    return toString(firstOctet->value(), secondOctet->value(), thirdOctet->value(),
                    fourthOctet->value(), ok);
}

bool Vorlix_IPTextBox::setText(const QString &text)
{
    bool ok = false;
    const QList<int> numbers = toInt(text, ok);
    if (!ok)
        return false;
    for (int i = 0; i < 4; ++i)
        octet(i)->setValue(numbers.at(i));
    return true;
}

void Vorlix_IPTextBox::keyPress(QKeyEvent *event)
{
    if (!event)
        return;
    const int focused = focusedOctet();
    if (focused < 0)
        return;

    int target = -1;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up:
        target = focused - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = focused + 1;
        break;
    default:
        return;
    }
    if (Vorlix_IPSpinBox *next = octet(target))
        next->setFocus(Qt::OtherFocusReason); // this reason leaves the text unselected
}

void Vorlix_IPTextBox::fieldChanged()
{
    auto *field = qobject_cast<Vorlix_IPSpinBox *>(sender());
    if (!field) {
        logError(QStringLiteral("Vorlix_IPTextBox::fieldChanged"), QStringLiteral("Incorrect sender"));
        return;
    }
    if (field->text().size() < 3)
        return;

    const int focused = focusedOctet();
    if (focused < 0)
        return;
    if (Vorlix_IPSpinBox *next = octet(focused + 1)) {
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll(); // ready to be overwritten
    }
}

void Vorlix_IPTextBox::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void Vorlix_IPTextBox::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void Vorlix_IPTextBox::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}
