#include "console/Vorlix_PageStack.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

Vorlix_PageStack::Vorlix_PageStack(QWidget *parent)
    : QStackedWidget(parent)
{
}

void Vorlix_PageStack::showPage(QWidget *page)
{
    setCurrentWidget(page);
    updateGeometry();
    // The scroll area measures its widget again on a layout request of its own; without one it
    // would keep the size (and scroll bars) of the page shown before.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QScrollArea *>(up)) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(up, &request);
            break;
        }
    }
}

// A stacked widget asks for the room of its largest page; here only the page on show counts.
QSize Vorlix_PageStack::sizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

QSize Vorlix_PageStack::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

bool Vorlix_PageStack::hasHeightForWidth() const
{
    const QWidget *page = currentWidget();
    return page ? page->hasHeightForWidth() : QStackedWidget::hasHeightForWidth();
}

int Vorlix_PageStack::heightForWidth(int width) const
{
    const QWidget *page = currentWidget();
    return page ? page->heightForWidth(width) : QStackedWidget::heightForWidth(width);
}
