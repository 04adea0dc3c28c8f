#include "OlderMigrations.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

void UpdateOldUpdations(db::Connection &company, bool batchCodeEnabled)
{
    Q_UNUSED(company);
    Q_UNUSED(batchCodeEnabled);
}

void CorrectMigrationIssues(db::Connection &company)
{
    Q_UNUSED(company);
}

} // namespace tavrin::companydb
