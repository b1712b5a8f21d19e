#include "base/window_placement.h"

#include "base/base_log.h"
#include "base/ini_file.h"

#include <algorithm>
#include <iterator>

namespace {
const QString kSection = QStringLiteral("Form1");
constexpr int kLargestFrame = 200;

qint64 clampWide(qint64 low, qint64 value, qint64 high) { return qMax(low, qMin(value, high)); }
}

WindowPlacement loadPlacement(const QString &iniPath)
{
    WindowPlacement p;
    const IniFile ini(iniPath);
    if (!ini.valueExists(kSection, QStringLiteral("VERSION"))
        || !ini.readString(kSection, QStringLiteral("VERSION"), QString()).isEmpty())
        return p;
    p.valid = true;
    p.width = qMax(0, ini.readInteger(kSection, QStringLiteral("WIDTH"), 0));
    p.height = qMax(0, ini.readInteger(kSection, QStringLiteral("HEIGHT"), 0));
    p.hasPos = ini.valueExists(kSection, QStringLiteral("TOP")) && ini.valueExists(kSection, QStringLiteral("LEFT"));
    if (p.hasPos) {
        p.top = ini.readInteger(kSection, QStringLiteral("TOP"), 0);
        p.left = ini.readInteger(kSection, QStringLiteral("LEFT"), 0);
    }
    p.maximized = ini.readInteger(kSection, QStringLiteral("STATE"), 0) == 1;
    // A frame is a few pixels: anything else in the file is not one.
    const int frame[4] = {ini.readInteger(kSection, QStringLiteral("FRAMELEFT"), 0),
                          ini.readInteger(kSection, QStringLiteral("FRAMETOP"), 0),
                          ini.readInteger(kSection, QStringLiteral("FRAMERIGHT"), 0),
                          ini.readInteger(kSection, QStringLiteral("FRAMEBOTTOM"), 0)};
    if (std::all_of(std::begin(frame), std::end(frame), [](int v) { return v >= 0 && v <= kLargestFrame; }))
        p.frame = QMargins(frame[0], frame[1], frame[2], frame[3]);
    return p;
}

void savePlacement(const QString &iniPath, const WindowPlacement &placement)
{
    IniFile ini(iniPath);
    // The writes inside the update only change the copy; endUpdate reports.
    ini.beginUpdate();
    (void)ini.writeString(kSection, QStringLiteral("VERSION"), QString());
    (void)ini.writeInteger(kSection, QStringLiteral("TOP"), placement.top);
    (void)ini.writeInteger(kSection, QStringLiteral("LEFT"), placement.left);
    (void)ini.writeInteger(kSection, QStringLiteral("WIDTH"), placement.width);
    (void)ini.writeInteger(kSection, QStringLiteral("HEIGHT"), placement.height);
    (void)ini.writeInteger(kSection, QStringLiteral("STATE"), placement.maximized ? 1 : 0);
    if (!placement.frame.isNull()) {
        (void)ini.writeInteger(kSection, QStringLiteral("FRAMELEFT"), placement.frame.left());
        (void)ini.writeInteger(kSection, QStringLiteral("FRAMETOP"), placement.frame.top());
        (void)ini.writeInteger(kSection, QStringLiteral("FRAMERIGHT"), placement.frame.right());
        (void)ini.writeInteger(kSection, QStringLiteral("FRAMEBOTTOM"), placement.frame.bottom());
    }
    // The placement is a convenience; a failure to keep it is only logged.
    if (const Result<void> saved = ini.endUpdate(); !saved)
        qCInfo(baseLog, "The window's place was not kept: %s", qUtf8Printable(saved.message()));
}

WindowPlacement fitPlacementToScreens(const WindowPlacement &placement, const QList<QRect> &screens,
                                      QSize current, QSize minimum, const QMargins &frame)
{
    WindowPlacement p = placement;
    if (!p.valid || screens.isEmpty())
        return p;
    // Wide arithmetic: a file may hold any int, and left + width must not wrap.
    // Everything below works on the framed window: its outer position and size.
    const qint64 frameWidth = qint64(frame.left()) + frame.right();
    const qint64 frameHeight = qint64(frame.top()) + frame.bottom();
    const qint64 width = (p.width > 0 ? p.width : qMax(1, current.width())) + frameWidth;
    const qint64 height = (p.height > 0 ? p.height : qMax(1, current.height())) + frameHeight;
    const qint64 left = qint64(p.left) - frame.left();
    const qint64 top = qint64(p.top) - frame.top();

    // The screen that shows most of the window; none when it is off every one.
    int target = -1;
    if (p.hasPos) {
        qint64 best = 0;
        for (int i = 0; i < screens.size(); ++i) {
            const QRect &s = screens.at(i);
            const qint64 w = qMin<qint64>(left + width, qint64(s.left()) + s.width()) - qMax<qint64>(left, s.left());
            const qint64 h = qMin<qint64>(top + height, qint64(s.top()) + s.height()) - qMax<qint64>(top, s.top());
            if (w > 0 && h > 0 && w * h > best) {
                best = w * h;
                target = i;
            }
        }
    }
    const QRect s = screens.at(target < 0 ? 0 : target);
    // The frame is never given up: on a screen narrower than the frame alone
    // the inside is at least one pixel.
    const qint64 w = clampWide(qMin<qint64>(minimum.width() + frameWidth, s.width()), width,
                               qMax<qint64>(s.width(), frameWidth + 1));
    const qint64 h = clampWide(qMin<qint64>(minimum.height() + frameHeight, s.height()), height,
                               qMax<qint64>(s.height(), frameHeight + 1));
    qint64 outerLeft = 0, outerTop = 0;
    if (target < 0) {
        outerLeft = s.left() + (s.width() - w) / 2;
        outerTop = s.top() + (s.height() - h) / 2;
    } else {
        outerLeft = clampWide(s.left(), left, qMax<qint64>(s.left(), qint64(s.left()) + s.width() - w));
        outerTop = clampWide(s.top(), top, qMax<qint64>(s.top(), qint64(s.top()) + s.height() - h));
    }
    p.width = int(w - frameWidth);
    p.height = int(h - frameHeight);
    p.left = int(outerLeft + frame.left());
    p.top = int(outerTop + frame.top());
    p.hasPos = true;
    return p;
}
