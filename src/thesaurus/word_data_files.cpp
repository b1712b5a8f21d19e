/*
 * Finds thesaurus and dictionary files in a list of folders and matches them to a locale.
 * scanFolders takes the names that dataFileNames lets through and reads each one's locale from its
 * name. It keeps a file only when its partner (.dat or .aff) sits beside it as a regular file,
 * then sorts the result. candidatesFor picks from such a list by locale and returns pointers into
 * it.
 */
#include "thesaurus/word_data_files.h"

#include "base/folder_listing.h"
#include "thesaurus/thesaurus_terms.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace word_data_files {

namespace {

// The part before the first underscore, lower-cased: "en_US" gives "en". A locale with no
// underscore is its own language.
QString languageOf(const QString &locale) { return locale.section(QLatin1Char('_'), 0, 0).toLower(); }

// The names QDir::entryList({"th_*.idx"} or {"*.dic"}, Files | Readable)
// gives: not hidden, matching the pattern whatever the case, a regular file
// (links followed) this user may read.  The names are tested before any
// file is looked at, which matters at every start of a lookup.
QStringList dataFileNames(const QString &folder, bool thesauri)
{
    return regularFileNames(
        folder,
        [thesauri](const QString &name) {
            return thesauri ? name.size() >= 7 && name.startsWith(QLatin1String("th_"), Qt::CaseInsensitive)
                                  && name.endsWith(QLatin1String(".idx"), Qt::CaseInsensitive)
                            : name.size() >= 4 && name.endsWith(QLatin1String(".dic"), Qt::CaseInsensitive);
        },
        true);
}

bool isFile(const QString &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts. A path that cannot be
    // stat'ed gives false.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<WordDataFile> scanFolders(const QStringList &folders, bool thesauri)
{
    std::vector<WordDataFile> out;
    // fi indexes the list as given, empty entries included, so folderIndex keeps a folder's place
    // even when earlier entries are skipped.
    for (int fi = 0; fi < folders.size(); ++fi) {
        if (folders.at(fi).isEmpty())
            continue;
        const QDir dir(folders.at(fi));
        for (const QString &name : dataFileNames(folders.at(fi), thesauri)) {
            const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                            : thesaurus_terms::localeOfDictionaryFile(name);
            if (locale.isEmpty())
                continue;
            // ".idx" and ".dic" both have four characters: "th_en_US_v2.idx" gives "th_en_US_v2",
            // whose partner is "th_en_US_v2.dat".
            const QString base = name.left(name.size() - 4);
            const QString partner = dir.filePath(base + (thesauri ? QStringLiteral(".dat") : QStringLiteral(".aff")));
            if (!isFile(partner))
                continue;
            out.push_back(WordDataFile{locale, dir.filePath(name), partner, name, fi});
        }
    }
    // A file name found in two folders is kept twice, the earlier folder first; stable_sort keeps
    // the scan order where both keys tie.
    std::stable_sort(out.begin(), out.end(), [](const WordDataFile &a, const WordDataFile &b) {
        if (a.fileName != b.fileName)
            return a.fileName < b.fileName;
        return a.folderIndex < b.folderIndex;
    });
    return out;
}

} // namespace

std::vector<WordDataFile> findThesauri(const QStringList &folders) { return scanFolders(folders, true); }

std::vector<WordDataFile> findDictionaries(const QStringList &folders) { return scanFolders(folders, false); }

// The pointers point into `files` and are only valid while that vector is neither changed nor
// destroyed. For "de_AT" over de_DE, de_AT and fr_FR, it gives de_AT, then de_DE.
std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale)
{
    std::vector<const WordDataFile *> exact, sameLanguage;
    if (locale.isEmpty())
        return exact;
    const QString lang = languageOf(locale);
    for (const WordDataFile &f : files) {
        // The exact test ignores case ("en_us" matches "en_US"), and the language test compares
        // both sides lower-cased.
        if (f.locale.compare(locale, Qt::CaseInsensitive) == 0)
            exact.push_back(&f);
        else if (languageOf(f.locale) == lang)
            sameLanguage.push_back(&f);
    }
    exact.insert(exact.end(), sameLanguage.begin(), sameLanguage.end());
    return exact;
}

} // namespace word_data_files
