#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

// The rows a save that posts to the books leaves behind, as text: a snapshot equal before and
// after a save that failed means the save left nothing behind.
namespace tavrin::test {

// Every row of each query, its fields joined by "|", each query's rows closed by "--".
inline QString tablesSnapshot(db::Connection &company, const QStringList &queries)
{
    QString out;
    for (const QString &sql : queries) {
        const db::Recordset rs = company.query(sql);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < rs.fieldCount(); ++f)
                fields << rs.row(r).value(f).toString();
            out += fields.join(u'|') + u'\n';
        }
        out += QStringLiteral("--\n");
    }
    return out;
}

inline QStringList booksQueries()
{
    return {QStringLiteral("SELECT * FROM tblNotes ORDER BY ID"),
            QStringLiteral("SELECT * FROM tblVoucher ORDER BY MainID, TrType"),
            QStringLiteral("SELECT * FROM tblBillWise ORDER BY BillWiseID"),
            QStringLiteral("SELECT * FROM tblBillWiseSettlement ORDER BY BillWiseSID"),
            QStringLiteral("SELECT * FROM tbluserlog ORDER BY DateOf, TimeOF, Action")};
}

// The vouchers, voucher lines, bill references and audit rows.
inline QString booksSnapshot(db::Connection &company)
{
    return tablesSnapshot(company, booksQueries());
}

// The books with the fee receipts, their lines and the fee history.
inline QString feeBooksSnapshot(db::Connection &company)
{
    QStringList queries = booksQueries();
    queries << QStringLiteral("SELECT * FROM tblFeesReceipt ORDER BY VchID")
            << QStringLiteral("SELECT * FROM tblFeesReceiptDetails ORDER BY ID")
            << QStringLiteral("SELECT * FROM tblFeesHistory ORDER BY ID");
    return tablesSnapshot(company, queries);
}

// Debits less credits over the lines that count in the statements (optional ones left out):
// 0 while the trial balance balances.
inline double booksDifference(db::Connection &company)
{
    return company
        .scalar(QStringLiteral("SELECT COALESCE(SUM(AmountD), 0) - COALESCE(SUM(AmountC), 0) FROM tblVoucher "
                               "WHERE COALESCE(Optional, 0) = 0"))
        .toDouble();
}

} // namespace tavrin::test
