#pragma once

#include "platform/ui/Messages.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrin::shell {

// An answer that says no without anything having gone wrong: a wrong password, a user who is
// not there. What the user is told comes with it, so the window only shows it; an empty text
// refuses without a word.
struct Refusal
{
    QString text;
    ui::MsgStyle style = ui::MsgExclamation;

    void show() const
    {
        if (!text.isEmpty())
            ui::MsgBox(text, style);
    }
};

// The value a check or a look-up gives, or the refusal in its place. Failures that are not
// expected (the database cannot be read) stay exceptions. Outcome<> carries no value.
template <class T = std::monostate>
class [[nodiscard]] Outcome
{
public:
    Outcome() requires std::is_same_v<T, std::monostate> : m_value(std::in_place) {}
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Refusal refusal) : m_refusal(std::move(refusal)) {}

    explicit operator bool() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Refusal &refusal() const { return m_refusal; }

private:
    std::optional<T> m_value;
    Refusal m_refusal;
};

} // namespace tavrin::shell
