#pragma once
#include <QObject>
#include <QString>

#include "word_services/language_router.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class WordContext;

// The language router's controls: the "Language router" check box, the
// From and To lists of the input row and the translator line of the
// Settings tab.  It makes and owns the widgets (the main window places
// them) and the router behind them, fills the lists, keeps the tips, warms
// up the chosen pair, and publishes the choice to the shared WordContext.
class RouterControls : public QObject
{
    Q_OBJECT
public:
    // The widgets are made as children of `widgetsParent`.
    RouterControls(LanguageRouter::Setup setup, WordContext *context, QWidget *widgetsParent,
                   QObject *parent = nullptr);

    QCheckBox *routerCheck() const { return m_check; }
    QComboBox *fromBox() const { return m_from; }
    QComboBox *toBox() const { return m_to; }
    // "Language router's translator : …"; hidden until start().
    QLabel *translatorLabel() const { return m_translatorLabel; }

    // The router, made (and wired to the lists) at its first use.
    LanguageRouter &router();

    // The translator step of the first show: chooses the engine ("Services"
    // section, the connection test) and fills the lists: at once from the
    // installed Apertium pairs, or, for the online translator, when its
    // language list arrives from a background fetch.
    void start(bool online);
    // Empty when GO may translate with the chosen pair; otherwise the
    // message saying what is missing.
    QString problem();
    // The From list at `code` (none chosen when it does not offer it).
    void chooseSource(const QString &code);
    // Closing: the router's token manager goes.
    void releaseTokenManager();

    // What the open lists show and a screen reader says of an entry, whose
    // text stays the bare code: "it \u2014 Italian", and for a target how it
    // is reached, "it \u2014 Italian (dictionary)", "fr \u2014 French (via es)".
    static QString languageText(const QString &code);
    static QString targetText(const TargetLanguage &target);

private:
    void fillLists();
    void followSource();
    void fillTargets();
    void updateToolTip();
    void warmUp();
    void publishChoice();

    LanguageRouter::Setup m_setup;
    WordContext *m_context;
    LanguageRouter *m_router = nullptr;
    QCheckBox *m_check;
    QComboBox *m_from;
    QComboBox *m_to;
    QLabel *m_translatorLabel;
};
