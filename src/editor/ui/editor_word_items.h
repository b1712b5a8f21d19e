#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class EditorControl;
class EditorWindow;
class QAction;
class QMenu;
class SpellingHighlighter;
class SynonymProvider;
namespace wordmenu {
struct Item;
}

// Spelling and words in place for an editor window: "Check spelling", the
// marks of spelling as you type (and their View item), and the items the
// document's context menu gets for the word under the mouse (suggestions,
// synonyms, opposites, look-up, definition), built from what the word
// menu's policy (editor/word_menu.h) offers.
class EditorWordItems : public QObject
{
    Q_OBJECT
public:
    explicit EditorWordItems(EditorWindow &window);
    ~EditorWordItems() override;

    QAction *checkSpellingAction() const { return m_checkSpelling; }
    QAction *checkAsYouTypeAction() const { return m_checkAsYouType; }
    SpellingHighlighter *spellingHighlighter() const { return m_spelling; }

    // See EditorWindow::setSpellChecker.
    void setSpellChecker(SynonymProvider *provider);
    void setOppositesSource(std::function<QStringList(const QString &word)> source)
    {
        m_oppositesOf = std::move(source);
    }
    void addWordItems(QMenu *menu, int position);
    bool replaceWord(int start, int length, const QString &replacement);

signals:
    void lookUpRequested(const QString &word);
    void synonymTreeRequested(const QString &word);
    void definitionRequested(const QString &word);

private:
    void checkSpelling();
    QAction *makeWordItem(QMenu *menu, const wordmenu::Item &item);
    QMenu *makeWordList(QMenu *parent, const wordmenu::Item &list);

    EditorWindow &m_window;
    EditorControl *m_editor;
    SynonymProvider *m_synonymProvider = nullptr;
    std::function<QStringList(const QString &word)> m_oppositesOf;
    SpellingHighlighter *m_spelling = nullptr;
    bool m_toldNoDictionary = false; // the context menu said once why nothing is marked
    QAction *m_checkSpelling = nullptr, *m_checkAsYouType = nullptr;
};
