#pragma once
#include <QString>
#include <QToolButton>

// A figure of the editor's status bar (the caret's line or column).  What it
// shows is also its tooltip and the description a screen reader reads, so
// that the three never disagree.
class StatusFigure : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // Takes the place of QToolButton::setText for this class: the refresh
    // sets the figure, and its tooltip and description follow in one step.
    void setText(const QString &text)
    {
        QToolButton::setText(text);
        const QString spoken = text.simplified();
        setToolTip(spoken);
        setAccessibleDescription(spoken);
    }
};
