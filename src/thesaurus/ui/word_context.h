#pragma once
#include <QFont>
#include <QObject>
#include <QString>

#include "thesaurus/language_table.h"

// How the language router is set: ticked or not, and the pair chosen.
struct RouterChoice
{
    bool enabled = false;
    QString from, to;
    bool operator==(const RouterChoice &) const = default;
};

// What the features of the main window share, and nothing more: the word
// the user last pointed at (a column's or a rhyme window's menu), the
// thesaurus language, the router's choice and the word-list font.  One
// feature sets a value; the others read it or follow its signal.  No
// feature reaches another's widgets.
class WordContext : public QObject
{
    Q_OBJECT
public:
    explicit WordContext(QObject *parent = nullptr) : QObject(parent) {}

    // The word under the last column (or rhyme window) menu.
    QString pointedWord() const { return m_pointedWord; }
    void setPointedWord(const QString &word) { m_pointedWord = word; }

    Language thesaurusLanguage() const { return m_language; }
    void setThesaurusLanguage(const Language &language)
    {
        if (language == m_language)
            return;
        m_language = language;
        emit thesaurusLanguageChanged(language);
    }

    RouterChoice router() const { return m_router; }
    void setRouter(const RouterChoice &choice)
    {
        if (choice == m_router)
            return;
        m_router = choice;
        emit routerChanged(choice);
    }

    // The word lists' font, and its colour as the settings file stores it
    // (536870912: the default colour, which leaves a palette alone).
    QFont wordFont() const { return m_wordFont; }
    int wordFontColor() const { return m_wordFontColor; }
    void setWordFont(const QFont &font, int colorValue)
    {
        m_wordFont = font;
        m_wordFontColor = colorValue;
        emit wordFontChanged();
    }

    // True while GO (or another long run that owns the window) is under way.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy)
    {
        if (busy == m_busy)
            return;
        m_busy = busy;
        emit busyChanged(busy);
    }

signals:
    void thesaurusLanguageChanged(const Language &language);
    void routerChanged(const RouterChoice &choice);
    void wordFontChanged();
    void busyChanged(bool busy);

private:
    QString m_pointedWord;
    Language m_language = langs::languages().first();
    RouterChoice m_router;
    QFont m_wordFont;
    int m_wordFontColor = 536870912;
    bool m_busy = false;
};
