// The language router without a window: the translator chosen from the
// "Services" section and the connection test, the From and To lists of
// Apertium's pairs and of the online list, the problem that keeps GO from
// translating, and translations that work, fail or stall.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "word_services/service_token.h"
#include "word_services/language_router.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

namespace {

// Each pair comes with a shell command for its pipeline. The sed call passes text through
// unchanged, so en-es, es-en and es-fr turn "house" into "house". "true" ends with no output, and
// "tail -f /dev/null" neither writes nor ends. The five pairs give the "5 language pairs
// installed" tip.
const QList<QPair<QString, QString>> kEchoPairs = {
    {"en-es", "sed -u s/x/x/"}, {"es-en", "sed -u s/x/x/"}, {"es-fr", "sed -u s/x/x/"},
    {"en-de", "true"},          {"en-it", "tail -f /dev/null"}};

// A settings file with a "Services" section of `lines`.
QString settingsFile(const QString &lines)
{
    // Each call makes a fresh temporary folder, so no router ever reads another test's settings.
    const QString file = testenv::makeTempDir() + "/ideaburst.ini";
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the test's settings file");
    // The caller's lines must end in "\r\n" themselves; an empty `lines` gives a section with no
    // keys.
    f.write(("[Services]\r\n" + lines).toUtf8());
    return file;
}

// An empty optional stands for no thesaurus entry naming the system language, as the data comment
// of onlineListsArriveLater_data says; only the translation test passes a timeout other than 0.
std::unique_ptr<LanguageRouter> makeRouter(const QString &services, std::optional<QString> systemCode = std::nullopt,
                                           int timeoutMs = 0)
{
    LanguageRouter::Setup setup;
    setup.settingsFile = settingsFile(services);
    // The languages cache sits in its own fresh folder, so an online list fetched by one test is
    // never found by the next.
    setup.languagesCacheFile = testenv::makeTempDir() + "/languages.txt";
    setup.translationTimeoutMs = timeoutMs;
    setup.systemLanguageCode = std::move(systemCode);
    return std::make_unique<LanguageRouter>(setup);
}

// A target reached through a pivot is written as code, "<", pivot; French reached from English
// through Spanish gives "fr<es".
QStringList codesOf(const QList<TargetLanguage> &targets)
{
    QStringList out;
    for (const TargetLanguage &t : targets)
        out << t.code + (t.pivot.isEmpty() ? QString() : "<" + t.pivot);
    return out;
}

// The token endpoint and the translator's language list.
struct OnlineTranslatorSite
{
    LoopbackServer server;
    OnlineTranslatorSite()
    {
        // Any client gets the same token, so this server never checks the credentials given in
        // services().
        server.server().Post("/token", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"access_token":"tok"})", "application/json");
        });
        // The codes come back in mixed case, and the tests expect the router to keep "EN" and "Fr"
        // as sent, in this order.
        server.server().Get("/tr/GetLanguagesForTranslate", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<ArrayOfstring><string>de</string><string>EN</string><string>Fr</string>"
                            "<string>pt</string></ArrayOfstring>",
                            "application/xml; charset=utf-8");
        });
        server.start();
    }
    QString services(const QString &translator) const
    {
        const QString base = server.baseUrl();
        // Both online URLs and the site point at this server, and ApertiumModes is set too, so the
        // offline translator has its pairs whichever translator the router picks.
        return "TokenURL=" + base + "/token\r\nTranslatorURL=" + base + "/tr\r\nSiteURL=" + base
               + "\r\nClientID=id1\r\nClientSecret=secret1\r\nTranslator=" + translator + "\r\nApertiumModes="
               + testenv::apertiumModesFolder(kEchoPairs) + "\r\n";
    }
};

// The online translator answering a translation only once the test lets it
// (or after 20 s, so that the server can stop).
struct LateTranslator
{
    OnlineTranslatorSite site;
    std::mutex mutex;
    std::condition_variable changed;
    // The server's thread and the test's thread both read and write asked and released, always
    // under mutex.
    bool asked = false;
    bool released = false;

