/*
 * Polls every 20 ms from construction for the application's active modal widget, records its
 * window title and, for a message box, its text, then closes it. titles() and texts() read that
 * record in the order the windows were seen.
 */
#include "ModalBoxWatcher.h"

#include <QApplication>
#include <QMessageBox>

ModalBoxWatcher::ModalBoxWatcher()
{
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, this, &ModalBoxWatcher::poll);
    timer.start();
}

ModalBoxWatcher::~ModalBoxWatcher() = default;

QStringList ModalBoxWatcher::titles() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.title;
    return result;
}

QStringList ModalBoxWatcher::texts() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

void ModalBoxWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    Box box;
    box.title = modal->windowTitle();
    // Any other modal widget is recorded with an empty text.
    if (auto *message = qobject_cast<QMessageBox *>(modal))
        box.text = message->text();
    boxes << box;
    modal->close();
}
