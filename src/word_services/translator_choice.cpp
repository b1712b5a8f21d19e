/*
 * Builds the router's translator for the chosen kind: either the online engine wired to the given
 * token manager, or an offline engine that combines Apertium with the bilingual dictionaries. A
 * positive timeoutMs in the options is applied to each engine built, and zero leaves every
 * engine's own default.
 */
#include "word_services/translator_choice.h"

#include "word_services/apertium.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/offline_translator.h"
#include "word_services/online_translator.h"

std::unique_ptr<TranslatorEngine> makeTranslator(TranslatorEngineKind kind, const ServicesConfig &services,
                                                 ServiceTokenManager *tokens, const TranslatorOptions &options)
{
    if (kind == TranslatorEngineKind::Online) {
        auto engine = std::make_unique<OnlineTranslator>(services, tokens);
        if (options.timeoutMs > 0)
            engine->setTimeoutMs(options.timeoutMs);
        return engine;
    }
    auto *apertium = new ApertiumTranslator(services.apertiumModes);
    auto *dictionaries = new BilingualDictionaryTranslator(options.dictionaryFolders, options.thesaurusFolder);
    // The lookup is applied only when the options carry one; otherwise the dictionaries keep the
    // thesaurus setup their constructor made from thesaurusFolder.
    if (options.thesaurusLookup)
        dictionaries->setThesaurusLookup(*options.thesaurusLookup);
    if (options.timeoutMs > 0) {
        apertium->setTimeoutMs(options.timeoutMs);
        dictionaries->setTimeoutMs(options.timeoutMs);
    }
    // The dictionaries serve where Apertium has no pair.
    return std::make_unique<OfflineTranslator>(apertium, dictionaries);
}
