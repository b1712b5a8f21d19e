#pragma once

// Where the rhymes come from when the settings name nothing: the rhyme
// service's address and the places Debian installs the offline data
// (festlex-cmu, hunspell-en-us).  Plain C++, so that the settings
// (ServicesConfig) and the front of ideaburst-words, which loads no Qt
// library, take them from one place.
namespace rhymedefaults {

inline constexpr char kRhymesUrl[] = "http://rhymebrain.com/talk";
inline constexpr char kPronouncingDictionary[] = "/usr/share/festival/dicts/cmu/cmudict-0.4.out";
inline constexpr char kCommonWords[] = "/usr/share/hunspell/en_US.dic";

} // namespace rhymedefaults
