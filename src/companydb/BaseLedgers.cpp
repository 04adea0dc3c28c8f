#include "BaseRows.h"

#include "platform/db/Connection.h"

namespace tavrin::companydb {

} // namespace tavrin::companydb
