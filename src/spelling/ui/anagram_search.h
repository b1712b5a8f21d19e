#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "base/job_runner.h"

class BusyCursor;
class QWidget;
class SpellChecker;

// The anagram search of the search box: every ordering of the letters is
// put to the dictionary on a worker, so the window stays responsive; the
// completion message and the list come back when it is done.  A new search
// cancels the one still running.
class AnagramSearch : public QObject
{
    Q_OBJECT
public:
    // The longest text the search takes (every ordering is tried: nine
    // letters are already 362,880 of them).
    static constexpr int kMaxLetters = 8;

    // `parent` owns the search and carries its messages.
    explicit AnagramSearch(QWidget *parent);
    ~AnagramSearch() override;

    // Searches the anagrams of `text` (trimmed) in the locale's dictionary.
    // An empty or too long text, or a locale without dictionary, is refused
    // with a message (`missingDictionaryMessage` names what to install).
    void start(SpellChecker &checker, const QString &locale, const QString &missingDictionaryMessage,
               const QString &text);
    // Stops the search under way; it reports nothing.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // After the completion message: the anagrams of `text`, in the order
    // the orderings were tried.
    void found(const QString &text, const QStringList &anagrams);

private:
    QPointer<QWidget> m_parent;
    jobs::JobHandle m_job;
    int m_generation = 0;
    bool m_running = false;
    std::unique_ptr<BusyCursor> m_busy;
};
