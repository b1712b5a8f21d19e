// The one file that uses Qt's private text classes (qt6-base-private-dev):
// a list's items are a sorted list inside QTextBlockGroupPrivate, and Qt
// has no public way to add an item without marking every other item of
// the list as changed (QTextBlockGroup::blockInserted and blockRemoved
// walk the whole list), which made long lists quadratic.  This file does
// the same bookkeeping and marks only the items whose numbers change.
#include "editor/rtf/linear_lists.h"

#if !__has_include(<QtGui/private/qtextobject_p.h>) || !__has_include(<QtGui/private/qtextdocument_p.h>)
#error "Qt's private GUI headers are missing: install qt6-base-private-dev (scripts/setup.sh does)"
#endif
#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtextobject_p.h>

#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <cstring>

namespace rtf {

namespace {

// The private classes' layout is that of the Qt this was built with; under
// another Qt the lists fall back on Qt's own bookkeeping.
bool sameQtAsBuilt()
{
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

class LinearList : public QTextList
{
public:
    explicit LinearList(QTextDocument *document) : QTextList(document) {}

protected:
    void blockInserted(const QTextBlock &block) override;
    void blockRemoved(const QTextBlock &block) override;

private:
    QTextBlockGroupPrivate *group() { return static_cast<QTextBlockGroupPrivate *>(QObjectPrivate::get(this)); }
};

// Where an item at `position` goes in the items (sorted by position).
qsizetype placeOf(const QList<QTextBlock> &items, int position)
{
    if (items.isEmpty() || items.constLast().position() < position)
        return items.size();
    const auto it = std::lower_bound(items.cbegin(), items.cend(), position,
                                     [](const QTextBlock &item, int p) { return item.position() < p; });
    return it - items.cbegin();
}

// Marks the items from `first` to the last as changed, so that their
// labels are drawn again: one range, as the document keeps a single
// changed range anyway.
void markFrom(QTextBlockGroupPrivate *d, qsizetype first)
{
    const QList<QTextBlock> &items = d->blocks;
    if (first >= items.size())
        return;
    const int from = items.at(first).position();
    const QTextBlock &last = items.constLast();
    d->pieceTable->documentChange(from, last.position() + last.length() - from);
}

void LinearList::blockInserted(const QTextBlock &block)
{
    if (!sameQtAsBuilt()) {
        QTextList::blockInserted(block);
        return;
    }
    QTextBlockGroupPrivate *d = group();
    const qsizetype index = placeOf(d->blocks, block.position());
    d->blocks.insert(index, block);
    // The new item itself is marked as Qt marks it (the document counts on
    // that when it inserts a paragraph), and the items after it count on.
    markFrom(d, index);
}

void LinearList::blockRemoved(const QTextBlock &block)
{
    if (!sameQtAsBuilt()) {
        QTextList::blockRemoved(block);
        return;
    }
    QTextBlockGroupPrivate *d = group();
    qsizetype index = placeOf(d->blocks, block.position());
    if (index >= d->blocks.size() || d->blocks.at(index) != block)
        index = d->blocks.indexOf(block);
    if (index >= 0) {
        d->blocks.removeAt(index);
        markFrom(d, index);
    }
    // A list with no items left goes, as Qt's own does; nothing may touch
    // this object afterwards.
    if (d->blocks.isEmpty())
        d->pieceTable->deleteObject(this);
}

} // namespace

LinearListDocument::LinearListDocument(QObject *parent) : QTextDocument(parent) {}

LinearListDocument::~LinearListDocument() = default;

QTextObject *LinearListDocument::createObject(const QTextFormat &format)
{
    if (format.isListFormat())
        return new LinearList(this);
    return QTextDocument::createObject(format);
}

} // namespace rtf
