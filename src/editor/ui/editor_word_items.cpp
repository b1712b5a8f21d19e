// Spelling as you type and words in place in the editor window: the
// marks, the Check spelling command and the document's context menu items.
#include "editor/ui/editor_word_items.h"

#include "base/ui/headings.h"

#include "base/ui/messages.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/spelling_highlighter.h"
#include "editor/undo_controller.h"
#include "editor/word_menu.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/spelling_dialog.h"
#include "thesaurus/word_source.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>

namespace {
// A word in a menu caption: "&" would be read as a mnemonic.
QString caption(const QString &word)
{
    // For example "rock&roll" becomes "rock&&roll", which the menu shows as "rock&roll" with no
    // underlined letter.
    QString s = word;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}

// The glyph of "Check spelling": "abc" over a red wavy line, or the
// desktop theme's icon when there is one.
QIcon spellingGlyph()
{
    // The theme icon is used only when a theme is set and it has that name; otherwise a 16 by 16
    // glyph is drawn with a transparent background.
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QStringLiteral("tools-check-spelling")))
        return QIcon::fromTheme(QStringLiteral("tools-check-spelling"));
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 60, 110));
    p.drawText(QRect(0, 0, 16, 11), Qt::AlignCenter, QStringLiteral("abc"));
    QPainterPath wave(QPointF(1, 13));
    // x takes the values 1, 3, …, 13, which gives seven curves, each two pixels wide and ending on
    // y 13. The control point swings by (x / 2) % 2, so x = 1 bends up to 10.5, x = 3 bends down
    // to 15.5, and the last curve ends at x 15.
    for (int x = 1; x < 15; x += 2)
        wave.quadTo(QPointF(x + 0.5, (x / 2) % 2 ? 15.5 : 10.5), QPointF(x + 2, 13));
    p.setPen(QPen(QColor(210, 40, 40), 1.2));
    p.drawPath(wave);
    // The painter is ended before the pixmap is handed on, so all of its drawing is in the pixmap.
    p.end();
    return QIcon(editorglyphs::withRim(pm));
}

} // namespace

EditorWordItems::EditorWordItems(EditorWindow &window) : QObject(&window), m_window(window), m_editor(window.editor())
{
    m_checkSpelling = editorcommands::makeAction(&window, "checkSpellingAction", QStringLiteral("Check spelling"),
                                                 QStringLiteral("Check spelling"), QKeySequence(Qt::Key_F7), QString());
    m_checkSpelling->setIcon(spellingGlyph());
    connect(m_checkSpelling, &QAction::triggered, this, &EditorWordItems::checkSpelling);

    // The highlighter marks one document at a time, so every document that replaces the control's
    // document is attached again. attach detaches the old document first.
    m_spelling = new SpellingHighlighter(m_editor);
    m_spelling->attach(m_editor->document());
    connect(m_editor, &EditorControl::documentReplaced, this, [this] { m_spelling->attach(m_editor->document()); });

    m_checkAsYouType = editorcommands::makeAction(&window, "checkSpellingAsYouTypeAction",
                                                  QStringLiteral("Check spelling as you type"),
                                                  QStringLiteral("Underline the words the dictionary does not know"),
                                                  QKeySequence(), QString(), true);
    // The box is checked before the toggled connection is made, so this first state does not reach
    // the highlighter through setEnabled.
    m_checkAsYouType->setChecked(true);
    connect(m_checkAsYouType, &QAction::toggled, this, [this](bool on) { m_spelling->setEnabled(on); });

    m_editor->setContextMenuExtender([this](QMenu *menu, const QPoint &pos) {
        // The mouse point is turned into a character position in the document, and the word items
        // are built for that position.
        addWordItems(menu, m_editor->cursorForPosition(pos).position());
    });
}

EditorWordItems::~EditorWordItems()
{
    // The marks go while the control can still lay its document out.
    delete m_spelling;
}

void EditorWordItems::checkSpelling()
{
    // Without a provider the command only shows an error message and does nothing else.
    if (!m_synonymProvider) {
        msg::show(&m_window, QStringLiteral("Spell Check not Active"), QString(), msg::Icon::Error);
        return;
    }
    if (editorcommands::refusedWithMessage(m_window))
        return;
    checkRichTextSpelling(*m_synonymProvider, m_editor);
}

void EditorWordItems::setSpellChecker(SynonymProvider *provider)
{
    m_synonymProvider = provider;
    if (!provider) {
        m_spelling->setSpellChecker(nullptr, {});
        return;
    }
    // The locale is read through the provider each time the highlighter asks for it, so a later
    // change of the provider's language is seen on the next check.
    m_spelling->setSpellChecker(&provider->spellChecker(), [provider] { return provider->language().locale(); });
}

