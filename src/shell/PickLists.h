#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tavrin::db {
class Connection;
class Recordset;
} // namespace tavrin::db

// The entries of a pick list (a combo box or list box offering the rows of a master), and the
// readers of the masters a later subsystem keeps that the shell's own windows offer. Each
// master's list is read by one function in the master's module; a window fills its box from
// that function (FillControl, ListHelpers.h) and never writes the query again.
namespace tavrin::shell {

// One entry: the id kept as item data and the text shown. A null text (a row without a name)
// stays null, so a box can leave it out as a query's fill always has.
struct PickEntry
{
    qint64 id = 0;
    QString text;
    bool operator==(const PickEntry &) const = default;
};

// The first field of every row as the id, the second as the text.
QList<PickEntry> PickEntries(const db::Recordset &rows);

using PickListReader = std::function<QList<PickEntry>(db::Connection &)>;

// Masters whose lists the shell offers though a later subsystem keeps them; that subsystem
// registers its reader at start-up (src/app wires them).
// The cost centres a user may be barred from (the users window).
inline constexpr char PickListCostCentres[] = "CostCentres";

// A second reader under a name is refused (DuplicateRegistration); an empty one clears it.
void registerPickList(const QString &name, PickListReader reader);
bool hasPickList(const QString &name);
// The registered reader's entries. A build without the master has none of its rows to offer:
// an empty list, and no question to the user. Throws what the reader throws (DbError).
QList<PickEntry> ReadPickList(const QString &name, db::Connection &connection);
// For clearRegistry: every registered reader forgotten.
void clearPickLists();

} // namespace tavrin::shell
