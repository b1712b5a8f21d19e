#pragma once
#include <QString>
#include <QStringList>

// The names of the files in `folder` that are regular files or links to
// them, hidden ones left out, sorted as QStringList::sort() sorts: what
// QDir::entryList(QDir::Files, QDir::Name) lists, for the folders the
// translators look in at every start.  QDir makes a file information object
// of every entry and a pattern of every name filter, which cost a start
// more than the listing; here a link, or an entry the folder does not say
// the type of, is the only one looked at.  Empty when the folder cannot be
// read.
QStringList regularFileNames(const QString &folder);
