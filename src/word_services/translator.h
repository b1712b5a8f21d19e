#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A translation that could not be made.  The message is a sentence for the
// user; technical detail, when there is any, follows it.  Thrown only inside
// the translator engines; the router's job and the command-line tool turn it
// into a Result at their edge.
class TranslationError : public std::runtime_error
{
public:
    explicit TranslationError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A language the router can translate into from a given source language.
struct TargetLanguage
{
    QString code;  // bare code as the router's lists show it ("es")
    QString pivot; // empty for a direct pair; the language passed through otherwise
    QString engine; // empty for the router's own translator; "dictionary" for a bilingual dictionary
};

// What the language router and "Translate from…" talk to.  Three engines
// stand behind it: on this machine Apertium and the bilingual dictionaries,
// and the online translator.
// translate() blocks, but never without bound: each engine has a total
// time-out per call.  It is called on a worker: the router's
// translateAsync runs it through the job runner, and GO's worker and the
// command-line tool call it directly.
class TranslatorEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TranslatorEngine() override = default;

    // "Apertium (offline)", "Microsoft Translator (online)".
    virtual QString name() const = 0;
    virtual bool isOnline() const = 0;

    // The router's From list.
    virtual QStringList sourceLanguages() const = 0;
    // The router's To list for `from`.
    virtual QList<TargetLanguage> targetsOf(const QString &from) const = 0;

    // Empty when `from` -> `to` can be translated; otherwise one message
    // that says what is missing and how to get it.
    virtual QString missingPairMessage(const QString &from, const QString &to) const = 0;

    // The translation of `text`; raises TranslationError.
    virtual QString translate(const QString &text, const QString &from, const QString &to) = 0;

    // What the user should know of the translations from `from` to `to`
    // made so far (a reverse dictionary missing: the choice went
    // unchecked); empty when nothing.  Safe from any thread.
    virtual QString noteFor(const QString &from, const QString &to) const
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
        return QString();
    }
};
