#include "UserAction.h"

#include "Connections.h"
#include "ErrorText.h"
#include "UserError.h"

#include "platform/db/DbError.h"

namespace tavrin::shell {

bool RunUserAction(const std::function<void()> &action, ui::MsgStyle style)
{
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        ShowUserError(error, style);
        return false;
    }
}

void ShowUserError(const std::exception &error, ui::MsgStyle style)
{
    const auto *own = dynamic_cast<const UserError *>(&error);
    ui::MsgBox(ErrorText(error), own ? own->style() : style);
    // Told first, then reopened: a reopen that fails too says so in a message of its own.
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        ReopenOnConnectionError(*dbError);
}

} // namespace tavrin::shell
