#pragma once
#include "editor/rtf/reading/rtf_picture_destination.h"

#include <QString>

class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;

namespace rtf {

// The pictures the \pict destination gives, as the document shows them:
// PNG, JPEG and device-independent bitmaps are shown (as far as the
// document's budget of decoded bytes goes); other kinds show a placeholder
// and keep their bytes for the writer.
class Pictures
{
public:
    explicit Pictures(QTextDocument *document) : m_document(document) {}

    // The picture as an image in the document: its image is added to the
    // document's resources, its format has the character format's
    // properties and the picture's size, bytes and kind.
    QTextImageFormat imageFormat(const PictInfo &picture, const QTextCharFormat &charFormat);

private:
    QString placeholderImage();

    QTextDocument *m_document;
    qint64 m_imageBytes = 0;
    QString m_placeholder;
};

} // namespace rtf
