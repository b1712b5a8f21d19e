#pragma once
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why something could not be done, in words the user reads.  Where the
// system gave a reason (errno's text, a library's message), it is part of
// the message as the system said it.
struct Failure
{
    QString message;
};

// What a plain library's call hands back: a value, or the reason there is
// none.  Libraries return it instead of throwing; the window that meets a
// failure shows its message through the message helper.
template <class T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    static Result failed(QString message) { return Result(Failure{std::move(message)}); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &value(); }
    const T &operator*() const & { return value(); }

    T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

    // The failure's message; empty for a value.
    QString message() const { return ok() ? QString() : std::get<1>(m_state).message; }
    const Failure &failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// A call with nothing to hand back but success or a reason.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    static Result failed(QString message) { return Result(Failure{std::move(message)}); }

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    QString message() const { return m_failure ? m_failure->message : QString(); }
    const Failure &failure() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};
