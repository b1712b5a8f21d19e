#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class AnagramSearch;
class MeaningsFeature;
class PhraseTranslation;
class QLineEdit;
class QMenu;
class QWidget;
class SynonymProvider;
class WordContext;

// The search box's context menu: the edit items every text box has (Undo,
// Redo, Cut, Copy, Paste, Delete, Select All), then, after a separator,
// where three features meet: the
// translation of its text (the router's), its anagrams (spelling's) and the
// definition of its word (the meanings'); the menu opens from the pointer,
// the Menu key or Shift+F10.  The anagrams found are listed in a word-list
// window of the rhyme window's kind.
class SearchBoxMenu : public QObject
{
    Q_OBJECT
public:
    struct Features
    {
        PhraseTranslation *translation = nullptr;
        MeaningsFeature *meanings = nullptr;
        SynonymProvider *provider = nullptr; // the dictionary of the thesaurus language
        WordContext *context = nullptr;      // the word lists' font
    };
    // The menu and the anagram windows belong to `window`.
    SearchBoxMenu(QLineEdit *searchBox, const Features &features, QWidget *window);

    // The menu's items, filled for the box's text as it is now.
    QMenu *menu() const { return m_menu; }
    // Hands the box's text to the anagram search.
    void findAnagrams();

private:
    void fill();
    void openAt(const QPoint &pos);
    void showAnagrams(const QString &text, const QStringList &anagrams);

    QLineEdit *m_searchBox;
    Features m_features;
    QWidget *m_window;
    QMenu *m_menu;
    AnagramSearch *m_anagrams = nullptr;
};
