// Replace All in the editor window: 20,000 replacements in one paragraph of
// 240,000 characters beside the same text split into paragraphs of ten
// occurrences each (goal: the long paragraph takes at most twice as long),
// each timed until the window has taken the change in (layout, status bar).
//
// bench_replace_all [occurrences] [--step-by-step]: another count, and the
// former way (a search after each replacement) timed beside it, which grows
// with the square of the paragraph's length (10,000 occurrences in one
// paragraph took 14.5 s that way).
#include "base/program_paths.h"
#include "bench_support.h"
#include "editor/find_replace.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/undo_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Twelve characters an occurrence: "needle" and its filler.
QString documentText(int occurrences, bool paragraphs)
{
    QString text;
    text.reserve(occurrences * 13);
    for (int i = 0; i < occurrences; ++i) {
        text += QStringLiteral("needle at r ");
        if (paragraphs && i % 10 == 9 && i + 1 < occurrences)
            text += QLatin1Char('\n');
    }
    return text;
}

// The former Replace All: Replace step by step, each step searching again.
int replaceStepByStep(QTextCursor &cursor, const QString &findText, const QString &replaceText)
{
    int count = 0;
    cursor.beginEditBlock();
    for (;;) {
        const findreplace::ReplaceResult r = findreplace::replaceOnce(cursor, findText, replaceText, {});
        count += r.replaced ? 1 : 0;
        if (!r.found)
            break;
    }
    cursor.endEditBlock();
    return count;
}

// The view lays out what it shows at once and the rest later; both texts
// are laid out to their end, so that both figures hold the whole work.
void layOutWholly(EditorWindow &w)
{
    QTextDocument *doc = w.editor()->document();
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
}

// Milliseconds from Replace All to the window having taken the change in.
double replaceAllMs(EditorWindow &w, const QString &text, bool stepByStep, int *count)
{
    w.editor()->setPlainText(text);
    QCoreApplication::processEvents();
    layOutWholly(w);
    QTextCursor c(w.editor()->document());
    QElapsedTimer t;
    t.start();
    w.editor()->editAs(UndoKind::Typing, [&] {
        *count = stepByStep ? replaceStepByStep(c, QStringLiteral("needle"), QStringLiteral("thread!"))
                            : findreplace::replaceAll(c, QStringLiteral("needle"), QStringLiteral("thread!"), {});
    });
    QCoreApplication::processEvents(); // the refreshes
    layOutWholly(w);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int occurrences = 20000;
    bool stepByStep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--step-by-step") == 0)
            stepByStep = true;
        else if (const int n = std::atoi(argv[i]); n > 0)
            occurrences = n;
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/prog"));
    const ProgramPaths paths(dir.path() + QStringLiteral("/prog/ideaburst"), dir.path() + QStringLiteral("/user"));
    EditorWindow w(paths, false);
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();

    const QString one = documentText(occurrences, false);
    const QString split = documentText(occurrences, true);
    for (const bool former : {false, true}) {
        if (former && !stepByStep)
            continue;
        std::vector<double> longRuns, splitRuns;
        int longCount = 0, splitCount = 0;
        for (int r = 0; r < (former ? 1 : 3); ++r) {
            longRuns.push_back(replaceAllMs(w, one, former, &longCount));
            splitRuns.push_back(replaceAllMs(w, split, former, &splitCount));
        }
        const double longMs = benchsupport::median(longRuns);
        const double splitMs = benchsupport::median(splitRuns);
        std::printf("replace all%s: %d replacements in one paragraph of %lld characters %.0f ms, "
                    "in paragraphs of ten %.0f ms (%d replacements), ratio %.2f (goal <= 2)\n",
                    former ? " step by step (the former way)" : "", longCount, static_cast<long long>(one.size()),
                    longMs, splitMs, splitCount, longMs / splitMs);
        std::fflush(stdout);
    }
    return 0;
}
