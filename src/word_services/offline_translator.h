#pragma once
#include "word_services/translator.h"

class ApertiumTranslator;
class BilingualDictionaryTranslator;

// The router's offline translator: Apertium where it has a pair (direct or
// through one pivot), the bilingual dictionaries where it has none.  With
// no dictionary installed it is Apertium by name and lists.
class OfflineTranslator : public TranslatorEngine
{
    Q_OBJECT
public:
    // Takes both engines as children.
    OfflineTranslator(ApertiumTranslator *apertium, BilingualDictionaryTranslator *dictionaries, QObject *parent = nullptr);

    // "Apertium (offline)", or "Apertium and FreeDict dictionaries
    // (offline)" when dictionaries are installed.
    QString name() const override;
    bool isOnline() const override { return false; }
    QStringList sourceLanguages() const override;
    // Apertium's targets, then every language only a dictionary reaches
    // (marked engine "dictionary"), sorted by code.
    QList<TargetLanguage> targetsOf(const QString &from) const override;
    QString missingPairMessage(const QString &from, const QString &to) const override;
    QString translate(const QString &text, const QString &from, const QString &to) override;
    // The note of the engine that translates `from` -> `to`.
    QString noteFor(const QString &from, const QString &to) const override;

    // The engine that translates `from` -> `to`; nullptr when none does.
    TranslatorEngine *engineFor(const QString &from, const QString &to) const;
    ApertiumTranslator *apertium() const { return m_apertium; }
    BilingualDictionaryTranslator *dictionaries() const { return m_dictionaries; }

private:
    bool apertiumServes(const QString &from, const QString &to) const;
    // Apertium's translation of a one-word text, checked against the
    // bilingual dictionary of the pair where there is one.
    QString checkedWord(const QString &text, const QString &translated, const QString &from, const QString &to);

    ApertiumTranslator *m_apertium;
    BilingualDictionaryTranslator *m_dictionaries;
};
