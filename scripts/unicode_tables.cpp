// unicode_tables OUTPUT.h
//
// Writes the Unicode tables of the RTF reader (rtf_unicode.cpp) from QtCore's
// own, when building: the reader runs without QtCore but has to treat every
// character exactly as the editor, which reads the same file through Qt, does.
//
//  - directionRuns: every code point 0..0x10FFFF in runs of one strong
//    direction, each entry (first code point << 2) | direction, sorted, so a
//    binary search finds the run of a character; latin1Directions holds the
//    first 256 code points directly.
//  - spaceRanges: the UTF-16 units QChar::isSpace accepts, as first/last pairs.
//  - latin1Folds: QChar::toCaseFolded of 0..0xFF; foldsIntoLatin1: every other
//    UTF-16 unit that folds to the same unit as one of those (KELVIN SIGN to
//    'k', LONG S to 's', ...), as unit/folded pairs sorted by unit, which is
//    all a case-insensitive comparison with a Latin-1 prefix needs.
#include <QChar>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The values of rtf::unicode::Direction.
int strongDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return 0;
    case QChar::DirR:
    case QChar::DirAL:
        return 1;
    default:
        return 2;
    }
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Writes a C++ array of the values, a dozen on a line.
void writeArray(std::string &out, const char *type, const char *name, const std::vector<unsigned> &values)
{
    out += "inline constexpr " + std::string(type) + " " + name + "[] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out += i % 12 == 0 ? "\n    " : " ";
        out += hex(values[i]) + ",";
    }
    out += "\n};\n\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: unicode_tables OUTPUT.h\n", stderr);
        return 2;
    }

    std::vector<unsigned> directionRuns;
    int previous = -1;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int direction = strongDirection(c);
        if (direction != previous)
            directionRuns.push_back(unsigned(c) << 2 | unsigned(direction));
        previous = direction;
    }
    std::vector<unsigned> latin1Directions;
    for (char32_t c = 0; c < 0x100; ++c)
        latin1Directions.push_back(unsigned(strongDirection(c)));

    std::vector<unsigned> spaceRanges;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (!QChar::isSpace(c))
            continue;
        if (!spaceRanges.empty() && spaceRanges.back() + 1 == c)
            spaceRanges.back() = c;
        else
            spaceRanges.insert(spaceRanges.end(), {unsigned(c), unsigned(c)});
    }

    std::vector<unsigned> latin1Folds;
    std::set<unsigned> latin1FoldValues;
    for (char32_t c = 0; c < 0x100; ++c) {
        latin1Folds.push_back(unsigned(QChar::toCaseFolded(c)));
        latin1FoldValues.insert(latin1Folds.back());
    }
    std::vector<unsigned> foldsIntoLatin1;
    for (char32_t c = 0x100; c <= 0xFFFF; ++c) {
        const unsigned folded = unsigned(QChar::toCaseFolded(c));
        if (latin1FoldValues.count(folded))
            foldsIntoLatin1.insert(foldsIntoLatin1.end(), {unsigned(c), folded});
    }

    std::string out = "// Made by scripts/unicode_tables.cpp from QtCore " QT_VERSION_STR
                      " when building: do not edit.\n#pragma once\n\nnamespace rtf::unicode::tables {\n\n";
    writeArray(out, "unsigned", "directionRuns", directionRuns);
    writeArray(out, "unsigned char", "latin1Directions", latin1Directions);
    writeArray(out, "char16_t", "spaceRanges", spaceRanges);
    writeArray(out, "char16_t", "latin1Folds", latin1Folds);
    writeArray(out, "char16_t", "foldsIntoLatin1", foldsIntoLatin1);
    out += "} // namespace rtf::unicode::tables\n";

    // Only a changed table is written again, so that a rebuild of the tool
    // does not recompile the reader.
    if (std::FILE *old = std::fopen(argv[1], "rb")) {
        std::string current;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, old)) > 0)
            current.append(buffer, n);
        std::fclose(old);
        if (current == out)
            return 0;
    }
    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "unicode_tables: cannot write \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
