#include "main_window_fixture.h"

#include "test_env.h"

#include "thesaurus/language_table.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

using testenv::child;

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

bool chooseEnglishThesaurus(MainWindow &form)
{
    const int englishUS = child<QComboBox>(form, "thesaurusLanguageBox")->findText(QStringLiteral("English US [en]"));
    if (englishUS < 0)
        return false;
    child<QComboBox>(form, "thesaurusLanguageBox")->setCurrentIndex(englishUS);
    child<SynonymProvider>(form, "synonymProvider")->SetLanguage(langs::enumeratorOfListPosition(englishUS));
    return child<SynonymProvider>(form, "synonymProvider")->Active();
}

QStringList hiddenBarItems(QToolBar *bar)
{
    QStringList hidden;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *item = bar->widgetForAction(a);
        if (!item || !item->isVisible() || !bar->rect().contains(item->geometry()))
            hidden << a->objectName();
    }
    for (auto *extension : bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisible())
            hidden << QStringLiteral("extension button");
    return hidden;
}
} // namespace testenv
