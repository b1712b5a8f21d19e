#pragma once
#include <QtGlobal>

#include <memory>
#include <mutex>

// What the information pages of a run may hold together.  Each view has
// its own bounds per page, but several views load at once (six at start),
// so the pages, their pictures and what is written of them into the cache
// also count against shared totals: a site that sends large pages to every
// view gets no more than these, whatever the number of views.
namespace pagelimits {

// One page's text (bytes of the reply, after any content decoding).
inline constexpr qsizetype kPageBytes = 2 * 1024 * 1024;
// The text of all pages held at once.
inline constexpr qsizetype kAllPagesBytes = 6 * 1024 * 1024;
// One picture, and the pictures of one page.
inline constexpr qsizetype kPictureBytes = 2 * 1024 * 1024;
inline constexpr int kPagePictures = 32;
inline constexpr qsizetype kPagePicturesBytes = 8 * 1024 * 1024;
// The pictures of all pages held at once.
inline constexpr int kAllPictures = 64;
inline constexpr qsizetype kAllPicturesBytes = 16 * 1024 * 1024;
// The pictures as drawn (four bytes a pixel): one picture, and all the
// pictures of all views shown at once.
inline constexpr qsizetype kPictureMemoryBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kAllPicturesMemoryBytes = 64 * 1024 * 1024;
// What a run writes into the cache folder (pages and their pictures).
inline constexpr qsizetype kCacheBytesPerRun = 24 * 1024 * 1024;

} // namespace pagelimits

// A shared amount that threads take from and give back to.
class Allowance
{
public:
    explicit Allowance(qsizetype limit) : m_limit(limit) {}
    Allowance(const Allowance &) = delete;
    Allowance &operator=(const Allowance &) = delete;

    // Takes `amount` when that much is left; false (and nothing taken)
    // otherwise.
    bool take(qsizetype amount);
    void giveBack(qsizetype amount);
    qsizetype used() const;
    qsizetype limit() const { return m_limit; }

private:
    mutable std::mutex m_mutex;
    qsizetype m_limit;
    qsizetype m_used = 0;
};

// An amount taken from an Allowance, given back when the holder goes.
class AllowanceLease
{
public:
    explicit AllowanceLease(Allowance &from) : m_from(&from) {}
    ~AllowanceLease() { m_from->giveBack(m_amount); }
    AllowanceLease(const AllowanceLease &) = delete;
    AllowanceLease &operator=(const AllowanceLease &) = delete;

    bool take(qsizetype amount)
    {
        if (!m_from->take(amount))
            return false;
        m_amount += amount;
        return true;
    }
    // Gives back part of what this lease took (what a failed transfer had
    // taken before it stopped).
    void giveBack(qsizetype amount)
    {
        amount = qBound<qsizetype>(0, amount, m_amount);
        m_from->giveBack(amount);
        m_amount -= amount;
    }
    qsizetype amount() const { return m_amount; }

private:
    Allowance *m_from;
    qsizetype m_amount = 0;
};

// The totals shared by every view of the process.
struct PageAllowances
{
    Allowance pageBytes{pagelimits::kAllPagesBytes};
    Allowance pictures{pagelimits::kAllPictures};
    Allowance pictureBytes{pagelimits::kAllPicturesBytes};
    Allowance cacheBytes{pagelimits::kCacheBytesPerRun};
    Allowance pictureMemory{pagelimits::kAllPicturesMemoryBytes};

    static PageAllowances &shared();
};
