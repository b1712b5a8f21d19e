#pragma once
#include <QString>
#include <QStringList>

// Reading MyThes thesaurus entries: which terms of a meaning line count as
// synonyms.
namespace thesaurus_terms {

// True for a term marked " (antonym)", in any letter case.
bool isAntonym(const QString &term);
// The term without its trailing annotations in parentheses:
// "Haus (Hauptform) (Oberbegriff)" -> "Haus".  An annotation at the start
// of a term stays: "(eingeschossiges) Haus" is kept whole.
QString stripAnnotations(const QString &term);
// The synonyms of one meaning from the terms after its part-of-speech field:
// antonyms left out, annotations stripped, empty terms dropped; order kept.
QStringList synonymsOfMeaning(const QStringList &terms);
// "th_en_US_v2.idx" -> "en_US"; empty when the name is not a thesaurus index.
QString localeOfThesaurusFile(const QString &fileName);
// "en_US.dic" -> "en_US"; empty when the name is not a dictionary.
QString localeOfDictionaryFile(const QString &fileName);

// The same two tests on a term still in its file's encoding (any encoding
// that writes ASCII as ASCII: the markers are ASCII), so that the thesaurus
// reader leaves antonyms out and cuts annotations before it decodes a term.
bool hasAntonymMark(const char *term, qsizetype size);
// The length of the term without its trailing annotations.
qsizetype keptLength(const char *term, qsizetype size);

} // namespace thesaurus_terms
