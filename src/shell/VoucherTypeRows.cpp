#include "VoucherTypeRows.h"

#include "platform/db/Connection.h"

namespace tavrin::shell {

namespace {

// "<None>" is what the voucher-type window stores for a type without a hot key.
const QString NoHotKey = QStringLiteral("<None>");

} // namespace

std::optional<VoucherTypeRow> ReadVoucherType(db::Connection &company, qint64 vchTypeId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchTypeID, ParentID, VchType FROM tblVchType WHERE VchTypeID = ?"), {vchTypeId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    return VoucherTypeRow{rows.value(0, QStringLiteral("VchTypeID")).toLongLong(),
                          rows.value(0, QStringLiteral("ParentID")).toLongLong(),
                          rows.value(0, QStringLiteral("VchType")).toString()};
}

QList<HotKeyRow> ReadHotKeyRows(db::Connection &company)
{
    // Two types may carry the same key and the first one wins: ordered by id, so which one
    // that is does not depend on how an engine happens to return an unordered scan.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchTypeID, ParentID, VchType, ShortKey FROM tblVchType"
                       " WHERE ActiveStatus = ? AND ShortKey <> ? AND ShortKey <> ? AND ShortKey IS NOT NULL"
                       " ORDER BY VchTypeID"),
        {1, NoHotKey, QString()});
    QList<HotKeyRow> table;
    table.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row)
        table.append({{rows.value(row, QStringLiteral("VchTypeID")).toLongLong(),
                       rows.value(row, QStringLiteral("ParentID")).toLongLong(),
                       rows.value(row, QStringLiteral("VchType")).toString()},
                      rows.value(row, QStringLiteral("ShortKey")).toString()});
    return table;
}

} // namespace tavrin::shell
