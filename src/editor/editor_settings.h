#pragma once
#include <QColor>
#include <QString>
#include <optional>

#include "base/gui/stored_color.h"
#include "base/result.h"
#include "editor/char_style.h"

// The editor's keys in the plain ".ini" settings file: the font of the
// selection, the first-line indent and the backup schedule.  Each editor
// window reads them at its first show; the main window writes them from the
// shown editor at shut-down.
struct EditorSettings
{
    QString fontName = QStringLiteral("Arial");  // "Font" "FontName"
    std::optional<QColor> fontColor;             // "Font" "FontColor"; none: the appearance's text colour
    int fontSize = 12;                           // "Font" "FontSize", points
    std::optional<CharStyles> fontStyle;         // "Font" "FontStyle", the flags' values
    std::optional<int> firstIndent;              // "Margins" "First", points
    int backupScheduled = -1;                    // "Backup" "Scheduled", list index; -1 none
    bool spellingAsYouType = true;               // "Spelling" "AsYouType", 1 on 0 off
    QString lastFolder;                          // "Folders" "Last": where Open and Save As start; empty: none yet

    // Reads the keys; a missing file, key or a value that is not a number
    // (or out of range) gives the default.  Never throws.
    static EditorSettings read(const QString &fileName);
    // Writes the keys in their order (the last folder only when known), in
    // one update of the file; fails with "Unable to write to <file>:
    // <reason>" when it cannot be written.  A colour or style left empty is
    // written as the default colour (536870912) or 0.
    Result<void> write(const QString &fileName) const;

    // The stored colour value: red in the lowest byte, then green, then blue.
    // System colours (negative), the default colour 0x20000000 and 0 give
    // none: earlier versions stored 0 (black) for the automatic colour, which
    // is the appearance's text colour (light on the dark appearances).
    static std::optional<QColor> colorFromValue(qint64 value);
    static int colorToValue(const QColor &color);

    static constexpr int kDefaultColorValue = storedcolor::kDefaultValue;
};
