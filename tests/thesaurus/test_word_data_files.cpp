// Which files of the data folders are taken as thesauri and dictionaries:
// the same as the folder's listing by pattern (any case, no hidden files,
// regular files and links to them), each with its partner file.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "support/test_env.h"
#include "support/test_files.h"
#include "thesaurus/thesaurus_terms.h"
#include "thesaurus/word_data_files.h"

namespace {

// Formats each found file as "folder index:file name>partner file name", e.g.
// "0:th_en_US_v2.idx>th_en_US_v2.dat", so both readings compare as plain string lists; only the
// partner's file name is kept, not its folder.
QStringList namesOf(const std::vector<WordDataFile> &files)
{
    QStringList names;
    for (const WordDataFile &f : files)
        names << QString::number(f.folderIndex) + ':' + f.fileName + '>' + QFileInfo(f.partner).fileName();
    return names;
}

// What the folder listing of Qt gives for the same folders, with the same
// partner rule and order: the reference the faster reading must match.
QStringList listedByQt(const QStringList &folders, bool thesauri)
{
    QList<QPair<QString, int>> found;
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir dir(folders.at(fi));
        // Without QDir::Hidden, dot-files are left out, and QDir::Files admits links only when
        // they resolve to a regular file, so directories and dangling links drop out here.
        const QStringList names = dir.entryList({thesauri ? QStringLiteral("th_*.idx") : QStringLiteral("*.dic")},
                                                QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &name : names)
            found.append({name, fi});
    }
    // Pairs sort by name and then by folder index, so a name found in both folders is listed as
    // folder 0 before folder 1.
    std::stable_sort(found.begin(), found.end());
    QStringList out;
    for (const auto &[name, fi] : found) {
        const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                        : thesaurus_terms::localeOfDictionaryFile(name);
        // Names from which no locale can be read are left out even when their partner exists.
        if (locale.isEmpty())
            continue;
        // Drops the four-character extension, e.g. "TH_DE_DE_V2.IDX" gives base "TH_DE_DE_V2" and
        // partner "TH_DE_DE_V2.dat", with the partner's extension always lower case.
        const QString base = name.left(name.size() - 4);
        const QString partner = base + (thesauri ? ".dat" : ".aff");
        // The partner must be a regular file in the same folder as the listed file, reached
        // through links if there are any.
        if (QFileInfo(QDir(folders.at(fi)).filePath(partner)).isFile())
            out << QString::number(fi) + ':' + name + '>' + partner;
    }
    return out;
}

} // namespace

class TestWordDataFiles : public QObject
{
    Q_OBJECT

private slots:
    void sameFilesAsTheFolderListing()
    {
        const QString a = testenv::makeTempDir(), b = testenv::makeTempDir();
        // Covers upper-case names, hidden files, a file without partner, names with no locale or a
        // wrong prefix, and a name that does not match the pattern.
        for (const char *name : {"th_en_US_v2.idx", "th_en_US_v2.dat", "TH_DE_DE_V2.IDX", "TH_DE_DE_V2.dat",
                                 "th_fr_FR.idx", "th_fr_FR.dat", ".th_es_ES.idx", ".th_es_ES.dat", "th_it_IT.idx",
                                 "th_.idx", "th_.dat", "xth_pt_PT.idx", "xth_pt_PT.dat", "en_US.dic", "en_US.aff",
                                 "de_DE.DIC", "de_DE.aff", ".hidden.dic", ".hidden.aff", "fr.dic", "th_en_US.idx.dat"})
            QVERIFY(testenv::writeFile(a + '/' + name, "x"));
        // A directory with a thesaurus name, which must not count as a file.
        QVERIFY(QDir(a).mkdir("th_nl_NL.idx"));
        QVERIFY(testenv::writeFile(a + "/th_nl_NL.dat", "x"));
        QVERIFY(QFile::link(a + "/th_en_US_v2.idx", a + "/th_en_GB_v2.idx"));
        QVERIFY(QFile::link(a + "/th_en_US_v2.dat", a + "/th_en_GB_v2.dat"));
        // A link whose target does not exist.
        QVERIFY(QFile::link(a + "/missing.idx", a + "/th_en_AU_v2.idx"));
        QVERIFY(QFile::link(a + "/th_en_US_v2.dat", a + "/th_en_AU_v2.dat"));
        // Folder b repeats names from a, so the order across folders is checked.
        QVERIFY(testenv::writeFile(b + "/th_en_US_v2.idx", "x"));
        QVERIFY(testenv::writeFile(b + "/th_en_US_v2.dat", "x"));
        QVERIFY(testenv::writeFile(b + "/en_US.dic", "x"));
        QVERIFY(testenv::writeFile(b + "/en_US.aff", "x"));
        // Adds a path that does not exist and an empty string, which both readings must treat
        // alike.
        const QStringList folders = {a, b, testenv::makeTempDir() + "/missing", QString()};
        const QStringList thesauri = namesOf(word_data_files::findThesauri(folders));
        // The lists must match in order as well as in content.
        QCOMPARE(thesauri, listedByQt(folders, true));
        QVERIFY(thesauri.contains("0:th_en_GB_v2.idx>th_en_GB_v2.dat")); // a link
        QVERIFY(thesauri.contains("1:th_en_US_v2.idx>th_en_US_v2.dat"));
        QVERIFY(!thesauri.join(' ').contains("th_es_ES")); // hidden
        QVERIFY(!thesauri.join(' ').contains("th_en_AU")); // a broken link
        QCOMPARE(namesOf(word_data_files::findDictionaries(folders)), listedByQt(folders, false));
    }
};

QTEST_MAIN(TestWordDataFiles)
#include "test_word_data_files.moc"
