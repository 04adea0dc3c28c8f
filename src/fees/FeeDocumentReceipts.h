#pragma once

#include <QSet>

namespace tavrin::db {
class Connection;
}

// Which receipts settle a fee document (an opening-dues or extra-fees voucher, a joining): a
// receipt line names the document it settles by the document's voucher type (FJVchtypeID) and
// id (FeesJID), whatever the due month.
namespace tavrin::fees::FeeDocumentReceipts {

struct Document
{
    qint64 vchTypeId = 0;
    qint64 vchId = 0;
    // Only receipts of this student; 0 for any student's.
    qint64 studentId = 0;
};

enum class Receipts {
    // A cancelled receipt still shows that money was taken against the line.
    AnyReceipt,
    // Only a receipt that stands keeps the document from being deleted.
    Uncancelled,
};

// The fee heads of the document that receipt lines settle. Throws DbError.
QSet<qint64> SettledHeads(db::Connection &company, const Document &document, Receipts receipts);

} // namespace tavrin::fees::FeeDocumentReceipts
