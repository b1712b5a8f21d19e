#include "main_window_fixture.h"

#include "test_env.h"

namespace testenv {
MainWindowOptions fixtureWindowOptions()
{
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.systemLanguageName = QStringLiteral("English (United States)");
    options.userLanguageId = QStringLiteral("en");
    options.wordSource.thesaurusFolders = {dataDir() + QStringLiteral("/thesaurus_ui")};
    options.wordSource.dictionaryFolders = {dataDir() + QStringLiteral("/thesaurus_ui")};
    return options;
}
} // namespace testenv
