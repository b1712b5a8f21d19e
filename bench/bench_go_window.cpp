// GO in the real main window (offscreen) over the installed en_US thesaurus:
// how long until the columns are on screen, the first GO after start (the
// thesaurus opened on the way) and the second, and how long a column of
// some thousand words takes to build and to scroll through.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QPushButton>
#include <cstdio>

#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "thesaurus/language_table.h"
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

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct GoFigure
{
    double goMs = 0;
    double paintMs = 0;
    QList<int> sizes;
};

GoFigure timeGo(MainWindow &form, const QString &phrase)
{
    GoFigure f;
    child<QComboBox>(form, "levelBox")->setCurrentIndex(2);
    child<QLineEdit>(form, "phraseEdit")->setText(phrase);
    QElapsedTimer t;
    t.start();
    child<QPushButton>(form, "goButton")->click();
    f.goMs = ms(t);
    // On screen: the results area shown, laid out and painted.
    QCoreApplication::processEvents();
    child<QScrollArea>(form, "columnsArea")->repaint();
    for (ResultColumn *c : ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")))
        c->repaint();
    f.paintMs = ms(t) - f.goMs;
    for (ResultColumn *c : ResultColumn::columnsOf(child<QScrollArea>(form, "columnsArea")))
        f.sizes << c->words()->count();
    return f;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    ProgramPaths paths(dir.path() + "/bin/ideaburst", dir.path() + "/user");
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.systemLanguageName = QStringLiteral("English (United States)");
    options.userLanguageId = QStringLiteral("en");
    MainWindow form(paths, options);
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
    const GoFigure cold = timeGo(form, phrase);
    const GoFigure warm = timeGo(form, phrase);
    QStringList sizes;
    for (int s : cold.sizes)
        sizes << QString::number(s);
    std::printf("GO Alpha 3 \"%s\": columns of %s words\n", qPrintable(phrase), qPrintable(sizes.join(", ")));
    std::printf("  first GO (thesaurus loaded on the way): %.1f ms GO + %.1f ms paint = %.1f ms\n",
                cold.goMs, cold.paintMs, cold.goMs + cold.paintMs);
    std::printf("  second GO (lookups cached):              %.1f ms GO + %.1f ms paint = %.1f ms\n",
                warm.goMs, warm.paintMs, warm.goMs + warm.paintMs);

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
    std::printf("ratio (second GO on screen / 500 ms goal): %.2f\n", (warm.goMs + warm.paintMs) / 500.0);
    std::printf("ratio (first GO on screen / 60 ms goal): %.2f\n", (cold.goMs + cold.paintMs) / 60.0);
    return 0;
}
