#pragma once
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QString>
#include <QToolButton>
#include <functional>
#include <optional>

#include "thesaurus/word_list_generator.h"

class QMenu;
class QAction;
class QScrollArea;
class QToolBar;
class QToolButton;
class WordListView;
class WordListModel;

// The toolbar icons (16 x 16): 0 a page with ticked boxes (check all),
// 1 two pages with a plus sign (copy the ticked words).
QIcon toolbarIcon(int index);

// A word-list toolbar button; imageIndex names its picture (see toolbarIcon).
class ToolbarButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int imageIndex READ imageIndex CONSTANT)
public:
    ToolbarButton(int imageIndex, QWidget *parent);
    int imageIndex() const { return m_imageIndex; }

private:
    int m_imageIndex;
};

// Appends a tool button with image `imageIndex` to the toolbar and
// returns it.
QToolButton *addToolbarButton(QToolBar *toolBar, int imageIndex);

// The two toolbar actions, shared by the result columns and the rhyme window.
namespace wordlist {

// The caption of a menu item that defines `word`: Define “word” (a long
// word cut short, "&" kept from turning into a shortcut); "Define" alone
// for no word.
QString defineItemText(const QString &word);

// Empties the clipboard, puts the ticked words (each followed by ", ") on
// it, retrying twice (after 100 and 200 ms, off a timer: the window goes on
// meanwhile) when the clipboard refuses, and tells the user.  After the
// third refusal the user reads the error "Cannot set clipboard!" instead.
// `done` hears at the end whether the words are on the clipboard (not at
// all when the message parent goes first).
void pasteWords(QWidget *messageParent, const WordListModel *words, std::function<void(bool pasted)> done = {});

// Puts a text on the clipboard and reads it back; false when the clipboard
// did not take it.  Tests replace it to play a refusing clipboard; an empty
// function restores the real clipboard.
using ClipboardSetter = std::function<bool(const QString &)>;
void setClipboardSetter(ClipboardSetter setter);
bool setClipboardText(const QString &text);

// The toolbar of a word list: the check-all button (image 0) and the copy
// button (image 1), made by addToolbarButton.  The caller wires them
// (wireToolbar does it for a list).
struct Toolbar
{
    QToolBar *bar = nullptr;
    QToolButton *checkAll = nullptr;
    QToolButton *copy = nullptr;
};
Toolbar makeToolbar(QWidget *parent);

// Check-all toggles the list's ticks; copy puts its ticked words on the
// clipboard, telling the window of the button.
void wireToolbar(const Toolbar &toolbar, WordListView *list);

// The same toolbar with its buttons wired to the two actions for `list`, for
// word lists that stand on their own.
QToolBar *makeWordListToolbar(QWidget *parent, WordListView *list);

} // namespace wordlist

// Test hooks of the main window's "Save" and "Font" buttons.
namespace columnhooks {
// When set, stands in for the save dialog: the chosen file, empty when the
// user cancels.
extern std::function<QString()> saveDialog;
// When set, stands in for the font dialog: gets the font the dialog opens
// with and returns true (with the chosen font) when the user confirms.
extern std::function<bool(QFont &font)> fontDialog;
// When set, stands in for the colour dialog that follows the font dialog:
// gets the colour it opens with and returns true (with the chosen colour)
// when the user confirms.
extern std::function<bool(QColor &color)> colorDialog;
} // namespace columnhooks

// Font sizes change one point per press without bounds.  A font cannot be
// smaller than one point, so the size asked for is counted here and only
// what can be applied reaches the font.
class FontSizeSteps
{
public:
    void step(QFont &font, int delta);
    // A font chosen anew: the count starts again from its size.
    void reset() { m_requested.reset(); }

private:
    std::optional<int> m_requested;
};

// The caption label of a column; a double-click is reported.
class ColumnCaption : public QLabel
{
    Q_OBJECT
public:
    explicit ColumnCaption(const QString &text, QWidget *parent = nullptr);
signals:
    void doubleClicked();
protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// One result column in the results area: panel, caption label and, once
// the piece has words, the word list, its toolbar and the column menu.
class ResultColumn : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kNormalWidth = 140;

