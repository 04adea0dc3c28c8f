#include "FieldSelectionPage.h"

namespace tavrin::reports {

FieldSelectionPage::FieldSelectionPage(QWidget *parent)
    : QWidget(parent)
    , msgFields(nullptr)
    , txtFloat(nullptr)
    , cboFunction(nullptr)
    , cmdUp(nullptr)
    , cmdDown(nullptr)
    , chkDistinct(nullptr)
    , chkShowSelected(nullptr)
    , cmdPreview(nullptr)
{
}

FieldRows FieldSelectionPage::Rows() const { return {}; }
void FieldSelectionPage::SetRows(const FieldRows &) {}
void FieldSelectionPage::Clear() {}
bool FieldSelectionPage::HasFields() const { return false; }
QString FieldSelectionPage::CustomGrouping() const { return {}; }
void FieldSelectionPage::SetCustomGrouping(const QString &) {}
bool FieldSelectionPage::Validate() { return false; }
void FieldSelectionPage::ApplyShowSelected() {}

} // namespace tavrin::reports
