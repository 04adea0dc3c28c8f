#pragma once

#include "platform/ui/Messages.h"

#include <exception>
#include <functional>

namespace tavrin::printing {

// Where a print job tells a failure it goes on after: a value that cannot be read prints
// empty, a drawing step that failed is left out, a copy that could not be written leaves the
// next copy to try. The window that started the job gives one and shows each failure in the
// message box given (shell::ShowUserError fits as it is).
using FailureSink = std::function<void(const std::exception &error, ui::MsgStyle style)>;

// Tells the failure being handled to the sink, and the job goes on. Without a sink there is no
// one to tell, so the failure is thrown on and ends the job instead. Call it only from inside
// a catch block.
void passOver(const FailureSink &sink, const std::exception &error, ui::MsgStyle style);

} // namespace tavrin::printing
