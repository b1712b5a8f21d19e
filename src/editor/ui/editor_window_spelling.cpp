// Editor window: spelling as you type and synonyms in place, both from the
// context menu of the document.
#include "editor/ui/editor_window.h"

#include "editor/ui/editor_control.h"
#include "editor/ui/spelling_highlighter.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/word_source.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

namespace {
constexpr int kMaxSuggestions = 5;
constexpr int kMaxSynonymsPerMeaning = 8;

// A word in a menu caption: "&" would be read as a mnemonic.
QString caption(const QString &word)
{
    QString s = word;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}
} // namespace

void EditorWindow::createSpellingExtras()
{
    m_spelling = new SpellingHighlighter(m_editor);
    m_spelling->attach(m_editor->document());
    connect(m_editor, &EditorControl::documentReplaced, this,
            [this] { m_spelling->attach(m_editor->document()); });

    checkSpellingAsYouTypeAction = makeAction("checkSpellingAsYouTypeAction", QStringLiteral("Check spelling as you type"),
                                              QStringLiteral("Underline the words the dictionary does not know"),
                                              QKeySequence(), QString(), true);
    checkSpellingAsYouTypeAction->setChecked(true);
    connect(checkSpellingAsYouTypeAction, &QAction::toggled, this,
            [this](bool on) { m_spelling->setEnabled(on); });
    viewMenu->addAction(checkSpellingAsYouTypeAction);

    m_editor->setContextMenuExtender([this](QMenu *menu, const QPoint &pos) {
        addWordItems(menu, m_editor->cursorForPosition(pos).position());
    });
}

void EditorWindow::setSpellChecker(SynonymProvider *provider)
{
    m_synonymProvider = provider;
    m_spelling->setProvider(provider);
}

bool EditorWindow::checksSpellingAsYouType() const { return checkSpellingAsYouTypeAction->isChecked(); }

void EditorWindow::setCheckSpellingAsYouType(bool on) { checkSpellingAsYouTypeAction->setChecked(on); }

