// RTF figures: load and save of a generated 1 MB document (time, memory), and
// ideaburst-rtf converting a 250 KB document to text as a whole process beside
// LibreOffice's headless conversion of the same file, when soffice is installed.
#include "bench_support.h"
#include "editor/rtf/rtf_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads the number after `key` in /proc/self/status, where the kernel gives sizes in kB: for
// "VmHWM:   51200 kB" it returns 51200, and -1 when the file cannot be opened or no line starts
// with `key`.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

// Wall time of one whole process, start included, returned even when the run failed; `*ok` is
// false on a timeout after 300 s, a crash or a nonzero exit code.
double runMs(const QString &program, const QStringList &args, const QString &dir, bool *ok)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    *ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return double(t.nsecsElapsed()) / 1e6;
}

QStringList lines(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList out = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QString &l : out)
        while (l.startsWith(u' '))
            l.remove(0, 1);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;

    // 1. Load and save of 1 MB.
    const QByteArray big = benchsupport::wordPadDocument(1 << 20);
    // Taken after the 1 MB source is generated, so the difference to the peak below is what
    // loading adds.
    const long rssBefore = statusKb("VmRSS:");
    std::vector<double> loads, saves;
    QByteArray written;
    long hwmAfterLoad = 0;
    int blocks = 0;
    // Three rounds, each on a fresh QTextDocument; `blocks` and `written` keep the last round's
    // values for the report.
    for (int i = 0; i < 3; ++i) {
        QTextDocument doc;
        QElapsedTimer t;
        t.start();
        rtf::read(big, &doc);
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        // VmHWM is the process's peak resident size so far, so it never falls between rounds.
        hwmAfterLoad = std::max(hwmAfterLoad, statusKb("VmHWM:"));
        blocks = doc.blockCount();
        t.restart();
        written = rtf::write(&doc);
        saves.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Read after the last save, so this peak also covers the written RTF held in `written`.
    const long hwmAfterSave = statusKb("VmHWM:");
    std::printf("rtf 1MB document: %lld bytes, %d paragraphs\n", (long long)big.size(), blocks);
    std::printf("  load (rtf::read)   median %.1f ms\n", benchsupport::median(loads));
    std::printf("  save (rtf::write)  median %.1f ms, %lld bytes written\n", benchsupport::median(saves),
                (long long)written.size());
    std::printf("  memory: RSS before %ld KB, peak after load %ld KB (+%ld KB), peak after save %ld KB\n",
                rssBefore, hwmAfterLoad, hwmAfterLoad - rssBefore, hwmAfterSave);

    // 2. ideaburst-rtf against LibreOffice on 250 KB.
    const QString input = tmp.filePath(QStringLiteral("doc250.rtf"));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(benchsupport::wordPadDocument(250 * 1024));
    }
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf");
    std::vector<double> ours;
    bool ok = true;
    // Stops at the first failed run; the failure message then ends the benchmark.
    for (int i = 0; i < 5 && ok; ++i)
        ours.push_back(runMs(tool, {input, tmp.filePath(QStringLiteral("ours.txt"))}, tmp.path(), &ok));
    if (!ok) {
        std::printf("ideaburst-rtf failed (build the ideaburst-rtf target)\n");
        return 1;
    }
    std::printf("ideaburst-rtf 250KB -> txt: median %.1f ms (whole process)\n", benchsupport::median(ours));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("soffice not installed: no comparison\n");
        return 0;
    }
    // A profile of its own inside the temporary directory, made by the first conversion below.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + tmp.filePath(QStringLiteral("lo"));
    const QString loDir = tmp.filePath(QStringLiteral("lo-out"));
    auto loArgs = [&](const QString &file) {
        return QStringList{profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), loDir, file};
    };
    // Untimed, so that the profile's creation stays out of the medians.
    runMs(soffice, loArgs(input), tmp.path(), &ok); // first run creates the profile
    // soffice exits with 0 when it cannot load the file (libreoffice-core
    // without its Writer reads no RTF): only its output says it converted.
    if (!QFileInfo::exists(loDir + QStringLiteral("/doc250.txt"))) {
        std::printf("soffice made no text of the document (is libreoffice-writer installed?): no comparison\n");
        return 0;
    }
    std::vector<double> lo;
    // Each timed run converts the same file again, overwriting doc250.txt in `loDir`.
    for (int i = 0; i < 3 && ok; ++i)
        lo.push_back(runMs(soffice, loArgs(input), tmp.path(), &ok));
    if (!ok) {
        std::printf("soffice conversion failed\n");
        return 0;
    }
    std::printf("soffice --headless --convert-to txt 250KB: median %.1f ms (profile already made)\n", benchsupport::median(lo));
    std::printf("ratio ideaburst-rtf / soffice: %.3f (goal <= 0.2)\n", benchsupport::median(ours) / benchsupport::median(lo));

    // Same text from LibreOffice for the source and for what our writer wrote.
    QFile src(tmp.filePath(QStringLiteral("ours.txt")));
    src.open(QIODevice::ReadOnly);
    // The text from the last of ideaburst-rtf's five runs, compared line by line with
    // LibreOffice's text of the same source.
    const QStringList ourLines = lines(src.readAll());
    QFile loText(loDir + QStringLiteral("/doc250.txt"));
    loText.open(QIODevice::ReadOnly);
    const QStringList loLines = lines(loText.readAll());
    std::printf("LibreOffice text of the source equals ours: %s (%lld lines)\n",
                loLines == ourLines ? "yes" : "NO", (long long)ourLines.size());

    const QString rewritten = tmp.filePath(QStringLiteral("rewritten.rtf"));
    // Converts the source again, this time to RTF, so LibreOffice's text of that output can be
    // checked against the text ideaburst-rtf itself produced.
    QProcess::execute(tool, {input, rewritten});
    runMs(soffice, loArgs(rewritten), tmp.path(), &ok);
    QFile reText(loDir + QStringLiteral("/rewritten.txt"));
    reText.open(QIODevice::ReadOnly);
    const QStringList reLines = lines(reText.readAll());
    // A match means that LibreOffice reads the same text from the written RTF as ideaburst-rtf
    // produced from the source.
    std::printf("LibreOffice text of our written RTF equals ours: %s\n", reLines == ourLines ? "yes" : "NO");
    return 0;
}
