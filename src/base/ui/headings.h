#pragma once
#include <QString>
#include <QStyledItemDelegate>

class QAction;
class QMenu;

// Headings among the items of a menu or a list ("Noun", "Verb" over the
// words of each part of speech).  A heading is no command: the arrow keys
// pass over it and it cannot be chosen, but it is read as text, in the
// text's own colour: drawn as a disabled item it would be grey, at a
// contrast of 1.6:1 to 3.4:1 under the program's appearances.

// A bold line of text for `menu`, to be added or inserted by the caller.
// The action is disabled and carries the text, for screen readers.
QAction *makeMenuHeading(QMenu *menu, const QString &text);

// Draws the rows of a list whose `kHeadingRole` is true in the colours of
// enabled text, whatever their flags (a heading row has none: it is not
// selectable, and the arrow keys pass over it).
class ListHeadingDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kHeadingRole = Qt::UserRole + 0x4e0;
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
