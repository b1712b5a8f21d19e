/*
 * Shows the outcome of an update check and, for a newer version that has a download address, opens
 * that address through the replaceable opener or the desktop's browser. Either a finished result
 * goes to showResult(), or check() runs checkForUpdate on the job runner and passes the outcome to
 * showResult() on the dialog; m_checking is true between the two. The constructor shows an empty
 * result, so a dialog that is given no result says the update information could not be read.
 */
#include "online/ui/update_dialog.h"

#include "base/system_language.h"
#include "base/job_runner.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {
std::function<void(const QUrl &)> &urlOpener()
{
    // A function-local static holds the opener that all dialogs share; while it is empty,
    // QDesktopServices opens the page.
    static std::function<void(const QUrl &)> opener;
    return opener;
}
} // namespace

UpdateDialog::UpdateDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(QStringLiteral("Ideaburst update"));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("updateText"));
    m_text->setWordWrap(true);
    // Plain text, so the version and notes taken from the fetched file are shown as written and
    // are not laid out as rich text.
    m_text->setTextFormat(Qt::PlainText);

    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("updateNotes"));
    m_notes->setWordWrap(true);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_download = buttons->addButton(QStringLiteral("Open download page"), QDialogButtonBox::ActionRole);
    m_download->setObjectName(QStringLiteral("downloadButton"));
    m_download->hide();
    // Close has the reject role, so closing ends the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_download, &QPushButton::clicked, this, &UpdateDialog::openDownloadPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_notes);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(400);

    showResult(UpdateInfo());
}

// A check still under way no longer reports here: the job runner delivers
// nothing to a dialog that is gone.
UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

QString UpdateDialog::text() const
{
    QString out = m_text->text();
    // isVisibleTo answers for the dialog as if it were shown, so the notes are counted correctly
    // before the dialog opens.
    if (m_notes->isVisibleTo(this))
        out += QLatin1Char('\n') + m_notes->text();
    return out;
}

void UpdateDialog::showResult(const UpdateInfo &info)
{
    m_checking = false;
    m_info = info;
    const QString installed = buildInfoText();
    if (info.newer) {
        m_text->setText(QStringLiteral("A newer version of Ideaburst is available: %1.\n"
                                       "You are running version %2.")
                            .arg(info.version, installed));
    } else if (info.reached) {
        m_text->setText(QStringLiteral("No newer version of Ideaburst was found.\n"
                                       "You are running version %1.")
                            .arg(installed));
    } else {
        // No answer, or one without a version: nothing is known either way.
        m_text->setText(QStringLiteral("Ideaburst could not find out whether a newer version exists:"
                                       " the update information could not be read.\n"
                                       "You are running version %1.")
                            .arg(installed));
    }
    m_notes->setText(info.notes);
    // Notes and the download button show only for a newer version with something to show. A newer
    // version whose URL parseUpdateInfo left empty gets no button.
    m_notes->setVisible(info.newer && !info.notes.isEmpty());
    m_download->setVisible(info.newer && !info.url.isEmpty());
    emit resultShown();
}

void UpdateDialog::check(const QString &updateUrl)
{
    m_checking = true;
    m_text->setText(QStringLiteral("Checking for a newer version..."));
    m_notes->hide();
    m_download->hide();
    const QVersionNumber version = programVersion();
    // The address and version are captured by value for the background job; the result is shown on
    // the dialog once the job is done.
    jobs::run(this, [updateUrl, version]() { return checkForUpdate(updateUrl, version); },
              [this](Result<UpdateInfo> outcome) { showResult(outcome.valueOr(UpdateInfo())); });
}

void UpdateDialog::openDownloadPage()
{
    const QUrl url(m_info.url);
    // An invalid or empty address does nothing.
    if (!url.isValid() || url.isEmpty())
        return;
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}
