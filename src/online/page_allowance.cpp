/*
 * Implements the mutex-guarded counters of Allowance, and shared(), which builds one
 * PageAllowances on first use.
 */
#include "online/page_allowance.h"

bool Allowance::take(qsizetype amount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compared against the remainder so that m_used + amount cannot overflow.
    if (amount < 0 || amount > m_limit - m_used)
        return false;
    m_used += amount;
    return true;
}

void Allowance::giveBack(qsizetype amount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_used = qMax<qsizetype>(0, m_used - amount);
}

qsizetype Allowance::used() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

PageAllowances &PageAllowances::shared()
{
    static PageAllowances allowances;
    return allowances;
}
