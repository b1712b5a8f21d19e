/*
 * Gives each command a 16×16 icon by short name. glyph() looks the name up in a fixed table of
 * icon-theme names and returns the theme's icon when a theme is set and has that icon. Otherwise
 * draw() paints the icon with QPainter from the shared ink, paper and blue colours, and withRim()
 * surrounds its strokes with a light halo. Names that have no theme entry, such as "font", "date"
 * or "locked", are always drawn, and a name draw() does not know gets the blank page of "new".
 * Nothing is cached, so each call that falls through draws a fresh pixmap.
 */
#include "editor/ui/editor_glyphs.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace editorglyphs {
namespace {

// Stroke colour for most outlines and text, shared by every drawing below.
const QColor kInk(40, 60, 90);
// Fill for paper surfaces: pages, sheets and the copy/paste shapes.
const QColor kPaper(250, 250, 250);
const QColor kBlue(30, 90, 180); // dark enough for the lavender and grey bars

// A page with its top-right corner cut off. Coordinates end in .5 so that a 1-pixel pen, centred
// on the path, covers whole pixels instead of blurring across two with antialiasing on.
void page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(10.5, 1.5);
    path.lineTo(13.5, 4.5);
    path.lineTo(13.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

// Four text lines at y = 3.5, 6.5, 9.5 and 12.5 with widths 12, 8, 12 and 6. x is 2 for left, (16
// − w) / 2 for centre and 14 − w for right. For example, the 8-wide line spans 2–10 left, 4–12
// centred and 6–14 right.
void lines(QPainter &p, int align) // 0 left, 1 centre, 2 right
{
    p.setPen(QPen(kInk, 1.2));
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == 0 ? 2 : align == 1 ? (16 - w) / 2 : 14 - w;
        p.drawLine(QPointF(x, 3.5 + i * 3), QPointF(x + w, 3.5 + i * 3));
    }
}

// One letter in a 12-pixel font, centred in a 16×15 box so that the bottom row stays free, which
// the colour bar of "fontcolor" then covers. If the named family is missing, QFont picks a
// substitute.
void letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline, const QColor &c = kInk)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, text);
}

