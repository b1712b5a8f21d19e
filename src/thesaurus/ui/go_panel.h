#pragma once
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "thesaurus/go_session.h"
#include "thesaurus/ui/result_column.h"

class BusyCursor;
class ProgressDialog;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SynonymProvider;
class WordContext;
class WordListView;

// GO and its word columns: the phrase box, the level box, the GO button,
// the buttons that save, copy and size the ticked words, the area of the
// columns and the note under it, and the synonym trees opened from them.
// It owns those widgets; the window only places them.  It reads and writes
// the shared WordContext (the word pointed at, the thesaurus language, the
// router's choice, the word font, busy) and asks the window through signals
// for what other features do with a word (rhymes, dictionary page,
// definition).
class GoPanel : public QObject
{
    Q_OBJECT
public:
    // The widgets are made as children of `window` until the window places
    // them; messages and dialogs open over it.  Without `progress`, the
    // panel makes a progress dialog of its own; the window may share its own
    // instead (one box for every long run).
    GoPanel(WordContext &context, SynonymProvider &provider, QWidget *window, ProgressDialog *progress = nullptr);
    ~GoPanel() override;

    // ---- what the window decides ----
    // Called on GO's worker for each piece when the router is ticked.
    void setTranslator(GoSession::Translator translator);
    // Asked before a GO with the router ticked: empty when GO may translate,
    // else the message saying what is missing.
    void setRouterProblem(std::function<QString()> problem) { m_routerProblem = std::move(problem); }
    // What a translated column tells of its translation from `from` to `to`:
    // the engine that made it ("dictionary") and what the user should know
    // of it (a reverse dictionary missing, so the choice went unchecked).
    // Asked when the translation arrives; unset: the language alone.
    struct TranslationAbout
    {
        QString engine;
        QString note;
    };
    void setTranslationAbout(std::function<TranslationAbout(const QString &from, const QString &to)> about)
    {
        m_translationAbout = std::move(about);
    }
    // The delimiter between the rows of saved and copied words (the settings').
    void setDelimiter(std::function<QString()> delimiter) { m_delimiter = std::move(delimiter); }
    // The width of a wide column; unset: half the window's width.
    void setWideColumnWidth(std::function<int()> width) { m_wideColumnWidth = std::move(width); }
    // The first sense of a word in a language (the thesaurus language's
    // locale) for the tooltips of the columns' words, asked when a tooltip
    // or a screen reader wants it; unset: none.  It runs on a worker of the
    // pool, never on the interface thread, so it must be safe there.
    using SenseOfWord = std::function<QString(const QString &word, const QString &language)>;
    void setSenseDescriber(SenseOfWord describe) { m_senseOf = std::move(describe); }

    // ---- widgets, for the window to place ----
    // The input row's grid: the phrase label and box in column 0, the level
    // label and box in column 1 (rows 0 and 1); columns from 2 on are the
    // window's (the router's controls).  Made at the first call.
    QGridLayout *inputGrid();
    // Save, Copy, Clear clipboard over Font, + and -.  Made at the first call.
    QGridLayout *listButtons();
    QLineEdit *phraseEdit() const { return m_phraseEdit; }
    QComboBox *levelBox() const { return m_levelBox; }
    QPushButton *goButton() const { return m_goButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *clearClipboardButton() const { return m_clearClipboardButton; }
    QPushButton *fontButton() const { return m_fontButton; }
    QPushButton *growFontButton() const { return m_growFontButton; }
    QPushButton *shrinkFontButton() const { return m_shrinkFontButton; }
    QScrollArea *columnsArea() const { return m_columnsArea; }
    // One line under the columns naming the words of the last GO that gave
    // no column; hidden when every word gave one.
    QLabel *noColumnsLabel() const { return m_noColumnsLabel; }
    ProgressDialog *progressDialog() const { return m_progress; }
    GoSession *session() const { return m_go; }

    // ---- what it does ----
    // Starts GO with the phrase box's text; a GO while one runs is ignored.
    // The columns come as the worker makes them; finished() tells the end.
    void runGo();
    // Stops a running GO (the columns made so far stay) and a tree being built.
    void cancelRun();
    bool isRunning() const;
    // The synonym tree of a word (a column's double-click, its menu, the
    // editor's "More…" synonyms); nothing for no word.
    void openSynonymTreeOf(const QString &word);
    void openTreeOfPointedWord();
    // The word under the pointer of a list becomes the word of the menus.
    void rememberWordUnderMenu(WordListView *list);
    // The ticked words of every column, in rows with the delimiter.
    QStringList checkedRows() const;
    void saveWords();
    void copyWords();
    void clearClipboard();
    void chooseWordFont();
    void stepWordFont(int delta);
    void shrinkWordFont() { stepWordFont(-1); }
    void growWordFont() { stepWordFont(+1); }
    void toggleWideColumn(ResultColumn *column);

signals:
    // The column menu's items for other features, with the word under it.
    void rhymesRequested(const QString &word);
    void dictionaryPageRequested(const QString &word);
    void defineRequested(const QString &word);
    // A GO has ended and its message (if any) was shown.
    void finished(const GoReport &report);

private:
    void wire();
    void describe();
    void startColumn(int number, const QString &caption);
    void completeColumn(const GoColumn &column);
    void endRun(const GoReport &report);
    void showSynonymTree(const QString &word);
    void reportError(const QString &text);
    QWidget *window() const { return m_window; }

    WordContext &m_context;
    SynonymProvider &m_provider;
    QWidget *m_window;
    GoSession *m_go = nullptr;
    ProgressDialog *m_progress = nullptr;

    QLabel *m_phraseLabel = nullptr;
    QLineEdit *m_phraseEdit = nullptr;
    QLabel *m_levelLabel = nullptr;
    QComboBox *m_levelBox = nullptr;
    QPushButton *m_goButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_clearClipboardButton = nullptr;
    QPushButton *m_fontButton = nullptr;
    QPushButton *m_growFontButton = nullptr;
    QPushButton *m_shrinkFontButton = nullptr;
    QScrollArea *m_columnsArea = nullptr;
    QLabel *m_noColumnsLabel = nullptr;
    QGridLayout *m_inputGrid = nullptr;
    QGridLayout *m_listButtons = nullptr;

    std::function<QString()> m_routerProblem;
    QString m_runRouterTo; // the language the running GO translates into; empty: none
    QString m_runRouterFrom;
    std::function<TranslationAbout(const QString &, const QString &)> m_translationAbout;
    std::function<QString()> m_delimiter;
    std::function<int()> m_wideColumnWidth;
    SenseOfWord m_senseOf;

    // The column GO is building.
    QPointer<ResultColumn> m_column;
    // The hourglass while GO runs.
    std::unique_ptr<BusyCursor> m_busyCursor;
    // A tree being built asked to stop.
    bool m_treeCancelled = false;
    // Size steps of the word-list font since it was last chosen.
    FontSizeSteps m_wordFontSteps;
    // True once the font dialog confirmed a font: it then opens with it.
    bool m_wordFontChosen = false;
};

// Gives a word-list window (column, tree, rhyme window) the text colour of
// the context's word font; the default colour leaves its palette alone.
void applyWordFontColor(QWidget *window, const WordContext &context);
