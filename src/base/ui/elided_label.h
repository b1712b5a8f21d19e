#pragma once
#include <algorithm>

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

// A label of one line of plain text that, given less room than its text
// needs, shows the text's start and an ellipsis ("New Docu…") instead of
// cutting a letter in two.  text() stays the whole text; whoever reads it
// (a tooltip, a screen reader, a test) gets all of it.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // What the label shows at its present width.
    QString shownText() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
    }

    // It can be narrowed to nothing: the room left is what it gets.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), shownText(), foregroundRole());
    }
};
