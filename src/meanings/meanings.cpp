/*
 * Turns dictd dictionary entries into lists of Meaning (a part of speech with its senses) and
 * answers look-ups with them. Three parsers read the plain-text layouts of WordNet, GCIDE and
 * FreeDict entries into senses with glosses, examples, synonyms and antonyms, and addSense/merge
 * group the senses by part of speech and form. MeaningsLookup keeps the DictdFile pairs it opened,
 * keyed by name, and reopens any that changed on disk. define maps a language code to a FreeDict
 * dictionary, or takes the English path: the WordNet database when installed (trying the word, its
 * spelling variants, then its base forms), else the dictd "wn" and "gcide" files.
 */
#include "meanings/meanings.h"
#include "meanings/meanings_log.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include "base/program_paths.h"
#include "meanings/dictd_file.h"
#include "thesaurus/wordnet_database.h"

#include <algorithm>
#include <functional>

namespace {

QString simplified(const QString &text) { return text.simplified(); }

// Looks the abbreviation up lowercased, so "Adj" gives "adjective"; an unknown one comes back
// unchanged and in its own case, so a dictionary's unlisted label still heads its senses.
QString partOfSpeechName(const QString &abbreviation)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("n"), QStringLiteral("noun")},
        {QStringLiteral("v"), QStringLiteral("verb")},
        {QStringLiteral("adj"), QStringLiteral("adjective")},
        {QStringLiteral("a"), QStringLiteral("adjective")},
        {QStringLiteral("adv"), QStringLiteral("adverb")},
        {QStringLiteral("prep"), QStringLiteral("preposition")},
        {QStringLiteral("conj"), QStringLiteral("conjunction")},
        {QStringLiteral("interj"), QStringLiteral("interjection")},
        {QStringLiteral("pron"), QStringLiteral("pronoun")},
        {QStringLiteral("art"), QStringLiteral("article")},
        {QStringLiteral("num"), QStringLiteral("numeral")},
        {QStringLiteral("int"), QStringLiteral("interjection")},
        {QStringLiteral("ptcl"), QStringLiteral("particle")},
        // FreeDict heads a noun with its gender or number
        {QStringLiteral("masc"), QStringLiteral("noun")},
        {QStringLiteral("fem"), QStringLiteral("noun")},
        {QStringLiteral("neut"), QStringLiteral("noun")},
        {QStringLiteral("pl"), QStringLiteral("noun")},
        {QStringLiteral("sg"), QStringLiteral("noun")},
    };
    const auto it = names.find(abbreviation.toLower());
    return it == names.end() ? abbreviation : it->second;
}

// "{brilliantly}, {brightly}, {well(p)}" -> the words, without WordNet's
// adjective position marks.
QStringList wordsInBraces(const QString &text)
{
    // Captures the text between each pair of braces; nested braces are not handled, since the
    // capture stops at the first closing brace.
    static const QRegularExpression braced(QStringLiteral("\\{([^}]*)\\}"));
    static const QRegularExpression position(QStringLiteral("\\((a|p|ip)\\)$"));
    QStringList words;
    QSet<QString> seen; // a list of many thousand words stays linear
    for (auto it = braced.globalMatch(text); it.hasNext();) {
        // Blanks are collapsed before the position mark is stripped, and duplicates are found by
        // exact, case-sensitive comparison.
        QString w = simplified(it.next().captured(1));
        w.remove(position);
        if (!w.isEmpty() && !seen.contains(w)) {
            seen.insert(w);
            words << w;
        }
    }
    return words;
}

void addSense(QList<Meaning> *meanings, const QString &partOfSpeech, const Sense &sense,
              const QString &form = QString())
{
    // A sense with neither gloss nor example is dropped here, so every caller may pass empty
    // parses without checking.
    if (sense.gloss.isEmpty() && sense.examples.isEmpty())
        return;
    // Senses gather under the first meaning with the same part of speech and form, so meanings
    // keep the order in which their parts of speech first appeared and senses keep their arrival
    // order.
    for (Meaning &m : *meanings) {
        if (m.partOfSpeech == partOfSpeech && m.form == form) {
            m.senses << sense;
            return;
        }
    }
    meanings->append(Meaning{partOfSpeech, {sense}, form});
}

