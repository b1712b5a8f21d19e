/*
 * Builds the main window from four parts: a top strip of section tabs holding the phrase input
 * row, a stack of body panels chosen by the top tab, a collapsible side panel with the info pages
 * and the text processor, and a footer. The constructor creates the shared features first, since
 * the build steps take widgets from them; wireSignals then connects them, and finishCreation picks
 * the starting panels. The first show reads the settings, starts the translator and preselects the
 * thesaurus language. A close runs mayClose and can wait on the info pages before it is accepted.
 */
#include "app/ui/main_window.h"

#include "base/system_language.h"
#include "base/ui/after_first_paint.h"
#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/event_hook.h"
#include "base/ui/link_label.h"
#include "base/ui/messages.h"
#include "base/ui/window_placement_keeper.h"
#include "base/ui/progress_dialog.h"
#include "app/ui/right_panel_row.h"
#include "app/ui/search_box_menu.h"
#include "app/ui/settings_page.h"
#include "app/ui/styles.h"
#include "boxes/ui/writing_box_opener.h"
#include "editor/ui/editor_tabs.h"
#include "editor/ui/editor_window.h"
#include "meanings/meanings.h"
#include "meanings/ui/meanings_feature.h"
#include "online/info_pages.h"
#include "online/ui/info_pages_panel.h"
#include "thesaurus/language_table.h"
#include "thesaurus/ui/go_panel.h"
#include "thesaurus/ui/word_context.h"
#include "thesaurus/ui/word_list_view.h"
#include "word_services/language_router.h"
#include "word_services/rhyme_finder.h"
#include "word_services/ui/rhyme_window.h"
#include "word_services/ui/dictionary_page.h"
#include "word_services/ui/phrase_translation.h"
#include "word_services/ui/rhymes_feature.h"
#include "word_services/ui/router_controls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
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

// Sets the size in pixels, not points, and sets bold to the given flag whatever the font had
// before.
void setPixelSize(QWidget *widget, int pixels, bool bold = false)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

// ---------------------------------------------------------------------------
// construction

MainWindow::MainWindow(const ProgramPaths &paths, const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent), m_paths(paths), m_options(options)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Ideaburst"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ideaburst.png")));

    // Made first: the meanings feature, the GO panel and the word services (through its lookup)
    // all take this provider.
    m_synonymProvider = new SynonymProvider(this, m_options.wordSource);
    m_synonymProvider->setObjectName(QStringLiteral("synonymProvider"));
    // What the features share: made before any of them.
    m_context = new WordContext(this);
    m_context->setObjectName(QStringLiteral("wordContext"));
    m_meanings = new MeaningsFeature(dictdFolders(), *m_synonymProvider, this);
    m_editorTabs = new EditorTabs(m_paths, this);
    m_boxes = new WritingBoxOpener(this);
    m_progressDialog = new ProgressDialog(this);
    m_goPanel = new GoPanel(*m_context, *m_synonymProvider, this, m_progressDialog);
    // Drives advanceProgress while the closing dialog is shown; mayClose starts it and the close
    // steps stop it.
    m_progressTimer = named(new QTimer(this), "progressTimer");
    m_progressTimer->setInterval(500);
    // An empty language id in the options means the system's language.
    const QString languageCode = m_options.userLanguageId.isEmpty() ? systemLanguageId() : m_options.userLanguageId;
    m_pages = new InfoPagesPanel({m_paths.editorSettingsFile(), m_paths.webCacheFolder(), languageCode,
                                  m_options.isOnline, m_options.closingClock, {}},
                                 this);
    // Must come before buildTopStrip: the input row and the settings grid place widgets of
    // m_routerControls.
    makeWordServices();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The four parts are built before the row that joins them, because RightPanelRow takes the
    // m_bodyPanels and m_rightTabs that buildBody and buildRightPanel set.
    buildTopStrip();
    buildFooter();
    buildRightPanel();
    buildBody();
    m_row = new RightPanelRow(m_bodyPanels, m_rightTabs, central);
    m_row->setObjectName(QStringLiteral("bodyRow"));
    // The row gets the side tab widget's own page stack (its direct QStackedWidget child) and the
    // collapsed width, so it can size the side pages itself.
    m_row->setPanelPages(m_rightTabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly),
                         kCollapsedWidth);

    layout->addWidget(m_topTabs);
    layout->addWidget(m_row, 1);
    layout->addWidget(m_footerPanel);
    setCentralWidget(central);

    // Design size; the placement of the last run (when there is one) wins,
    // and a screen smaller than either gets a window that fits on it.
    resize(kDesignSize);
    // On a screen 1024 pixels wide the minimum width becomes 1024 instead of 1120, so the window
    // still fits.
    int minimumWidth = 1120;
    if (QScreen *s = screen())
        minimumWidth = qMin(minimumWidth, s->availableGeometry().width());
    setMinimumWidth(minimumWidth);
    setMinimumHeight(400);
    m_placement = new WindowPlacementKeeper(this, m_paths.placementFile(), kDesignSize);
    // Runs after resize, so a stored placement overrides the design size.
    m_placement->restore();

    // The wiring, the accessible names and the tab order come after every control exists,
    // including those of the settings page and the GO panel.
    wireSignals();
    describeForAssistiveTechnology();
    setReadingTabOrder();
    finishCreation();
}

