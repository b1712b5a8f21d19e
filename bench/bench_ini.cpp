// Figures of the settings files on a 50 MB ini (a long section of history
// lines before the sections the program reads, as a settings file grows
// when another tool keeps its lists in it):
//  (a) reading N keys the way the program does at start-up, one call per key,
//      against QSettings reading the same keys from the same file;
//  (b) writing five keys in one update, as the program does at exit.
// "--keys N" sets the number of keys read (40 unless told).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "base/ini_file.h"

namespace {

QByteArray bigIni(qint64 targetBytes)
{
    QByteArray data;
    data.reserve(targetBytes + 4096);
    data += "; settings\r\n[History]\r\n";
    for (int i = 0; data.size() < targetBytes; ++i)
        data += "Item" + QByteArray::number(i) + "=/home/j\xC3\xBCrgen/Documents/draft number "
                + QByteArray::number(i) + ".rtf\r\n";
    for (int s = 0; s < 10; ++s) {
        data += "\r\n[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 10; ++k)
            data += "Key" + QByteArray::number(k) + "=Caf\xC3\xA9 " + QByteArray::number(s * 10 + k) + "\r\n";
    }
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int keys = 40;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--keys")); i >= 0 && i + 1 < args.size())
        keys = args.at(i + 1).toInt();

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ideaburst.ini");
    const QByteArray data = bigIni(50 * 1000 * 1000);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::printf("bench_ini: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("ini of %.1f MB, %d keys read one call each\n", data.size() / 1e6, keys);

    QElapsedTimer t;
    t.start();
    {
        const IniFile ini(path);
        int found = 0;
        for (int i = 0; i < keys; ++i)
            found += !ini.readString(QStringLiteral("Section%1").arg(i / 10 % 10), QStringLiteral("Key%1").arg(i % 10),
                                     QString())
                          .isEmpty();
        if (found != keys)
            std::printf("bench_ini: only %d of %d keys found\n", found, keys);
    }
    const double ours = t.nsecsElapsed() / 1e6;
    std::printf("  IniFile reads:   %.1f ms\n", ours);

    t.restart();
    {
        const QSettings settings(path, QSettings::IniFormat);
        int found = 0;
        for (int i = 0; i < keys; ++i)
            found += !settings.value(QStringLiteral("Section%1/Key%2").arg(i / 10 % 10).arg(i % 10)).toString().isEmpty();
        if (found != keys)
            std::printf("bench_ini: QSettings found only %d of %d keys\n", found, keys);
    }
    const double peer = t.nsecsElapsed() / 1e6;
    std::printf("  QSettings reads: %.1f ms\n", peer);
    std::printf("  ratio IniFile / QSettings: %.2f\n", ours / peer);

    t.restart();
    {
        IniFile ini(path);
        ini.beginUpdate();
        for (int k = 0; k < 5; ++k)
            (void)ini.writeInteger(QStringLiteral("Section9"), QStringLiteral("Key%1").arg(k), k);
        if (const Result<void> written = ini.endUpdate(); !written) {
            std::printf("bench_ini: %s\n", qPrintable(written.message()));
            return 1;
        }
    }
    std::printf("  five keys written in one update: %.1f ms\n", t.nsecsElapsed() / 1e6);
    return 0;
}
