/*
 * Turns query rows into id and text pairs, and keeps one table of list readers by name. Until a
 * reader is registered under a name, ReadPickList gives an empty list for it.
 */
#include "PickLists.h"

#include "Registry.h"

#include "platform/db/Recordset.h"

#include <QHash>

namespace tavrin::shell {

namespace {

QHash<QString, PickListReader> &readers()
{
    // Built on the first call, so a registration works however early it runs.
    static QHash<QString, PickListReader> table;
    return table;
}

} // namespace

QList<PickEntry> PickEntries(const db::Recordset &rows)
{
    QList<PickEntry> entries;
    entries.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        const db::Recordset::Row &fields = rows.row(row);
        // A one-column row keeps its id and gets a null text.
        const QVariant text = fields.size() > 1 ? fields.at(1) : QVariant();
        entries.append({fields.at(0).toLongLong(), text.isNull() ? QString() : text.toString()});
    }
    return entries;
}

void registerPickList(const QString &name, PickListReader reader)
{
    if (!reader) {
        readers().remove(name);
        return;
    }
    // Tested before the insert, which would silently replace the earlier reader.
    if (readers().contains(name))
        throw DuplicateRegistration(name);
    readers().insert(name, std::move(reader));
}

bool hasPickList(const QString &name)
{
    return readers().contains(name);
}

QList<PickEntry> ReadPickList(const QString &name, db::Connection &connection)
{
    const PickListReader reader = readers().value(name);
    return reader ? reader(connection) : QList<PickEntry>{};
}

void clearPickLists()
{
    readers().clear();
}

} // namespace tavrin::shell
