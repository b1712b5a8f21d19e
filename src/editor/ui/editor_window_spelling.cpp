// Editor window: spelling as you type and synonyms in place, both from the
// context menu of the document.
#include "editor/ui/editor_window.h"

#include "editor/ui/editor_control.h"
#include "editor/word_menu.h"
#include "editor/ui/spelling_highlighter.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/word_source.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

namespace {
// A word in a menu caption: "&" would be read as a mnemonic.
QString caption(const QString &word)
{
    // Each "&" is doubled so the menu shows it literally: "R&D" becomes "R&&D", which is drawn as
    // R&D with no mnemonic.
    QString s = word;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}
} // namespace

void EditorWindow::createSpellingExtras()
{
    // The highlighter is a child of the control and marks one QTextDocument at a time, so it is
    // attached now and attached again whenever the control swaps in another document; otherwise
    // the marks would stop at the first document swap.
    m_spelling = new SpellingHighlighter(m_editor);
    m_spelling->attach(m_editor->document());
    connect(m_editor, &EditorControl::documentReplaced, this,
            [this] { m_spelling->attach(m_editor->document()); });

    checkSpellingAsYouTypeAction = makeAction("checkSpellingAsYouTypeAction", QStringLiteral("Check spelling as you type"),
                                              QStringLiteral("Underline the words the dictionary does not know"),
                                              QKeySequence(), QString(), true);
    // Marking starts on; the toggled signal alone switches the highlighter, so
    // setCheckSpellingAsYouType works through the action as the menu item does.
    checkSpellingAsYouTypeAction->setChecked(true);
    connect(checkSpellingAsYouTypeAction, &QAction::toggled, this,
            [this](bool on) { m_spelling->setEnabled(on); });
    viewMenu->addAction(checkSpellingAsYouTypeAction);

    // The context menu's point is turned into a document position, and the word items go at the
    // top of that menu.
    m_editor->setContextMenuExtender([this](QMenu *menu, const QPoint &pos) {
        addWordItems(menu, m_editor->cursorForPosition(pos).position());
    });
}

void EditorWindow::setSpellChecker(SynonymProvider *provider)
{
    m_synonymProvider = provider;
    // Without a provider the highlighter loses its checker, so no word is marked.
    if (!provider) {
        m_spelling->setSpellChecker(nullptr, {});
        return;
    }
    // The locale is read through the provider each time the highlighter calls the function, so a
    // later change of the provider's language takes effect without calling this again.
    m_spelling->setSpellChecker(&provider->spellChecker(), [provider] { return provider->language().locale(); });
}

bool EditorWindow::checksSpellingAsYouType() const { return checkSpellingAsYouTypeAction->isChecked(); }

void EditorWindow::setCheckSpellingAsYouType(bool on) { checkSpellingAsYouTypeAction->setChecked(on); }

