#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The editor's tool bar layout file "BarsLayout.ini" (read only; the program
// never writes it).  Our own small ini format:
//
//   [Bars]
//   Order=dxbFile,dxbView,/,dxbFont,dxbFormat     ; "/" starts a new row
//   [dxbView]
//   Visible=0
//
// Without Order the designed order and rows stand.  Bars missing from
// Order follow in their designed order on a last row;
// a bar without Visible stays visible.  A file that is not of this form
// (unknown bar, a bar twice, a line that is no section, key or comment, a
// Visible that is not 0 or 1, too large) is ignored as a whole.
struct BarsLayout
{
    struct Bar
    {
        QString name;
        bool visible = true;
        bool newRow = false; // starts a new row of bars
    };
    QVector<Bar> bars;   // every known bar once
    bool hasOrder = false; // false: no Order key, the designed order and rows stand

    // knownBars: the bars of the window in their designed order.
    static std::optional<BarsLayout> read(const QString &fileName, const QStringList &knownBars);
    static std::optional<BarsLayout> parse(const QByteArray &data, const QStringList &knownBars);
};
