#include "base/window_placement.h"

#include "base/ini_file.h"

namespace {
const QString kSection = QStringLiteral("Form1");
}

WindowPlacement loadPlacement(const QString &iniPath)
{
    WindowPlacement p;
    const IniFile ini(iniPath);
    if (!ini.ValueExists(kSection, QStringLiteral("VERSION"))
        || !ini.ReadString(kSection, QStringLiteral("VERSION"), QString()).isEmpty())
        return p;
    p.valid = true;
    p.width = qMax(0, ini.ReadInteger(kSection, QStringLiteral("WIDTH"), 0));
    p.height = qMax(0, ini.ReadInteger(kSection, QStringLiteral("HEIGHT"), 0));
    p.hasPos = ini.ValueExists(kSection, QStringLiteral("TOP")) && ini.ValueExists(kSection, QStringLiteral("LEFT"));
    if (p.hasPos) {
        p.top = ini.ReadInteger(kSection, QStringLiteral("TOP"), 0);
        p.left = ini.ReadInteger(kSection, QStringLiteral("LEFT"), 0);
    }
    p.maximized = ini.ReadInteger(kSection, QStringLiteral("STATE"), 0) == 1;
    return p;
}

void savePlacement(const QString &iniPath, const WindowPlacement &placement)
{
    try {
        IniFile ini(iniPath);
        ini.BeginUpdate();
        ini.WriteString(kSection, QStringLiteral("VERSION"), QString());
        ini.WriteInteger(kSection, QStringLiteral("TOP"), placement.top);
        ini.WriteInteger(kSection, QStringLiteral("LEFT"), placement.left);
        ini.WriteInteger(kSection, QStringLiteral("WIDTH"), placement.width);
        ini.WriteInteger(kSection, QStringLiteral("HEIGHT"), placement.height);
        ini.WriteInteger(kSection, QStringLiteral("STATE"), placement.maximized ? 1 : 0);
        ini.EndUpdate();
    } catch (const AppError &) {
        // The placement is a convenience; a failure to keep it is ignored.
    }
}
