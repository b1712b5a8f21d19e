#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "thesaurus/language_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class WordContext;

// The Settings tab: the thesaurus language, the appearance, the online
// thesaurus and the clipboard delimiter, and the main settings file (the
// word-list font and the delimiter).  The chosen language and the font read
// from the file go to the shared WordContext.  Row 2 of the tab's grid is
// left for the language router's translator line.
class SettingsPage : public QObject
{
    Q_OBJECT
public:
    // Builds the controls into `tab`; `settingsFile` is the main settings file.
    SettingsPage(const QString &settingsFile, WordContext &context, QWidget *tab);

    QComboBox *languageBox() const { return m_languageBox; }
    QLineEdit *delimiterEdit() const { return m_delimiterEdit; }
    QString delimiter() const;
    // The controls in reading order, for the window's Tab chain.
    QList<QWidget *> tabOrder() const;

    // Asked before the appearance changes; true keeps the one in use (an
    // editor holds unsaved changes).
    void setStyleChangeBlocker(std::function<bool()> blocked) { m_styleBlocked = std::move(blocked); }
    // The appearances, sorted, none chosen.
    void fillAppearances();

    // The start language chosen in the box (and so in the context); false
    // when the box has no such language.
    bool chooseLanguage(const Language &language);

    // Reads the settings file: the word font goes to the context, the
    // delimiter into its box.  An unreadable file counts as a first start.
    void read();
    // Writes the context's word font and the delimiter; a failure is told
    // and the closing goes on.
    void write();

private:
    void changeAppearance();

    QString m_settingsFile;
    WordContext &m_context;
    QWidget *m_tab;
    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languageBox = nullptr;
    QLabel *m_appearanceLabel = nullptr;
    QComboBox *m_appearanceBox = nullptr;
    QCheckBox *m_onlineThesaurusCheck = nullptr;
    QLabel *m_delimiterLabel = nullptr;
    QLineEdit *m_delimiterEdit = nullptr;
    std::function<bool()> m_styleBlocked;
    int m_styleIndex = -1; // appearance box item of the appearance in use (-1: none chosen)
};
