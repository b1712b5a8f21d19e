/*
 * Turns a parsed \pict into an image in the QTextDocument. imageFormat decodes PNG, JPEG and
 * header-prefixed DIB bytes while the byte budget allows, picks a display size from the goal size,
 * the decoded pixels or the picture extents times the scale, registers the image (or one shared
 * placeholder) as a document resource under a fresh name, and returns an image format that also
 * carries the original bytes and kind words. m_imageBytes and m_placeholder live as long as the
 * Pictures object, so budget and placeholder are shared by all pictures it handles.
 */
#include "editor/rtf/rtf_pictures.h"
#include "editor/rtf/rtf_document.h"
#include "base/std_strings.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

// A picture whose estimated decoded size (width × height × 4) would take the running total past
// this is not decoded and shows the placeholder.
constexpr qint64 kImageBudget = 256LL << 20; // decoded picture bytes per document

// One counter for the whole process, so names differ across documents; newImageName still checks
// the document itself.
QAtomicInt imageSerial;

// Counts up until the document has no image resource under the name, so an existing resource is
// never replaced.
QString newImageName(QTextDocument *doc)
{
    for (;;) {
        const QString name = QStringLiteral("ideaburst-image-%1").arg(imageSerial.fetchAndAddRelaxed(1) + 1);
        if (!doc->resource(QTextDocument::ImageResource, QUrl(name)).isValid())
            return name;
    }
}

