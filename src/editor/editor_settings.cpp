/*
 * Reads the editor's keys from the settings file into an EditorSettings and writes them back in
 * one update of the file. Each key that is missing, not a number or out of range keeps the
 * struct's default. Integers go through readInt, which tells a stored value from a missing key by
 * asking twice with two different defaults. Colours pass through colorFromValue and colorToValue.
 */
#include "editor/editor_settings.h"

#include "editor/editor_log.h"
#include "base/gui/stored_color.h"
#include "base/ini_file.h"

#include <climits>

namespace {
const QString kFont = QStringLiteral("Font");
const QString kMargins = QStringLiteral("Margins");
const QString kBackup = QStringLiteral("Backup");
const QString kSpelling = QStringLiteral("Spelling");
const QString kFolders = QStringLiteral("Folders");

// The integer stored under a key, or none when it is missing or no number.
std::optional<int> readInt(const IniFile &ini, const QString &section, const QString &key)
{
    // Worked cases: a stored 5 returns at once. A missing key gives INT_MIN, then INT_MAX, so
    // none. A stored INT_MIN gives INT_MIN both times.
    const int a = ini.readInteger(section, key, INT_MIN);
    if (a != INT_MIN)
        return a;
    // INT_MIN itself could be stored; ask again with another default.
    const int b = ini.readInteger(section, key, INT_MAX);
    if (b == INT_MIN)
        return b;
    return std::nullopt;
}
} // namespace

std::optional<QColor> EditorSettings::colorFromValue(qint64 value)
{
    if (value < 0 || value > 0xFFFFFF)
        return std::nullopt; // system colours, the default colour, nonsense
    if (value == 0)
        return std::nullopt; // earlier versions stored black for the automatic colour
    return storedcolor::fromRgbValue(quint32(value));
}

int EditorSettings::colorToValue(const QColor &color)
{
    return storedcolor::rgbValueOf(color);
}

EditorSettings EditorSettings::read(const QString &fileName)
{
    EditorSettings s;
    try {
        const IniFile ini(fileName);
        // A name that trims to empty or exceeds 256 characters leaves the default font name.
        const QString name = ini.readString(kFont, QStringLiteral("FontName"), s.fontName).trimmed();
        if (!name.isEmpty() && name.size() <= 256)
            s.fontName = name;
        if (const auto v = readInt(ini, kFont, QStringLiteral("FontColor")))
            s.fontColor = colorFromValue(*v);
        if (const auto v = readInt(ini, kFont, QStringLiteral("FontSize")); v && *v >= 1 && *v <= 1638)
            s.fontSize = *v;
        // Only the low four bits count: a stored 0x13 gives the styles of 3.
        if (const auto v = readInt(ini, kFont, QStringLiteral("FontStyle")))
            s.fontStyle = CharStyles::fromInt(*v & 0x0F);
        if (const auto v = readInt(ini, kMargins, QStringLiteral("First")); v && *v >= -1584 && *v <= 1584)
            s.firstIndent = *v;
        // Any number is kept as stored; no range is checked here.
        if (const auto v = readInt(ini, kBackup, QStringLiteral("Scheduled")))
            s.backupScheduled = *v;
        // Values other than 0 or 1 keep the default, on.
        if (const auto v = readInt(ini, kSpelling, QStringLiteral("AsYouType")); v && (*v == 0 || *v == 1))
            s.spellingAsYouType = *v == 1;
        const QString folder = ini.readString(kFolders, QStringLiteral("Last"), QString()).trimmed();
        // A missing key gives an empty folder; one over 4096 characters is left empty too.
        if (folder.size() <= 4096)
            s.lastFolder = folder;
    } catch (const std::exception &e) {
        // an unreadable file gives the defaults
        qCWarning(editorLog) << "the editor settings" << fileName << "cannot be read, the defaults stand:" << e.what();
    }
    // Also reached after an exception, so fields read before the failure keep what was read.
    return s;
}

Result<void> EditorSettings::write(const QString &fileName) const
{
    IniFile ini(fileName);
    // The writes inside the update only change the copy; endUpdate reports.
    ini.beginUpdate();
    (void)ini.writeString(kFont, QStringLiteral("FontName"), fontName);
    (void)ini.writeInteger(kFont, QStringLiteral("FontColor"), fontColor ? colorToValue(*fontColor) : kDefaultColorValue);
    (void)ini.writeInteger(kFont, QStringLiteral("FontSize"), fontSize);
    (void)ini.writeInteger(kFont, QStringLiteral("FontStyle"), fontStyle.value_or(CharStyles()).toInt());
    (void)ini.writeInteger(kMargins, QStringLiteral("First"), firstIndent.value_or(0));
    (void)ini.writeInteger(kBackup, QStringLiteral("Scheduled"), backupScheduled);
    (void)ini.writeInteger(kSpelling, QStringLiteral("AsYouType"), spellingAsYouType ? 1 : 0);
    // An empty folder writes nothing under Folders Last.
    if (!lastFolder.isEmpty())
        (void)ini.writeString(kFolders, QStringLiteral("Last"), lastFolder);
    return ini.endUpdate();
}
