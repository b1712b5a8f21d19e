// Translation in the main window: the language lists loaded at start (in the
// background), the search box's "Translate from .. to .." menu,
// the router's translations online and with Apertium, GO with the language router
// over a loopback translator and offline, and translators that stall.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/program_paths.h"
#include "app/ui/main_window.h"
#include "thesaurus/go_session.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "word_services/service_token.h"
#include "word_services/language_router.h"
#include "word_services/translator.h"
#include "word_services/ui/phrase_translation.h"
#include "online/ui/html_view.h"
#include "support/loopback_server.h"
#include "support/main_window_fixture.h"
#include "meanings/dictd_fixture.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_list_view.h"

namespace {

const char *kLanguages =
    "<ArrayOfstring xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" "
    "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<string>zh-CHS</string><string>en</string><string>vi</string><string>de</string>"
    "<string>fr</string><string>Ar</string></ArrayOfstring>";

std::string stringElement(const std::string &inner)
{
    return "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">" + inner + "</string>";
}

// The token endpoint, the translator and the web site on one loopback server.
struct Services
{
    LoopbackServer server;
    std::mutex mutex;
    int languagesStatus = 200;
    std::string languagesType = "application/xml; charset=utf-8";
    std::string languagesBody = kLanguages;
    std::map<std::string, std::string> translations{{"house", "Haus"}, {" ", "Leerzeichen"}};

    Services()
    {
        auto &s = server.server();
        s.Post("/token", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"access_token":"tok"})", "application/json");
        });
        s.Get("/tr/Translate", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            const auto it = translations.find(req.get_param_value("text"));
            res.set_content(stringElement(it == translations.end() ? "?" : it->second),
                            "application/xml; charset=utf-8");
        });
        s.Get("/tr/GetLanguagesForTranslate", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            res.status = languagesStatus;
            res.set_content(languagesBody, languagesType);
        });
        // The information pages and the update file.
        s.Get(".*", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><body><p>page</p></body></html>", "text/html");
        });
        server.start();
    }
    void languages(int status, const std::string &type, const std::string &body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        languagesStatus = status;
        languagesType = type;
        languagesBody = body;
    }
    std::vector<LoopbackServer::Seen> seen(const std::string &path) const
    {
        std::vector<LoopbackServer::Seen> out;
        for (const auto &r : server.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
};

// A translator that answers the language list only once released, and never
// answers a translation (each handler gives up after 10 s so that the
// server can stop).
struct StallingTranslator
{
    LoopbackServer server;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool stopped = false;
    bool asked = false;

    StallingTranslator()
    {
        auto &s = server.server();
        s.Get("/tr/GetLanguagesForTranslate", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock<std::mutex> lock(mutex);
            asked = true;
            changed.wait_for(lock, std::chrono::seconds(10), [this] { return released || stopped; });
            res.set_content("<ArrayOfstring><string>en</string><string>de</string></ArrayOfstring>",
                            "application/xml; charset=utf-8");
        });
        s.Get("/tr/Translate", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(10), [this] { return stopped; });
            res.set_content(stringElement("tarde"), "application/xml");
        });
        server.start();
    }
    ~StallingTranslator() { stop(); }
    bool languagesAsked()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        changed.notify_all();
    }
};

QString param(const LoopbackServer::Seen &r, const std::string &name)
{
    const auto it = r.params.find(name);
    return it == r.params.end() ? QStringLiteral("<none>") : QString::fromStdString(it->second);
}

// A program folder whose settings point every service at `base`
// (the translator at `translatorBase` when given).
std::unique_ptr<ProgramPaths> makePaths(const QString &base, const QString &translatorBase = QString(),
                                        const QString &extraSettings = QString())
{
    auto paths = testenv::makeInstalledPaths();
    const QString tr = translatorBase.isEmpty() ? base : translatorBase;
    QDir().mkpath(QFileInfo(paths->editorSettingsFile()).absolutePath());
    QFile f(paths->editorSettingsFile());
    // Without its settings the window would turn to the public services.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the test's settings file");
    f.write(("[Services]\r\nSiteURL=" + base + "\r\nUpdateURL=" + base + "/update.inf\r\nTokenURL=" + base
                 + "/token\r\nTranslatorURL=" + tr + "/tr\r\nRhymesURL=" + base + "/talk\r\nDictionaryURL=" + base
                 + "\r\nClientID=ideaburst1\r\nClientSecret=c2VjcmV0\r\n" + extraSettings)
                .toUtf8());
    return paths;
}

