#include "word_services/offline_translator.h"

#include <algorithm>

#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/word_services_log.h"

OfflineTranslator::OfflineTranslator(ApertiumTranslator *apertium, BilingualDictionaryTranslator *dictionaries,
                                     QObject *parent)
    : TranslatorEngine(parent), m_apertium(apertium), m_dictionaries(dictionaries)
{
    m_apertium->setParent(this);
    m_dictionaries->setParent(this);
}

QString OfflineTranslator::name() const
{
    if (m_dictionaries->pairs().isEmpty())
        return m_apertium->name();
    if (m_apertium->pairs().isEmpty())
        return m_dictionaries->name();
    return QStringLiteral("Apertium and FreeDict dictionaries (offline)");
}

QStringList OfflineTranslator::sourceLanguages() const
{
    QStringList codes = m_apertium->sourceLanguages();
    for (const QString &code : m_dictionaries->sourceLanguages())
        if (!codes.contains(code))
            codes << code;
    codes.sort();
    return codes;
}

QList<TargetLanguage> OfflineTranslator::targetsOf(const QString &from) const
{
    QList<TargetLanguage> targets = m_apertium->targetsOf(from);
    const qsizetype apertiumCount = targets.size();
    for (const TargetLanguage &t : m_dictionaries->targetsOf(from)) {
        const bool known = std::any_of(targets.cbegin(), targets.cbegin() + apertiumCount,
                                       [&](const TargetLanguage &a) { return a.code == t.code; });
        if (!known && t.code != from)
            targets << t;
    }
    std::sort(targets.begin(), targets.end(),
              [](const TargetLanguage &a, const TargetLanguage &b) { return a.code < b.code; });
    return targets;
}

bool OfflineTranslator::apertiumServes(const QString &from, const QString &to) const
{
    return m_apertium->serves(from, to);
}

TranslatorEngine *OfflineTranslator::engineFor(const QString &from, const QString &to) const
{
    if (from.isEmpty() || to.isEmpty())
        return nullptr;
    if (apertiumServes(from, to))
        return m_apertium;
    if (m_dictionaries->serves(from, to))
        return m_dictionaries;
    return nullptr;
}

QString OfflineTranslator::missingPairMessage(const QString &from, const QString &to) const
{
    if (engineFor(from, to))
        return QString();
    // Apertium's message names the package to install, or says Debian has
    // none; with dictionaries alone installed, the dictionary's names the one
    // that is missing.
    if (m_apertium->pairs().isEmpty() && !m_dictionaries->pairs().isEmpty())
        return m_dictionaries->missingPairMessage(from, to);
    return m_apertium->missingPairMessage(from, to);
}

QString OfflineTranslator::translate(const QString &text, const QString &from, const QString &to)
{
    TranslatorEngine *engine = engineFor(from, to);
    if (!engine)
        throw TranslationError(missingPairMessage(from, to));
    const QString translated = engine->translate(text, from, to);
    if (engine == m_apertium && from != to)
        return checkedWord(text, translated, from, to);
    return translated;
}

QString OfflineTranslator::checkedWord(const QString &text, const QString &translated, const QString &from,
                                       const QString &to)
{
    // Apertium reads a lone word as a sentence, and a noun that is also a
    // verb form comes out as the verb ("voiture": "It transports", by way
    // of Spanish "transporta").  Where a bilingual dictionary serves the
    // pair, a one-word text's translation that is none of the dictionary's
    // translations of it gives way to the dictionary's likeliest.
    const QString word = text.trimmed();
    if (word.isEmpty() || !std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); })
        || !m_dictionaries->serves(from, to))
        return translated;
    QList<DictionaryCandidate> candidates;
    try {
        candidates = m_dictionaries->candidatesOf(word, from, to);
        if (candidates.isEmpty() && word.at(0).isUpper())
            candidates = m_dictionaries->candidatesOf(word.toLower(), from, to);
    } catch (const TranslationError &e) {
        // A damaged dictionary only loses the check.
        qCWarning(wordServicesLog).noquote() << "the dictionary could not check Apertium's word:" << e.message();
        return translated;
    }
    if (candidates.isEmpty())
        return translated;
    QString mine = translated.trimmed();
    if (mine.startsWith(QLatin1String("to "), Qt::CaseInsensitive)) // Apertium's infinitive mark
        mine = mine.mid(3);
    const bool known = std::any_of(candidates.cbegin(), candidates.cend(), [&mine](const DictionaryCandidate &c) {
        return c.text.compare(mine, Qt::CaseInsensitive) == 0;
    });
    return known ? translated : candidates.first().text;
}

QString OfflineTranslator::noteFor(const QString &from, const QString &to) const
{
    TranslatorEngine *engine = engineFor(from, to);
    return engine ? engine->noteFor(from, to) : QString();
}
