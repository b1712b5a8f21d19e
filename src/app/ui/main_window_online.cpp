// Main window: translation, rhymes and the dictionary.
#include "app/ui/main_window.h"

#include "online/web_fetch.h"

QString TForm1::GetText(const QString &url) { return ::GetText(url); }

QString TForm1::RequestTranslation(const QString &What, const QString &aFrom, const QString &aTo)
{
    Q_UNUSED(aFrom);
    Q_UNUSED(aTo);
    return What;
}

void TForm1::pm1Popup(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::TranslateItemClick(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::GetRhymes(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::onWebBrowserDictionary(QObject *Sender) { Q_UNUSED(Sender); }
void TForm1::loadTranslatorLanguages() {}
void TForm1::releaseTokenManager() {}