std::unique_ptr<MainWindow> makeWindow(const ProgramPaths &paths, bool online,
                                   const QString &thesauri = testenv::dataDir() + "/thesaurus_ui",
                                   int translationTimeoutMs = 0, const QStringList &dictdFolders = {})
{
    MainWindowOptions options;
    options.translationTimeoutMs = translationTimeoutMs;
    options.isOnline = [online] { return online; };
    options.systemLanguageName = QStringLiteral("English (United States)");
    options.userLanguageId = QStringLiteral("en");
    options.wordSource.thesaurusFolders = {thesauri};
    // Apertium alone unless a test brings dictionaries: the machine's
    // bilingual dictionaries would add targets.
    options.dictdFolders = dictdFolders.isEmpty() ? QStringList{testenv::makeTempDir()} : dictdFolders;
    auto mainWindow = std::make_unique<MainWindow>(paths, options);
    mainWindow->show();
    if (!QTest::qWaitForWindowExposed(mainWindow.get()))
        return nullptr;
    return mainWindow;
}

// The information views load in the background; let them finish before
// the window goes.
void finish(std::unique_ptr<MainWindow> &mainWindow)
{
    if (!mainWindow)
        return;
    QElapsedTimer clock;
    clock.start();
    for (const HtmlView *view : mainWindow->findChildren<HtmlView *>())
        while (view->isBusy() && clock.elapsed() < 10000)
            QTest::qWait(20);
    mainWindow.reset();
}

// A part of the window by its name.
template <class T>
T *part(const std::unique_ptr<MainWindow> &mainWindow, const char *name)
{
    return testenv::child<T>(*mainWindow, name);
}
QComboBox *fromBox(const std::unique_ptr<MainWindow> &mainWindow) { return part<QComboBox>(mainWindow, "translateFromBox"); }
QComboBox *toBox(const std::unique_ptr<MainWindow> &mainWindow) { return part<QComboBox>(mainWindow, "translateToBox"); }
QCheckBox *routerCheck(const std::unique_ptr<MainWindow> &mainWindow) { return part<QCheckBox>(mainWindow, "routerCheck"); }
QLineEdit *phraseEdit(const std::unique_ptr<MainWindow> &mainWindow) { return part<QLineEdit>(mainWindow, "phraseEdit"); }
LanguageRouter *router(const std::unique_ptr<MainWindow> &mainWindow) { return part<LanguageRouter>(mainWindow, "languageRouter"); }
bool progressShown(const std::unique_ptr<MainWindow> &mainWindow) { return part<QWidget>(mainWindow, "progressDialog")->isVisible(); }
QList<ResultColumn *> columns(const std::unique_ptr<MainWindow> &mainWindow)
{
    return ResultColumn::columnsOf(part<QScrollArea>(mainWindow, "columnsArea"));
}

// The search box's context menu as it opens.
QMenu *openPhraseMenu(const std::unique_ptr<MainWindow> &mainWindow)
{
    emit phraseEdit(mainWindow)->customContextMenuRequested(QPoint(1, 1));
    QMenu *menu = part<QMenu>(mainWindow, "phraseMenu");
    menu->hide();
    return menu;
}

// The program's own items of the menu (its translation item first), after
// the edit items every text box has.
QList<QAction *> ownItems(QMenu *menu)
{
    const QList<QAction *> all = menu->actions();
    qsizetype first = all.size();
    while (first > 0 && !all.at(first - 1)->isSeparator())
        --first;
    return all.mid(first);
}

// GO, as its button starts it.
// Triggers the search box menu's translation item and waits until the
// translation has ended (the box holds it, or an error was shown).
void translateWith(const std::unique_ptr<MainWindow> &mainWindow, QAction *item)
{
    auto *translation = mainWindow->findChild<PhraseTranslation *>();
    QVERIFY(translation);
    QSignalSpy ended(translation, &PhraseTranslation::translated);
    item->trigger();
    QVERIFY(ended.wait(60000));
}


