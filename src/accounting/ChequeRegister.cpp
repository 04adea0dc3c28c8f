/*
 * Builds one UNION query over the voucher lines and fee receipts that carry a cheque, and runs the
 * lookups around it. SQL text and bound values grow side by side: each branch adds its two dates,
 * then its filters, so placeholders and values must be kept in the same order. ReadRegister runs
 * the statement as built, while the two list functions read the names and statuses found in the
 * stored rows. VoucherOfRow goes the other way, from the id text made in the query back to a
 * voucher.
 */
#include "ChequeRegister.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

namespace tavrin::accounting::chequeregister {

namespace {

// The filters each branch of the union takes, in the register's order: cheque number,
// voucher type, status. Both branches take the same values, so they are bound twice.
QString branchFilters(const db::Dialect &dialect, const ChequeFilter &filter, const QString &vchTypeColumn,
                      const QString &table, QVariantList &params)
{
    QString sql;
    if (!filter.chequeNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ")
            + dialect.likeInsensitive(table + QStringLiteral(".ChequeNo"), QStringLiteral("?"));
        // The escape comes before the outer percent signs are joined on; escaping the joined text
        // would make those literal too, and part of a number would no longer be found.
        params << QString(u'%' + db::Dialect::escapeLike(filter.chequeNo) + u'%');
    }
    if (!filter.vchType.isEmpty()) {
        // Only the column name is put into the text; the user's value goes through the
        // placeholder. The column is passed in because the second branch has its type name from
        // the joined tblVchType.
        sql += QStringLiteral(" AND %1 = ?").arg(vchTypeColumn);
        params << filter.vchType;
    }
    if (!filter.status.isEmpty()) {
        sql += QStringLiteral(" AND %1.ChequeStatus = ?").arg(table);
        params << filter.status;
    }
    return sql;
}

// A default-constructed date is refused as well. A start later than the end passes, and BETWEEN
// then finds no rows.
void checkDate(const QDate &date)
{
    if (!date.isValid())
        throw db::DbError(db::ErrorKind::InvalidArgument, QStringLiteral("The cheque register needs a valid period."));
}

} // namespace

Statement RegisterStatement(const db::Dialect &dialect, const ChequeFilter &filter)
{
    checkDate(filter.from);
    checkDate(filter.to);
    Statement statement;
    // The aliases are quoted so that PostgreSQL keeps their case: the list is titled by them.
    // A line needs both its ledgers, as the register has always listed only such lines; a
    // cancelled voucher or receipt is out of the books, and its cheque out of the register.
    statement.sql = QStringLiteral(
        "SELECT DISTINCT CAST(n.VchID AS TEXT) || 'Key' || CAST(n.ID AS TEXT) AS \"Expr1\", n.VchNo AS \"VchNo\", "
        "n.VchType AS \"VchType\", n.VchDate AS \"Vchdate\", n.ChequeDate AS \"ChequeDate\", "
        "n.Amount AS \"amount\", n.ChequeNo AS \"ChequeNo\", n.BankName AS \"BankName\", "
        "n.ChequeStatus AS \"ChequeStatus\" "
        "FROM tblNotes n JOIN tblLedger dr ON n.DrLid = dr.LID JOIN tblLedger cr ON n.CrLid = cr.LID "
        "WHERE n.ChequeNo <> '' AND COALESCE(n.Cancelled, 0) = 0 AND n.ChequeDate BETWEEN ? AND ?");
    statement.params << filter.from << filter.to;
    statement.sql += branchFilters(dialect, filter, QStringLiteral("n.VchType"), QStringLiteral("n"), statement.params);
    statement.sql += QStringLiteral(
        " UNION SELECT DISTINCT CAST(f.VchID AS TEXT) AS \"Expr1\", f.VchNO AS \"VchNo\", t.VchType AS \"VchType\", "
        "f.VchDate AS \"Vchdate\", f.ChequeDate AS \"ChequeDate\", f.TotalAmount AS \"amount\", "
        "f.ChequeNo AS \"ChequeNo\", f.BankName AS \"BankName\", f.ChequeStatus AS \"ChequeStatus\" "
        "FROM tblFeesReceipt f JOIN tblVchType t ON t.VchTypeID = f.VchtypeID "
        "WHERE f.ChequeNo <> '' AND COALESCE(f.Cancelled, 0) = 0 AND f.ChequeDate BETWEEN ? AND ?");
    statement.params << filter.from << filter.to;
    // With all three filters set, each branch binds five values, ten in all.
    statement.sql += branchFilters(dialect, filter, QStringLiteral("t.VchType"), QStringLiteral("f"), statement.params);
    // The id last, so that rows equal in the register's order keep one order on both engines.
    statement.sql += QStringLiteral(" ORDER BY \"ChequeDate\", \"VchType\", \"amount\", \"VchNo\", \"Expr1\"");
    return statement;
}

db::Recordset ReadRegister(db::Connection &company, const ChequeFilter &filter)
{
    const Statement statement = RegisterStatement(company.dialect(), filter);
    return company.query(statement.sql, statement.params);
}

QStringList VoucherTypeNames(db::Connection &company)
{
    // UNION drops names found on both sides, and the closing ORDER BY sorts the combined result.
    // The test against '' also drops NULL names.
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT VchType AS \"VchType\" FROM tblNotes WHERE VchType <> '' "
                       "UNION SELECT t.VchType FROM tblFeesReceipt f JOIN tblVchType t ON t.VchTypeID = f.VchtypeID "
                       "WHERE t.VchType <> '' ORDER BY \"VchType\""));
    QStringList names;
    for (int row = 0; row < rs.recordCount(); ++row)
        names << rs.value(row, QStringLiteral("VchType")).toString();
    return names;
}

QStringList ChequeStatuses(db::Connection &company)
{
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT DISTINCT ChequeStatus AS \"ChequeStatus\" FROM tblNotes "
                       "WHERE ChequeStatus IS NOT NULL ORDER BY \"ChequeStatus\""));
    QStringList statuses;
    for (int row = 0; row < rs.recordCount(); ++row)
        statuses << rs.value(row, QStringLiteral("ChequeStatus")).toString();
    return statuses;
}

std::optional<RowVoucher> VoucherOfRow(db::Connection &company, const QString &rowId, const QString &vchType)
{
    // The anchor takes just the leading digits: "12Key40" gives 12.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+"));
    const QRegularExpressionMatch match = leadingNumber.match(rowId);
    if (!match.hasMatch())
        return std::nullopt;
    // Should several types share the name, the lowest VchTypeID is the one used, as only row 0 is
    // read.
    const db::Recordset rs = company.query(
        QStringLiteral(
            "SELECT VchTypeID, VchType, ParentID FROM tblVchType WHERE TRIM(VchType) = ? ORDER BY VchTypeID"),
        {vchType});
    if (rs.isEmpty())
        return std::nullopt;
    RowVoucher voucher;
    voucher.vchId = match.captured().toLongLong();
    voucher.vchTypeId = rs.value(0, QStringLiteral("VchTypeID")).toLongLong();
    voucher.vchTypeName = rs.value(0, QStringLiteral("VchType")).toString();
    voucher.kind = rs.value(0, QStringLiteral("ParentID")).toLongLong();
    // Both ends are included: 7 and 10 pass, 6 and 11 do not. A receipt's plain id passes the
    // number test above, so this check is what turns it away.
    if (voucher.kind < 7 || voucher.kind > 10)
        return std::nullopt;
    return voucher;
}

} // namespace tavrin::accounting::chequeregister
