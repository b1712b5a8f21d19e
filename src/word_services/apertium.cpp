#include "word_services/apertium.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include "base/job_runner.h"
#include "thesaurus/wordnet_database.h"
#include "base/folder_listing.h"
#include "word_services/word_services_log.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <vector>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Apertium names languages by ISO 639-3 codes in newer pairs ("eng-spa") and
// by ISO 639-1 codes in older ones ("fr-es"); the router's lists and the
// thesaurus entries use the short codes.
QString shortCode(const QString &code)
{
    // A plain table: read at every start, for a handful of mode files.
    static constexpr std::pair<const char *, const char *> table[] = {
        {"eng", "en"}, {"spa", "es"}, {"fra", "fr"}, {"ita", "it"}, {"por", "pt"}, {"cat", "ca"},
        {"deu", "de"}, {"glg", "gl"}, {"oci", "oc"}, {"ron", "ro"}, {"nld", "nl"}, {"afr", "af"},
        {"eus", "eu"}, {"epo", "eo"}, {"arg", "an"}, {"bel", "be"}, {"rus", "ru"}, {"ukr", "uk"},
        {"dan", "da"}, {"nor", "no"}, {"nob", "nb"}, {"nno", "nn"}, {"swe", "sv"}, {"isl", "is"},
        {"mkd", "mk"}, {"bul", "bg"}, {"ind", "id"}, {"zlm", "ms"}, {"srd", "sc"}, {"urd", "ur"},
        {"hin", "hi"}, {"pol", "pl"}, {"slv", "sl"}, {"hbs", "sh"}, {"bre", "br"},
    };
    for (const auto &[longCode, shortOne] : table)
        if (code == QLatin1String(longCode))
            return QString::fromLatin1(shortOne);
    return code;
}

QString pairKey(const QString &a, const QString &b)
{
    return a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a;
}

// Splits a mode line at the pipes that separate programs (a '|' inside
// quotes belongs to a file name).
QStringList splitStages(const QString &line)
{
    QStringList stages;
    QString current;
    QChar quote;
    for (const QChar c : line) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('|')) {
            stages << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    stages << current.trimmed();
    return stages;
}

bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

// ---------------------------------------------------------------- pipeline

namespace {

// A descriptor that becomes readable when process `pid` ends, or -1 where
// the system has none (the calls below then look at the programs every few
// milliseconds instead).
int exitDescriptorOf(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#else
    Q_UNUSED(pid);
#endif
    return -1;
}

QString howItEnded(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return QStringLiteral("was ended by signal %1 (%2)").arg(sig).arg(QString::fromLatin1(sigdescr_np(sig)));
    }
    if (WIFEXITED(status))
        return QStringLiteral("ended with exit code %1").arg(WEXITSTATUS(status));
    return QStringLiteral("ended");
}

QString programOf(const QString &command)
{
    const QString trimmed = command.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

} // namespace

ApertiumPipeline::ApertiumPipeline(QStringList stages)
{
    for (const QString &command : std::as_const(stages)) {
        Stage stage;
        // exec: the shell reads the command's quoting and becomes the
        // program, so that the process this object watches is the program.
        stage.command = "exec " + command.toLocal8Bit();
        stage.program = programOf(command);
        m_stages.push_back(std::move(stage));
    }
}

ApertiumPipeline::~ApertiumPipeline()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    stop();
}

