/*
 * Reads the tax classes with one query and turns the rows into pick entries.
 */
#include "TaxClasses.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::vouchertypes::TaxClasses {

QList<shell::PickEntry> TaxClassList(db::Connection &company)
{
    // TaxClassID settles the order of classes with equal names.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT TaxClassID, TaxName FROM tblTaxClass ORDER BY TaxName, TaxClassID")));
}

} // namespace tavrin::vouchertypes::TaxClasses
