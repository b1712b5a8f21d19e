#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The names of the files in `folder` that are regular files or links to
// them, hidden ones left out, sorted as QStringList::sort() sorts: what
// QDir::entryList(QDir::Files, QDir::Name) lists, for the folders the
// word data, the translators and the dictionaries are looked for in at
// every start.  QDir makes a file information object of every entry and a
// pattern of every name filter, which cost a start more than the listing;
// here `accept`, when given, tests a name before its file is looked at,
// and only a link, or an entry the folder does not say the type of, is
// looked at.  With `readableOnly` a file this user may not read is left
// out too (QDir::Readable).  Empty when the folder cannot be read.
QStringList regularFileNames(const QString &folder, const std::function<bool(const QString &name)> &accept = {},
                             bool readableOnly = false);
