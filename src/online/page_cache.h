#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "base/result.h"

// The information pages of the maker's web site: where each one comes from,
// the name of its copy in the cache folder and the page shipped with the
// program that stands in when neither can be had.
namespace pages {

struct PageInfo
{
    const char *browser;   // "infoView" .. "supportView"
    const char *path;      // page path below the language folder, "/index.html"
    const char *cacheName; // name of the cached copy; empty: never cached
    const char *shipped;   // page shipped with the program (":/pages/...")
};

// infoView, helpView, aboutView, contactsView, settingsView, supportView, helpBanner, aboutBanner, contactBanner: the info view, the five body
// views and the three banner views.
const QList<PageInfo> &allPages();
// The entry of a view ("helpView"); nullptr for an unknown name.
const PageInfo *pageOf(const QString &browser);

// siteUrl + "/l/" + languageCode + pagePath; a trailing '/' of siteUrl is
// dropped, and an empty language code counts as "en".
QString pageAddress(const QString &siteUrl, const QString &languageCode, const QString &pagePath);

// Full path of a cached copy: cacheFolder + "/" + cacheName.
QString cacheFile(const QString &cacheFolder, const QString &cacheName);

// Writes `html` to `fileName` atomically: the earlier file is replaced only
// once the new one is complete.  An empty text is not written (a page that
// did not load must not replace a good copy).  Missing folders are created.
// The copy is a cache file (atomicfile::writeCache): no link at its name is
// followed, and a link or another's file there is replaced.
Result<void> writeCacheCopy(const QString &fileName, const QByteArray &html);

// The text of a local page (a file path, a "file:" address or a ":/"
// resource), decoded as UTF-8 unless the page declares another charset.
// Empty when it cannot be read.  Files larger than 16 MiB are not read.
QString readLocalPage(const QString &pathOrUrl, bool *ok = nullptr);

// The text of a page's bytes: by the charset of `contentType` when it
// declares one, else by the charset of the page's meta tag, else UTF-8.
QString decodePage(const QByteArray &bytes, const QByteArray &contentType = QByteArray());
// The bytes of a page's text in the charset its meta tag declares (when Qt
// knows it and it can hold every character), else UTF-8.
QByteArray encodePage(const QString &html);

// The pictures of a page: the src of every <img>, in page order, each once,
// with character references (&amp;) decoded; at most `limit` of them.
QStringList pictureSources(const QString &html, int limit = 32);
// The page with the src of every <img> found in `replacements` (keyed by
// the decoded src) put in its place.
QString replacePictureSources(const QString &html, const QHash<QString, QString> &replacements);
// The file a picture is kept in beside a cached page: a hash of its
// address, with the address's picture suffix when it has a known one.
QString pictureFileName(const QString &address);
// The folder of a cached page's pictures: "index.html" -> "index_files".
QString picturesFolderName(const QString &cacheFileName);

// True for "http:" and "https:" addresses.
bool isWebAddress(const QString &text);

} // namespace pages
