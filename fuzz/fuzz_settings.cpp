// Feeds arbitrary bytes to the settings reader as a settings file, reads
// every key of the sections the bytes name, then writes one key and reads
// it back.  A key the reader lists must read as present; a write must keep
// every other key as it was.  Run from the build folder:
//   ./fuzz_settings -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus/ ../tests/data/settings_fuzz
#include "base/ini_file.h"
#include "fuzz_scratch.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

QString g_folder;

const QString kSection = QStringLiteral("fuzz written section");
const QString kKey = QStringLiteral("fuzz written key");

// The section names the bytes show, as a reader of the file would see them.
QStringList sectionNames(const QByteArray &bytes)
{
    QStringList names;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.contains(']') && names.size() < 64)
            names.append(QString::fromUtf8(trimmed.mid(1, trimmed.indexOf(']') - 1)).trimmed());
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = fuzzscratch::makeFolder("fuzz_settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = g_folder + QStringLiteral("/settings.ini");
    fuzzscratch::writeWhole(path, bytes.constData(), bytes.size());
    QList<QPair<QPair<QString, QString>, QString>> seen;
    {
        IniFile ini(path);
        if (!ini.problem())
            std::abort(); // a small regular file is always readable
        for (const QString &section : sectionNames(bytes)) {
            if (!ini.sectionExists(section) || section.compare(kSection, Qt::CaseInsensitive) == 0)
                continue;
            for (const QString &key : ini.readSection(section)) {
                if (!ini.valueExists(section, key))
                    std::abort();
                const QString value = ini.readString(section, key, QStringLiteral("\x01"));
                if (value != ini.readString(section, key, QStringLiteral("\x02")))
                    std::abort(); // a listed key fell back to the default
                (void)ini.readInteger(section, key, 0);
                (void)ini.readBool(section, key, false);
                seen.append({{section, key}, value});
            }
        }
        if (!ini.writeString(kSection, kKey, QStringLiteral("written")))
            std::abort();
    }
    // A fresh reader sees the written key and every key that was there.
    IniFile again(path);
    if (again.readString(kSection, kKey, QString()) != QStringLiteral("written"))
        std::abort();
    for (const auto &entry : seen)
        if (again.readString(entry.first.first, entry.first.second, QStringLiteral("\x01")) != entry.second)
            std::abort();
    QFile::remove(path);
    return 0;
}
