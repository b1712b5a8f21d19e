#pragma once
#include <QWidget>

#include "meanings/definition_page.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

// The meanings of a word in a window of its own, beside the rest of the
// program (never modal): its senses by part of speech with their examples,
// its synonyms and its opposites.  A synonym or an opposite, clicked or
// chosen with Enter, is defined in turn; Back returns to the word before.
// When nothing is found the window says why, in its own words.
class DefinitionWindow : public QWidget
{
    Q_OBJECT
public:
    // Neither is owned; both outlive the window.  The provider (the
    // thesaurus of the opposites and of the language) may be null.
    DefinitionWindow(MeaningsLookup &lookup, SynonymProvider *provider, QWidget *parent = nullptr);
    ~DefinitionWindow() override;

    // The one definition window of `owner` (made on first use), showing
    // `word`, raised.  `notice` is a line above the word (empty: none).
    static DefinitionWindow *showFor(QWidget *owner, MeaningsLookup &lookup, SynonymProvider *provider,
                                     const QString &word, const QString &notice = QString());

    // Looks the word up and shows it; the notice line stays until the next
    // word.
    void define(const QString &word, const QString &notice = QString());
    const DefinitionPage &page() const { return m_page; }

private:
    void showPage(const DefinitionPage &page, const QString &notice);
    void goBack();
    void defineTyped();
    // A word of the synonym or opposite list: a mouse click or Enter.
    void followClicked(QListWidgetItem *item);
    void follow(QListWidgetItem *item);
    static void fillList(QListWidget *list, QLabel *label, const QStringList &words, const QString &what,
                         const QString &word);
    // The same with rows that may be headings: shown bold, never chosen,
    // passed over by the arrow keys, read out by a screen reader.
    static void fillList(QListWidget *list, QLabel *label, const QList<definitionpage::ListRow> &rows,
                         const QString &what, const QString &word);
    bool eventFilter(QObject *watched, QEvent *event) override;

    WordDefiner m_definer;
    DefinitionPage m_page;
    bool m_doubleClicked = false;

    QLabel *m_notice;
    QLineEdit *m_wordEdit;
    QPushButton *m_defineButton;
    QLabel *m_message;
    QTextBrowser *m_senses;
    QLabel *m_synonymsLabel;
    QListWidget *m_synonyms;
    QLabel *m_oppositesLabel;
    QListWidget *m_opposites;
    QPushButton *m_backButton;
    QPushButton *m_closeButton;
};
