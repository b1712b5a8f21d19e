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
//           .html/.htm  QTextDocument's HTML
// Exit status: 0 done, 1 unreadable input or unwritable output (message on
// standard error), 2 usage error.  A file name whose bytes are not UTF-8
// text is refused (status 1): Qt would replace those bytes, and the tool
// would read or write another file than the one named.
//
// Pictures need a GUI application object; when QT_QPA_PLATFORM is not set the
// tool uses the "offscreen" platform, so it runs without a display.

#include "base/atomic_file.h"
#include "editor/rtf/rtf_document.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

void printError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// A name for a message: bytes outside printable ASCII as \xNN, so that
// the user sees which byte is at fault.
QString shownName(const QByteArray &name)
{
    QString shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f)
            shown += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            shown += QLatin1Char(c);
    }
    return shown;
}

int usage()
{
    std::fputs("usage: ideaburst-rtf INPUT OUTPUT\n"
               "  OUTPUT ends in .rtf, .txt, .html or .htm\n",
               stderr);
    return 2;
}

} // namespace

// Qt's own notices (a missing runtime folder and the like) are no business
// of a converter's user; only real failures are reported.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text needs no fonts: it is written without starting the GUI side of
    // Qt, which is most of the time a small conversion takes.
    const bool textOnly = argc == 3 && QFileInfo(QFile::decodeName(argv[2])).suffix().toLower() == QLatin1String("txt");
    std::unique_ptr<QCoreApplication> app;
    if (textOnly)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);

    // The names as the bytes given: argv is what is left after Qt took its
    // own options.
    if (argc != 3)
        return usage();
    const QByteArray inputName(argv[1]);
    const QByteArray outputName(argv[2]);
    const QString input = QFile::decodeName(inputName);
    const QString output = QFile::decodeName(outputName);
    const QString kind = QFileInfo(output).suffix().toLower();
    if (kind != QLatin1String("rtf") && kind != QLatin1String("txt") && kind != QLatin1String("html")
        && kind != QLatin1String("htm"))
        return usage();
    for (const QByteArray &name : {inputName, outputName}) {
        if (const QString problem = atomicfile::nameProblem(name); !problem.isEmpty()) {
            printError(QStringLiteral("ideaburst-rtf: cannot use \"%1\": %2").arg(shownName(name), problem));
            return 1;
        }
    }

    QTextDocument document;
    // Text without a size of its own converts as the editor shows it: 12 pt
    // (RTF input sets this itself; plain text would take the platform's font).
    QFont base = document.defaultFont();
    base.setPointSize(rtf::kDefaultPointSize);
    document.setDefaultFont(base);
    if (const QString error = docio::load(input, &document); !error.isEmpty()) {
        printError(QStringLiteral("ideaburst-rtf: %1").arg(error));
        return 1;
    }

    QByteArray data;
    if (kind == QLatin1String("rtf"))
        data = rtf::write(&document);
    else if (kind == QLatin1String("txt"))
        data = rtf::plainText(&document, true).toUtf8();
    else
        data = document.toHtml().toUtf8();

    if (const QString why = atomicfile::write(output, data); !why.isEmpty()) {
        printError(QStringLiteral("ideaburst-rtf: cannot write \"%1\": %2").arg(output, why));
        return 1;
    }
    return 0;
}
