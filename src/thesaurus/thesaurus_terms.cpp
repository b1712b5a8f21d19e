#include "thesaurus/thesaurus_terms.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <cstring>

namespace thesaurus_terms {

namespace {

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(uchar(c)); }

// " (antonym)" anywhere in the term, ASCII letters in any case.  Works on
// QString and on the encoded bytes alike (the marker is ASCII).
template <typename Ch>
bool antonymMarkIn(const Ch *s, qsizetype n)
{
    static const char mark[] = " (antonym)";
    constexpr qsizetype m = sizeof(mark) - 1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if constexpr (sizeof(Ch) == 1) {
            // Bytes: jump to the next parenthesis.
            const void *open = memchr(s + i + 1, '(', size_t(n - m + 1 - i));
            if (!open)
                return false;
            i = static_cast<const Ch *>(open) - s - 1;
        }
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
qsizetype lengthWithoutAnnotations(const Ch *s, qsizetype n)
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

bool isAntonym(const QString &term) { return antonymMarkIn(term.constData(), term.size()); }

QString stripAnnotations(const QString &term) { return term.left(lengthWithoutAnnotations(term.constData(), term.size())); }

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

// th_<ll or lll>[_<letters or digits>...][_v<digits>].idx, taken apart by
// hand: this runs for every file of the thesaurus folders at every start,
// and compiling a regular expression costs more than a quick lookup.
QString localeOfThesaurusFile(const QString &fileName)
{
    if (!fileName.startsWith(QLatin1String("th_")) || !fileName.endsWith(QLatin1String(".idx")))
        return QString();
    QStringView stem = QStringView(fileName).mid(3, fileName.size() - 7);
    auto isAsciiLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype version = stem.lastIndexOf(u"_v");
    if (version > 0 && version + 2 < stem.size()
        && std::all_of(stem.begin() + version + 2, stem.end(), isAsciiDigit))
        stem = stem.left(version);
    const QList<QStringView> parts = stem.split(u'_');
    const QStringView language = parts.first();
    if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), isAsciiLetter))
        return QString();
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i).isEmpty()
            || !std::all_of(parts.at(i).begin(), parts.at(i).end(),
                            [&](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); }))
            return QString();
    return stem.toString();
}

QString localeOfDictionaryFile(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3}(?:_[A-Z][a-z]{3})?(?:_[A-Z]{2})?)\\.dic$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool hasAntonymMark(const char *term, qsizetype size) { return antonymMarkIn(term, size); }

qsizetype keptLength(const char *term, qsizetype size) { return lengthWithoutAnnotations(term, size); }

} // namespace thesaurus_terms
