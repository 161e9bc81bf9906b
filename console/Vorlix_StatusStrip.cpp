/*
 * Lays out a one-line frame of greyed captions and value labels, then fills the values from a
 * status record. setStatus() routes each field through Vorlix_ServerStatusText and keeps the
 * server name whole in fullName. showName() then fits that name to the name label's current width,
 * and the event filter reruns it whenever that label is resized. The accessors read back the label
 * texts as shown.
 */
#include "console/Vorlix_StatusStrip.h"

#include "app/Translate.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char kContext[] = "ServerStatus";

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so a server name or level holding markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void addCaption(QHBoxLayout *layout, QWidget *parent, const char *text)
{
    auto *caption = new QLabel(translate(kContext, text), parent);
    caption->setEnabled(false); // greyed, so the values stand out
    layout->addWidget(caption);
}

} // namespace

Vorlix_StatusStrip::Vorlix_StatusStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("statusStrip"));
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1); // low, to leave the pages their height
    layout->setSpacing(6);

    // The name is the one text of unbounded length: it takes the room that is left and is
    // shortened with an ellipsis (full text in the tooltip) rather than widening the console.
    nameLabel = valueLabel(this, "statusServerName");
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    nameLabel->setMinimumWidth(80);
    // Ignored horizontally, so the label's full-text size hint cannot widen the strip. With
    // stretch 1 below, it takes the spare width, but never less than 80 pixels.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLabel->installEventFilter(this);
    layout->addWidget(nameLabel, 1);

    addCaption(layout, this, "Map:");
    mapLabel = valueLabel(this, "statusMap");
    layout->addWidget(mapLabel);
    layout->addSpacing(8);
    addCaption(layout, this, "Mode:");
    modeLabel = valueLabel(this, "statusGameMode");
    layout->addWidget(modeLabel);
    layout->addSpacing(8);
    addCaption(layout, this, "Players:");
    playersLabel = valueLabel(this, "statusPlayers");
    layout->addWidget(playersLabel);
    layout->addSpacing(8);
    addCaption(layout, this, "Time remaining:");
    timeLabel = valueLabel(this, "statusTimeRemaining");
    layout->addWidget(timeLabel);
    // Created after the time value and placed after it. It is visible until clear() in the
    // constructor hides it.
    slotsOffLabel = valueLabel(this, "statusReservedSlotsOff");
    slotsOffLabel->setText(translate("General", "Reserved slots: off"));
    slotsOffLabel->setToolTip(translate("General", "The reserved-slot system of this server is off"));
    slotsOffLabel->setAccessibleName(slotsOffLabel->toolTip());
    layout->addSpacing(8);
    layout->addWidget(slotsOffLabel);

    // Must run after every label exists, since it writes to all of them and hides the
    // reserved-slot note.
    clear();
}

Vorlix_StatusStrip::~Vorlix_StatusStrip() = default;

void Vorlix_StatusStrip::setStatus(const SServer &status)
{
    fullName = texts.serverName(status);
    mapLabel->setText(texts.mapName(status));
    // The tooltips keep the raw identifiers, so a translated map or mode name can be checked
    // against what the server sent.
    mapLabel->setToolTip(status.level);
    modeLabel->setText(texts.gameModeName(status));
    modeLabel->setToolTip(status.gameRules);
    playersLabel->setText(Vorlix_ServerStatusText::playersText(status));
    timeLabel->setText(Vorlix_ServerStatusText::timeRemainingText(status));
    showName();
}

void Vorlix_StatusStrip::clear()
{
    setStatus(SServer());
    setReservedSlotsOff(false);
}

void Vorlix_StatusStrip::setReservedSlotsOff(bool off)
{
    slotsOffLabel->setVisible(off);
}

bool Vorlix_StatusStrip::reservedSlotsOffShown() const
{
    // Uses isHidden() rather than isVisible(), so the result reflects only setReservedSlotsOff().
    // The answer holds even while the strip or its window is not yet shown.
    return !slotsOffLabel->isHidden();
}

QString Vorlix_StatusStrip::mapText() const
{
    return mapLabel->text();
}

QString Vorlix_StatusStrip::gameModeText() const
{
    return modeLabel->text();
}

QString Vorlix_StatusStrip::playersText() const
{
    return playersLabel->text();
}

QString Vorlix_StatusStrip::timeRemainingText() const
{
    return timeLabel->text();
}

bool Vorlix_StatusStrip::eventFilter(QObject *watched, QEvent *event)
{
    // The name's room changes with the strip and with the other values' widths.
    if (watched == nameLabel && event->type() == QEvent::Resize)
        showName();
    return QFrame::eventFilter(watched, event);
}

void Vorlix_StatusStrip::showName()
{
    const QString shown =
        nameLabel->fontMetrics().elidedText(fullName, Qt::ElideRight, qMax(0, nameLabel->width()));
    nameLabel->setText(shown);
    // A tooltip is set only when the name was shortened; otherwise it is cleared, so an old full
    // name does not linger.
    nameLabel->setToolTip(shown == fullName ? QString() : fullName);
}
