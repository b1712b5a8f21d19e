/*
 * Checks how ServicesConfig::load turns an INI file into service addresses, credentials, the
 * translator choice and offline data paths. Each case writes its fixture with writeIni, loads it
 * and compares fields. A missing file and blank or unreadable keys must fall back to the
 * default*Url values. DictionaryURL and UpdateURL follow SiteURL unless given separately.
 * translatorScope, useOnlineTranslator and translatorEngine are queried on the loaded object, the
 * last two with a flag telling whether a connection exists.
 */
#include <QFile>
#include <QtTest>

#include "online/services_config.h"
#include "support/test_env.h"

class TestServicesConfig : public QObject
{
    Q_OBJECT

    static QString writeIni(const QByteArray &content)
    {
        const QString path = testenv::makeTempDir() + QStringLiteral("/ideaburst.ini");
        QFile f(path);
        // A fixture that cannot be written stops the run, so load can never fall back to its
        // defaults here and let a case pass by accident.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the fixture");
        f.write(content);
        return path;
    }

private slots:
    void missingFileGivesPublicAddresses()
    {
        // A path that does not exist is not an error: every field comes out as its built-in
        // default.
        const ServicesConfig c = ServicesConfig::load(testenv::makeTempDir() + QStringLiteral("/none.ini"));
        QCOMPARE(c.tokenUrl, QStringLiteral("https://datamarket.accesscontrol.windows.net/v2/OAuth2-13"));
        QCOMPARE(c.translatorUrl, QStringLiteral("http://api.microsofttranslator.com/v2/Http.svc"));
        QCOMPARE(c.rhymesUrl, QStringLiteral("http://rhymebrain.com/talk"));
        QCOMPARE(c.siteUrl, QStringLiteral("http://www.ideaburst.com"));
        // With no DictionaryURL given, the dictionary address is the site address itself.
        QCOMPARE(c.dictionaryUrl, c.siteUrl);
        // The update file is the site address plus /IdeaburstUpdate.INF, here built from the
        // default site.
        QCOMPARE(c.updateUrl, QStringLiteral("http://www.ideaburst.com/IdeaburstUpdate.INF"));
        QVERIFY(c.clientId.isEmpty());
        QVERIFY(c.clientSecret.isEmpty());
        // The scope is the translator address cut to scheme and host, with the /v2/Http.svc path
        // dropped.
        QCOMPARE(c.translatorScope(), QStringLiteral("http://api.microsofttranslator.com"));
    }

    void keysOverrideAndMissingKeysKeepDefaults()
    {
        // An unrelated [Editor] section comes first, so only keys under [Services] may be taken;
        // lines end in CRLF as on the platform the file format comes from.
        const QString path = writeIni("[Editor]\r\nFont=Arial\r\n"
                                      "[Services]\r\n"
                                      "TranslatorURL=http://127.0.0.1:8123/v2/Http.svc/\r\n"
                                      "SiteURL=http://127.0.0.1:8124\r\n"
                                      "ClientID=abcdefghij\r\n"
                                      "ClwodhHzgmsd=d9VbrrE8P1MlB5FfzQ5=\r\n");
        const ServicesConfig c = ServicesConfig::load(path);
        // The trailing slash written after Http.svc is dropped on load.
        QCOMPARE(c.translatorUrl, QStringLiteral("http://127.0.0.1:8123/v2/Http.svc"));
        QCOMPARE(c.siteUrl, QStringLiteral("http://127.0.0.1:8124"));
        // Follow the site when not given separately.
        QCOMPARE(c.dictionaryUrl, QStringLiteral("http://127.0.0.1:8124"));
        // The update address is derived from the overridden site, not the default one: port 8124
        // plus /IdeaburstUpdate.INF.
        QCOMPARE(c.updateUrl, QStringLiteral("http://127.0.0.1:8124/IdeaburstUpdate.INF"));
        // Not given: public addresses.
        QCOMPARE(c.tokenUrl, ServicesConfig::defaultTokenUrl());
        QCOMPARE(c.rhymesUrl, ServicesConfig::defaultRhymesUrl());
        QCOMPARE(c.clientId, QStringLiteral("abcdefghij"));
        // The secret is kept exactly as written, with no decoding of its text.
        QCOMPARE(c.clientSecret, QStringLiteral("c2HqmtE9B2QqI8LtrR4="));
        QCOMPARE(c.translatorScope(), QStringLiteral("http://127.0.0.1:8123"));
    }

