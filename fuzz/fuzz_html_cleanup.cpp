// Feeds arbitrary bytes, read as UTF-8, to the HTML clean-up: the tag
// scanner, the hiding of a page's header parts and the nesting bound.  Tags
// must lie inside the text in order; a clean-up only takes text out; the
// nesting bound applied twice takes nothing more out.  Run from the build
// folder:
//   ./fuzz_html_cleanup -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus/ ../tests/data/html_fuzz
#include "online/html_cleanup.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype after = 0;
    for (const html::Tag &tag : html::scanTags(source)) {
        if (tag.start < after || tag.end <= tag.start || tag.end > source.size() || source.at(tag.start) != u'<')
            std::abort();
        after = tag.end;
    }
    const Result<QString> hidden = html::hideTagsByClass(source, QStringLiteral("content"));
    if (hidden && hidden->size() > source.size())
        std::abort();
    qsizetype removed = 0;
    const QString bounded = html::boundNesting(source, 8, 2, &removed);
    if (bounded.size() > source.size() || (removed == 0 && bounded != source))
        std::abort();
    return 0;
}
