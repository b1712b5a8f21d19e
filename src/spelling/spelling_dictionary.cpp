/*
 * Wraps Hunspell behind a Qt string interface, converting each word to the dictionary's declared
 * encoding before asking and decoding the answers back. open first checks the file pair cheaply so
 * that a damaged .dic is never handed to Hunspell. PersonalWordList keeps the user's words in a
 * UTF-8 file, read afresh on each call and rewritten whole when a word is added.
 */
#include "spelling/spelling_dictionary.h"

#include "base/atomic_file.h"
#include "base/data_file_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include <hunspell/hunspell.hxx>

using data_file_text::Codec;
using data_file_text::codecOf;
using data_file_text::decodeText;
using data_file_text::encodeText;

namespace {

// Hunspell sizes its word table from the count on the first line of the
// .dic file: a count the file cannot hold would make it claim gigabytes.
bool dictionaryLooksSound(const QString &dicPath, const QString &affPath)
{
    const QFileInfo dic(dicPath);
    // A missing or empty file of either kind is refused before Hunspell sees it.
    if (dic.size() <= 0 || QFileInfo(affPath).size() <= 0)
        return false;
    QFile f(dicPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = f.readLine(256).trimmed();
    // A UTF-8 byte-order mark would stop the number from being read at the line's start.
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.mid(3);
    bool ok = false;
    const qint64 count = data_file_text::leadingNumber(first.constData(), first.constData() + first.size(), &ok);
    // The word count may not exceed the .dic's byte size: a 2,000-byte file claiming 50,000 words
    // is refused.
    return ok && count >= 0 && count <= dic.size();
}

} // namespace

SpellingDictionary::~SpellingDictionary() = default;

std::unique_ptr<SpellingDictionary> SpellingDictionary::open(const QString &dicPath, const QString &affPath)
{
    if (!dictionaryLooksSound(dicPath, affPath))
        return nullptr;
    std::unique_ptr<SpellingDictionary> d(new SpellingDictionary);
    d->m_speller = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                              QFile::encodeName(dicPath).constData());
    QByteArray codec =
        data_file_text::normalisedCodecName(QByteArray::fromStdString(d->m_speller->get_dict_encoding()));
    // When the declared encoding is not available for conversion, UTF-8 is used instead.
    if (!data_file_text::codecAvailable(codec))
        codec = "UTF-8";
    d->m_codec = codec;
    return d;
}

void SpellingDictionary::addWord(const QString &word)
{
    QByteArray bytes;
    if (encodeText(codecOf(m_codec), m_codec, word, &bytes))
        m_speller->add(bytes.toStdString());
}

bool SpellingDictionary::check(const QString &word, QStringList *suggestions)
{
    QByteArray bytes;
    const Codec kind = codecOf(m_codec);
    const bool encodable = encodeText(kind, m_codec, word, &bytes);
    if (encodable && m_speller->spell(bytes.toStdString()))
        return true;
    if (!suggestions || !encodable)
        return false;
    for (const std::string &s : m_speller->suggest(bytes.toStdString()))
        suggestions->append(decodeText(kind, m_codec, s.data(), qsizetype(s.size())));
    return false;
}

QStringList SpellingDictionary::stems(const QString &word)
{
    QByteArray bytes;
    const Codec kind = codecOf(m_codec);
    QStringList out;
    if (word.isEmpty() || !encodeText(kind, m_codec, word, &bytes))
        return out;
    for (const std::string &s : m_speller->stem(bytes.toStdString())) {
        const QString stem = decodeText(kind, m_codec, s.data(), qsizetype(s.size()));
        // Empty stems, the word itself and repeats are dropped, keeping Hunspell's order of first
        // appearance.
        if (!stem.isEmpty() && stem != word && !out.contains(stem))
            out << stem;
    }
    return out;
}

// The list is the user's own file: at most 1 MB and 100,000 words are read,
// empty and overlong lines are skipped.
QStringList PersonalWordList::words() const
{
    QStringList out;
    QFile f(m_path);
    if (m_path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return out;
    // Only the first mebibyte is read; the rest of the file is ignored.
    const QByteArray data = f.read(1 << 20);
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString w = line.trimmed();
        // Lines are trimmed, so the carriage returns of a Windows-style file vanish too.
        if (!w.isEmpty() && w.size() <= 100 && !out.contains(w))
            out.append(w);
        if (out.size() >= 100000)
            break;
    }
    return out;
}

QString PersonalWordList::add(const QString &word) const
{
    if (m_path.isEmpty())
        return QString();
    // The list is read fresh, so words written to the file since the last read survive the
    // rewrite.
    QStringList list = words();
    if (list.contains(word))
        return QString();
    list.append(word);
    // The folder is created first so the first addition works where the list does not exist yet.
    QDir().mkpath(QFileInfo(m_path).path());
    // The whole list is rewritten through atomicfile::write with a trailing newline, and its
    // message is returned.
    return atomicfile::write(m_path, (list.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()).message();
}
