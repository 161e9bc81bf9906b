#pragma once

class QScrollArea;
class QWidget;

// Helpers for the widget tests.
namespace TestSupport {

// The console page on show in the console's scroll area (the pages sit in a stack there).
QWidget *pageOnShow(const QScrollArea *area);

} // namespace TestSupport
