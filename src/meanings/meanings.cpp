#include "meanings/meanings.h"
#include "meanings/meanings_log.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "base/program_paths.h"
#include "meanings/dictd_file.h"

namespace {

QString simplified(const QString &text) { return text.simplified(); }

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
    static const QRegularExpression braced(QStringLiteral("\\{([^}]*)\\}"));
    static const QRegularExpression position(QStringLiteral("\\((a|p|ip)\\)$"));
    QStringList words;
    for (auto it = braced.globalMatch(text); it.hasNext();) {
        QString w = simplified(it.next().captured(1));
        w.remove(position);
        if (!w.isEmpty() && !words.contains(w))
            words << w;
    }
    return words;
}

void addSense(QList<Meaning> *meanings, const QString &partOfSpeech, const Sense &sense)
{
    if (sense.gloss.isEmpty() && sense.examples.isEmpty())
        return;
    for (Meaning &m : *meanings) {
        if (m.partOfSpeech == partOfSpeech) {
            m.senses << sense;
            return;
        }
    }
    meanings->append(Meaning{partOfSpeech, {sense}});
}

// One WordNet sense from its text with the lines joined.
Sense wordNetSense(QString text, const QString &word)
{
    static const QRegularExpression relation(QStringLiteral("\\[(syn|ant|also):([^\\]]*)\\]"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    Sense sense;
    for (auto it = relation.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QStringList words = wordsInBraces(m.captured(2));
        if (m.captured(1) == QLatin1String("syn")) {
            for (const QString &w : words)
                if (w.compare(word, Qt::CaseInsensitive) != 0 && !sense.synonyms.contains(w))
                    sense.synonyms << w;
        } else if (m.captured(1) == QLatin1String("ant")) {
            for (const QString &w : words)
                if (!sense.antonyms.contains(w))
                    sense.antonyms << w;
        }
    }
    text.remove(relation);
    const qsizetype firstQuote = text.indexOf(QLatin1Char('"'));
    QString gloss = firstQuote < 0 ? text : text.left(firstQuote);
    gloss = simplified(gloss);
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

// Braces mark cross-references; the words stay.
QString withoutMarkup(QString text)
{
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    return simplified(text);
}

} // namespace

namespace meanings {

QList<Meaning> parseWordNetEntry(const QString &entry, const QString &word)
{
    static const QRegularExpression posStart(QStringLiteral("^\\s{0,6}(n|v|adj|adv)\\s*(\\d+)?\\s*:\\s?(.*)$"));
    static const QRegularExpression senseStart(QStringLiteral("^\\s{0,6}(\\d+)\\s*:\\s?(.*)$"));
    QList<Meaning> meanings;
    QString pos;
    QString text;
    bool inSense = false;
    auto finish = [&] {
        if (inSense)
            addSense(&meanings, pos, wordNetSense(text, word));
        text.clear();
        inSense = false;
    };
    const QStringList lines = entry.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line is the headword
        const QString &line = lines.at(i);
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
            text += QLatin1Char(' ') + line.trimmed();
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
    const QStringList lines = entry.split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return {};
    QString pos;
    qsizetype i = 0;
    // "Brite \Brite\, Bright \Bright\, v. t. [OE. ...]": the part of
    // speech is the first word after the last spelling between backslashes.
    if (const qsizetype spelling = lines.first().lastIndexOf(QStringLiteral("\\,")); spelling >= 0) {
        const QString rest = lines.first().mid(spelling + 2).trimmed();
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
    if (pos.isEmpty())
        pos = QStringLiteral("entry");
    QList<Meaning> meanings;
    Sense sense;
    QString quotation;
    bool haveSense = false;
    auto endQuotation = [&] {
        QString q = quotation;
        q.remove(author);
        q = simplified(q);
        if (!q.isEmpty() && haveSense)
            sense.examples << q;
        quotation.clear();
    };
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
        if (trimmed.isEmpty() || sourceTag.match(line).hasMatch()) {
            endQuotation();
            continue;
        }
        if (trimmed.startsWith(QLatin1String("Syn.")) || trimmed.startsWith(QLatin1String("Syn:")))
            break; // the synonym discussion ends the senses
        if (const auto n = numbered.match(line); n.hasMatch()) {
            finish();
            sense.gloss = n.captured(2);
            haveSense = true;
            continue;
        }
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent).isSpace())
            ++indent;
        if (indent >= 8 && haveSense) { // quotations stand further in
            quotation += QLatin1Char(' ') + trimmed;
            continue;
        }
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

QList<Meaning> parseFreedictEntry(const QString &entry)
{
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
    sense.gloss = glosses.join(QStringLiteral("; "));
    QList<Meaning> meanings;
    addSense(&meanings, pos, sense);
    return meanings;
}

void merge(QList<Meaning> *into, const QList<Meaning> &more)
{
    for (const Meaning &m : more)
        for (const Sense &s : m.senses)
            addSense(into, m.partOfSpeech, s);
}

QString firstSenseLine(const QList<Meaning> &meanings, int maxLength)
{
    for (const Meaning &m : meanings) {
        for (const Sense &s : m.senses) {
            if (s.gloss.isEmpty())
                continue;
            QString line = m.partOfSpeech + QStringLiteral(": ") + s.gloss;
            if (line.size() <= maxLength)
                return line;
            // Cut at a blank, with an ellipsis in the room left.
            line.truncate(maxLength - 1);
            const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
            if (blank > maxLength / 2)
                line.truncate(blank);
            while (line.endsWith(QLatin1Char(',')) || line.endsWith(QLatin1Char(';')) || line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            return line + QChar(0x2026);
        }
    }
    return {};
}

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
    const QString code = languageCode.trimmed().toLower().section(QLatin1Char('_'), 0, 0);
    if (code.size() == 3 && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return code;
    const auto it = codes.find(code);
    return it == codes.end() ? QString() : it->second;
}

} // namespace meanings

MeaningsLookup::MeaningsLookup(const QStringList &folders) : m_folders(folders) {}
MeaningsLookup::~MeaningsLookup() = default;

QString MeaningsLookup::systemFolder() { return QStringLiteral("/usr/share/dictd"); }

QString MeaningsLookup::userFolder(const ProgramPaths &paths)
{
    return QFileInfo(paths.userThesaurusFolder()).path() + QStringLiteral("/dictd");
}

QStringList MeaningsLookup::defaultFolders(const ProgramPaths &paths) { return {userFolder(paths), systemFolder()}; }

Result<DictdFile *> MeaningsLookup::dictionary(const QString &name)
{
    auto it = m_open.find(name);
    if (it != m_open.end()) {
        if (it->second->isCurrent())
            return it->second.get();
        m_open.erase(it); // replaced or rewritten on disk: open it again
    }
    for (const QString &folder : std::as_const(m_folders)) {
        const QString index = folder + QLatin1Char('/') + name + QStringLiteral(".index");
        if (!QFileInfo::exists(index))
            continue;
        QString data = folder + QLatin1Char('/') + name + QStringLiteral(".dict.dz");
        if (!QFileInfo::exists(data))
            data = folder + QLatin1Char('/') + name + QStringLiteral(".dict");
        if (!QFileInfo::exists(data))
            return Failure{QStringLiteral("%1 has no %2.dict.dz or %2.dict beside it").arg(index, name)};
        Result<std::unique_ptr<DictdFile>> file = DictdFile::open(index, data);
        if (!file)
            return file.failure();
        return m_open.emplace(name, std::move(file).value()).first->second.get();
    }
    return static_cast<DictdFile *>(nullptr);
}

Definition MeaningsLookup::defineFrom(const QStringList &names, const QString &word, const QString &languageName,
                                      bool english)
{
    Definition result;
    result.word = word;
    QStringList installed;
    QStringList problems;
    for (const QString &name : names) {
        const Result<DictdFile *> opened = dictionary(name);
        if (!opened) {
            problems << opened.message();
            continue;
        }
        DictdFile *file = opened.value();
        if (!file)
            continue;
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
        if (!found.isEmpty()) {
            result.meanings = found;
            result.source = file->shortName();
            if (result.source.isEmpty())
                result.source = name;
            return result;
        }
    }
    if (!problems.isEmpty()) {
        result.error = problems.join(QLatin1Char('\n'));
    } else if (installed.isEmpty()) {
        QStringList packages;
        for (const QString &name : names)
            packages << meanings::packageOf(name);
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
    const QString code = meanings::freedictCode(language.isEmpty() ? QStringLiteral("en") : language);
    if (code.isEmpty()) {
        Definition result;
        result.word = word;
        result.error = QStringLiteral("\"%1\" is not a language code such as en or de.").arg(language);
        return result;
    }
    if (code == QLatin1String("eng"))
        return defineFrom({QStringLiteral("wn"), QStringLiteral("gcide")}, word, QStringLiteral("English"), true);
    QString languageName = QLocale::languageToString(QLocale::codeToLanguage(code, QLocale::ISO639Part2));
    if (languageName.isEmpty() || languageName == QLatin1String("C"))
        languageName = code;
    return defineFrom({QStringLiteral("freedict-%1-eng").arg(code)}, word, languageName, false);
}

QString MeaningsLookup::firstSenseShort(const QString &word, const QString &language)
{
    return meanings::firstSenseLine(define(word, language).meanings);
}

QStringList MeaningsLookup::wordNetAntonyms(const QString &word)
{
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
    for (const QByteArray &entry : entries.valueOr({}))
        for (const Meaning &m : meanings::parseWordNetEntry(QString::fromUtf8(entry), word))
            for (const Sense &s : m.senses)
                for (const QString &a : s.antonyms)
                    if (!antonyms.contains(a, Qt::CaseInsensitive))
                        antonyms << a;
    return antonyms;
}
