// The definition window over small fixture dictionaries: the senses by part
// of speech, synonyms and opposites that define in turn (mouse and keyboard),
// Back, and the message when nothing is found or nothing is installed.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "meanings/definition_page.h"
#include "meanings/dictd_fixture.h"
#include "meanings/meanings.h"
#include "meanings/ui/definition_window.h"
#include "support/accessibility.h"
#include "support/test_env.h"
#include "support/test_env.h"

using testenv::child;

namespace {

// Fixture entry in WordNet's dictd layout: one adverb sense and three adjective senses, with
// [syn:] and [ant:] lists spread over them; the tests expect synonyms and opposites gathered
// across all senses in this order.
const QByteArray kBright =
    "bright\n"
    "    adv 1: with brightness; \"the stars shone brilliantly\" [syn: {brilliantly},\n"
    "           {brightly}]\n"
    "    adj 1: emitting or reflecting light readily or in large amounts;\n"
    "           \"the sun was bright and hot\" [ant: {dull}]\n"
    "    2: made smooth and bright by or as if by rubbing [syn: {burnished}]\n"
    "    3: not made dim or less bright [syn: {undimmed}] [ant: {dim}]\n";
// dull and burnished name bright in return, so following a word and then its opposite or synonym
// leads back to a page that can be defined.
const QByteArray kDull = "dull\n    adj 1: lacking in liveliness or animation [syn: {boring}] [ant: {bright}]\n";
const QByteArray kBurnished = "burnished\n    adj 1: made smooth and bright by rubbing [syn: {bright}]\n";

// Each call writes a fresh temporary folder, so no test sees another test's files.
QString wordNetFolder()
{
    const QString dir = testenv::makeTempDir();
    dictdfixture::write(dir, "wn", {{"bright", kBright}, {"dull", kDull}, {"burnished", kBurnished}});
    return dir;
}

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Holds a lookup and a window over it for one test; lookup is declared first, so it is built
// before the window that takes it and destroyed after it.
struct Shown
{
    explicit Shown(const QStringList &folders) : lookup(folders), window(lookup, nullptr)
    {
        // The window is a member, not a heap object, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
    }
    MeaningsLookup lookup;
    DefinitionWindow window;
    // Controls are found by object name; renaming them in the window breaks these accessors.
    QTextBrowser *senses() const { return child<QTextBrowser>(window, "sensesView"); }
    QListWidget *synonyms() const { return child<QListWidget>(window, "synonymsList"); }
    QListWidget *opposites() const { return child<QListWidget>(window, "oppositesList"); }
    QLabel *message() const { return child<QLabel>(window, "messageLabel"); }
    QLabel *notice() const { return child<QLabel>(window, "noticeLabel"); }
    QPushButton *back() const { return child<QPushButton>(window, "backButton"); }
};

} // namespace

class TestDefinitionWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsSensesSynonymsAndOpposites()
    {
        Shown s({wordNetFolder()});
        s.window.define(QStringLiteral("bright"));
        QCOMPARE(s.window.windowTitle(), QStringLiteral("Definition of bright"));
        QVERIFY(s.senses()->isVisible());
        QVERIFY(!s.message()->isVisible());
        const QString text = s.senses()->toPlainText();
        for (const char *part : {"adverb", "with brightness", "the stars shone brilliantly", "adjective",
                                 "emitting or reflecting light readily or in large amounts",
                                 "the sun was bright and hot", "not made dim or less bright"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(part + QStringLiteral(" not in: ") + text));
        // The part of speech heads its senses, in the dictionary's order.
        QVERIFY(text.indexOf("adverb") < text.indexOf("with brightness"));
        QVERIFY(text.indexOf("with brightness") < text.indexOf("adjective"));
        // Synonyms come from every sense in dictionary order: the two adverb ones, then burnished
        // and undimmed from adjective senses 2 and 3.
        QCOMPARE(texts(s.synonyms()), (QStringList{"brilliantly", "brightly", "burnished", "undimmed"}));
        QCOMPARE(texts(s.opposites()), (QStringList{"dull", "dim"}));
        QCOMPARE(s.synonyms()->accessibleName(), QStringLiteral("Synonyms of bright"));
        QCOMPARE(s.opposites()->accessibleName(), QStringLiteral("Opposites of bright"));
        QVERIFY(!s.notice()->isVisible());
        // Every control must carry an accessible name; any without one are listed in the failure
        // message.
        const QStringList unnamed = a11y::unnamedControls(&s.window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
    }

    // A click on a synonym, or Enter on an opposite, defines it; Back
    // returns to the word before.
    void followsWordsAndGoesBack()
    {
        Shown s({wordNetFolder()});
        s.window.define(QStringLiteral("bright"));
        // Back stays off until a second word has been defined.
        QVERIFY(!s.back()->isEnabled());
        QListWidget *synonyms = s.synonyms();
        // Row 2 is "burnished"; a click on the centre of its row defines it.
        const QRect burnished = synonyms->visualItemRect(synonyms->item(2));
        QTest::mouseClick(synonyms->viewport(), Qt::LeftButton, {}, burnished.center());
        QCOMPARE(s.window.page().word, QStringLiteral("burnished"));
        QVERIFY(s.senses()->toPlainText().contains("made smooth and bright by rubbing"));
        QVERIFY(s.back()->isEnabled());
        s.back()->click();
        QCOMPARE(s.window.page().word, QStringLiteral("bright"));

        s.opposites()->setFocus();
        // Row 0 of the opposites is "dull"; Return defines the current row.
        s.opposites()->setCurrentRow(0);
        QTest::keyClick(s.opposites(), Qt::Key_Return);
        QCOMPARE(s.window.page().word, QStringLiteral("dull"));
        // The list now shows dull's own opposites.
        QCOMPARE(texts(s.opposites()), QStringList{"bright"});

        // A typed word.
        auto *edit = child<QLineEdit>(s.window, "wordEdit");
        edit->setText(QStringLiteral("burnished"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(s.window.page().word, QStringLiteral("burnished"));
    }

    // The double-click's second click lands on the new word's list: it does
    // not carry on to another word.
    void doubleClickDefinesOnce()
    {
        Shown s({wordNetFolder()});
        s.window.define(QStringLiteral("bright"));
        QListWidget *opposites = s.opposites();
        QWidget *viewport = opposites->viewport();
        const QPoint at = opposites->visualItemRect(opposites->item(0)).center();
        // As the window system delivers it: a click, then a press, the
        // double-click and the release.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        // The first click already defines "dull", whose opposites list puts "bright" under the
        // same point.
        QCOMPARE(s.window.page().word, QStringLiteral("dull"));
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        // Neither the press nor the double-click defines "bright" from the new list.
        QCOMPARE(s.window.page().word, QStringLiteral("dull"));
        // The next click is a choice again.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QCOMPARE(s.window.page().word, QStringLiteral("bright"));
    }

    void saysWhyNothingIsShown_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("message");
        QTest::newRow("not in the dictionary") << true << "zzyzx" << "\"zzyzx\" is not in WordNet.";
        QTest::newRow("no dictionary")
            << false << "bright" << "No English dictionary is installed: install the package dict-wn (or dict-gcide).";
    }
    void saysWhyNothingIsShown()
    {
        QFETCH(bool, installed);
        QFETCH(QString, word);
        QFETCH(QString, message);
        // An empty temporary folder stands for no installed dictionary.
        Shown s({installed ? wordNetFolder() : testenv::makeTempDir()});
        s.window.define(word);
        QVERIFY(s.message()->isVisible());
        QCOMPARE(s.message()->text(), message);
        QVERIFY(!s.senses()->isVisible());
        // The synonyms list shows "(none)" instead of staying empty.
        QCOMPARE(texts(s.synonyms()), QStringList{"(none)"});
    }

    // A screen reader meets the definition as a window of its own, not as
    // a part of another window.
    void announcedAsAWindow()
    {
        Shown s({wordNetFolder()});
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&s.window);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Definition"));
    }

    void noticeLineAndOneWindowPerOwner()
    {
        const QString folder = wordNetFolder();
        MeaningsLookup lookup({folder});
        QWidget owner;
        // showFor gets an owner and the offline fallback notice; the notice line shows only while
        // a notice was passed.
        DefinitionWindow *first = DefinitionWindow::showFor(&owner, lookup, nullptr, QStringLiteral("bright"),
                                                            definitionpage::offlineFallbackNotice());
        QLabel *notice = child<QLabel>(*first, "noticeLabel");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("The online dictionary could not be reached; showing the offline dictionary."));
        // A second call for the same owner returns the same window, defines the new word and, with
        // no notice passed, hides the notice line.
        DefinitionWindow *second = DefinitionWindow::showFor(&owner, lookup, nullptr, QStringLiteral("dull"));
        QCOMPARE(second, first);
        QVERIFY(!notice->isVisible());
        QCOMPARE(second->page().word, QStringLiteral("dull"));
    }

    // Plain logic: the page of a definition.
    void pageOfADefinition()
    {
        Definition d;
        d.word = QStringLiteral("bright");
        // The fixture text is parsed directly, with no dictionary folder and no window.
        d.meanings = meanings::parseWordNetEntry(QString::fromUtf8(kBright), d.word);
        const DefinitionPage page = definitionpage::build(d, {QStringLiteral("dull")});
        QVERIFY(page.found());
        QVERIFY(page.message.isEmpty());
        QCOMPARE(page.synonyms, (QStringList{"brilliantly", "brightly", "burnished", "undimmed"}));
        const QString html = definitionpage::sensesHtml(page);
        QVERIFY(html.contains("<h3>adverb</h3>"));
        // Definition text may contain markup characters; the page must escape them in senses and
        // in headings alike.
        Definition hostile;
        hostile.word = QStringLiteral("x");
        hostile.meanings = {Meaning{QStringLiteral("noun"), {Sense{QStringLiteral("<b>a</b> & b"), {}, {}, {}}}, {}},
                            Meaning{QStringLiteral("verb"), {Sense{QStringLiteral("c"), {}, {}, {}}}, QStringLiteral("<y>")}};
        const QString hostileHtml = definitionpage::sensesHtml(definitionpage::build(hostile, {}));
        QVERIFY(hostileHtml.contains("&lt;b&gt;a&lt;/b&gt; &amp; b"));
        // The third value of a Meaning appears in its heading after "as a form of", escaped as
        // well.
        QVERIFY(hostileHtml.contains("<h3>verb, as a form of &lt;y&gt;</h3>"));
    }
};

QTEST_MAIN(TestDefinitionWindow)
#include "test_definition_window.moc"
