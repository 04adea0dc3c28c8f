#include "DayBook.h"

#include "frmAccDisplay.h"

namespace tavrin::reports {

double DayBookOpening(db::Connection &, const DayBookQuery &)
{
    return 0;
}

DayBook DayBookRows(db::Connection &, const DayBookQuery &, const DayBookProgress &)
{
    return {};
}

bool OffersSummary(const ui::GridRows &rows)
{
    return rows.count() + 1 > 10;
}

ui::GridRows SummariseDuplicateLedgers(const ui::GridRows &rows, const std::function<void(int)> &)
{
    return rows;
}

void FillDayBook(frmAccDisplay &window, const DayBookRequest &request)
{
    Q_UNUSED(window);
    Q_UNUSED(request);
}

void registerDayBook() {}

} // namespace tavrin::reports
