#pragma once

#include "shell/PickLists.h"

#include <QList>

namespace tavrin::db {
class Connection;
}

// The currencies (tblCurrency) a ledger may be kept in. The schema upgrade writes them; no
// window of this program edits them.
namespace tavrin::vouchertypes::Currencies {

// Every currency by its formal name: id CurrencyID, text FormalName. Throws DbError.
QList<shell::PickEntry> CurrencyList(db::Connection &company);

} // namespace tavrin::vouchertypes::Currencies
