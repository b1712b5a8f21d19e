/*
 * Adds a "Translate from .. to .." item to a menu and translates the search box's text with the
 * router's current pair. The translation runs asynchronously, and the callback replaces the box's
 * text or shows the error. The box is held by a QPointer, so both the start and the callback do
 * nothing once it is gone.
 */
#include "word_services/ui/phrase_translation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "base/ui/messages.h"
#include "word_services/ui/router_controls.h"

PhraseTranslation::PhraseTranslation(RouterControls *router, QLineEdit *phraseEdit, QObject *parent)
    : QObject(parent), m_router(router), m_phraseEdit(phraseEdit)
{
}

QAction *PhraseTranslation::addTranslateItem(QMenu *menu)
{
    // The caption is built once, from the pair chosen when the menu is filled, so a menu kept open
    // does not follow later changes of the lists.
    QAction *item = menu->addAction(QStringLiteral("Translate from ") + m_router->fromBox()->currentText()
                                    + QStringLiteral(" to ") + m_router->toBox()->currentText());
    item->setObjectName(QStringLiteral("TranslateItem"));
    connect(item, &QAction::triggered, this, &PhraseTranslation::translatePhrase);
    return item;
}

void PhraseTranslation::translatePhrase()
{
    if (!m_phraseEdit)
        return;
    // Messages go to the box's top-level window, not to the box itself.
    QWidget *owner = m_phraseEdit->window();
    if (m_phraseEdit->text().isEmpty()) {
        msg::show(owner, QStringLiteral("Type a text to translate, first!"));
        return;
    }
    // `this` is the context of the call, and the box is checked again in the callback because it
    // may have been destroyed while the translation ran.
    m_router->router().translateAsync(
        m_phraseEdit->text(), m_router->fromBox()->currentText(), m_router->toBox()->currentText(), this,
        [this](Result<QString> translation) {
            if (!m_phraseEdit)
                return;
            if (translation)
                m_phraseEdit->setText(*translation);
            else
                msg::show(m_phraseEdit->window(), translation.message(), QStringLiteral("Error"), msg::Icon::Error);
            // Emitted after a success or an error, but not when the box disappeared before the
            // result came.
            emit translated();
        });
}
