#include "PromotionStatistics.h"

#include <stdexcept>

namespace tavrin::academics::PromotionStatistics {

namespace {
[[noreturn]] void notBuilt()
{
    throw std::logic_error("not built");
}
} // namespace

QList<ResultRow> StudentRows(const ui::FlexGrid &)
{
    notBuilt();
}
qint64 ClassMemberCount(db::Connection &, qint64)
{
    notBuilt();
}
Counts Count(qint64, const QList<ResultRow> &)
{
    notBuilt();
}
void SetUpGrid(ui::FlexGrid &)
{
    notBuilt();
}
void ShowCounts(ui::FlexGrid &, const Counts &)
{
    notBuilt();
}
void ShowStatistics(db::Connection &, qint64, const ui::FlexGrid &, ui::FlexGrid &)
{
    notBuilt();
}
void LoadClass(const ui::FlexGrid &)
{
    notBuilt();
}

} // namespace tavrin::academics::PromotionStatistics
