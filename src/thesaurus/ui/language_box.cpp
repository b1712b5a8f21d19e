/*
 * Fills a combo box with the language table's languages as item data, then reads or selects items
 * by comparing that stored data rather than the shown text.
 */
#include "thesaurus/ui/language_box.h"

#include <QComboBox>

void fillLanguageBox(QComboBox *box)
{
    for (const Language &language : langs::languages())
        box->addItem(language.displayText(), QVariant::fromValue(language));
}

Language chosenLanguage(const QComboBox *box) { return box->currentData().value<Language>(); }

bool chooseLanguage(QComboBox *box, const Language &language)
{
    if (!language.isValid())
        return false;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).value<Language>() == language) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
