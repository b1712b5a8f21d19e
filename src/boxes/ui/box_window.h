#pragma once
#include <QPlainTextEdit>
#include <QWidget>

class QStatusBar;
class TForm4;

// The edit of a writing box.  Every way text can arrive (typing, paste,
// drop, the context menu) passes the box's limit; Backspace and Delete
// always work.
class BoxMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit BoxMemo(TForm4 *box);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    TForm4 *m_box;
};

// A writing box: a small floating window whose text is held to a number of
// characters (MaxChars) or of words (MaxWords).  Exactly one of the two is
// not 0 for a shown box.  The status line shows the limit and what remains.
class TForm4 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *owner);

    // A box for the limits read from the settings dialog: a word limit that
    // is not 0 wins over a character limit.  nullptr when both are 0.
    static TForm4 *create(QWidget *owner, int maxChars, int maxWords);

    QStatusBar *stat1 = nullptr;
    BoxMemo *mmo1 = nullptr;
    int MaxWords = 0;
    int MaxChars = 0;

    // Guard for a typed character: returns false (and sets Key to the null
    // character) when the box refuses it.
    bool mmo1KeyPress(QChar &Key);
    // Shows the state of the current text in the status line.
    void mmo1Change();

    // How much of `incoming` may replace the current selection without
    // passing the limit.
    QString allowedInsertion(const QString &incoming) const;

    QString statusText() const;

signals:
    // The user closed the box (it is hidden, not destroyed).
    void boxClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormClose();

private:
    void guardContents(int position, int charsRemoved, int charsAdded);

    bool m_closed = false;
    bool m_guarding = false;
};
