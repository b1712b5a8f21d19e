// The editor's cost against the size of the document, with spelling as you
// type on: for 2,000, 20,000 and 40,000 paragraphs, the time to open the
// document, the time until the whole of it is checked, and a key press beside
// one in a plain QTextEdit showing the same document (goals: open at most 0.5 s
// at 20,000, all of 40,000 checked within 10 s, a key press at most 1.2 times
// the plain one).  Uses the system's en_US dictionary.  Sizes may be given on
// the command line instead.
#include "bench_support.h"

#include "base/program_paths.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/spelling_highlighter.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The keys are typed in rounds, taking turns between the editor and the
// plain view, and each side's median round counts: a busy moment of the
// machine then spoils one round of one side rather than the comparison.
constexpr int kRounds = 11;
constexpr int kKeysPerRound = 40;
// A document that is not checked within this long is reported as such.
constexpr qint64 kCheckLimitMs = 120000;

// Every paragraph holds misspelt words, so every paragraph gets marks.
QString documentText(int paragraphs)
{
    static const char *words[] = {"writer", "finds", "better", "word", "quickly", "while", "thinking",
                                  "about", "the", "story", "and", "its", "characters", "garden", "river"};
    QString text;
    for (int p = 0; p < paragraphs; ++p) {
        for (int w = 0; w < 12; ++w) {
            text += QLatin1String(words[(p * 7 + w * 3) % 15]);
            text += QLatin1Char(' ');
        }
        text += QStringLiteral("wrtier bettr.\n");
    }
    return text;
}

// The timed part on its own, so that a profiler can be told to count it
// alone (valgrind --tool=callgrind --toggle-collect='*typeKeys*').
[[gnu::noinline]] void typeKeys(QTextEdit *e, int keys, const std::function<bool()> &busy)
{
    for (int i = 0; i < keys; ++i) {
        const int key = i % 2 ? Qt::Key_Backspace : Qt::Key_E;
        const QString text = i % 2 ? QString(QChar(8)) : QStringLiteral("e");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &release);
        QCoreApplication::processEvents();
    }
    while (busy())
        QCoreApplication::processEvents();
}

// Types a letter and takes it back again, `keys` keys in all, in the middle
// of the document; the time of one key with the events it causes.  Both
// views start alike: the whole document laid out (Qt goes on laying a long
// one out in the background, which would otherwise be timed as typing) and
// nothing left to do.  Work a view defers past the key (`busy` says it is
// still due) is waited for within the time, so that deferring hides no cost.
double keyPressMs(QTextEdit *e, int keys, const std::function<bool()> &busy)
{
    QTextCursor c(e->document()->findBlockByNumber(e->document()->blockCount() / 2));
    c.movePosition(QTextCursor::EndOfWord);
    e->setTextCursor(c);
    e->document()->documentLayout()->documentSize(); // lays the rest out
    e->ensureCursorVisible();
    QCoreApplication::processEvents();
    while (busy())
        QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    typeKeys(e, keys, busy);
    return double(t.nsecsElapsed()) / 1e6 / keys;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0)
            sizes.append(n);
    if (sizes.isEmpty())
        sizes = {2000, 20000, 40000};

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/prog"));
    const ProgramPaths paths(dir.path() + QStringLiteral("/prog/ideaburst"), dir.path() + QStringLiteral("/user"));
    WordSourceOptions options;
    options.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    options.dictionaryFolders = {WordSourceOptions::systemDictionaryFolder()};
    SynonymProvider provider(nullptr, options);
    const QString locale = provider.language().locale();
    if (!provider.spellChecker().hasDictionary(locale)) {
        std::printf("bench_spelling: no en_US dictionary in %s\n", qPrintable(options.dictionaryFolders.first()));
        return 1;
    }
    provider.spellChecker().isCorrect(locale, QStringLiteral("warm")); // the dictionary is loaded before timing

    for (const int paragraphs : sizes) {
        const QString text = documentText(paragraphs);
        const QString file = dir.path() + QStringLiteral("/long-%1.rtf").arg(paragraphs);
        {
            QTextDocument doc;
            doc.setPlainText(text);
            const QString error = docio::save(file, &doc);
            if (!error.isEmpty()) {
                std::printf("bench_spelling: cannot write the document: %s\n", qPrintable(error));
                return 1;
            }
        }

        EditorWindow w(paths, false);
        w.setSpellChecker(&provider);
        w.setCheckSpellingAsYouType(true);
        w.resize(1000, 700);
        w.show();
        QCoreApplication::processEvents();

        QElapsedTimer t;
        t.start();
        w.openFile(file);
        QCoreApplication::processEvents(); // the first screen is drawn
        const double open = double(t.nsecsElapsed()) / 1e6;
        while (w.spellingHighlighter()->hasPending() && t.elapsed() < kCheckLimitMs)
            QCoreApplication::processEvents();
        const bool checked = !w.spellingHighlighter()->hasPending();
        const double whole = double(t.nsecsElapsed()) / 1e6;

        // The plain view shows the same document (read by the same reader,
        // in the same default font) at the same size and scroll bar policy.
        QTextEdit plain;
        plain.setVerticalScrollBarPolicy(w.editor()->verticalScrollBarPolicy());
        plain.setHorizontalScrollBarPolicy(w.editor()->horizontalScrollBarPolicy());
        plain.document()->setDefaultFont(w.editor()->document()->defaultFont());
        if (const QString error = docio::load(file, plain.document()); !error.isEmpty()) {
            std::printf("bench_spelling: cannot read the document: %s\n", qPrintable(error));
            return 1;
        }
        plain.resize(w.editor()->size());
        plain.show();
        QCoreApplication::processEvents();

        const auto editorBusy = [&w] { return w.spellingHighlighter()->hasPending(); };
        const auto plainBusy = [] { return false; };
        std::vector<double> keyRounds, plainRounds;
        for (int r = 0; r < kRounds; ++r) {
            keyRounds.push_back(keyPressMs(w.editor(), kKeysPerRound, editorBusy));
            plainRounds.push_back(keyPressMs(&plain, kKeysPerRound, plainBusy));
        }
        const double key = benchsupport::median(keyRounds);
        const double plainKey = benchsupport::median(plainRounds);

        if (checked)
            std::printf("paragraphs %d: open %.0f ms, whole document checked %.0f ms, key press %.3f ms, "
                        "plain QTextEdit key press %.3f ms (ratio %.2f)\n",
                        paragraphs, open, whole, key, plainKey, key / plainKey);
        else
            std::printf("paragraphs %d: open %.0f ms, whole document checked >%.0f ms (stopped waiting), "
                        "key press %.3f ms, plain QTextEdit key press %.3f ms (ratio %.2f)\n",
                        paragraphs, open, whole, key, plainKey, key / plainKey);
        std::fflush(stdout);
    }
    return 0;
}
