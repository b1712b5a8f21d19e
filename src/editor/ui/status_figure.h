#pragma once
#include <QEvent>
#include <QFontInfo>
#include <QString>
#include <QToolButton>

// A figure of the editor's status bar (the caret's line or column).  What it
// shows is also its tooltip and the description a screen reader reads, so
// that the three never disagree.
//
// A figure holds the size its text needs as a fixed size.  A new text of
// the same size then repaints the figure alone; a button of a size free to
// change would have the status bar and the whole window laid out again at
// every key, as the caret's column changes with each one.
class StatusFigure : public QToolButton
{
public:
    explicit StatusFigure(QWidget *parent = nullptr) : QToolButton(parent)
    {
        setAutoRaise(true);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        followFont();
    }

    // Takes the place of QToolButton::setText for this class: the refresh
    // sets the figure, and its tooltip and description follow in one step
    // (the figure's own words, or `spoken` when it says more).
    void setText(const QString &text, const QString &spoken = QString())
    {
        const QString old = QToolButton::text();
        if (text == old && (spoken.isEmpty() || spoken == toolTip()))
            return;
        QToolButton::setText(text);
        const QString said = spoken.isEmpty() ? text.simplified() : spoken;
        setToolTip(said);
        setAccessibleDescription(said);
        // In a fixed-pitch font as many characters need the same room, so
        // the size is not measured again (which costs more than the rest).
        if (!m_fixedPitch || text.size() != old.size() || !isPinned())
            pin();
    }

protected:
    void changeEvent(QEvent *e) override
    {
        QToolButton::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            followFont();
            pin();
        }
    }

private:
    bool isPinned() const { return minimumSize() == maximumSize(); }
    void pin()
    {
        const QSize hint = sizeHint();
        if (minimumSize() != hint || maximumSize() != hint)
            setFixedSize(hint);
    }
    void followFont() { m_fixedPitch = QFontInfo(font()).fixedPitch(); }

    bool m_fixedPitch = false;
};
