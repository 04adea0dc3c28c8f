#include "DeleteMasters.h"

namespace tavrin::periodend {

bool DeleteMasters(db::Connection &, const QString &, const QString &, QString &deletedOut, QString &failedOut)
{
    deletedOut.clear();
    failedOut.clear();
    return false;
}

void registerMasterDeleter() {}

} // namespace tavrin::periodend
