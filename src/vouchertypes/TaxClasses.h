#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
}

// The tax classes (tblTaxClass) items are taxed by, as the voucher types bind a ledger to
// each. The items' own windows are a later part of the program; the list lives here, below
// the voucher-type window that first offers it.
namespace tavrin::vouchertypes::TaxClasses {

// Every tax class by name: id TaxClassID, text TaxName. Throws DbError.
QList<shell::PickEntry> TaxClassList(db::Connection &company);

} // namespace tavrin::vouchertypes::TaxClasses
