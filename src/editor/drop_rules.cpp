/*
 * Implements the drop rules: a file counts as a picture or an RTF document by its last extension
 * alone, and a drag's effect comes from the held keys, filtered by what the source allows.
 */
#include "editor/drop_rules.h"

#include <QFileInfo>
#include <QStringList>

namespace droprules {

QString pictureExtensionList()
{
    return QStringLiteral("*.gif;*.cur;*.pcx;*.ani;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.gif;*.png;*.jpg;"
                          "*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf");
}

namespace {
// The extension with its dot in lower case, empty when there is none.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A name ending in a dot, such as "photo.", has no extension, and neither does a name from a
    // folder with a dotted name.
    if (dot < 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot).toLower();
}
} // namespace

bool isPictureFile(const QString &path)
{
    const QString ext = extensionOf(path);
    if (ext.isEmpty())
        return false;
    // Split once, on first use.
    static const QStringList entries = pictureExtensionList().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        // Each entry reads "*.ext".
        if (entry.mid(1).compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isRtfFile(const QString &path)
{
    return extensionOf(path) == QLatin1String(".rtf");
}

Qt::DropAction chooseEffect(Qt::KeyboardModifiers keys, bool dragStartedHere)
{
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    const bool alt = keys.testFlag(Qt::AltModifier);
    // Checked before Ctrl alone, which would otherwise take Ctrl+Shift as copy.
    if (ctrl && shift)
        return Qt::LinkAction;
    if (ctrl)
        return Qt::CopyAction;
    if (alt)
        return Qt::MoveAction;
    return dragStartedHere ? Qt::MoveAction : Qt::CopyAction;
}

Qt::DropAction allowedEffect(Qt::KeyboardModifiers keys, bool dragStartedHere, Qt::DropActions allowed)
{
    const Qt::DropAction effect = chooseEffect(keys, dragStartedHere);
    // For example, Alt chooses Move; a source allowing only Copy gets Qt::IgnoreAction.
    return allowed.testFlag(effect) ? effect : Qt::IgnoreAction;
}

} // namespace droprules