Result<void> ApertiumPipeline::start()
{
    // A pipeline that dies while we write must give an error (EPIPE), not
    // end the program: neither the default action nor a handler that treats
    // the signal as fatal may see it.
    std::signal(SIGPIPE, SIG_IGN);

    if (m_stages.empty())
        return Result<void>::failed(QStringLiteral("its mode names no program"));
    // pipes[i] feeds stage i; pipes[n] is what the last stage writes.
    const size_t n = m_stages.size();
    std::vector<std::array<int, 2>> pipes(n + 1, std::array<int, 2>{-1, -1});
    auto closeAll = [&pipes] {
        for (auto &p : pipes)
            for (int &fd : p)
                if (fd >= 0) {
                    ::close(fd);
                    fd = -1;
                }
    };
    for (auto &p : pipes) {
        if (pipe2(p.data(), O_CLOEXEC) != 0) {
            const QString why = QStringLiteral("cannot create pipes: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            closeAll();
            return Result<void>::failed(why);
        }
    }
    m_group = -1;
    for (size_t i = 0; i < n; ++i) {
        // Everything the child needs is prepared before fork: after it, only
        // async-signal-safe calls.
        const char *command = m_stages[i].command.constData();
        const int readFrom = pipes[i][0];
        const int writeTo = pipes[i + 1][1];
        const pid_t group = m_group > 0 ? m_group : 0;
        const pid_t pid = fork();
        if (pid < 0) {
            const QString why = QStringLiteral("cannot start \"%1\": %2")
                                    .arg(m_stages[i].program, QString::fromLocal8Bit(strerror(errno)));
            closeAll();
            stop();
            return Result<void>::failed(why);
        }
        if (pid == 0) {
            // One process group for the whole pipeline, so that stopping it
            // ends every program.
            setpgid(0, group);
            // Out of the way of 0 and 1 first, should a pipe have got one
            // of them; the copies made by dup2 stay open across exec.
            const int in = fcntl(readFrom, F_DUPFD_CLOEXEC, 3);
            const int out = fcntl(writeTo, F_DUPFD_CLOEXEC, 3);
            if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
                _exit(127);
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0)
                dup2(devNull, 2);
            signal(SIGPIPE, SIG_DFL);
            execl("/bin/sh", "sh", "-c", command, static_cast<char *>(nullptr));
            _exit(127);
        }
        setpgid(pid, group);
        if (m_group <= 0)
            m_group = pid;
        m_stages[i].pid = pid;
        m_stages[i].exitFd = exitDescriptorOf(pid);
    }
    // Only this end of the first pipe and that end of the last stay here.
    m_toChild = pipes[0][1];
    m_fromChild = pipes[n][0];
    pipes[0][1] = pipes[n][0] = -1;
    closeAll();
    setNonBlocking(m_toChild);
    setNonBlocking(m_fromChild);
    return {};
}

