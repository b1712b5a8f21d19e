#pragma once
#include <QPlainTextEdit>
#include <QWidget>

class QStatusBar;
class WritingBox;

// The edit of a writing box.  Every way text can arrive (typing, paste,
// drop, the context menu) passes the box's limit; Backspace and Delete
// always work.
class WritingBoxEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit WritingBoxEdit(WritingBox *box);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    WritingBox *m_box;
};

// A writing box: a small floating window whose text is held to a number of
// characters (maxChars) or of words (maxWords).  Exactly one of the two is
// not 0 for a shown box.  The status line shows the limit and what remains.
class WritingBox : public QWidget
{
    Q_OBJECT
public:
    explicit WritingBox(QWidget *owner);

    // A box for the limits read from the settings dialog: a word limit that
    // is not 0 wins over a character limit.  nullptr when both are 0.
    static WritingBox *create(QWidget *owner, int maxChars, int maxWords);

    QStatusBar *statusLine() const { return m_statusLine; }
    WritingBoxEdit *textEdit() const { return m_textEdit; }
    // The limit: exactly one of the two is not 0 for a box made by create().
    int maxWords() const { return m_maxWords; }
    int maxChars() const { return m_maxChars; }

    // Guard for what a key types (a line break as "\r"): false when the box
    // refuses it; a character box takes it whole or not at all.
    bool acceptsTyped(const QString &typed) const;
    // Shows the state of the current text in the status line.
    void updateStatus();

    // How much of `incoming` may replace the current selection without
    // passing the limit.
    QString allowedInsertion(const QString &incoming) const;

    QString statusText() const;

    // The box's text as it counts it: the document's own characters (a
    // no-break space stays one), each line break a "\n".
    QString boxText() const;
    // What the screen reader and the closing question call the box.
    QString boxName() const;
    // True when the box holds something besides blanks.
    bool holdsText() const;
    // Asks (naming the box) whether a box that holds text may close and
    // lose it; true at once for an empty box or one already let go.
    bool mayClose();

    // Shows the box centred over `window` (moved `cascade` steps down and to
    // the right), active, with the focus in its text.
    void showOver(const QWidget *window, int cascade = 0);
    static constexpr int kCascadeStep = 24;

signals:
    // The user closed the box (it is hidden, not destroyed).
    void boxClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reportClosed();

private:
    void guardContents(int position, int charsRemoved, int charsAdded);
    // Characters or words used, by the box's limit.
    int usedCount() const;

    QStatusBar *m_statusLine = nullptr;
    WritingBoxEdit *m_textEdit = nullptr;
    int m_maxWords = 0;
    int m_maxChars = 0;
    bool m_closed = false;
    bool m_guarding = false;
    bool m_closeAllowed = false; // the user said to close it, text and all
};
