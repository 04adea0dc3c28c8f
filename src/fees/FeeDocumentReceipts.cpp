/*
 * Finds the settled heads of a document with one query, whose optional conditions each append
 * their parameter at once so that values stay in the order of the placeholders.
 */
#include "FeeDocumentReceipts.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::fees::FeeDocumentReceipts {

QSet<qint64> SettledHeads(db::Connection &company, const Document &document, Receipts receipts)
{
    QString sql = QStringLiteral(
        "SELECT DISTINCT d.FeesID FROM tblFeesReceiptDetails d INNER JOIN tblFeesReceipt r ON r.VchID = d.VchID "
        "WHERE d.FJVchtypeID = ? AND d.FeesJID = ?");
    QVariantList params{document.vchTypeId, document.vchId};
    if (document.studentId > 0) {
        sql += QStringLiteral(" AND r.StudentID = ?");
        params << document.studentId;
    }
    if (receipts == Receipts::Uncancelled) {
        // A null Cancelled counts as 0, so a receipt where it was never set is treated as
        // standing.
        sql += QStringLiteral(" AND COALESCE(r.Cancelled, 0) = ?");
        params << 0;
    }
    db::Recordset rows = company.query(sql, params);
    QSet<qint64> heads;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        heads.insert(rows.integer(QStringLiteral("FeesID")));
    return heads;
}

} // namespace tavrin::fees::FeeDocumentReceipts
