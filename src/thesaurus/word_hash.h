#pragma once
#include <QHashFunctions>
#include <QString>

// The hash of a word for the tables GO fills by the thousand (the synonym
// cache, the word set of a column): FNV-1a over its UTF-16 units from a
// seed, finished by a 64-bit mixer so that every bit of it counts in the
// low bits a table uses.  Several times cheaper than qHash(QString) where Qt
// hashes strings with SipHash (a processor without AES instructions), and
// seeded per process (Qt's own seed) so that a crafted thesaurus cannot
// know which of its words share a slot.
namespace wordhash {

inline quint64 finished(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

inline quint64 start(size_t seed) { return 0xcbf29ce484222325ull ^ quint64(seed); }

inline quint64 step(quint64 h, char16_t unit) { return (h ^ unit) * 0x100000001b3ull; }

inline quint64 of(const QString &word, size_t seed)
{
    quint64 h = start(seed);
    for (const QChar c : word)
        h = step(h, c.unicode());
    return finished(h);
}

inline size_t processSeed() { return size_t(QHashSeed::globalSeed()); }

} // namespace wordhash

// A word as the key of a QHash, hashed as above.
struct WordKey
{
    QString text;
    WordKey(const QString &word) : text(word) {} // implicit: a word stands for its key
    bool operator==(const WordKey &other) const { return text == other.text; }
};

inline size_t qHash(const WordKey &key, size_t seed) noexcept { return size_t(wordhash::of(key.text, seed)); }