void ApertiumPipeline::stop()
{
    if (m_toChild >= 0)
        ::close(m_toChild);
    if (m_fromChild >= 0)
        ::close(m_fromChild);
    m_toChild = m_fromChild = -1;
    // The group is signalled only while one of its programs is unreaped:
    // after that its number may belong to someone else.
    const bool anyUnreaped = std::any_of(m_stages.cbegin(), m_stages.cend(), [](const Stage &s) { return s.pid > 0; });
    if (m_group > 0 && anyUnreaped)
        ::kill(-m_group, SIGKILL);
    for (Stage &stage : m_stages) {
        if (stage.pid > 0) {
            ::kill(stage.pid, SIGKILL);
            int status = 0;
            while (waitpid(stage.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (stage.exitFd >= 0)
            ::close(stage.exitFd);
        stage.pid = stage.exitFd = -1;
        stage.ending.clear();
        stage.consequence = false;
    }
    m_group = -1;
}

bool ApertiumPipeline::reapEnded()
{
    bool any = false;
    for (Stage &stage : m_stages) {
        if (stage.pid > 0) {
            int status = 0;
            pid_t got;
            while ((got = waitpid(stage.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            if (got == stage.pid || got < 0) {
                // Reaped (or not ours any more): stop() must not wait for it.
                stage.pid = -1;
                stage.ending = got < 0 ? QStringLiteral("is gone") : howItEnded(status);
                // The programs before a dead one die of a broken pipe when
                // they write, those after it end normally when their input
                // ends: neither is the cause.
                stage.consequence = got >= 0
                                    && ((WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
                                        || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            }
        }
        any = any || !stage.ending.isEmpty();
    }
    return any;
}

QString ApertiumPipeline::whyStopped(bool causeOnly) const
{
    const Stage *first = nullptr;
    for (const Stage &stage : m_stages) {
        if (stage.ending.isEmpty())
            continue;
        if (!stage.consequence) {
            first = &stage;
            break;
        }
        if (!first && !causeOnly)
            first = &stage;
    }
    return first ? QStringLiteral("its program \"%1\" %2").arg(first->program, first->ending) : QString();
}

QString ApertiumPipeline::whyStoppedWithin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        reapEnded();
        if (!whyStopped(true).isEmpty() || clock.elapsed() >= ms)
            return whyStopped(false);
        std::vector<pollfd> fds;
        for (const Stage &stage : m_stages)
            if (stage.pid > 0 && stage.exitFd >= 0)
                fds.push_back({stage.exitFd, POLLIN, 0});
        ::poll(fds.data(), nfds_t(fds.size()), int(qMin<qint64>(5, ms - clock.elapsed())));
    }
}

bool ApertiumPipeline::outputWaiting() const
{
    pollfd fd{m_fromChild, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

ApertiumPipeline::Outcome ApertiumPipeline::exchange(const QByteArray &input, qint64 deadlineMs,
                                                     const QElapsedTimer &clock, QByteArray *reply)
{
    bool exitVisible = true;
    for (const Stage &stage : m_stages)
        exitVisible = exitVisible && stage.exitFd >= 0;
    qsizetype written = 0;
    int nulsSeen = 0;
    std::vector<pollfd> fds;
    while (nulsSeen < 2) {
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0)
            return Outcome::TimedOut;
        fds.clear();
        fds.push_back({m_fromChild, POLLIN, 0});
        const bool writing = written < input.size();
        if (writing)
            fds.push_back({m_toChild, POLLOUT, 0});
        const size_t firstExit = fds.size();
        for (const Stage &stage : m_stages)
            if (stage.exitFd >= 0)
                fds.push_back({stage.exitFd, POLLIN, 0});
        // Without exit descriptors, a program's end is looked for every
        // few milliseconds.
        const int wait = int(qMin<qint64>(left, exitVisible ? 1000 : 20));
        const int rc = ::poll(fds.data(), nfds_t(fds.size()), wait);
        if (rc < 0 && errno != EINTR)
            return Outcome::Stopped;
        for (size_t i = firstExit; rc > 0 && i < fds.size(); ++i)
            if (fds[i].revents)
                return Outcome::Stopped;
        if (!exitVisible && reapEnded())
            return Outcome::Stopped;
        if (rc <= 0)
            continue;
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::write(m_toChild, input.constData() + written, size_t(input.size() - written));
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                return Outcome::Stopped;
            if (w > 0)
                written += w;
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[16384];
            const ssize_t r = ::read(m_fromChild, buffer, sizeof buffer);
            if (r == 0)
                return Outcome::Stopped;
            if (r < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return Outcome::Stopped;
            }
            for (ssize_t i = 0; i < r; ++i) {
                if (buffer[i] == '\0')
                    ++nulsSeen;
                else if (nulsSeen == 0)
                    reply->append(buffer[i]);
            }
            if (reply->size() > kMaxReplyBytes)
                return Outcome::TooLong;
        }
    }
    return Outcome::Answered;
}

QByteArray ApertiumPipeline::run(const QByteArray &streamText, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QElapsedTimer clock;
    clock.start();
    // The block ends with two NULs: the second, an empty block, makes every
    // program flush (lt-proc's bilingual mode holds its output back until
    // it sees a NUL between blocks).
    QByteArray input = streamText;
    input.replace('\0', ' ');
    input.append('\0');
    input.append('\0');
    const bool blankInput = streamText.trimmed().isEmpty();

    // A program that ended since the last call, or output nobody asked for
    // (what the programs after a dead one write when their input ends),
    // means the pipeline is broken: it is started anew before the text goes
    // in, so that no stale answer is taken for this one.
    if (m_toChild >= 0 && (reapEnded() || outputWaiting()))
        stop();

    QString problem;
    bool answeredEmpty = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_toChild < 0) {
            if (const Result<void> started = start(); !started)
                throw TranslationError(
                    QStringLiteral("The offline translator could not be started. (%1)").arg(started.message()));
        }
        QByteArray reply;
        switch (exchange(input, timeoutMs, clock, &reply)) {
        case Outcome::Answered:
            // Every program stays alive between calls: one that has ended
            // may have let through a flush of its own rather than the answer.
            if (!reapEnded() && !(reply.trimmed().isEmpty() && !blankInput))
                return reply;
            problem = whyStoppedWithin(kEndReportMs);
            answeredEmpty = problem.isEmpty();
            break;
        case Outcome::Stopped:
            answeredEmpty = false;
            problem = whyStoppedWithin(kEndReportMs);
            if (problem.isEmpty())
                problem = QStringLiteral("it stopped answering");
            break;
        case Outcome::TimedOut:
            stop();
            throw TranslationError(
                QStringLiteral("The offline translator did not answer within %1 seconds.").arg(timeoutMs / 1000.0));
        case Outcome::TooLong:
            stop();
            throw TranslationError(QStringLiteral("The offline translator gave an answer too long to take."));
        }
        stop();
    }
    if (answeredEmpty)
        throw TranslationError(QStringLiteral("The offline translator gave an empty translation, and again after a restart."));
    throw TranslationError(
        QStringLiteral("The offline translator stopped unexpectedly, and again after a restart: %1.").arg(problem));
}

// ---------------------------------------------------------------- translator

ApertiumTranslator::ApertiumTranslator(const QString &modesFolder, QObject *parent)
    : TranslatorEngine(parent)
    , m_pairs(findPairs(modesFolder))
{
}

ApertiumTranslator::~ApertiumTranslator() = default;

QList<ApertiumPair> ApertiumTranslator::findPairs(const QString &folder)
{
    // "xx-yy" or "xxx-yyy": two codes of two or three lower-case letters.
    const auto codesOf = [](const QString &name, QString *from, QString *to) {
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        const auto isCode = [](QStringView code) {
            return (code.size() == 2 || code.size() == 3)
                   && std::all_of(code.cbegin(), code.cend(),
                                  [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
        };
        if (dash < 0 || !isCode(QStringView(name).left(dash)) || !isCode(QStringView(name).mid(dash + 1)))
            return false;
        *from = name.left(dash);
        *to = name.mid(dash + 1);
        return true;
    };
    QList<ApertiumPair> pairs;
    QSet<QString> seen;
    const QDir dir(folder);
    const QStringList names = regularFileNames(folder);
    for (const QString &name : names) {
        static const QLatin1String suffix(".mode");
        QString from, to;
        if (!name.endsWith(suffix) || !codesOf(name.chopped(suffix.size()), &from, &to))
            continue;
        const QString path = QFileInfo(dir.filePath(name)).absoluteFilePath();
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
            continue;
        ApertiumPair pair{shortCode(from), shortCode(to), path};
        const QString key = pair.from + QLatin1Char('>') + pair.to;
        if (pair.from == pair.to || seen.contains(key))
            continue;
        seen.insert(key);
        pairs << pair;
    }
    return pairs;
}

QString ApertiumTranslator::pipelineCommand(const QString &modeText)
{
    return pipelineStages(modeText).join(QLatin1String(" | "));
}

QStringList ApertiumTranslator::pipelineStages(const QString &modeText)
{
    QString line;
    for (const QString &l : modeText.split(QLatin1Char('\n'))) {
        if (!l.trimmed().isEmpty()) {
            line = l.trimmed();
            break;
        }
    }
    QStringList stages;
    for (QString stage : splitStages(line)) {
        if (stage.isEmpty())
            return QStringList();
        const qsizetype blank = stage.indexOf(QLatin1Char(' '));
        const QString program = blank < 0 ? stage : stage.left(blank);
        if (program == QLatin1String("apertium-wblank-attach") || program == QLatin1String("apertium-wblank-detach"))
            continue;
        QString rest = blank < 0 ? QString() : stage.mid(blank);
        rest.replace(QLatin1String("$1"), QLatin1String("-g"));
        rest.replace(QLatin1String("$2"), QString());
        stages << program + QLatin1String(" -z") + rest;
    }
    return stages;
}

QByteArray ApertiumTranslator::toStream(const QString &text)
{
    QString s;
    s.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': case '^': case '$': case '/': case '<': case '>': case '@': case '*': case '#':
        case '[': case ']': case '{': case '}':
            s += QLatin1Char('\\');
            s += c;
            break;
        case '\n': case '\r': case '\0': case '\t':
            s += QLatin1Char(' ');
            break;
        default:
            s += c;
        }
    }
    return s.toUtf8();
}

QString ApertiumTranslator::fromStream(const QByteArray &output)
{
    const QString in = QString::fromUtf8(output);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\\') && i + 1 < in.size()) {
            out += in.at(++i);
            continue;
        }
        if (c == QLatin1Char('*') || c == QLatin1Char('#') || c == QLatin1Char('@')) {
            // A mark stands before a word; an escaped sign was taken above.
            const bool wordStart = out.isEmpty() || !out.back().isLetterOrNumber();
            if (wordStart)
                continue;
        }
        out += c;
    }
    return out.trimmed();
}

namespace {
// Debian 12's Apertium pairs (each translates both ways), by pairKey().
const QHash<QString, QString> &debianPairs()
{
    static const QHash<QString, QString> packages = {
        {pairKey("en", "es"), "apertium-eng-spa"}, {pairKey("fr", "es"), "apertium-fr-es"},
        {pairKey("es", "it"), "apertium-es-it"},   {pairKey("es", "pt"), "apertium-es-pt"},
        {pairKey("en", "ca"), "apertium-eng-cat"}, {pairKey("es", "ca"), "apertium-spa-cat"},
        {pairKey("fr", "ca"), "apertium-fra-cat"}, {pairKey("ca", "it"), "apertium-cat-ita"},
        {pairKey("pt", "ca"), "apertium-por-cat"}, {pairKey("en", "gl"), "apertium-en-gl"},
        {pairKey("es", "gl"), "apertium-es-gl"},   {pairKey("pt", "gl"), "apertium-pt-gl"},
        {pairKey("es", "ro"), "apertium-es-ro"},   {pairKey("eu", "en"), "apertium-eu-en"},
        {pairKey("eu", "es"), "apertium-eu-es"},   {pairKey("eo", "en"), "apertium-eo-en"},
        {pairKey("eo", "es"), "apertium-eo-es"},   {pairKey("eo", "fr"), "apertium-eo-fr"},
        {pairKey("eo", "ca"), "apertium-eo-ca"},   {pairKey("oc", "ca"), "apertium-oc-ca"},
        {pairKey("oc", "es"), "apertium-oc-es"},   {pairKey("oc", "fr"), "apertium-oci-fra"},
        {pairKey("an", "ca"), "apertium-arg-cat"}, {pairKey("es", "an"), "apertium-spa-arg"},
        {pairKey("es", "ast"), "apertium-spa-ast"}, {pairKey("af", "nl"), "apertium-afr-nld"},
        {pairKey("br", "fr"), "apertium-br-fr"},   {pairKey("be", "ru"), "apertium-bel-rus"},
        {pairKey("ru", "uk"), "apertium-rus-ukr"}, {pairKey("da", "no"), "apertium-dan-nor"},
        {pairKey("sv", "da"), "apertium-swe-dan"}, {pairKey("sv", "no"), "apertium-swe-nor"},
        {pairKey("is", "en"), "apertium-isl-eng"}, {pairKey("is", "sv"), "apertium-isl-swe"},
        {pairKey("mk", "bg"), "apertium-mkd-bul"}, {pairKey("mk", "en"), "apertium-mkd-eng"},
        {pairKey("nn", "nb"), "apertium-nno-nob"}, {pairKey("id", "ms"), "apertium-ind-zlm"},
        {pairKey("sc", "it"), "apertium-srd-ita"}, {pairKey("ca", "sc"), "apertium-cat-srd"},
        {pairKey("ur", "hi"), "apertium-urd-hin"}, {pairKey("sh", "en"), "apertium-hbs-eng"},
        {pairKey("sh", "mk"), "apertium-hbs-mkd"}, {pairKey("sh", "sl"), "apertium-hbs-slv"},
        {pairKey("fr", "frp"), "apertium-fra-frp"}, {pairKey("pl", "szl"), "apertium-pol-szl"},
    };
    return packages;
}
} // namespace

QString ApertiumTranslator::debianPackageFor(const QString &a, const QString &b)
{
    return debianPairs().value(pairKey(a, b));
}

bool ApertiumTranslator::hasPair(const QString &from, const QString &to) const
{
    return std::any_of(m_pairs.cbegin(), m_pairs.cend(),
                       [&](const ApertiumPair &p) { return p.from == from && p.to == to; });
}

ApertiumTranslator::DebianRoute ApertiumTranslator::debianRouteFor(const QString &from, const QString &to) const
{
    DebianRoute best;
    const QString direct = debianPackageFor(from, to);
    if (!direct.isEmpty()) {
        best.packages << direct;
        return best;
    }
    // One step through another language, as the To list offers: the route
    // that needs the fewest packages installed wins, then the first middle
    // language in alphabetical order.
    QStringList middles;
    for (auto it = debianPairs().cbegin(); it != debianPairs().cend(); ++it)
        for (const QString &code : it.key().split(QLatin1Char('|')))
            if (code != from && code != to && !middles.contains(code))
                middles << code;
    middles.sort();
    for (const QString &middle : std::as_const(middles)) {
        const QString first = debianPackageFor(from, middle);
        const QString second = debianPackageFor(middle, to);
        if (first.isEmpty() || second.isEmpty())
            continue;
        QStringList missing;
        if (!hasPair(from, middle))
            missing << first;
        if (!hasPair(middle, to) && !missing.contains(second))
            missing << second;
        if (best.packages.isEmpty() || missing.size() < best.packages.size()) {
            best.pivot = middle;
            best.packages = missing;
        }
    }
    return best;
}

QString ApertiumTranslator::languageName(const QString &code)
{
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C)
        return code;
    const QString name = QLocale::languageToString(locale.language());
    return name.isEmpty() ? code : name;
}

QStringList ApertiumTranslator::sourceLanguages() const
{
    QStringList codes;
    for (const ApertiumPair &p : m_pairs)
        if (!codes.contains(p.from))
            codes << p.from;
    codes.sort();
    return codes;
}

QList<TargetLanguage> ApertiumTranslator::targetsOf(const QString &from) const
{
    QStringList direct;
    for (const ApertiumPair &p : m_pairs)
        if (p.from == from && !direct.contains(p.to))
            direct << p.to;
    QList<TargetLanguage> targets;
    for (const QString &to : std::as_const(direct))
        targets << TargetLanguage{to, QString(), QString()};
    // One step through another language; a direct pair always wins.
    QStringList pivots = direct;
    pivots.sort();
    for (const QString &middle : std::as_const(pivots)) {
        for (const ApertiumPair &p : m_pairs) {
            if (p.from != middle || p.to == from || direct.contains(p.to))
                continue;
            const bool known = std::any_of(targets.cbegin(), targets.cend(),
                                           [&](const TargetLanguage &t) { return t.code == p.to; });
            if (!known)
                targets << TargetLanguage{p.to, middle, QString()};
        }
    }
    std::sort(targets.begin(), targets.end(),
              [](const TargetLanguage &a, const TargetLanguage &b) { return a.code < b.code; });
    return targets;
}

bool ApertiumTranslator::serves(const QString &from, const QString &to) const
{
    if (from.isEmpty() || to.isEmpty() || m_pairs.isEmpty())
        return false;
    if (from == to)
        return true;
    const QList<TargetLanguage> targets = targetsOf(from);
    return std::any_of(targets.cbegin(), targets.cend(), [&to](const TargetLanguage &t) { return t.code == to; });
}

QString ApertiumTranslator::missingPairMessage(const QString &from, const QString &to) const
{
    if (from.isEmpty() || to.isEmpty())
        return QStringLiteral("Choose the languages to translate from and to in the language router's lists first.");
    if (m_pairs.isEmpty())
        return QStringLiteral(
            "The language router needs a translator, and none is installed. Install the Debian package "
            "\"apertium\" with a language pair, for example \"apertium-eng-spa\" for English and Spanish "
            "(sudo apt install apertium apertium-eng-spa).");
    if (from == to)
        return QString();
    for (const TargetLanguage &t : targetsOf(from))
        if (t.code == to)
            return QString();
    const QString names = QStringLiteral("from %1 (%2) to %3 (%4)").arg(languageName(from), from, languageName(to), to);
    const DebianRoute route = debianRouteFor(from, to);
    if (route.pivot.isEmpty() && !route.packages.isEmpty())
        return QStringLiteral("No offline translator %1 is installed. Install the Debian package \"%2\" "
                              "(sudo apt install %2).")
            .arg(names, route.packages.first());
    if (!route.packages.isEmpty()) {
        const QString through = QStringLiteral("%1 (%2)").arg(languageName(route.pivot), route.pivot);
        if (route.packages.size() == 1)
            return QStringLiteral("No offline translator %1 is installed. Install the Debian package \"%2\" "
                                  "(sudo apt install %2): it translates through %3.")
                .arg(names, route.packages.first(), through);
        return QStringLiteral("No offline translator %1 is installed. Install the Debian packages \"%2\" and "
                              "\"%3\" (sudo apt install %2 %3): they translate through %4.")
            .arg(names, route.packages.at(0), route.packages.at(1), through);
    }
    return QStringLiteral("Debian offers no offline translator %1. Choose other languages, or set up the "
                          "online translator (ClientID and ClientSecret in the \"Services\" section of "
                          "ideaburst.ini).")
        .arg(names);
}

QString ApertiumTranslator::modeFileOf(const QString &from, const QString &to) const
{
    for (const ApertiumPair &p : m_pairs)
        if (p.from == from && p.to == to)
            return p.modeFile;
    return QString();
}

std::shared_ptr<ApertiumPipeline> ApertiumTranslator::pipelineOf(const QString &from, const QString &to)
{
    const QString modeFile = modeFileOf(from, to);
    if (modeFile.isEmpty())
        throw TranslationError(missingPairMessage(from, to));
    std::lock_guard<std::mutex> lock(m_pipelinesMutex);
    std::shared_ptr<ApertiumPipeline> pipeline = m_pipelines.value(modeFile);
    if (!pipeline) {
        QFile file(modeFile);
        if (!file.open(QIODevice::ReadOnly))
            throw TranslationError(
                QStringLiteral("The offline translator's pair %1-%2 cannot be read (%3).").arg(from, to, modeFile));
        const QStringList stages = pipelineStages(QString::fromUtf8(file.read(64 * 1024)));
        if (stages.isEmpty())
            throw TranslationError(
                QStringLiteral("The offline translator's pair %1-%2 is damaged (%3).").arg(from, to, modeFile));
        pipeline = std::make_shared<ApertiumPipeline>(stages);
        m_pipelines.insert(modeFile, pipeline);
    }
    return pipeline;
}

QString ApertiumTranslator::runPair(const QString &text, const QString &from, const QString &to, int timeoutMs)
{
    return fromStream(pipelineOf(from, to)->run(toStream(text), timeoutMs));
}

QString ApertiumTranslator::pivotOf(const QString &from, const QString &to) const
{
    for (const TargetLanguage &t : targetsOf(from))
        if (t.code == to)
            return t.pivot;
    return QString();
}

bool ApertiumTranslator::isMostlyEnglishVerb(const QString &word, const QString &wordNetFolder)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    if (!letters.match(word).hasMatch())
        return false;
    const std::shared_ptr<WordNetDatabase> wordNet = WordNetDatabase::shared(wordNetFolder);
    if (!wordNet || !wordNet->isInstalled())
        return false;
    // How often the most used sense of each class was met in WordNet's
    // tagged texts: "read" and "run" are mostly verbs, "water" and "work"
    // mostly nouns, "cold" an adjective.
    auto usesOfFirstSense = [&](WordNetDatabase::WordClass wordClass) {
        const QList<qint64> senses = wordNet->senseOffsets(word.toLower(), wordClass);
        if (senses.isEmpty())
            return -1;
        const std::optional<WordNetDatabase::Synset> synset = wordNet->synset(wordClass, senses.first());
        return synset ? wordNet->tagCount(word.toLower(), *synset) : 0;
    };
    const int verb = usesOfFirstSense(WordNetDatabase::WordClass::Verb);
    if (verb <= 0)
        return false;
    return verb > usesOfFirstSense(WordNetDatabase::WordClass::Noun)
           && verb > usesOfFirstSense(WordNetDatabase::WordClass::Adjective);
}

