/*
 * A non-modal progress box that stores the wanted text and position at once, but passes them to
 * the label and bar at most once per kUpdateInterval while shown. followSoon either shows them now
 * or arms a single-shot timer for the rest of the interval. showWanted applies the values and
 * restarts the interval clock. setVisible flushes them on every show or hide.
 */
#include "base/ui/progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("progressDialog"));
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setCaption(QString::fromLatin1(kRestingCaption));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("progressCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::canceled);
    m_follow.setSingleShot(true);
    connect(&m_follow, &QTimer::timeout, this, &ProgressDialog::showWanted);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void ProgressDialog::setText(const QString &text)
{
    m_textWanted = text;
    followSoon();
}

int ProgressDialog::maximum() const { return m_bar->maximum(); }
void ProgressDialog::setMaximum(int maximum)
{
    // A negative maximum becomes 0, and the wanted position is clamped into the new range. The
    // change is shown at once, ignoring the interval.
    m_bar->setRange(0, qMax(0, maximum));
    m_positionWanted = qBound(0, m_positionWanted, m_bar->maximum());
    showWanted();
}

void ProgressDialog::setPosition(int position)
{
    m_positionWanted = qBound(0, position, m_bar->maximum());
    followSoon();
}

void ProgressDialog::followSoon()
{
    // If the dialog is hidden, its clock is invalid, or the interval has passed, the values are
    // shown now. Otherwise, 30 ms after the last showing, the timer fires in 70 ms. An already
    // armed timer is left alone, so many updates within one interval cost a single showing.
    if (!isVisible() || !m_sinceShown.isValid() || m_sinceShown.elapsed() >= kUpdateInterval)
        showWanted();
    else if (!m_follow.isActive())
        m_follow.start(int(kUpdateInterval - m_sinceShown.elapsed()));
}

void ProgressDialog::showWanted()
{
    m_follow.stop();
    if (m_text->text() != m_textWanted)
        m_text->setText(m_textWanted);
    m_bar->setValue(m_positionWanted);
    if (isVisible())
        m_sinceShown.start();
}

void ProgressDialog::setVisible(bool visible)
{
    // Shown or hidden, the dialog holds the latest text and position.
    showWanted();
    // The clock is invalid while the dialog is hidden, and it restarts only once the dialog is
    // really visible.
    if (!visible)
        m_sinceShown.invalidate();
    QDialog::setVisible(visible);
    if (visible)
        m_sinceShown.start();
}

void ProgressDialog::setShowCancel(bool show)
{
    m_showCancel = show;
    m_cancel->setVisible(show);
}

void ProgressDialog::reject()
{
    // The dialog stays where it is; the run that showed it decides when to
    // hide it.  Closing it by Escape or the close box asks for a cancel only
    // when a cancel is offered.
    if (m_showCancel)
        emit canceled();
}
