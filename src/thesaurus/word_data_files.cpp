#include "thesaurus/word_data_files.h"

#include "thesaurus/thesaurus_terms.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace word_data_files {

namespace {

QString languageOf(const QString &locale) { return locale.section(QLatin1Char('_'), 0, 0).toLower(); }

std::vector<WordDataFile> scanFolders(const QStringList &folders, bool thesauri)
{
    std::vector<WordDataFile> out;
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir dir(folders.at(fi));
        if (folders.at(fi).isEmpty() || !dir.exists())
            continue;
        const QStringList names = dir.entryList(
            {thesauri ? QStringLiteral("th_*.idx") : QStringLiteral("*.dic")}, QDir::Files | QDir::Readable,
            QDir::Name);
        for (const QString &name : names) {
            const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                            : thesaurus_terms::localeOfDictionaryFile(name);
            if (locale.isEmpty())
                continue;
            const QString base = name.left(name.size() - 4);
            const QString partner = dir.filePath(base + (thesauri ? QStringLiteral(".dat") : QStringLiteral(".aff")));
            if (!QFileInfo(partner).isFile())
                continue;
            out.push_back(WordDataFile{locale, dir.filePath(name), partner, name, fi});
        }
    }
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

std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale)
{
    std::vector<const WordDataFile *> exact, sameLanguage;
    if (locale.isEmpty())
        return exact;
    const QString lang = languageOf(locale);
    for (const WordDataFile &f : files) {
        if (f.locale.compare(locale, Qt::CaseInsensitive) == 0)
            exact.push_back(&f);
        else if (languageOf(f.locale) == lang)
            sameLanguage.push_back(&f);
    }
    exact.insert(exact.end(), sameLanguage.begin(), sameLanguage.end());
    return exact;
}

} // namespace word_data_files
