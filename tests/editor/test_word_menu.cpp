/*
 * Checks the word menu built for a point in a text document. wordmenu::targetAt picks the word, or
 * the trimmed selection, under the pointer. wordmenu::items turns that target, a Situation
 * (locked, spelling, marked word, missing-dictionary notice) and a Sources set of lookup callbacks
 * into a tree of Items. describe flattens that tree into one string per item, so each case
 * compares with a single QStringList. The fake sources answer only for "helo" and "big"; every
 * other word gets empty suggestions, meanings and opposites unless a test sets its own Sources.
 */
#include "editor/word_menu.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "support/test_env.h"

using wordmenu::Item;
using wordmenu::ItemKind;

namespace {
// The items in a line each: "kind:text" for the top level, submenus'
// entries after "  " under their list.
QStringList describe(const QList<Item> &items, const QString &indent = QString())
{
    QStringList out;
    for (const Item &i : items) {
        QString kind;
        switch (i.kind) {
        case ItemKind::Replace: kind = QStringLiteral("replace"); break;
        case ItemKind::Notice: kind = QStringLiteral("notice"); break;
        case ItemKind::IgnoreAll: kind = QStringLiteral("ignore"); break;
        case ItemKind::AddToDictionary: kind = QStringLiteral("add"); break;
        case ItemKind::Synonyms: kind = QStringLiteral("synonyms"); break;
        case ItemKind::MoreSynonyms: kind = QStringLiteral("more"); break;
        case ItemKind::Opposites: kind = QStringLiteral("opposites"); break;
        case ItemKind::LookUp: kind = QStringLiteral("lookup"); break;
        case ItemKind::Define: kind = QStringLiteral("define"); break;
        case ItemKind::Separator: kind = QStringLiteral("-"); break;
        case ItemKind::Heading: kind = QStringLiteral("heading"); break;
        }
        // Replace items show what they insert and where: "replace:hello@4+4" is the replacement,
        // then its start and length in the document. Other items except separators show their
        // text, falling back to the word when the text is empty.
        QString line = indent + kind;
        if (i.kind == ItemKind::Replace)
            line += QStringLiteral(":%1@%2+%3").arg(i.replacement).arg(i.start).arg(i.length);
        else if (i.kind != ItemKind::Separator)
            line += QLatin1Char(':') + (i.text.isEmpty() ? i.word : i.text);
        out << line;
        // Children follow their parent, indented two more spaces; an item without children adds
        // nothing, so nesting of any depth flattens into one list.
        out << describe(i.children, indent + QStringLiteral("  "));
    }
    return out;
}

// Fake lookups: only "helo" has suggestions (seven, of which the menu shows five), and only "big",
// in any case, has meanings and opposites. The repeats and case variants in them let the tests
// check that the menu drops duplicates and the word itself.
wordmenu::Sources sources()
{
    wordmenu::Sources s;
    s.suggestions = [](const QString &word) {
        if (word == QLatin1String("helo"))
            return QStringList{"hello", "halo", "help", "held", "hero", "helot", "hole"};
        return QStringList();
    };
    s.meanings = [](const QString &phrase) {
        if (phrase.compare(QLatin1String("big"), Qt::CaseInsensitive) == 0)
            return QList<QStringList>{{"large", "big", "huge"}, {"large", "important"}};
        return QList<QStringList>();
    };
    s.opposites = [](const QString &phrase) {
        if (phrase.compare(QLatin1String("big"), Qt::CaseInsensitive) == 0)
            return QStringList{"small", "Small", "little"};
        return QStringList();
    };
    return s;
}
} // namespace

class TestWordMenu : public QObject
{
    Q_OBJECT
private slots:
    // Each row builds the document from text, puts the pointer at position and expects the
    // flattened menu; locked rows expect no Replace items and no synonym or opposite submenus,
    // since those change the text.
    void items_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("marked");   // the word at the position is marked
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("notice"); // the missing dictionary, when said
        QTest::addColumn<QStringList>("expected");