QString ApertiumTranslator::translateThroughPairs(const QString &text, const QString &from, const QString &to)
{
    QElapsedTimer clock;
    clock.start();
    const QString pivot = pivotOf(from, to);
    if (pivot.isEmpty())
        return runPair(text, from, to, m_timeoutMs);
    const QString middle = runPair(text, from, pivot, m_timeoutMs);
    return runPair(middle, pivot, to, qMax<int>(1, m_timeoutMs - int(clock.elapsed())));
}

QString ApertiumTranslator::translate(const QString &text, const QString &from, const QString &to)
{
    const QString problem = missingPairMessage(from, to);
    if (!problem.isEmpty())
        throw TranslationError(problem);
    if (from == to || text.trimmed().isEmpty())
        return text;

    // The text goes in as the apertium command would take it, a sentence
    // with its end: without one the tagger reads a lone word as it would
    // the start of a longer sentence ("voiture" as a verb).  An English word
    // that is mostly a verb goes in as its infinitive ("to read."), else
    // Apertium takes it for a participle or a noun ("letto", "rêve"); the
    // translation of "to" is taken off the answer.
    const QString trimmed = text.trimmed();
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?…]$"));
    const bool ended = sentenceEnd.match(trimmed).hasMatch();
    const bool asVerb = from == QLatin1String("en") && isMostlyEnglishVerb(trimmed, m_wordNetFolder);
    QString sentence = asVerb ? QStringLiteral("to ") + trimmed : trimmed;
    if (!ended)
        sentence += QLatin1Char('.');
    QString result = translateThroughPairs(sentence, from, to);
    if (!ended && result.endsWith(QLatin1Char('.')))
        result.chop(1);
    if (asVerb) {
        const QStringList words = result.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2)
            result = words.mid(1).join(QLatin1Char(' '));
    }
    result = result.trimmed();
    // A word Apertium does not know as spelt ("cœur") may be known with its
    // ligature written out ("coeur").
    if (result.compare(trimmed, Qt::CaseInsensitive) == 0) {
        for (const QString &variant : spellingVariants(trimmed)) {
            QString again = translateThroughPairs(variant + (ended ? QString() : QStringLiteral(".")), from, to);
            if (!ended && again.endsWith(QLatin1Char('.')))
                again.chop(1);
            again = again.trimmed();
            if (!again.isEmpty() && again.compare(variant, Qt::CaseInsensitive) != 0) {
                result = again;
                break;
            }
        }
    }
    // Apertium starts a sentence with a capital; a word typed in lower case
    // stays in lower case, as the thesaurus has it.
    if (!result.isEmpty() && !text.isEmpty() && text.at(0).isLower() && result.at(0).isUpper())
        result[0] = result.at(0).toLower();
    return result;
}

