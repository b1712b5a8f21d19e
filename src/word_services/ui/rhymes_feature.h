#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BusyCursor;
class QWidget;
class RhymeWindow;
class WordContext;

// A word's rhymes in a rhyme window of their own (the column menu's
// "Rhymes" item).  The rhymes are looked up off the interface thread
// (findRhymes: the service, then the offline dictionary), the window is
// filled when they arrive; a word without rhymes gets noRhymesMessage().
class RhymesFeature : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        // The settings file holding the "Services" section.
        QString settingsFile;
        // Where the pronouncing dictionary's rhyme index is kept.
        QString indexFolder;
    };

    // The rhyme windows and messages belong to `owner`; the language comes
    // from the router's choice in `context`, the windows' font from its
    // word-list font.
    RhymesFeature(Setup setup, WordContext *context, QWidget *owner);
    ~RhymesFeature() override;

    void showRhymesOf(const QString &word);
    // What the user reads when a word has no rhymes at all.
    static QString noRhymesMessage(const QString &word);

signals:
    // A look-up has started: the progress dialog shows `text`.
    void busyStarted(const QString &text);
    // It has ended (with a window, a message, or nothing).
    void busyEnded();
    // A filled rhyme window, just shown.
    void windowOpened(RhymeWindow *window);
    // The look-up of `word` has ended and its outcome is shown.
    void shown(const QString &word);

private:
    Setup m_setup;
    WordContext *m_context;
    QPointer<QWidget> m_owner;
    int m_running = 0;
    std::unique_ptr<BusyCursor> m_busyCursor;
};