bool EditorWordItems::replaceWord(int start, int length, const QString &replacement)
{
    // Refused when the window is locked, the span or the replacement is empty, or the span leaves
    // the text. For example, with a text length of 10, start 8 and length 3 reach 11 and are
    // refused.
    if (m_window.isLocked() || length <= 0 || replacement.isEmpty() || start < 0 || start + length > m_editor->textLength())
        return false;
    QTextCursor c(m_editor->document());
    c.setPosition(start);
    // With the one-character selection the cursor stands at start + 1, so charFormat reads the
    // character before it, the word's first. The replacement then keeps, for example, a bold first
    // letter.
    c.setPosition(start + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = c.charFormat(); // of the word's first character
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    // insertText over the selection removes the word and writes the replacement within one edit
    // block.
    m_editor->editAs(UndoKind::Typing, [&] {
        c.beginEditBlock();
        c.insertText(replacement, format);
        c.endEditBlock();
    });
    // After the insertion the cursor stands just after the replacement with no selection, and the
    // editor's caret goes there.
    m_editor->setTextCursor(c);
    return true;
}

void EditorWordItems::addWordItems(QMenu *menu, int position)
{
    wordmenu::Situation situation;
    situation.locked = m_window.isLocked();
    // Spelling items are offered only while there is a provider and the as-you-type box is
    // checked.
    situation.spelling = m_synonymProvider && m_checkAsYouType->isChecked();
    if (situation.spelling) {
        int markStart = 0, markLength = 0;
        // markStart and markLength are filled only when a marked word covers the position.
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
    sources.suggestions = [this](const QString &word) { return m_spelling->suggestions(word); };
    sources.meanings = [this](const QString &phrase) {
        QList<QStringList> meanings;
        m_synonymProvider->wordSource().meanings(m_synonymProvider->language().locale(), phrase, &meanings);
        return meanings;
    };
    // A form made for a synonym ("ascended" for "climbed") is offered only
    // where the dictionary of the document's language knows it; without a
    // dictionary every form the rules make is offered.
    sources.accepts = [this](const QString &word) {
        return !m_spelling->hasDictionary() || m_spelling->isAccepted(word);
    };
    sources.opposites = [this](const QString &phrase) {
        QStringList words;
        // A source set through setOppositesSource takes precedence over the provider's antonyms.
        if (m_oppositesOf)
            words = m_oppositesOf(phrase);
        else if (m_synonymProvider)
            m_synonymProvider->lookUpAntonyms(phrase, words);
        return words;
    };

    const QList<QAction *> existing = menu->actions();
    // Inserting every item before the first existing action puts the word items on top, in the
    // order given. When the menu is empty, before is null and the items are appended.
    QAction *before = existing.isEmpty() ? nullptr : existing.first();
    for (const wordmenu::Item &item : wordmenu::items(situation, sources)) {
        if (item.kind == wordmenu::ItemKind::Separator) {
            menu->insertSeparator(before);
        } else if (item.kind == wordmenu::ItemKind::Synonyms || item.kind == wordmenu::ItemKind::Opposites) {
            // Synonyms and opposites become submenus; every other kind becomes one action.
            menu->insertMenu(before, makeWordList(menu, item));
        } else {
            menu->insertAction(before, makeWordItem(menu, item));
        }
    }
}

QAction *EditorWordItems::makeWordItem(QMenu *menu, const wordmenu::Item &item)
{
    using wordmenu::ItemKind;
    // Captions go through caption() so an "&" in a word is shown rather than read as a mnemonic.
    // The Define text comes from wordlist::defineItemText.
    const QString text = item.kind == ItemKind::Define ? wordlist::defineItemText(item.word) : caption(item.text);
    auto *a = new QAction(text, menu);
    // The lambdas below capture the word by value, so they outlive item.
    const QString word = item.word;
    switch (item.kind) {
    case ItemKind::Replace:
        // The result is not used. replaceWord itself refuses a locked window or a span that no
        // longer fits the text.
        connect(a, &QAction::triggered, this, [this, item] { replaceWord(item.start, item.length, item.replacement); });
        break;
    case ItemKind::Notice:
        a->setText(item.text); // said as it is
        a->setEnabled(false);
        break;
    case ItemKind::Heading: {
        // A line that names the part of speech of the words below it: read
        // out by a screen reader, passed over by the arrow keys.
        delete a;
        // The action made above is replaced by the heading action, which is returned in its place.
        QAction *heading = makeMenuHeading(menu, item.text);
        heading->setObjectName(QStringLiteral("partOfSpeechHeading"));
        return heading;
    }
    case ItemKind::IgnoreAll:
        connect(a, &QAction::triggered, this, [this, word] { m_spelling->ignoreWord(word); });
        break;
    case ItemKind::AddToDictionary:
        connect(a, &QAction::triggered, this, [this, word] {
            const Result<void> added = m_spelling->addWord(word);
            // Whatever the result, the highlighter has already cleared its cached verdicts and
            // marked the document again.
            if (!added)
                editorcommands::reportError(&m_window, QStringLiteral("The personal word list cannot be saved: %1").arg(added.message()));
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
    // These kinds are built by addWordItems or makeWordList; here they get only a plain action
    // with their caption.
    case ItemKind::Separator:
        break;
    }
    return a;
}

QMenu *EditorWordItems::makeWordList(QMenu *parent, const wordmenu::Item &list)
{
    // The submenu is parented to the menu, so it goes when the menu is deleted.
    auto *menu = new QMenu(list.text, parent);
    menu->setObjectName(list.kind == wordmenu::ItemKind::Synonyms ? QStringLiteral("synonymsMenu")
                                                                   : QStringLiteral("oppositesMenu"));
    for (const wordmenu::Item &item : list.children) {
        if (item.kind == wordmenu::ItemKind::Separator)
            menu->addSeparator();
        else
            menu->addAction(makeWordItem(menu, item));
    }
    return menu;
}
