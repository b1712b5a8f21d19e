#include "thesaurus/word_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include <cstdio>
#include <mythes.hxx>
#include <hunspell/hunspell.hxx>

// ---------------------------------------------------------------------------
// Terms of a meaning line

namespace thesaurus_terms {

namespace {

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(uchar(c)); }

// " (antonym)" anywhere in the term, ASCII letters in any case.  Works on
// QString and on the encoded bytes alike (the marker is ASCII).
template <typename Ch>
bool hasAntonymMark(const Ch *s, qsizetype n)
{
    static const char mark[] = " (antonym)";
    constexpr qsizetype m = sizeof(mark) - 1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (unit(s[i]) != u' ' || unit(s[i + 1]) != u'(')
            continue;
        qsizetype k = 2;
        while (k < m) {
            char16_t c = unit(s[i + k]);
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != char16_t(mark[k]))
                break;
            ++k;
        }
        if (k == m)
            return true;
    }
    return false;
}

// Length of the term without its trailing annotations in parentheses.
template <typename Ch>
qsizetype keptLength(const Ch *s, qsizetype n)
{
    while (n > 0 && unit(s[n - 1]) == u')') {
        int depth = 0;
        qsizetype open = -1;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const char16_t c = unit(s[i]);
            if (c == u')') {
                ++depth;
            } else if (c == u'(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open <= 0)
            break; // unbalanced, or the annotation starts the term
        qsizetype cut = open;
        while (cut > 0 && unit(s[cut - 1]) == u' ')
            --cut;
        if (cut == open || cut == 0)
            break; // "word(s)", or nothing but blanks before it
        n = cut;
    }
    return n;
}

} // namespace

bool isAntonym(const QString &term) { return hasAntonymMark(term.constData(), term.size()); }

QString stripAnnotations(const QString &term) { return term.left(keptLength(term.constData(), term.size())); }

