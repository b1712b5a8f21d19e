#pragma once
#include <QString>
#include <Qt>

// The rules of the editor's file drops: which dropped files are pictures,
// which are documents to open, and which effect a drag gets from the keys
// held down.
namespace droprules {

// The picture extensions recognised in drops, as one list text.
QString pictureExtensionList();

// True when the file's extension (compared without regard to case) is one
// of the list's entries as a whole: ".png" is a picture, ".pn", ".jp" or ".c"
// is not.  A file without an extension is never a picture.
bool isPictureFile(const QString &path);

// True when the file has the extension ".rtf" in any letter case.
bool isRtfFile(const QString &path);

// The effect of a drag over the editor: Ctrl and Shift link, Ctrl copies,
// Alt moves; otherwise a drag that started in this editor moves and any
// other copies.  Shift alone changes nothing.
Qt::DropAction chooseEffect(Qt::KeyboardModifiers keys, bool dragStartedHere);

// The effect offered to the source: the chosen one when the source allows
// it, otherwise Qt::IgnoreAction (the drop is refused).
Qt::DropAction allowedEffect(Qt::KeyboardModifiers keys, bool dragStartedHere, Qt::DropActions allowed);

} // namespace droprules