// A device-independent bitmap (\dibitmap) is a BMP file without its
// 14-byte file header; with the header in front Qt reads it.
QByteArray bmpFileFromDib(const QByteArray &dib)
{
    // Little-endian field readers; a field past the end of the data reads as 0 instead of reading
    // beyond it.
    auto u32 = [&dib](int at) -> quint32 {
        if (at + 4 > dib.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(dib.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    auto u16 = [&dib](int at) -> quint32 {
        if (at + 2 > dib.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(dib.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8;
    };
    const quint32 headerSize = u32(0);
    // Data shorter than 16 bytes, or a header size below 12 or beyond the data, gives an empty
    // array, which the image reader cannot read, so the placeholder is shown.
    if (dib.size() < 16 || headerSize < 12 || headerSize > quint32(dib.size()))
        return QByteArray();
    quint32 paletteBytes = 0;
    // Headers of 40 bytes or more: bit count at byte 14, compression at 16, palette colour count
    // at 32, four bytes per palette entry.
    if (headerSize >= 40) {
        const quint32 bits = u16(14);
        const quint32 compression = u32(16);
        quint32 colours = u32(32);
        // A count of 0 means the full palette for the depth; example: 8 bits give 256 colours and
        // 1024 palette bytes.
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        paletteBytes = std::min<quint32>(colours, 256) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16; // the colour masks
    } else {
        // The 12-byte core header keeps the bit count at byte 10 and uses three-byte palette
        // entries; 4 bits give 16 × 3 = 48 palette bytes.
        const quint32 bits = u16(10);
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    // Where the pixels start in the file; a 40-byte header with 1024 palette bytes gives 14 + 40 +
    // 1024 = 1078.
    const quint32 offset = 14 + headerSize + paletteBytes;
    const quint32 total = 14 + quint32(dib.size());
    QByteArray file;
    file.reserve(qsizetype(total));
    file.append("BM");
    // After "BM": file size, four zero reserved bytes, pixel offset, each as four little-endian
    // bytes.
    for (quint32 v : {total, quint32(0), offset})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xFF));
    file.append(dib);
    return file;
}

} // namespace

QString Pictures::placeholderImage()
{
    if (!m_placeholder.isEmpty())
        return m_placeholder;
    // Drawn once per Pictures: a light grey box with a darker border and both diagonals; x * 47 /
    // 63 maps columns 0..63 onto rows 0..47.
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(0xe0, 0xe0, 0xe0));
    for (int x = 0; x < 64; ++x) {
        img.setPixel(x, 0, 0xff808080);
        img.setPixel(x, 47, 0xff808080);
        img.setPixel(x, x * 47 / 63, 0xff808080);
        img.setPixel(x, 47 - x * 47 / 63, 0xff808080);
    }
    for (int y = 0; y < 48; ++y) {
        img.setPixel(0, y, 0xff808080);
        img.setPixel(63, y, 0xff808080);
    }
    m_placeholder = newImageName(m_document);
    m_document->addResource(QTextDocument::ImageResource, QUrl(m_placeholder), img);
    return m_placeholder;
}

QTextImageFormat Pictures::imageFormat(const PictInfo &pict, const QTextCharFormat &charFormat)
{
    QImage image;
    const bool dib = pict.kind == PictInfo::Dib;
    if ((pict.kind == PictInfo::Png || pict.kind == PictInfo::Jpeg || dib) && !pict.data.empty()) {
        QBuffer buffer;
        buffer.setData(dib ? bmpFileFromDib(stdstrings::toQByteArray(pict.data)) : stdstrings::toQByteArray(pict.data));
        buffer.open(QIODevice::ReadOnly);
        // The format name comes from the picture kind; a DIB is read as the BMP file built above.
        QImageReader reader(&buffer, pict.kind == PictInfo::Png ? "png" : pict.kind == PictInfo::Jpeg ? "jpeg" : "bmp");
        // The size is asked before read(), so the budget is checked without decoding pixels; a
        // 4000 × 3000 picture counts as 48,000,000 bytes.
        const QSize size = reader.size();
        const qint64 bytes = qint64(std::max(0, size.width())) * std::max(0, size.height()) * 4;
        if (size.isValid() && bytes > 0 && m_imageBytes + bytes <= kImageBudget) {
            image = reader.read();
            // The running total grows by the decoded image's real byte size, which can differ from
            // the estimate.
            if (!image.isNull())
                m_imageBytes += qint64(image.sizeInBytes());
        }
    }

    // Scales are percentages clamped to 1..10000, so 50 halves the size and 0 or a negative value
    // becomes 1%.
    const double sx = std::clamp(pict.scalex, 1, 10000) / 100.0;
    const double sy = std::clamp(pict.scaley, 1, 10000) / 100.0;
    double w = 0, h = 0;
    // Size precedence: goal size in twips, then the decoded pixels, then the \picw/\pich extents;
    // every choice is scaled afterwards.
    if (pict.goalw > 0 && pict.goalh > 0) {
        w = pict.goalw / kTwipsPerPixel;
        h = pict.goalh / kTwipsPerPixel;
    } else if (!image.isNull()) {
        w = image.width();
        h = image.height();
    } else if (pict.picw > 0 && pict.pich > 0 && (dib || pict.words.find("\\wbitmap") != std::string::npos)) {
        // Bitmap extents are in pixels.
        w = pict.picw;
        h = pict.pich;
    } else if (pict.picw > 0 && pict.pich > 0) {
        // Metafile extents are in hundredths of a millimetre.
        w = pict.picw * 96.0 / 2540.0;
        // Example: 2540 hundredths of a millimetre is one inch, which gives 96 pixels.
        h = pict.pich * 96.0 / 2540.0;
    }
    w *= sx;
    h *= sy;
    // With no usable size the decoded pixels are used, or 64 × 48 for the placeholder.
    if (w <= 0 || h <= 0) {
        w = image.isNull() ? 64 : image.width();
        h = image.isNull() ? 48 : image.height();
    }
    // Whatever the input says, each side ends up between 1 and 20000 pixels.
    w = std::clamp(w, 1.0, 20000.0);
    h = std::clamp(h, 1.0, 20000.0);

    QString name;
    if (image.isNull()) {
        name = placeholderImage();
    } else {
        name = newImageName(m_document);
        m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    QTextImageFormat f;
    f.merge(charFormat);
    f.setName(name);
    // Bytes and kind words are kept even when only the placeholder is shown, so the picture can be
    // written back as read.
    if (!pict.data.empty() && pict.kind != PictInfo::None) {
        f.setProperty(PictureData, stdstrings::toQByteArray(pict.data));
        f.setProperty(PictureKind, stdstrings::toQByteArray(pict.words));
    }
    // A picture shown at its natural size keeps no explicit size.
    if (image.isNull() || std::abs(w - image.width()) >= 0.5 || std::abs(h - image.height()) >= 0.5) {
        // Only set when the image is null or the size is at least half a pixel from its natural
        // size.
        f.setWidth(w);
        f.setHeight(h);
    }
    return f;
}

} // namespace rtf