MainWindow::~MainWindow()
{
    // Also stored on destruction, so a window deleted without going through closeEvent still keeps
    // its placement.
    m_placement->store();
}

void MainWindow::buildTopStrip()
{
    m_topTabs = named(new QTabWidget(this), "topTabs");
    m_topTabs->setFixedHeight(105);
    m_topTabs->setDocumentMode(false);

    m_thesaurusTab = named(new QWidget, "thesaurusTab");
    m_helpTab = named(new QWidget, "helpTab");
    m_aboutTab = named(new QWidget, "aboutTab");
    m_contactTab = named(new QWidget, "contactTab");
    m_settingsTab = named(new QWidget, "settingsTab");
    m_supportTab = named(new QWidget, "supportTab");
    m_topTabs->addTab(m_thesaurusTab, QStringLiteral("Thesaurus Tool"));
    m_topTabs->addTab(m_helpTab, QStringLiteral("Help"));
    m_topTabs->addTab(m_aboutTab, QStringLiteral("About"));
    m_topTabs->addTab(m_contactTab, QStringLiteral("Contact"));
    m_topTabs->addTab(m_settingsTab, QStringLiteral("Settings"));
    m_topTabs->addTab(m_supportTab, QStringLiteral("Support"));

    // The banner views fill their tabs.
    const std::pair<QWidget *, const char *> banners[] = {
        {m_helpTab, "helpBanner"}, {m_aboutTab, "aboutBanner"}, {m_contactTab, "contactBanner"}};
    // Each banner tab gets a margin-free layout that holds the page host of the same name.
    for (const auto &[tab, view] : banners) {
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_pages->host(QLatin1String(view)));
    }

    buildInputRow();
    // The settings page builds into m_settingsTab. The router's translator label is added only
    // when the tab's layout is a grid, on row 2 across five columns.
    m_settings = new SettingsPage(m_paths.mainSettingsFile(), *m_context, m_settingsTab);
    // Row 2 of the settings grid: the router's translator line.
    if (auto *grid = qobject_cast<QGridLayout *>(m_settingsTab->layout()))
        grid->addWidget(m_routerControls->translatorLabel(), 2, 0, 1, 5);
}

