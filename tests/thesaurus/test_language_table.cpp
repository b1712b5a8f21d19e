// The thesaurus language a start picks for the system locale.
#include <QtTest>

#include "thesaurus/language_table.h"

// Drives langs::startLanguage over locale names, checking which entry a locale picks: its own
// exact entry, the first entry of its language, English US for C and POSIX, or none.
class TestLanguageTable : public QObject
{
    Q_OBJECT
private slots:
    void startLanguage_data();
    void startLanguage();
};

// Each row pairs a locale name, some with a ".UTF-8" suffix, with the display text of the entry
// expected.
void TestLanguageTable::startLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected"); // display text; empty: no language

    // The entry of exactly the locale, wherever it stands in the list.
    QTest::newRow("en_US") << "en_US.UTF-8" << "English US [en]";
    QTest::newRow("en_GB") << "en_GB.UTF-8" << "English UK [en]";
    QTest::newRow("en_AU") << "en_AU.UTF-8" << "English AUS [en]";
    QTest::newRow("en_CA") << "en_CA" << "English Canadian [en]";
    QTest::newRow("en_NZ") << "en_NZ" << "English NewZealand [en]";
    QTest::newRow("en_ZA") << "en_ZA" << "English SouthAfrica [en]";
    QTest::newRow("pt_BR") << "pt_BR.UTF-8" << "Brazilian Portuguese [pt]";
    QTest::newRow("pt_PT") << "pt_PT.UTF-8" << "Portuguese [pt]";
    QTest::newRow("de_DE") << "de_DE.UTF-8" << "German [de]";
    QTest::newRow("de_CH") << "de_CH.UTF-8" << "Swiss German [de]";
    QTest::newRow("fr_CA") << "fr_CA" << "French Canadian [fr]";
    QTest::newRow("fr_CH") << "fr_CH" << "Swiss French [fr]";
    QTest::newRow("fr_BE") << "fr_BE" << "Belgian French [fr]";
    QTest::newRow("nl_BE") << "nl_BE" << "Belgian Dutch [nl]";
    QTest::newRow("it_CH") << "it_CH" << "Swiss Italian [it]";
    QTest::newRow("es_MX") << "es_MX" << "Mexican Spanish [es]";
    // es_ES matches two entries, and the first one in the list wins.
    QTest::newRow("es_ES: the first of its two entries") << "es_ES" << "Spanish [es]";
    QTest::newRow("nb_NO") << "nb_NO.UTF-8" << "Norwegian Bokmol [no]";
    // no_NO has no entry of its own; it maps to the Bokmål entry, as nb_NO does.
    QTest::newRow("no_NO is Bokmal") << "no_NO" << "Norwegian Bokmol [no]";
    QTest::newRow("nn_NO") << "nn_NO" << "Norwegian Nynorsk [no]";
    QTest::newRow("sr_RS: Cyrillic") << "sr_RS" << "Serbian Cyrillic [sr-Cyrl]";
    QTest::newRow("sr_Latn_RS") << "sr_Latn_RS" << "Serbian Latin [sr-Latn]";
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << "Simplified Chinese [zh-CHS]";
    QTest::newRow("zh_TW") << "zh_TW.UTF-8" << "Traditional Chinese [zh-CHT]";
    // The expected text is compared exactly, so an entry with empty brackets or with no bracket at
    // all must keep that form.
    QTest::newRow("be_BY") << "be_BY" << "Byelorussian []";
    QTest::newRow("fa_IR") << "fa_IR" << "Farsi";
    // A locale the list lacks: the first entry naming its language.
    QTest::newRow("de_AT") << "de_AT.UTF-8" << "German [de]";
    // en_IE falls back to English AUS, so English AUS is the first "[en]" entry in the list;
    // English US comes from the C and POSIX cases instead.
    QTest::newRow("en_IE") << "en_IE.UTF-8" << "English AUS [en]";
    QTest::newRow("pt_AO") << "pt_AO" << "Brazilian Portuguese [pt]";
    QTest::newRow("es_AR") << "es_AR" << "Spanish [es]";
    // The C and POSIX locales.
    QTest::newRow("C") << "C" << "English US [en]";
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "English US [en]";
    QTest::newRow("POSIX") << "POSIX" << "English US [en]";
    // A language the list does not have.
    QTest::newRow("vi_VN") << "vi_VN.UTF-8" << "";
}

void TestLanguageTable::startLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const Language language = langs::startLanguage(QLocale(locale));
    QCOMPARE(language.displayText(), expected);
    // Validity must follow the row: only an empty expected text means no language.
    QCOMPARE(language.isValid(), !expected.isEmpty());
    // Compares the whole entry, not only its text, against the one found by display text.
    if (language.isValid())
        QCOMPARE(language, langs::byDisplayText(expected));
}

// The table needs no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestLanguageTable)
#include "test_language_table.moc"
