#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;

// Deals with the modal windows a test opens: every message box is recorded (title, text) and
// closed with its first button; any other modal dialog is handed once to the dialog handler,
// which fills it and presses its buttons. Runs from a timer, so it works inside nested modal
// event loops.
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QString parentName;
    };

    explicit ModalWatcher(QObject *parent = nullptr);

    // Called once for each new modal dialog that is not a message box.
    std::function<void(QDialog *)> onDialog;

    QList<Box> boxes;
    int dialogsSeen = 0;

    int count() const { return boxes.size(); }
    QList<Box> seen() const { return boxes; }
    void clear() { boxes.clear(); }
    QStringList titles() const;
    QStringList texts() const;

private:
    void poll();

    QTimer timer;
    QList<QPointer<QDialog>> handled;
};
