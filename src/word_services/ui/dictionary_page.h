#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QUrl;
class QWidget;
class WordContext;

// A word's page of the online dictionary (the column menu's "Dictionary"
// item), handed to the desktop's browser; nothing is awaited.  A desktop
// that starts no browser says so and what to install; with no browser, or no
// connection for it, the offline definition is asked for
// (definitionWanted), which the meanings feature shows.
class DictionaryPageOpener : public QObject
{
    Q_OBJECT
public:
    // Messages go to `owner`; the language comes from `context` (the
    // router's target when it is ticked, the thesaurus language otherwise).
    DictionaryPageOpener(QString settingsFile, WordContext *context, QWidget *owner);

    // Hands an address to the browser; false when none could be started.
    // Unset: QDesktopServices::openUrl.
    void setBrowserOpener(std::function<bool(const QUrl &)> opener) { m_openInBrowser = std::move(opener); }
    // The connection test; unset: online.
    void setOnlineTest(std::function<bool()> isOnline) { m_isOnline = std::move(isOnline); }

    void openDictionaryPageOf(const QString &word);
    // What the user reads when no browser could be started.
    static QString noBrowserMessage();

signals:
    // The offline definition of `word` should be shown, `notice` its top line.
    void definitionWanted(const QString &word, const QString &notice);

private:
    QString m_settingsFile;
    WordContext *m_context;
    QPointer<QWidget> m_owner;
    std::function<bool(const QUrl &)> m_openInBrowser;
    std::function<bool()> m_isOnline;
};
