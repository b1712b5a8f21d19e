/*
 * Collects one \pict group for the reader. readWord records the picture's kind and size words.
 * readHex and readBinary gather the picture's bytes, and take hands over the finished PictInfo
 * while leaving an empty one behind. The reader calls begin when \pict opens the destination,
 * routes the group's words and text here, and calls take when the group closes. Hex digits are
 * paired into bytes across calls through PictInfo::nibble, so a pair split between two text tokens
 * still joins. With keepBytes false both byte readers return at once, and only the words and sizes
 * are kept.
 */
#include "editor/rtf/reading/rtf_picture_destination.h"
#include "editor/rtf/reading/rtf_tokenizer.h"

namespace rtf {

// Two switches run in turn: the first keeps the keyword text for writing back, the second fills
// the fields, so a word such as the picture width goes through both.
Destination PictureDestination::readWord(ControlWord word, std::string_view keyword, bool hasParameter,
                                         int parameter)
{
    switch (word) {
    case ControlWord::PngBlip:
    case ControlWord::JpegBlip:
    case ControlWord::DeviceIndependentBitmap:
    case ControlWord::OtherBlip:
    case ControlWord::PictureWidth:
    case ControlWord::PictureHeight:
    case ControlWord::Unknown:
        // What the bytes are (kind, extent, bits per pixel, cropping):
        // kept to write the picture back as it came.
        if (m_picture.words.size() < 1024) {
            // The size cap is checked before appending, so the words may pass 1024 characters by
            // one keyword and its number.
            m_picture.words.append(1, '\\').append(keyword);
            if (hasParameter)
                m_picture.words.append(std::to_string(parameter));
        }
        break;
    default:
        break;
    }
    switch (word) {
    case ControlWord::PngBlip: m_picture.kind = PictInfo::Png; break;
    case ControlWord::JpegBlip: m_picture.kind = PictInfo::Jpeg; break;
    case ControlWord::DeviceIndependentBitmap: m_picture.kind = PictInfo::Dib; break;
    case ControlWord::OtherBlip: m_picture.kind = PictInfo::Other; break;
    case ControlWord::PictureWidth: m_picture.picw = parameter; break;
    case ControlWord::PictureHeight: m_picture.pich = parameter; break;
    case ControlWord::PictureGoalWidth: m_picture.goalw = parameter; break;
    case ControlWord::PictureGoalHeight: m_picture.goalh = parameter; break;
    case ControlWord::PictureScaleX: m_picture.scalex = parameter; break;
    case ControlWord::PictureScaleY: m_picture.scaley = parameter; break;
    default:
        if (opensTextDestination(word))
            return Destination::Skip;
        break;
    }
    return Destination::Picture;
}

void PictureDestination::readHex(std::string_view text)
{
    if (!m_keepBytes)
        return;
    for (const char c : text) {
        const int v = hexValue(c);
        if (v < 0)
            continue;
        // An odd digit is held until its partner arrives: "4" then "1" gives the byte 0x41, even
        // when the two digits come in separate calls.
        if (m_picture.nibble < 0) {
            m_picture.nibble = v;
        } else {
            m_picture.data.push_back(char(m_picture.nibble * 16 + v));
            m_picture.nibble = -1;
        }
    }
}

void PictureDestination::readBinary(std::string_view bytes)
{
    if (m_keepBytes)
        m_picture.data.append(bytes);
}

PictInfo PictureDestination::take()
{
    // Resetting after the move leaves m_picture in a known empty state for the next picture.
    PictInfo picture = std::move(m_picture);
    m_picture = PictInfo();
    return picture;
}

} // namespace rtf