bool EditorWindow::replaceWord(int start, int length, const QString &replacement)
{
    // The whole range must lie in the text: start 10, length 3 needs a text length of at least 13.
    if (isLocked() || length <= 0 || replacement.isEmpty() || start < 0 || start + length > m_editor->textLength())
        return false;
    QTextCursor c(m_editor->document());
    c.setPosition(start);
    // A one-character selection ending at start + 1 makes charFormat report the format of the
    // character at start: for "teh" at 10, the format of "t".
    c.setPosition(start + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = c.charFormat(); // of the word's first character
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    // The edit block makes the replacement a single undo step; editAs files it as typing.
    m_editor->editAs(UndoKind::Typing, [&] {
        c.beginEditBlock();
        c.insertText(replacement, format);
        c.endEditBlock();
    });
    // After insertText the cursor sits just past the replacement with no selection, so the caret
    // lands after the new word.
    m_editor->setTextCursor(c);
    return true;
}

void EditorWindow::addWordItems(QMenu *menu, int position)
{
    wordmenu::Situation situation;
    situation.locked = isLocked();
    // Spelling items need both a provider and marking as you type.
    situation.spelling = m_synonymProvider && checksSpellingAsYouType();
    if (situation.spelling) {
        int markStart = 0, markLength = 0;
        if (m_spelling->markedWordAt(position, &markStart, &markLength)) {
            QTextCursor c(m_editor->document());
            c.setPosition(markStart);
            c.setPosition(markStart + markLength, QTextCursor::KeepAnchor);
            situation.marked = wordmenu::Span{markStart, markLength, c.selectedText()};
        } else if (!m_toldNoDictionary && !m_spelling->hasDictionary()) {
            // Said once: why nothing is marked.
            m_toldNoDictionary = true;
            situation.noDictionaryNotice = m_synonymProvider->missingDictionaryMessage(m_synonymProvider->language());
        }
    }
    if (m_synonymProvider)
        situation.target = wordmenu::targetAt(*m_editor->document(), m_editor->textCursor(), position);

    wordmenu::Sources sources;
    // The lambdas capture the window and run while wordmenu::items builds the list.
    sources.suggestions = [this](const QString &word) { return m_spelling->suggestions(word); };
    sources.meanings = [this](const QString &phrase) {
        QList<QStringList> meanings;
        m_synonymProvider->wordSource().meanings(m_synonymProvider->language().locale(), phrase, &meanings);
        return meanings;
    };
    sources.opposites = [this](const QString &phrase) {
        QStringList words;
        // A source set with setOppositesSource wins; otherwise the thesaurus's antonyms are used;
        // with neither, the list stays empty.
        if (m_oppositesOf)
            words = m_oppositesOf(phrase);
        else if (m_synonymProvider)
            m_synonymProvider->lookUpAntonyms(phrase, words);
        return words;
    };

    const QList<QAction *> existing = menu->actions();
    // Every item is inserted before the menu's first action, so the items keep their own order
    // above the existing entries; for an empty menu, before is null and they are appended.
    QAction *before = existing.isEmpty() ? nullptr : existing.first();
    for (const wordmenu::Item &item : wordmenu::items(situation, sources)) {
        if (item.kind == wordmenu::ItemKind::Separator) {
            menu->insertSeparator(before);
        } else if (item.kind == wordmenu::ItemKind::Synonyms || item.kind == wordmenu::ItemKind::Opposites) {
            // Synonyms and Opposites become submenus; every other kind is a single action.
            menu->insertMenu(before, makeWordList(menu, item));
        } else {
            menu->insertAction(before, makeWordItem(menu, item));
        }
    }
}

QAction *EditorWindow::makeWordItem(QMenu *menu, const wordmenu::Item &item)
{
    using wordmenu::ItemKind;
    // Define captions come from wordlist::defineItemText; other captions are escaped, and a Notice
    // later resets its text unescaped.
    const QString text = item.kind == ItemKind::Define ? wordlist::defineItemText(item.word) : caption(item.text);
    // The action is parented to the menu, which deletes it along with itself.
    auto *a = new QAction(text, menu);
    const QString word = item.word;
    switch (item.kind) {
    case ItemKind::Replace:
        // The item is captured by value, so its span and replacement stay valid after the item
        // list is gone.
        connect(a, &QAction::triggered, this, [this, item] { replaceWord(item.start, item.length, item.replacement); });
        break;
    case ItemKind::Notice:
        a->setText(item.text); // said as it is
        a->setEnabled(false);
        break;
    case ItemKind::IgnoreAll:
        connect(a, &QAction::triggered, this, [this, word] { m_spelling->ignoreWord(word); });
        break;
    case ItemKind::AddToDictionary:
        connect(a, &QAction::triggered, this, [this, word] {
            // A failed save of the personal word list is reported with the result's message.
            const Result<void> added = m_spelling->addWord(word);
            if (!added)
                reportError(QStringLiteral("The personal word list cannot be saved: %1").arg(added.message()));
        });
        break;
    case ItemKind::MoreSynonyms:
        connect(a, &QAction::triggered, this, [this, word] { emit synonymTreeRequested(word); });
        break;
    case ItemKind::LookUp:
        connect(a, &QAction::triggered, this, [this, word] { emit lookUpRequested(word); });
        break;
    case ItemKind::Define:
        a->setObjectName(QStringLiteral("defineWordItem"));
        connect(a, &QAction::triggered, this, [this, word] { emit definitionRequested(word); });
        break;
    case ItemKind::Synonyms:
    case ItemKind::Opposites:
    case ItemKind::Separator:
        break;
    }
    return a;
}

QMenu *EditorWindow::makeWordList(QMenu *parent, const wordmenu::Item &list)
{
    auto *menu = new QMenu(list.text, parent);
    // The object name tells a Synonyms list from an Opposites list.
    menu->setObjectName(list.kind == wordmenu::ItemKind::Synonyms ? QStringLiteral("synonymsMenu")
                                                                   : QStringLiteral("oppositesMenu"));
    // Child items are built like top-level ones, and separators inside the list are kept.
    for (const wordmenu::Item &item : list.children) {
        if (item.kind == wordmenu::ItemKind::Separator)
            menu->addSeparator();
        else
            menu->addAction(makeWordItem(menu, item));
    }
    return menu;
}
