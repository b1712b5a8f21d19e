/*
 * Finds a text's reading direction from its first character with a strong direction, walking code
 * points so that a surrogate pair is judged as one character; empty or all-neutral text reads
 * left-to-right.
 */
#include "editor/rtf/reading/paragraph_text.h"
#include "editor/rtf/reading/rtf_unicode.h"

namespace rtf {

bool readsRightToLeft(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ucs4 = text[i];
        if (unicode::startsSurrogatePair(text, i)) {
            ucs4 = unicode::codePointOfPair(text[i], text[i + 1]);
            ++i;
        }
        switch (unicode::strongDirection(ucs4)) {
        case unicode::Direction::LeftToRight: return false;
        case unicode::Direction::RightToLeft: return true;
        case unicode::Direction::Neutral: break;
        }
    }
    return false;
}

} // namespace rtf
