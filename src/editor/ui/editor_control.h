#pragma once
#include <QColor>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>
#include <QVector>
#include <functional>
#include <memory>

#include "editor/char_style.h"
#include "editor/text_formatter.h"
#include "editor/undo_controller.h"

#include <optional>

class DisplayLines;
class QImage;
class QMimeData;
class QMenu;

// The rich-text control of the editor window (objectName "documentEdit").
//
// Besides what QTextEdit offers it answers the questions the editor window
// asks of a rich edit control: the read-only flag, whether the clipboard
// holds something pasteable, display lines (wrapped lines count),
// selection attributes (font name, size in points, colour, character
// style), paragraph attributes, zoom and find.  The document it shows
// belongs to the window's EditorDocument, which opens and saves it.
//
// It also keeps, in step with its document's undo stack, the kind of every
// undoable edit (UndoKind), because QTextDocument does not say what its next
// undo step would reverse.
class QAction;

class EditorControl : public QTextEdit, public UndoTarget
{
    Q_OBJECT
public:
    using Numbering = TextFormatter::Numbering;
    using NumberingStyle = TextFormatter::NumberingStyle;
    using LineSpacing = TextFormatter::LineSpacing;

    explicit EditorControl(QWidget *parent = nullptr);
    ~EditorControl() override;

    // --- whole document -------------------------------------------------
    // Shows another document (its owner keeps it; one the control made
    // itself goes).  The undo record starts empty.
    void setTextDocument(QTextDocument *doc);

    // --- clipboard --------------------------------------------------------
    // The clipboard holds text, html, rtf or an image (regardless of the
    // read-only flag, which refuses the paste itself).
    bool canPasteClipboard() const;
    void cutSelection();   // refused while read-only
    void pasteClipboard(); // refused while read-only
    void clearSelection(); // deletes the selection; refused while read-only

    // --- positions (0-based character indexes, like QTextCursor) ----------
    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    int textLength() const; // characters, a paragraph break counting one
    // Display line (wrapped lines count) of the character at pos, and the
    // character index of the first character of a display line.
    int lineFromChar(int pos) const;
    int lineIndex(int line) const;

    // --- selection attributes (the formatter's, over the caret) -------------
    TextFormatter formatter() const;
    QString selFontName() const;
    int selFontSize() const; // whole points
    QColor selColor() const;
    // True when the text has no colour of its own and shows in the
    // appearance's text colour.
    bool selColorIsAutomatic() const;
    CharStyles selStyle() const;
    void setSelFontName(const QString &name);
    void setSelFontSize(int points);
    void setSelColor(const QColor &color); // recorded as a colour change
    void setSelStyle(CharStyles style);

    // --- paragraph attributes (the paragraph of the caret or those touched
    // by the selection) ----------------------------------------------------
    // One of Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify.
    Qt::Alignment paraAlignment() const;
    void setParaAlignment(Qt::Alignment alignment);
    Numbering paraNumbering() const;
    void setParaNumbering(Numbering numbering);
    NumberingStyle paraNumberingStyle() const;
    void setParaNumberingStyle(NumberingStyle style);
    int paraNumberingStart() const;
    void setParaNumberingStart(int start);
    int paraFirstIndent() const; // points
    void setParaFirstIndent(int points);
    LineSpacing paraLineSpacingRule() const;
    void setParaLineSpacingRule(LineSpacing rule);
    // "Numbered list" (TextFormatter::startNumberedList).
    void startNumberedList();

    // --- view --------------------------------------------------------------
    int zoom() const { return m_zoom; } // percent, 100 = natural size
    void setZoom(int percent);

    // --- find ----------------------------------------------------------------
    // First occurrence of text starting in [start, start + length) and ending
    // inside it; -1 when there is none.
    int find(const QString &text, int start, int length, bool wholeWord, bool matchCase) const;

    // --- undo record -----------------------------------------------------------
    UndoKind nextUndoKind() const override; // what the next undo would reverse; Unknown when none
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    int selectionLength() const override { return selLength(); }
    void clearUndoHistory(); // forgets undo and redo steps (not user edits)
    // The window's Undo and Redo commands.  Once set, the keys and the
    // context menu go through them, so that an undo the window's bookkeeping
    // has disabled is not done behind its back.
    void setUndoCommands(QAction *undoCommand, QAction *redoCommand);
    // Runs an edit made by one of the window's commands (replace, insert
    // date) so that the undo steps it adds count as `kind`.
    void editAs(UndoKind kind, const std::function<void()> &edit);

    // Places a picture at the caret, replacing the selection, as pasting it
    // would (and recorded as a paste); refused while read-only.
    void insertPicture(const QImage &image);

    // Called at a drop with the dropped data before the control imports it;
    // returning true means the data was taken care of (e.g. dropped files).
    void setDropHandler(std::function<bool(const QMimeData *)> handler) { m_dropHandler = std::move(handler); }
    // Called with the context menu before it shows and the clicked point (in
    // viewport coordinates): the window adds its spelling and synonym items.
    void setContextMenuExtender(std::function<void(QMenu *, const QPoint &)> extender)
    {
        m_contextMenuExtender = std::move(extender);
    }

    static int pointsToPixels(double points);
    static double pixelsToPoints(double pixels);

signals:
    void changed();          // the document's contents (text or formats) changed
    void selectionChange();  // caret moved or selection changed
    void documentReplaced(); // setTextDocument installed another document

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    class KindScope;
    void installDocument(QTextDocument *doc);
    void prepareDocument(QTextDocument *doc) const;
    void onUndoCommandAdded();
    void onUndoAvailable(bool available);
    void onRedoAvailable(bool available);
    void applyZoom();
    void keepCaretGlyphs();
    static void showKeysOf(QMenu *menu);
    // Takes the formatter's cursor back as the caret.
    void takeCursorOf(const TextFormatter &formatter);

    QTextCharFormat formatOfSelection() const; // of its first character
    void keepTypingFormat(const QTextCharFormat &replaced);
    std::function<bool(const QMimeData *)> m_dropHandler;
    std::function<void(QMenu *, const QPoint &)> m_contextMenuExtender;
    QVector<UndoKind> m_undoKinds; // newest last
    QAction *m_undoCommand = nullptr;
    QAction *m_redoCommand = nullptr;
    QVector<UndoKind> m_redoKinds; // newest last
    std::optional<UndoKind> m_pendingKind; // none: no edit entry point is running
    int m_zoom = 100;
    class QImage *m_zoomDevice = nullptr;
    // Line counts for lineFromChar and lineIndex, kept between calls.
    std::unique_ptr<DisplayLines> m_displayLines;
    // At the start of the caret's paragraph while it keeps its glyphs.
    QTextCursor m_glyphsKept;
};
