#include "app/ui/main_window.h"

#include "app/main_settings.h"
#include "app/system_language.h"
#include "app/window_placement.h"
#include "app/ui/busy_cursor.h"
#include "app/ui/messages.h"
#include "app/ui/progress_dialog.h"
#include "app/ui/styles.h"
#include "app/ui/update_dialog.h"
#include "online/web_fetch.h"
#include "thesaurus/language_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor UpdateOrange(255, 128, 64);

// The middle row of the window: the body panels on the left and the right
// panel, whose width the window sets, on the right.  Laid out by hand so
// that the right panel gets exactly its width (up to the whole row) and the
// body the rest, without minimum sizes getting in the way.
} // namespace

class RightPanelRow : public QWidget
{
public:
    RightPanelRow(QWidget *body, QWidget *panel, QWidget *parent)
        : QWidget(parent), m_body(body), m_panel(panel)
    {
        body->setParent(this);
        panel->setParent(this);
    }
    int panelWidth() const { return m_width; }
    void setPanelWidth(int width)
    {
        m_width = qMax(0, width);
        relayout();
    }
    void relayout()
    {
        const int w = qMin(m_width, width());
        m_panel->setGeometry(width() - w, 0, w, height());
        m_body->setGeometry(0, 0, qMax(0, width() - w), height());
    }
    QSize sizeHint() const override { return {1150, 670}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }

private:
    QWidget *m_body;
    QWidget *m_panel;
    int m_width = 0;
};

namespace {

// The editor tab control shows the caption of the panel behind it while it
// holds no tab.
class CaptionTabWidget : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    QString caption;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTabWidget::paintEvent(event);
        if (count() == 0 && !caption.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, caption);
        }
    }
};

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *makeLabel(const QString &text, const char *name, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    return button;
}

void setPixelSize(QWidget *widget, int pixels, bool bold = false)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

QWidget *makeSlot(const QString &name, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(name);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

void setUpdateButtonColor(QPushButton *button, const QColor &color)
{
    button->setProperty("faceColor", color);
    if (color == UpdateOrange)
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,128,64);"
                                             " color: black; border: 1px solid #a04010;"
                                             " border-radius: 3px; padding: 2px 10px; }"
                                             "QPushButton:pressed { background-color: rgb(230,100,40); }"));
    else
        button->setStyleSheet(QString());
}

} // namespace

// ---------------------------------------------------------------------------
// construction

TForm1::TForm1(const ProgramPaths &paths, const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent), m_paths(paths), m_options(options)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ideaburst"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ideaburst.png")));

    SpellCheck1 = new TSpellCheck(this, m_options.wordSource);
    SpellCheck1->setObjectName(QStringLiteral("SpellCheck1"));
    JvProgressDialog1 = new ProgressDialog(this);
    tmr1 = named(new QTimer(this), "tmr1");
    tmr1->setInterval(500);
    tmr2 = named(new QTimer(this), "tmr2");
    tmr2->setInterval(2000);
    JvThreadTimer1 = named(new QTimer(this), "JvThreadTimer1");
    JvThreadTimer1->setInterval(5000);
    JvThreadTimer1->setSingleShot(true);
    pm1 = named(new QMenu(this), "pm1");

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildTopStrip();
    buildFooter();
    buildRightPanel();
    buildBody();
    m_row = new RightPanelRow(pnlBody, pgc2, central);
    m_row->setObjectName(QStringLiteral("bodyRow"));

    layout->addWidget(pgc1);
    layout->addWidget(m_row, 1);
    layout->addWidget(pnlFooterPanel);
    setCentralWidget(central);

    // Design size; the placement of the last run (when there is one) wins.
    resize(1150, 806);
    int minimumWidth = 1120;
    if (QScreen *s = screen())
        minimumWidth = qMin(minimumWidth, s->availableGeometry().width());
    setMinimumWidth(minimumWidth);
    setMinimumHeight(400);
    restorePlacement();

    wireSignals();
    FormCreate();
}

