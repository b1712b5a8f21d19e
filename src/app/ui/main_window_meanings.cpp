// Main window: definitions of words (search box, result columns, editors)
// and the opposites of the editors' context menus.
#include "app/ui/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

#include "editor/ui/editor_window.h"
#include "meanings/meanings.h"
#include "meanings/opposites.h"
#include "meanings/ui/definition_window.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

namespace {
// Keeps the dictionaries as long as the window: a child object, so that the
// window's header needs nothing of them.
class MeaningsHolder : public QObject
{
public:
    MeaningsHolder(const QStringList &folders, QObject *parent) : QObject(parent), lookup(folders)
    {
        setObjectName(QStringLiteral("meaningsLookup"));
    }
    MeaningsLookup lookup;
};
} // namespace

QStringList MainWindow::dictdFolders() const
{
    return m_options.dictdFolders.isEmpty() ? MeaningsLookup::defaultFolders(m_paths) : m_options.dictdFolders;
}

MeaningsLookup &MainWindow::meaningsLookup()
{
    if (!m_meanings) {
        m_meanings = &(new MeaningsHolder(dictdFolders(), this))->lookup;
    }
    return *m_meanings;
}

void MainWindow::showDefinitionOf(const QString &word, const QString &notice)
{
    const QString w = word.simplified();
    if (w.isEmpty())
        return;
    runReportingErrors([&] { DefinitionWindow::showFor(this, meaningsLookup(), synonymProvider, w, notice); });
}

QString MainWindow::phraseWordForMenu() const
{
    const QString selected = phraseEdit->selectedText().simplified();
    if (!selected.isEmpty())
        return selected;
    const QString text = phraseEdit->text();
    if (!text.simplified().contains(QLatin1Char(' ')))
        return text.simplified();
    // Several words: the one the caret stands in or beside.
    static const QRegularExpression word(QStringLiteral("[\\w'\\-]+"));
    const int caret = phraseEdit->cursorPosition();
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (caret >= m.capturedStart() && caret <= m.capturedEnd())
            return m.captured();
    }
    return QString();
}

void MainWindow::addDefineItem(QMenu *menu, const QString &word)
{
    QAction *define = menu->addAction(wordlist::defineItemText(word));
    define->setObjectName(QStringLiteral("DefineItem"));
    define->setEnabled(!word.isEmpty());
    connect(define, &QAction::triggered, this, [this, word] { showDefinitionOf(word); });
}

void MainWindow::wireColumnMeanings(ResultColumn *column)
{
    // Looked up when a tooltip or a screen reader asks, not while GO fills
    // the column: a few hundred words would each cost a dictionary read.
    column->words()->setSenseDescriber([this](const QString &word) {
        return meaningsLookup().firstSenseShort(word, synonymProvider->language().locale());
    });
    QAction *define = column->menu()->addAction(wordlist::defineItemText(QString()));
    define->setObjectName(QStringLiteral("defineAction"));
    connect(column, &ResultColumn::menuOpening, define,
            [define](const QString &word) { define->setText(wordlist::defineItemText(word)); });
    connect(define, &QAction::triggered, this, [this] { showDefinitionOf(selectedWord); });
}

void MainWindow::wireEditorMeanings(EditorWindow *editor)
{
    editor->setOppositesSource(
        [this](const QString &word) { return opposites::of(word, *synonymProvider, meaningsLookup()); });
    connect(editor, &EditorWindow::definitionRequested, this, [this](const QString &word) { showDefinitionOf(word); });
}
