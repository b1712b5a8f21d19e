#pragma once
#include <cstddef>

namespace rtf {

// A document's header tables (fonts, colours, lists, list overrides) hold a
// few dozen entries, a few hundred at most; data that names far more is no
// document of ours, and keeping every entry let a file of semicolons take
// gigabytes.  Entries beyond this many are ignored and counted, and the
// reader's caller logs the count.
constexpr size_t kMaxTableEntries = 10000;

class TableLimit
{
public:
    void setMaxEntries(size_t count) { m_maxEntries = count; }
    size_t maxEntries() const { return m_maxEntries; }
    // Whether a table holding `entries` may take one more; counts a refusal.
    bool admits(size_t entries)
    {
        if (entries < m_maxEntries)
            return true;
        ++m_ignored;
        return false;
    }
    size_t ignored() const { return m_ignored; }

private:
    size_t m_maxEntries = kMaxTableEntries;
    size_t m_ignored = 0;
};

} // namespace rtf
