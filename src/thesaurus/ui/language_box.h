#pragma once
#include "thesaurus/language_table.h"

class QComboBox;

// The settings tab's thesaurus-language list holds the languages themselves
// as item data, so that what it shows and what the lookups use are one.

// Adds one item per language of the table, in list order.
void fillLanguageBox(QComboBox *box);
// The language of the current item; no language when none is current.
Language chosenLanguage(const QComboBox *box);
// Makes the language's item current; false, and the box unchanged, when the
// box has no such item.
bool chooseLanguage(QComboBox *box, const Language &language);
