// Spelling as you type: a key press in a 20,000-paragraph document with the
// checking on against off (goal: at most 1.2 times), and the time from the
// start of opening such a document until its first screen is checked, beside
// the time until the whole document is.  Uses the system's en_US dictionary.
#include "base/program_paths.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/spelling_highlighter.h"
#include "thesaurus/synonym_provider.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdio>

namespace {

constexpr int kParagraphs = 20000;
constexpr int kKeys = 200;

// Every paragraph holds one misspelt word, so a checked paragraph shows a mark.
QString documentText()
{
    static const char *words[] = {"writer", "finds", "better", "word", "quickly", "while", "thinking",
                                  "about", "the", "story", "and", "its", "characters", "garden", "river"};
    QString text;
    for (int p = 0; p < kParagraphs; ++p) {
        for (int w = 0; w < 12; ++w) {
            text += QLatin1String(words[(p * 7 + w * 3) % 15]);
            text += QLatin1Char(' ');
        }
        text += QStringLiteral("wrtier bettr.\n");
    }
    return text;
}

bool isMarked(const QTextBlock &b)
{
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            return true;
    return false;
}

bool firstScreenChecked(EditorControl *e)
{
    const QRect shown = e->viewport()->rect();
    QTextBlock b = e->cursorForPosition(shown.topLeft()).block();
    const QTextBlock last = e->cursorForPosition(shown.bottomRight()).block();
    for (; b.isValid(); b = b.next()) {
        if (!b.text().isEmpty() && !isMarked(b))
            return false;
        if (b == last)
            break;
    }
    return true;
}

double keyPressMs(EditorWindow &w, bool checking)
{
    EditorControl *e = w.editor();
    w.setCheckSpellingAsYouType(checking);
    w.spellingHighlighter()->checkPendingNow();
    QCoreApplication::processEvents();
    QTextCursor c(e->document()->findBlockByNumber(kParagraphs / 2));
    c.movePosition(QTextCursor::EndOfWord);
    e->setTextCursor(c);
    e->ensureCursorVisible();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kKeys; ++i) {
        const int key = i % 2 ? Qt::Key_Backspace : Qt::Key_E;
        const QString text = i % 2 ? QString(QChar(8)) : QStringLiteral("e");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &release);
        QCoreApplication::processEvents();
    }
    return double(t.nsecsElapsed()) / 1e6 / kKeys;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/prog"));
    const ProgramPaths paths(dir.path() + QStringLiteral("/prog/ideaburst"), dir.path() + QStringLiteral("/user"));
    WordSourceOptions options;
    options.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    options.dictionaryFolders = {WordSourceOptions::systemDictionaryFolder()};
    SynonymProvider provider(nullptr, options);
    if (!provider.hasDictionary(provider.language())) {
        std::printf("bench_spelling: no en_US dictionary in %s\n", qPrintable(options.dictionaryFolders.first()));
        return 1;
    }

    EditorWindow w(paths, false);
    w.setSpellChecker(&provider);
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();

    // The document as a file, opened as the user opens one.
    const QString file = dir.path() + QStringLiteral("/long.rtf");
    w.editor()->setPlainText(documentText());
    const QString error = docio::save(file, w.editor()->document());
    if (!error.isEmpty()) {
        std::printf("bench_spelling: cannot write the document: %s\n", qPrintable(error));
        return 1;
    }
    provider.checkWordSpelling(QStringLiteral("warm"), nullptr); // the dictionary is loaded before timing

    for (const bool checking : {false, true}) {
        w.setCheckSpellingAsYouType(checking);
        QElapsedTimer t;
        t.start();
        w.openFile(file);
        const double loaded = double(t.nsecsElapsed()) / 1e6;
        double firstScreen = -1;
        while (checking && t.elapsed() < 120000) {
            QCoreApplication::processEvents();
            if (firstScreen < 0 && firstScreenChecked(w.editor()))
                firstScreen = double(t.nsecsElapsed()) / 1e6;
            if (!w.spellingHighlighter()->hasPending() && firstScreen >= 0)
                break;
        }
        const double whole = double(t.nsecsElapsed()) / 1e6;
        if (checking)
            std::printf("open %d paragraphs, checking on: loaded %.0f ms, first screen checked %.0f ms, "
                        "whole document checked %.0f ms\n",
                        kParagraphs, loaded, firstScreen, whole);
        else
            std::printf("open %d paragraphs, checking off: loaded %.0f ms\n", kParagraphs, loaded);
    }

    const double off = keyPressMs(w, false);
    const double on = keyPressMs(w, true);
    std::printf("key press in %d paragraphs: checking off %.3f ms, on %.3f ms, ratio %.2f (goal <= 1.20)\n",
                kParagraphs, off, on, on / off);
    return 0;
}
