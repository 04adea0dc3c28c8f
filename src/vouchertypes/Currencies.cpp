/*
 * Reads the currency table in one query and passes the rows on as pick entries, with equal names
 * ordered by id.
 */
#include "Currencies.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::vouchertypes::Currencies {

QList<shell::PickEntry> CurrencyList(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT CurrencyID, FormalName FROM tblCurrency ORDER BY FormalName, CurrencyID")));
}

} // namespace tavrin::vouchertypes::Currencies
