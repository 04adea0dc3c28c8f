#pragma once

#include <QString>

namespace tavrin::db {
class Connection;
}

namespace tavrin::periodend {

// Deletes the masters of one kind picked in the edit window. `ids` holds the list keys, each
// followed by ","; `deletedOut` gets "," and each key deleted, `failedOut` why the others were
// not. True when at least one master was deleted.
bool DeleteMasters(db::Connection &company, const QString &kind, const QString &ids, QString &deletedOut,
                   QString &failedOut);

// Lets the edit window delete masters through DeleteMasters.
void registerMasterDeleter();

} // namespace tavrin::periodend
