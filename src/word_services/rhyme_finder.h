#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "base/result.h"
#include "online/services_config.h"

class ProgramPaths;

// Where the rhymes of a word come from, decided once for the rhyme window
// and for ideaburst-words --rhymes: the rhyme service first; when it cannot
// be reached or has none, English rhymes from the pronouncing dictionary on
// this machine.

// What the rhyme look-up is asked.
struct RhymeQuery
{
    QString word;
    // The language code sent to the service; empty counts as English for
    // the offline dictionary.
    QString language;
    // The "Services" section: the service's address, the dictionary and the
    // word list that ranks its rhymes.
    ServicesConfig services;
    // Where the dictionary's rhyme index is kept (rhymeIndexFolder()).
    QString indexFolder;
    // Without a sound index: answer from one search through the dictionary
    // and leave the index to keepRhymeIndex (which the asker runs after
    // showing the answer); otherwise it is made first.
    bool indexLater = false;
    // The service's reply body for an address, empty when there is none;
    // unset: fetchRhymesReply.  A tool that knows the service cannot answer
    // may spare itself the request.
    std::function<QString(const QString &url)> fetch;
};

struct FoundRhymes
{
    QStringList words;
    // The words came from the offline pronouncing dictionary.
    bool fromDictionary = false;
    // The dictionary was searched without its index (indexLater), which is
    // still to be made.
    bool indexMissing = false;
};

// The rhymes of the query's word.  A value with no words: the service
// answered and nothing rhymes (nor in the dictionary).  A failure: nothing
// was found and the service gave no answer; its message says why, naming
// the service and what kept the dictionary from answering.  Safe to call
// from any thread; it may take seconds (the request's time-outs, and the
// first look-up of a new dictionary builds its index).
Result<FoundRhymes> findRhymes(const RhymeQuery &query);

// Makes the dictionary's rhyme index for the query's settings unless a
// sound one is there; false when it cannot be written.  Seconds at most:
// run it off the interface thread.
bool keepRhymeIndex(const RhymeQuery &query);

// The folder of the pronouncing dictionary's rhyme index: beside the
// thesauri's line tables in the program's cache.
QString rhymeIndexFolder(const ProgramPaths &paths);