QPixmap draw(const QString &name)
{
    // A new QPixmap's pixels are undefined, so it is cleared to transparent before any painting.
    // Everything outside the strokes then stays see-through.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("new")) {
        page(p);
    } else if (name == QLatin1String("open")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 3.5, 5, 2));
    } else if (name == QLatin1String("save")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    } else if (name == QLatin1String("print")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 160, 175));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    } else if (name == QLatin1String("cut")) {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(4, 2), QPointF(11, 11));
        p.drawLine(QPointF(12, 2), QPointF(5, 11));
        p.drawEllipse(QPointF(4, 12.5), 2.2, 2.2);
        p.drawEllipse(QPointF(12, 12.5), 2.2, 2.2);
    } else if (name == QLatin1String("copy")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
    } else if (name == QLatin1String("paste")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
        p.drawRect(QRectF(5.5, 1.5, 4, 2));
    } else if (name == QLatin1String("selectall")) {
        p.setPen(QPen(kBlue, 1, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        lines(p, 1);
    } else if (name == QLatin1String("undo") || name == QLatin1String("redo")) {
        if (name == QLatin1String("redo")) {
            // Redo is undo mirrored: translate(16, 0) with scale(−1, 1) maps x to 16 − x. The
            // arrow tip at x = 1 therefore lands at x = 15.
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(kBlue, 1.6));
        QPainterPath path;
        path.moveTo(4, 6);
        path.cubicTo(8, 2, 15, 4, 13, 11);
        p.drawPath(path);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(6, 2), QPointF(6, 9)}));
    } else if (name == QLatin1String("find") || name == QLatin1String("replace")) {
        p.setPen(QPen(kInk, 1.6));
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        // Replace is the magnifier with a small plus added at its top right: a horizontal stroke
        // from 10 to 15 at y = 2 and a vertical one at x = 12.5 from 0 to 5.
        if (name == QLatin1String("replace")) {
            p.setPen(QPen(kBlue, 1.4));
            p.drawLine(QPointF(10, 2), QPointF(15, 2));
            p.drawLine(QPointF(12.5, 0), QPointF(12.5, 5));
        }
    } else if (name == QLatin1String("font")) {
        letter(p, QStringLiteral("F"), true, false, false);
    } else if (name == QLatin1String("fontcolor")) {
        letter(p, QStringLiteral("A"), true, false, false);
        // A red bar in rows 13–15 under the "A", marking the colour command.
        p.fillRect(QRect(2, 13, 12, 3), QColor(220, 30, 30));
    } else if (name == QLatin1String("bold")) {
        letter(p, QStringLiteral("B"), true, false, false);
    } else if (name == QLatin1String("italic")) {
        letter(p, QStringLiteral("I"), false, true, false);
    } else if (name == QLatin1String("underline")) {
        letter(p, QStringLiteral("U"), false, false, true);
    } else if (name == QLatin1String("alignleft")) {
        lines(p, 0);
    } else if (name == QLatin1String("center")) {
        lines(p, 1);
    } else if (name == QLatin1String("alignright")) {
        lines(p, 2);
    } else if (name == QLatin1String("bullets") || name == QLatin1String("numbers")) {
        p.setPen(QPen(kInk, 1.2));
        // Three rows at y = 3.5, 8 and 12.5, each a marker at the left and a line from x = 6 to
        // 14. The marker is a dot for bullets, or the digit 1, 2 or 3 in a 5-pixel font for
        // numbers.
        for (int i = 0; i < 3; ++i) {
            const double y = 3.5 + i * 4.5;
            if (name == QLatin1String("bullets")) {
                p.setBrush(kInk);
                p.drawEllipse(QPointF(3, y), 1.3, 1.3);
            } else {
                QFont f;
                f.setPixelSize(5);
                p.setFont(f);
                p.drawText(QRectF(0, y - 3, 5, 6), Qt::AlignCenter, QString::number(i + 1));
            }
            p.drawLine(QPointF(6, y), QPointF(14, y));
        }
    } else if (name == QLatin1String("indentmore") || name == QLatin1String("indentless")) {
        p.setPen(QPen(kInk, 1.2));
        // The first line starts at x = 6 and the other three at x = 2, showing a first-line
        // indent. The triangle in the gap points right for "indentmore" and left for "indentless".
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(i == 0 ? 6 : 2, 3.5 + i * 3), QPointF(14, 3.5 + i * 3));
        p.setBrush(kBlue);
        p.setPen(Qt::NoPen);
        if (name == QLatin1String("indentmore"))
            p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(5, 3.5), QPointF(1, 6)}));
        else
            p.drawPolygon(QPolygonF({QPointF(5, 1), QPointF(1, 3.5), QPointF(5, 6)}));
    } else if (name == QLatin1String("linespacing")) {
        p.setPen(QPen(kInk, 1.2));
        // Three text lines on the right, beside a vertical double-headed arrow at x = 3 running
        // from y = 2 to 14.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(7, 3.5 + i * 4.5), QPointF(15, 3.5 + i * 4.5));
        p.setPen(QPen(kBlue, 1.2));
        p.drawLine(QPointF(3, 2), QPointF(3, 14));
        p.drawLine(QPointF(1, 4), QPointF(3, 2));
        p.drawLine(QPointF(5, 4), QPointF(3, 2));
        p.drawLine(QPointF(1, 12), QPointF(3, 14));
        p.drawLine(QPointF(5, 12), QPointF(3, 14));
    } else if (name == QLatin1String("highlight")) {
        p.fillRect(QRect(1, 4, 14, 8), QColor(255, 235, 80));
        lines(p, 0);
    } else if (name == QLatin1String("date")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.fillRect(QRectF(2, 3, 12, 3), QColor(220, 60, 60));
        p.setPen(kInk);
        // A 2×3 grid of single dots as the calendar's days, 3.5 pixels apart across and 3 down.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(QPointF(4.5 + c * 3.5, 9 + r * 3));
    } else if (name == QLatin1String("picture")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(80, 160, 80));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(7, 7), QPointF(11, 13)}));
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QPointF(11, 6), 1.8, 1.8);
    } else if (name == QLatin1String("backup")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11, 10));
    } else if (name == QLatin1String("zoom")) {
        p.setPen(QPen(kInk, 1.6));
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.setPen(QPen(kBlue, 1.2));
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
    } else if (name == QLatin1String("locked")) {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree, so 0 to 180 × 16 is the upper half of
        // the ellipse: the shackle above the lock's body.
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.setBrush(QColor(230, 180, 40));
        p.setPen(QPen(kInk, 1));
        p.drawRect(QRectF(3.5, 7.5, 9, 7));
    } else {
        // Any name not matched above gets the same blank page as "new", so a misspelt name still
        // yields an icon.
        page(p);
    }
    return pm;
}

} // namespace

