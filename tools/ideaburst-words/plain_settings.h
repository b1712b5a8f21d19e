#pragma once
#include <optional>
#include <string>
#include <string_view>

// What the front of ideaburst-words needs of the program's settings and
// folders, found as the helper (with Qt) finds them -- or nothing, where
// that is not certain from plain bytes; the helper then answers.
namespace plainsettings {

// The rhyme service's address and the offline data's places: the settings'
// [Services] RhymesURL, PronouncingDictionary and CommonWords as
// ServicesConfig::load reads them (IniFile's rules: names in any case, the
// first section and key of a name, blanks and one pair of quotes around a
// value taken off; a missing or blank key gives the default).
struct RhymeServices
{
    std::string rhymesUrl;
    std::string pronouncingDictionary;
    std::string commonWords;
};

// From the settings file at `path`; a file that is not there (or not a
// regular file) gives the defaults.  None when the file cannot be read
// whole or holds anything but plain ASCII text (bytes beyond ASCII, control
// characters other than tab, CR and LF), or is larger than IniFile reads.
std::optional<RhymeServices> rhymeServicesOf(const std::string &path);

// The settings file the program uses when none is named: ideaburst.ini
// beside the program (`programFolder`) when that folder is writable and not
// a system folder, else in the per-user configuration folder.  None when
// the per-user folder is not certain (a relative XDG_CONFIG_HOME, an odd
// HOME).
std::optional<std::string> programSettingsFile(const std::string &programFolder);

// The program's rhyme index folder: rhyme-index in the per-user cache
// folder, as rhymeIndexFolder() gives it; none when that is not certain.
std::optional<std::string> rhymeIndexFolder();

// The host of a service address, in lower case, when it is surely the
// host QUrl reads there: "scheme://name[:port][/?#...]" with a plain DNS
// name (letters, digits, hyphens, dots; not a number).  None otherwise.
std::optional<std::string> plainHostOf(std::string_view url);

} // namespace plainsettings
