#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// Closes every modal message box that opens while it lives and keeps its title and text.
//
//     ModalBoxWatcher boxes;
//     QTest::mouseClick(button, Qt::LeftButton);
//     QTRY_COMPARE(boxes.count(), 1);
//     QCOMPARE(boxes.texts(), QStringList{"Not connected to server"});
class ModalBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
    };

    ModalBoxWatcher();
    ~ModalBoxWatcher() override;

    int count() const { return boxes.size(); }
    QList<Box> seen() const { return boxes; }
    QStringList titles() const;
    QStringList texts() const;
    void clear() { boxes.clear(); }

private:
    void poll();

    QTimer timer;
    QList<Box> boxes;
};
