#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MeaningsLookup;
class QLineEdit;
class QMenu;
class SynonymProvider;
class QWidget;

// The definitions of the main window: the one definition window, the
// "Define" items of the menus, the first sense in the word lists' tooltips,
// and the opposites the editors offer.  The dictionaries are opened at
// their first use.
class MeaningsFeature : public QObject
{
    Q_OBJECT
public:
    // `folders`: where the dictd dictionaries are; `provider` gives the
    // thesaurus language and the definition window's synonyms.
    MeaningsFeature(const QStringList &folders, SynonymProvider &provider, QWidget *window);
    ~MeaningsFeature() override;

    MeaningsLookup &lookup();

    // The one definition window, showing `word`; `notice` is its top line.
    void showDefinitionOf(const QString &word, const QString &notice = QString());
    // A "Define" item for `word` at the end of `menu` (disabled without a word).
    void addDefineItem(QMenu *menu, const QString &word);
    // The opposites of a word, for an editor's context menu.
    std::function<QStringList(const QString &word)> oppositesSource();

    // The word of a text box for its menu: the selection, else the one word
    // typed, else the word at the caret.
    static QString menuWordOf(const QLineEdit *edit);

private:
    QStringList m_folders;
    SynonymProvider &m_provider;
    QWidget *m_window;
    MeaningsLookup *m_lookup = nullptr;
};
