#pragma once

#include "platform/ui/Messages.h"

#include <exception>
#include <functional>

namespace tavrin::shell {

// The edge of a user action, where an error ends up: every window runs what the user asked
// for through here, so a failure is told the same way everywhere and a dropped link to the
// company database is opened again for the next action.

// Runs the action. An exception ends it: its text is shown with the style the window gives
// (the warning icon unless it says otherwise; a UserError brings its own) and a lost
// connection is reopened. True when the action ran to its end.
bool RunUserAction(const std::function<void()> &action, ui::MsgStyle style = ui::MsgExclamation);

// What RunUserAction does with an error, for a catch block that cannot wrap its action in
// one call (a window that must do more than tell the user).
void ShowUserError(const std::exception &error, ui::MsgStyle style = ui::MsgExclamation);

} // namespace tavrin::shell
