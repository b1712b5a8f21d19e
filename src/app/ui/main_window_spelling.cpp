// The anagrams of the search box's text, listed in a window of the rhyme
// window's kind.
#include "base/ui/busy_cursor.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "word_services/ui/rhyme_window.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/spelling_dialog.h"

#include <QLineEdit>

void MainWindow::findAnagrams()
{
    const QString text = phraseEdit->text().trimmed();
    if (text.isEmpty()) {
        msg::show(this, QStringLiteral("Type a word to find its anagrams, first!"));
        return;
    }
    if (text.size() > MaxAnagramLetters) {
        // Every ordering is tried: nine letters are already 362,880 of them.
        msg::show(this, QStringLiteral("The anagram search takes words of at most %1 letters.")
                            .arg(MaxAnagramLetters));
        return;
    }
    QStringList found;
    try {
        if (!spellingAvailable(*synonymProvider, this))
            return;
        BusyCursor busy;
        findAnagramsOf(*synonymProvider, text, found, this);
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    auto *window = new RhymeWindow(text, wordFont, this);
    applyWordFontColor(window);
    window->setObjectName(QStringLiteral("anagramWindow"));
    const QString language = synonymProvider->language().displayText();
    window->setCaptionAndCredit(QStringLiteral("Anagrams of ") + text,
                                QStringLiteral("Words accepted by the Hunspell dictionary for ") + language);
    window->beginFill();
    for (const QString &w : std::as_const(found))
        window->addWord(w);
    window->endFill();
    window->showPlaced();
}
