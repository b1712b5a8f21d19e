#pragma once
#include <QWidget>

// The middle row of the main window: the body panels on the left and the
// right panel, whose width the window sets, on the right.  Laid out by hand
// so that the right panel gets exactly its width (up to the whole row) and
// the body the rest, without minimum sizes getting in the way.
class RightPanelRow : public QWidget
{
public:
    RightPanelRow(QWidget *body, QWidget *panel, QWidget *parent)
        : QWidget(parent), m_body(body), m_panel(panel)
    {
        body->setParent(this);
        panel->setParent(this);
    }
    int panelWidth() const { return m_width; }
    void setPanelWidth(int width)
    {
        m_width = qMax(0, width);
        relayout();
    }
    // The part of the panel beside its tabs, which the collapsed panel has
    // no room for.
    void setPanelPages(QWidget *pages, int collapsedWidth)
    {
        m_pages = pages;
        m_collapsedWidth = collapsedWidth;
    }
    void relayout()
    {
        const int w = qMin(m_width, width());
        m_panel->setGeometry(width() - w, 0, w, height());
        m_body->setGeometry(0, 0, qMax(0, width() - w), height());
        // What has no room is hidden, so that Tab (and a screen reader)
        // never stops on a control nobody can see.
        m_body->setVisible(width() - w > 0 || width() == 0);
        if (m_pages)
            m_pages->setVisible(w > m_collapsedWidth);
    }
    QSize sizeHint() const override { return {1150, 670}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }

private:
    QWidget *m_body;
    QWidget *m_panel;
    QWidget *m_pages = nullptr;
    int m_collapsedWidth = 0;
    int m_width = 0;
};