    void everyKeyIsRead()
    {
        // Section and key in lower case still match, so the lookup ignores case.
        const QString path = writeIni("[services]\r\n"
                                      "tokenurl=https://127.0.0.1:1/t\r\n"
                                      "TranslatorURL=https://tr.example.test/v2/Http.svc\r\n"
                                      "RhymesURL=http://127.0.0.1:2/talk\r\n"
                                      "DictionaryURL=http://127.0.0.1:3\r\n"
                                      "SiteURL=http://127.0.0.1:4\r\n"
                                      "UpdateURL=http://127.0.0.1:5/u.inf\r\n");
        const ServicesConfig c = ServicesConfig::load(path);
        QCOMPARE(c.tokenUrl, QStringLiteral("https://127.0.0.1:1/t"));
        QCOMPARE(c.rhymesUrl, QStringLiteral("http://127.0.0.1:2/talk"));
        // An explicit DictionaryURL differs from SiteURL and wins over it.
        QCOMPARE(c.dictionaryUrl, QStringLiteral("http://127.0.0.1:3"));
        QCOMPARE(c.siteUrl, QStringLiteral("http://127.0.0.1:4"));
        // An explicit UpdateURL wins over the one SiteURL would give.
        QCOMPARE(c.updateUrl, QStringLiteral("http://127.0.0.1:5/u.inf"));
        // The scope names the translator over plain http, host only.
        QCOMPARE(c.translatorScope(), QStringLiteral("http://tr.example.test"));
    }

    void translatorChoice_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("online");
        const QString creds = "ClientID=id\r\nClientSecret=c2VjcmV0\r\n";
        QTest::newRow("default, no credentials") << QString() << true << false;
        QTest::newRow("auto with credentials, connected") << creds << true << true;
        QTest::newRow("auto with credentials, not connected") << creds << false << false;
        QTest::newRow("auto, id only") << "ClientID=id\r\n" << true << false;
        // An explicit offline choice wins over credentials and a connection.
        QTest::newRow("offline chosen") << "Translator=offline\r\n" + creds << true << false;
        // The value is trimmed and compared without case, and online is chosen even with no
        // connection and no credentials.
        QTest::newRow("online chosen, any case") << "Translator= Online \r\n" << false << true;
        QTest::newRow("unknown choice is auto") << "Translator=carrier-pigeon\r\n" << true << false;
    }
    void translatorChoice()
    {
        QFETCH(QString, ini);
        QFETCH(bool, connected);
        QFETCH(bool, online);
        // Each row is appended under a [Services] header, so the empty first row yields an empty
        // section.
        const ServicesConfig c = ServicesConfig::load(writeIni(("[Services]\r\n" + ini).toUtf8()));
        QCOMPARE(c.useOnlineTranslator(connected), online);
        // The engine kind must agree with useOnlineTranslator for every row.
        QCOMPARE(c.translatorEngine(connected), online ? TranslatorEngineKind::Online : TranslatorEngineKind::Offline);
    }

    void offlineDataPaths()
    {
        // An empty section gives the fixed paths under /usr/share.
        const ServicesConfig d = ServicesConfig::load(writeIni("[Services]\r\n"));
        QCOMPARE(d.apertiumModes, QStringLiteral("/usr/share/apertium/modes"));
        QCOMPARE(d.pronouncingDictionary, QStringLiteral("/usr/share/festival/dicts/cmu/cmudict-0.4.out"));
        // All three offline data keys are taken as written.
        const ServicesConfig c = ServicesConfig::load(
            writeIni("[Services]\r\nApertiumModes=/m\r\nPronouncingDictionary=/p.out\r\nCommonWords=/w.dic\r\n"));
        QCOMPARE(c.apertiumModes, QStringLiteral("/m"));
        QCOMPARE(c.pronouncingDictionary, QStringLiteral("/p.out"));
        QCOMPARE(c.commonWords, QStringLiteral("/w.dic"));
    }

    void blankOrMalformedFileGivesDefaults()
    {
        // Empty and blank-only values count as absent: a RhymesURL of three spaces gives the
        // default, not an empty address.
        const QString blank = writeIni("[Services]\r\nTokenURL=\r\nRhymesURL=   \r\n");
        const ServicesConfig c = ServicesConfig::load(blank);
        QCOMPARE(c.tokenUrl, ServicesConfig::defaultTokenUrl());
        QCOMPARE(c.rhymesUrl, ServicesConfig::defaultRhymesUrl());

        // The explicit length keeps the array whole; built from the pointer alone, QByteArray
        // would stop at the leading NUL byte and the file would be empty.
        const QString garbage = writeIni(QByteArray("\x00\xff\xfe[[[=\n=\n[Services\nTokenURL", 24));
        const ServicesConfig g = ServicesConfig::load(garbage);
        // Unreadable bytes still let load return, with every address at its default.
        QCOMPARE(g.translatorUrl, ServicesConfig::defaultTranslatorUrl());
        QCOMPARE(g.siteUrl, ServicesConfig::defaultSiteUrl());
    }
};

// A core application suffices, since no widget is created.
QTEST_GUILESS_MAIN(TestServicesConfig)
#include "test_services_config.moc"