QStringList synonymsOfMeaning(const QStringList &terms)
{
    QStringList out;
    out.reserve(terms.size());
    for (const QString &term : terms) {
        if (isAntonym(term))
            continue;
        QString s = stripAnnotations(term);
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

QString localeOfThesaurusFile(const QString &fileName)
{
    static const QRegularExpression re(
        QStringLiteral("^th_([A-Za-z]{2,3}(?:_[A-Za-z0-9]+)*?)(?:_v\\d+)?\\.idx$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString localeOfDictionaryFile(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3}(?:_[A-Z]{2})?)\\.dic$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace thesaurus_terms

// ---------------------------------------------------------------------------
// Text conversion between the data file's encoding and QString

namespace {

enum class Codec { Utf8, Latin1, Other };

Codec codecOf(const QByteArray &name)
{
    const auto e = QStringConverter::encodingForName(name.constData());
    if (e && *e == QStringConverter::Utf8)
        return Codec::Utf8;
    if (e && *e == QStringConverter::Latin1)
        return Codec::Latin1;
    return Codec::Other;
}

// Encoding names as the data files spell them, made acceptable to the
// converters ("MICROSOFT-CP1251" -> "CP1251").
QByteArray normalisedCodecName(QByteArray name)
{
    if (name.startsWith("\xEF\xBB\xBF")) // a byte-order mark before the name
        name = name.mid(3);
    name = name.trimmed();
    if (name.toUpper().startsWith("MICROSOFT-"))
        name = name.mid(10);
    return name;
}

bool codecAvailable(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    if (codecOf(name) != Codec::Other)
        return true;
    return QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid();
}

QString decodeText(Codec kind, const QByteArray &codec, const char *data, qsizetype size)
{
    switch (kind) {
    case Codec::Utf8: return QString::fromUtf8(data, size);
    case Codec::Latin1: return QString::fromLatin1(data, size);
    case Codec::Other: break;
    }
    QStringDecoder d(codec.constData());
    return d.decode(QByteArrayView(data, size));
}

// The text in the file's encoding; false when it cannot be written there
// (such a word cannot be in the file).
bool encodeText(Codec kind, const QByteArray &codec, const QString &text, QByteArray *out)
{
    switch (kind) {
    case Codec::Utf8:
        *out = text.toUtf8();
        return true;
    case Codec::Latin1:
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *out = text.toLatin1();
        return true;
    case Codec::Other: break;
    }
    QStringEncoder e(codec.constData());
    *out = e.encode(text);
    if (e.hasError())
        return false;
    return decodeText(kind, codec, out->constData(), out->size()) == text;
}

// atoi as the reader applies it: blanks, a sign, digits; clamped.
qint64 leadingNumber(const char *p, const char *end, bool *ok)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    qint64 v = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        digits = true;
        if (v < (qint64(1) << 40))
            v = v * 10 + (*p - '0');
        ++p;
    }
    *ok = digits;
    return negative ? -v : v;
}

// Sizes of the reader's line buffers (mythes.hxx): a longer line would be
// read in pieces.
constexpr qsizetype kMaxIndexLine = MAX_WD_LEN - 2;
constexpr qsizetype kMaxDataLine = MAX_LN_LEN - 3;
constexpr qint64 kMaxMeanings = 100000;
constexpr qint64 kMaxIndexFile = 256ll * 1024 * 1024;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// ThesaurusFile

ThesaurusFile::~ThesaurusFile() = default;

bool ThesaurusFile::check(const QString &idxPath, const QString &datPath, QString *error)
{
    const QString idxName = QFileInfo(idxPath).fileName();
    QFile idx(idxPath);
    if (!idx.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1 cannot be opened").arg(idxName));
    if (idx.size() > kMaxIndexFile)
        return fail(error, QStringLiteral("%1 is too large").arg(idxName));
    const QByteArray index = idx.readAll();

    QFile dat(datPath);
    if (!dat.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1 cannot be opened").arg(QFileInfo(datPath).fileName()));
    const qint64 datSize = dat.size();
    const QString datName = QFileInfo(datPath).fileName();
    const uchar *data = datSize > 0 ? dat.map(0, datSize) : nullptr;
    QByteArray datCopy;
    if (datSize > 0 && !data) {
        datCopy = dat.readAll();
        data = reinterpret_cast<const uchar *>(datCopy.constData());
    }

    // Index: encoding, count, then "word|offset" lines up to the first
    // empty line, as the reader takes them.
    qsizetype pos = 0;
    auto nextLine = [&index, &pos](QByteArray *line) -> bool {
        if (pos >= index.size())
            return false;
        qsizetype nl = index.indexOf('\n', pos);
        if (nl < 0)
            nl = index.size();
        *line = index.mid(pos, nl - pos);
        if (line->endsWith('\r'))
            line->chop(1);
        pos = nl + 1;
        return true;
    };
    QByteArray line;
    if (!nextLine(&line) || line.trimmed().isEmpty())
        return fail(error, QStringLiteral("%1 names no encoding").arg(idxName));
    const QByteArray codec = normalisedCodecName(line);
    if (!codecAvailable(codec))
        return fail(error, QStringLiteral("%1: unknown encoding \"%2\"")
                               .arg(idxName, QString::fromLatin1(line)));
    bool ok = false;
    if (!nextLine(&line))
        return fail(error, QStringLiteral("%1 has no entry count").arg(idxName));
    const qint64 count = leadingNumber(line.constData(), line.constData() + line.size(), &ok);
    if (!ok || count <= 0)
        return fail(error, QStringLiteral("%1 has no entries").arg(idxName));
    if (count > index.size())
        return fail(error, QStringLiteral("%1: entry count %2 does not fit the file")
                               .arg(idxName).arg(count));

    std::vector<qint64> offsets;
    offsets.reserve(size_t(count));
    QByteArray previous;
    while (qint64(offsets.size()) < count && nextLine(&line) && !line.isEmpty()) {
        if (line.size() > kMaxIndexLine)
            return fail(error, QStringLiteral("%1: an entry is too long").arg(idxName));
        const qsizetype bar = line.indexOf('|');
        if (bar < 0)
            continue;
        const QByteArray word = line.left(bar);
        if (!offsets.empty() && word < previous)
            return fail(error, QStringLiteral("%1 is not sorted (at \"%2\")")
                                   .arg(idxName, decodeText(codecOf(codec), codec, word.constData(), word.size())));
        const qint64 off = leadingNumber(line.constData() + bar + 1, line.constData() + line.size(), &ok);
        if (!ok || off < 0 || off >= datSize || off > 0x7fffffffll)
            return fail(error, QStringLiteral("%1: the entry \"%2\" points outside %3")
                                   .arg(idxName, decodeText(codecOf(codec), codec, word.constData(), word.size()), datName));
        offsets.push_back(off);
        previous = word;
    }

    // Data: every entry the index points to is a "word|count" line followed
    // by that many whole lines.  The sum of the counts cannot exceed the
    // number of lines, which also bounds the work done here.
    const char *begin = reinterpret_cast<const char *>(data);
    const char *end = begin + datSize;
    qint64 totalLines = 0;
    for (const char *p = begin; p < end;) {
        const void *nl = memchr(p, '\n', size_t(end - p));
        ++totalLines;
        if (!nl)
            break;
        p = static_cast<const char *>(nl) + 1;
    }
    qint64 budget = totalLines;
    auto lineEnd = [end](const char *p) {
        const void *nl = memchr(p, '\n', size_t(end - p));
        return nl ? static_cast<const char *>(nl) : end;
    };
    for (const qint64 off : offsets) {
        const char *p = begin + off;
        const char *e = lineEnd(p);
        if (e - p > kMaxDataLine)
            return fail(error, QStringLiteral("%1: a line at %2 is too long").arg(datName).arg(off));
        const char *bar = static_cast<const char *>(memchr(p, '|', size_t(e - p)));
        if (!bar)
            continue; // the reader finds no meanings there
        const qint64 n = leadingNumber(bar + 1, e, &ok);
        if (!ok || n <= 0)
            continue;
        if (n > kMaxMeanings || n > budget)
            return fail(error, QStringLiteral("%1: the entry at %2 claims %3 meanings")
                                   .arg(datName).arg(off).arg(n));
        budget -= n;
        p = e < end ? e + 1 : end;
        for (qint64 k = 0; k < n; ++k) {
            if (p >= end)
                return fail(error, QStringLiteral("%1: the entry at %2 is cut short").arg(datName).arg(off));
            e = lineEnd(p);
            if (e - p > kMaxDataLine)
                return fail(error, QStringLiteral("%1: a line of the entry at %2 is too long")
                                       .arg(datName).arg(off));
            p = e < end ? e + 1 : end;
        }
    }
    return true;
}

std::unique_ptr<ThesaurusFile> ThesaurusFile::open(const QString &idxPath, const QString &datPath,
                                                   QString *error)
{
    if (!check(idxPath, datPath, error))
        return nullptr;
    std::unique_ptr<ThesaurusFile> f(new ThesaurusFile);
    f->m_idxPath = idxPath;
    f->m_thes = std::make_unique<MyThes>(QFile::encodeName(idxPath).constData(),
                                         QFile::encodeName(datPath).constData());
    const char *enc = f->m_thes->get_th_encoding();
    if (!enc) {
        fail(error, QStringLiteral("%1 cannot be read").arg(QFileInfo(idxPath).fileName()));
        return nullptr;
    }
    f->m_encodingName = QString::fromLatin1(enc).trimmed();
    f->m_codecName = normalisedCodecName(QByteArray(enc));
    f->m_codecKind = int(codecOf(f->m_codecName));
    return f;
}

bool ThesaurusFile::lookupExact(const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        meanings->clear();
    if (word.isEmpty())
        return false;
    QByteArray bytes;
    if (!encodeText(Codec(m_codecKind), m_codecName, word, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
        return false;
    mentry *pme = nullptr;
    const int n = m_thes->Lookup(bytes.constData(), int(bytes.size()), &pme);
    if (n <= 0 || !pme)
        return false;
    if (meanings) {
        meanings->reserve(n);
        for (int m = 0; m < n; ++m) {
            const mentry &me = pme[m];
            QStringList synonyms;
            synonyms.reserve(me.count);
            for (int j = 0; j < me.count; ++j) {
                const char *s = me.psyns ? me.psyns[j] : nullptr;
                if (!s)
                    continue;
                const qsizetype len = qsizetype(strlen(s));
                if (memchr(s, '|', size_t(len))) {
                    // An empty field makes the reader repeat the rest of the
                    // line in every later slot: take the fields from it.
                    const QString rest = decodeText(Codec(m_codecKind), m_codecName, s, len);
                    synonyms.append(thesaurus_terms::synonymsOfMeaning(rest.split(QLatin1Char('|'))));
                    break;
                }
                // The markers are ASCII: test and cut before decoding.
                if (thesaurus_terms::hasAntonymMark(s, len))
                    continue;
                const qsizetype kept = thesaurus_terms::keptLength(s, len);
                if (kept > 0)
                    synonyms.append(decodeText(Codec(m_codecKind), m_codecName, s, kept));
            }
            meanings->append(synonyms);
        }
    }
    m_thes->CleanUpAfterLookup(&pme, n);
    return true;
}

bool ThesaurusFile::lookup(const QString &word, const QString &locale, QList<QStringList> *meanings)
{
    if (lookupExact(word, meanings))
        return true;
    const QString lower = QLocale(locale).toLower(word);
    if (lower != word)
        return lookupExact(lower, meanings);
    return false;
}

// ---------------------------------------------------------------------------
// WordSource

struct WordSource::LoadedDictionary
{
    std::unique_ptr<Hunspell> speller;
    QByteArray codec;
};

namespace {

QString languageOf(const QString &locale) { return locale.section(QLatin1Char('_'), 0, 0).toLower(); }

std::vector<WordDataFile> scanFolders(const QStringList &folders, bool thesauri)
{
    std::vector<WordDataFile> out;
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir dir(folders.at(fi));
        if (folders.at(fi).isEmpty() || !dir.exists())
            continue;
        const QStringList names = dir.entryList(
            {thesauri ? QStringLiteral("th_*.idx") : QStringLiteral("*.dic")}, QDir::Files | QDir::Readable,
            QDir::Name);
        for (const QString &name : names) {
            const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                            : thesaurus_terms::localeOfDictionaryFile(name);
            if (locale.isEmpty())
                continue;
            const QString base = name.left(name.size() - 4);
            const QString partner = dir.filePath(base + (thesauri ? QStringLiteral(".dat") : QStringLiteral(".aff")));
            if (!QFileInfo(partner).isFile())
                continue;
            out.push_back(WordDataFile{locale, dir.filePath(name), partner, name, fi});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const WordDataFile &a, const WordDataFile &b) {
        if (a.fileName != b.fileName)
            return a.fileName < b.fileName;
        return a.folderIndex < b.folderIndex;
    });
    return out;
}

// Candidates for a locale: the exact locale first, then the same language,
// each group in file-name order.
std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale)
{
    std::vector<const WordDataFile *> exact, sameLanguage;
    if (locale.isEmpty())
        return exact;
    const QString lang = languageOf(locale);
    for (const WordDataFile &f : files) {
        if (f.locale.compare(locale, Qt::CaseInsensitive) == 0)
            exact.push_back(&f);
        else if (languageOf(f.locale) == lang)
            sameLanguage.push_back(&f);
    }
    exact.insert(exact.end(), sameLanguage.begin(), sameLanguage.end());
    return exact;
}

// Hunspell sizes its word table from the count on the first line of the
// .dic file: a count the file cannot hold would make it claim gigabytes.
bool dictionaryLooksSound(const QString &dicPath, const QString &affPath)
{
    const QFileInfo dic(dicPath);
    if (dic.size() <= 0 || QFileInfo(affPath).size() <= 0)
        return false;
    QFile f(dicPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = f.readLine(256).trimmed();
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.mid(3);
    bool ok = false;
    const qint64 count = leadingNumber(first.constData(), first.constData() + first.size(), &ok);
    return ok && count >= 0 && count <= dic.size();
}

} // namespace

WordSource::WordSource(const QStringList &thesaurusFolders, const QStringList &dictionaryFolders)
    : m_thesauri(scanFolders(thesaurusFolders, true)), m_dictionaries(scanFolders(dictionaryFolders, false))
{
}

WordSource::~WordSource() = default;

WordSource::LoadedThesaurus *WordSource::loadedThesaurus(const QString &locale)
{
    const auto it = m_byLocale.constFind(locale);
    if (it != m_byLocale.constEnd())
        return it.value();
    LoadedThesaurus *result = nullptr;
    QStringList errors;
    for (const WordDataFile *f : candidatesFor(m_thesauri, locale)) {
        if (auto done = m_loaded.value(f->path)) {
            result = done.get();
            break;
        }
        QString error;
        auto file = ThesaurusFile::open(f->path, f->partner, &error);
        if (!file) {
            errors << error;
            continue;
        }
        auto loaded = std::make_shared<LoadedThesaurus>();
        loaded->file = std::move(file);
        m_loaded.insert(f->path, loaded);
        result = loaded.get();
        break;
    }
    m_byLocale.insert(locale, result);
    if (!result && !errors.isEmpty())
        m_loadErrors.insert(locale, errors.join(QStringLiteral("; ")));
    return result;
}

bool WordSource::hasThesaurus(const QString &locale) { return loadedThesaurus(locale) != nullptr; }

ThesaurusFile *WordSource::thesaurus(const QString &locale)
{
    LoadedThesaurus *t = loadedThesaurus(locale);
    return t ? t->file.get() : nullptr;
}

bool WordSource::synonyms(const QString &locale, const QString &word, QStringList &out)
{
    out.clear();
    if (word.isEmpty())
        return false;
    LoadedThesaurus *t = loadedThesaurus(locale);
    if (!t)
        return false;
    const auto hit = t->cache.constFind(word);
    if (hit != t->cache.constEnd()) {
        out = hit->synonyms;
        return hit->found;
    }
    QList<QStringList> meanings;
    Cached c;
    c.found = t->file->lookup(word, locale, &meanings);
    for (const QStringList &m : std::as_const(meanings))
        c.synonyms.append(m);
    // Keep memory bounded over a long session.
    if (t->cache.size() > 200000)
        t->cache.clear();
    t->cache.insert(word, c);
    out = c.synonyms;
    return c.found;
}

bool WordSource::meanings(const QString &locale, const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        meanings->clear();
    ThesaurusFile *t = thesaurus(locale);
    return t && !word.isEmpty() && t->lookup(word, locale, meanings);
}

int WordSource::cachedWords() const
{
    int n = 0;
    for (const auto &t : m_loaded)
        n += int(t->cache.size());
    return n;
}

void WordSource::clearCache()
{
    for (const auto &t : std::as_const(m_loaded))
        t->cache.clear();
}

bool WordSource::hasDictionary(const QString &locale) const
{
    return !candidatesFor(m_dictionaries, locale).empty();
}

WordSource::LoadedDictionary *WordSource::loadedDictionary(const QString &locale)
{
    const auto it = m_dictionariesByLocale.constFind(locale);
    if (it != m_dictionariesByLocale.constEnd())
        return it.value().get();
    std::shared_ptr<LoadedDictionary> result;
    for (const WordDataFile *f : candidatesFor(m_dictionaries, locale)) {
        if (!dictionaryLooksSound(f->path, f->partner))
            continue;
        auto d = std::make_shared<LoadedDictionary>();
        d->speller = std::make_unique<Hunspell>(QFile::encodeName(f->partner).constData(),
                                                QFile::encodeName(f->path).constData());
        QByteArray codec = normalisedCodecName(QByteArray::fromStdString(d->speller->get_dict_encoding()));
        if (!codecAvailable(codec))
            codec = "UTF-8";
        d->codec = codec;
        result = d;
        break;
    }
    m_dictionariesByLocale.insert(locale, result);
    return result.get();
}

bool WordSource::checkSpelling(const QString &locale, const QString &word, QStringList *suggestions)
{
    if (suggestions)
        suggestions->clear();
    LoadedDictionary *d = loadedDictionary(locale);
    if (!d)
        return false;
    QByteArray bytes;
    const Codec kind = codecOf(d->codec);
    const bool encodable = encodeText(kind, d->codec, word, &bytes);
    if (encodable && d->speller->spell(bytes.toStdString()))
        return true;
    if (!suggestions || !encodable)
        return false;
    for (const std::string &s : d->speller->suggest(bytes.toStdString()))
        suggestions->append(decodeText(kind, d->codec, s.data(), qsizetype(s.size())));
    return false;
}
