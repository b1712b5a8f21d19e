#include "word_services/offline_translator.h"

#include <algorithm>

#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"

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
    if (m_apertium->pairs().isEmpty())
        return false;
    return from == to || m_apertium->missingPairMessage(from, to).isEmpty();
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
    return engine->translate(text, from, to);
}

QString OfflineTranslator::noteFor(const QString &from, const QString &to) const
{
    TranslatorEngine *engine = engineFor(from, to);
    return engine ? engine->noteFor(from, to) : QString();
}
