#pragma once
#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QString>

#include <functional>

#include "app/program_paths.h"
#include "thesaurus/spell_check.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

class ProgressDialog;
class TAzureTokenManager;
class HtmlView;
class WebState;
class QDialog;
class RightPanelRow;

// What the main window takes from outside; tests replace the parts that
// would otherwise look at the machine (network, locale).
struct MainWindowOptions
{
    // Connectivity test; empty: CheckInternetConnection().
    std::function<bool()> isOnline;
    // Name of the system language, "English (United States)"; empty: the
    // name of the real system locale.
    QString systemLanguageName;
    // Two-letter language code of the user; empty: the user's locale.
    QString userLanguageId;
    // Where the synonym provider finds its data.
    WordSourceOptions wordSource;
};

// The main window: the top tabs with the input row and the settings, the
// body panels (result columns, information pages), the right-hand panel
// with the information page and the text processor, and the footer.
//
// The handlers of the window live in several files, one per feature; each
// group below names its file.  Controls are public so that the feature
// files and the tests reach them by name (each also carries its name as
// objectName).
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(const ProgramPaths &paths, const MainWindowOptions &options = {},
                    QWidget *parent = nullptr);
    ~TForm1() override;

    // ---- plain fields ----
    // The word-list font (face, size, style).  A value: code that needs it
    // copies it (QFont is implicitly shared).  Its colour is kept beside it in
    // aFontColor as the toolkit colour value of the settings file
    // (536870912 = default colour); colorFromValue() turns it into a QColor.
    QFont aFont;
    int aFontColor = 536870912;
    int WordsInPhrase = 0;
    QString SelectedWord;
    bool CancelTag = false;
    TAzureTokenManager *TokenManager = nullptr;
    int BoxPopoOvers = 0;
    QString LinkPrefix;

    // ---- non-visual parts ----
    TSpellCheck *SpellCheck1 = nullptr;
    ProgressDialog *JvProgressDialog1 = nullptr;
    QTimer *tmr1 = nullptr;            // 500 ms, progress position + 1
    QTimer *tmr2 = nullptr;            // 2000 ms, "UPDATE" blinks
    QTimer *JvThreadTimer1 = nullptr;  // 5000 ms, single shot, update check
    QMenu *pm1 = nullptr;              // context menu of edt1

    // ---- top strip ----
    QTabWidget *pgc1 = nullptr;
    QWidget *ts1 = nullptr, *ts2 = nullptr, *ts3 = nullptr, *ts4 = nullptr, *ts5 = nullptr,
            *tsSupport = nullptr;
    // Hosts of the banner views of the Help, About and Contact tabs (each has
    // a QVBoxLayout without margins; the web code puts its view in).
    QWidget *wb3Slot = nullptr, *wb2Slot = nullptr, *wb4Slot = nullptr;

    // input row on ts1
    QLabel *img1 = nullptr;
    QLabel *lbl1 = nullptr;
    QLineEdit *edt1 = nullptr;
    QLabel *lbl2 = nullptr;
    QComboBox *cbb1 = nullptr;
    QCheckBox *chk1 = nullptr;
    QComboBox *cbbFrom = nullptr;
    QComboBox *cbbto = nullptr;
    QPushButton *Button4 = nullptr;   // hidden
    QPushButton *Button2 = nullptr;   // hidden
    QPushButton *btn2 = nullptr;      // "GO"
    QPushButton *btnButton2 = nullptr;// "Save"
    QPushButton *btn1 = nullptr;      // "Copy"
    QPushButton *btn3 = nullptr;      // "Clear clipboard"
    QPushButton *btn4 = nullptr;      // "Font"
    QPushButton *btn6 = nullptr;      // "+"
    QPushButton *btn5 = nullptr;      // "-"
    QPushButton *btn7 = nullptr;      // "Help"
    QPushButton *JvSpeedButton1 = nullptr; // "UPDATE"

    // settings tab ts5
    QLabel *lbl10 = nullptr;
    QComboBox *cbb2 = nullptr;
    QLabel *lbl9 = nullptr;
    QComboBox *cbb3 = nullptr;
    QCheckBox *chk2 = nullptr;
    QLabel *lbl5 = nullptr;
    QLineEdit *edt2 = nullptr;
    QPushButton *Button5 = nullptr;   // hidden

    // ---- footer ----
    QWidget *pnlFooterPanel = nullptr;
    QLabel *LinkLabel1 = nullptr;
    QLabel *lbl11 = nullptr;

    // ---- right panel ----
    QTabWidget *pgc2 = nullptr;
    QWidget *ts6 = nullptr;
    QWidget *pnl2 = nullptr;
    QPushButton *Button1 = nullptr;   // "Hide"
    QWidget *wb1Slot = nullptr;       // host of the info view (QVBoxLayout, no margins)
    QWidget *ts7 = nullptr;
    QWidget *pnl3 = nullptr;
    QWidget *pnl4 = nullptr;
    QPushButton *btn8 = nullptr;      // full width
    QPushButton *btn9 = nullptr;      // half width
    QPushButton *btn10 = nullptr;     // writing box
    QPushButton *btn11 = nullptr;     // hidden
    QTabWidget *pgcTextEditors = nullptr;

    // ---- body ----
    QStackedWidget *pnlBody = nullptr;
    QWidget *pnlSearchPanel = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *pnlWebHelp = nullptr, *pnlWebAbout = nullptr, *pnlWebContacts = nullptr,
            *pnlWebSettings = nullptr, *pnlSupport = nullptr;
    // Hosts of the body views (QVBoxLayout without margins, below the heading).
    QWidget *wb5Slot = nullptr, *wb6Slot = nullptr, *wb7Slot = nullptr, *wb8Slot = nullptr,
            *wb9Slot = nullptr;

    const ProgramPaths &paths() const { return m_paths; }
    const MainWindowOptions &options() const { return m_options; }

    // The connectivity test of the options (CheckInternetConnection by default).
    bool isOnline() const;

    // ---- right-panel widths ----
    static constexpr int CollapsedWidth = 30;
    // Half of a client width, rounded to the nearest integer, ties to even.
    static int halfOf(int clientWidth);
    int clientWidth() const;
    int rightPanelWidth() const;
    void setRightPanelWidth(int width);
    void setRightPanelHalf() { setRightPanelWidth(halfOf(clientWidth())); }
    void setRightPanelFull() { setRightPanelWidth(clientWidth()); }
    void setRightPanelCollapsed() { setRightPanelWidth(CollapsedWidth); }

    // ---- handlers of the window itself: main_window.cpp ----
    void FormCreate();
    void FormShow();
    void pgc1Change();
    void btn7Click();
    void Button1Click();
    void cbb3Change();
    void JvSpeedButton1Click();
    void JvProgressDialog1Cancel();
    void LinkLabel1LinkClick(const QString &Link);
    void tmr1Timer();
    void tmr2Timer();
    void JvThreadTimer1Timer();
    // Current face colour of the "UPDATE" button (orange at start).
    QColor updateButtonColor() const;
    // Brings the body panel of the active top tab to the front.
    QWidget *bodyPanelOfTab(int index) const;

    // Test hook: when set, the update dialog is handed here instead of being
    // shown.
    std::function<void(QWidget *dialog)> onUpdateDialog;

    // ---- result columns and GO: main_window_thesaurus.cpp ----
    bool goRunning = false; // true while GO (or another long run) is under way
    void btn2Click();
    void edt1KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void btn1Click(QObject *Sender); // "Save" (btnButton2) and "Copy" (btn1)
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void btn6Click();
    void GoAlpha3(QObject *Sender);
    void ListDblClick(QObject *Sender);
    void LabelClick(QObject *Sender);
    void CheckUnCheckAll(QObject *Sender);
    void PasteWords(QObject *Sender);
    void OnMenuPopup(QObject *Sender);
    QToolButton *AddButtonToToolbar(QToolBar *ToolBar, int ImageIndex);

    // ---- translation, rhymes, dictionary: main_window_online.cpp ----
    QString GetText(const QString &url);
    QString RequestTranslation(const QString &What, const QString &aFrom, const QString &aTo);
    void pm1Popup(QObject *Sender);
    void TranslateItemClick(QObject *Sender);
    void GetRhymes(QObject *Sender);
    void onWebBrowserDictionary(QObject *Sender);
    // The start-up load of the translator's languages (runs at first show
    // when online, inside the progress dialog).
    void loadTranslatorLanguages();
    // Closing: releases TokenManager when one was created.
    void releaseTokenManager();

    // ---- information pages: main_window_web.cpp ----
    // The page part of the creation step: pages online, cached copies offline.
    void loadWebPages(bool online);
    void ts2Show();
    void ts3Show();
    void ts4Show();
    void SaveHTMLSourceToFile(const QString &FileName, QWidget *Browser);
    void HideTagsByClass(QWidget *Browser, const QString &ClassName);
    // True while one of the banner views or the info view is still loading;
    // the closing step waits (processing events) until this is false.
    bool anyWebViewBusy() const;
    // The information views (main_window_web.cpp): wb1 info, wb5..wb9 body,
    // wb3/wb2/wb4 the banners of the Help, About and Contact tabs.
    HtmlView *wb1 = nullptr, *wb2 = nullptr, *wb3 = nullptr, *wb4 = nullptr, *wb5 = nullptr,
             *wb6 = nullptr, *wb7 = nullptr, *wb8 = nullptr, *wb9 = nullptr;
    // The update check (main_window_web.cpp): runs in the background; tmr2
    // blinks when a newer version is published.
    void startUpdateCheck();
    // The dialog of the "UPDATE" button.
    QDialog *makeUpdateDialog();

    // ---- editor tabs: main_window_editor.cpp ----
    void pgc2Change();
    bool pgc2Changing(); // asked before a click switches the page; false keeps it
    void pgc2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void btn8Click();
    void btn9Click();
    // Closing: false keeps the program open (an editor's save question was
    // cancelled).
    bool editorsAllowClose();
    // Closing: writes the editor settings file.
    void writeEditorSettings();
    // True when an editor refuses a change of the appearance.
    bool editorsBlockStyleChange();

    // ---- writing boxes: main_window_boxes.cpp ----
    void btn10Click();

    // ---- anagrams of the search box: main_window_spelling.cpp ----
    // The longest text the anagram search takes (every ordering is tried).
    static constexpr int MaxAnagramLetters = 8;
    void FindAnagramsClick(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The closing steps have run and the close was accepted: the program
    // ends now, with every window it owns (writing boxes, tree windows).
    void formClosed();

private:
    void buildTopStrip();
    void buildInputRow();
    void buildSettingsTab();
    void buildFooter();
    void buildRightPanel();
    void buildBody();
    void wireSignals();
    QWidget *makeWebPanel(const QString &name, const QString &heading, const QString &slotName,
                          QWidget **slot);
    void FormResize();
    bool FormCloseQuery();
    void readMainSettings();
    void writeMainSettings();
    void preselectThesaurusLanguage();
    void restorePlacement();
    void storePlacement();

    ProgramPaths m_paths;
    MainWindowOptions m_options;
    RightPanelRow *m_row = nullptr;
    bool m_shown = false;
    bool m_closing = false;      // closing steps under way (nested close requests wait)
    bool m_closeAccepted = false;
    bool m_placementSaved = false;
    int m_styleIndex = -1;       // cbb3 item of the appearance in use (-1: none chosen)
    WebState *m_web = nullptr;   // state of the information views and the update check
};