TForm1::~TForm1()
{
    storePlacement();
}

void TForm1::buildTopStrip()
{
    pgc1 = named(new QTabWidget(this), "pgc1");
    pgc1->setFixedHeight(105);
    pgc1->setDocumentMode(false);

    ts1 = named(new QWidget, "ts1");
    ts2 = named(new QWidget, "ts2");
    ts3 = named(new QWidget, "ts3");
    ts4 = named(new QWidget, "ts4");
    ts5 = named(new QWidget, "ts5");
    tsSupport = named(new QWidget, "tsSupport");
    pgc1->addTab(ts1, QStringLiteral("Thesaurus Tool"));
    pgc1->addTab(ts2, QStringLiteral("Help"));
    pgc1->addTab(ts3, QStringLiteral("About"));
    pgc1->addTab(ts4, QStringLiteral("Contact"));
    pgc1->addTab(ts5, QStringLiteral("Settings"));
    pgc1->addTab(tsSupport, QStringLiteral("Support"));

    // The banner views fill their tabs.
    const std::pair<QWidget *, QWidget **> banners[] = {
        {ts2, &wb3Slot}, {ts3, &wb2Slot}, {ts4, &wb4Slot}};
    const char *bannerNames[] = {"wb3Slot", "wb2Slot", "wb4Slot"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QVBoxLayout(banners[i].first);
        l->setContentsMargins(0, 0, 0, 0);
        *banners[i].second = makeSlot(QLatin1String(bannerNames[i]), banners[i].first);
        l->addWidget(*banners[i].second);
    }

    buildInputRow();
    buildSettingsTab();
}