void ApertiumTranslator::warmUp(const QString &from, const QString &to)
{
    try {
        translate(QStringLiteral("a"), from, to);
    } catch (...) {
        // The real call will report whatever is wrong.
        qCInfo(wordServicesLog).noquote() << "warming up" << from << "->" << to << "failed:"
                                          << caughtReason();
    }
}

void ApertiumTranslator::warmUpInBackground(const QString &from, const QString &to)
{
    if (!missingPairMessage(from, to).isEmpty() || from == to)
        return;
    std::vector<std::shared_ptr<ApertiumPipeline>> pipelines;
    try {
        const QString pivot = pivotOf(from, to);
        if (pivot.isEmpty()) {
            pipelines.push_back(pipelineOf(from, to));
        } else {
            pipelines.push_back(pipelineOf(from, pivot));
            pipelines.push_back(pipelineOf(pivot, to));
        }
    } catch (...) {
        // The real call reports whatever is wrong.
        qCInfo(wordServicesLog).noquote() << "no pipeline to warm up for" << from << "->" << to << ":"
                                          << caughtReason();
        return;
    }
    const int timeoutMs = m_timeoutMs;
    // A failure is logged by the job runner; the real call reports it.
    jobs::runUnattended(QStringLiteral("warming up Apertium %1 -> %2").arg(from, to),
                        [pipelines = std::move(pipelines), timeoutMs] {
                            for (const auto &pipeline : pipelines)
                                pipeline->run(QByteArrayLiteral("a"), timeoutMs);
                        });
}