    // Creates the panel and its label as the last column of `area`, with a
    // copy of `font`.
    static ResultColumn *create(QScrollArea *area, int columnNumber, const QString &caption,
                                const QFont &font);
    // The columns of the results area, in creation order.
    static QList<ResultColumn *> columnsOf(const QScrollArea *area);
    // Removes every column of the results area (last to first).
    static void removeAll(QScrollArea *area);
    // The column that holds a control (a label, a list, a toolbar button or
    // a menu of a column); null when the control is in none.
    static ResultColumn *ofControl(const QObject *control);
    static constexpr int kWideColumns = 3;

    int columnNumber() const { return m_number; }
    ColumnCaption *label() const { return m_label; }
    QString caption() const;
    void setCaption(const QString &caption);
    // The words are those of another form of the caption's word (its base
    // form): the caption's tooltip and the list's description say so
    // ("climbed: synonyms of climb"); empty: the caption's own.
    void setShownForm(const QString &form);
    QString shownForm() const { return m_shownForm; }
    // The caption is the router's translation of `source` into `language`
    // (a code) by `engine` ("dictionary"; empty: not named): the caption's
    // tooltip and the list's description say so ("bright → intelligent (de,
    // dictionary)"), with `note` (what the user should know of the
    // translation) on the line below.
    void setTranslatedFrom(const QString &source, const QString &language, const QString &engine = QString(),
                           const QString &note = QString());
    static QString translationCaptionText(const QString &source, const QString &translation,
                                          const QString &language, const QString &engine, const QString &note);

    // Second construction step: the word list (fixed item height), the
    // toolbar with its two buttons (wired to the list) and the column menu.
    // Then the words.
    void complete();
    void fill(const QList<ColumnWord> &words);
    bool isCompleted() const { return m_list != nullptr; }

    WordListView *list() const { return m_list; }
    WordListModel *words() const;
    QToolBar *toolBar() const { return m_toolBar; }
    QToolButton *checkAllButton() const { return m_checkAll; }
    QToolButton *copyButton() const { return m_copy; }
    QMenu *menu() const { return m_menu; }
    QAction *dictionaryAction() const { return m_dictionaryAction; }
    QAction *alpha3Action() const { return m_alpha3Action; }
    QAction *rhymeAction() const { return m_rhymeAction; }

    // The word-list font: a chosen font, or one size step up or down.
    void setWordFont(const QFont &font);
    void stepFontSize(int delta);

    // Moves the column to the front (the left end) of the row.
    void moveToFront();
    // Normal width (140) or another fixed width.
    void setColumnWidth(int width);

    // The wide view: at the front of the row, `wideWidth` wide, the words
    // in three columns; off again: normal width, one column.
    void setWide(bool wide, int wideWidth);
    bool isWide() const { return m_wide; }

    // The word under the pointer of the list (its pointerPos); empty when
    // there is none.
    QString wordUnderPointer() const;

signals:
    // The caption was double-clicked.
    void captionDoubleClicked();
    // The list was double-clicked on `word`.
    void wordDoubleClicked(const QString &word);
    // The menu opens for `word` (the word under the pointer; with no word
    // there the menu stays closed).
    void menuOpening(const QString &word);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ResultColumn(QWidget *host, int number, const QString &caption, const QFont &font);
    void requestMenu(const QPoint &viewportPos);
    // Accessible names of the list and its buttons, from the caption.
    void describe();
    void placeInTabOrder();

    int m_number;
    ColumnCaption *m_label;
    WordListView *m_list = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_checkAll = nullptr;
    QToolButton *m_copy = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_dictionaryAction = nullptr;
    QAction *m_alpha3Action = nullptr;
    QAction *m_rhymeAction = nullptr;
    bool m_wide = false;
    QString m_shownForm;
    QString m_translatedFrom; // "bright → intelligent (de, dictionary)"; empty: not translated
    FontSizeSteps m_sizeSteps;
};
