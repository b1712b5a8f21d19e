// ideaburst-rtf INPUT OUTPUT
//
// Converts a document between RTF, plain text and HTML with the editor's own
// reader and writer.  Formats go by extension:
//   input   .txt  plain text (UTF-8, or Windows-1252 when not valid UTF-8)
//           other RTF; a file that does not start with "{\rtf" is read as plain text
//   output  .rtf  RTF
//           .txt  UTF-8 text, LF line ends, one line per paragraph; a list item
//                 starts with its label ("•" or "1.") and a blank; pictures
//                 leave no character
//           .html/.htm  QTextDocument's HTML; its pictures go beside it in a
//                 folder named after the output ("doc.html": "doc_files/",
//                 PNG or JPEG files) that the <img> elements point to
// Exit status: 0 done, 1 unreadable input or unwritable output (message on
// standard error), 2 usage error.  A file name whose bytes are not UTF-8
// text is refused (status 1): Qt would replace those bytes, and the tool
// would read or write another file than the one named.
//
// This program links QtCore alone: text output is read by the editor's RTF
// reader into its text sink, with no QTextDocument, so a small conversion
// costs little more than starting a process.  Every other conversion needs
// QtGui; for those the program becomes ideaburst-rtf-document (exec, same
// arguments), which is installed beside it or in the program's libexec
// folder.

#include "tool_messages.h"
#include "base/atomic_file.h"
#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The folder of the running program, from the kernel rather than argv[0],
// which a caller may set to anything.
QByteArray programFolder()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return QByteArray();
    const QByteArray exe(path, n);
    return exe.left(exe.lastIndexOf('/'));
}

// Becomes the document converter with the same arguments; returns only
// when none could be started, with the status to exit with.
int runDocumentConverter(char **argv)
{
    static const char kName[] = "ideaburst-rtf-document";
    const QByteArray folder = programFolder();
    QList<QByteArray> candidates;
    if (!folder.isEmpty()) {
        candidates << folder + '/' + kName;                          // the build folder, or bin beside it
        candidates << folder + "/../libexec/ideaburst/" + kName;     // an installed tree, wherever it was moved
    }
    candidates << QByteArray(IB_TOOL_LIBEXEC_DIR "/") + kName;       // where it was installed
    int lastError = ENOENT;
    for (QByteArray &candidate : candidates) {
        argv[0] = candidate.data();
        ::execv(candidate.constData(), argv);
        if (errno != ENOENT)
            lastError = errno;
    }
    printError(QStringLiteral("ideaburst-rtf: cannot start %1: %2")
                   .arg(QLatin1String(kName), QString::fromLocal8Bit(std::strerror(lastError))));
    return 1;
}

// The input file's bytes; an empty string or the error message (the
// editor's words, as docio::load gives them).
QString readInput(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString());
    *data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietHandler);
    // Text output from exactly two names is done here.  Anything else, usage
    // errors among it, goes to the document converter, which reads its
    // arguments as a Qt application does (a Qt option among them is taken
    // out before the names are counted).
    bool textOnly = argc == 3 && QFileInfo(QFile::decodeName(argv[2])).suffix().toLower() == QLatin1String("txt");
    for (int i = 1; i < argc && textOnly; ++i)
        if (std::strstr(argv[i], "qmljsdebugger"))
            textOnly = false;
    if (!textOnly)
        return runDocumentConverter(argv);

    const QByteArray inputName(argv[1]);
    const QByteArray outputName(argv[2]);
    for (const QByteArray &name : {inputName, outputName}) {
        if (const QString problem = atomicfile::nameProblem(name); !problem.isEmpty()) {
            printError(QStringLiteral("ideaburst-rtf: cannot use \"%1\": %2").arg(shownName(name), problem));
            return 1;
        }
    }
    const QString input = QFile::decodeName(inputName);
    const QString output = QFile::decodeName(outputName);

    QByteArray source;
    if (const QString error = readInput(input, &source); !error.isEmpty()) {
        printError(QStringLiteral("ideaburst-rtf: %1").arg(error));
        return 1;
    }
    // As the editor opens it: a .txt name is plain text whatever it holds.
    const bool textInput = QFileInfo(input).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    const std::string_view bytes(source.constData(), size_t(source.size()));
    const std::string text = rtf::unicode::toUtf8(textInput ? rtf::textOfPlainText(bytes) : rtf::textOfRtf(bytes));
    const QByteArray data = QByteArray::fromRawData(text.data(), qsizetype(text.size()));

    if (const QString why = atomicfile::write(output, data, atomicfile::Durability::Reserved); !why.isEmpty()) {
        printError(QStringLiteral("ideaburst-rtf: cannot write \"%1\": %2").arg(output, why));
        return 1;
    }
    return 0;
}
