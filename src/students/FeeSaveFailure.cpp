/*
 * Picks the message boxes for a failed fee save by the exception's dynamic type.
 */
#include "FeeSaveFailure.h"

#include "FeeLink.h"

#include "platform/ui/Messages.h"
#include "shell/UserAction.h"

namespace tavrin::students {

void ShowFeeSaveFailure(const std::exception &error)
{
    // The error must arrive by reference: a copy made as std::exception loses its type and would
    // fall to the last branch.
    if (const auto *refusal = dynamic_cast<const FeesPostingRefused *>(&error)) {
        ui::MsgBox(refusal->text(), ui::MsgCritical);
        ui::MsgBox(QStringLiteral("Unspecified error."), ui::MsgInformation);
    } else if (const auto *missing = dynamic_cast<const FeesNotAvailable *>(&error)) {
        ui::MsgBox(missing->text(), ui::MsgInformation);
    } else {
        shell::ShowUserError(error, ui::MsgInformation);
    }
}

} // namespace tavrin::students
