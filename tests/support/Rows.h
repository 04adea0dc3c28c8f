#pragma once

#include <QString>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

namespace tavrin::test {

// How many rows a table of the connection's catalog holds; a name the catalogue does not know
// throws, so a misspelt table cannot pass for an empty one.
qint64 rowCount(db::Connection &connection, const QString &table);

// The number a counting query gives ("SELECT COUNT(*) FROM ... WHERE ..."), its values bound.
qint64 countOf(db::Connection &connection, const QString &sql, const QVariantList &params = {});

} // namespace tavrin::test
