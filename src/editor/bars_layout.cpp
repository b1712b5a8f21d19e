#include "editor/bars_layout.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace {
constexpr qint64 kMaxFileSize = 64 * 1024;
}

std::optional<BarsLayout> BarsLayout::read(const QString &fileName, const QStringList &knownBars)
{
    QFile f(fileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (f.size() > kMaxFileSize)
        return std::nullopt;
    return parse(f.read(kMaxFileSize + 1), knownBars);
}

std::optional<BarsLayout> BarsLayout::parse(const QByteArray &data, const QStringList &knownBars)
{
    if (data.size() > kMaxFileSize)
        return std::nullopt;
    const QString text = QString::fromUtf8(data);
    QString section;
    QString order;
    bool haveOrder = false;
    QHash<QString, bool> visible; // bar name (as known) -> visible

    auto knownName = [&](const QString &n) -> QString {
        for (const QString &k : knownBars)
            if (k.compare(n, Qt::CaseInsensitive) == 0)
                return k;
        return QString();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return std::nullopt;
            section = line.mid(1, line.size() - 2).trimmed();
            if (section.compare(QLatin1String("Bars"), Qt::CaseInsensitive) != 0 && knownName(section).isEmpty())
                return std::nullopt;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty())
            return std::nullopt;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (section.compare(QLatin1String("Bars"), Qt::CaseInsensitive) == 0) {
            if (key.compare(QLatin1String("Order"), Qt::CaseInsensitive) != 0 || haveOrder)
                return std::nullopt;
            order = value;
            haveOrder = true;
        } else {
            if (key.compare(QLatin1String("Visible"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            const QString bar = knownName(section);
            if (visible.contains(bar))
                return std::nullopt;
            if (value == QLatin1String("1"))
                visible.insert(bar, true);
            else if (value == QLatin1String("0"))
                visible.insert(bar, false);
            else
                return std::nullopt;
        }
    }

    BarsLayout layout;
    layout.hasOrder = haveOrder;
    if (!haveOrder) {
        for (const QString &bar : knownBars)
            layout.bars.append({bar, visible.value(bar, true), false});
        return layout;
    }
    QSet<QString> seen;
    bool pendingRow = false;
    {
        const QStringList items = order.split(QLatin1Char(','));
        for (const QString &raw : items) {
            const QString item = raw.trimmed();
            if (item == QLatin1String("/")) {
                pendingRow = true;
                continue;
            }
            const QString bar = knownName(item);
            if (bar.isEmpty() || seen.contains(bar))
                return std::nullopt;
            seen.insert(bar);
            layout.bars.append({bar, visible.value(bar, true), pendingRow && !layout.bars.isEmpty()});
            pendingRow = false;
        }
    }
    bool firstMissing = true;
    for (const QString &bar : knownBars) {
        if (seen.contains(bar))
            continue;
        layout.bars.append({bar, visible.value(bar, true), firstMissing && !layout.bars.isEmpty()});
        firstMissing = false;
    }
    return layout;
}
