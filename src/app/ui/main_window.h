#pragma once
#include <QFont>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "base/program_paths.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QUrl;
class QToolBar;
class QToolButton;
class QWidget;

class ProgressDialog;
class InfoPagesPanel;
class LanguageRouter;
class RouterControls;
class RhymesFeature;
class DictionaryPageOpener;
class PhraseTranslation;
class WordContext;
class QDialog;
class RightPanelRow;
class GoPanel;
class EditorTabs;
class EditorWindow;
class MeaningsFeature;
class SettingsPage;
class WindowPlacementKeeper;
class WordContext;
class WritingBoxOpener;
class ResultColumn;
class WordContext;

// What the main window takes from outside; tests replace the parts that
// would otherwise look at the machine (network, locale).
struct MainWindowOptions
{
    // Connectivity test; empty: whether the site answered the background
    // probe (startOnlineProbe), which the start never waits for.
    std::function<bool()> isOnline;
    // Name of the system language, "English (United States)"; empty: the
    // name of the system locale below.
    QString systemLanguageName;
    // The system locale, "en_US", which picks the thesaurus language at
    // start; empty: the real system locale.
    QString systemLocale;
    // Two-letter language code of the user; empty: the user's locale.
    QString userLanguageId;
    // Where the synonym provider finds its data.
    WordSourceOptions wordSource;
    // Milliseconds on a clock that never goes back, on which the closing's
    // wait for loading pages is measured; empty: the system's monotonic clock.
    std::function<qint64()> closingClock;
    // Total time-out of one translation; 0: the engine's own (15 to 20 s).
    int translationTimeoutMs = 0;
    // Hands an address to the desktop's browser; false when none could be
    // started.  Empty: QDesktopServices::openUrl.
    std::function<bool(const QUrl &)> openInBrowser;
    // Where the definitions come from (dictd dictionaries); empty: the
    // per-user folder, then the system's.
    QStringList dictdFolders;
    // The information pages, hidden at the start, are laid out just after
    // the window's first paint instead of before the window is shown, so
    // the start does not wait for them.  false: at creation, where a caller
    // reads them at once.
    bool pagesAfterFirstPaint = false;
};

// The main window: the top tabs with the input row and the settings, the
// body panels (result columns, information pages), the right-hand panel
// with the information page and the text processor, and the footer.
//
// The handlers of the window live in several files, one per feature; each
// group below names its file.  Controls are private: tests find them by
// objectName (each carries its name) and reach the logic through plain
// classes (GoSession, WordListGenerator, the settings readers) or through
// the features' own components (GoPanel).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const ProgramPaths &paths, const MainWindowOptions &options = {},
                    QWidget *parent = nullptr);
    ~MainWindow() override;

    const ProgramPaths &paths() const { return m_paths; }
    const MainWindowOptions &options() const { return m_options; }

    // The connectivity test of the options (the site's answer by default).
    bool isOnline() const;

    // The window's inside at a first start, where the screen has room for it.
    static constexpr QSize kDesignSize{1150, 806};
    // Width of the collapsed right panel (its tabs alone).
    static constexpr int kCollapsedWidth = 30;
    // Half of a client width, rounded to the nearest integer, ties to even:
    // the width of the right panel at half and of a wide result column.
    static int halfOf(int clientWidth);

    // The user's two-letter language code, which the online pages' addresses carry.
    QString pageLanguageCode() const;
    int clientWidth() const;
    int rightPanelWidth() const;
    void showHelp();
    // GO with the phrase box's text (the editor's "GO" with a word).
    void runGo();
    // The synonym tree of a word (the editor's "More…" synonyms).
    void openSynonymTreeOf(const QString &word);
    // The one definition window, showing `word`; `notice` is its top line.
    void showDefinitionOf(const QString &word, const QString &notice = QString());

private:
    // ---- translation, rhymes, dictionary: components of word_services/ui ----
    // Makes them and wires them to the window (progress, colours, definitions).
    void makeWordServices();
    RouterControls *m_routerControls = nullptr;
    RhymesFeature *m_rhymes = nullptr;
    DictionaryPageOpener *m_dictionaryPage = nullptr;
    PhraseTranslation *m_phraseTranslation = nullptr;
    // What the GO and page code still ask of the window; each forwards to
    // the router's component.
    LanguageRouter &router();
    void startTranslator(bool online);
    QString routerProblem();

    // ---- information pages and the update check ----
    // The site answered after an offline start: what an online start does.
    void goOnline();
    InfoPagesPanel *m_pages = nullptr;

