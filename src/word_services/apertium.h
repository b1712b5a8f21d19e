#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

#include "base/result.h"
#include "word_services/translator.h"

// One Apertium language pair as installed: its mode file says which
// programs, one after the other, turn a text of `from` into `to`.
struct ApertiumPair
{
    QString from, to;  // bare codes as the router shows them ("en", "es")
    QString modeFile;  // full path of the pair's .mode file
};

// One running Apertium pipeline (the programs of a mode file joined by
// pipes, every one in null-flush mode), kept alive between calls so that a
// translation costs milliseconds rather than the loading of its
// transducers.  Each program is a child of this process, so that the death
// of any one of them is seen at once: a call that meets a dead program (or
// sees one die) starts the pipeline anew and passes its text through once
// more.  A call that runs past its time-out ends the pipeline; the next call
// starts a new one.  Safe to call from any thread (one call at a time per
// pipeline).
class ApertiumPipeline
{
public:
    // `stages`: one shell command per program, in order.
    explicit ApertiumPipeline(QStringList stages);
    ~ApertiumPipeline();
    ApertiumPipeline(const ApertiumPipeline &) = delete;
    ApertiumPipeline &operator=(const ApertiumPipeline &) = delete;

    // Passes one block of Apertium stream text through and returns what came
    // out.  Raises TranslationError when the pipeline cannot start, stops or
    // gives no translation again after a restart, or gives no complete
    // answer within timeoutMs (the restart included).
    QByteArray run(const QByteArray &streamText, int timeoutMs);

    // Largest answer taken from a pipeline (a runaway program must not fill
    // the memory).
    static constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

private:
    struct Stage
    {
        QByteArray command; // "exec " + the program's shell command
        QString program;    // its name, for messages
        int pid = -1;
        int exitFd = -1;    // readable once the program has ended (-1: not available)
        QString ending;     // how it ended, once reaped ("ended with exit code 1")
        bool consequence = false; // ended of another's death (broken pipe, end of input)
    };
    enum class Outcome { Answered, Stopped, TimedOut, TooLong };

    Result<void> start();
    void stop();
    // One pass of `input` through the running pipeline.
    Outcome exchange(const QByteArray &input, qint64 deadlineMs, const QElapsedTimer &clock, QByteArray *reply);
    // Reaps the programs that have ended and notes how; true when one has.
    bool reapEnded();
    // Which program stopped the pipeline and how ("its program "lt-proc"
    // ended with exit code 1"): the first that ended of itself, else (unless
    // `causeOnly`) the first that ended at all; empty when none has.
    QString whyStopped(bool causeOnly) const;
    // The same, given up to `ms` for the program that ended of itself to be
    // reported (a closed output comes a moment before).
    QString whyStoppedWithin(int ms);
    // How long a failed call waits to learn which program ended.
    static constexpr int kEndReportMs = 200;
    bool outputWaiting() const;

    std::vector<Stage> m_stages;
    std::mutex m_mutex;
    int m_group = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
};

// The offline translator: the Apertium pairs installed under a modes folder
// (Debian: /usr/share/apertium/modes).  A language reachable only through a
// third one (English -> Spanish -> French) is offered as a pivot target and
// translated by two pipelines in a row.
class ApertiumTranslator : public TranslatorEngine
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 15000;
    static QString defaultModesFolder() { return QStringLiteral("/usr/share/apertium/modes"); }

    explicit ApertiumTranslator(const QString &modesFolder = defaultModesFolder(), QObject *parent = nullptr);
    ~ApertiumTranslator() override;

    QString name() const override { return QStringLiteral("Apertium (offline)"); }
    bool isOnline() const override { return false; }
    QStringList sourceLanguages() const override;
    QList<TargetLanguage> targetsOf(const QString &from) const override;
    QString missingPairMessage(const QString &from, const QString &to) const override;
    QString translate(const QString &text, const QString &from, const QString &to) override;
    // True when the pairs installed translate `from` -> `to`, directly or
    // through one pivot: where missingPairMessage is empty, without making
    // the message (which searches Debian's routes).
    bool serves(const QString &from, const QString &to) const;

    const QList<ApertiumPair> &pairs() const { return m_pairs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Starts the pipelines of `from` -> `to` and passes one word through, so
    // that the first real translation finds them loaded.  Errors are ignored.
    void warmUp(const QString &from, const QString &to);
    // The same on a thread of its own, which holds only the pipelines (it
    // may outlive this object).
    void warmUpInBackground(const QString &from, const QString &to);

    // ---- pieces, public for their tests ----
    // The pairs of the mode files in `folder` (names "xx-yy.mode" or
    // "xxx-yyy.mode"; variants such as "spa-eng_US" are left out).
    static QList<ApertiumPair> findPairs(const QString &folder);
    // A mode file's pipeline as a shell command with every program in
    // null-flush mode: "-z" after each program's name, the generator's
    // option ($1) "-g", the tagger's ($2) none; the word-bound-blank helpers
    // are dropped (plain text has none).
    static QString pipelineCommand(const QString &modeText);
    // The same, one shell command per program; empty when the mode is
    // damaged.
    static QStringList pipelineStages(const QString &modeText);
    // Plain text as Apertium stream text: reserved characters escaped, line
    // breaks and NULs made blanks.
    static QByteArray toStream(const QString &text);
    // Apertium's output as plain text: escapes undone, and the marks of
    // unknown words (*), generation errors (#) and transfer errors (@) left
    // out, so that they never reach a word list.
    static QString fromStream(const QByteArray &output);
    // The Debian package that holds the pair of `a` and `b` (either
    // direction); empty when Debian has none.
    static QString debianPackageFor(const QString &a, const QString &b);
    // How Debian's packages would reach `to` from `from`: directly (no
    // pivot), or through `pivot`; `packages` are the ones still to install
    // (empty with no pivot: no route at all).
    struct DebianRoute
    {
        QString pivot;
        QStringList packages;
    };
    DebianRoute debianRouteFor(const QString &from, const QString &to) const;
    // "English" for "en" (the code itself when unknown).
    static QString languageName(const QString &code);
    // True when WordNet (in `wordNetFolder`) holds the English word mostly as
    // a verb: its most used verb sense met more often than its most used
    // noun or adjective sense.
    static bool isMostlyEnglishVerb(const QString &word, const QString &wordNetFolder);
    // Where WordNet is looked for in telling an English verb (the system's
    // by default; empty: never).
    void setWordNetFolder(const QString &folder) { m_wordNetFolder = folder; }

private:
    bool hasPair(const QString &from, const QString &to) const;
    QString modeFileOf(const QString &from, const QString &to) const;
    QString runPair(const QString &text, const QString &from, const QString &to, int timeoutMs);
    std::shared_ptr<ApertiumPipeline> pipelineOf(const QString &from, const QString &to);
    QString pivotOf(const QString &from, const QString &to) const;
    QString translateThroughPairs(const QString &text, const QString &from, const QString &to);

    QList<ApertiumPair> m_pairs;
    QString m_wordNetFolder = QStringLiteral("/usr/share/wordnet");
    int m_timeoutMs = kDefaultTimeoutMs;
    std::mutex m_pipelinesMutex;
    QHash<QString, std::shared_ptr<ApertiumPipeline>> m_pipelines; // by mode file
};
