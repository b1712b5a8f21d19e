// The system-language queries and the build number.
#include "base/system_language.h"

#include "version.h"

#include <QTest>

class TestSystemLanguage : public QObject
{
    Q_OBJECT
private slots:
    void languageName_data();
    void languageName();
    void languageId_data();
    void languageId();
    void buildInfo();
};

void TestSystemLanguage::languageName_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    // The C and POSIX locales both map to the US English name.
    QTest::newRow("C") << QLocale::c() << "English (United States)";
    QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << "English (United States)";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << "English (United States)";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                           << "English (United Kingdom)";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "German (Germany)";
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                           << "Portuguese (Brazil)";
    QTest::newRow("da_DK") << QLocale(QStringLiteral("da_DK")) << "Danish (Denmark)";
}

void TestSystemLanguage::languageName()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    // The name is the language followed by the country in parentheses, as every row shows.
    QCOMPARE(systemLanguageName(locale), name);
}

void TestSystemLanguage::languageId_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("id");
    // The id is the language code alone, with the country dropped: fr_CA gives fr.
    QTest::newRow("C") << QLocale::c() << "en";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "de";
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "pt";
    QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada) << "fr";
    // Norwegian Bokmål keeps its own two-letter code, not a general Norwegian one.
    QTest::newRow("nb_NO") << QLocale(QLocale::NorwegianBokmal, QLocale::Norway) << "nb";
}

void TestSystemLanguage::languageId()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, id);
    QCOMPARE(systemLanguageId(locale), id);
}

void TestSystemLanguage::buildInfo()
{
    const BuildVersion v = buildVersion();
    // The + 0 makes each macro an int expression, and turns one that expands to nothing into 0.
    QCOMPARE(int(v.major), IDEABURST_VERSION_MAJOR + 0);
    QCOMPARE(int(v.minor), IDEABURST_VERSION_MINOR + 0);
    QCOMPARE(int(v.release), IDEABURST_VERSION_PATCH + 0);
    QCOMPARE(int(v.build), IDEABURST_VERSION_TWEAK + 0);
    // The whole version string must match the build info text exactly.
    QCOMPARE(buildInfoText(), QStringLiteral(IDEABURST_VERSION_STRING));
}

QTEST_GUILESS_MAIN(TestSystemLanguage)
#include "test_system_language.moc"