bool EditorWindow::replaceWord(int start, int length, const QString &replacement)
{
    if (isLocked() || length <= 0 || replacement.isEmpty() || start < 0 || start + length > m_editor->textLength())
        return false;
    QTextCursor c(m_editor->document());
    c.setPosition(start);
    c.setPosition(start + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = c.charFormat(); // of the word's first character
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    m_editor->editAs(UndoKind::Typing, [&] {
        c.beginEditBlock();
        c.insertText(replacement, format);
        c.endEditBlock();
    });
    m_editor->setTextCursor(c);
    return true;
}

void EditorWindow::addWordItems(QMenu *menu, int position)
{
    const QList<QAction *> existing = menu->actions();
    QAction *before = existing.isEmpty() ? nullptr : existing.first();
    auto addItem = [&](const QString &text, auto handler, bool enabled = true) {
        auto *a = new QAction(text, menu);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, handler);
        menu->insertAction(before, a);
        return a;
    };
    auto addSeparator = [&] { menu->insertSeparator(before); };
    QTextDocument *doc = m_editor->document();
    auto textOf = [doc](int start, int length) {
        QTextCursor c(doc);
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    const bool locked = isLocked();

    // The word under the pointer: a marked one brings its suggestions.
    int markStart = 0, markLength = 0;
    if (m_synonymProvider && checksSpellingAsYouType()) {
        if (m_spelling->markedWordAt(position, &markStart, &markLength)) {
            const QString word = textOf(markStart, markLength);
            if (!locked) {
                const QStringList suggestions = m_spelling->suggestions(word).mid(0, kMaxSuggestions);
                for (const QString &s : suggestions)
                    addItem(caption(s), [this, markStart, markLength, s] { replaceWord(markStart, markLength, s); });
                if (suggestions.isEmpty())
                    addItem(QStringLiteral("(No suggestions)"), [] {}, false);
            }
            addItem(QStringLiteral("Ignore all"), [this, word] { m_spelling->ignoreWord(word); });
            addItem(QStringLiteral("Add to dictionary"), [this, word] {
                const QString error = m_spelling->addWord(word);
                if (!error.isEmpty())
                    reportError(QStringLiteral("The personal word list cannot be saved: %1").arg(error));
            });
            addSeparator();
        } else if (!m_toldNoDictionary && !m_spelling->hasDictionary()) {
            m_toldNoDictionary = true;
            addItem(m_synonymProvider->missingDictionaryMessage(m_synonymProvider->language()), [] {}, false);
            addSeparator();
        }
    }

    // The selection under the pointer, else the word there.
    int start = -1, length = 0;
    const QTextCursor sel = m_editor->textCursor();
    if (sel.hasSelection() && position >= sel.selectionStart() && position <= sel.selectionEnd()) {
        start = sel.selectionStart();
        length = sel.selectionEnd() - start;
        // Spaces at either end stay where they are.
        const QString text = textOf(start, length);
        int lead = 0, trail = 0;
        while (lead < text.size() && text.at(lead).isSpace())
            ++lead;
        while (trail < text.size() - lead && text.at(text.size() - 1 - trail).isSpace())
            ++trail;
        start += lead;
        length -= lead + trail;
        if (text.contains(QChar::ParagraphSeparator) || length > 100)
            length = 0;
    } else {
        const QTextBlock block = doc->findBlock(position);
        const int offset = position - block.position();
        for (const spellmarks::WordSpan &w : spellmarks::checkableWords(block.text())) {
            if (offset >= w.start && offset <= w.start + w.length) {
                start = block.position() + w.start;
                length = w.length;
                break;
            }
        }
    }
    if (!m_synonymProvider || start < 0 || length <= 0)
        return;
    const QString phrase = textOf(start, length);
    if (!locked) {
        auto *synonyms = new QMenu(QStringLiteral("Synonyms"), menu);
        synonyms->setObjectName(QStringLiteral("synonymsMenu"));
        QList<QStringList> meanings;
        m_synonymProvider->wordSource().meanings(m_synonymProvider->language().locale(),
                                                 phrase, &meanings);
        QStringList offered;
        for (const QStringList &meaning : std::as_const(meanings)) {
            int shown = 0;
            for (const QString &s : meaning) {
                if (shown == kMaxSynonymsPerMeaning)
                    break;
                if (s.compare(phrase, Qt::CaseInsensitive) == 0 || offered.contains(s))
                    continue;
                if (shown == 0 && !offered.isEmpty())
                    synonyms->addSeparator(); // a line between meanings
                offered.append(s);
                ++shown;
                const QString replacement = spellmarks::matchCase(phrase, s);
                auto *a = synonyms->addAction(caption(s));
                connect(a, &QAction::triggered, this,
                        [this, start, length, replacement] { replaceWord(start, length, replacement); });
            }
        }
        if (offered.isEmpty())
            synonyms->addAction(QStringLiteral("(No synonyms)"))->setEnabled(false);
        synonyms->addSeparator();
        connect(synonyms->addAction(QStringLiteral("More…")), &QAction::triggered, this,
                [this, phrase] { emit synonymTreeRequested(phrase); });
        menu->insertMenu(before, synonyms);
        menu->insertMenu(before, makeOppositesMenu(menu, phrase, start, length));
    }
    addItem(QStringLiteral("Look up in Ideaburst"), [this, phrase] { emit lookUpRequested(phrase); });
    addItem(wordlist::defineItemText(phrase), [this, phrase] { emit definitionRequested(phrase); })
        ->setObjectName(QStringLiteral("defineWordItem"));
    addSeparator();
}

QMenu *EditorWindow::makeOppositesMenu(QMenu *parent, const QString &phrase, int start, int length)
{
    auto *opposites = new QMenu(QStringLiteral("Opposites"), parent);
    opposites->setObjectName(QStringLiteral("oppositesMenu"));
    QStringList words;
    if (m_oppositesOf)
        words = m_oppositesOf(phrase);
    else if (m_synonymProvider)
        m_synonymProvider->lookUpAntonyms(phrase, words);
    QStringList offered;
    for (const QString &w : std::as_const(words)) {
        if (offered.size() == kMaxSynonymsPerMeaning * 2)
            break;
        if (w.compare(phrase, Qt::CaseInsensitive) == 0 || offered.contains(w, Qt::CaseInsensitive))
            continue;
        offered << w;
        // Chosen, an opposite takes the word's place as a synonym does: one
        // undo step, the word's letter case and format kept.
        const QString replacement = spellmarks::matchCase(phrase, w);
        connect(opposites->addAction(caption(w)), &QAction::triggered, this,
                [this, start, length, replacement] { replaceWord(start, length, replacement); });
    }
    if (offered.isEmpty())
        opposites->addAction(QStringLiteral("(No opposites)"))->setEnabled(false);
    return opposites;
}