public:
    // ---- a word's rhymes and dictionary page: word_services/ui ----
    // The rhymes of `word` in a rhyme window of their own (RhymesFeature).
    void showRhymesOf(const QString &word);
    // The online dictionary page of `word` in the desktop's browser
    // (DictionaryPageOpener).
    void openDictionaryPageOf(const QString &word);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // ---- shared by the features ----
    SynonymProvider *m_synonymProvider = nullptr;
    ProgressDialog *m_progressDialog = nullptr;
    QTabWidget *m_topTabs = nullptr;
    QWidget *m_thesaurusTab = nullptr, *m_helpTab = nullptr, *m_aboutTab = nullptr, *m_contactTab = nullptr;
    QLineEdit *m_phraseEdit = nullptr; // the GO panel's phrase box
    QPushButton *m_helpButton = nullptr;      // "Help"
    QPushButton *m_updateButton = nullptr; // "UPDATE", the information pages'

    // ---- non-visual parts ----
    // GO with its columns.
    GoPanel *m_goPanel = nullptr;
    QTimer *m_progressTimer = nullptr;            // 500 ms, progress position + 1

    // ---- top strip ----
    QWidget *m_settingsTab = nullptr, *m_supportTab = nullptr;

    // input row on m_thesaurusTab
    QLabel *m_logoImage = nullptr;

    // ---- footer ----
    QWidget *m_footerPanel = nullptr;
    QLabel *m_authorsLink = nullptr;
    QLabel *m_systemLanguageLabel = nullptr;

    // ---- right panel ----
    QTabWidget *m_rightTabs = nullptr;
    QWidget *m_infoTab = nullptr;
    QWidget *m_infoBar = nullptr;
    QPushButton *m_hideInfoButton = nullptr;   // "Hide"
    QWidget *m_textProcessorTab = nullptr;

    // ---- body ----
    QStackedWidget *m_bodyPanels = nullptr;
    QWidget *m_searchPanel = nullptr;
    QWidget *m_helpPanel = nullptr, *m_aboutPanel = nullptr, *m_contactsPanel = nullptr,
            *m_settingsPanel = nullptr, *m_supportPanel = nullptr;

    // ---- right-panel widths ----
    void setRightPanelWidth(int width);
    void setRightPanelHalf() { setRightPanelWidth(halfOf(clientWidth())); }
    void setRightPanelFull() { setRightPanelWidth(clientWidth()); }
    void setRightPanelCollapsed() { setRightPanelWidth(kCollapsedWidth); }

    // ---- handlers of the window itself: main_window.cpp ----
    void finishCreation();
    void firstShow();
    void topTabChanged();
    void hideInfoPanel();
    void openAuthorsLink(const QString &link);
    void advanceProgress();
    // Brings the body panel of the active top tab to the front.
    QWidget *bodyPanelOfTab(int index) const;
    // An error the user reads in an error box ("Error").
    void reportError(const QString &text);
    // Runs the work of a handler; a failure ends in reportError and never
    // leaves the handler.
    void runReportingErrors(const std::function<void()> &work);

    // ---- GO and its columns: the GoPanel, wired here ----
    // What the window decides for GO (translator, router check, delimiter,
    // column width, senses) and what it does with the column menu's words.
    void wireGoPanel();
    // Gives a word-list window (tree, rhyme window) the text colour of the
    // word font; the default colour leaves its palette alone.
    void applyWordFontColor(QWidget *window) const;

    // ---- the features this window composes ----
    // What the features share.
    WordContext *m_context = nullptr;
    SettingsPage *m_settings = nullptr;
    EditorTabs *m_editorTabs = nullptr;
    WritingBoxOpener *m_boxes = nullptr;
    MeaningsFeature *m_meanings = nullptr;
    // A new editor takes part in GO, the synonym trees and the definitions.
    void wireEditor(EditorWindow *editor);
    // A press on the collapsed panel's tabs, or a side tab chosen without the
    // mouse (keys, assistive technology), opens it at half width.
    void openCollapsedPanel();


    // ---- definitions (MeaningsFeature), for the code that still asks here ----
    // Where the dictd dictionaries are looked for (definitions, and the
    // router's bilingual dictionaries).
    QStringList dictdFolders() const;

    // ---- building ----
    void buildTopStrip();
    void buildInputRow();
    void buildFooter();
    void buildRightPanel();
    void buildBody();
    void wireSignals();
    void describeForAssistiveTechnology();
    void setReadingTabOrder();
    void layoutForWidth();
    // Narrower than its design, the input row first gives up the logo, then
    // moves Help and UPDATE beside the section tabs, so that its controls
    // never lie over each other.
    void reflowInputRow();
    // The top Copy's word in the footer, for a few seconds.
    void tellCopied();
    static constexpr int kCopyNoticeMs = 4000;
    QLabel *m_copyNotice = nullptr;
    QTimer *m_copyNoticeTimer = nullptr;
    QHBoxLayout *m_inputRow = nullptr;
    QVBoxLayout *m_helpColumn = nullptr;
    QWidget *m_helpCorner = nullptr; // Help and UPDATE beside the tabs, when the row is narrow
    // The closing steps before the pages' wait; false keeps the program open.
    bool mayClose();
    // The closing waits for the pages still loading (bounded, on the closing
    // clock), then closes the window again; the window stays responsive.
    void waitForPagesThenClose();
    // The system locale and the name of its language: the options' or the
    // machine's.
    QLocale systemLocale() const;
    QString systemLanguage() const;
    // The thesaurus language the start picks for the system locale.
    Language startLanguage() const;
    void preselectThesaurusLanguage();

    ProgramPaths m_paths;
    MainWindowOptions m_options;
    RightPanelRow *m_row = nullptr;
    bool m_shown = false;
    bool m_closing = false;      // closing steps or the pages' wait under way (other close requests wait)
    bool m_closeAccepted = false;
    WindowPlacementKeeper *m_placement = nullptr;
};
