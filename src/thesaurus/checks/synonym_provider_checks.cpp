// The provider's text-check settings, apart from the lookups: they hold a
// QFont and a QColor, so this file goes with the GUI-level core library and
// the lookups can be linked without it.
#include "thesaurus/checks/spelling_checks.h"
#include "thesaurus/synonym_provider.h"

spelling::CheckSettings &SynonymProvider::checkSettings()
{
    if (!m_checkSettings)
        m_checkSettings = std::make_shared<spelling::CheckSettings>();
    return *m_checkSettings;
}
