// Long RTF lists: a WordPad-like document of about 25 MB whose paragraphs
// use two lists of the list table (\ls1 bullets, \ls2 numbers) between
// plain ones, converted to text by ideaburst-rtf as a whole process, beside
// the same document with its \ls references taken out (the goal: the lists
// cost at most 30% more) and beside `unrtf --text` (goal: at most half its
// time).  Then the editor's side: rtf::read of the list document into the
// editor's document type, and, at a smaller size so that it finishes, into
// a plain QTextDocument, whose lists grow in quadratic time; and select all
// + delete (undo on, as in the editor) and its undo in each.
//
// bench_rtf_lists [--tool PATH] [--mb N] [--keep DIR]: another ideaburst-rtf
// to time (an older build, say), another size, and a folder to keep the two
// documents in (lists.rtf, plain.rtf).
#include "bench_support.h"
#include "editor/rtf/linear_lists.h"
#include "editor/rtf/rtf_document.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\*\\listtable\r\n"
    "{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0"
    "\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid1\\'01\\'b7;}{\\levelnumbers;}"
    "\\f1\\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}\r\n"
    "{\\list\\listtemplateid2\\listhybrid{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\levelfollow0"
    "\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid2\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720\\lin720 }{\\listname ;}\\listid2}}\r\n"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\r\n";

