#pragma once
#include <QString>
#include <QVersionNumber>

// Whether a newer version of the program has been published.  The update
// information file is an ini text:
//   [Update]
//   Version=1.2.0.0
//   URL=https://example.org/download
//   Notes=What is new (a "\n" in the text starts a new line)
struct UpdateInfo
{
    bool reached = false; // the file was fetched and names a usable version
    bool newer = false; // the published version is newer than the program's
    QString version;    // the published version as written in the file
    QString url;        // where to get it (http or https only; else empty)
    QString notes;
};

// The program's own version (major.minor.patch.tweak).
QVersionNumber programVersion();

// Reads an update information text.  A text without a usable [Update]
// Version gives newer = false with empty fields.
UpdateInfo parseUpdateInfo(const QString &iniText, const QVersionNumber &versionOfProgram);

// Fetches the update information file at `updateUrl` (blocking, short
// time-outs) and reads it.  Any failure (no address, no reply, an HTTP
// error, a garbled file) gives "no update" (newer = false) with reached =
// false, so that a failed check is not mistaken for "up to date".
UpdateInfo checkForUpdate(const QString &updateUrl, const QVersionNumber &versionOfProgram);
