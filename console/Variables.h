#pragma once

#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;

// The console page that shows and changes the game server's 47 variables, one committing spin
// box each, named after the command the server knows.
class Variables : public QWidget
{
    Q_OBJECT

public:
    explicit Variables(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Variables() override;

    // The command names of all spin boxes, group by group.
    QStringList get_list();

    // Greys out the box of a variable the server does not know (true when name is one of ours);
    // clearUnknown() enables them all again for the next connection.
    bool markUnknown(const QString &name);
    void clearUnknown();

Q_SIGNALS:
    void variable_changed(const QString &name, const QString &value);

public Q_SLOTS:
    // Shows the value stated by one reply of the server.
    void set_variable(QString value);
    void Value_Changed(QString value);

private:
    void setupUi();
    void retranslateUi();

    QGridLayout *gridLayout_12 = nullptr;
    QLabel *label_26 = nullptr;
};
