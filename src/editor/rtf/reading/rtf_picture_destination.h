#pragma once
#include "editor/rtf/reading/rtf_control_words.h"

#include <string>
#include <string_view>

namespace rtf {

// A picture as \pict gives it.
struct PictInfo
{
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    std::string data;
    std::string words; // the kind and format words, as read, for writing back
    int nibble = -1;
};

// The \pict destination: the picture's words and bytes.  A reader that
// shows no pictures (plain text) leaves the bytes out: decoding the
// hexadecimal digits is most of the work of a picture.
class PictureDestination
{
public:
    explicit PictureDestination(bool keepBytes = true) : m_keepBytes(keepBytes) {}

    void begin() { m_picture = PictInfo(); }
    Destination readWord(ControlWord word, std::string_view keyword, bool hasParameter, int parameter);
    // The picture's bytes as hexadecimal digits (other characters are ignored).
    void readHex(std::string_view text);
    // The picture's bytes as \bin gives them.
    void readBinary(std::string_view bytes);
    // The picture read since begin(); the destination starts empty again.
    PictInfo take();

private:
    PictInfo m_picture;
    bool m_keepBytes;
};

} // namespace rtf
