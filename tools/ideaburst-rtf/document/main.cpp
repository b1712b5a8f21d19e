// ideaburst-rtf-document INPUT OUTPUT
//
// The part of ideaburst-rtf that needs a QTextDocument: ideaburst-rtf starts
// it (in place of itself, with the same arguments) for .rtf output, and for
// anything that is not a plain two-name text or HTML conversion (a Qt option
// among the arguments, a usage error).  Its own HTML is QTextDocument's.
// It takes the same arguments, writes the same messages and exits with the
// same status as ideaburst-rtf (see ../main.cpp).
//
// Pictures need a GUI application object; when QT_QPA_PLATFORM is not set the
// tool uses the "offscreen" platform, so it runs without a display.

#include "../input_limits.h"
#include "../tool_messages.h"
#include "base/atomic_file.h"
#include "editor/rtf/rtf_document.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

int usage()
{
    std::fputs("usage: ideaburst-rtf INPUT OUTPUT\n"
               "  OUTPUT ends in .rtf, .txt, .html or .htm\n",
               stderr);
    return 2;
}

// The bytes of one picture as a file a browser shows, and the file's
// extension: a PNG or JPEG keeps the bytes it came with, anything else
// (a DIB, or a metafile shown as a placeholder) becomes a PNG of what the
// editor shows.  Empty when there is nothing to write.
QByteArray pictureFile(const QTextDocument &document, const QTextImageFormat &format, QString *extension)
{
    const QByteArray original = format.property(rtf::PictureData).toByteArray();
    const QByteArray kind = format.property(rtf::PictureKind).toByteArray();
    if (!original.isEmpty() && kind.contains("\\pngblip")) {
        *extension = QStringLiteral("png");
        return original;
    }
    if (!original.isEmpty() && kind.contains("\\jpegblip")) {
        *extension = QStringLiteral("jpg");
        return original;
    }
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    *extension = QStringLiteral("png");
    return png;
}

// Writes the document's pictures into the folder beside `output` ("doc.html":
// "doc_files") and points the pictures of the document at them, by a name
// relative to the output.  Returns an empty string or the error message.
// A document without pictures makes no folder.
QString writePictures(QTextDocument &document, const QString &output)
{
    const QFileInfo out(output);
    const QString folderName = out.completeBaseName() + QStringLiteral("_files");
    const QString folder = out.absoluteDir().filePath(folderName);
    const QString linkBase = QString::fromLatin1(QUrl::toPercentEncoding(folderName)) + QLatin1Char('/');
    struct Run
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Run> runs; // gathered first: changing formats re-cuts the fragments
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
                runs.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});

    QHash<QString, QString> links; // picture name in the document: its link
    for (Run &run : runs) {
        auto link = links.constFind(run.format.name());
        if (link == links.constEnd()) {
            QString extension;
            const QByteArray data = pictureFile(document, run.format, &extension);
            if (data.isEmpty())
                continue; // nothing a browser could show: the element stays as it is
            if (links.isEmpty()) {
                if (!QDir().mkpath(folder))
                    return QStringLiteral("cannot make the folder \"%1\"").arg(folder);
                // Once for the whole folder: a save's own sweep reads the
                // folder each time, which grew with the square of the pictures.
                atomicfile::sweepLeftovers(folder);
            }
            const QString file = QStringLiteral("picture-%1.%2").arg(links.size() + 1).arg(extension);
            const QString path = QDir(folder).filePath(file);
            if (const Result<void> saved = atomicfile::write(path, data, atomicfile::Durability::Reserved,
                                                             atomicfile::ReadOnlyTarget::Refuse,
                                                             atomicfile::Leftovers::AlreadySwept);
                !saved)
                return QStringLiteral("cannot write \"%1\": %2").arg(path, saved.message());
            link = links.insert(run.format.name(), linkBase + file);
        }
        QTextCursor cursor(&document);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        run.format.setName(link.value());
        cursor.setCharFormat(run.format);
    }
    return QString();
}

} // namespace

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

    if (const std::string problem = inputProblem(inputName.toStdString()); !problem.empty()) {
        printError(QStringLiteral("ideaburst-rtf: %1").arg(QString::fromStdString(problem)));
        return 1;
    }
    rtf::LinearListDocument document;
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
    else {
        if (const QString why = writePictures(document, output); !why.isEmpty()) {
            printError(QStringLiteral("ideaburst-rtf: %1").arg(why));
            return 1;
        }
        data = document.toHtml().toUtf8();
    }

    if (const Result<void> saved = atomicfile::write(output, data, atomicfile::Durability::Reserved); !saved) {
        printError(QStringLiteral("ideaburst-rtf: cannot write \"%1\": %2").arg(output, saved.message()));
        return 1;
    }
    return 0;
}