        // "helo" spans 4..8, so each replacement is @4+4; of the seven suggestions only the first
        // five appear. Its meanings and opposites are empty, so the submenus hold a notice instead
        // of being left out.
        QTest::newRow("marked word: five suggestions, then the word's items")
            << "say helo" << 5 << true << false << ""
            << QStringList{"replace:hello@4+4", "replace:halo@4+4", "replace:help@4+4", "replace:held@4+4",
                           "replace:hero@4+4", "ignore:Ignore all", "add:Add to dictionary", "-",
                           "synonyms:Synonyms", "  notice:(No synonyms)", "  -", "  more:More…",
                           "opposites:Opposites", "  notice:(No opposites)", "lookup:Look up in Ideaburst",
                           "define:helo", "-"};
        // Position 3 lies in "Big" (start 2, length 3). The first meaning gives Large and Huge
        // ("big" is the word itself), the second only Important since "large" came already;
        // meaning groups are split by separators and each replacement takes the capital of "Big".
        // Opposites drop "Small" as a repeat of "small".
        QTest::newRow("synonyms by meaning, the word itself and repeats left out, its case kept")
            << "a Big house" << 3 << false << false << ""
            << QStringList{"synonyms:Synonyms", "  replace:Large@2+3", "  replace:Huge@2+3", "  -",
                           "  replace:Important@2+3", "  -", "  more:More…", "opposites:Opposites",
                           "  replace:Small@2+3", "  replace:Little@2+3", "lookup:Look up in Ideaburst",
                           "define:Big", "-"};
        QTest::newRow("locked: nothing that changes the text")
            << "say helo" << 5 << true << true << ""
            << QStringList{"ignore:Ignore all", "add:Add to dictionary", "-", "lookup:Look up in Ideaburst",
                           "define:helo", "-"};
        // The notice takes the place of Ignore all and Add to dictionary; the row is also locked,
        // so no synonym or opposite submenus appear.
        QTest::newRow("no dictionary: said instead of the spelling items")
            << "big" << 1 << false << true << "Spelling needs a dictionary"
            << QStringList{"notice:Spelling needs a dictionary", "-", "lookup:Look up in Ideaburst", "define:big",
                           "-"};
        // Position 4 falls in the run of blanks between the words, so there is no target and the
        // menu is empty.
        QTest::newRow("no word at the pointer") << "big   cat" << 4 << false << false << "" << QStringList{};
        // Locked, so not even the "(No suggestions)" notice appears; compare
        // unlockedMarkedWordWithoutSuggestions.
        QTest::newRow("a marked word without suggestions")
            << "zorp" << 0 << true << true << "" << QStringList{"ignore:Ignore all", "add:Add to dictionary", "-",
                                                                 "lookup:Look up in Ideaburst", "define:zorp", "-"};
    }
    void items()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, marked);
        QFETCH(bool, locked);
        QFETCH(QString, notice);
        QFETCH(QStringList, expected);
        QTextDocument doc;
        doc.setPlainText(text);
        wordmenu::Situation situation;
        situation.locked = locked;
        situation.spelling = true;
        situation.noDictionaryNotice = notice;
        // The cursor has no selection, so the target is the word at position alone.
        situation.target = wordmenu::targetAt(doc, QTextCursor(&doc), position);
        // marked is a copy of the target, which tells the menu the word under the pointer is the
        // misspelled one; a marked row whose position finds no word fails here instead of building
        // a menu.
        if (marked) {
            QVERIFY(situation.target);
            situation.marked = situation.target;
        }
        QCOMPARE(describe(wordmenu::items(situation, sources())), expected);
    }

    // A word the thesaurus holds only in its base form: the synonyms of the
    // base, each in the written form the dictionary accepts, else the base
    // form marked as such.
    void synonymsKeepTheWrittenForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("replacements");
        // "Climbed" is looked up as "climb"; its synonyms come back in past form with the capital
        // of the written word, "climb" itself is dropped, and "go up" inflects only its first word
        // to "went up". accepts refuses "mounted", so "mount" is shown as its base form, yet it
        // still replaces with "Mount".
        QTest::newRow("past") << "Climbed"
                              << QStringList{"ascended", "scaled", "mount (base form)", "went up"}
                              << QStringList{"Ascended", "Scaled", "Mount", "Went up"};
        // In a phrase only the first word changes: "sources of illumination", "more felicitous". A
        // lower-case word keeps its replacements lower case.
        QTest::newRow("plural") << "lamps" << QStringList{"lights", "sources of illumination"}
                                << QStringList{"lights", "sources of illumination"};
        QTest::newRow("comparative") << "happier" << QStringList{"gladder", "more felicitous"}
                                     << QStringList{"gladder", "more felicitous"};
    }
    void synonymsKeepTheWrittenForm()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, replacements);
        wordmenu::Sources s;
        s.meanings = [](const QString &phrase) {
            if (phrase == "climb")
                return QList<QStringList>{{"ascend", "scale", "mount", "go up", "climb"}};
            if (phrase == "lamp")
                return QList<QStringList>{{"light", "source of illumination"}};
            if (phrase == "happy")
                return QList<QStringList>{{"glad", "felicitous"}};
            return QList<QStringList>();
        };
        s.accepts = [](const QString &word) { return word != "mounted"; };
        s.wordNetFolder = testenv::dataDir() + "/wordnet";
        QTextDocument doc;
        doc.setPlainText(text);
        wordmenu::Situation situation;
        // Position 1 is inside the single word of each row; no word is marked, and the test
        // expects the Synonyms submenu as the first item.
        situation.target = wordmenu::targetAt(doc, QTextCursor(&doc), 1);
        const QList<Item> items = wordmenu::items(situation, s);
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.first().kind, ItemKind::Synonyms);
        QStringList texts, made;
        // Only Replace children count, so separators and notices are skipped; text is what the
        // menu shows, replacement what it writes into the document.
        for (const Item &i : items.first().children) {
            if (i.kind != ItemKind::Replace)
                continue;
            texts << i.text;
            made << i.replacement;
        }
        QCOMPARE(texts, shown);
        QCOMPARE(made, replacements);
    }

    // Opposites of more than one part of speech go under headings that
    // cannot be chosen, nouns first; those WordNet cannot place come last.
    // One part of speech alone needs none.
    void oppositesGoUnderTheirPartOfSpeech_data()
    {
        QTest::addColumn<QStringList>("opposites");
        QTest::addColumn<QStringList>("expected");
        // With more than one part of speech, each gets a heading even with a single word under it;
        // "zzyzx", which WordNet cannot place, goes under Other. The target "light" spans 0..5,
        // hence @0+5.
        QTest::newRow("three parts and an unknown word")
            << QStringList{"unhappy", "zzyzx", "descend", "house"}
            << QStringList{"opposites:Opposites", "  heading:Noun", "  replace:house@0+5", "  heading:Verb",
                           "  replace:descend@0+5", "  heading:Adjective", "  replace:unhappy@0+5",
                           "  heading:Other", "  replace:zzyzx@0+5"};
        QTest::newRow("one part: no heading")
            << QStringList{"house", "tree"}
            << QStringList{"opposites:Opposites", "  replace:house@0+5", "  replace:tree@0+5"};
    }
    void oppositesGoUnderTheirPartOfSpeech()
    {
        QFETCH(QStringList, opposites);
        QFETCH(QStringList, expected);
        wordmenu::Sources s;
        // A non-empty meaning keeps the Synonyms submenu present, so the menu holds Synonyms,
        // Opposites, Look up, Define and a separator: five items, with Opposites at index 1.
        s.meanings = [](const QString &) { return QList<QStringList>{{"lamp"}}; };
        s.opposites = [opposites](const QString &) { return opposites; };
        s.wordNetFolder = testenv::dataDir() + "/wordnet";
        QTextDocument doc;
        doc.setPlainText("light");
        wordmenu::Situation situation;
        situation.target = wordmenu::targetAt(doc, QTextCursor(&doc), 1);
        const QList<Item> items = wordmenu::items(situation, s);
        QCOMPARE(items.size(), 5);
        QCOMPARE(describe({items.at(1)}), expected);
    }

    // Unlike the locked row in items(), an unlocked marked word with no suggestions opens with a
    // "(No suggestions)" notice before the spelling items.
    void unlockedMarkedWordWithoutSuggestions()
    {
        QTextDocument doc;
        doc.setPlainText("zorp");
        wordmenu::Situation situation;
        situation.spelling = true;
        situation.target = wordmenu::targetAt(doc, QTextCursor(&doc), 2);
        situation.marked = situation.target;
        const QStringList lines = describe(wordmenu::items(situation, sources()));
        QCOMPARE(lines.mid(0, 4), (QStringList{"notice:(No suggestions)", "ignore:Ignore all", "add:Add to dictionary", "-"}));
    }

    void targetIsTheSelectionWithoutItsBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("target"); // empty: none
        // Selection 2..15 is "  ice cream  "; trimmed, the target is "ice cream", and position 6
        // lies within it.
        QTest::newRow("blanks trimmed") << "an  ice cream  cone" << 2 << 15 << 6 << "ice cream";
        // Selection 3..6 is "ice", but position 15 falls in "cone", so the word under the pointer
        // wins over the selection.
        QTest::newRow("pointer outside: the word there") << "an ice cream cone" << 3 << 6 << 15 << "cone";
        // A selection that reaches over a paragraph break gives no target.
        QTest::newRow("across paragraphs: none") << "one\ntwo" << 0 << 7 << 2 << "";
        // Selection 1..5 holds only blanks, so nothing is left after trimming.
        QTest::newRow("blanks only: none") << "a    b" << 1 << 5 << 2 << "";
        // No selection here; position 7 is inside "66", which has no letters.
        QTest::newRow("digits are no word") << "route 66" << 0 << 0 << 7 << "";
    }
    void targetIsTheSelectionWithoutItsBlanks()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, position);
        QFETCH(QString, target);
        QTextDocument doc;
        doc.setPlainText(text);
        QTextCursor selection(&doc);
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        const auto span = wordmenu::targetAt(doc, selection, position);
        // An empty expected string means no target, so any span found must match the text exactly.
        QCOMPARE(span ? span->text : QString(), target);
    }
};

QTEST_MAIN(TestWordMenu)
#include "test_word_menu.moc"