void MainWindow::buildInputRow()
{
    m_logoImage = makeLabel(QString(), "logoImage", m_thesaurusTab);
    m_logoImage->setFixedSize(75, 77);
    m_logoImage->setAlignment(Qt::AlignCenter);
    QPixmap logo(QStringLiteral(":/icons/ideaburst.png"));
    // A missing resource leaves the label empty, and its fixed size keeps the row's layout
    // unchanged.
    if (!logo.isNull())
        m_logoImage->setPixmap(logo.scaled(66, 66, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The phrase and level boxes, GO and the word-list buttons are the GO
    // panel's; the row places them.
    m_phraseEdit = m_goPanel->phraseEdit();



    m_helpButton = makeButton(QStringLiteral("Help"), "helpButton", m_thesaurusTab);
    // The UPDATE button belongs to the info pages; this row only places it.
    m_updateButton = m_pages->updateButton();

    // The panel's grid holds the phrase and level boxes in columns 0 and 1;
    // the router's controls go to its columns 2 and 3.
    QGridLayout *grid = m_goPanel->inputGrid();
    // The check box spans columns 2 and 3 of row 0, and the from and to boxes sit under it in row
    // 1.
    grid->addWidget(m_routerControls->routerCheck(), 0, 2, 1, 2);
    grid->addWidget(m_routerControls->fromBox(), 1, 2);
    grid->addWidget(m_routerControls->toBox(), 1, 3);

    // Help and UPDATE stack in a column at the end of the row. reflowInputRow moves both between
    // this column and the corner widget.
    m_helpColumn = new QVBoxLayout;
    m_helpColumn->setContentsMargins(0, 0, 0, 0);
    m_helpColumn->setSpacing(2);
    m_helpColumn->addWidget(m_helpButton);
    m_helpColumn->addWidget(m_updateButton);

    m_inputRow = new QHBoxLayout(m_thesaurusTab);
    m_inputRow->setContentsMargins(4, 0, 8, 0);
    m_inputRow->setSpacing(10);
    m_inputRow->addWidget(m_logoImage);
    m_inputRow->addLayout(grid, 1);
    m_inputRow->addWidget(m_goPanel->goButton());
    m_inputRow->addLayout(m_goPanel->listButtons());
    m_inputRow->addLayout(m_helpColumn);

    // Help and UPDATE's place beside the section tabs, for a narrow window.
    m_helpCorner = named(new QWidget(m_topTabs), "helpCorner");
    auto *corner = new QHBoxLayout(m_helpCorner);
    corner->setContentsMargins(0, 2, 4, 0);
    corner->setSpacing(4);
    // The corner widget is installed but stays hidden until a narrow tab calls for it.
    m_topTabs->setCornerWidget(m_helpCorner, Qt::TopRightCorner);
    m_helpCorner->hide();
    // Every resize of the thesaurus tab reflows the row.
    new EventHook(m_thesaurusTab, QEvent::Resize, [this](QEvent *) {
        reflowInputRow();
        return false;
    });
}

// Hides the logo first, and moves Help and UPDATE into the tab corner only when the row still does
// not fit without the logo. For example, with room 900, needed 960 and a logo cost of 75 + 10 =
// 85, the logo hides (960 > 900) but the buttons stay, since 960 − 85 = 875 ≤ 900.
void MainWindow::reflowInputRow()
{
    // Guards against a call before buildInputRow has made the row.
    if (!m_inputRow)
        return;
    const int spacing = m_inputRow->spacing();
    const int logoCost = m_logoImage->width() + spacing;
    const int helpCost = qMax(m_helpButton->sizeHint().width(), m_updateButton->sizeHint().width()) + spacing;
    // Where the buttons are now, read before anything moves.
    const bool helpAside = m_helpCorner->isVisibleTo(m_topTabs);
    // What the row needs with everything in it, whatever it holds now.
    m_inputRow->invalidate();
    // The invalidate makes the minimum width current. A hidden logo and buttons sitting in the
    // corner are added back, so needed is the same whatever the row holds now.
    int needed = m_inputRow->minimumSize().width();
    if (m_logoImage->isHidden())
        needed += logoCost;
    if (helpAside)
        needed += helpCost;
    const int room = m_thesaurusTab->width();
    const bool hideLogo = needed > room;
    // Judged with the logo already gone, so the buttons move only when hiding the logo was not
    // enough.
    const bool moveHelp = needed - logoCost > room;
    m_logoImage->setVisible(!hideLogo);
    // The buttons are already where they belong; only the logo may have changed.
    if (moveHelp == helpAside)
        return;
    QBoxLayout *target = moveHelp ? static_cast<QBoxLayout *>(m_helpCorner->layout()) : m_helpColumn;
    // addWidget reparents each button, and reparenting hides a widget, so each button's visibility
    // from before the move is put back.
    for (QWidget *button : {static_cast<QWidget *>(m_helpButton), static_cast<QWidget *>(m_updateButton)}) {
        const bool shown = !button->isHidden();
        target->addWidget(button);
        button->setVisible(shown);
    }
    // The tab widget makes room for the corner from its size hint, when told
    // (and hides the corner it had: shown again after).
    m_helpCorner->layout()->activate();
    m_helpCorner->adjustSize();
    m_topTabs->setCornerWidget(m_helpCorner, Qt::TopRightCorner);
    // Shown again after setCornerWidget hid it, or left hidden when the buttons went back to the
    // row.
    m_helpCorner->setVisible(moveHelp);
    // A moved control keeps its place in the reading order.
    setReadingTabOrder();
}

void MainWindow::buildFooter()
{
    m_footerPanel = named(new QWidget(this), "footerPanel");
    m_footerPanel->setFixedHeight(31);
    // Without this attribute a plain QWidget does not paint the style sheet's background.
    m_footerPanel->setAttribute(Qt::WA_StyledBackground, true);
    // The object-name selector keeps the dark background and light text to the footer and its
    // labels.
    m_footerPanel->setStyleSheet(QStringLiteral(
        "#footerPanel { background-color: #2f4356; }"
        "#footerPanel QLabel { color: #e8eef3; }"));

    auto *brought = makeLabel(QStringLiteral("Brought to You By"), "lblBroughtBy", m_footerPanel);
    m_authorsLink = named(new LinkLabel(m_footerPanel), "authorsLink");
    m_authorsLink->setTextFormat(Qt::RichText);
    m_authorsLink->setText(QStringLiteral(
        "<a href=\"https://www.example.org/ideaburst/\" style=\"color:#ffffff;\">"
        "<b>the Ideaburst authors</b></a>"));
    // The label does not open links itself: linkActivated goes to openAuthorsLink.
    m_authorsLink->setOpenExternalLinks(false);
    m_authorsLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_authorsLink->setCursor(Qt::PointingHandCursor);
    auto *visit = makeLabel(QStringLiteral("Visit today for more information"), "lblVisit",
                            m_footerPanel);
    m_systemLanguageLabel = makeLabel(QStringLiteral("System language :"), "systemLanguageLabel", m_footerPanel);
    m_systemLanguageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(m_footerPanel);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(brought);
    row->addWidget(m_authorsLink);
    row->addWidget(visit);
    row->addStretch(1);
    // Says for a few seconds what the top Copy did: no box to close, and a
    // screen reader hears the change of its text.
    m_copyNotice = makeLabel(QString(), "copyNotice", m_footerPanel);
    m_copyNotice->setAccessibleDescription(QStringLiteral("What was just copied"));
    m_copyNoticeTimer = named(new QTimer(this), "copyNoticeTimer");
    // Single shot, and each tellCopied restarts it, so the notice clears kCopyNoticeMs after the
    // last copy.
    m_copyNoticeTimer->setSingleShot(true);
    m_copyNoticeTimer->setInterval(kCopyNoticeMs);
    // The accessible name is cleared along with the text, so a screen reader is not left with the
    // old notice.
    connect(m_copyNoticeTimer, &QTimer::timeout, this, [this] {
        m_copyNotice->clear();
        m_copyNotice->setAccessibleName(QString());
    });
    row->addWidget(m_copyNotice);
    row->addSpacing(12);
    row->addWidget(m_systemLanguageLabel);
}

void MainWindow::tellCopied()
{
    // This runs after the GO panel's copy handler and judges its work from the clipboard: empty
    // clipboard text means no word was checked.
    const bool copied = !QGuiApplication::clipboard()->text().isEmpty();
    const QString text = copied ? QStringLiteral("Checked words copied") : QStringLiteral("No words are checked: nothing copied");
    m_copyNotice->setText(text);
    m_copyNotice->setAccessibleName(text);
    m_copyNoticeTimer->start();
}

void MainWindow::buildRightPanel()
{
    m_rightTabs = named(new QTabWidget, "rightTabs");
    m_rightTabs->setTabPosition(QTabWidget::West);
    m_rightTabs->setUsesScrollButtons(true);
    setPixelSize(m_rightTabs->tabBar(), 16);
    m_rightTabs->tabBar()->setCursor(Qt::PointingHandCursor);
    m_rightTabs->setMinimumSize(0, 0);
    // With an ignored horizontal policy and a zero minimum, the row can give the side panel any
    // width, down to the collapsed one, whatever its pages ask for.
    m_rightTabs->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_infoTab = named(new QWidget, "infoTab");
    m_infoBar = named(new QWidget(m_infoTab), "infoBar");
    m_infoBar->setFixedHeight(30);
    m_hideInfoButton = makeButton(QStringLiteral("Hide"), "hideInfoButton", m_infoBar);
    auto *bar = new QHBoxLayout(m_infoBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addStretch(1);
    bar->addWidget(m_hideInfoButton);
    // The info view's host sits under the Hide bar and takes all the spare height.
    QWidget *infoViewSlot = m_pages->host(QStringLiteral("infoView"));
    auto *infoLayout = new QVBoxLayout(m_infoTab);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    infoLayout->addWidget(m_infoBar);
    infoLayout->addWidget(infoViewSlot, 1);

    m_textProcessorTab = named(new QWidget, "textProcessorTab");
    // The writing-box button joins the editor tabs' own tool buttons.
    m_editorTabs->addToolButton(m_boxes->button());
    auto *tabLayout = new QVBoxLayout(m_textProcessorTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_editorTabs->panel());

    m_rightTabs->addTab(m_infoTab, QStringLiteral("Click for info"));
    m_rightTabs->addTab(m_textProcessorTab, QStringLiteral("Text Processor"));
    // The info tab is current at start, before any signal is wired.
    m_rightTabs->setCurrentWidget(m_infoTab);
}

void MainWindow::buildBody()
{
    m_bodyPanels = named(new QStackedWidget, "bodyPanels");
    m_bodyPanels->setMinimumSize(0, 0);
    // Same policy as the side tabs, so the row alone decides how wide the body is.
    m_bodyPanels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_searchPanel = named(new QWidget, "searchPanel");
    auto *searchLayout = new QVBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    // The search panel holds the GO panel's columns area and its no-columns label.
    searchLayout->addWidget(m_goPanel->columnsArea());
    searchLayout->addWidget(m_goPanel->noColumnsLabel());

    // The other panels come from the info pages, each given an object name, a title and the view
    // it shows.
    m_helpPanel = m_pages->bodyPanel(QStringLiteral("helpPanel"), QStringLiteral("Help"), QStringLiteral("helpView"));
    m_aboutPanel = m_pages->bodyPanel(QStringLiteral("aboutPanel"), QStringLiteral("About"), QStringLiteral("aboutView"));
    m_contactsPanel = m_pages->bodyPanel(QStringLiteral("contactsPanel"), QStringLiteral("Contacts"),
                                       QStringLiteral("contactsView"));
    m_settingsPanel = m_pages->bodyPanel(QStringLiteral("settingsPanel"), QStringLiteral("Settings"),
                                       QStringLiteral("settingsView"));
    m_supportPanel = m_pages->bodyPanel(QStringLiteral("supportPanel"), QStringLiteral("Support"),
                                      QStringLiteral("supportView"));
    // bodyPanelOfTab and every switch choose panels by widget, not by index, so this order has no
    // meaning of its own.
    for (QWidget *p : {m_searchPanel, m_helpPanel, m_aboutPanel, m_contactsPanel, m_settingsPanel,
                       m_supportPanel})
        m_bodyPanels->addWidget(p);
    m_bodyPanels->setCurrentWidget(m_searchPanel);
}

// Names a screen reader speaks for controls whose caption does not say what
// they are (icon-only buttons, combo boxes, fields whose label is beside them).
void MainWindow::describeForAssistiveTechnology()
{
    // The GO panel, the router's controls, the settings page, the editor
    // tabs and the writing-box button name their own controls.
    const std::pair<QWidget *, const char *> names[] = {
        {m_helpButton, "Help"},
        {m_hideInfoButton, "Hide information panel"},
        {m_authorsLink, "The Ideaburst authors"},
        {m_topTabs->tabBar(), "Sections"},
        {m_rightTabs->tabBar(), "Side panel"},
    };
    for (const auto &[widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    a11y::nameInnerControls(this);
}

// Tab follows the reading order: the input row, the word lists, the side
// panel, the footer.  Result columns slot in after the word-list area as GO
// makes them.
void MainWindow::setReadingTabOrder()
{
    // Built fresh on every call because reflowInputRow moves Help and UPDATE. The settings page's
    // list and the editor tabs' list are spliced into their reading places.
    const QList<QWidget *> order = QList<QWidget *>{
        m_topTabs, m_phraseEdit, m_goPanel->levelBox(), m_routerControls->routerCheck(), m_routerControls->fromBox(),
        m_routerControls->toBox(),
        m_goPanel->goButton(), m_goPanel->saveButton(), m_goPanel->copyButton(),
        m_goPanel->clearClipboardButton(), m_goPanel->fontButton(), m_goPanel->growFontButton(),
        m_goPanel->shrinkFontButton(), m_helpButton, m_updateButton} + m_settings->tabOrder()
        + QList<QWidget *>{m_goPanel->columnsArea(), m_rightTabs, m_hideInfoButton} + m_editorTabs->tabOrder()
        + QList<QWidget *>{m_authorsLink};
    // Each call links a widget to the next one, so n widgets make n − 1 links and the list order
    // becomes the Tab order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void MainWindow::wireSignals()
{
    // top tabs: the show handler of a banner tab, then the body panel
    connect(m_topTabs, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = m_topTabs->widget(index);
        // Only the three banner tabs have a show handler; the Settings and Support tabs only
        // switch the body panel.
        if (page == m_helpTab)
            m_pages->showBanner(QStringLiteral("helpBanner"));
        else if (page == m_aboutTab)
            m_pages->showBanner(QStringLiteral("aboutBanner"));
        else if (page == m_contactTab)
            m_pages->showBanner(QStringLiteral("contactBanner"));
        topTabChanged();
    });

    // input row
    m_phraseTranslation = new PhraseTranslation(m_routerControls, m_phraseEdit, this);
    // The phrase translation is made first because the search box's context menu takes it,
    // together with the meanings, the provider and the context.
    new SearchBoxMenu(m_phraseEdit, {m_phraseTranslation, m_meanings, m_synonymProvider, m_context}, this);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    // After the GO panel's own handler, which did the copying.
    connect(m_goPanel->copyButton(), &QPushButton::clicked, this, &MainWindow::tellCopied);
    connect(m_pages, &InfoPagesPanel::siteFound, this, &MainWindow::goOnline);

    // settings tab
    m_settings->setStyleChangeBlocker([this] { return m_editorTabs->blockStyleChange(); });

    // footer
    connect(m_authorsLink, &QLabel::linkActivated, this,
            [this](const QString &link) { openAuthorsLink(link); });

    // right panel
    connect(m_hideInfoButton, &QPushButton::clicked, this, [this] { hideInfoPanel(); });
    // A tab chosen from the keyboard or by an assistive technology opens the
    // collapsed panel, as a click on it does.
    connect(m_rightTabs, &QTabWidget::currentChanged, this, [this](int) {
        // Any side-tab change opens a collapsed panel.
        openCollapsedPanel();
        // Switching to the text processor also opens an editor in it.
        if (m_rightTabs->currentWidget() == m_textProcessorTab)
            m_editorTabs->openEditor();
    });
    // Space, Return and Enter on the side tab bar open a collapsed panel even when the tab is
    // already current, a case where currentChanged does not fire.
    new EventHook(m_rightTabs->tabBar(), QEvent::KeyPress, [this](QEvent *event) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            openCollapsedPanel();
        return false;
    });
    // A left press on the tab widget or its bar does the same for a click on the tab that is
    // already current.
    for (QWidget *pressed : {static_cast<QWidget *>(m_rightTabs), static_cast<QWidget *>(m_rightTabs->tabBar())})
        new EventHook(pressed, QEvent::MouseButtonPress, [this](QEvent *event) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                openCollapsedPanel();
            return false;
        });
    // The editor tabs only ask for a width; the window changes the panel through the row.
    connect(m_editorTabs, &EditorTabs::fullWidthRequested, this, [this] { setRightPanelFull(); });
    connect(m_editorTabs, &EditorTabs::halfWidthRequested, this, [this] { setRightPanelHalf(); });
    connect(m_editorTabs, &EditorTabs::editorOpened, this, &MainWindow::wireEditor);
    // Opens the panel and shows the text processor; when that tab was not current, currentChanged
    // also opens an editor.
    connect(m_editorTabs, &EditorTabs::editorsWanted, this, [this] {
        openCollapsedPanel();
        m_rightTabs->setCurrentWidget(m_textProcessorTab);
    });
    // While the text processor is shown, the title names its document:
    // "story.rtf – Ideaburst Business Edition v. …".
    const auto nameShownDocument = [this] {
        // The plain title, made again on each call so it matches the one firstShow sets.
        const QString title = QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText();
        const QString name =
            m_rightTabs->currentWidget() == m_textProcessorTab ? m_editorTabs->shownDocumentName() : QString();
        // With no document name, or with another side tab shown, the title is the plain one.
        setWindowTitle(name.isEmpty() ? title : name + QStringLiteral(" \u2013 ") + title);
    };
    connect(m_editorTabs, &EditorTabs::shownDocumentChanged, this, nameShownDocument);
    // Also runs on a side-tab change, so leaving the text processor drops the document name from
    // the title.
    connect(m_rightTabs, &QTabWidget::currentChanged, this, nameShownDocument);

    // progress dialog and timers
    connect(m_progressTimer, &QTimer::timeout, this, [this] { advanceProgress(); });

    wireGoPanel();
}



// ---------------------------------------------------------------------------
// right-panel widths

int MainWindow::halfOf(int clientWidth)
{
    // nearest integer, a half going to the even neighbour
    return int(std::nearbyint(clientWidth / 2.0));
}

int MainWindow::clientWidth() const { return width(); }

// The row owns the panel width; these methods only pass it on.
int MainWindow::rightPanelWidth() const { return m_row->panelWidth(); }

void MainWindow::setRightPanelWidth(int width) { m_row->setPanelWidth(width); }

// ---------------------------------------------------------------------------
// start

bool MainWindow::isOnline() const { return m_pages->isOnline(); }

QString MainWindow::pageLanguageCode() const { return m_pages->languageCode(); }

// The site answered after an offline start: what an online start does.
void MainWindow::goOnline()
{
    // A site found while the closing steps wait changes nothing.
    if (m_closing)
        return;
    // A collapsed panel opens to half width, as in an online start; a panel that is already open
    // keeps its width.
    if (rightPanelWidth() == kCollapsedWidth)
        setRightPanelHalf();
    m_pages->loadPages(true);
    // The online translator, when one is set up, takes over from the offline
    // one the start chose.
    if (m_shown && m_pages->pages().services().useOnlineTranslator(true) && !router().usesOnlineTranslator())
        runReportingErrors([this] { startTranslator(true); });
}

void MainWindow::finishCreation()
{
    BusyCursor busy;
    m_bodyPanels->setCurrentWidget(m_searchPanel);
    {
        // Signals are blocked, so choosing the thesaurus tab here runs neither a banner handler
        // nor topTabChanged.
        QSignalBlocker block(m_topTabs);
        m_topTabs->setCurrentWidget(m_thesaurusTab);
    }

    // An online start shows the info pages at half width, an offline start keeps the panel
    // collapsed.
    const bool online = isOnline();
    if (online)
        setRightPanelHalf();
    else
        setRightPanelCollapsed();
    // Offline, the pages sit on the collapsed panel: nothing of them shows
    // until the user opens it.
    if (m_options.pagesAfterFirstPaint && !online)
        runAfterFirstPaint(this, [this] { m_pages->start(false); });
    else
        m_pages->start(online);

    // The search panel is set again last, so the window starts on it whatever the steps above did.
    m_settings->fillAppearances();
    m_bodyPanels->setCurrentWidget(m_searchPanel);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs firstShow. m_shown also tells goOnline that the window is up.
    if (!m_shown) {
        m_shown = true;
        m_placement->shown();
        firstShow();
    }
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Every move is passed to the placement keeper.
    m_placement->moved();
}

void MainWindow::firstShow()
{
    // The progress dialog is put back on every way out, an exception included.
    struct Restore
    {
        // A local type with a destructor, so the same four steps run on a normal return and on an
        // exception.
        MainWindow *w;
        ~Restore()
        {
            w->m_progressDialog->hide();
            w->m_progressDialog->setShowCancel(true);
            w->m_progressTimer->stop();
            w->m_progressDialog->setCaption(QString::fromLatin1(ProgressDialog::kRestingCaption));
        }
    };
    BusyCursor busy;
    // Declared after busy, so it is destroyed first and the dialog is restored before the busy
    // cursor ends.
    Restore restore{this};

    setWindowTitle(QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText());
    // Read before preselectThesaurusLanguage, which asks the settings page to choose the start
    // language.
    m_settings->read();

    // Nothing here waits on the network: an online language list is fetched
    // in the background and fills the lists when it arrives.
    startTranslator(isOnline());
    preselectThesaurusLanguage();
    m_phraseEdit->setFocus(Qt::OtherFocusReason);
    // Unsaved work of a copy that ended without closing is offered back.
    m_editorTabs->offerRecovery();
    // The thesaurus the first GO will use opens on another thread once the
    // window is up, while the user types the phrase; so does the thesaurus
    // of a language chosen later.
    // The faces of the word font load meanwhile too.
    runAfterFirstPaint(this, [this] {
        // Runs once for the language chosen now, then again on each thesaurusLanguageChanged. The
        // connection is made only after the first paint, and the first call covers any change made
        // before it.
        auto openChosen = [this] {
            m_synonymProvider->openThesaurusInBackground(m_context->thesaurusLanguage());
            m_goPanel->session()->prepareStems(m_context->thesaurusLanguage());
        };
        openChosen();
        connect(m_context, &WordContext::thesaurusLanguageChanged, this, openChosen);
        WordItemDelegate::loadFaces(m_context->wordFont(), this);
    });
}

QLocale MainWindow::systemLocale() const
{
    // An empty locale name in the options means the system locale; any other name is parsed by
    // QLocale.
    return m_options.systemLocale.isEmpty() ? QLocale::system() : QLocale(m_options.systemLocale);
}

QString MainWindow::systemLanguage() const
{
    // A language name given in the options wins over the one derived from the locale.
    return m_options.systemLanguageName.isEmpty() ? systemLanguageName(systemLocale())
                                                  : m_options.systemLanguageName;
}

Language MainWindow::startLanguage() const { return langs::startLanguage(systemLocale()); }

void MainWindow::preselectThesaurusLanguage()
{
    // The name follows the colon directly, with no space added.
    m_systemLanguageLabel->setText(QStringLiteral("System language :") + systemLanguage());

    const Language language = startLanguage();
    // When the settings page cannot choose the start language, neither the provider nor the
    // router's source language changes.
    if (!m_settings->chooseLanguage(language))
        return;
    m_synonymProvider->setLanguage(language);
    m_routerControls->chooseSource(language.code());
}

// ---------------------------------------------------------------------------
// translation, rhymes and the dictionary page

void MainWindow::makeWordServices()
{
    LanguageRouter::Setup setup;
    setup.settingsFile = m_paths.editorSettingsFile();
    setup.languagesCacheFile = m_paths.languagesCacheFile();
    setup.translationTimeoutMs = m_options.translationTimeoutMs;
    // The code of the thesaurus entry the start picks ("en" for "English US
    // [en]"); none when it picks none.
    if (const Language start = startLanguage(); start.isValid())
        setup.systemLanguageCode = start.code();
    // The bilingual dictionaries reach the languages Apertium does not.
    setup.dictionaryFolders = dictdFolders();
    // They weigh a translation by the thesaurus GO will look it up in, the
    // one already open.
    setup.thesaurusLookup = m_synonymProvider->lookup();
    // Made before the top strip is built, because the input row and the settings grid place its
    // controls.
    m_routerControls = new RouterControls(setup, m_context, this, this);

    // The rhymes feature uses the editor settings file and the rhyme index folder of these paths.
    m_rhymes = new RhymesFeature({m_paths.editorSettingsFile(), rhymeIndexFolder(m_paths)}, m_context, this);
    // Long rhyme work shows the shared progress dialog without a Cancel button until busyEnded
    // hides it.
    connect(m_rhymes, &RhymesFeature::busyStarted, this, [this](const QString &text) {
        m_progressDialog->setText(text);
        m_progressDialog->setShowCancel(false);
        m_progressDialog->show();
    });
    connect(m_rhymes, &RhymesFeature::busyEnded, m_progressDialog, &ProgressDialog::hide);
    // Each rhyme window takes the word font's colour.
    connect(m_rhymes, &RhymesFeature::windowOpened, this, [this](RhymeWindow *window) { applyWordFontColor(window); });

    m_dictionaryPage = new DictionaryPageOpener(m_paths.editorSettingsFile(), m_context, this);
    // Without an opener in the options, the page opener keeps its own way of opening the browser.
    if (m_options.openInBrowser)
        m_dictionaryPage->setBrowserOpener(m_options.openInBrowser);
    // Asked on each use, so the answer follows a later goOnline.
    m_dictionaryPage->setOnlineTest([this] { return isOnline(); });
    // Definitions the page opener cannot show online go to the meanings feature with its notice.
    connect(m_dictionaryPage, &DictionaryPageOpener::definitionWanted, this,
            [this](const QString &word, const QString &notice) { showDefinitionOf(word, notice); });
}

void MainWindow::showRhymesOf(const QString &word) { m_rhymes->showRhymesOf(word); }

void MainWindow::openDictionaryPageOf(const QString &word) { m_dictionaryPage->openDictionaryPageOf(word); }

LanguageRouter &MainWindow::router() { return m_routerControls->router(); }

void MainWindow::startTranslator(bool online) { m_routerControls->start(online); }

QString MainWindow::routerProblem() { return m_routerControls->problem(); }

// ---------------------------------------------------------------------------
// resizing and closing

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize lays the side panel out again for the new width.
    layoutForWidth();
}

void MainWindow::layoutForWidth()
{
    // Any open panel, a full-width one included, goes back to half the new width; a collapsed one
    // stays collapsed, and the row only lays out again.
    if (rightPanelWidth() != kCollapsedWidth)
        setRightPanelHalf();
    else
        m_row->relayout();
}

// The steps run in order. A close that is already settled passes. A busy GO is cancelled and the
// close is retried. A request during the closing steps is refused. mayClose saves the settings and
// can be refused. Pages that must finish defer the close. Only the last branch accepts, after
// storing the placement.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // Set once the close is settled, so the close() from waitForPagesThenClose passes straight
    // through.
    if (m_closeAccepted) {
        event->accept();
        return;
    }
    if (m_context->isBusy()) {
        // A long run is under way: ask it to stop and close once it has.
        m_goPanel->cancelRun();
        event->ignore();
        // Retried after 100 ms; each retry cancels again for as long as the context stays busy.
        QTimer::singleShot(100, this, [this] { close(); });
        return;
    }
    if (m_closing) { // a second request while the closing steps wait
        event->ignore();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    if (m_pages->closingMustWait()) {
        event->ignore();
        waitForPagesThenClose();
        return;
    }
    m_progressTimer->stop();
    m_closeAccepted = true;
    m_placement->store();
    event->accept();
}

void MainWindow::waitForPagesThenClose()
{
    // While this is set, goOnline and further close requests do nothing.
    m_closing = true;
    // Asked again as each page finishes, and every 50 ms for the bound of
    // the wait, which the closing clock measures.
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    // Run by both the timer and pageFinished. The first call that finds no wait clears m_closing,
    // so any later call returns at once.
    auto check = [this, poll] {
        if (!m_closing || m_pages->closingMustWait())
            return;
        poll->deleteLater();
        m_closing = false;
        m_progressTimer->stop();
        m_closeAccepted = true;
        m_placement->store();
        // m_closeAccepted is already set, so this close() is accepted at once.
        close();
    };
    connect(poll, &QTimer::timeout, this, check);
    // The connection has poll as its context, so it goes away with the timer after deleteLater.
    connect(m_pages, &InfoPagesPanel::pageFinished, poll, check);
    poll->start();
}

bool MainWindow::mayClose()
{
    // The guard clears m_closing on every return, refused or not, so waitForPagesThenClose has to
    // set it again.
    m_closing = true;
    const auto done = qScopeGuard([this] { m_closing = false; });

    {
        QSignalBlocker block(m_topTabs);
        m_topTabs->setCurrentWidget(m_thesaurusTab);
    }
    m_settings->write();

    // Writing boxes are asked before the editors. A refusal from either stops the close here,
    // after the settings were already written.
    if (!m_boxes->allowClose())
        return false;
    if (!m_editorTabs->allowClose())
        return false;
    m_editorTabs->writeSettings();
    m_editorTabs->closeJournal(); // every change is saved or discarded

    // Released only once both the writing boxes and the editors have allowed the close.
    m_routerControls->releaseTokenManager();

    // From here the close goes on. The timer moves the bar one step of 1000 every 500 ms, so a
    // two-second wait fills 4 steps, and no Cancel button is shown.
    m_progressTimer->start();
    m_progressDialog->setMaximum(1000);
    m_progressDialog->setCaption(QStringLiteral("Closing down application..."));
    m_progressDialog->setShowCancel(false);
    m_progressDialog->setText(QStringLiteral("Please wait ..."));
    m_progressDialog->show();
    return true;
}

// ---------------------------------------------------------------------------
// tabs, buttons, timers

QWidget *MainWindow::bodyPanelOfTab(int index) const
{
    // Any page that is not one of the five named tabs, the thesaurus tab included, maps to the
    // search panel.
    QWidget *page = m_topTabs->widget(index);
    if (page == m_helpTab)
        return m_helpPanel;
    if (page == m_aboutTab)
        return m_aboutPanel;
    if (page == m_contactTab)
        return m_contactsPanel;
    if (page == m_settingsTab)
        return m_settingsPanel;
    if (page == m_supportTab)
        return m_supportPanel;
    return m_searchPanel;
}

void MainWindow::topTabChanged()
{
    BusyCursor busy;
    m_bodyPanels->setCurrentWidget(bodyPanelOfTab(m_topTabs->currentIndex()));
    m_pages->pageShown(); // the site may have come back (or gone)
}

void MainWindow::showHelp()
{
    // With signals blocked the tab's own handler does not run, so the banner is shown here.
    // topTabChanged then runs once, whether or not the tab changed.
    if (m_topTabs->currentWidget() != m_helpTab) {
        {
            QSignalBlocker block(m_topTabs);
            m_topTabs->setCurrentWidget(m_helpTab);
        }
        m_pages->showBanner(QStringLiteral("helpBanner")); // the tab became visible
    }
    topTabChanged();
}

void MainWindow::hideInfoPanel() { setRightPanelCollapsed(); }

void MainWindow::openAuthorsLink(const QString &link)
{
    const QUrl url(link);
    // An invalid or empty link is ignored.
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

// One step per timer tick.
void MainWindow::advanceProgress() { m_progressDialog->setPosition(m_progressDialog->position() + 1); }

// ---------------------------------------------------------------------------
// the features' wiring

void MainWindow::openCollapsedPanel()
{
    // Only a collapsed panel is opened, to half width; an open one keeps its width.
    if (rightPanelWidth() == kCollapsedWidth)
        setRightPanelHalf();
}

void MainWindow::wireEditor(EditorWindow *editor)
{
    // Each new editor checks spelling with the synonym provider.
    editor->setSpellChecker(m_synonymProvider);
    connect(editor, &EditorWindow::lookUpRequested, this, [this](const QString &word) {
        // Replaces the typed phrase with the word from the editor and runs GO on it.
        m_phraseEdit->setText(word);
        runGo();
    });
    connect(editor, &EditorWindow::synonymTreeRequested, this, &MainWindow::openSynonymTreeOf);
    // Its context menu: opposites to put in place, and definitions.
    editor->setOppositesSource(m_meanings->oppositesSource());
    connect(editor, &EditorWindow::definitionRequested, m_meanings,
            [this](const QString &word) { m_meanings->showDefinitionOf(word); });
}

QStringList MainWindow::dictdFolders() const
{
    // An empty folder list in the options means the default folders of these paths.
    return m_options.dictdFolders.isEmpty() ? MeaningsLookup::defaultFolders(m_paths) : m_options.dictdFolders;
}

void MainWindow::showDefinitionOf(const QString &word, const QString &notice)
{
    // The notice reaches the meanings feature along with the word.
    m_meanings->showDefinitionOf(word, notice);
}

