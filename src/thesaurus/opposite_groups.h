#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class WordNetDatabase;

// A word's opposites under the parts of speech they are opposites in, so
// that "good" shows "bad, evil" as a noun apart from "bad, ill" as an
// adjective: the definition window and the editor's Opposites list both
// head their groups so.
namespace oppositegroups {

struct Group
{
    // "noun", "verb", "adjective", "adverb"; empty: not known.
    QString partOfSpeech;
    QStringList words;
    // Not empty when these are the opposites of another word of which the
    // one looked up is an irregular form ("arrive" of "leave", for "left").
    QString form{};
    friend bool operator==(const Group &, const Group &) = default;
};

// `opposites` of `word` (a base form WordNet holds), each under the first
// part of speech in which WordNet names it an opposite of the word, else
// the first both words belong to (adverbs last); those WordNet cannot place
// come last,
// under no heading.  The groups go noun, verb, adjective, adverb; within a
// group the words keep their order.  Without a database: one group with no
// heading (empty when there are no opposites).
QList<Group> group(WordNetDatabase *database, const QString &word, const QStringList &opposites);

// True when the groups want headings: more than one of them, or one of
// another word's.  A single part of speech needs no heading above it.
bool wantHeadings(const QList<Group> &groups);
// The heading of a group as the lists show it: "Noun", "Adjective",
// "Verb, as a form of leave", and "Other" for the words of no known part
// of speech.
QString headingText(const Group &group);

} // namespace oppositegroups
