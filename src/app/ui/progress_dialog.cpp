/*
 * A non-modal window that shows a run's progress: a wrapping text line, a bar on a 0 to 1000 scale
 * until setMaximum changes it, and an optional Cancel button. The button and a close request both
 * lead to the canceled signal, and the run itself decides when to hide the window.
 */
#include "app/ui/progress_dialog.h"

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
    setCaption(QString::fromLatin1(RestingCaption));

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

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

QString ProgressDialog::text() const { return m_text->text(); }
void ProgressDialog::setText(const QString &text) { m_text->setText(text); }

int ProgressDialog::maximum() const { return m_bar->maximum(); }
void ProgressDialog::setMaximum(int maximum)
{
    // A negative maximum becomes 0, so the range never runs backwards; the bar keeps 0 as its
    // minimum.
    m_bar->setRange(0, qMax(0, maximum));
}

int ProgressDialog::position() const { return m_bar->value(); }
void ProgressDialog::setPosition(int position)
{
    // Out-of-range positions are clamped rather than passed on: with a maximum of 1000, 1200 shows
    // as 1000 and -5 as 0.
    m_bar->setValue(qBound(0, position, m_bar->maximum()));
}

void ProgressDialog::setShowCancel(bool show)
{
    // Kept apart from the button's visibility, which reads false whenever the dialog itself is
    // hidden, so reject() can still tell whether a cancel is on offer.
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
