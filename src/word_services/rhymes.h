#pragma once
#include <QString>
#include <QStringList>

// The rhyme service's request and reply.

// base + "?function=getRhymes&word=" + word + "&lang=" + lang, the word and
// the language code URL-encoded.
QString rhymesRequestUrl(const QString &base, const QString &word, const QString &lang);

// At most this many rhymes are taken from a reply.
inline constexpr int kMaxRhymesTaken = 1000;
// A rhyme reply longer than this is refused (a real one is a few kilobytes).
inline constexpr qsizetype kMaxRhymesReplyBytes = 1024 * 1024;

// The "word" value of every result (the first kMaxRhymesTaken) of the reply (a JSON array of objects),
// in the service's order, duplicates kept, words that are blank after
// trimming or hold text that could not be read (invalid UTF-8 in the reply,
// half a surrogate pair, control characters) left out.  A reply that is not such JSON gives an empty list.
QStringList parseRhymesReply(const QString &body);

// True when there is nothing to show a window for: the fetch failed or the
// reply is blank.
bool rhymesReplyIsBlank(const QString &body);

// The reply body of the rhyme service for `url`, or an empty text when it
// cannot be had: 10 s connect and 30 s total time-outs, kMaxRhymesReplyBytes.
QString fetchRhymesReply(const QString &url);

// The language code of the request: the target language when the language
// router is on, the source language otherwise.
QString rhymesLanguage(bool router, const QString &from, const QString &to);