void runGo(const std::unique_ptr<MainWindow> &mainWindow)
{
    part<QPushButton>(mainWindow, "goButton")->click();
    // GO runs on its worker: its end is waited for (a stalled translation
    // takes its time-out first).
    QTRY_VERIFY_WITH_TIMEOUT(!part<GoSession>(mainWindow, "goSession")->isRunning(), 60000);
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class TestTranslationWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Services> services;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        services = std::make_unique<Services>();
    }
    void init() { services->languages(200, "application/xml; charset=utf-8", kLanguages); }

    void startupFillsLanguageCombos_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("en and fr offered") << QString(kLanguages)
                                           << QStringList{"Ar", "de", "en", "fr", "vi", "zh-CHS"} << "en" << "fr";
        QTest::newRow("no fr: no target")
            << "<ArrayOfstring><string>en</string><string>de</string></ArrayOfstring>"
            << QStringList{"de", "en"} << "en" << "";
        QTest::newRow("no en: no source")
            << "<ArrayOfstring><string>fr</string><string>de</string></ArrayOfstring>"
            << QStringList{"de", "fr"} << "" << "fr";
    }

    void startupFillsLanguageCombos()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        QFETCH(QString, from);
        QFETCH(QString, to);
        services->languages(200, "application/xml; charset=utf-8", list.toStdString());
        const size_t before = services->seen("/tr/GetLanguagesForTranslate").size();
        auto paths = makePaths(services->server.baseUrl());
        msg::Capture capture;
        auto mainWindow = makeWindow(*paths, true);
        QVERIFY(mainWindow);
        QVERIFY(router(mainWindow)->tokenManager());
        QCOMPARE(router(mainWindow)->tokenManager()->clientId(), QStringLiteral("ideaburst1"));
        QCOMPARE(router(mainWindow)->tokenManager()->clientSecret(), QStringLiteral("c2VjcmV0"));
        // The list arrives from a background fetch.
        QTRY_COMPARE(items(fromBox(mainWindow)), expected);
        QCOMPARE(items(toBox(mainWindow)), expected);
        QCOMPARE(fromBox(mainWindow)->currentText(), from);
        QCOMPARE(toBox(mainWindow)->currentText(), to);
        // One request serves both combos; the list goes to the cache file.
        QCOMPARE(services->seen("/tr/GetLanguagesForTranslate").size(), before + 1);
        QCOMPARE(readLines(paths->languagesCacheFile()), expected);
        QVERIFY(capture.messages.isEmpty());
        finish(mainWindow);
    }

    void secondStartFetchesAgain()
    {
        auto paths = makePaths(services->server.baseUrl());
        auto first = makeWindow(*paths, true);
        QVERIFY(first);
        finish(first);
        // The service's list changes; the cache of the first start is not read.
        services->languages(200, "application/xml",
                            "<ArrayOfstring><string>it</string><string>en</string></ArrayOfstring>");
        auto second = makeWindow(*paths, true);
        QVERIFY(second);
        QTRY_COMPARE(items(fromBox(second)), (QStringList{"en", "it"}));
        QCOMPARE(readLines(paths->languagesCacheFile()), (QStringList{"en", "it"}));
        finish(second);
    }

    void failingLanguageService_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("error page") << 500 << "text/html" << "<html><body>Internal error</body></html>" << true;
        QTest::newRow("not xml") << 200 << "text/plain" << "en, de, fr" << true;
        QTest::newRow("translator down") << 200 << "application/xml" << QString(kLanguages) << false;
    }

    void failingLanguageService()
    {
        QFETCH(int, status);
        QFETCH(QString, type);
        QFETCH(QString, body);
        QFETCH(bool, reachable);
        services->languages(status, type.toStdString(), body.toStdString());
        auto paths = reachable ? makePaths(services->server.baseUrl())
                               : makePaths(services->server.baseUrl(),
                                           QStringLiteral("http://127.0.0.1:%1").arg(unusedPort()));
        msg::Capture capture;
        const size_t asked = services->seen("/tr/GetLanguagesForTranslate").size();
        auto mainWindow = makeWindow(*paths, true);
        QVERIFY(mainWindow);
        // The background fetch has had its answer (or its refusal).
        if (reachable)
            QTRY_VERIFY(services->seen("/tr/GetLanguagesForTranslate").size() > asked);
        QTest::qWait(300);
        QVERIFY(capture.messages.isEmpty());
        QCOMPARE(fromBox(mainWindow)->count(), 0);
        QCOMPARE(toBox(mainWindow)->count(), 0);
        QVERIFY(router(mainWindow)->tokenManager()); // stays for later translations
        QVERIFY(!progressShown(mainWindow));

        // The menu then offers empty codes, and sends them.
        QMenu *menu = openPhraseMenu(mainWindow);
        // The translation, then "Find anagrams", then the definition item.
        QCOMPARE(ownItems(menu).size(), 3);
        QCOMPARE(ownItems(menu).at(2)->objectName(), QStringLiteral("DefineItem"));
        QCOMPARE(ownItems(menu).first()->text(), QStringLiteral("Translate from  to "));
        if (reachable) {
            phraseEdit(mainWindow)->setText("house");
            translateWith(mainWindow, ownItems(menu).first());
            const auto sent = services->seen("/tr/Translate");
            QVERIFY(!sent.empty());
            QCOMPARE(param(sent.back(), "from"), QString());
            QCOMPARE(param(sent.back(), "to"), QString());
            QCOMPARE(param(sent.back(), "text"), QStringLiteral("house"));
        } else {
            // A translation that gets no reply ends in an error message that
            // a user understands, the transport's detail after it; nothing
            // escapes the menu item, and the search box is left alone.
            phraseEdit(mainWindow)->setText("house");
            translateWith(mainWindow, ownItems(menu).first());
            QCOMPARE(capture.messages.size(), 1);
            const msg::Record shown = capture.messages.first();
            QCOMPARE(shown.title, QStringLiteral("Error"));
            QCOMPARE(shown.icon, msg::Icon::Error);
            QVERIFY2(shown.text.startsWith("The online translator could not be reached."), qPrintable(shown.text));
            QVERIFY2(shown.text.contains("Detail: REST request failed: "), qPrintable(shown.text));
            QCOMPARE(phraseEdit(mainWindow)->text(), QStringLiteral("house"));
        }
        finish(mainWindow);
    }

    void menuAndTranslation()
    {
        auto paths = makePaths(services->server.baseUrl());
        auto mainWindow = makeWindow(*paths, true);
        QVERIFY(mainWindow);
        // The language list comes in the background; choose once it is there.
        QTRY_VERIFY_WITH_TIMEOUT(fromBox(mainWindow)->count() > 0 && toBox(mainWindow)->count() > 0, 10000);
        fromBox(mainWindow)->setCurrentText("en");
        toBox(mainWindow)->setCurrentText("de");

        // Rebuilt at every opening: always the one translation item, followed
        // by "Find anagrams".
        openPhraseMenu(mainWindow);
        QMenu *menu = openPhraseMenu(mainWindow);
        QCOMPARE(ownItems(menu).size(), 3);
        QCOMPARE(ownItems(menu).at(1)->text(), QStringLiteral("Find anagrams"));
        QCOMPARE(ownItems(menu).last()->objectName(), QStringLiteral("DefineItem"));
        QAction *item = ownItems(menu).first();
        QCOMPARE(item->text(), QStringLiteral("Translate from en to de"));

        // Empty box: the message, and nothing sent.
        const size_t before = services->seen("/tr/Translate").size();
        {
            msg::Capture capture;
            phraseEdit(mainWindow)->clear();
            item->trigger();
            QCOMPARE(capture.texts(), QStringList{"Type a text to translate, first!"});
            QCOMPARE(services->seen("/tr/Translate").size(), before);
            QCOMPARE(phraseEdit(mainWindow)->text(), QString());
        }

        // A blank is text: it is sent, and the reply replaces it.
        msg::Capture capture;
        phraseEdit(mainWindow)->setText(" ");
        translateWith(mainWindow, item);
        auto sent = services->seen("/tr/Translate");
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(param(sent.back(), "text"), QStringLiteral(" "));
        QCOMPARE(phraseEdit(mainWindow)->text(), QStringLiteral("Leerzeichen"));

        phraseEdit(mainWindow)->setText("house");
        translateWith(mainWindow, item);
        sent = services->seen("/tr/Translate");
        QCOMPARE(param(sent.back(), "from"), QStringLiteral("en"));
        QCOMPARE(param(sent.back(), "to"), QStringLiteral("de"));
        QCOMPARE(phraseEdit(mainWindow)->text(), QStringLiteral("Haus"));
        QVERIFY(capture.messages.isEmpty());
        // One token serves every translation of the run.
        QVERIFY(services->seen("/token").size() >= 1);
        const size_t tokens = services->seen("/token").size();
        QCOMPARE(router(mainWindow)->translate("house", "en", "de").value(), QStringLiteral("Haus"));
        QCOMPARE(services->seen("/token").size(), tokens);
        finish(mainWindow);
    }

    void dictionaryTargetsInTheToList()
    {
        // A bilingual dictionary reaches a language no Apertium pair does:
        // the To list offers it, marked, and the Settings tab names the
        // engine of the pair chosen.
        const QString dictd = testenv::makeTempDir();
        dictdfixture::write(dictd, "freedict-eng-swe", {{"house", "house /hˈaʊs/\nhus <neut>\n"}});
        auto paths = makePaths(services->server.baseUrl());
        auto mainWindow = makeWindow(*paths, false, testenv::dataDir() + "/thesaurus_ui", 0, {dictd});
        QVERIFY(mainWindow);
        fromBox(mainWindow)->setCurrentText("en");
        const int sv = toBox(mainWindow)->findText("sv");
        QVERIFY2(sv >= 0, qPrintable(items(toBox(mainWindow)).join(' ')));
        QCOMPARE(toBox(mainWindow)->itemData(sv, Qt::UserRole + 1).toString(), QStringLiteral("(dictionary)"));
        QVERIFY(toBox(mainWindow)->itemData(sv, Qt::ToolTipRole).toString().contains("bilingual dictionary"));
        // The open list and the screen reader name the language and its engine.
        QCOMPARE(toBox(mainWindow)->itemData(sv, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("sv \u2014 Swedish (dictionary)"));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(toBox(mainWindow)->view());
        QVERIFY(list && sv < list->childCount());
        QCOMPARE(list->child(sv)->text(QAccessible::Name), QStringLiteral("sv \u2014 Swedish (dictionary)"));
        toBox(mainWindow)->setCurrentIndex(sv);
        QVERIFY2(part<QLabel>(mainWindow, "translatorLabel")->text().contains("dictionar", Qt::CaseInsensitive),
                 qPrintable(part<QLabel>(mainWindow, "translatorLabel")->text()));
        QCOMPARE(router(mainWindow)->translate("house", "en", "sv").value(), QStringLiteral("hus"));
    }

    void offlineTranslationUsesApertium()
    {
        // Credentials are set, but the machine is offline: Apertium serves.
        auto paths = makePaths(services->server.baseUrl());
        const size_t before = services->server.requests().size();
        auto mainWindow = makeWindow(*paths, false);
        QVERIFY(mainWindow);
        QCOMPARE(router(mainWindow)->tokenManager(), nullptr);
        QVERIFY(router(mainWindow)->engine());
        QVERIFY(!router(mainWindow)->engine()->isOnline());
        QVERIFY2(routerCheck(mainWindow)->toolTip().contains("Apertium (offline)"), qPrintable(routerCheck(mainWindow)->toolTip()));
        QVERIFY(part<QLabel>(mainWindow, "translatorLabel")->text().contains("Apertium (offline)"));
        // The lists show the installed pairs; the To list follows From.
        QVERIFY(items(fromBox(mainWindow)).contains("en"));
        QCOMPARE(fromBox(mainWindow)->currentText(), QStringLiteral("en"));
        QVERIFY(items(toBox(mainWindow)).contains("es"));
        fromBox(mainWindow)->setCurrentText("es");
        QVERIFY(items(toBox(mainWindow)).contains("en"));
        QVERIFY(!items(toBox(mainWindow)).contains("es"));
        fromBox(mainWindow)->setCurrentText("en");
        toBox(mainWindow)->setCurrentText("es");

        QAction *item = ownItems(openPhraseMenu(mainWindow)).first();
        QCOMPARE(item->text(), QStringLiteral("Translate from en to es"));
        msg::Capture capture;
        phraseEdit(mainWindow)->setText("house");
        translateWith(mainWindow, item);
        QCOMPARE(phraseEdit(mainWindow)->text(), QStringLiteral("casa"));
        QVERIFY(capture.messages.isEmpty());

        // A pair Debian does not have: the message says so.
        const Result<QString> missing = router(mainWindow)->translate("house", "en", "de");
        QVERIFY(!missing.ok());
        QVERIFY2(missing.message().startsWith("Debian offers no offline translator from English (en) to German (de)"),
                 qPrintable(missing.message()));
        // Nothing went out.
        QCOMPARE(services->server.requests().size(), before);
        finish(mainWindow);
    }

    void offlineRouterGoGivesSpanishColumns()
    {
        auto paths = makePaths(services->server.baseUrl());
        auto mainWindow = makeWindow(*paths, false, QStringLiteral("/usr/share/mythes"));
        QVERIFY(mainWindow);
        routerCheck(mainWindow)->setChecked(true);
        fromBox(mainWindow)->setCurrentText("en");
        toBox(mainWindow)->setCurrentText("es");
        QCOMPARE(toBox(mainWindow)->currentText(), QStringLiteral("es"));
        part<QComboBox>(mainWindow, "levelBox")->setCurrentIndex(0);
        phraseEdit(mainWindow)->setText("bright idea");
        msg::Capture capture;
        runGo(mainWindow);
        QVERIFY2(capture.messages.isEmpty(), qPrintable(capture.texts().join('|')));
        const QList<ResultColumn *> columns = ::columns(mainWindow);
        QCOMPARE(columns.size(), 2);
        QCOMPARE(columns.at(0)->caption(), QStringLiteral("  brillante"));
        QCOMPARE(columns.at(1)->caption(), QStringLiteral("  idea"));
        QVERIFY(columns.at(0)->words()->count() > 0);
        for (int i = 0; i < columns.at(0)->words()->count(); ++i)
            QVERIFY(!columns.at(0)->words()->text(i).contains(QRegularExpression("^[*#@]")));
        finish(mainWindow);
    }

    void routerGo()
    {
        auto paths = makePaths(services->server.baseUrl());
        auto mainWindow = makeWindow(*paths, true, testenv::dataDir() + "/thesaurus");
        QVERIFY(mainWindow);
        QComboBox *thesaurusLanguageBox = part<QComboBox>(mainWindow, "thesaurusLanguageBox");
        SynonymProvider *synonymProvider = part<SynonymProvider>(mainWindow, "synonymProvider");
        const int englishUS = thesaurusLanguageBox->findText("English US [en]");
        QVERIFY(englishUS >= 0);
        QVERIFY(testenv::chooseEnglishThesaurus(*mainWindow));
        routerCheck(mainWindow)->setChecked(true);
        QTRY_VERIFY(fromBox(mainWindow)->count() > 0); // the list has arrived
        fromBox(mainWindow)->setCurrentText("en");
        toBox(mainWindow)->setCurrentText("de");
        part<QComboBox>(mainWindow, "levelBox")->setCurrentIndex(0);
        phraseEdit(mainWindow)->setText("house");

        msg::Capture capture;
        runGo(mainWindow);
        QVERIFY2(capture.messages.isEmpty(), qPrintable(capture.texts().join('|')));
        const auto sent = services->seen("/tr/Translate");
        QVERIFY(!sent.empty());
        QCOMPARE(param(sent.back(), "text"), QStringLiteral("house"));
        QCOMPARE(param(sent.back(), "from"), QStringLiteral("en"));
        QCOMPARE(param(sent.back(), "to"), QStringLiteral("de"));

        const QList<ResultColumn *> columns = ::columns(mainWindow);
        QCOMPARE(columns.size(), 1);
        QCOMPARE(columns.first()->caption(), QStringLiteral("  Haus"));
        // Looked up in German: the German thesaurus's first synonym of Haus.
        QVERIFY(columns.first()->words()->count() > 0);
        QCOMPARE(columns.first()->words()->text(0), QStringLiteral("Gebäude"));
        // Afterwards the provider is back at the settings' language.
        QCOMPARE(synonymProvider->language(), langs::byDisplayText("English US [en]"));

        // The tree of a word of that column, router ticked: built in the
        // settings' language.  German chosen there: the German tree.
        const int german = thesaurusLanguageBox->findText("German [de]");
        QVERIFY(german >= 0);
        thesaurusLanguageBox->setCurrentIndex(german);
        mainWindow->openSynonymTreeOf(QStringLiteral("Haus"));
        SynonymTreeWindow *tree = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<SynonymTreeWindow *>(w); t && t->isVisible())
                tree = t;
        QVERIFY2(tree, "no tree window");
        QCOMPARE(tree->tree()->topLevelItemCount(), 1);
        QCOMPARE(tree->tree()->topLevelItem(0)->text(0), QStringLiteral("Haus"));
        QVERIFY(tree->tree()->topLevelItem(0)->childCount() > 0);
        QCOMPARE(tree->tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Gebäude"));
        // English chosen there: "Haus" has no English synonyms, no window stays.
        tree->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        thesaurusLanguageBox->setCurrentIndex(englishUS);
        mainWindow->openSynonymTreeOf(QStringLiteral("Haus"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        int visibleTrees = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SynonymTreeWindow *>(w) && w->isVisible())
                ++visibleTrees;
        QCOMPARE(visibleTrees, 0);
        finish(mainWindow);
    }

    void routerWithoutTranslatorOrLanguages_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("message");
        // No Apertium pairs at all (an empty modes folder).
        QTest::newRow("no offline translator") << false << "ApertiumModes=" + testenv::makeTempDir() + "\r\n"
                                               << "\"apertium\"";
        // Online, but the language list never came: the empty To box no
        // longer matches a thesaurus entry with empty brackets.
        QTest::newRow("online list missing") << true << QString() << "languages have not arrived";
    }
    void routerWithoutTranslatorOrLanguages()
    {
        QFETCH(bool, online);
        QFETCH(QString, settings);
        QFETCH(QString, message);
        auto paths = makePaths(services->server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(unusedPort()),
                               settings);
        auto mainWindow = makeWindow(*paths, online, testenv::dataDir() + "/thesaurus");
        QVERIFY(mainWindow);
        QTest::qWait(200);
        QCOMPARE(toBox(mainWindow)->count(), 0);
        routerCheck(mainWindow)->setChecked(true);
        phraseEdit(mainWindow)->setText("house");
        msg::Capture capture;
        runGo(mainWindow);
        QCOMPARE(capture.messages.size(), 1);
        QVERIFY2(capture.texts().first().contains(message), qPrintable(capture.texts().first()));
        QVERIFY(columns(mainWindow).isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        finish(mainWindow);
    }

    void stalledTranslatorHostAtStart()
    {
        // A host that takes the request and does not answer until told.
        StallingTranslator stalling;
        auto paths = makePaths(services->server.baseUrl(), stalling.server.baseUrl());
        msg::Capture capture;
        auto mainWindow = makeWindow(*paths, true);
        QVERIFY(mainWindow);
        // The window is up while the language request is still unanswered.
        QTRY_VERIFY(stalling.languagesAsked());
        QVERIFY(mainWindow->isVisible());
        QVERIFY(!progressShown(mainWindow));
        QCOMPARE(fromBox(mainWindow)->count(), 0);
        QCOMPARE(toBox(mainWindow)->count(), 0);
        // The answer comes: the lists fill.
        stalling.release();
        QTRY_COMPARE(items(fromBox(mainWindow)), (QStringList{"de", "en"}));
        QCOMPARE(items(toBox(mainWindow)), (QStringList{"de", "en"}));
        QVERIFY(capture.messages.isEmpty());
        finish(mainWindow);
    }

    void stalledReplyToRouterGo()
    {
        StallingTranslator stalling;
        stalling.release(); // the language list comes at once; translations stall
        auto paths = makePaths(services->server.baseUrl(), stalling.server.baseUrl());
        auto mainWindow = makeWindow(*paths, true, testenv::dataDir() + "/thesaurus", 600);
        QVERIFY(mainWindow);
        QTRY_VERIFY(toBox(mainWindow)->count() == 2);
        routerCheck(mainWindow)->setChecked(true);
        fromBox(mainWindow)->setCurrentText("en");
        toBox(mainWindow)->setCurrentText("de");
        phraseEdit(mainWindow)->setText("house");

        // While GO waits for the translator, the window handles its events.
        bool goReturned = false;
        bool handledDuringGo = false;
        QTimer::singleShot(100, mainWindow.get(), [&] { handledDuringGo = !goReturned; });
        msg::Capture capture;
        runGo(mainWindow);
        goReturned = true;
        QVERIFY(handledDuringGo);
        QCOMPARE(capture.messages.size(), 1);
        QVERIFY2(capture.texts().first().startsWith("The online translator could not be reached."),
                 qPrintable(capture.texts().first()));
        QVERIFY(columns(mainWindow).isEmpty());
        QVERIFY(!progressShown(mainWindow));
        // GO is over: another one runs (and stalls the same way).
        capture.clear();
        runGo(mainWindow);
        QCOMPARE(capture.messages.size(), 1);
        stalling.stop();
        finish(mainWindow);
    }
};

QTEST_MAIN(TestTranslationWindow)
#include "test_translation_window.moc"
