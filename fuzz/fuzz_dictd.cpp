// Feeds arbitrary bytes to the dictd reader as an index and its data file,
// and the entries it finds to the entry parsers.  The input is one mode
// byte ('z': the data is dictzip, anything else: plain), the index, a NUL
// byte, then the data.  Run from the build folder:
//   ./fuzz_dictd -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus/ ../tests/data/dictd
#include "meanings/dictd_file.h"
#include "meanings/meanings.h"
#include "fuzz_scratch.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QString g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = fuzzscratch::makeFolder("fuzz_dictd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool compressed = data[0] == 'z';
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype restSize = qsizetype(size - 1);
    const char *nul = static_cast<const char *>(memchr(rest, 0, size_t(restSize)));
    const qsizetype indexSize = nul ? nul - rest : restSize;
    const QString index = g_folder + QStringLiteral("/x.index");
    const QString dict = g_folder + (compressed ? QStringLiteral("/x.dict.dz") : QStringLiteral("/x.dict"));
    fuzzscratch::writeWhole(index, rest, indexSize);
    fuzzscratch::writeWhole(dict, nul ? nul + 1 : rest, nul ? restSize - indexSize - 1 : 0);

    Result<std::unique_ptr<DictdFile>> opened = DictdFile::open(index, dict);
    if (!opened) {
        if (opened.message().isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const std::unique_ptr<DictdFile> file = std::move(opened).value();
    // The headword of the first line, and words from all over the alphabet.
    QStringList words = {QString::fromUtf8(rest, indexSize).section(QLatin1Char('\t'), 0, 0), QStringLiteral("bright"),
                         QStringLiteral("a"), QStringLiteral("zebra"), QStringLiteral("ice cream"),
                         QStringLiteral("00-database-info")};
    for (const QString &word : std::as_const(words)) {
        const Result<QList<QByteArray>> entries = file->define(word);
        if (!entries && entries.message().isEmpty())
            std::abort();
        for (const QByteArray &entry : entries.valueOr({})) {
            const QString text = QString::fromUtf8(entry);
            meanings::parseWordNetEntry(text, word);
            meanings::parseGcideEntry(text);
            meanings::parseFreedictEntry(text);
        }
    }
    file->shortName();
    return 0;
}
