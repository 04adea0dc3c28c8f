#include "BaseRows.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

void insertBaseRows(db::Connection &company)
{
    insertBaseVoucherTypes(company);
}

} // namespace tavrin::companydb
