#pragma once

#include <QString>
#include <QStringList>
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

// Every row of a query as one text, its fields joined by ":" and a null shown as "-", so a test
// compares whole rows at once.
QStringList rowTexts(db::Connection &connection, const QString &sql, const QVariantList &params = {});

} // namespace tavrin::test
