#pragma once

#include "console/SServer.h"
#include "console/Vorlix_ServerStatusText.h"

#include <QFrame>

class QLabel;

// One line above the console pages with what the latest status reply told: server name, map,
// game mode, players and time remaining. It only shows; it sends nothing.
class Vorlix_StatusStrip : public QFrame
{
    Q_OBJECT

public:
    explicit Vorlix_StatusStrip(QWidget *parent = nullptr);
    ~Vorlix_StatusStrip() override;

    void setStatus(const SServer &status);
    // Back to "nothing known" (after a disconnection).
    void clear();
    // The server said its reserved-slot system is off: shown here once, instead of a box on
    // every refresh.
    void setReservedSlotsOff(bool off);
    bool reservedSlotsOffShown() const;

    // The texts on show, for tests and accessibility.
    QString serverNameText() const { return fullName; }
    QString mapText() const;
    QString gameModeText() const;
    QString playersText() const;
    QString timeRemainingText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showName();

    Vorlix_ServerStatusText texts;
    QString fullName;
    QLabel *nameLabel = nullptr;
    QLabel *mapLabel = nullptr;
    QLabel *modeLabel = nullptr;
    QLabel *playersLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QLabel *slotsOffLabel = nullptr;
};
