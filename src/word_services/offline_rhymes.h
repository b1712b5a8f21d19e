#pragma once
#include <QString>
#include <QStringList>

#include "word_services/rhyming/rhyme_engine.h"

// English rhymes without a network: the CMU pronouncing dictionary as
// Festival ships it (festlex-cmu), one entry a line:
//   ("cat" nil (((k ae t) 1)))
// the word, its part of speech, and its syllables, each a list of phonemes
// with a stress mark (1 stressed, 0 not).
//
// Two words rhyme when their phonemes from the vowel of the last stressed
// syllable to the end are equal ("cat" k [ae t], "acrobat" ... b [ae t]).
// A word with several pronunciations rhymes with the rhymes of each.
//
// The dictionary spells words without apostrophes ("dont", "oclock"), so a
// word is looked up without them ("don't" finds "dont"); a rhyme that the
// word list spells only with one ("o'clock") is shown that way.
//
// The work is done by the engine in word_services/rhyming/, which the
// command-line front of ideaburst-words calls without Qt.
//
// Both files are read once and kept while they are unchanged on disk, so a
// lookup after the first costs milliseconds.
//
// Ranking, best first: the dictionary also lists names and rare spellings
// ("bhatt", "pratte"), so words found in an ordinary English word list come
// first (a stand-in for how common a word is); then words with as many
// syllables as the word itself, whose rhythm matches; then alphabetical
// order.
namespace offlinerhymes {

// At most this many rhymes are taken.
inline constexpr int kMaxRhymes = rhyming::kMaxRhymes;

struct Result
{
    bool dictionaryFound = false; // the pronouncing dictionary could be read
    bool wordKnown = false;       // the word has an entry in it
    QStringList rhymes;           // best first, the word itself left out
    // The answer came from a search through the files, and the index is
    // still to be made (makeIndex).
    bool indexMissing = false;
};

// What a look-up does when the index is missing or stale.
enum class MissingIndex {
    MakeFirst,   // make it, then answer from it
    AnswerFirst, // answer from one search through the files; make it later
};

// `commonWordsFile` is a Hunspell word list ("word/FLAGS" lines); missing or
// empty: no word counts as common.  Safe to call from any thread.
Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile,
                int limit = kMaxRhymes);

// The same answer from a compact index of the two files kept in
// `indexFolder`, so that a new process answers without reading and
// indexing the whole dictionary.  The index is made from the files on first
// use (written through the atomic writer), and is used only while both
// files are, by device, inode, size and times, the ones it was made from;
// a stale, cut, damaged or unreadable index is made again, and while it
// cannot be written every lookup reads the files as above.  Each piece of
// the index is read only when a lookup needs it, and checked before use.
// An empty `indexFolder` reads the files as above.
//
// The index's name in `indexFolder` says which files, by path, size and
// time, it was made from; the window and ideaburst-words share the folder
// and so the index.  Writing a new one removes the other indexes of ours
// there.  With MissingIndex::AnswerFirst a question without a sound index is
// answered from one search through the files (the same answer), leaving
// the index to makeIndex.
Result rhymesOf(const QString &word, const QString &dictionaryFile, const QString &commonWordsFile,
                const QString &indexFolder, int limit = kMaxRhymes,
                MissingIndex missing = MissingIndex::MakeFirst);

// Makes the index of the two files in `indexFolder` unless a sound one is
// there; false when there is none and it cannot be written.
bool makeIndex(const QString &dictionaryFile, const QString &commonWordsFile, const QString &indexFolder);

// The credit line of a rhyme window filled from the dictionary.
QString creditText();

} // namespace offlinerhymes
