/*
 * Polls every 10 ms for the active modal widget and deals with each window once, keeping guarded
 * pointers to those already handled. A message box is recorded with its title, text and parent's
 * object name, then closed by clicking its first button, or rejected when it has none. Any other
 * dialog is counted and passed to onDialog, or rejected when no handler is set.
 */
#include "support/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalWatcher::ModalWatcher(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
    timer.start();
}

QStringList ModalWatcher::titles() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.title;
    return result;
}

QStringList ModalWatcher::texts() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Message boxes are tested before plain dialogs because a QMessageBox is also a QDialog.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // Close each box once; it may take an event loop pass to go away.
        for (const QPointer<QDialog> &seen : std::as_const(handled)) {
            if (seen == box)
                return;
        }
        handled << box;
        const QWidget *parent = box->parentWidget();
        boxes << Box{box->windowTitle(), box->text(), parent ? parent->objectName() : QString()};
        const QList<QAbstractButton *> buttons = box->buttons();
        if (!buttons.isEmpty())
            buttons.first()->click();
        else
            box->reject();
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(modal);
    if (!dialog)
        return;
    for (const QPointer<QDialog> &seen : std::as_const(handled)) {
        if (seen == dialog)
            return;
    }
    handled << dialog;
    ++dialogsSeen;
    if (onDialog)
        onDialog(dialog);
    else
        dialog->reject();
}
