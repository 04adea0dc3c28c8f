#pragma once

#include <QString>

namespace tavrin::db {
class Connection;
}

namespace tavrin::periodend {

// Deletes the masters of one kind picked in the edit window, after the delete right on the kind
// and the user's Yes. The kind is named as the edit window lists it, which is also the key of
// its rights. `ids` holds the list keys ("12Key3"), each followed by ","; `deletedOut`
// gets "," and each key deleted, `failedOut` why the others were not (with a count line in
// front when more than one was picked). Each master is judged and deleted in a transaction of
// its own on `company`, its audit row and dependants with it; an error shows its text and
// ends the call with false, keeping the masters deleted before it. True when at least one
// master was deleted.
bool DeleteMasters(db::Connection &company, const QString &kindRightsKey, const QString &ids, QString &deletedOut,
                   QString &failedOut);

// Lets the edit window delete masters through DeleteMasters.
void registerMasterDeleter();

} // namespace tavrin::periodend
