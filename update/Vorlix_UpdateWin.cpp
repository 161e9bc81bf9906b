/*
 * Builds a fixed-size notice whose label holds the rich text from noticeText(). The label opens no
 * links itself; every clicked link goes through openLink(), which opens only addresses that
 * isOpenableAddress() accepts. OK accepts the dialog, and both acceptance and rejection queue
 * release(), which schedules the dialog's deletion.
 */
#include "update/Vorlix_UpdateWin.h"

#include "app/AppIdentity.h"
#include "app/Log.h"
#include "app/Translate.h"
#include "app/Vorlix_FunctionLogger.h"
#include "update/Vorlix_Updater.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace {

// The notice's rich text is its own catalogue key: with the download link, and for an address
// that is not offered as a link (shown as escaped plain text).
const char *const kNoticeKey =
    "<p>A new version of %2 has been released and is available on "
    "<a href=\"https://quindle.example.org/\">the Quindle web site</a>.</p><p></p>"
    "<p>Download it now: <a href=\"%3\">CLICK HERE</a></p>";
// Used when the address fails isOpenableAddress(): the same text, but the escaped address stands
// without an anchor.
const char *const kPlainNoticeKey =
    "<p>A new version of %2 has been released and is available on "
    "<a href=\"https://quindle.example.org/\">the Quindle web site</a>.</p><p></p>"
    "<p>Download it now: %3</p>";

} // namespace

Vorlix_UpdateWin::Vorlix_UpdateWin(const QString &address, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    VORLIX_TRACE("Vorlix_UpdateWin::Vorlix_UpdateWin");
    setupUi();
    // Queued like the other connections here, so each slot runs from the event loop after the
    // emitting signal has returned.
    connect(text, &QLabel::linkActivated, this, &Vorlix_UpdateWin::openLink, Qt::QueuedConnection);
    connect(ok_bt, &QPushButton::clicked, this, &QDialog::accept, Qt::QueuedConnection);
    // Closing the window or pressing Escape rejects a QDialog, so every way of dismissing the
    // notice reaches release().
    connect(this, &QDialog::accepted, this, &Vorlix_UpdateWin::release, Qt::QueuedConnection);
    connect(this, &QDialog::rejected, this, &Vorlix_UpdateWin::release, Qt::QueuedConnection);

    text->setText(noticeText(address));
}

Vorlix_UpdateWin::~Vorlix_UpdateWin()
{
    VORLIX_TRACE("Vorlix_UpdateWin::~Vorlix_UpdateWin");
}

void Vorlix_UpdateWin::setupUi()
{
    setObjectName(QStringLiteral("dialog_update"));
    // Minimum and maximum equal the starting size, which fixes the dialog at 500 by 140.
    resize(500, 140);
    setMinimumSize(500, 140);
    setMaximumSize(500, 140);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setWindowTitle(translate("dialog_update", "Update"));

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("label_2"));
    iconLabel->setMaximumWidth(100);
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/connection.png")));
    iconLabel->setScaledContents(false);
    iconLabel->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(iconLabel, 0, 0);

    text = new QLabel(this);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    text->setOpenExternalLinks(false); // links are reported to openLink, which checks them
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    gridLayout->addWidget(text, 0, 1, 1, 2);

    gridLayout->addItem(new QSpacerItem(329, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0, 1, 2);

    ok_bt = new QPushButton(this);
    ok_bt->setObjectName(QStringLiteral("ok_bt"));
    ok_bt->setText(translate("dialog_update", "OK"));
    gridLayout->addWidget(ok_bt, 1, 2);
}

QString Vorlix_UpdateWin::noticeText(const QString &address)
{
    const QString title = QString::fromLatin1(Vorlix::kProgramTitle);
    // The address is the manifest's, fetched over plain HTTP: it must not add markup.
    const QString escaped = address.toHtmlEscaped();
    if (Vorlix_Updater::isOpenableAddress(address))
        return translate("dialog_update", kNoticeKey).arg(title, escaped);

    logWarning(QStringLiteral("Vorlix_UpdateWin::Vorlix_UpdateWin"),
               QStringLiteral("Download address '%1' is not an http or https address, not offered as a link")
                   .arg(address));
    return translate("dialog_update", kPlainNoticeKey).arg(title, escaped);
}

void Vorlix_UpdateWin::openLink(const QString &link)
{
    VORLIX_TRACE("Vorlix_UpdateWin::openLink");
    // Every anchor in the label reaches this slot, including the fixed site link, so each one is
    // checked again before anything is opened.
    if (!Vorlix_Updater::isOpenableAddress(link)) {
        logWarning(QStringLiteral("Vorlix_UpdateWin::openLink"),
                   QStringLiteral("Refused to open '%1': not an http or https address").arg(link));
        return;
    }
    // StrictMode makes QUrl reject malformed input rather than repair it, as in the check just
    // made.
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

void Vorlix_UpdateWin::release()
{
    VORLIX_TRACE("Vorlix_UpdateWin::release");
    // deleteLater() rather than delete, because this runs from the dialog's own signal and the
    // object must live until control is back in the event loop.
    deleteLater();
}
