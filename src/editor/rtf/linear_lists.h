#pragma once
#include <QTextDocument>

namespace rtf {

// A QTextDocument whose lists take in and let go of items without going
// over all their other items each time.  Qt's own lists mark every item as
// changed whenever one comes or goes, so that reading a document with one
// long list (Word's lists run on across the plain paragraphs between their
// items) took time growing with the square of its items.  Here an item added
// at the end marks itself alone, and one added or removed in the middle
// marks the items after it, whose numbers change.
//
// The editor and the converter read into this; a plain QTextDocument works
// as well, only slower on long lists.
class LinearListDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit LinearListDocument(QObject *parent = nullptr);
    ~LinearListDocument() override;

protected:
    QTextObject *createObject(const QTextFormat &format) override;
};

} // namespace rtf
