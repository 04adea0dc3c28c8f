#pragma once

// Bill-wise books for the bill-wise statements' tests: parties' bills written as the vouchers
// write their references, settlements written by other vouchers against them, the ledger
// lines behind both, and the statements' rows as text.

#include "StatementBooks.h"

#include "platform/db/Connection.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/FlexGrid.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavrin::test::reports {

// The test files of this folder share one executable: another fixture header's helper of the
// same name (rowsText, sheetText) would otherwise be taken for this one's.
inline namespace billwise {

inline constexpr qint64 SalesLedger = 59; // the counter side of the parties' postings

// A bill: the reference row its own voucher writes (window ids equal to the bill's), amount
// positive for a debit, negative for a credit.
struct Bill
{
    QString refNo;
    qint64 partyId = 0;
    double amount = 0;
    QDate date;
    qint64 vchId = 0;
    QString vchNo;
    qint64 vchTypeId = SalesVoucherType;
    QString trType = QStringLiteral("Sales");
    qint64 ccid = MainCentre;
    qint64 staffId = 0;
};

inline void addBill(db::Connection &company, const Bill &bill)
{
    addBillWiseRow(company,
                   {.refNo = bill.refNo,
                    .partyId = bill.partyId,
                    .debit = bill.amount > 0 ? bill.amount : 0.0,
                    .credit = bill.amount < 0 ? -bill.amount : 0.0,
                    .vchTypeId = bill.vchTypeId,
                    .refId = bill.vchId,
                    .trType = bill.trType,
                    .vchDate = bill.date,
                    .vchNo = bill.vchNo,
                    .windowVchTypeId = bill.vchTypeId,
                    .windowRefId = bill.vchId,
                    .ccid = bill.ccid,
                    .staffId = bill.staffId});
}

// A settlement row written by another voucher (a receipt, a payment) against a bill: it names
// the bill's voucher in vchTypeId/refId. amount is its Debit - Credit.
struct Settlement
{
    QString refNo;
    qint64 partyId = 0;
    double amount = 0;
    QDate date;
    qint64 billVchTypeId = SalesVoucherType;
    qint64 billVchId = 0;
    qint64 vchId = 0;
    QString vchNo;
    qint64 vchTypeId = ReceiptVoucherType;
    QString trType = QStringLiteral("Receipt");
    qint64 ccid = MainCentre;
    qint64 staffId = 0;
};

inline void addSettlement(db::Connection &company, const Settlement &settlement)
{
    addBillWiseRow(company,
                   {.refNo = settlement.refNo,
                    .partyId = settlement.partyId,
                    .debit = settlement.amount > 0 ? settlement.amount : 0.0,
                    .credit = settlement.amount < 0 ? -settlement.amount : 0.0,
                    .vchTypeId = settlement.billVchTypeId,
                    .refId = settlement.billVchId,
                    .trType = settlement.trType,
                    .vchDate = settlement.date,
                    .vchNo = settlement.vchNo,
                    .windowVchTypeId = settlement.vchTypeId,
                    .windowRefId = settlement.vchId,
                    .ccid = settlement.ccid,
                    .staffId = settlement.staffId});
}

// The party's ledger line of an amount (its Debit - Credit) against the sales ledger.
inline void postParty(db::Connection &company, qint64 partyId, double amount, const QDate &date,
                      qint64 ccid = MainCentre, bool optional = false)
{
    if (amount > 0)
        post(company, date, partyId, SalesLedger, amount, SalesVoucherType, 1, ccid, optional);
    else
        post(company, date, SalesLedger, partyId, -amount, ReceiptVoucherType, 1, ccid, optional);
}

// A bill with its ledger line, so that the party's ledger and its references agree.
inline void addPostedBill(db::Connection &company, const Bill &bill)
{
    addBill(company, bill);
    postParty(company, bill.partyId, bill.amount, bill.date, bill.ccid);
}

inline void addPostedSettlement(db::Connection &company, const Settlement &settlement)
{
    addSettlement(company, settlement);
    postParty(company, settlement.partyId, settlement.amount, settlement.date, settlement.ccid);
}

// A party ledger of the customers (or another group) at the given id, kept bill-wise unless
// told otherwise.
inline void addParty(db::Connection &company, qint64 id, const QString &name, qint64 groupId = CustomerGroup,
                     bool billWise = true, qint64 areaId = 1)
{
    addLedger(company, {.id = id, .name = name, .groupId = groupId, .billWise = billWise, .areaId = areaId});
}

// Each row's cells joined by " | ", empty cells at the right left off.
inline QString rowText(const QStringList &cells)
{
    QStringList kept = cells;
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    return kept.join(QStringLiteral(" | "));
}

inline QStringList rowsText(const ui::GridRows &rows)
{
    QStringList text;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        text << rowText(cells);
    }
    return text;
}

inline QStringList rowsText(const ui::FlexGrid &grid, int fromRow = 0)
{
    QStringList text;
    for (int row = fromRow; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        text << rowText(cells);
    }
    return text;
}

} // namespace billwise
} // namespace tavrin::test::reports
