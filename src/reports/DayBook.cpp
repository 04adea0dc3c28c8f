#include "DayBook.h"

#include "frmAccDisplay.h"

namespace tavrin::reports {

void FillDayBook(frmAccDisplay &window, const DayBookRequest &request)
{
    Q_UNUSED(window);
    Q_UNUSED(request);
}

void registerDayBook() {}

} // namespace tavrin::reports