// One WordNet sense from its text with the lines joined.
Sense wordNetSense(QString text, const QString &word)
{
    // Matches "[syn: {a}, {b}]", "[ant: ...]" and "[also: ...]"; the "also" kind is only matched
    // so that it is cut from the gloss below.
    static const QRegularExpression relation(QStringLiteral("\\[(syn|ant|also):([^\\]]*)\\]"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    Sense sense;
    QSet<QString> synonymsSeen, antonymsSeen;
    for (auto it = relation.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QStringList words = wordsInBraces(m.captured(2));
        // The headword itself is left out of its synonyms (letter case aside), while antonyms are
        // kept as listed; both lists drop repeats across several bracket groups.
        if (m.captured(1) == QLatin1String("syn")) {
            for (const QString &w : words)
                if (w.compare(word, Qt::CaseInsensitive) != 0 && !synonymsSeen.contains(w)) {
                    synonymsSeen.insert(w);
                    sense.synonyms << w;
                }
        } else if (m.captured(1) == QLatin1String("ant")) {
            for (const QString &w : words)
                if (!antonymsSeen.contains(w)) {
                    antonymsSeen.insert(w);
                    sense.antonyms << w;
                }
        }
    }
    // Relations go first so that a quote inside a bracket group cannot be taken as the start of
    // the examples. For example, `bright; "a bright day" [syn: {brilliant}]` gives gloss "bright",
    // example "a bright day", synonym "brilliant".
    text.remove(relation);
    const qsizetype firstQuote = text.indexOf(QLatin1Char('"'));
    QString gloss = firstQuote < 0 ? text : text.left(firstQuote);
    gloss = simplified(gloss);
    // Trailing semicolons separate gloss from examples in WordNet's text, so every one left at the
    // end is chopped, with the blank before it.
    while (gloss.endsWith(QLatin1Char(';')))
        gloss = gloss.chopped(1).trimmed();
    sense.gloss = gloss;
    if (firstQuote >= 0) {
        for (auto it = quoted.globalMatch(text, firstQuote); it.hasNext();) {
            const QString example = simplified(it.next().captured(1));
            if (!example.isEmpty())
                sense.examples << example;
        }
    }
    return sense;
}

// The base forms of `word` not yet among `forms`, after them.
void addBaseForms(WordNetDatabase &database, const QString &word, QStringList *forms)
{
    // Base forms already present in any letter case are skipped, so a base equal to the word or a
    // variant is not offered twice.
    for (const QString &base : database.otherBaseForms(word))
        if (!forms->contains(base, Qt::CaseInsensitive))
            *forms << base;
}

// Offers `visit` the word, its spelling variants, then (only once those
// are used up: the base forms cost a look through WordNet's rules) its base
// forms, until it takes one.  Returns the form taken, or an empty string;
// `tried` gets every form made, in order.
QString forEachForm(WordNetDatabase &database, const QString &word, QStringList *tried,
                    const std::function<bool(const QString &form)> &visit)
{
    QStringList forms = QStringList{word} + spellingVariants(word);
    bool basesAdded = false;
    QString taken;
    // The loop runs while unvisited forms remain or the base forms have not yet been added; the
    // bases are computed only when every earlier form was refused, and at most once.
    for (qsizetype i = 0; i < forms.size() || !basesAdded; ++i) {
        // Reached only after every form so far was refused. If WordNet adds no base form the size
        // stays the same and the loop ends. For "dogs" with no variants: "dogs" is refused, then
        // "dog" is appended and offered.
        if (i == forms.size()) {
            basesAdded = true;
            addBaseForms(database, word, &forms);
            if (i == forms.size())
                break;
        }
        if (visit(forms.at(i))) {
            taken = forms.at(i);
            break;
        }
    }
    // `tried` holds only the forms made before one was taken, so it lacks the base forms when the
    // word or a variant was accepted.
    if (tried)
        *tried = forms;
    return taken;
}

// Braces mark cross-references; the words stay.
QString withoutMarkup(QString text)
{
    // Only the brace characters go; the words they enclose stay in the text.
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    return simplified(text);
}

} // namespace

namespace meanings {

QList<Meaning> parseWordNetEntry(const QString &entry, const QString &word)
{
    // A part-of-speech line such as "n 1: text", "adj: text" or "v 2 : text", indented by at most
    // six blanks; the group captures the abbreviation, the optional sense number and the text
    // after the colon.
    static const QRegularExpression posStart(QStringLiteral("^\\s{0,6}(n|v|adj|adv)\\s*(\\d+)?\\s*:\\s?(.*)$"));
    // A further numbered sense ("2: text") of the part of speech in force; it is accepted only
    // once a part-of-speech line has set one.
    static const QRegularExpression senseStart(QStringLiteral("^\\s{0,6}(\\d+)\\s*:\\s?(.*)$"));
    QList<Meaning> meanings;
    QString pos;
    QString text;
    bool inSense = false;
    // Flushes the sense being gathered into `meanings` and resets the buffer; it must run before
    // each new sense starts and once after the last line, or a sense would be lost.
    auto finish = [&] {
        if (inSense)
            addSense(&meanings, pos, wordNetSense(text, word));
        text.clear();
        inSense = false;
    };
    const QStringList lines = entry.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line is the headword
        const QString &line = lines.at(i);
        // A new part of speech also starts its first sense, so the earlier sense is finished first
        // and the full name replaces the abbreviation.
        if (const auto m = posStart.match(line); m.hasMatch()) {
            finish();
            pos = partOfSpeechName(m.captured(1));
            text = m.captured(3);
            inSense = true;
        } else if (const auto s = senseStart.match(line); s.hasMatch() && !pos.isEmpty()) {
            finish();
            text = s.captured(2);
            inSense = true;
        } else if (inSense) {
            // A line broken after a word's hyphen goes on with the word:
            // "dog-" + "iron" is "dog-iron", not "dog- iron".
            const bool brokenWord = text.size() > 1 && text.endsWith(QLatin1Char('-')) &&
                                    text.at(text.size() - 2).isLetter();
            // Continuation lines are joined with one blank unless the text ends in a letter
            // followed by a hyphen; any other line outside a sense is ignored.
            text += (brokenWord ? QString() : QStringLiteral(" ")) + line.trimmed();
        }
    }
    finish();
    return meanings;
}

QList<Meaning> parseGcideEntry(const QString &entry)
{
    static const QRegularExpression sourceTag(QStringLiteral("^\\s*\\[[^\\]]*\\]\\s*$"));
    static const QRegularExpression numbered(QStringLiteral("^\\s{0,6}(\\d+)\\.\\s+(.*)$"));
    static const QRegularExpression author(QStringLiteral("\\s*--\\s*[A-Z][^.]*\\.?\\s*$"));
    static const QRegularExpression pronunciation(QStringLiteral("^\\s*\\([^)]*\\)\\s*"));
    // Entity codes are replaced before splitting, so the header and sense lines below see plain
    // characters.
    const QStringList lines = plainGcideText(entry).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return {};
    QString pos;
    qsizetype i = 0;
    // "Brite \Brite\, Bright \Bright\, v. t. [OE. ...]": the part of
    // speech is the first word after the last spelling between backslashes
    // and its pronunciation ("Climb \Climb\ (kl\u012bm), v. i.").
    const qsizetype lastSlash = lines.first().lastIndexOf(QLatin1Char('\\'));
    const qsizetype firstSlash = lines.first().indexOf(QLatin1Char('\\'));
    if (lastSlash > firstSlash && firstSlash >= 0) {
        QString rest = lines.first().mid(lastSlash + 1);
        rest.remove(pronunciation);
        if (rest.startsWith(QLatin1Char(',')))
            rest.remove(0, 1);
        rest = rest.trimmed();
        const QString first = rest.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('.')).remove(QLatin1Char(';'));
        pos = partOfSpeechName(first);
        // The etymology in brackets may go on over several lines.
        int depth = int(rest.count(QLatin1Char('['))) - int(rest.count(QLatin1Char(']')));
        i = 1;
        while (depth > 0 && i < lines.size()) {
            depth += int(lines.at(i).count(QLatin1Char('['))) - int(lines.at(i).count(QLatin1Char(']')));
            ++i;
        }
    } else {
        i = 1;
    }
    // An empty abbreviation maps to an empty name, so both a missing and an empty first word end
    // up as "entry".
    if (pos.isEmpty())
        pos = QStringLiteral("entry");
    QList<Meaning> meanings;
    Sense sense;
    QString quotation;
    bool haveSense = false;
    // Strips a trailing attribution such as "-- Milton." and adds what is left as an example of
    // the current sense; the buffer is cleared either way.
    auto endQuotation = [&] {
        QString q = quotation;
        q.remove(author);
        q = simplified(q);
        if (!q.isEmpty() && haveSense)
            sense.examples << q;
        quotation.clear();
    };
    // Ends any open quotation before storing the sense, so a quotation is never carried into the
    // next sense.
    auto finish = [&] {
        endQuotation();
        if (haveSense) {
            sense.gloss = withoutMarkup(sense.gloss);
            addSense(&meanings, pos, sense);
        }
        sense = Sense();
        haveSense = false;
    };
    for (; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString trimmed = line.trimmed();
        // A blank line or a bracketed source line on its own ends the quotation in progress
        // without ending the sense.
        if (trimmed.isEmpty() || sourceTag.match(line).hasMatch()) {
            endQuotation();
            continue;
        }
        // Everything from the synonym discussion on is dropped, including any numbered sense after
        // it.
        if (trimmed.startsWith(QLatin1String("Syn.")) || trimmed.startsWith(QLatin1String("Syn:")))
            break; // the synonym discussion ends the senses
        // "1. text" starts a new sense; the earlier one is finished first.
        if (const auto n = numbered.match(line); n.hasMatch()) {
            finish();
            sense.gloss = n.captured(2);
            haveSense = true;
            continue;
        }
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent).isSpace())
            ++indent;
        // A line indented by eight or more blanks is taken as part of a quotation, but only once a
        // sense exists; before that it opens the gloss instead.
        if (indent >= 8 && haveSense) { // quotations stand further in
            quotation += QLatin1Char(' ') + trimmed;
            continue;
        }
        // An unnumbered line opens the single sense of an entry that has no numbered senses; later
        // unnumbered lines lengthen the gloss and close any quotation before them.
        if (!haveSense) {
            sense.gloss = trimmed;
            haveSense = true;
        } else {
            endQuotation();
            sense.gloss += QLatin1Char(' ') + trimmed;
        }
    }
    finish();
    return meanings;
}

