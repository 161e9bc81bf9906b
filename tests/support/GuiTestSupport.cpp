/*
 * Returns the widget a scroll area shows, or the current page when that widget is a stack.
 */
#include "support/GuiTestSupport.h"

#include <QScrollArea>
#include <QStackedWidget>

namespace TestSupport {

QWidget *pageOnShow(const QScrollArea *area)
{
    auto *stack = qobject_cast<QStackedWidget *>(area->widget());
    return stack ? stack->currentWidget() : area->widget();
}

} // namespace TestSupport
