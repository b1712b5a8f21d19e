#pragma once
#include "editor/rtf/rtf_control_words.h"

#include <QByteArray>
#include <QString>

#include <string_view>

class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;

namespace rtf {

// A picture as \pict gives it.
struct PictInfo
{
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    QByteArray words; // the kind and format words, as read, for writing back
    int nibble = -1;
};

// The \pict destination, and the pictures it puts in the document: PNG,
// JPEG and device-independent bitmaps are shown (as far as the document's
// budget of decoded bytes goes); other kinds show a placeholder and keep
// their bytes for the writer.
class Pictures
{
public:
    explicit Pictures(QTextDocument *document) : m_document(document) {}

    void begin() { m_picture = PictInfo(); }
    Destination readWord(ControlWord word, std::string_view keyword, bool hasParameter, int parameter);
    // The picture's bytes as hexadecimal digits (other characters are ignored).
    void readHex(std::string_view text);
    // The picture's bytes as \bin gives them.
    void readBinary(std::string_view bytes);
    // The picture read since begin(); the destination starts empty again.
    PictInfo take();

    // The picture as an image in the document: its image is added to the
    // document's resources, its format has the character format's
    // properties and the picture's size, bytes and kind.
    QTextImageFormat imageFormat(const PictInfo &picture, const QTextCharFormat &charFormat);

private:
    QString placeholderImage();

    QTextDocument *m_document;
    PictInfo m_picture;
    qint64 m_imageBytes = 0;
    QString m_placeholder;
};

} // namespace rtf