QString plainGcideText(QString text)
{
    // "[emac]" is a letter followed by a mark name; each name in this alternation must be a key of
    // `marks`, since `marks.at` throws on a missing key.
    static const QRegularExpression accented(QStringLiteral("\\[([A-Za-z])(mac|cir|\\^|acute|grave|uml|breve|til|ring|cedil|sdot|dot)\\]"));
    static const QRegularExpression root(QStringLiteral("\\[root\\]\\s*\\d*"));
    // Runs after the accent pass, because it would also match "[eacute]"; the caret form never
    // matches it.
    static const QRegularExpression code(QStringLiteral("\\[([A-Za-z]{1,8}\\d{0,2})\\]"));
    static const std::map<QString, char16_t> marks = {
        {QStringLiteral("mac"), 0x0304},   {QStringLiteral("cir"), 0x0302},   {QStringLiteral("^"), 0x0302},
        {QStringLiteral("acute"), 0x0301}, {QStringLiteral("grave"), 0x0300}, {QStringLiteral("uml"), 0x0308},
        {QStringLiteral("breve"), 0x0306}, {QStringLiteral("til"), 0x0303},   {QStringLiteral("ring"), 0x030A},
        {QStringLiteral("cedil"), 0x0327}, {QStringLiteral("sdot"), 0x0323}, {QStringLiteral("dot"), 0x0307},
    };
    static const std::map<QString, QString> letters = {
        {QStringLiteral("ae"), QStringLiteral("\u00e6")},   {QStringLiteral("AE"), QStringLiteral("\u00c6")},
        {QStringLiteral("oe"), QStringLiteral("\u0153")},   {QStringLiteral("OE"), QStringLiteral("\u0152")},
        {QStringLiteral("deg"), QStringLiteral("\u00b0")},  {QStringLiteral("sect"), QStringLiteral("\u00a7")},
        {QStringLiteral("frac12"), QStringLiteral("\u00bd")}, {QStringLiteral("frac14"), QStringLiteral("\u00bc")},
        {QStringLiteral("frac34"), QStringLiteral("\u00be")}, {QStringLiteral("mdash"), QStringLiteral("\u2014")},
        {QStringLiteral("ndash"), QStringLiteral("\u2013")}, {QStringLiteral("ldquo"), QStringLiteral("\u201c")},
        {QStringLiteral("rdquo"), QStringLiteral("\u201d")}, {QStringLiteral("lsquo"), QStringLiteral("\u2018")},
        {QStringLiteral("rsquo"), QStringLiteral("\u2019")}, {QStringLiteral("eth"), QStringLiteral("\u00f0")},
        {QStringLiteral("thorn"), QStringLiteral("\u00fe")}, {QStringLiteral("ss"), QStringLiteral("\u00df")},
        {QStringLiteral("times"), QStringLiteral("\u00d7")}, {QStringLiteral("divide"), QStringLiteral("\u00f7")},
    };
    // "[root]" and any number after it are removed before the other passes.
    text.remove(root);
    QString out;
    qsizetype from = 0;
    // Copies the text between matches and puts the letter with its combining mark in their place,
    // composed: "[emac]" becomes "ē".
    for (auto it = accented.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += (m.captured(1) + QChar(marks.at(m.captured(2)))).normalized(QString::NormalizationForm_C);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    text = out;
    out.clear();
    from = 0;
    // Known codes become their character ("[ae]" gives "æ"); unknown codes starting with a capital
    // stay as written; other unknown codes are dropped.
    for (auto it = code.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const auto letter = letters.find(m.captured(1));
        if (letter != letters.end())
            out += letter->second;
        else if (m.captured(1).at(0).isUpper())
            out += m.captured(0); // a source or label such as "[Obs]" stays
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QList<Meaning> wordNetMeanings(WordNetDatabase &database, const QString &lemma)
{
    // Each part of speech with its senses and the tag count that orders the parts.
    struct Part
    {
        Meaning meaning;
        int use = 0;
    };
    QList<Part> parts;
    // Parts are built in the order of kWordClasses; a class with no kept senses adds no part.
    for (const WordNetDatabase::WordClass c : WordNetDatabase::kWordClasses) {
        Part part;
        part.meaning.partOfSpeech = WordNetDatabase::partOfSpeechName(c);
        for (const qint64 offset : database.senseOffsets(lemma, c)) {
            const auto synset = database.synset(c, offset);
            if (!synset)
                continue;
            // The count is taken for each synset until a sense is kept, so it ends as the count of
            // the synset that gave the first kept sense.
            if (part.meaning.senses.isEmpty())
                part.use = database.tagCount(lemma, *synset);
            Sense sense;
            sense.gloss = synset->gloss;
            sense.examples = synset->examples;
            // The lemma is left out of its own synonyms (letter case aside); other repeats are
            // found case-sensitively.
            for (const QString &w : synset->words)
                if (w.compare(lemma, Qt::CaseInsensitive) != 0 && !sense.synonyms.contains(w))
                    sense.synonyms << w;
            sense.antonyms = database.directAntonyms(lemma, *synset);
            if (!sense.gloss.isEmpty() || !sense.examples.isEmpty())
                part.meaning.senses << sense;
        }
        if (!part.meaning.senses.isEmpty())
            parts << part;
    }
    // The part of speech whose most used sense is used most comes first;
    // equal ones keep WordNet's order (noun, verb, adjective, adverb).
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.use > b.use; });
    // After the stable sort by count, highest first, the parts are flattened into meanings.
    QList<Meaning> meanings;
    for (const Part &p : std::as_const(parts))
        meanings << p.meaning;
    return meanings;
}

QList<Meaning> irregularFormMeanings(WordNetDatabase &database, const QString &word)
{
    QList<Meaning> found;
    for (const WordNetDatabase::WordClass c : WordNetDatabase::kWordClasses) {
        const QString partOfSpeech = WordNetDatabase::partOfSpeechName(c);
        // Irregular forms come from WordNet's exception lists; a base equal to the word itself is
        // skipped, for that case is the word's own meanings.
        for (const QString &base : database.exceptionBases(word, c)) {
            if (base.compare(word, Qt::CaseInsensitive) == 0)
                continue;
            // A base already used for this part of speech is not looked up again.
            const bool known = std::any_of(found.cbegin(), found.cend(), [&](const Meaning &m) {
                return m.partOfSpeech == partOfSpeech && m.form.compare(base, Qt::CaseInsensitive) == 0;
            });
            if (known)
                continue;
            // Only the meanings of the base in the same part of speech count: "thought" as a verb
            // form gives the verb senses of "think", marked with that form.
            for (const Meaning &m : wordNetMeanings(database, base)) {
                if (m.partOfSpeech != partOfSpeech)
                    continue;
                found << m;
                found.last().form = base;
            }
        }
    }
    return found;
}

QString headingOf(const Meaning &meaning)
{
    // For example "verb, as a form of think" for a meaning whose form is "think", else the bare
    // part of speech.
    return meaning.form.isEmpty() ? meaning.partOfSpeech
                                  : QStringLiteral("%1, as a form of %2").arg(meaning.partOfSpeech, meaning.form);
}

QStringList wordNetAntonyms(WordNetDatabase &database, const QString &lemma)
{
    QStringList all;
    // The meanings are built only to learn which parts of speech the lemma has; the opposites then
    // come from WordNet for each of them, dropping repeats and the lemma itself in any letter
    // case.
    for (const Meaning &m : wordNetMeanings(database, lemma)) {
        const std::optional<WordNetDatabase::WordClass> c = WordNetDatabase::wordClassNamed(m.partOfSpeech);
        if (!c)
            continue;
        for (const QString &a : database.antonyms(lemma, *c))
            if (!all.contains(a, Qt::CaseInsensitive) && a.compare(lemma, Qt::CaseInsensitive) != 0)
                all << a;
    }
    return all;
}

QList<Meaning> parseFreedictEntry(const QString &entry)
{
    // The first angle-bracket group on the headword line carries labels such as "<n, masc>"; its
    // first label names the part of speech.
    static const QRegularExpression angle(QStringLiteral("<([^>]*)>"));
    static const QRegularExpression example(QStringLiteral("^\"(.*)\"\\s+-\\s+(.*)$"));
    const QStringList lines = entry.split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return {};
    QString pos = QStringLiteral("entry");
    if (const auto m = angle.match(lines.first()); m.hasMatch()) {
        const QString first = m.captured(1).section(QLatin1Char(','), 0, 0).trimmed();
        if (!first.isEmpty())
            pos = partOfSpeechName(first);
    }
    Sense sense;
    QStringList glosses;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // A line `"text" - translation` becomes the example "text — translation".
        if (const auto e = example.match(line); e.hasMatch()) {
            sense.examples << simplified(e.captured(1)) + QStringLiteral(" — ") + simplified(e.captured(2));
        } else if (line.startsWith(QLatin1String("Synonyms:")) || line.startsWith(QLatin1String("Synonym:"))) {
            sense.synonyms << wordsInBraces(line);
        } else if (line.startsWith(QLatin1String("see:")) || line.startsWith(QLatin1String("Note:"))) {
            continue;
        } else {
            QString g = line;
            g.remove(angle);
            g = withoutMarkup(g);
            g.replace(QStringLiteral(" ,"), QStringLiteral(","));
            if (!g.isEmpty())
                glosses << g;
        }
    }
    // All gloss lines become one sense, joined by semicolons; an entry with no glosses or examples
    // yields no meaning, as addSense drops it.
    sense.gloss = glosses.join(QStringLiteral("; "));
    QList<Meaning> meanings;
    addSense(&meanings, pos, sense);
    return meanings;
}

