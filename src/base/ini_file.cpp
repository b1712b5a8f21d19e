#include "base/ini_file.h"
#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

// One file as a list of lines; sections and keys are found by scanning.
// Lines are kept verbatim so that a write leaves every other line (comments
// and hand-edited junk included) exactly as it was.
struct ini_detail::IniText
{
    QStringList lines;
    bool bom = false;
};

using ini_detail::IniText;

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// Missing or unreadable file: no lines.  `readable` tells the two apart for
// writers, which must not replace a file they could not read.
IniText loadText(const QString &path, bool *readable = nullptr)
{
    IniText t;
    QFile f(path);
    if (!f.exists()) {
        if (readable)
            *readable = true;
        return t;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (readable)
            *readable = false;
        return t;
    }
    if (readable)
        *readable = true;
    QByteArray data = f.readAll();
    if (data.startsWith(kUtf8Bom)) {
        t.bom = true;
        data.remove(0, kUtf8Bom.size());
    }
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(data);
    if (utf8.hasError()) {
        // Not UTF-8: a file in the Windows code page, as older versions and
        // hand editors wrote them.  Read so its text survives a rewrite.
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? QString(ansi.decode(data)) : QString::fromLatin1(data);
    }
    t.lines = text.split(QLatin1Char('\n'));
    for (QString &l : t.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The final line break leaves one empty piece behind.
    if (!t.lines.isEmpty() && t.lines.last().isEmpty())
        t.lines.removeLast();
    return t;
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// "[name]" (surrounding blanks allowed) gives the trimmed name; anything else
// is not a section line.
bool sectionOf(const QString &line, QString *name)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = trimBlanks(t.mid(1, close - 1));
    return true;
}

// "key=value": key and raw value (untrimmed value text).  Comment lines
// (";" or "#") and lines without "=" or with an empty key are not keys.
bool keyOf(const QString &line, QString *key, QString *value = nullptr)
{
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))
        || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString k = trimBlanks(t.left(eq));
    if (k.isEmpty())
        return false;
    *key = k;
    if (value)
        *value = t.mid(eq + 1);
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range of the first section with this name: [header, end), end being
// the next section's header or the end of the file.  -1 when absent.
qsizetype findSection(const QStringList &lines, const QString &section, qsizetype *end)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (sectionOf(lines.at(i), &name) && sameName(name, section)) {
            qsizetype j = i + 1;
            QString other;
            while (j < lines.size() && !sectionOf(lines.at(j), &other))
                ++j;
            *end = j;
            return i;
        }
    }
    return -1;
}

qsizetype findKey(const QStringList &lines, qsizetype from, qsizetype to, const QString &key,
                  QString *value = nullptr)
{
    for (qsizetype i = from; i < to; ++i) {
        QString k;
        if (keyOf(lines.at(i), &k, value) && sameName(k, key))
            return i;
    }
    return -1;
}

// The stored text as the Windows routine hands it back: surrounding blanks
// removed, then one pair of enclosing double quotes.
QString cookValue(const QString &raw)
{
    QString v = trimBlanks(raw);
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// A line break inside a value would cut the line in two and could plant a
// key of its own; such characters are stored as blanks.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

void saveText(const QString &path, const IniText &t)
{
    const QString error = QStringLiteral("Unable to write to %1").arg(path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw IniWriteError(error);
    QByteArray data;
    if (t.bom)
        data += kUtf8Bom;
    for (const QString &l : t.lines) {
        data += l.toUtf8();
        data += "\r\n";
    }
    // The message is the settings store's own text; the old file stays as it was.
    if (!atomicfile::write(path, data).isEmpty())
        throw IniWriteError(error);
}

// Loads for a change; a file that exists but cannot be read is not replaced.
IniText loadForWrite(const QString &path)
{
    bool readable = true;
    IniText t = loadText(path, &readable);
    if (!readable)
        throw IniWriteError(QStringLiteral("Unable to write to %1").arg(path));
    return t;
}

// Integers as the settings files have always held them: optional sign, decimal digits, or
// hexadecimal after "0x" / "$" (32 bits, wrapping into the sign like a
// colour value does).  Anything else fails.
bool parseInteger(const QString &text, int *out)
{
    QString s = text;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    } else if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   : QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return false;
    }
    bool ok = false;
    if (base == 16) {
        const quint64 v = s.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        quint32 u = quint32(v);
        if (negative)
            u = 0u - u;
        *out = int(u);
        return true;
    }
    const quint64 v = s.toULongLong(&ok, 10);
    if (!ok)
        return false;
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    if (v > quint64(limit))
        return false;
    *out = negative ? int(-qint64(v)) : int(v);
    return true;
}

} // namespace

