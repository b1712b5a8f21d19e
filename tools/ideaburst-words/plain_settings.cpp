/*
 * Reads the program's INI settings without Qt, to learn the rhyme service address, the pronouncing
 * dictionary and the common-words list, and finds the settings file and the rhyme index folder in
 * the per-user folders. The caller gets a settings path from programSettingsFile, reads it with
 * rhymeServicesOf, which uses readWhole, and checks the service address with plainHostOf. Whenever
 * the text could be read in more than one way, the answer is none, so the caller can leave the
 * question to the full program.
 */
#include "plain_settings.h"

#include "base/program_folder.h"
#include "base/rhyme_defaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plainsettings {

namespace {

// IniFile::kMaxFileBytes: a larger file is not read by the program.
constexpr long long kMaxSettingsBytes = 8 * 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// IniFile's trimming of names and values: blanks and tabs.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// QString::trimmed on ASCII: blanks and \t \n \v \f \r.
std::string trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Only A to Z change; every other byte, including any non-ASCII byte, is copied unchanged.
std::string lowerCase(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The whole file, or none when it cannot be read to its end.
std::optional<std::string> readWhole(const std::string &path)
{
    // O_NONBLOCK keeps open from waiting on a FIFO; the fstat below then refuses anything that is
    // not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::string data;
    // The type and size are checked on the open descriptor, so a file replaced after the caller's
    // stat is judged as it is actually read.
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsBytes;
    if (whole) {
        data.resize(size_t(st.st_size) + 1); // one byte more shows a file that grew meanwhile
        size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Zero bytes from read means the end of the file; an error other than EINTR makes
                // the file unreadable.
                whole = n == 0;
                break;
            }
            got += size_t(n);
            // For example, a 100-byte file gets a 101-byte buffer; if the read fills all 101, the
            // file grew and is refused.
            if (got == data.size()) {
                whole = false;
                break;
            }
        }
        data.resize(got);
    }
    ::close(fd);
    if (!whole)
        return std::nullopt;
    return data;
}

// A path of Qt's QDir::homePath(): $HOME cleaned; none when cleaning would
// take a "." or ".." away (which the system reads otherwise through links).
std::optional<std::string> homeFolder()
{
    const char *home = std::getenv("HOME");
    // A relative or unset HOME gives none.
    if (!home || home[0] != '/')
        return std::nullopt;
    std::string clean;
    for (std::string_view rest(home); !rest.empty();) {
        // Splits HOME into pieces that each start with a slash. For example, "/home//me/" gives
        // "/home", "/", "/me", "/"; the bare slashes are dropped, leaving "/home/me".
        const size_t slash = rest.find('/', 1);
        const std::string_view part = rest.substr(0, slash);
        if (part == "/." || part == "/..")
            return std::nullopt;
        if (part != "/")
            clean += part;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash);
    }
    // A HOME of only slashes, such as "/", cleans to nothing and gives none.
    return clean.empty() ? std::nullopt : std::optional<std::string>(clean);
}

// QStandardPaths' per-user folder of the program (named "Ideaburst"):
// $XDG_..._HOME as it is, or HOME's `fallback`.
std::optional<std::string> userFolder(const char *variable, const char *fallback)
{
    // An empty variable counts as unset; a set value is used without cleaning.
    if (const char *value = std::getenv(variable); value && *value)
        return std::string(value) + "/Ideaburst";
    const std::optional<std::string> home = homeFolder();
    if (!home)
        return std::nullopt;
    return *home + fallback + "/Ideaburst";
}

} // namespace