void merge(QList<Meaning> *into, const QList<Meaning> &more)
{
    // Each sense is added with its meaning's form, so senses of the same part of speech and form
    // join one meaning, and empty senses are dropped.
    for (const Meaning &m : more)
        for (const Sense &s : m.senses)
            addSense(into, m.partOfSpeech, s, m.form);
}

QString firstSenseLine(const QList<Meaning> &meanings, int maxLength)
{
    // Takes the first sense with a gloss in meaning order; senses without one are passed over.
    for (const Meaning &m : meanings) {
        for (const Sense &s : m.senses) {
            if (s.gloss.isEmpty())
                continue;
            QString line = m.partOfSpeech + QStringLiteral(": ") + s.gloss;
            if (line.size() <= maxLength)
                return line;
            // Cut at a blank, with an ellipsis in the room left.
            line.truncate(maxLength - 1);
            // The cut keeps one place for the ellipsis. With maxLength 20 and "noun: a large
            // domestic animal", the text is cut to 19 characters, the last blank (position 13) is
            // past half the length, so "noun: a large" plus "…" is returned.
            const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
            if (blank > maxLength / 2)
                line.truncate(blank);
            while (line.endsWith(QLatin1Char(',')) || line.endsWith(QLatin1Char(';')) || line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            // Trailing commas, semicolons and blanks are stripped before the ellipsis so it does
            // not follow punctuation.
            return line + QChar(0x2026);
        }
    }
    return {};
}

// The package is the dictionary name with "dict-" before it: "wn" gives "dict-wn".
QString packageOf(const QString &dictionaryName) { return QStringLiteral("dict-") + dictionaryName; }

QString freedictCode(const QString &languageCode)
{
    static const std::map<QString, QString> codes = {
        {QStringLiteral("en"), QStringLiteral("eng")}, {QStringLiteral("de"), QStringLiteral("deu")},
        {QStringLiteral("fr"), QStringLiteral("fra")}, {QStringLiteral("es"), QStringLiteral("spa")},
        {QStringLiteral("it"), QStringLiteral("ita")}, {QStringLiteral("pt"), QStringLiteral("por")},
        {QStringLiteral("nl"), QStringLiteral("nld")}, {QStringLiteral("sv"), QStringLiteral("swe")},
        {QStringLiteral("da"), QStringLiteral("dan")}, {QStringLiteral("fi"), QStringLiteral("fin")},
        {QStringLiteral("pl"), QStringLiteral("pol")}, {QStringLiteral("cs"), QStringLiteral("ces")},
        {QStringLiteral("sk"), QStringLiteral("slk")}, {QStringLiteral("sl"), QStringLiteral("slv")},
        {QStringLiteral("hu"), QStringLiteral("hun")}, {QStringLiteral("ro"), QStringLiteral("ron")},
        {QStringLiteral("ru"), QStringLiteral("rus")}, {QStringLiteral("uk"), QStringLiteral("ukr")},
        {QStringLiteral("bg"), QStringLiteral("bul")}, {QStringLiteral("hr"), QStringLiteral("hrv")},
        {QStringLiteral("sr"), QStringLiteral("srp")}, {QStringLiteral("el"), QStringLiteral("ell")},
        {QStringLiteral("tr"), QStringLiteral("tur")}, {QStringLiteral("ar"), QStringLiteral("ara")},
        {QStringLiteral("he"), QStringLiteral("heb")}, {QStringLiteral("ja"), QStringLiteral("jpn")},
        {QStringLiteral("ga"), QStringLiteral("gle")}, {QStringLiteral("cy"), QStringLiteral("cym")},
        {QStringLiteral("la"), QStringLiteral("lat")}, {QStringLiteral("is"), QStringLiteral("isl")},
        {QStringLiteral("no"), QStringLiteral("nob")}, {QStringLiteral("nb"), QStringLiteral("nob")},
        {QStringLiteral("lt"), QStringLiteral("lit")}, {QStringLiteral("lv"), QStringLiteral("lav")},
        {QStringLiteral("ca"), QStringLiteral("cat")}, {QStringLiteral("eu"), QStringLiteral("eus")},
        {QStringLiteral("hi"), QStringLiteral("hin")}, {QStringLiteral("sw"), QStringLiteral("swh")},
    };
    // Only the part before any underscore counts, lowercased: "de_DE" gives "de", then "deu".
    const QString code = languageCode.trimmed().toLower().section(QLatin1Char('_'), 0, 0);
    // Any three lowercase letters are taken as a code as they stand, without checking them against
    // the table; an unknown two-letter code gives an empty string.
    if (code.size() == 3 && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return code;
    const auto it = codes.find(code);
    return it == codes.end() ? QString() : it->second;
}

} // namespace meanings

MeaningsLookup::MeaningsLookup(const QStringList &folders) : m_folders(folders)
{
    // The WordNet database is set up only when one of the folders is the system dictd folder,
    // compared as absolute paths; otherwise it stays unset until setWordNetFolder is called.
    for (const QString &folder : folders)
        if (QFileInfo(folder).absoluteFilePath() == systemFolder())
            setWordNetFolder(WordNetDatabase::systemFolder());
}

void MeaningsLookup::setWordNetFolder(const QString &folder) { m_wordNet = WordNetDatabase::shared(folder); }

WordNetDatabase *MeaningsLookup::wordNet() const
{
    // Null when no folder was set or the database is not installed, so callers take the dictd path
    // instead.
    return m_wordNet && m_wordNet->isInstalled() ? m_wordNet.get() : nullptr;
}

Definition MeaningsLookup::defineEnglish(const QString &word)
{
    const QStringList dictionaries = {QStringLiteral("wn"), QStringLiteral("gcide")};
    WordNetDatabase *database = wordNet();
    if (!database)
        return defineFrom(dictionaries, word, QStringLiteral("English"), true);
    // WordNet's own database orders the senses by their use, which its
    // dictd copy does not (it puts adverbs first): it serves where it can,
    // with the word's base form for an inflected word; GCIDE where it has
    // nothing.
    // The base forms are sought only for a word WordNet lacks as written.
    QStringList forms;
    QList<Meaning> found;
    // Every tried form is kept in `forms` for the fallback below; `found` holds the meanings of
    // the form taken.
    const QString form = forEachForm(*database, word, &forms, [&](const QString &f) {
        found = meanings::wordNetMeanings(*database, f);
        return !found.isEmpty();
    });
    if (!form.isEmpty()) {
        Definition result;
        result.word = word;
        result.source = QStringLiteral("WordNet 3.0");
        result.meanings = found;
        // A form reached through a variant or base is shown; only the word as written also gets
        // the meanings of the words it is an irregular form of.
        if (form != word)
            result.shownForm = form;
        else
            result.meanings << meanings::irregularFormMeanings(*database, word); // "thought": also "think"
        return result;
    }
    // WordNet's database knows no form: the dictd dictionaries are asked for the word as written
    // first.
    Definition own = defineFrom(dictionaries, word, QStringLiteral("English"), true);
    if (own.found())
        return own;
    // Then each other form tried, in order (variants, then base forms); the first one found is
    // shown under the asked word. If none is found, the first look-up's error stands.
    for (qsizetype i = 1; i < forms.size(); ++i) {
        Definition other = defineFrom(dictionaries, forms.at(i), QStringLiteral("English"), true);
        if (other.found()) {
            other.word = word;
            other.shownForm = forms.at(i);
            return other;
        }
    }
    return own;
}
MeaningsLookup::~MeaningsLookup() = default;

QString MeaningsLookup::systemFolder() { return QStringLiteral("/usr/share/dictd"); }

QString MeaningsLookup::userFolder(const ProgramPaths &paths)
{
    return QFileInfo(paths.userThesaurusFolder()).path() + QStringLiteral("/dictd");
}

QStringList MeaningsLookup::defaultFolders(const ProgramPaths &paths) { return {userFolder(paths), systemFolder()}; }

Result<DictdFile *> MeaningsLookup::dictionary(const QString &name)
{
    // A cached file is used only while it is still the one on disk; a stale one is dropped and
    // looked for again.
    auto it = m_open.find(name);
    if (it != m_open.end()) {
        if (it->second->isCurrent())
            return it->second.get();
        m_open.erase(it); // replaced or rewritten on disk: open it again
    }
    for (const QString &folder : std::as_const(m_folders)) {
        const QString index = folder + QLatin1Char('/') + name + QStringLiteral(".index");
        // Folders are tried in order, and the first holding the index wins, even when a later
        // folder also has one.
        if (!QFileInfo::exists(index))
            continue;
        // The compressed data file is preferred over the plain one.
        QString data = folder + QLatin1Char('/') + name + QStringLiteral(".dict.dz");
        if (!QFileInfo::exists(data))
            data = folder + QLatin1Char('/') + name + QStringLiteral(".dict");
        // An index without its data fails here rather than going on to the next folder.
        if (!QFileInfo::exists(data))
            return Failure{QStringLiteral("%1 has no %2.dict.dz or %2.dict beside it").arg(index, name)};
        Result<std::unique_ptr<DictdFile>> file = DictdFile::open(index, data);
        if (!file)
            return file.failure();
        // Only a successful open is cached; a failure is tried again on the next call.
        return m_open.emplace(name, std::move(file).value()).first->second.get();
    }
    // A success holding null means no folder has the dictionary; callers tell this apart from a
    // failure.
    return static_cast<DictdFile *>(nullptr);
}

Definition MeaningsLookup::defineFrom(const QStringList &names, const QString &word, const QString &languageName,
                                      bool english)
{
    Definition result;
    result.word = word;
    QStringList installed;
    QStringList problems;
    // Dictionaries are asked in the given order, and the first that gives any meaning answers
    // alone.
    for (const QString &name : names) {
        const Result<DictdFile *> opened = dictionary(name);
        if (!opened) {
            problems << opened.message();
            continue;
        }
        DictdFile *file = opened.value();
        // A dictionary that is not installed is skipped without a problem and is not named among
        // those searched.
        if (!file)
            continue;
        // Names the dictionary for the "not in ..." message.
        installed << (name == QLatin1String("wn")      ? QStringLiteral("WordNet")
                      : name == QLatin1String("gcide") ? QStringLiteral("GCIDE")
                                                       : QStringLiteral("the FreeDict %1-English dictionary").arg(languageName));
        const Result<QList<QByteArray>> entries = file->define(word);
        if (!entries) {
            problems << entries.message();
            continue;
        }
        QList<Meaning> found;
        for (const QByteArray &entry : entries.value()) {
            const QString text = QString::fromUtf8(entry);
            if (name == QLatin1String("wn"))
                meanings::merge(&found, meanings::parseWordNetEntry(text, word));
            else if (name == QLatin1String("gcide"))
                meanings::merge(&found, meanings::parseGcideEntry(text));
            else
                meanings::merge(&found, meanings::parseFreedictEntry(text));
        }
        // The source is the dictionary's own short name when it has one, else its file name.
        if (!found.isEmpty()) {
            result.meanings = found;
            result.source = file->shortName();
            if (result.source.isEmpty())
                result.source = name;
            return result;
        }
    }
    // Damaged or changed files are reported ahead of everything else; the install hint comes only
    // when no dictionary was found at all.
    if (!problems.isEmpty()) {
        result.error = problems.join(QLatin1Char('\n'));
    } else if (installed.isEmpty()) {
        QStringList packages;
        for (const QString &name : names)
            packages << meanings::packageOf(name);
        // The English message names the packages of the first two dictionaries; the other names
        // the first package only.
        result.error = english ? QStringLiteral("No English dictionary is installed: install the package %1 (or %2).")
                                     .arg(packages.value(0), packages.value(1))
                               : QStringLiteral("No %1-English dictionary is installed: install the package %2.")
                                     .arg(languageName, packages.value(0));
    } else {
        result.error = QStringLiteral("\"%1\" is not in %2.").arg(word, installed.join(QStringLiteral(" or ")));
    }
    return result;
}

Definition MeaningsLookup::define(const QString &word, const QString &language)
{
    // An empty language means English.
    const QString code = meanings::freedictCode(language.isEmpty() ? QStringLiteral("en") : language);
    if (code.isEmpty()) {
        Definition result;
        result.word = word;
        result.error = QStringLiteral("\"%1\" is not a language code such as en or de.").arg(language);
        return result;
    }
    if (code == QLatin1String("eng"))
        return defineEnglish(word);
    // Qt gives "C" for a code it does not know, so the code itself names the language then.
    QString languageName = QLocale::languageToString(QLocale::codeToLanguage(code, QLocale::ISO639Part2));
    if (languageName.isEmpty() || languageName == QLatin1String("C"))
        languageName = code;
    // FreeDict dictionaries are named "freedict-" plus the code plus "-eng", for example
    // "freedict-deu-eng".
    return defineFrom({QStringLiteral("freedict-%1-eng").arg(code)}, word, languageName, false);
}

QString MeaningsLookup::firstSenseShort(const QString &word, const QString &language)
{
    // The same look-up as define, cut by firstSenseLine to its first gloss.
    return meanings::firstSenseLine(define(word, language).meanings);
}

QStringList MeaningsLookup::wordNetAntonyms(const QString &word, QString *shownForm)
{
    if (shownForm)
        *shownForm = word;
    // With WordNet's database, the first form it lists in any part of speech is used; when no form
    // is listed the answer is empty, and `shownForm` keeps the word.
    if (WordNetDatabase *database = wordNet()) {
        // A form the index holds answers, opposites or none.
        const QString form = forEachForm(*database, word, nullptr, [database](const QString &f) {
            const auto &classes = WordNetDatabase::kWordClasses;
            return std::any_of(classes.begin(), classes.end(),
                               [&](WordNetDatabase::WordClass c) { return database->contains(f, c); });
        });
        if (form.isEmpty())
            return {};
        if (shownForm)
            *shownForm = form;
        return meanings::wordNetAntonyms(*database, form);
    }
    // Without the database, the dictd "wn" file is asked for the word as written only; its absence
    // gives no opposites silently, a failure is logged.
    const Result<DictdFile *> file = dictionary(QStringLiteral("wn"));
    if (!file || !file.value()) {
        if (!file)
            qCWarning(meaningsLog).noquote() << "no WordNet opposites:" << file.message();
        return {};
    }
    const Result<QList<QByteArray>> entries = file.value()->define(word);
    if (!entries)
        qCWarning(meaningsLog).noquote() << "no WordNet opposites of" << word << ":" << entries.message();
    QStringList antonyms;
    // On a failure (already logged) there are no entries; otherwise opposites from every sense are
    // gathered in order, repeats dropped in any letter case.
    for (const QByteArray &entry : entries.valueOr({}))
        for (const Meaning &m : meanings::parseWordNetEntry(QString::fromUtf8(entry), word))
            for (const Sense &s : m.senses)
                for (const QString &a : s.antonyms)
                    if (!antonyms.contains(a, Qt::CaseInsensitive))
                        antonyms << a;
    return antonyms;
}