// The drawings use dark ink, which vanishes on the dark appearances' bars.
// A light rim one pixel wide around every stroke keeps each glyph readable
// on any bar colour, light or dark, without redrawing it when the
// appearance changes.
QPixmap withRim(const QPixmap &drawing)
{
    // Premultiplied ARGB is the format QPainter composes fastest into. The copy keeps each pixel's
    // alpha, which the fill below needs.
    QImage rim = drawing.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&rim);
        // SourceIn keeps each pixel's coverage but replaces its colour. Every stroke pixel becomes
        // near-white, scaled to alpha 235, and transparent pixels stay transparent. The result is
        // a light silhouette of the drawing.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(rim.rect(), QColor(255, 255, 255, 235));
    }
    QPixmap out(drawing.size());
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The silhouette is stamped at the eight one-pixel offsets around the origin. A stroke pixel
    // at (5, 5) thus lights (4..6, 4..6), and parts shifted past the 16×16 edge are clipped.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                p.drawImage(QPoint(dx, dy), rim);
    // The original drawing goes on last, so its dark strokes cover the silhouette and only the
    // one-pixel border shows around them.
    p.drawPixmap(0, 0, drawing);
    return out;
}

namespace {

QString themeName(const QString &name)
{
    // Built once, at the first call. A name missing from this table makes value() return an empty
    // string, which glyph() takes as "no theme icon".
    static const QHash<QString, QString> names = {
        {QStringLiteral("new"), QStringLiteral("document-new")},
        {QStringLiteral("open"), QStringLiteral("document-open")},
        {QStringLiteral("save"), QStringLiteral("document-save")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("cut"), QStringLiteral("edit-cut")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("selectall"), QStringLiteral("edit-select-all")},
        {QStringLiteral("undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("redo"), QStringLiteral("edit-redo")},
        {QStringLiteral("find"), QStringLiteral("edit-find")},
        {QStringLiteral("replace"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("bold"), QStringLiteral("format-text-bold")},
        {QStringLiteral("italic"), QStringLiteral("format-text-italic")},
        {QStringLiteral("underline"), QStringLiteral("format-text-underline")},
        {QStringLiteral("alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("center"), QStringLiteral("format-justify-center")},
        {QStringLiteral("alignright"), QStringLiteral("format-justify-right")},
        {QStringLiteral("bullets"), QStringLiteral("format-list-unordered")},
        {QStringLiteral("numbers"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("indentmore"), QStringLiteral("format-indent-more")},
        {QStringLiteral("indentless"), QStringLiteral("format-indent-less")},
        {QStringLiteral("zoom"), QStringLiteral("zoom-in")},
        {QStringLiteral("picture"), QStringLiteral("insert-image")},
    };
    return names.value(name);
}
} // namespace

QIcon glyph(const QString &name)
{
    const QString theme = themeName(name);
    // All three tests must pass. The name needs a theme equivalent, a theme must be set at all,
    // and that theme must have the icon. Failing any of them, the icon is drawn.
    if (!theme.isEmpty() && !QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    // The drawn icon holds a single pixmap with its rim. QIcon derives its disabled and other
    // modes from it.
    return QIcon(withRim(draw(name)));
}

} // namespace editorglyphs
