/*
 * Ties the definition features to the main window: a dictionary lookup built on demand, the
 * definition window, the Define menu items and an opposites function for editors. The lookup is
 * made at the first call to lookup(). A child object holds it, so it lives as long as the feature,
 * and all three uses share it. An exception while showing a definition becomes an error message
 * box.
 */
#include "meanings/ui/meanings_feature.h"

#include "base/ui/messages.h"
#include "meanings/meanings.h"
#include "meanings/opposites.h"
#include "meanings/ui/definition_window.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {
// Keeps the dictionaries as long as the feature, as a child object the
// window's tree can name.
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

MeaningsFeature::MeaningsFeature(const QStringList &folders, SynonymProvider &provider, QWidget *window)
    : QObject(window), m_folders(folders), m_provider(provider), m_window(window)
{
    setObjectName(QStringLiteral("meaningsFeature"));
}

MeaningsFeature::~MeaningsFeature() = default;

MeaningsLookup &MeaningsFeature::lookup()
{
    // Only the first call builds the holder. If its construction throws, m_lookup stays null and
    // the next call tries again.
    if (!m_lookup)
        m_lookup = &(new MeaningsHolder(m_folders, this))->lookup;
    return *m_lookup;
}

void MeaningsFeature::showDefinitionOf(const QString &word, const QString &notice)
{
    const QString w = word.simplified();
    if (w.isEmpty())
        return;
    // lookup() runs inside the try, so a failure to open the dictionaries is reported like any
    // other error.
    try {
        DefinitionWindow::showFor(m_window, lookup(), &m_provider, w, notice);
    } catch (const std::exception &e) {
        msg::show(m_window, QString::fromUtf8(e.what()), QStringLiteral("Error"), msg::Icon::Error);
    }
}

QString MeaningsFeature::menuWordOf(const QLineEdit *edit)
{
    const QString selected = edit->selectedText().simplified();
    if (!selected.isEmpty())
        return selected;
    const QString text = edit->text();
    // A single word, or none, is returned whole: "  hot " gives "hot".
    if (!text.simplified().contains(QLatin1Char(' ')))
        return text.simplified();
    // Several words: the one the caret stands in or beside.
    static const QRegularExpression word(QStringLiteral("[\\w'\\-]+"));
    const int caret = edit->cursorPosition();
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The caret counts at either end of a word: in "hot cold" with the caret at 3, just after
        // "hot", the result is "hot".
        if (caret >= m.capturedStart() && caret <= m.capturedEnd())
            return m.captured();
    }
    // A caret on spaces or punctuation between words gives no word, and addDefineItem then
    // disables its item.
    return QString();
}

void MeaningsFeature::addDefineItem(QMenu *menu, const QString &word)
{
    QAction *define = menu->addAction(wordlist::defineItemText(word));
    define->setObjectName(QStringLiteral("DefineItem"));
    define->setEnabled(!word.isEmpty());
    // The word is captured by value, so the item defines the word of the moment the menu was
    // built.
    connect(define, &QAction::triggered, this, [this, word] { showDefinitionOf(word); });
}

std::function<QStringList(const QString &word)> MeaningsFeature::oppositesSource()
{
    // The function captures this, so it must not outlive the feature; its first call opens the
    // dictionaries.
    return [this](const QString &word) { return opposites::of(word, m_provider, lookup()); };
}