void TForm1::buildInputRow()
{
    img1 = makeLabel(QString(), "img1", ts1);
    img1->setFixedSize(75, 77);
    img1->setAlignment(Qt::AlignCenter);
    QPixmap logo(QStringLiteral(":/icons/ideaburst.png"));
    if (!logo.isNull())
        img1->setPixmap(logo.scaled(66, 66, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lbl1 = makeLabel(QStringLiteral("Please type text here :"), "lbl1", ts1);
    edt1 = named(new QLineEdit(ts1), "edt1");
    edt1->setPlaceholderText(QStringLiteral("<Type text here>"));
    edt1->setContextMenuPolicy(Qt::CustomContextMenu);
    edt1->setMinimumWidth(240);

    lbl2 = makeLabel(QStringLiteral("Choose level :"), "lbl2", ts1);
    cbb1 = named(new QComboBox(ts1), "cbb1");
    cbb1->setEditable(true);
    cbb1->addItems({QStringLiteral("Quick Match"), QStringLiteral("Ideaburst"),
                    QStringLiteral("Alpha 3")});
    cbb1->setCurrentIndex(0);
    cbb1->setMinimumWidth(120);

    chk1 = named(new QCheckBox(QStringLiteral("Language router"), ts1), "chk1");
    cbbFrom = named(new QComboBox(ts1), "cbbFrom");
    cbbto = named(new QComboBox(ts1), "cbbto");
    for (QComboBox *c : {cbbFrom, cbbto}) {
        c->setEditable(false);
        c->setFixedWidth(50);
    }

    Button4 = makeButton(QString(), "Button4", ts1);
    Button2 = makeButton(QString(), "Button2", ts1);
    Button4->hide();
    Button2->hide();

    btn2 = makeButton(QStringLiteral("GO"), "btn2", ts1);
    setPixelSize(btn2, 16, true);
    btn2->setMinimumSize(70, 48);
    btnButton2 = makeButton(QStringLiteral("Save"), "btnButton2", ts1);
    btn1 = makeButton(QStringLiteral("Copy"), "btn1", ts1);
    btn3 = makeButton(QStringLiteral("Clear clipboard"), "btn3", ts1);
    btn4 = makeButton(QStringLiteral("Font"), "btn4", ts1);
    btn6 = makeButton(QStringLiteral("+"), "btn6", ts1);
    btn5 = makeButton(QStringLiteral("-"), "btn5", ts1);
    btn6->setMinimumWidth(32);
    btn5->setMinimumWidth(32);
    btn7 = makeButton(QStringLiteral("Help"), "btn7", ts1);
    JvSpeedButton1 = makeButton(QStringLiteral("UPDATE"), "JvSpeedButton1", ts1);
    setPixelSize(JvSpeedButton1, 16, true);
    JvSpeedButton1->setMinimumWidth(100);
    setUpdateButtonColor(JvSpeedButton1, UpdateOrange);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(lbl1, 0, 0);
    grid->addWidget(edt1, 1, 0);
    grid->addWidget(lbl2, 0, 1);
    grid->addWidget(cbb1, 1, 1);
    grid->addWidget(chk1, 0, 2, 1, 2);
    grid->addWidget(cbbFrom, 1, 2);
    grid->addWidget(cbbto, 1, 3);
    grid->setColumnStretch(0, 1);

    auto *listButtons = new QGridLayout;
    listButtons->setContentsMargins(0, 0, 0, 0);
    listButtons->setHorizontalSpacing(4);
    listButtons->setVerticalSpacing(2);
    listButtons->addWidget(btnButton2, 0, 0);
    listButtons->addWidget(btn1, 0, 1);
    listButtons->addWidget(btn3, 0, 2, 1, 2);
    listButtons->addWidget(btn4, 1, 0, 1, 2);
    listButtons->addWidget(btn6, 1, 2);
    listButtons->addWidget(btn5, 1, 3);

    auto *helpColumn = new QVBoxLayout;
    helpColumn->setContentsMargins(0, 0, 0, 0);
    helpColumn->setSpacing(2);
    helpColumn->addWidget(btn7);
    helpColumn->addWidget(JvSpeedButton1);

    auto *row = new QHBoxLayout(ts1);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(10);
    row->addWidget(img1);
    row->addLayout(grid, 1);
    row->addWidget(Button4);
    row->addWidget(Button2);
    row->addWidget(btn2);
    row->addLayout(listButtons);
    row->addLayout(helpColumn);
}

void TForm1::buildSettingsTab()
{
    lbl10 = makeLabel(QStringLiteral("Thesaurus language :"), "lbl10", ts5);
    cbb2 = named(new QComboBox(ts5), "cbb2");
    cbb2->setEditable(false);
    cbb2->addItems(langs::displayTexts());
    cbb2->setCurrentIndex(0);
    cbb2->setMaxVisibleItems(20);
    cbb2->setMinimumWidth(220);

    lbl9 = makeLabel(QStringLiteral("Application appareance :"), "lbl9", ts5);
    cbb3 = named(new QComboBox(ts5), "cbb3");
    cbb3->setEditable(false);
    cbb3->setMaxVisibleItems(20);
    cbb3->setMinimumWidth(200);

    chk2 = named(new QCheckBox(QStringLiteral("Use online thesaurus"), ts5), "chk2");
    lbl5 = makeLabel(QStringLiteral("Clipboard delimiter : "), "lbl5", ts5);
    edt2 = named(new QLineEdit(QStringLiteral(", "), ts5), "edt2");
    edt2->setFixedWidth(80);
    Button5 = makeButton(QString(), "Button5", ts5);
    Button5->hide();

    auto *grid = new QGridLayout(ts5);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(lbl10, 0, 0);
    grid->addWidget(cbb2, 0, 1);
    grid->addWidget(lbl9, 1, 0);
    grid->addWidget(cbb3, 1, 1);
    grid->setColumnMinimumWidth(2, 30);
    grid->addWidget(lbl5, 0, 3);
    grid->addWidget(edt2, 0, 4);
    grid->addWidget(chk2, 1, 3, 1, 2);
    grid->addWidget(Button5, 0, 5);
    grid->setColumnStretch(6, 1);
}

void TForm1::buildFooter()
{
    pnlFooterPanel = named(new QWidget(this), "pnlFooterPanel");
    pnlFooterPanel->setFixedHeight(31);
    pnlFooterPanel->setAttribute(Qt::WA_StyledBackground, true);
    pnlFooterPanel->setStyleSheet(QStringLiteral(
        "#pnlFooterPanel { background-color: #2f4356; }"
        "#pnlFooterPanel QLabel { color: #e8eef3; }"));

    auto *brought = makeLabel(QStringLiteral("Brought to You By"), "lblBroughtBy", pnlFooterPanel);
    LinkLabel1 = makeLabel(QString(), "LinkLabel1", pnlFooterPanel);
    LinkLabel1->setTextFormat(Qt::RichText);
    LinkLabel1->setText(QStringLiteral(
        "<a href=\"https://www.example.org/ideaburst/\" style=\"color:#ffffff;\">"
        "<b>the Ideaburst authors</b></a>"));
    LinkLabel1->setOpenExternalLinks(false);
    LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LinkLabel1->setCursor(Qt::PointingHandCursor);
    auto *visit = makeLabel(QStringLiteral("Visit today for more information"), "lblVisit",
                            pnlFooterPanel);
    lbl11 = makeLabel(QStringLiteral("System language :"), "lbl11", pnlFooterPanel);
    lbl11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(pnlFooterPanel);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(brought);
    row->addWidget(LinkLabel1);
    row->addWidget(visit);
    row->addStretch(1);
    row->addWidget(lbl11);
}

void TForm1::buildRightPanel()
{
    pgc2 = named(new QTabWidget, "pgc2");
    pgc2->setTabPosition(QTabWidget::West);
    pgc2->setUsesScrollButtons(true);
    setPixelSize(pgc2->tabBar(), 16);
    pgc2->tabBar()->setCursor(Qt::PointingHandCursor);
    pgc2->setMinimumSize(0, 0);
    pgc2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    ts6 = named(new QWidget, "ts6");
    pnl2 = named(new QWidget(ts6), "pnl2");
    pnl2->setFixedHeight(30);
    Button1 = makeButton(QStringLiteral("Hide"), "Button1", pnl2);
    auto *bar = new QHBoxLayout(pnl2);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addStretch(1);
    bar->addWidget(Button1);
    wb1Slot = makeSlot(QStringLiteral("wb1Slot"), ts6);
    auto *infoLayout = new QVBoxLayout(ts6);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    infoLayout->addWidget(pnl2);
    infoLayout->addWidget(wb1Slot, 1);

    ts7 = named(new QWidget, "ts7");
    pnl3 = named(new QWidget(ts7), "pnl3");
    pnl3->setProperty("caption", QStringLiteral("Loading text processor, please wait..."));
    pnl4 = named(new QWidget(pnl3), "pnl4");
    pnl4->setFixedWidth(26);
    const QSize glyph(24, 25);
    btn8 = makeButton(QString(), "btn8", pnl4);
    btn8->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    btn8->setToolTip(QStringLiteral("Full width"));
    btn9 = makeButton(QString(), "btn9", pnl4);
    btn9->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btn9->setToolTip(QStringLiteral("Half width"));
    btn10 = makeButton(QString(), "btn10", pnl4);
    btn10->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    btn10->setToolTip(QStringLiteral("New writing box"));
    btn11 = makeButton(QString(), "btn11", pnl4);
    btn11->hide();
    for (QPushButton *b : {btn8, btn9, btn10, btn11})
        b->setFixedSize(glyph);
    auto *tools = new QVBoxLayout(pnl4);
    tools->setContentsMargins(1, 2, 1, 2);
    tools->setSpacing(2);
    tools->addWidget(btn8);
    tools->addWidget(btn9);
    tools->addWidget(btn10);
    tools->addWidget(btn11);
    tools->addStretch(1);

    auto *editors = new CaptionTabWidget(pnl3);
    editors->caption = pnl3->property("caption").toString();
    pgcTextEditors = named(static_cast<QTabWidget *>(editors), "pgcTextEditors");
    auto *pnl3Layout = new QHBoxLayout(pnl3);
    pnl3Layout->setContentsMargins(0, 0, 0, 0);
    pnl3Layout->setSpacing(0);
    pnl3Layout->addWidget(pnl4);
    pnl3Layout->addWidget(pgcTextEditors, 1);
    auto *ts7Layout = new QVBoxLayout(ts7);
    ts7Layout->setContentsMargins(0, 0, 0, 0);
    ts7Layout->addWidget(pnl3);

    pgc2->addTab(ts6, QStringLiteral("Click for info"));
    pgc2->addTab(ts7, QStringLiteral("Text Processor"));
    pgc2->setCurrentWidget(ts6);
}

QWidget *TForm1::makeWebPanel(const QString &name, const QString &heading,
                              const QString &slotName, QWidget **slot)
{
    auto *panel = new QWidget;
    panel->setObjectName(name);
    auto *title = new QLabel(heading, panel);
    title->setObjectName(name + QStringLiteral("Heading"));
    title->setFixedHeight(33);
    title->setContentsMargins(8, 0, 0, 0);
    setPixelSize(title, 27, true);
    *slot = makeSlot(slotName, panel);
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(title);
    l->addWidget(*slot, 1);
    return panel;
}

void TForm1::buildBody()
{
    pnlBody = named(new QStackedWidget, "pnlBody");
    pnlBody->setMinimumSize(0, 0);
    pnlBody->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    pnlSearchPanel = named(new QWidget, "pnlSearchPanel");
    ScrollBox1 = named(new QScrollArea(pnlSearchPanel), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollBox1Contents"));
    ScrollBox1->setWidget(contents);
    auto *searchLayout = new QVBoxLayout(pnlSearchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(ScrollBox1);

    pnlWebHelp = makeWebPanel(QStringLiteral("pnlWebHelp"), QStringLiteral("Help"),
                              QStringLiteral("wb5Slot"), &wb5Slot);
    pnlWebAbout = makeWebPanel(QStringLiteral("pnlWebAbout"), QStringLiteral("About"),
                               QStringLiteral("wb6Slot"), &wb6Slot);
    pnlWebContacts = makeWebPanel(QStringLiteral("pnlWebContacts"), QStringLiteral("Contacts"),
                                  QStringLiteral("wb7Slot"), &wb7Slot);
    pnlWebSettings = makeWebPanel(QStringLiteral("pnlWebSettings"), QStringLiteral("Settings"),
                                  QStringLiteral("wb8Slot"), &wb8Slot);
    pnlSupport = makeWebPanel(QStringLiteral("pnlSupport"), QStringLiteral("Support"),
                              QStringLiteral("wb9Slot"), &wb9Slot);
    for (QWidget *p : {pnlSearchPanel, pnlWebHelp, pnlWebAbout, pnlWebContacts, pnlWebSettings,
                       pnlSupport})
        pnlBody->addWidget(p);
    pnlBody->setCurrentWidget(pnlSearchPanel);
}

void TForm1::wireSignals()
{
    // top tabs: the show handler of a banner tab, then the body panel
    connect(pgc1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = pgc1->widget(index);
        if (page == ts2)
            ts2Show();
        else if (page == ts3)
            ts3Show();
        else if (page == ts4)
            ts4Show();
        pgc1Change();
    });

    // input row
    edt1->installEventFilter(this);
    connect(edt1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pm1Popup(pm1);
        if (!pm1->isEmpty())
            pm1->popup(edt1->mapToGlobal(pos));
    });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    connect(btnButton2, &QPushButton::clicked, this, [this] { btn1Click(btnButton2); });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(btn1); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
    connect(btn4, &QPushButton::clicked, this, [this] { btn4Click(); });
    connect(btn5, &QPushButton::clicked, this, [this] { btn5Click(); });
    connect(btn6, &QPushButton::clicked, this, [this] { btn6Click(); });
    connect(btn7, &QPushButton::clicked, this, [this] { btn7Click(); });
    connect(JvSpeedButton1, &QPushButton::clicked, this, [this] { JvSpeedButton1Click(); });

    // settings tab
    connect(cbb3, &QComboBox::activated, this, [this](int) { cbb3Change(); });

    // footer
    connect(LinkLabel1, &QLabel::linkActivated, this,
            [this](const QString &link) { LinkLabel1LinkClick(link); });

    // right panel
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(pgc2, &QTabWidget::currentChanged, this, [this](int) { pgc2Change(); });
    pgc2->installEventFilter(this);
    pgc2->tabBar()->installEventFilter(this);
    connect(btn8, &QPushButton::clicked, this, [this] { btn8Click(); });
    connect(btn9, &QPushButton::clicked, this, [this] { btn9Click(); });
    connect(btn10, &QPushButton::clicked, this, [this] { btn10Click(); });

    // progress dialog and timers
    connect(JvProgressDialog1, &ProgressDialog::canceled, this, [this] { JvProgressDialog1Cancel(); });
    connect(tmr1, &QTimer::timeout, this, [this] { tmr1Timer(); });
    connect(tmr2, &QTimer::timeout, this, [this] { tmr2Timer(); });
    connect(JvThreadTimer1, &QTimer::timeout, this, [this] { JvThreadTimer1Timer(); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edt1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        edt1KeyDown(code, key->modifiers());
        return false; // the key is not consumed
    }
    if ((watched == pgc2 || watched == pgc2->tabBar()) && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint p = static_cast<QWidget *>(watched)->mapTo(pgc2, mouse->position().toPoint());
        pgc2MouseDown(mouse->button(), mouse->modifiers(), p.x(), p.y());
        // A press on another tab asks first whether the page may change.
        if (watched == pgc2->tabBar() && mouse->button() == Qt::LeftButton) {
            const int tab = pgc2->tabBar()->tabAt(mouse->position().toPoint());
            if (tab >= 0 && tab != pgc2->currentIndex() && !pgc2Changing())
                return true;
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// right-panel widths

int TForm1::halfOf(int clientWidth)
{
    // nearest integer, a half going to the even neighbour
    return int(std::nearbyint(clientWidth / 2.0));
}

int TForm1::clientWidth() const { return width(); }

int TForm1::rightPanelWidth() const { return m_row->panelWidth(); }

void TForm1::setRightPanelWidth(int width) { m_row->setPanelWidth(width); }

// ---------------------------------------------------------------------------
// start

bool TForm1::isOnline() const
{
    if (m_options.isOnline)
        return m_options.isOnline();
    return CheckInternetConnection();
}

void TForm1::FormCreate()
{
    BusyCursor busy;
    LinkPrefix = m_options.userLanguageId.isEmpty() ? GetLanguageID() : m_options.userLanguageId;
    pnlBody->setCurrentWidget(pnlSearchPanel);
    {
        QSignalBlocker block(pgc1);
        pgc1->setCurrentWidget(ts1);
    }

    const bool online = isOnline();
    if (online) {
        QDir().mkpath(m_paths.webCacheFolder());
        setRightPanelHalf();
    } else {
        setRightPanelCollapsed();
    }
    loadWebPages(online);

    cbb3->clear();
    cbb3->addItems(styles::names());
    cbb3->model()->sort(0);
    cbb3->setCurrentIndex(-1);

    BoxPopoOvers = 0;
    pnlBody->setCurrentWidget(pnlSearchPanel);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Step 7 runs on every way out, an exception included.
    struct Restore
    {
        TForm1 *w;
        ~Restore()
        {
            w->JvProgressDialog1->hide();
            w->JvProgressDialog1->setShowCancel(true);
            w->tmr1->stop();
            w->JvProgressDialog1->setCaption(QString::fromLatin1(ProgressDialog::RestingCaption));
        }
    };
    BusyCursor busy;
    Restore restore{this};

    setWindowTitle(QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText());
    readMainSettings();

    if (isOnline()) {
        tmr1->start();
        JvProgressDialog1->setMaximum(1000);
        JvProgressDialog1->setCaption(QStringLiteral("Application initializing"));
        JvProgressDialog1->setText(QStringLiteral("Loading online languages for translator..."));
        JvProgressDialog1->show();
        JvProgressDialog1->setShowCancel(false);
        try {
            loadTranslatorLanguages();
        } catch (...) {
            // the language lists stay as they are; start-up goes on
        }
    }
    QCoreApplication::processEvents();
    preselectThesaurusLanguage();
}

void TForm1::readMainSettings()
{
    MainSettings settings;
    try {
        settings = loadMainSettings(m_paths.mainSettingsFile());
    } catch (const std::exception &) {
        settings = MainSettings{}; // an unreadable file counts as a first start
    }
    aFont = fontFromSettings(settings);
    aFontColor = settings.fontColor;
    edt2->setText(settings.delimiter);
}

void TForm1::writeMainSettings()
{
    MainSettings settings;
    settings.fontName = aFont.family();
    settings.fontColor = aFontColor;
    settings.fontSize = aFont.pointSize() > 0 ? aFont.pointSize()
                                              : qMax(1, qRound(aFont.pointSizeF()));
    settings.fontStyle = styleBitsOf(aFont);
    settings.delimiter = edt2->text();
    try {
        saveMainSettings(m_paths.mainSettingsFile(), settings);
    } catch (const std::exception &e) {
        // Tell the user, and let the program close all the same.
        msg::show(this, QString::fromUtf8(e.what()), QStringLiteral("Error"), msg::Icon::Error);
    }
}

void TForm1::restorePlacement()
{
    const WindowPlacement p = ::loadPlacement(m_paths.placementFile());
    if (!p.valid)
        return;
    QRect geometry(QPoint(0, 0), size());
    if (p.width > 0)
        geometry.setWidth(qMax(p.width, minimumWidth()));
    if (p.height > 0)
        geometry.setHeight(qMax(p.height, minimumHeight()));

    QScreen *target = nullptr;
    if (p.hasPos) {
        geometry.moveTopLeft(QPoint(p.left, p.top));
        // A window stored on a screen that is gone comes back centred.
        target = QGuiApplication::screenAt(geometry.topLeft() + QPoint(40, 10));
    }
    if (!target) {
        QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s)
            geometry.moveCenter(s->availableGeometry().center());
    }
    setGeometry(geometry);
    if (p.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::storePlacement()
{
    if (m_placementSaved)
        return;
    m_placementSaved = true;
    WindowPlacement p;
    p.valid = true;
    p.hasPos = true;
    p.maximized = isMaximized();
    const QRect g = p.maximized && normalGeometry().isValid() ? normalGeometry() : geometry();
    p.left = g.x();
    p.top = g.y();
    p.width = g.width();
    p.height = g.height();
    ::savePlacement(m_paths.placementFile(), p);
}

void TForm1::preselectThesaurusLanguage()
{
    const QString name = m_options.systemLanguageName.isEmpty() ? Test_VerLanguageName()
                                                                : m_options.systemLanguageName;
    lbl11->setText(QStringLiteral("System language :") + name);

    const int position = langs::preselectedListPosition(name);
    if (position < 0 || position >= cbb2->count())
        return;
    cbb2->setCurrentIndex(position);
    SpellCheck1->SetLanguage(langs::enumeratorOfListPosition(position));
    const QString code = ExtractText(cbb2->itemText(position), QLatin1Char('['), QLatin1Char(']'));
    cbbFrom->setCurrentIndex(code.isEmpty() ? -1 : cbbFrom->findText(code, Qt::MatchExactly));
}

// ---------------------------------------------------------------------------
// resizing and closing

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize()
{
    if (rightPanelWidth() != CollapsedWidth)
        setRightPanelHalf();
    else
        m_row->relayout();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_closeAccepted) {
        event->accept();
        return;
    }
    if (goRunning) {
        // A long run is under way: ask it to stop and close once it has.
        CancelTag = true;
        event->ignore();
        QTimer::singleShot(100, this, [this] { close(); });
        return;
    }
    if (m_closing) { // a second request while the closing steps wait
        event->ignore();
        return;
    }
    if (FormCloseQuery()) {
        m_closeAccepted = true;
        storePlacement();
        event->accept();
        emit formClosed();
    } else {
        event->ignore();
    }
}

bool TForm1::FormCloseQuery()
{
    m_closing = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_closing};

    QCoreApplication::processEvents();
    {
        QSignalBlocker block(pgc1);
        pgc1->setCurrentWidget(ts1);
    }
    writeMainSettings();

    if (!editorsAllowClose())
        return false;
    writeEditorSettings();

    try {
        releaseTokenManager();
    } catch (...) {
        // releasing the token manager never stops the closing
    }

    tmr1->start();
    JvProgressDialog1->setMaximum(1000);
    JvProgressDialog1->setCaption(QStringLiteral("Closing down application..."));
    JvProgressDialog1->setShowCancel(false);
    JvProgressDialog1->setText(QStringLiteral("Please wait ..."));
    JvProgressDialog1->show();
    while (anyWebViewBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    tmr1->stop();
    return true;
}

// ---------------------------------------------------------------------------
// tabs, buttons, timers

QWidget *TForm1::bodyPanelOfTab(int index) const
{
    QWidget *page = pgc1->widget(index);
    if (page == ts2)
        return pnlWebHelp;
    if (page == ts3)
        return pnlWebAbout;
    if (page == ts4)
        return pnlWebContacts;
    if (page == ts5)
        return pnlWebSettings;
    if (page == tsSupport)
        return pnlSupport;
    return pnlSearchPanel;
}

void TForm1::pgc1Change()
{
    BusyCursor busy;
    pnlBody->setCurrentWidget(bodyPanelOfTab(pgc1->currentIndex()));
}

void TForm1::btn7Click()
{
    if (pgc1->currentWidget() != ts2) {
        {
            QSignalBlocker block(pgc1);
            pgc1->setCurrentWidget(ts2);
        }
        ts2Show(); // the tab became visible
    }
    pgc1Change();
}

void TForm1::Button1Click() { setRightPanelCollapsed(); }

void TForm1::cbb3Change()
{
    const int index = cbb3->currentIndex();
    if (index < 0)
        return;
    if (editorsBlockStyleChange()) {
        msg::show(this, QStringLiteral("Appaerance change is not allowed when using text editor."));
        QSignalBlocker block(cbb3);
        cbb3->setCurrentIndex(m_styleIndex);
        return;
    }
    BusyCursor busy;
    if (styles::apply(cbb3->itemText(index)))
        m_styleIndex = index;
}

void TForm1::JvSpeedButton1Click()
{
    QDialog *dialog = makeUpdateDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (onUpdateDialog) {
        onUpdateDialog(dialog);
        return;
    }
    dialog->open();
}

void TForm1::JvProgressDialog1Cancel() { CancelTag = true; }

void TForm1::LinkLabel1LinkClick(const QString &Link)
{
    const QUrl url(Link);
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

void TForm1::tmr1Timer() { JvProgressDialog1->setPosition(JvProgressDialog1->position() + 1); }

QColor TForm1::updateButtonColor() const
{
    return JvSpeedButton1->property("faceColor").value<QColor>();
}

void TForm1::tmr2Timer()
{
    const QColor face = palette().color(QPalette::Button);
    setUpdateButtonColor(JvSpeedButton1, updateButtonColor() == face ? UpdateOrange : face);
}

void TForm1::JvThreadTimer1Timer()
{
    // One shot: ask in the background whether a newer version is out; the
    // answer switches the blinking of "UPDATE" (main_window_web.cpp).
    JvThreadTimer1->stop();
    startUpdateCheck();
}