struct IniFile::Pending
{
    IniText text;
    bool readable = true;
    bool changed = false;
};

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

IniFile::~IniFile() = default;

IniText IniFile::current() const
{
    return m_pending ? m_pending->text : loadText(m_fileName);
}

IniText IniFile::editable() const
{
    return m_pending ? m_pending->text : loadForWrite(m_fileName);
}

void IniFile::store(const IniText &text)
{
    if (m_pending) {
        m_pending->text = text;
        m_pending->changed = true;
    } else {
        saveText(m_fileName, text);
    }
}

void IniFile::beginUpdate()
{
    if (m_pending)
        return;
    auto pending = std::make_unique<Pending>();
    pending->text = loadText(m_fileName, &pending->readable);
    m_pending = std::move(pending);
}

void IniFile::endUpdate()
{
    if (!m_pending)
        return;
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (!pending->changed)
        return;
    if (!pending->readable)
        throw IniWriteError(QStringLiteral("Unable to write to %1").arg(m_fileName));
    saveText(m_fileName, pending->text);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return rawRead(section, key, def);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    rawWrite(section, key, value);
}

QString IniFile::rawRead(const QString &section, const QString &key, const QString &def) const
{
    const IniText t = current();
    qsizetype end = 0;
    const qsizetype head = findSection(t.lines, section, &end);
    if (head < 0)
        return def;
    QString value;
    if (findKey(t.lines, head + 1, end, key, &value) < 0)
        return def;
    return cookValue(value);
}

void IniFile::rawWrite(const QString &section, const QString &key, const QString &value)
{
    IniText t = editable();
    const QString sec = oneLine(section).trimmed();
    const QString name = oneLine(key).trimmed();
    const QString line = name + QLatin1Char('=') + oneLine(value);
    qsizetype end = 0;
    const qsizetype head = findSection(t.lines, sec, &end);
    if (head < 0) {
        t.lines << QLatin1Char('[') + sec + QLatin1Char(']') << line;
    } else {
        const qsizetype at = findKey(t.lines, head + 1, end, name);
        if (at >= 0) {
            t.lines[at] = line;
        } else {
            // After the section's last non-blank line, before the blank
            // lines that separate it from the next one.
            qsizetype pos = end;
            while (pos > head + 1 && trimBlanks(t.lines.at(pos - 1)).isEmpty())
                --pos;
            t.lines.insert(pos, line);
        }
    }
    store(t);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString s = readString(section, key, QString());
    int v = 0;
    return parseInteger(s, &v) ? v : def;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    const IniText t = current();
    qsizetype end = 0;
    return findSection(t.lines, section, &end) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const IniText t = current();
    qsizetype end = 0;
    const qsizetype head = findSection(t.lines, section, &end);
    return head >= 0 && findKey(t.lines, head + 1, end, key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    const IniText t = current();
    qsizetype end = 0;
    const qsizetype head = findSection(t.lines, section, &end);
    QStringList keys;
    if (head < 0)
        return keys;
    for (qsizetype i = head + 1; i < end; ++i) {
        QString k;
        if (keyOf(t.lines.at(i), &k))
            keys << k;
    }
    return keys;
}

void IniFile::eraseSection(const QString &section)
{
    if (!m_pending && !QFileInfo::exists(m_fileName))
        return;
    IniText t = editable();
    bool changed = false;
    qsizetype end = 0;
    for (qsizetype head; (head = findSection(t.lines, section, &end)) >= 0;) {
        t.lines.remove(head, end - head);
        changed = true;
    }
    if (changed)
        store(t);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (!m_pending && !QFileInfo::exists(m_fileName))
        return;
    IniText t = editable();
    qsizetype end = 0;
    const qsizetype head = findSection(t.lines, section, &end);
    if (head < 0)
        return;
    const qsizetype at = findKey(t.lines, head + 1, end, key);
    if (at < 0)
        return;
    t.lines.removeAt(at);
    store(t);
}
