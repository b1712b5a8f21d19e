#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// One candidate data file found in the data folders.
struct WordDataFile
{
    QString locale;   // "en_US"
    QString path;     // .idx (thesaurus) or .dic (dictionary)
    QString partner;  // .dat (thesaurus) or .aff (dictionary)
    QString fileName; // for the ordering
    int folderIndex = 0;
};

// Finding the installed thesauri and dictionaries: which files of the data
// folders can serve which locale.
namespace word_data_files {

// The thesauri (th_<locale>[_v<n>].idx with its .dat) of the folders, in
// file-name order, a name found in several folders in folder order.
std::vector<WordDataFile> findThesauri(const QStringList &folders);
// The same for the dictionaries (<locale>.dic with its .aff).
std::vector<WordDataFile> findDictionaries(const QStringList &folders);

// Candidates for a locale: the exact locale first, then the same language,
// each group in file-name order.
std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale);

} // namespace word_data_files
