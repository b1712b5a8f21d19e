#include "base/window_placement.h"

#include "base/ini_file.h"

namespace {
const QString kSection = QStringLiteral("Form1");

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
    return p;
}

void savePlacement(const QString &iniPath, const WindowPlacement &placement)
{
    try {
        IniFile ini(iniPath);
        ini.beginUpdate();
        ini.writeString(kSection, QStringLiteral("VERSION"), QString());
        ini.writeInteger(kSection, QStringLiteral("TOP"), placement.top);
        ini.writeInteger(kSection, QStringLiteral("LEFT"), placement.left);
        ini.writeInteger(kSection, QStringLiteral("WIDTH"), placement.width);
        ini.writeInteger(kSection, QStringLiteral("HEIGHT"), placement.height);
        ini.writeInteger(kSection, QStringLiteral("STATE"), placement.maximized ? 1 : 0);
        ini.endUpdate();
    } catch (const AppError &) {
        // The placement is a convenience; a failure to keep it is ignored.
    }
}

WindowPlacement fitPlacementToScreens(const WindowPlacement &placement, const QList<QRect> &screens,
                                      QSize current, QSize minimum)
{
    WindowPlacement p = placement;
    if (!p.valid || screens.isEmpty())
        return p;
    // Wide arithmetic: a file may hold any int, and left + width must not wrap.
    const qint64 width = p.width > 0 ? p.width : qMax(1, current.width());
    const qint64 height = p.height > 0 ? p.height : qMax(1, current.height());

    // The screen that shows most of the window; none when it is off every one.
    int target = -1;
    if (p.hasPos) {
        qint64 best = 0;
        for (int i = 0; i < screens.size(); ++i) {
            const QRect &s = screens.at(i);
            const qint64 w = qMin<qint64>(qint64(p.left) + width, qint64(s.left()) + s.width())
                             - qMax<qint64>(p.left, s.left());
            const qint64 h = qMin<qint64>(qint64(p.top) + height, qint64(s.top()) + s.height())
                             - qMax<qint64>(p.top, s.top());
            if (w > 0 && h > 0 && w * h > best) {
                best = w * h;
                target = i;
            }
        }
    }
    const QRect s = screens.at(target < 0 ? 0 : target);
    const qint64 w = clampWide(qMin(minimum.width(), s.width()), width, s.width());
    const qint64 h = clampWide(qMin(minimum.height(), s.height()), height, s.height());
    p.width = int(w);
    p.height = int(h);
    if (target < 0) {
        p.left = int(s.left() + (s.width() - w) / 2);
        p.top = int(s.top() + (s.height() - h) / 2);
    } else {
        p.left = int(clampWide(s.left(), p.left, qint64(s.left()) + s.width() - w));
        p.top = int(clampWide(s.top(), p.top, qint64(s.top()) + s.height() - h));
    }
    p.hasPos = true;
    return p;
}
