/*
 * Passes a caught failure to the sink, or rethrows it.
 */
#include "printing/FailureSink.h"

namespace tavrin::printing {

void passOver(const FailureSink &sink, const std::exception &error, ui::MsgStyle style)
{
    // A bare throw keeps the exception's own type; throwing error would slice it.
    if (!sink)
        throw;
    sink(error, style);
}

} // namespace tavrin::printing