std::optional<RhymeServices> rhymeServicesOf(const std::string &path)
{
    // These defaults are kept for any key the file does not set.
    RhymeServices services{rhymedefaults::kRhymesUrl, rhymedefaults::kPronouncingDictionary,
                           rhymedefaults::kCommonWords};
    struct stat st;
    // A missing or non-regular file is not a failure: the defaults apply.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return services;
    const std::optional<std::string> data = readWhole(path);
    // A file that cannot be read whole, or one over the size limit, gives none rather than the
    // defaults.
    if (!data)
        return std::nullopt;
    // Only printable ASCII, tab, CR and LF are allowed; any other byte (NUL, UTF-8) gives none.
    const bool plain = std::all_of(data->cbegin(), data->cend(), [](char c) {
        return (c >= ' ' && c < 0x7f) || c == '\t' || c == '\r' || c == '\n';
    });
    if (!plain)
        return std::nullopt;
    // The first line of each key in the first [Services] section.
    enum class Where { Before, Inside, After } where = Where::Before;
    std::optional<std::string> url, dictionary, words;
    for (std::string_view rest(*data); !rest.empty();) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view t = trimBlanks(line);
        // Any line that starts with '[' and has a ']' somewhere is a section header; its name lies
        // between '[' and the first ']'.
        if (t.starts_with('[') && t.find(']') != std::string_view::npos) {
            const bool services = lowerCase(trimBlanks(t.substr(1, t.find(']') - 1))) == "services";
            // Once inside, the next header ends the section, even another [Services]; keys in
            // later sections are never read.
            if (where == Where::Inside)
                where = Where::After;
            else if (where == Where::Before && services)
                where = Where::Inside;
            continue;
        }
        // A '[' line without ']' is neither a header nor a key, so it is skipped.
        if (where != Where::Inside || t.empty() || t.starts_with(';') || t.starts_with('#') || t.starts_with('['))
            continue;
        const size_t eq = t.find('=');
        if (eq == std::string_view::npos || eq == 0 || trimBlanks(t.substr(0, eq)).empty())
            continue;
        const std::string key = lowerCase(trimBlanks(t.substr(0, eq)));
        std::string_view value = trimBlanks(t.substr(eq + 1));
        // One pair of surrounding double quotes is removed; escapes inside are kept as written.
        if (value.size() >= 2 && value.starts_with('"') && value.ends_with('"'))
            value = value.substr(1, value.size() - 2);
        std::optional<std::string> *slot = key == "rhymesurl"               ? &url
                                           : key == "pronouncingdictionary" ? &dictionary
                                           : key == "commonwords"           ? &words
                                                                            : nullptr;
        // The first line of a key wins; later duplicates are ignored.
        if (slot && !*slot)
            *slot = std::string(value);
    }
    if (url) {
        std::string address = trimmed(*url);
        while (address.ends_with('/'))
            address.pop_back();
        if (!address.empty())
            services.rhymesUrl = address;
    }
    if (dictionary && !trimmed(*dictionary).empty())
        services.pronouncingDictionary = trimmed(*dictionary);
    if (words && !trimmed(*words).empty())
        services.commonWords = trimmed(*words);
    return services;
}

std::optional<std::string> programSettingsFile(const std::string &programFolder)
{
    // When programfolder::holdsOwnFiles accepts the program's folder, the settings lie beside the
    // program; otherwise they are in the per-user config folder.
    if (!programFolder.empty() && programfolder::holdsOwnFiles(programFolder))
        return programFolder + "/ideaburst.ini";
    const std::optional<std::string> folder = userFolder("XDG_CONFIG_HOME", "/.config");
    if (!folder)
        return std::nullopt;
    return *folder + "/ideaburst.ini";
}

std::optional<std::string> rhymeIndexFolder()
{
    const std::optional<std::string> folder = userFolder("XDG_CACHE_HOME", "/.cache");
    if (!folder)
        return std::nullopt;
    return *folder + "/rhyme-index";
}

std::optional<std::string> plainHostOf(std::string_view url)
{
    // The scheme must be non-empty, begin with a letter, and hold only letters, digits, '+', '-'
    // and '.'.
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(url[0]))
        return std::nullopt;
    for (const char c : url.substr(0, colon))
        if (!letter(c) && !digit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    std::string_view authority = url.substr(colon + 3);
    // The authority ends at the first '/', '?' or '#'; a user part with '@' later fails the label
    // check.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    std::string_view host = authority.substr(0, authority.find(':'));
    // A port must be 1 to 5 digits and at most 65535, so "h:70000" and "h:" give none.
    if (host.size() < authority.size()) {
        const std::string_view port = authority.substr(host.size() + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.cbegin(), port.cend(), digit)
            || std::atoi(std::string(port).c_str()) > 65535)
            return std::nullopt;
    }
    // Labels of letters, digits and inner hyphens; one of them not a
    // number of any base QUrl reads as part of an address, nor an
    // international name in its ASCII form.
    if (host.empty() || host.size() > 253)
        return std::nullopt;
    // "deadbeef" and "0x7f.1" stay unnamed and give none; "example" becomes named at its 'm'.
    bool named = false;
    for (std::string_view rest = host;;) {
        const size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-'
            || lowerCase(label.substr(0, 4)) == "xn--")
            return std::nullopt;
        for (const char c : label) {
            if (!letter(c) && !digit(c) && c != '-')
                return std::nullopt;
            const char l = char(c | 0x20);
            if (letter(c) && !(l >= 'a' && l <= 'f') && l != 'x')
                named = true;
            if (c == '-')
                named = true;
        }
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    if (!named)
        return std::nullopt;
    // The host is returned in lower case, so callers compare it without regard to case.
    return lowerCase(host);
}

} // namespace plainsettings
