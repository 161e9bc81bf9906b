#pragma once

#include <QStackedWidget>

// The console's pages, one on show at a time, inside the console's scroll area. The pages stay
// its children for good: a page taken out of the scroll area (left without a parent) and put
// back on every switch made the accessibility layer drop and rebuild it each time, and a screen
// reader reading along crashed the program. Its size follows the page on show only, so that a
// tall page scrolls while the others fit.
class Vorlix_PageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Vorlix_PageStack(QWidget *parent = nullptr);

    // Shows the page (one of this stack's) and sizes the stack, and the scroll area around it,
    // for it at once.
    void showPage(QWidget *page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};
