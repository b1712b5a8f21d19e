// GO in the real main window (offscreen) over the installed en_US thesaurus:
// how long until the columns are on screen, the first GO after start and
// the second, and how long a column of some thousand words takes to build
// and to scroll through.
//
// The window opens the thesaurus of its language on another thread once it
// is first painted, and loads the faces of its word font.  The first GO is measured as a user meets it, after that opening
// (a phrase takes longer to type); how long the opening takes on its own is
// printed beside it, and a fresh process (`--at-once`) measures a first GO
// clicked the moment the window is up, which waits for what is left of the
// opening.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/program_paths.h"
#include "spelling/spelling_dictionary.h"
#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

namespace {
// The control named `name` below `parent`; stops the bench when it is missing.
template <class T>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("No control named \"%s\"", name);
    return found;
}
} // namespace

namespace {
bool waitExposed(QWidget &w)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents();
        if (w.windowHandle() && w.windowHandle()->isExposed())
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Notes the window's first paint.
struct PaintSeen : QObject
{
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time the calling thread has had, in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct GoFigure
{
    double goMs = 0;
    double paintMs = 0;
    // The interface thread's processor time over GO and paint: what it
    // takes from a core it may share with GO's worker.
    double interfaceCpuMs = 0;
    QList<int> sizes;
};

GoFigure timeGo(MainWindow &form, const QString &phrase)
{
    GoFigure f;
    child<QComboBox>(form, "levelBox")->setCurrentIndex(2);
    child<QLineEdit>(form, "phraseEdit")->setText(phrase);
    QElapsedTimer t;
    t.start();
    const double cpuBefore = threadCpuMs();
    child<QPushButton>(form, "goButton")->click();
    // GO runs on its worker; its columns come in with the events handled
    // here, as the program's own event loop would, which sleeps between
    // them.  It is done once its end has been handled.
    const GoSession *session = child<GoSession>(form, "goSession");
    if (session->isRunning()) {
        QEventLoop loop;
        QObject::connect(session, &GoSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
    }
    f.goMs = ms(t);
    // On screen: the results area shown, laid out and painted.
    QCoreApplication::processEvents();
    child<QScrollArea>(form, "columnsArea")->repaint();
    for (ResultColumn *c : ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")))
        c->repaint();
    f.paintMs = ms(t) - f.goMs;
    f.interfaceCpuMs = threadCpuMs() - cpuBefore;
    for (ResultColumn *c : ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")))
        f.sizes << c->words()->count();
    return f;
}
} // namespace

namespace {
// How long opening the en_US pair takes on its own: the first time (the
// index scanned, its line table written) and at a later start (the table
// read back).
void printOpening()
{
    const QString idx = WordSourceOptions::systemThesaurusFolder() + QStringLiteral("/th_en_US_v2.idx");
    const QString dat = WordSourceOptions::systemThesaurusFolder() + QStringLiteral("/th_en_US_v2.dat");
    QTemporaryDir cache;
    double first = 0, later = 0;
    for (double *figure : {&first, &later}) {
        QElapsedTimer t;
        t.start();
        const auto opened = ThesaurusFile::open(idx, dat, cache.path());
        if (!opened) {
            std::printf("  (opening the thesaurus failed: %s)\n", qPrintable(opened.message()));
            return;
        }
        *figure = ms(t);
    }
    std::printf("  opening the thesaurus alone (on its own thread, not in the first GO's figures):\n"
                "    %.1f ms the first time (index scanned), %.1f ms at a later start (line table read)\n",
                first, later);
}

// GO of a German plural the thesaurus lacks ("Häuser"), with the German
// thesaurus already open: without stems (no column), then with them, the
// first time opening the de_DE spelling dictionary on GO's worker.
void printGermanStems(MainWindow &form)
{
    const Language german = langs::byDisplayText(QStringLiteral("German [de]"));
    if (!child<SynonymProvider>(form, "synonymProvider")->hasThesaurus(german))
        return;
    chooseLanguage(child<QComboBox>(form, "thesaurusLanguageBox"), german);
    GoSession *session = child<GoSession>(form, "goSession");
    const std::shared_ptr<WordStemmer> stemmer = session->stemmer();
    timeGo(form, QStringLiteral("Haus")); // the thesaurus opened
    session->setStemmer(nullptr);
    const GoFigure before = timeGo(form, QStringLiteral("Häuser"));
    session->setStemmer(stemmer);
    const GoFigure first = timeGo(form, QStringLiteral("Häuser"));
    const GoFigure second = timeGo(form, QStringLiteral("Häuser"));
    std::printf("German GO \"Häuser\" (not in the thesaurus; its stem \"Haus\" is):\n"
                "  without stems: %.1f ms, %lld columns; with stems: first %.1f ms (dictionary opened on the\n"
                "  worker), later %.1f ms, to a column of %d words\n",
                before.goMs + before.paintMs, qlonglong(before.sizes.size()), first.goMs + first.paintMs,
                second.goMs + second.paintMs, first.sizes.value(0));
    QElapsedTimer t;
    t.start();
    const auto dictionary = SpellingDictionary::open(WordSourceOptions::systemDictionaryFolder() + "/de_DE.dic",
                                                     WordSourceOptions::systemDictionaryFolder() + "/de_DE.aff");
    std::printf("  opening the de_DE spelling dictionary alone: %.1f ms\n", ms(t));
}

// The first GO of a fresh process clicked the moment the window is up;
// false when the run failed.
bool firstGoAtOnce(const char *self, double *goMs, double *paintMs)
{
    const std::string command = std::string(self) + " --at-once";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "at-once %lf %lf", goMs, paintMs) == 2)
            found = true;
    return pclose(pipe) == 0 && found;
}
} // namespace

int main(int argc, char **argv)
{
    const bool atOnce = argc > 1 && std::strcmp(argv[1], "--at-once") == 0;
    // Only the first GO after start, for a profiler to look at.
    const bool firstOnly = argc > 1 && std::strcmp(argv[1], "--first-only") == 0;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    ProgramPaths paths(dir.path() + "/bin/ideaburst", dir.path() + "/user");
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.systemLanguageName = QStringLiteral("English (United States)");
    options.userLanguageId = QStringLiteral("en");
    MainWindow form(paths, options);
    PaintSeen painted;
    form.installEventFilter(&painted);
    form.show();
    if (!waitExposed(form)) {
        std::printf("window not exposed\n");
        return 1;
    }
    const Language englishUS = langs::byDisplayText(QStringLiteral("English US [en]"));
    chooseLanguage(child<QComboBox>(form, "thesaurusLanguageBox"), englishUS);
    child<SynonymProvider>(form, "synonymProvider")->setLanguage(englishUS);
    if (!child<SynonymProvider>(form, "synonymProvider")->isActive()) {
        std::printf("no thesaurus installed: nothing to measure\n");
        return 1;
    }

    const QString phrase = QStringLiteral("chromatic cut good");
    SynonymProvider *provider = child<SynonymProvider>(form, "synonymProvider");
    if (atOnce) {
        const GoFigure cold = timeGo(form, phrase);
        std::printf("at-once %.3f %.3f\n", cold.goMs, cold.paintMs);
        return 0;
    }
    // The user types the phrase meanwhile.
    // The opening starts just after the window's first paint.
    QElapsedTimer opening;
    opening.start();
    while (!painted.seen && opening.elapsed() < 2000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    while (provider->isOpeningThesaurus() && opening.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    const double openedAfter = ms(opening);
    const GoFigure cold = timeGo(form, phrase);
    // What the window spent after its first paint warming the word font's
    // faces (their common letters drawn once): measured again, after the
    // first GO, on the same font at a size nothing has drawn yet.
    double warming = 0;
    {
        QFont unused = ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")).value(0)
                           ? ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")).constFirst()->font()
                           : QApplication::font();
        unused.setPointSizeF(unused.pointSizeF() + 3);
        QElapsedTimer t;
        t.start();
        WordItemDelegate::loadFaces(unused, &form);
        warming = ms(t);
    }
    if (firstOnly) {
        std::printf("first GO after start: %.1f ms GO + %.1f ms paint = %.1f ms; interface thread %.1f ms;"
                    " faces warmed in %.1f ms\n",
                    cold.goMs, cold.paintMs, cold.goMs + cold.paintMs, cold.interfaceCpuMs, warming);
        return 0;
    }
    const GoFigure warm = timeGo(form, phrase);
    QStringList sizes;
    for (int s : cold.sizes)
        sizes << QString::number(s);
    std::printf("GO Alpha 3 \"%s\": columns of %s words\n", qPrintable(phrase), qPrintable(sizes.join(", ")));
    std::printf("  first GO after start:                    %.1f ms GO + %.1f ms paint = %.1f ms\n"
                "    (the GO started once the thesaurus, opened on its own thread when the window was\n"
                "    up, was ready, %.1f ms after; the word font's faces were loaded then too)\n",
                cold.goMs, cold.paintMs, cold.goMs + cold.paintMs, openedAfter);
    std::printf("    (of which the interface thread's processor time: %.1f ms)\n", cold.interfaceCpuMs);
    std::printf("    (warming the word font's faces after the first paint, once: %.1f ms, measured on a\n"
                "    size not drawn before)\n",
                warming);
    std::printf("  second GO (lookups cached):              %.1f ms GO + %.1f ms paint = %.1f ms\n",
                warm.goMs, warm.paintMs, warm.goMs + warm.paintMs);
    double atOnceGo = 0, atOncePaint = 0;
    if (firstGoAtOnce(argv[0], &atOnceGo, &atOncePaint))
        std::printf("  first GO clicked as the window is up:    %.1f ms GO + %.1f ms paint = %.1f ms\n"
                    "    (a fresh process; the GO waits for what is left of the opening)\n",
                    atOnceGo, atOncePaint, atOnceGo + atOncePaint);
    else
        std::printf("  (the run with GO clicked at once failed)\n");
    printOpening();
    printGermanStems(form);

    // Building and showing one column of N words, and scrolling through it,
    // in the font of the GO columns.
    const QList<ResultColumn *> made = ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea"));
    const QFont wordFont = made.isEmpty() ? QApplication::font() : made.constFirst()->font();
    for (int n : {3000, 10000}) {
        QList<ColumnWord> words;
        words.reserve(n);
        for (int i = 0; i < n; ++i)
            words.append({QStringLiteral("word%1").arg(i), i % 3});
        QScrollArea area;
        area.resize(700, 600);
        area.show();
        waitExposed(area);
        QElapsedTimer t;
        t.start();
        ResultColumn *column = ResultColumn::create(&area, 0, QStringLiteral("  bench"), wordFont);
        column->complete();
        column->fill(words);
        QCoreApplication::processEvents();
        area.repaint();
        column->list()->repaint();
        const double build = ms(t);
        QScrollBar *bar = column->list()->verticalScrollBar();
        const int steps = 200;
        t.restart();
        for (int i = 0; i < steps; ++i) {
            bar->setValue(bar->maximum() * i / steps);
            column->list()->viewport()->repaint();
        }
        if (column->list()->viewport()->height() < 100 || bar->maximum() == 0)
            std::printf("(column not laid out: figures void)\n");
        const double scroll = ms(t) / steps;
        std::printf("column of %d words: built and painted in %.1f ms; one scroll step with repaint %.2f ms\n",
                    n, build, scroll);
    }
    std::printf("ratio (first GO on screen / 40 ms goal): %.2f\n", (cold.goMs + cold.paintMs) / 40.0);
    std::printf("ratio (second GO on screen / 30 ms goal): %.2f\n", (warm.goMs + warm.paintMs) / 30.0);
    return 0;
}
