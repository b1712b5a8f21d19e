// Offline translation and rhymes: a language-router GO in the real main
// window (offscreen) with Apertium English->Spanish at Quick Match, one warm
// Apertium translation, one offline rhyme lookup from the CMU dictionary
// (the first of the process, and later ones), and how fast a translator
// reply nested 100,000 levels deep is refused.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/ui/main_window.h"
#include "base/program_paths.h"
#include "word_services/apertium.h"
#include "word_services/service_xml.h"
#include "word_services/offline_rhymes.h"
#include "online/services_config.h"
#include "thesaurus/ui/result_column.h"

namespace {

// Converts the nanosecond count to milliseconds as a double, keeping the fractions of a
// millisecond that QElapsedTimer::elapsed() would drop.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// This thread's processor time: on a machine shared with other work the
// wall clock also counts the time spent waiting for a core.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are folded into milliseconds: 2 s and 500,000 ns give 2000.5 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes the vector by value, so sorting leaves the caller's copy as it was; with an even count it
// picks the upper of the two middle values (24 timings give index 12), and with none it gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the event loop in 5 ms steps for up to 5 s until the native window exists and is exposed;
// windowHandle() is checked first because it is null until the platform window is made.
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

// "ok" only when the value is strictly below the goal: 30 ms against a goal of 20 prints ratio
// 1.50 and OVER.
void verdict(const char *what, double value, double goal)
{
    std::printf("%-52s %9.2f ms   goal < %6.1f ms   ratio %.2f  %s\n", what, value, goal, value / goal,
                value < goal ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt's test mode sends the standard writable locations to separate test folders, so what this
    // run writes stays out of the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    {
        // The load average is printed first so the figures can be read against how busy the
        // machine was; the line from /proc/loadavg keeps its own newline, so the format adds none.
        QFile load(QStringLiteral("/proc/loadavg"));
        if (load.open(QIODevice::ReadOnly))
            std::printf("load average: %s", load.readLine().constData());
    }
    const ServicesConfig services = ServicesConfig::defaults();

    // ---- rhymes: the first lookup of the process reads the whole file
    {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        const offlinerhymes::Result first = offlinerhymes::rhymesOf("cat", services.pronouncingDictionary, services.commonWords);
        const double cold = ms(t);
        // Thread processor time alongside wall time shows how much of the first lookup was work
        // and how much was waiting for a core or the disk.
        const double coldCpu = threadCpuMs() - cpu0;
        std::vector<double> later;
        // These five lookups come after the file has been read once, so their median (index 2 of
        // 5) is the steady cost.
        for (const char *w : {"orange", "table", "light", "station", "dream"}) {
            t.restart();
            offlinerhymes::rhymesOf(QString::fromLatin1(w), services.pronouncingDictionary, services.commonWords);
            later.push_back(ms(t));
        }
        std::printf("rhymes of \"cat\": %lld words, first: %s\n", qlonglong(first.rhymes.size()),
                    qPrintable(first.rhymes.mid(0, 8).join(", ")));
        verdict("offline rhyme lookup, first of the process", cold, 50);
        verdict("  the same, processor time of the thread", coldCpu, 50);
        verdict("offline rhyme lookup, median of 5 more", median(later), 50);
    }

    // ---- one warm Apertium translation
    {
        ApertiumTranslator translator(services.apertiumModes);
        QElapsedTimer t;
        t.start();
        // The first call is timed apart because it includes starting the pipeline; it is left out
        // of the warm figures.
        const QString first = translator.translate("house", "en", "es");
        const double start = ms(t);
        std::vector<double> warm;
        const QStringList words = {"house", "bright", "idea", "tree", "water", "good morning", "red car", "dog"};
        // Three rounds of eight words give the 24 timings the labels speak of.
        for (int round = 0; round < 3; ++round) {
            for (const QString &w : words) {
                t.restart();
                translator.translate(w, "en", "es");
                warm.push_back(ms(t));
            }
        }
        std::printf("house -> %s (pipeline start and first call %.0f ms)\n", qPrintable(first), start);
        verdict("warm offline translation en->es, median of 24", median(warm), 20);
        verdict("warm offline translation en->es, slowest of 24", *std::max_element(warm.begin(), warm.end()), 20);
    }

    // ---- router GO in the main window
    {
        // The settings file is written with Translator=offline before MainWindow is built, so the
        // window reads it at construction; its folder is made first because QFile does not create
        // folders.
        QTemporaryDir dir;
        ProgramPaths paths(dir.path() + "/bin/ideaburst", dir.path() + "/user");
        QDir().mkpath(QFileInfo(paths.editorSettingsFile()).absolutePath());
        QFile f(paths.editorSettingsFile());
        if (f.open(QIODevice::WriteOnly))
            f.write("[Services]\r\nTranslator=offline\r\n");
        f.close();
        MainWindowOptions options;
        options.isOnline = [] { return false; };
        options.systemLanguageName = QStringLiteral("English (United States)");
        options.wordSource.thesaurusFolders = {QStringLiteral("/usr/share/mythes")};
        MainWindow form(paths, options);
        form.resize(1300, 800);
        form.show();
        if (!waitExposed(form)) {
            std::puts("no window");
            return 1;
        }
        // Widgets are found by object name: router on, English to Spanish, and level index 0,
        // which the header calls Quick Match.
        form.findChild<QCheckBox *>("routerCheck")->setChecked(true);
        form.findChild<QComboBox *>("translateFromBox")->setCurrentText("en");
        form.findChild<QComboBox *>("translateToBox")->setCurrentText("es");
        form.findChild<QComboBox *>("levelBox")->setCurrentIndex(0);
        // Let the background warm-up load the pair.
        QElapsedTimer wait;
        wait.start();
        // A fixed three seconds, not a condition, so loading the pair falls outside every GO
        // timing.
        while (wait.elapsed() < 3000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        std::vector<double> gos;
        int columns = 0;
        for (int round = 0; round < 5; ++round) {
            // Even rounds use "bright new idea" and odd ones "good strong house", so no two GOs in
            // a row have the same phrase.
            form.findChild<QLineEdit *>("phraseEdit")->setText(round % 2 ? "good strong house" : "bright new idea");
            QElapsedTimer t;
            t.start();
            form.findChild<QPushButton *>("goButton")->click();
            QCoreApplication::processEvents();
            // One pass of the event loop, then repaint() paints the area and each column at once,
            // so each timing covers drawing the results and not only building them.
            form.findChild<QScrollArea *>("columnsArea")->repaint();
            for (ResultColumn *c : ResultColumn::columnsOf(form.findChild<QScrollArea *>("columnsArea")))
                c->repaint();
            gos.push_back(ms(t));
            // Only the last round's column count is kept and printed.
            columns = int(ResultColumn::columnsOf(form.findChild<QScrollArea *>("columnsArea")).size());
        }
        std::printf("router GO en->es, Quick Match: %d columns\n", columns);
        verdict("router GO of three words offline, on screen (median 5)", median(gos), 300);
        verdict("router GO of three words offline, slowest of 5", *std::max_element(gos.begin(), gos.end()), 300);
        form.close();
    }

    // ---- a reply nested 100,000 levels deep
    {
        // Builds a well-formed reply 100,000 elements deep inside the string root; only the time
        // until xmlBytesToStrings returns is reported, and the list it fills is not looked at.
        QByteArray xml = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">";
        for (int i = 0; i < 100000; ++i)
            xml += "<a>";
        for (int i = 0; i < 100000; ++i)
            xml += "</a>";
        xml += "</string>";
        QElapsedTimer t;
        t.start();
        QStringList list;
        ServiceXml::xmlBytesToStrings(xml, list, false);
        verdict("translator reply nested 100,000 deep, refused", ms(t), 100);
    }
    return 0;
}
