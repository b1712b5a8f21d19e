// How the editor window reads under the program's appearances: the text's
// automatic colour, the bars' glyphs on every bar colour, and the Format
// bar at the editor's half width.
#include "app/ui/styles.h"
#include "base/program_paths.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/main_window_fixture.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

struct Window : testenv::EditorWindowFixture
{
    explicit Window(const QByteArray &settings = QByteArray(), int width = 700)
        : EditorWindowFixture(Options{.editorSettings = settings, .width = width})
    {
    }
};

// Relative luminance of a colour (sRGB), 0 black to 1 white.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixels of a glyph stand out from the bar behind it: a contrast
// of at least 3 to 1, what graphics need to be made out.
int pixelsStandingOut(const QIcon &icon, const QColor &bar)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(bar);
    {
        QPainter p(&img);
        icon.paint(&p, QRect(0, 0, 16, 16));
    }
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (contrast(QColor(img.pixel(x, y)), bar) >= 3.0)
                ++count;
    return count;
}

} // namespace

class TestEditorAppearance : public QObject
{
    Q_OBJECT
private slots:
    void storedBlackIsTheAutomaticColour();
    void textFollowsTheAppearance_data();
    void textFollowsTheAppearance();
    void glyphsStandOutOnEveryBar_data();
    void glyphsStandOutOnEveryBar();
    void formatBarShowsEveryItem_data();
    void formatBarShowsEveryItem();
};

void TestEditorAppearance::storedBlackIsTheAutomaticColour()
{
    // Earlier versions stored 0 for "automatic"; read as black it made the
    // text black on the dark appearances' near-black page.
    QVERIFY(!EditorSettings::colorFromValue(0).has_value());
    QCOMPARE(EditorSettings::colorFromValue(0x0000FF), std::optional<QColor>(QColor(255, 0, 0)));
    Window win("[Font]\r\nFontColor=0\r\nFontSize=14\r\n");
    QVERIFY(win.e()->selColorIsAutomatic());
    QCOMPARE(win.e()->selFontSize(), 14);
}

void TestEditorAppearance::textFollowsTheAppearance_data()
{
    QTest::addColumn<QString>("appearance");
    for (const QString &name : styles::names())
        if (styles::isDark(name))
            QTest::newRow(qPrintable(name)) << name;
}

void TestEditorAppearance::textFollowsTheAppearance()
{
    QFETCH(QString, appearance);
    Window win("[Font]\r\nFontColor=0\r\n");
    const QPalette palette = styles::paletteOf(appearance);
    win.w->setPalette(palette);
    QTest::keyClicks(win.e(), QStringLiteral("words"));
    win.e()->selectAll();
    QVERIFY(win.e()->selColorIsAutomatic());
    // the text is drawn in the control's text colour, which stands out from its page
    const QColor text = win.e()->palette().color(QPalette::Text);
    const QColor page = win.e()->palette().color(QPalette::Base);
    QCOMPARE(text, palette.color(QPalette::Text));
    QVERIFY2(std::abs(text.lightness() - page.lightness()) >= 120, qPrintable(appearance));
}

void TestEditorAppearance::glyphsStandOutOnEveryBar_data()
{
    QTest::addColumn<QString>("appearance");
    for (const QString &name : styles::names())
        QTest::newRow(qPrintable(name)) << name;
}

void TestEditorAppearance::glyphsStandOutOnEveryBar()
{
    QFETCH(QString, appearance);
    Window win;
    const QPalette palette = styles::paletteOf(appearance);
    QStringList faint;
    for (const char *bar : {"fileBar", "viewBar", "fontBar", "formatBar"}) {
        auto *tb = win.w->findChild<QToolBar *>(QLatin1String(bar));
        QVERIFY(tb);
        for (QAction *a : tb->actions()) {
            if (a->isSeparator() || a->icon().isNull())
                continue;
            for (auto role : {QPalette::Button, QPalette::Window})
                if (pixelsStandingOut(a->icon(), palette.color(role)) < 8)
                    faint << a->objectName();
        }
    }
    faint.removeDuplicates();
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char(' '))));
}

void TestEditorAppearance::formatBarShowsEveryItem_data()
{
    QTest::addColumn<int>("width");
    // The editor alone; in the main window at half width (test_editor_tabs)
    // it is narrower still.
    QTest::newRow("half of the main window") << 1150 / 2 - 26;
    QTest::newRow("narrow") << 420;
    QTest::newRow("full width") << 1150 - 26;
}

void TestEditorAppearance::formatBarShowsEveryItem()
{
    QFETCH(int, width);
    Window win(QByteArray(), width);
    QCoreApplication::processEvents();
    auto *bar = win.w->findChild<QToolBar *>(QStringLiteral("formatBar"));
    QVERIFY(bar);
    QCOMPARE(testenv::hiddenBarItems(bar), QStringList());
}

QTEST_MAIN(TestEditorAppearance)
#include "test_editor_appearance.moc"
