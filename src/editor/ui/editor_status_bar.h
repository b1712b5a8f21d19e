#pragma once
#include <QObject>
#include <QString>

class DocumentCounter;
class EditorDocument;
class EditorWindow;
class StatusFigure;
class QAction;
class QLabel;
class QStatusBar;
class QToolButton;

// The status bar of an editor window: the caret's line and position, the
// document's word count (characters in its tooltip), the
// lock button (protection), the modified mark, the document's name, and the
// zoom and backup lists at the right.
class EditorStatusBar : public QObject
{
    Q_OBJECT
public:
    // Fills the window's status bar; zoomList and backupList are the
    // actions of the lists the bar's right-hand buttons open.
    EditorStatusBar(EditorWindow &window, EditorDocument *document, QAction *zoomList, QAction *backupList);

    // The figures and marks from the document and the caret.
    void refresh();
    // What the lock button says of the protection in force.
    QString lockHint() const;
    // The document's words and characters, as the word count shows them.
    const DocumentCounter *counter() const { return m_counter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A narrow bar (the editor beside the word columns on a small screen)
    // gives up room in steps rather than laying one item over another: the
    // buttons show their icons alone, then the word count its number alone,
    // then the caret's figures their numbers alone.  Names, tooltips and
    // descriptions keep every caption.
    void fit();
    // The caret's figures as shown: " Line:   2 ", or "2" in a tight bar.
    QString lineText(int line) const;
    QString columnText(int column) const;
    int figureWidth(const StatusFigure *figure, const QString &text) const;
    void showCounts();
    QString fullWordsText() const;
    int wordsWidth(const QString &text) const;

    EditorWindow &m_window;
    EditorDocument *m_document;
    QStatusBar *m_bar;
    StatusFigure *m_line = nullptr, *m_column = nullptr;
    QLabel *m_words = nullptr;
    DocumentCounter *m_counter = nullptr;
    bool m_compactWords = false; // the count shows its number alone
    bool m_tightFigures = false; // the caret's figures show their numbers alone
    QLabel *m_name = nullptr;
    QToolButton *m_lock = nullptr, *m_modified = nullptr, *m_zoom = nullptr, *m_backup = nullptr;
};
