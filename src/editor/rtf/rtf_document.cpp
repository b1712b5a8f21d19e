#include "editor/rtf/rtf_document.h"
#include "editor/rtf/rtf_codepage.h"

#include "base/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace rtf {

QStringList readRtf(const QByteArray &data, QTextDocument *document); // rtf_reader.cpp

namespace {

// Loads with the undo history off, so that a load is not one huge undo step.
template <typename F>
void replaceContent(QTextDocument *document, F fill)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    fill();
    document->setUndoRedoEnabled(undo);
}

qsizetype skipLeadingWhitespace(const QByteArray &data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i;
}

QString decodePlainText(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return decoder(data.mid(2));
    }
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    CodePageDecoder cp;
    cp.decode(1252, bytes.data(), bytes.size(), text);
    return text;
}

} // namespace

int listStart(const QTextListFormat &format)
{
    return format.hasProperty(ListStart) ? format.intProperty(ListStart) : 1;
}

void setListStart(QTextListFormat &format, int start)
{
    if (start == 1)
        format.clearProperty(ListStart);
    else
        format.setProperty(ListStart, start);
}

namespace {

QString romanNumber(int n, bool upper)
{
    static const struct { int value; const char *digits; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    if (n <= 0 || n >= 5000)
        return QString::number(n);
    QString out;
    for (const auto &step : table)
        for (; n >= step.value; n -= step.value)
            out += QLatin1String(step.digits);
    return upper ? out.toUpper() : out;
}

QString alphaNumber(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return upper ? out.toUpper() : out;
}

} // namespace

QString listItemText(const QTextList *list, const QTextBlock &block)
{
    const QTextListFormat format = list->format();
    const int start = listStart(format);
    if (start == 1)
        return list->itemText(block);
    const int index = list->itemNumber(block);
    if (index < 0)
        return QString();
    const int n = index + start;
    QString number;
    switch (format.style()) {
    case QTextListFormat::ListDecimal: number = QString::number(n); break;
    case QTextListFormat::ListLowerAlpha: number = alphaNumber(n, false); break;
    case QTextListFormat::ListUpperAlpha: number = alphaNumber(n, true); break;
    case QTextListFormat::ListLowerRoman: number = romanNumber(n, false); break;
    case QTextListFormat::ListUpperRoman: number = romanNumber(n, true); break;
    default: return list->itemText(block); // bullets: no number
    }
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                              : QStringLiteral(".");
    return format.numberPrefix() + number + suffix;
}

bool looksLikeRtf(const QByteArray &data)
{
    const qsizetype i = skipLeadingWhitespace(data);
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

void readPlainText(const QByteArray &data, QTextDocument *document)
{
    QString text = decodePlainText(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    sanitizeText(text, true);
    replaceContent(document, [&] { QTextCursor(document).insertText(text); });
}

void read(const QByteArray &data, QTextDocument *document, QStringList *droppedParts)
{
    if (droppedParts)
        droppedParts->clear();
    if (!looksLikeRtf(data)) {
        readPlainText(data, document);
        return;
    }
    // RTF text that names no size (\fs) is 12 pt, whatever default the
    // document had before: it takes that default.
    QFont base = document->defaultFont();
    base.setPointSize(kDefaultPointSize);
    document->setDefaultFont(base);
    replaceContent(document, [&] {
        const QStringList dropped = readRtf(data, document);
        if (droppedParts)
            *droppedParts = dropped;
    });
}

QString plainText(const QTextDocument *document, bool listLabels)
{
    QString out;
    out.reserve(document->characterCount() + 16);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (listLabels) {
            if (QTextList *list = block.textList()) {
                const int style = list->format().style();
                if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                    || style == QTextListFormat::ListSquare)
                    out.append(QChar(0x2022));
                else
                    out.append(listItemText(list, block));
                // A label that ends in a tab needs no space after it.
                if (!out.endsWith(u'\t'))
                    out.append(u' ');
            }
        }
        const QString text = block.text();
        for (const QChar ch : text) {
            switch (ch.unicode()) {
            case 0xFFFC: break; // a picture
            case 0x2028:
            case 0x2029: out.append(u'\n'); break;
            default: out.append(ch); break;
            }
        }
        out.append(u'\n');
    }
    return out;
}

} // namespace rtf

namespace docio {

namespace {
bool isTextName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}
} // namespace

QString load(const QString &path, QTextDocument *document, QStringList *droppedParts)
{
    if (droppedParts)
        droppedParts->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString());
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
    if (isTextName(path))
        rtf::readPlainText(data, document);
    else
        rtf::read(data, document, droppedParts);
    document->setModified(false);
    return QString();
}

QString save(const QString &path, const QTextDocument *document)
{
    QByteArray data;
    if (isTextName(path)) {
        // One line per paragraph, LF between them; loading it back gives the same paragraphs.
        QString text = rtf::plainText(document, false);
        text.chop(1);
        data = text.toUtf8();
    } else {
        data = rtf::write(document);
    }
    if (const QString error = atomicfile::write(path, data); !error.isEmpty())
        return QStringLiteral("Cannot write \"%1\": %2").arg(path, error);
    return QString();
}

} // namespace docio