    LateTranslator()
    {
        // Runs on the server's thread and holds the reply until release() is called or 20 s pass,
        // whichever comes first.
        site.server.server().Get("/tr/Translate", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock<std::mutex> lock(mutex);
            asked = true;
            changed.notify_all();
            // With the predicate, a release that came before the wait counts at once; wait_for
            // gives up the mutex while waiting, so release() can take it.
            changed.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
            res.set_content("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">Haus</string>",
                            "application/xml; charset=utf-8");
        });
    }
    bool wasAsked()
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
};

} // namespace

class TestLanguageRouter : public QObject
{
    Q_OBJECT

private slots:
    void chosenTranslator_data()
    {
        QTest::addColumn<QString>("translator");
        QTest::addColumn<bool>("credentials");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("name");
        QTest::newRow("auto, connected, credentials") << "auto" << true << true << "Microsoft Translator (online)";
        QTest::newRow("auto, offline") << "auto" << true << false << "Apertium (offline)";
        QTest::newRow("auto, no credentials") << "auto" << false << true << "Apertium (offline)";
        QTest::newRow("offline asked for") << "offline" << true << true << "Apertium (offline)";
        QTest::newRow("online asked for, offline") << "online" << true << false << "Microsoft Translator (online)";
    }
    void chosenTranslator()
    {
        QFETCH(QString, translator);
        QFETCH(bool, credentials);
        QFETCH(bool, online);
        QFETCH(QString, name);
        // Nothing listens on this port, so any connection to the token or translator URL fails,
        // and the chosen name depends only on the setting, the credentials and the flag given to
        // start().
        const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(unusedPort());
        auto router = makeRouter("TranslatorURL=" + dead + "\r\nTokenURL=" + dead + "\r\nTranslator=" + translator
                                 + "\r\nApertiumModes=" + testenv::apertiumModesFolder(kEchoPairs) + "\r\n"
                                 + (credentials ? "ClientID=id1\r\nClientSecret=secret1\r\n" : ""));
        // Before start() there is no engine, and any pair reports the no-translator message.
        QCOMPARE(router->engine(), nullptr);
        QCOMPARE(router->problem("en", "es"), LanguageRouter::noTranslatorMessage());
        router->start(online);
        QVERIFY(router->engine());
        QCOMPARE(router->engine()->name(), name);
        QCOMPARE(router->translatorText(), "Language router's translator : " + name);
        const bool onlineEngine = name.contains("online");
        QCOMPARE(router->usesOnlineTranslator(), onlineEngine);
        // Only the offline engine makes the To list depend on the From choice; the online one
        // offers its whole list.
        QCOMPARE(router->targetsFollowSource(), !onlineEngine);
        // For offline rows the tip counts the five pairs of kEchoPairs.
        QCOMPARE(router->routerToolTip(),
                 "Translator: " + name + (onlineEngine ? QString() : ", 5 language pairs installed"));
        QCOMPARE(router->tokenManager() != nullptr, onlineEngine);
        if (onlineEngine) {
            QCOMPARE(router->tokenManager()->clientId(), QStringLiteral("id1"));
            QCOMPARE(router->tokenManager()->clientSecret(), QStringLiteral("secret1"));
            router->releaseTokenManager();
            QCOMPARE(router->tokenManager(), nullptr);
        }
    }

