/*
 * Builds the About dialog in two steps: setupUi creates the widgets with translated template texts
 * that hold %1-style placeholders, and the constructor then fills those placeholders with the
 * program's version, organisation name, release date and the running Qt version. The constructor
 * must call setupUi first, because version_info and notice stay null until it has run. releaseDate
 * is static and formats a fixed seconds-since-epoch stamp, so it can be called without a dialog.
 */
#include "ui/Vorlix_About.h"

#include "app/AppIdentity.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Seconds since the Unix epoch; releaseDate turns it into the text shown after "on".
const qint64 kReleaseTime = 1363106213;
}

Vorlix_About::Vorlix_About(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    VORLIX_TRACE("Vorlix_About::Vorlix_About");

    setupUi();
    // Replaces the placeholder title that setupUi gave the window.
    setWindowTitle(translate("About", "About %1").arg(QString::fromLatin1(Vorlix::kProgramTitle)));

    const QString organisation = QString::fromLatin1(Vorlix::kOrganisationName);
    // Fills %1, %2 and %3 of the template set in setupUi, in that order; a translation must keep
    // all three placeholders.
    version_info->setText(version_info->text().arg(QString::fromLatin1(Vorlix::kVersion),
                                                   organisation, releaseDate()));
    // Names the Qt the program actually runs on, not the one it was first written for.
    notice->setText(notice->text().arg(organisation, QString::fromLatin1(qVersion())));

    // Queued, so accept runs only after the click handling has finished.
    connect(close_bt, &QPushButton::clicked, this, &QDialog::accept, Qt::QueuedConnection);
}

Vorlix_About::~Vorlix_About()
{
    VORLIX_TRACE("Vorlix_About::~Vorlix_About");
}

// Converts with the machine's local time zone, so the day shown can differ by one between zones;
// the pattern prints a day of 5 as "05".
QString Vorlix_About::releaseDate()
{
    // English month names whatever the desktop's language is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDateTime::fromSecsSinceEpoch(kReleaseTime), QStringLiteral("MMMM, dd yyyy"));
}

void Vorlix_About::setupUi()
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(translate("About", "Dialog"));
    // The layout cannot grow or shrink the dialog past this fixed size.
    setFixedSize(500, 450);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Expanding spacers on both sides of the icon centre it in the middle of three grid columns;
    // the rows below span all three.
    gridLayout->addItem(new QSpacerItem(146, 168, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(170, 170);
    label->setPixmap(QPixmap(QStringLiteral(":/icon.png"))); // empty when the picture is absent
    label->setScaledContents(true);
    // A picture has no text of its own to be read out.
    label->setAccessibleName(
        translate("About", "%1 logo").arg(QString::fromLatin1(Vorlix::kProgramTitle)));
    label->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label, 0, 1);

    gridLayout->addItem(new QSpacerItem(157, 168, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    version_info = new QLabel(this);
    version_info->setObjectName(QStringLiteral("version_info"));
    QFont bold = version_info->font();
    bold.setBold(true);
    version_info->setFont(bold);
    version_info->setAlignment(Qt::AlignCenter);
    version_info->setText(translate("About", "Version %1\nReleased by %2 on %3"));
    gridLayout->addWidget(version_info, 1, 0, 1, 3);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 2, 0, 1, 3);

    notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    notice->setWordWrap(true);
    notice->setText(translate("About", "Toolkit notice"));
    gridLayout->addWidget(notice, 3, 0, 1, 3);

    close_bt = new QPushButton(this);
    close_bt->setObjectName(QStringLiteral("close_bt"));
    close_bt->setText(translate("About", "Close"));
    gridLayout->addWidget(close_bt, 4, 1);
}
