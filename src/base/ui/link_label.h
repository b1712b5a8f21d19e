#pragma once
#include <QFocusEvent>
#include <QLabel>

// A label that shows one link, reached with Tab or Shift+Tab and opened
// with Return.  QLabel by itself makes the label one Tab stop and its link
// another, and Shift+Tab on a single link finds that same link again
// (Qt 6.4), so the label never let go.  Here the link is chosen as soon as
// the keyboard brings the focus in, and Tab and Shift+Tab go on from it.
class LinkLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLabel::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason)
            QLabel::focusNextPrevChild(event->reason() != Qt::BacktabFocusReason); // marks the link
    }
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
