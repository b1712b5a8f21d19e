/*
 * Builds the address of a word's page in the online dictionary and hands it to a browser without
 * waiting for the page. The language comes from the shared WordContext, and the base address comes
 * from the services settings, which are loaded at each call. If no browser starts, a warning is
 * shown, and in that case or when the connection test reports offline, definitionWanted asks for
 * the offline definition instead.
 */
#include "word_services/ui/dictionary_page.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "base/ui/messages.h"
#include "meanings/definition_page.h"
#include "online/dictionary_page_address.h"
#include "online/services_config.h"
#include "thesaurus/language_table.h"
#include "thesaurus/ui/word_context.h"

// The owner is also the QObject parent, so the opener is destroyed with it; m_owner is a QPointer,
// so messages are never sent to a widget already gone.
DictionaryPageOpener::DictionaryPageOpener(QString settingsFile, WordContext *context, QWidget *owner)
    : QObject(owner), m_settingsFile(std::move(settingsFile)), m_context(context), m_owner(owner)
{
}

QString DictionaryPageOpener::noBrowserMessage()
{
    return QStringLiteral("No web browser could be started to show the dictionary page.\n\n"
                          "Install a web browser, such as the Debian package firefox-esr, "
                          "or set one as the default.");
}

void DictionaryPageOpener::openDictionaryPageOf(const QString &word)
{
    const RouterChoice router = m_context->router();
    // The router's state picks the language; the thesaurus language contributes only the part of
    // its display text between the square brackets.
    const QString language =
        dictionaryPageLanguage(router.enabled, router.to,
                               textBetween(m_context->thesaurusLanguage().displayText(), QLatin1Char('['), QLatin1Char(']')));
    // The settings file is loaded on every call, so a changed dictionary address applies to the
    // next word.
    const QUrl address = dictionaryPageUrl(ServicesConfig::load(m_settingsFile).dictionaryUrl, language, word);
    // An opener set with setBrowserOpener replaces QDesktopServices::openUrl entirely, which lets
    // the browser be replaced without a desktop.
    const bool started = m_openInBrowser ? m_openInBrowser(address) : QDesktopServices::openUrl(address);
    if (!started)
        msg::show(m_owner, noBrowserMessage(), QString(), msg::Icon::Warning);
    // With no online test set, the second condition is false, so the fallback then happens only
    // when no browser started.
    if (!started || (m_isOnline && !m_isOnline()))
        emit definitionWanted(word, definitionpage::offlineFallbackNotice());
}
