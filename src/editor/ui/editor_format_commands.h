#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <functional>
#include <optional>

#include "editor/char_style.h"
#include "editor/ui/editor_control.h"

class EditorWindow;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QToolBar;

// The formatting commands of an editor window and their bars: font name,
// size, colour and style (the Font bar and the Font dialog), alignment,
// bullets, numbering, first-line indent and line spacing (the Format bar),
// and the zoom list.
class EditorFormatCommands : public QObject
{
    Q_OBJECT
public:
    explicit EditorFormatCommands(EditorWindow &window);

    QToolBar *fontBar() const { return m_fontBar; }
    QToolBar *formatBar() const { return m_formatBar; }
    // For the Format menu, in its order: font, colour | alignments |
    // bullets, numbering, indents, line spacing.
    QList<QAction *> menuActions() const;
    QAction *zoomListAction() const;
    QMenu *zoomList() const { return m_zoomList; }
    QAction *highlightAreaAction() const { return m_highlightArea; }

    // The box's font name, as the settings store it.
    QString fontNameBoxValue() const;
    // The name the stored settings give, shown without applying it.
    void showFontName(const QString &name);
    // Fills the zoom and line spacing lists (at the first show).
    void populateLists();
    // Every check mark and box from the selection.
    void refresh();

    void setFontHook(std::function<std::optional<QFont>(const QFont &)> hook) { m_fontHook = std::move(hook); }
    void setColorHook(std::function<std::optional<QColor>(const QColor &)> hook) { m_colorHook = std::move(hook); }

private:
    void createActions();
    void createBars();
    void applyFontName();
    void applyFontSize();
    void chooseFont();
    void chooseFontColor();
    void setSelectionStyle(CharStyle style, bool on);
    void applyAlignment(Qt::Alignment alignment, bool checked);
    void toggleBullets();
    void toggleNumbering();
    void changeFirstIndent(int step);
    void applyLineSpacing(EditorControl::LineSpacing rule);
    void applyZoom(int percent);
    void populateZoomFactors();
    void populateLineSpacing();
    static int lineSpacingIndex(EditorControl::LineSpacing rule);

    EditorWindow &m_window;
    EditorControl *m_editor;
    int m_updating = 0; // set while the boxes are filled from the selection
    std::function<std::optional<QFont>(const QFont &)> m_fontHook;
    std::function<std::optional<QColor>(const QColor &)> m_colorHook;

    QAction *m_font = nullptr, *m_fontColor = nullptr, *m_bold = nullptr, *m_italic = nullptr,
            *m_underline = nullptr, *m_alignLeft = nullptr, *m_alignRight = nullptr, *m_alignCenter = nullptr,
            *m_bullets = nullptr, *m_numberList = nullptr, *m_indentMore = nullptr, *m_indentLess = nullptr,
            *m_highlightArea = nullptr;
    QActionGroup *m_alignGroup = nullptr;
    QMenu *m_zoomList = nullptr, *m_lineSpacingList = nullptr;
    QToolBar *m_fontBar = nullptr, *m_formatBar = nullptr;
    QFontComboBox *m_fontNameBox = nullptr;
    QComboBox *m_fontSizeBox = nullptr;
};
