/*
 * Reads the rows of one voucher as sorted lines of text and compares them with the lines taken
 * when the voucher was loaded, so any stored value that differs stops the change with an
 * exception.
 */
#include "StoredDocumentRows.h"

#include "FeeDocumentChanged.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace tavrin::fees::StoredDocumentRows {

namespace {

// The table is one of this fixed set, never a caller's text.
QString tableOf(Document document)
{
    switch (document) {
    case Document::Joining: return QStringLiteral("tblFeesJoining");
    case Document::ExtraFees: return QStringLiteral("tblExtraFees");
    case Document::Opening: return QStringLiteral("tblOpening");
    case Document::Transfer: return QStringLiteral("tblFeeTransfer");
    }
    return {};
}

} // namespace

void AppendRowText(const db::Recordset &rows, QStringList &into)
{
    QString row;
    for (int field = 0; field < rows.fieldCount(); ++field) {
        const QVariant value = rows.value(field);
        // NULL gets its own mark, so a value going from NULL to empty text still counts as a
        // change.
        row += value.isNull() ? QStringLiteral("\\N") : value.toString();
        // The tab closes each value: 1 and 23 stay different from 12 and 3.
        row += QLatin1Char('\t');
    }
    into.append(row);
}

QStringList ReadStoredRows(db::Connection &company, Document document, qint64 vchId)
{
    QStringList stored;
    db::Recordset rows = company.query(QStringLiteral("SELECT * FROM %1 WHERE VchID = ?").arg(tableOf(document)),
                                       {vchId});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        AppendRowText(rows, stored);
    // The comparison goes position by position, so both lists must be sorted the same way.
    std::sort(stored.begin(), stored.end());
    return stored;
}

void RefuseChangedRows(db::Connection &company, Document document, qint64 vchId, const QStringList &loadedRows,
                       const char *changedText)
{
    if (loadedRows.isEmpty())
        return;
    if (ReadStoredRows(company, document, vchId) != loadedRows)
        throw FeeDocumentChanged(QString::fromLatin1(changedText));
}

} // namespace tavrin::fees::StoredDocumentRows
