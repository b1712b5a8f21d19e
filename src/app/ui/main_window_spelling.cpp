// The anagrams of the search box's text: the search is its own component
// (spelling/ui/anagram_search.h); the main window hands it the text and
// lists what it found in a window of the rhyme window's kind.
#include "app/ui/main_window.h"

#include "thesaurus/ui/word_context.h"
#include "spelling/ui/anagram_search.h"
#include "thesaurus/synonym_provider.h"
#include "word_services/ui/rhyme_window.h"

#include <QLineEdit>

void MainWindow::findAnagrams()
{
    if (!m_anagramSearch) {
        m_anagramSearch = new AnagramSearch(this);
        connect(m_anagramSearch, &AnagramSearch::found, this, &MainWindow::showAnagrams);
    }
    const Language &language = synonymProvider->language();
    m_anagramSearch->start(synonymProvider->spellChecker(), language.locale(),
                           synonymProvider->missingDictionaryMessage(language), phraseEdit->text());
}

void MainWindow::showAnagrams(const QString &text, const QStringList &anagrams)
{
    auto *window = new RhymeWindow(text, m_context->wordFont(), this);
    applyWordFontColor(window);
    window->setObjectName(QStringLiteral("anagramWindow"));
    const QString language = synonymProvider->language().displayText();
    window->setCaptionAndCredit(QStringLiteral("Anagrams of ") + text,
                                QStringLiteral("Words accepted by the Hunspell dictionary for ") + language);
    window->beginFill();
    for (const QString &w : anagrams)
        window->addWord(w);
    window->endFill();
    window->showPlaced();
}
