#pragma once

#include "shell/ErrorText.h"
#include "shell/UserError.h"

#include <QString>

#include <optional>

namespace tavrin::test {

// What a module refused with: the error of the type asked for that the call threw, with the
// text and message box the window will show; nothing when it threw none. Any other error
// passes through and fails the test.
struct Told
{
    QString text;
    int style = 0;
};

template <class Error, class Call>
std::optional<Told> thrown(Call &&call)
{
    try {
        call();
    } catch (const Error &error) {
        int style = 0;
        if (const auto *own = dynamic_cast<const shell::UserError *>(&error))
            style = own->style();
        return Told{shell::ErrorText(error), style};
    }
    return std::nullopt;
}

} // namespace tavrin::test