    void offlineLists_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("chosen");
        // Traced from kEchoPairs: en reaches de, es and it directly and fr through es, and with no
        // earlier choice French is picked. From es, en and fr are direct and de and it come
        // through en; "pt" is not offered and gives way to French. An unknown source offers
        // nothing, so the index is negative.
        QTest::newRow("en: French through Spanish") << "en" << "" << QStringList{"de", "es", "fr<es", "it"} << "fr";
        QTest::newRow("en: the earlier choice stays") << "en" << "es" << QStringList{"de", "es", "fr<es", "it"} << "es";
        QTest::newRow("es: French, not the earlier choice")
            << "es" << "pt" << QStringList{"de<en", "en", "fr", "it<en"} << "fr";
        QTest::newRow("unknown source: nothing") << "xx" << "es" << QStringList{} << "";
    }
    void offlineLists()
    {
        QFETCH(QString, from);
        QFETCH(QString, previous);
        QFETCH(QStringList, targets);
        QFETCH(QString, chosen);
        auto router = makeRouter("Translator=offline\r\nApertiumModes=" + testenv::apertiumModesFolder(kEchoPairs) + "\r\n");
        QSignalSpy changed(router.get(), &LanguageRouter::languagesChanged);
        router->start(false);
        // The offline pairs are read inside start(), so the signal has fired once before start()
        // returns, with no event loop running.
        QCOMPARE(changed.size(), 1); // known at once
        // The sources are the distinct first halves of the five pairs, in sorted order.
        QCOMPARE(router->sourceLanguages(), (QStringList{"en", "es"}));
        QCOMPARE(router->initialSourceIndex(), 0);
        const QList<TargetLanguage> offered = router->targetsOf(from);
        QCOMPARE(codesOf(offered), targets);
        const int index = router->targetIndex(offered, previous);
        QCOMPARE(index < 0 ? QString() : offered.at(index).code, chosen);
    }

    void onlineListsArriveLater_data()
    {
        // "-": no thesaurus entry names the system language.
        QTest::addColumn<QString>("systemCode");
        QTest::addColumn<QString>("from");
        QTest::newRow("no thesaurus entry: English") << "-" << "EN";
        QTest::newRow("the system language") << "pt" << "pt";
        QTest::newRow("an entry without a code: none") << "" << "";
        QTest::newRow("a code not offered: none") << "sr-Latn" << "";
    }
    void onlineListsArriveLater()
    {
        QFETCH(QString, systemCode);
        QFETCH(QString, from);
        OnlineTranslatorSite site;
        auto router = makeRouter(site.services("online"),
                                 systemCode == "-" ? std::nullopt : std::optional<QString>(systemCode));
        QSignalSpy changed(router.get(), &LanguageRouter::languagesChanged);
        router->start(true);
        // The online list is fetched after start() returns, so until the signal comes the From
        // list is empty and problem() says the languages are missing.
        QVERIFY(router->sourceLanguages().isEmpty());
        QVERIFY(router->problem("", "").contains("languages have not arrived"));
        // Waits up to 10 s and runs the event loop meanwhile, which the fetch needs in order to
        // finish.
        QVERIFY(changed.wait(10000));
        const QStringList sources{"de", "EN", "Fr", "pt"};
        QCOMPARE(router->sourceLanguages(), sources);
        const int index = router->initialSourceIndex();
        // With no entry the router starts at English, written "EN" as the list has it, and "pt"
        // gives index 3. An empty code, or "sr-Latn", which the list lacks, gives a negative index
        // and so an empty string.
        QCOMPARE(index < 0 ? QString() : sources.at(index), from);
        // The To list is the whole list, French chosen whatever came before.
        const QList<TargetLanguage> targets = router->targetsOf(from);
        QCOMPARE(codesOf(targets), sources);
        // Index 2 is "Fr" in the list's own spelling, though "de" is offered too.
        QCOMPARE(router->targetIndex(targets, "de"), 2);
        // With an empty From, problem() asks for both languages instead of naming a missing pair.
        QCOMPARE(router->problem("", "de"),
                 QStringLiteral("Choose the languages to translate from and to in the language router's lists first."));
    }

    // The router box's tip says which package a chosen pair still needs.
    void toolTipNamesTheMissingPackage()
    {
        auto router = makeRouter("Translator=offline\r\nApertiumModes=" + testenv::apertiumModesFolder(kEchoPairs) + "\r\n");
        router->start(false);
        const QString base = router->routerToolTip();
        // An installed pair and empty codes both leave the tip as it was; only a pair with no
        // installed pipeline adds a line.
        QCOMPARE(router->routerToolTip("en", "es"), base);
        QCOMPARE(router->routerToolTip("", ""), base);
        // The package name uses the three-letter codes "eng" and "cat", while the message shows
        // the two-letter ones.
        QCOMPARE(router->routerToolTip("en", "ca"),
                 base + "\nNo offline translator from English (en) to Catalan (ca) is installed. Install the Debian "
                        "package \"apertium-eng-cat\" (sudo apt install apertium-eng-cat).");
    }

    void problemWithoutPairs()
    {
        // An empty temporary folder as ApertiumModes leaves the offline engine with no pairs.
        auto router = makeRouter("Translator=offline\r\nApertiumModes=" + testenv::makeTempDir() + "\r\n");
        router->start(false);
        QVERIFY(router->sourceLanguages().isEmpty());
        // With no From or To chosen, problem() reports the missing English to Spanish pair.
        QCOMPARE(router->problem("", ""), router->engine()->missingPairMessage("en", "es"));
        QVERIFY2(router->problem("", "").contains("\"apertium"), qPrintable(router->problem("", "")));
    }

    void translation_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected"); // the translation, or the start of the error
        QTest::newRow("a pair") << "es" << "house";
        QTest::newRow("through a pivot") << "fr" << "house";
        // A leading "!" marks an expected error, and the rest is the start its message must have;
        // "!" alone accepts any non-empty error. "de" runs "true", which ends without output, and
        // "it" runs tail, which never answers and is cut off by the 500 ms timeout.
        QTest::newRow("pair Debian lacks") << "zz" << "!Debian offers no offline translator from English (en) to zz (zz)";
        QTest::newRow("pipeline that ends") << "de" << "!";
        QTest::newRow("pipeline that never answers") << "it" << "!";
    }
    void translation()
    {
        QFETCH(QString, to);
        QFETCH(QString, expected);
        auto router = makeRouter("Translator=offline\r\nApertiumModes=" + testenv::apertiumModesFolder(kEchoPairs) + "\r\n",
                                 std::nullopt, 500);
        router->start(false);
        const Result<QString> translation = router->translate("house", "en", to);
        const QString result = translation.valueOr(QString());
        const QString error = translation.message();
        // translate() returns only once it is done, has timed out or has failed, so no row leaves
        // a translation marked as running.
        QVERIFY(!router->translating());
        if (!expected.startsWith('!')) {
            QCOMPARE(error, QString());
            QCOMPARE(result, expected);
            // A working pair also clears problem() for that pair, and this includes "fr", reached
            // through its pivot.
            QCOMPARE(router->problem("en", to), QString());
        } else {
            QVERIFY2(!error.isEmpty() && error.startsWith(expected.mid(1)), qPrintable(error));
        }
    }

    // While a translation is out, the asking thread goes on handling its
    // events; the answer comes back to it when the translator replies.
    void interfaceThreadFreeWhileTranslating()
    {
        LateTranslator late;
        auto router = makeRouter(late.site.services("online"));
        router->start(false); // no language list fetched: the codes are sent as given
        QObject asker;
        std::optional<Result<QString>> answer;
        // asker is the context the callback is delivered to; answer stays empty until the event
        // loop runs the callback.
        router->translateAsync("house", "en", "de", &asker,
                               [&answer](Result<QString> translation) { answer = std::move(translation); });
        QVERIFY(router->translating());
        // Spins the event loop until the server thread has taken the request, so the ticks below
        // are counted while the request is really pending.
        QTRY_VERIFY(late.wasAsked());
        // The translator has not answered: events are handled meanwhile.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        // A 1 ms timer: three ticks show the event loop turning while the reply is held back.
        ticker.start(1);
        QTRY_VERIFY(ticks >= 3);
        QVERIFY(!answer);
        // A second translation meanwhile is refused, not queued.
        const Result<QString> second = router->translate("house", "en", "de");
        QVERIFY(!second.ok());
        QVERIFY2(second.message().startsWith("A translation is already under way"), qPrintable(second.message()));
        late.release();
        // The server holds the reply for up to 20 s, so the wait uses the same bound.
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QVERIFY2(answer->ok(), qPrintable(answer->message()));
        // The router returns the text inside the XML string element, "Haus".
        QCOMPARE(answer->value(), QStringLiteral("Haus"));
        QVERIFY(!router->translating());
    }

    void noTranslatorFails()
    {
        // The services are empty and start() is never called, so no engine exists and translate()
        // fails at once with the same message problem() gives.
        auto router = makeRouter(QString());
        const Result<QString> translation = router->translate("house", "en", "es");
        QVERIFY(!translation.ok());
        QCOMPARE(translation.message(), LanguageRouter::noTranslatorMessage());
    }
};

QTEST_MAIN(TestLanguageRouter)
#include "test_language_router.moc"
