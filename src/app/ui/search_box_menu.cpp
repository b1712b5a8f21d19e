/*
 * Builds the search box's context menu afresh each time it opens: first the box's own edit
 * actions, named for lookup, then the translate, anagram and define items that the features
 * supply. A key hook and the box's context-menu signal both lead to openAt, which refills the menu
 * and pops it up. Find anagrams starts a search object created once, and each of its results opens
 * a new word-list window.
 */
#include "app/ui/search_box_menu.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <iterator>

#include "base/ui/event_hook.h"
#include "meanings/ui/meanings_feature.h"
#include "spelling/ui/anagram_search.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/go_panel.h"
#include "thesaurus/ui/word_context.h"
#include "thesaurus/ui/word_list_view.h"
#include "word_services/ui/phrase_translation.h"
#include "word_services/ui/rhyme_window.h"

SearchBoxMenu::SearchBoxMenu(QLineEdit *searchBox, const Features &features, QWidget *window)
    : QObject(window), m_searchBox(searchBox), m_features(features), m_window(window), m_menu(new QMenu(window))
{
    m_menu->setObjectName(QStringLiteral("phraseMenu"));
    // Shift+F10 opens the menu at the caret, as the Menu key does (Enter
    // there clicks GO: the GO panel's).
    new EventHook(searchBox, QEvent::KeyPress, [this](QEvent *event) {
        // Returning false lets every other key reach the box unchanged; only the menu key is
        // consumed here.
        if (!WordListView::isMenuKey(static_cast<QKeyEvent *>(event)))
            return false;
        // The caret rectangle is in the box's own coordinates, which is what openAt expects before
        // it maps the point to the screen.
        openAt(m_searchBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        return true;
    });
    connect(searchBox, &QWidget::customContextMenuRequested, this, &SearchBoxMenu::openAt);
}

void SearchBoxMenu::fill()
{
    m_menu->clear();
    // The edit items every text box has (Undo ... Select All) come first,
    // Qt's own, with their state for the box as it is; the menu takes them
    // over so that the next clear() frees them.
    static const char *const kEditItems[] = {"UndoItem",   "RedoItem",   "CutItem",      "CopyItem",
                                             "PasteItem", "DeleteItem", "SelectAllItem"};
    QMenu *standard = m_searchBox->createStandardContextMenu();
    int named = 0;
    for (QAction *action : standard->actions()) {
        // Only actions owned by the standard menu are moved to m_menu; without this, deleting the
        // standard menu below would also delete them while they are still listed.
        if (action->parent() == standard)
            action->setParent(m_menu);
        // Names go to the first seven non-separator actions in order, skipping separators; any
        // further action gets no name.
        if (!action->isSeparator() && named < int(std::size(kEditItems)))
            action->setObjectName(QLatin1String(kEditItems[named++]));
        m_menu->addAction(action);
    }
    delete standard;
    m_menu->addSeparator();
    m_features.translation->addTranslateItem(m_menu);
    QAction *anagrams = m_menu->addAction(QStringLiteral("Find anagrams"));
    anagrams->setObjectName(QStringLiteral("FindAnagramsItem"));
    connect(anagrams, &QAction::triggered, this, &SearchBoxMenu::findAnagrams);
    m_features.meanings->addDefineItem(m_menu, MeaningsFeature::menuWordOf(m_searchBox));
}

void SearchBoxMenu::openAt(const QPoint &pos)
{
    fill();
    if (!m_menu->isEmpty())
        m_menu->popup(m_searchBox->mapToGlobal(pos));
}

void SearchBoxMenu::findAnagrams()
{
    // Created on first use only, so later searches reuse it and found stays connected once rather
    // than once per request.
    if (!m_anagrams) {
        m_anagrams = new AnagramSearch(m_window);
        connect(m_anagrams, &AnagramSearch::found, this, &SearchBoxMenu::showAnagrams);
    }
    SynonymProvider &provider = *m_features.provider;
    const Language &language = provider.language();
    m_anagrams->start(provider.spellChecker(), language.locale(), provider.missingDictionaryMessage(language),
                      m_searchBox->text());
}

void SearchBoxMenu::showAnagrams(const QString &text, const QStringList &anagrams)
{
    // Each result opens a new window owned by m_window; earlier anagram windows are not reused.
    auto *window = new RhymeWindow(text, m_features.context->wordFont(), m_window);
    applyWordFontColor(window, *m_features.context);
    window->setObjectName(QStringLiteral("anagramWindow"));
    const QString language = m_features.provider->language().displayText();
    window->setCaptionAndCredit(QStringLiteral("Anagrams of ") + text,
                                QStringLiteral("Words accepted by the Hunspell dictionary for ") + language);
    window->beginFill();
    for (const QString &w : anagrams)
        window->addWord(w);
    window->endFill();
    window->showPlaced();
}