// About `bytes` bytes: every fifth paragraph a bullet, every fifth but two
// a numbered one, the others plain.  With `lists` false the \ls and \ilvl
// words are left out and the same paragraphs are plain.
QByteArray generate(qsizetype bytes, bool lists, int *items)
{
    static const char *words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "caf\\'e9", "na\\'efve",
                                  "writing", "idea", "burst", "\\b bold\\b0", "\\i slanted\\i0"};
    QByteArray out = kHeader;
    out.reserve(bytes + 4096);
    int n = 0;
    *items = 0;
    while (out.size() < bytes) {
        ++n;
        if (n % 5 == 0) {
            out += lists ? "\\pard{\\listtext\\f1\\'b7\\tab}\\ls1\\ilvl0\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs22 "
                         : "\\pard{\\listtext\\f1\\'b7\\tab}\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs22 ";
            ++*items;
        } else if (n % 5 == 2) {
            out += lists ? "\\pard{\\listtext\\f0 1.\\tab}\\ls2\\ilvl0\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs22 "
                         : "\\pard{\\listtext\\f0 1.\\tab}\\fi-360\\li720\\sa200\\sl276\\slmult1\\f0\\fs22 ";
            ++*items;
        } else {
            out += "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 ";
        }
        for (int w = 0; w < 30; ++w) {
            out += words[(n * 7 + w * 3) % 12];
            out += ' ';
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

double medianWallMs(const QStringList &command, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const benchsupport::Run r = benchsupport::runOnce(command);
        if (r.wallMs < 0)
            return -1;
        times.push_back(r.wallMs);
    }
    return benchsupport::median(times);
}

double readMs(const QByteArray &data, QTextDocument *document)
{
    QElapsedTimer t;
    t.start();
    rtf::read(data, document);
    return double(t.nsecsElapsed()) / 1e6;
}

// Select all and delete, as in the editor (undo on), then undo it: every
// list item goes and comes back.  Times in ms.
std::pair<double, double> deleteAllAndUndoMs(QTextDocument *document)
{
    document->setUndoRedoEnabled(true);
    QElapsedTimer t;
    t.start();
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    const double removed = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    document->undo();
    return {removed, double(t.nsecsElapsed()) / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf");
    int megabytes = 25;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--tool"))
            tool = args.at(++i);
        else if (args.at(i) == QLatin1String("--mb"))
            megabytes = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--keep"))
            keep = args.at(++i);
    }

    QTemporaryDir tmp;
    int items = 0;
    const QByteArray withLists = generate(qsizetype(megabytes) << 20, true, &items);
    const QByteArray withoutLists = generate(qsizetype(megabytes) << 20, false, &items);
    const QDir folder(keep.isEmpty() ? tmp.path() : keep);
    const QString listsFile = folder.filePath(QStringLiteral("lists.rtf"));
    const QString plainFile = folder.filePath(QStringLiteral("plain.rtf"));
    if (!writeFile(listsFile, withLists) || !writeFile(plainFile, withoutLists)) {
        std::printf("cannot write the documents under %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::printf("rtf lists: %.1f MB, %d list items (half bullets, half numbers) among %d paragraphs in all\n",
                double(withLists.size()) / (1 << 20), items, items * 5 / 2);
    std::printf("tool: %s\n", qPrintable(tool));

    const int runs = 3;
    const QString out = tmp.filePath(QStringLiteral("out.txt"));
    const double lists = medianWallMs({tool, listsFile, out}, runs);
    const double plain = medianWallMs({tool, plainFile, out}, runs);
    if (lists < 0 || plain < 0) {
        std::printf("ideaburst-rtf failed (build the ideaburst-rtf target)\n");
        return 1;
    }
    std::printf("ideaburst-rtf -> txt, median of %d (whole process):\n", runs);
    std::printf("  lists     %.0f ms\n", lists);
    std::printf("  no lists  %.0f ms\n", plain);
    std::printf("  ratio lists / no lists: %.2f (goal <= 1.3)\n", lists / plain);
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) {
        std::printf("  unrtf not installed: no comparison\n");
    } else {
        const double unrtf = medianWallMs({QStringLiteral("unrtf"), QStringLiteral("--text"), listsFile}, runs);
        std::printf("  unrtf --text lists %.0f ms\n", unrtf);
        std::printf("  ratio ours / unrtf: %.2f (goal <= 0.5)\n", lists / unrtf);
    }

    std::printf("rtf::read of the list document, median of %d:\n", runs);
    std::vector<double> editor, removeAll, undoRemove;
    for (int i = 0; i < runs; ++i) {
        rtf::LinearListDocument document;
        editor.push_back(readMs(withLists, &document));
        const auto [removed, undone] = deleteAllAndUndoMs(&document);
        removeAll.push_back(removed);
        undoRemove.push_back(undone);
    }
    std::printf("  %d MB into the editor's document (rtf::LinearListDocument): %.0f ms\n", megabytes,
                benchsupport::median(editor));
    std::printf("  then select all + delete %.0f ms, undo %.0f ms\n", benchsupport::median(removeAll),
                benchsupport::median(undoRemove));
    std::vector<double> plainRead, plainRemove, plainUndo;
    for (int i = 0; i < runs; ++i) {
        rtf::LinearListDocument document;
        plainRead.push_back(readMs(withoutLists, &document));
        const auto [removed, undone] = deleteAllAndUndoMs(&document);
        plainRemove.push_back(removed);
        plainUndo.push_back(undone);
    }
    std::printf("  the same without lists: %.0f ms, select all + delete %.0f ms, undo %.0f ms\n",
                benchsupport::median(plainRead), benchsupport::median(plainRemove), benchsupport::median(plainUndo));
    // A plain QTextDocument grows its lists in quadratic time: a fifth of
    // the size, beside the editor's document at the same size.
    const int small = std::max(1, megabytes / 5);
    int smallItems = 0;
    const QByteArray smaller = generate(qsizetype(small) << 20, true, &smallItems);
    std::vector<double> smallEditor, smallPlain, smallEditorRemove, smallPlainRemove;
    for (int i = 0; i < runs; ++i) {
        rtf::LinearListDocument document;
        smallEditor.push_back(readMs(smaller, &document));
        smallEditorRemove.push_back(deleteAllAndUndoMs(&document).first);
        QTextDocument plainDocument;
        smallPlain.push_back(readMs(smaller, &plainDocument));
        smallPlainRemove.push_back(deleteAllAndUndoMs(&plainDocument).first);
    }
    std::printf("  %d MB (%d items) into the editor's document: %.0f ms, select all + delete %.0f ms\n", small,
                smallItems, benchsupport::median(smallEditor), benchsupport::median(smallEditorRemove));
    std::printf("  %d MB (%d items) into a plain QTextDocument: %.0f ms, select all + delete %.0f ms\n", small,
                smallItems, benchsupport::median(smallPlain), benchsupport::median(smallPlainRemove));
    return 0;
}
