#pragma once

#include "platform/ui/Messages.h"

#include <QString>

#include <stdexcept>

namespace tavrin::shell {

// A failure that is told in a message box of its own kind rather than the window's usual one:
// the code that throws it knows the box its users have always seen (a template too long to
// store is critical, a cancelled import only information). RunUserAction and ShowUserError
// show it in that box, whatever style the window passes.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text, ui::MsgStyle style = ui::MsgExclamation)
        : std::runtime_error(text.toStdString())
        , m_style(style)
    {}

    ui::MsgStyle style() const { return m_style; }

private:
    ui::MsgStyle m_style;
};

} // namespace tavrin::shell
