// Feeds arbitrary bytes to the RTF reader, then writes the document and reads
// the result again; the converter's text (the reader's text sink) must be
// the document's text.  Run from the build folder:
//   ./fuzz_rtf_reader -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus/ ../tests/data/rtf
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    rtf::read(bytes, &document);
    if (stdstrings::toQString(rtf::textOfRtf(stdstrings::bytesOf(bytes))) != rtf::plainText(&document, true))
        std::abort();
    const QByteArray written = rtf::write(&document);
    QTextDocument again;
    rtf::read(written, &again);
    // What the writer wrote must read back as the same paragraphs.
    if (rtf::plainText(&document, true) != rtf::plainText(&again, true))
        std::abort();
    return 0;
}
