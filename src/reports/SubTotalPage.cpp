#include "SubTotalPage.h"

namespace tavrin::reports {

SubTotalPage::SubTotalPage(QWidget *parent)
    : QWidget(parent)
    , tabMode(nullptr)
    , msgSubTotal(nullptr)
    , fraSimple(nullptr)
    , lstConditionValues(nullptr)
    , lstSubTotalValue(nullptr)
    , cmdSubTotalValue(nullptr)
    , cmdCloseSubTotal(nullptr)
    , txtFloatSubTotal(nullptr)
{
}

void SubTotalPage::LoadSubTotalGrid(const QString &, SubTotalMode, const FieldRows &) {}
QString SubTotalPage::KeptSubTotal() const { return {}; }
void SubTotalPage::SetKeptSubTotal(const QString &, SubTotalMode) {}
SubTotalMode SubTotalPage::Mode() const { return SubTotalMode::Simple; }
void SubTotalPage::SetMode(SubTotalMode) {}
QList<SubTotalRow> SubTotalPage::Rows() const { return {}; }
bool SubTotalPage::HasListSelection() const { return false; }
void SubTotalPage::ReduceToSimpleRow() {}
void SubTotalPage::ClearLists() {}

} // namespace tavrin::reports
