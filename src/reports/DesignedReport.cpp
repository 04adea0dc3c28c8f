#include "DesignedReport.h"

#include <stdexcept>

namespace tavrin::reports {

std::optional<DesignedRows> BuildDesignedReport(db::Connection &, const DesignedReport &, const QString &,
                                                const DesignedReportProgress &)
{
    throw std::logic_error("not built");
}

void FillQueryReport(frmAccDisplay &, const DesignedReport &) { throw std::logic_error("not built"); }

} // namespace tavrin::reports
