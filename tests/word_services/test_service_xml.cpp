/*
 * Tests ServiceXml, which turns the service's XML replies into text. xmlToString reads one string
 * element, xmlToStrings and xmlBytesToStrings read an array of strings with optional sorting, and
 * withinDepthBound keeps deeply nested input away from the parser. stringElement and languageArray
 * build replies in the service's shape, so each row varies only the content. When the parser
 * rejects a reply, xmlToString returns the undecoded text between tags matched without regard to
 * case, or else the whole body. Byte input follows the encoding the XML declares, and UTF-8 when
 * none is declared.
 */
#include <QBuffer>
#include <QtTest>

#include "word_services/service_xml.h"

namespace {
// Namespace of the single-string reply; languageArray uses a separate Arrays namespace.
const QString ns = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/");
QString stringElement(const QString &inner)
{
    return QStringLiteral("<string xmlns=\"") + ns + QStringLiteral("\">") + inner + QStringLiteral("</string>");
}
QString languageArray(const QStringList &codes)
{
    QString xml = QStringLiteral("<ArrayOfstring xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" "
                                 "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">");
    for (const QString &c : codes)
        xml += QStringLiteral("<string>") + c + QStringLiteral("</string>");
    return xml + QStringLiteral("</ArrayOfstring>");
}
} // namespace

class TestServiceXml : public QObject
{
    Q_OBJECT
private slots:
    // When the parser accepts a reply, entities and character references are decoded and trailing
    // whitespace is trimmed; when it rejects one, the inner text comes back unchanged.
    void translationText_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("greeting") << stringElement("Hallo Welt") << "Hallo Welt";
        QTest::newRow("ampersand entity") << stringElement("salt &amp; pepper") << "salt & pepper";
        QTest::newRow("accented letters and entity") << stringElement(QStringLiteral("Café &amp; crème brûlée"))
                                                     << QStringLiteral("Café & crème brûlée");
        QTest::newRow("letters beyond latin") << stringElement(QStringLiteral("Привет, мир"))
                                              << QStringLiteral("Привет, мир");
        QTest::newRow("character references") << stringElement("&#233;t&#xE9; &lt;b&gt;")
                                              << QStringLiteral("été <b>");
        QTest::newRow("with declaration") << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + stringElement("Hola")
                                          << "Hola";
        QTest::newRow("trailing blanks removed") << stringElement("Hi  \r\n ") << "Hi";
        QTest::newRow("empty element") << stringElement("") << "";
        // &nbsp; is not one of XML's predefined entities, so the parser fails and even the valid
        // &amp; stays undecoded in the fallback.
        QTest::newRow("rejected by the parser: textual fallback")
            << stringElement("a&nbsp;b &amp; c") << "a&nbsp;b &amp; c";
        // The tags differ in case and the text holds a bare <, so the document is ill-formed, yet
        // the fallback still finds the tags regardless of case.
        QTest::newRow("rejected, other case of the tags")
            << QStringLiteral("<STRING xmlns=\"") + ns + QStringLiteral("\">x < y</String>") << "x < y";
        QTest::newRow("not xml at all") << "Bad request\r\nline two" << "Bad request\r\nline two";
    }
    void translationText()
    {
        QFETCH(QString, xml);
        QFETCH(QString, expected);
        QCOMPARE(ServiceXml::xmlToString(xml), expected);
    }

