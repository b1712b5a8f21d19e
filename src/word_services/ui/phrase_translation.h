#pragma once
#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class RouterControls;

// "Translate from .. to .." of the search box's menu: the box's text is
// translated with the router's chosen pair, off the interface thread, and
// the translation replaces it when it arrives.
class PhraseTranslation : public QObject
{
    Q_OBJECT
public:
    // `phraseEdit` is the search box whose text is translated.
    PhraseTranslation(RouterControls *router, QLineEdit *phraseEdit, QObject *parent = nullptr);

    // Adds the translation item (objectName "TranslateItem") to `menu`.
    QAction *addTranslateItem(QMenu *menu);
    void translatePhrase();

signals:
    // A translation has ended: the box holds it, or an error was shown.
    void translated();

private:
    RouterControls *m_router;
    QPointer<QLineEdit> m_phraseEdit;
};
