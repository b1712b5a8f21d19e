#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "online/services_config.h"
#include "thesaurus/synonym_provider.h"
#include "word_services/translator.h"

class ServiceTokenManager;

// What the router's engine is made with besides the "Services" section.
struct TranslatorOptions
{
    // Where the offline translator looks for bilingual dictionaries; none:
    // Apertium alone.
    QStringList dictionaryFolders;
    // Where it looks for the target language's thesaurus, a hint in
    // choosing a dictionary's translation.
    QString thesaurusFolder = QStringLiteral("/usr/share/mythes");
    // The word source GO looks the translations up in: the hint is asked
    // there, of the thesaurus already open, rather than of a second copy.
    std::optional<SynonymLookup> thesaurusLookup;
    // Total time-out of one translation; 0: the engine's own.
    int timeoutMs = 0;
};

// The translator of the language router, as the main window and
// ideaburst-words --router both make it: which one is the choice of
// ServicesConfig::translatorEngine (the "Translator" key, the credentials,
// the connection test); the online one asks `tokens` (not owned) for its
// access, the offline one is Apertium where it has a pair and the bilingual
// dictionaries elsewhere.
std::unique_ptr<TranslatorEngine> makeTranslator(TranslatorEngineKind kind, const ServicesConfig &services,
                                                 ServiceTokenManager *tokens, const TranslatorOptions &options);