    // Each row is read both by xmlBytesToString and, through a QBuffer, by xmlToStrings, and the
    // two must agree.
    void bytesFollowTheirDeclaration_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-8 without declaration")
            << stringElement(QStringLiteral("Grüße")).toUtf8() << QStringLiteral("Grüße");
        QTest::newRow("latin-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><string>Gr\xfc\xdf" "e</string>")
            << QStringLiteral("Grüße");
        // These are the declared row's bytes without a declaration, so they are invalid as UTF-8
        // and the parser fails; the fallback must still give the letters, not replacement
        // characters.
        QTest::newRow("invalid utf-8 keeps its letters in the fallback")
            << QByteArray("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">Gr\xfc\xdf" "e</string>")
            << QStringLiteral("Grüße");
    }
    void bytesFollowTheirDeclaration()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ServiceXml::xmlBytesToString(bytes), expected);
        QBuffer buffer(&bytes);
        QStringList list;
        ServiceXml::xmlToStrings(&buffer, list, false);
        QCOMPARE(list, QStringList{expected});
    }

    // Sorting ignores case, so "EN-gb" follows "en" and "tlh-Qaak" falls between "fr" and "vi";
    // without sorting, the service order is kept.
    void languageList_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("sort");
        QTest::addColumn<QStringList>("expected");
        const QStringList service{"zh-CHS", "de", "vi", "en", "ar", "tlh-Qaak", "fr", "EN-gb", "bs-Latn"};
        QTest::newRow("sorted") << languageArray(service) << true
                                << QStringList{"ar", "bs-Latn", "de", "en", "EN-gb", "fr", "tlh-Qaak", "vi", "zh-CHS"};
        QTest::newRow("unsorted") << languageArray(service) << false << service;
        QTest::newRow("root name in any case")
            << QStringLiteral("<arrayofSTRING><string>fr</string><string>de</string></arrayofSTRING>") << true
            << QStringList{"de", "fr"};
        QTest::newRow("pretty printed")
            << QStringLiteral("<?xml version=\"1.0\"?>\n<ArrayOfstring>\n  <string>it</string>\n  <string>es</string>\n</ArrayOfstring>\n")
            << true << QStringList{"es", "it"};
        // A self-closing root gives an empty list.
        QTest::newRow("empty list") << QStringLiteral("<ArrayOfstring/>") << true << QStringList();
    }
    void languageList()
    {
        QFETCH(QString, xml);
        QFETCH(bool, sort);
        QFETCH(QStringList, expected);
        // The list starts non-empty to show that xmlToStrings replaces its contents rather than
        // appending to them.
        QStringList list{"left over"};
        ServiceXml::xmlToStrings(xml, list, sort);
        QCOMPARE(list, expected);
    }

    // Documents 100,000 levels deep, closed or never closed, and one level past kMaxDepth must all
    // be refused.
    void deepNestingRefused_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("closed");
        QTest::newRow("100,000 levels, well formed") << 100000 << true;
        QTest::newRow("100,000 levels, never closed") << 100000 << false;
        QTest::newRow("just past the bound") << ServiceXml::kMaxDepth + 1 << true;
    }
    void deepNestingRefused()
    {
        // A hostile reply nested far deeper than the service's two levels
        // yields nothing, and never reaches the document parser (which takes
        // minutes over 100,000 levels; bench_translation measures this).
        QFETCH(int, depth);
        QFETCH(bool, closed);
        // The root is level one, so depth - 1 nested <a> elements bring the total nesting to
        // depth.
        QByteArray xml = QByteArrayLiteral("<string xmlns=\"") + ns.toUtf8() + "\">";
        for (int i = 1; i < depth; ++i)
            xml += "<a>";
        xml += "deep";
        if (closed) {
            for (int i = 1; i < depth; ++i)
                xml += "</a>";
            xml += "</string>";
        }
        // The depth check fails, and then both readers return empty: the list is cleared, and
        // xmlToString gives no text, not even its fallback.
        QVERIFY(!ServiceXml::withinDepthBound(xml));
        QStringList list{"left over"};
        ServiceXml::xmlBytesToStrings(xml, list, false);
        QCOMPARE(list, QStringList());
        QCOMPARE(ServiceXml::xmlToString(QString::fromUtf8(xml)), QString());
    }
    // The root plus kMaxDepth - 2 opened <a> elements stays within the bound, as does the
    // two-level array reply. These elements are never closed, so the check counts opening depth
    // without requiring well-formed input.
    void shallowNestingRead()
    {
        QString xml = stringElement(QString());
        for (int i = 2; i < ServiceXml::kMaxDepth; ++i)
            xml.insert(xml.indexOf("</string>"), "<a>");
        QVERIFY(ServiceXml::withinDepthBound(xml));
        QVERIFY(ServiceXml::withinDepthBound(languageArray({"en", "de"})));
    }

    // Comparing without case puts "zh" before "zu", so "zh-CHS" lands after "vi" and before "Zu".
    void zhChsAfterVi()
    {
        QStringList list{"zh-CHS", "vi", "Zu", "a"};
        ServiceXml::sortCaseInsensitive(list);
        QCOMPARE(list, (QStringList{"a", "vi", "zh-CHS", "Zu"}));
    }
};

QTEST_GUILESS_MAIN(TestServiceXml)
#include "test_service_xml.moc"
