#pragma once

#include "Audit.h"
#include "Books.h"
#include "ReceiptFixture.h"

#include "fees/FeeTransferLists.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeesReceiptSave.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>

#include <optional>

// The fee counter's school (ReceiptFixture.h) after Arun paid June to August of TUITION (1,000 a
// month, ledger TUITION FEES 6001) and LAB (200 a month, ledger LAB FEES 6002) by one receipt
// of 2 September 2021; his dues of September 2021 to May 2022 stand open. Transfers are of the
// model company's voucher type FeeTransfer (50) and pass through its ledger 52.
namespace tavrin::test::transfers {

using namespace receipts;
using fees::FeeTransferLists::Side;

inline constexpr qint64 TransferType = 50;
inline constexpr qint64 TransferLedger = 52;
inline const QDate TransferDate(2021, 9, 10);

inline void paidSchool(db::Connection &company)
{
    fillSchool(company);
    db::Transaction transaction(company);
    fees::SaveFeesReceipt(transaction, receiptFor(company));
    transaction.commit();
}

inline fees::FeeTransferLists::Membership arunInSem1()
{
    return {.studentId = Arun, .classId = BScClass, .semesterId = Sem1};
}

// One side of the student's transfer (Arun's by default) as the window fills it from the
// history: the head's month and its first due (nothing of a due when the month has none).
inline fees::FeeTransfers::FeeTransferSide sideOf(db::Connection &company, Side side, qint64 feesId,
                                                  const QString &month, double *amount = nullptr,
                                                  qint64 studentId = Arun)
{
    namespace lists = fees::FeeTransferLists;
    const lists::Membership member{.studentId = studentId, .classId = BScClass, .semesterId = Sem1};
    fees::FeeTransfers::FeeTransferSide held{.semesterId = Sem1,
                                             .semester = QStringLiteral("SEM 1"),
                                             .feesId = feesId,
                                             .feesName = feesId == Tuition ? QStringLiteral("TUITION")
                                                                           : QStringLiteral("LAB")};
    if (const auto months = lists::DueMonths(company, side, member, feesId)) {
        held.ccId = months->ccId;
        held.period = months->period;
        held.ledgerId = months->ledgerId;
    }
    if (const auto due = lists::FirstDue(company, side, member, feesId, month)) {
        held.dueDate = due->dueDate;
        held.fsId = due->fsId;
        held.fjId = due->fjId;
        held.fjVchtypeId = due->fjVchtypeId;
        held.feesDate = due->feesDate;
        held.feesDueDate = due->feesDueDate;
        held.concessionId = due->concessionId;
        held.concessionPer = due->concessionPer;
        held.concessionAmt = due->concession;
        held.concessionPaid = due->concessionPaid;
        if (amount)
            *amount = due->amount;
    }
    return held;
}

// Arun's transfer of the amount from the source head's month to the destination's, numbered.
inline fees::FeeTransfers::FeeTransfer transferOf(db::Connection &company, qint64 vchNo, qint64 sourceHead,
                                                  const QString &sourceMonth, qint64 destHead, const QString &destMonth,
                                                  double amount)
{
    fees::FeeTransfers::FeeTransfer transfer{.vchNo = vchNo,
                                             .vchDate = TransferDate,
                                             .vchTypeId = TransferType,
                                             .vchType = QStringLiteral("FeeTransfer"),
                                             .studentId = Arun,
                                             .admissionNo = QStringLiteral("101"),
                                             .studentName = QStringLiteral("Arun K Nair"),
                                             .classId = BScClass,
                                             .className = QStringLiteral("BSc(21/22)"),
                                             .semesterId = Sem1,
                                             .semester = QStringLiteral("SEM 1"),
                                             .staffId = Clerk,
                                             .staff = QStringLiteral("O1-Clerk"),
                                             .userName = QStringLiteral("ADMIN"),
                                             .amount = amount};
    transfer.source = sideOf(company, Side::Source, sourceHead, sourceMonth, &transfer.sourceBalance);
    transfer.destination = sideOf(company, Side::Destination, destHead, destMonth, &transfer.destinationDue);
    return transfer;
}

// Bindu pays June to August and moves 5 of her June TUITION onto her September LAB forty times,
// each transfer saved as the window saves it: transfers hold the ids and numbers up to 40, so a
// new transfer's id differs from every structure's and joining's, and a row written under the
// one in place of the other shows.
inline void holdTransferIds(db::Connection &company)
{
    {
        db::Transaction transaction(company);
        fees::SaveFeesReceipt(transaction, receiptFor(company, Bindu));
        transaction.commit();
    }
    for (qint64 vchNo = 1; vchNo <= 40; ++vchNo) {
        fees::FeeTransfers::FeeTransfer transfer{.vchNo = vchNo,
                                                 .vchDate = TransferDate,
                                                 .vchTypeId = TransferType,
                                                 .vchType = QStringLiteral("FeeTransfer"),
                                                 .studentId = Bindu,
                                                 .admissionNo = QStringLiteral("102"),
                                                 .studentName = QStringLiteral("Bindu Menon"),
                                                 .classId = BScClass,
                                                 .className = QStringLiteral("BSc(21/22)"),
                                                 .semesterId = Sem1,
                                                 .semester = QStringLiteral("SEM 1"),
                                                 .staffId = Clerk,
                                                 .staff = QStringLiteral("O1-Clerk"),
                                                 .userName = QStringLiteral("ADMIN"),
                                                 .amount = 5};
        transfer.source = sideOf(company, Side::Source, Tuition, QStringLiteral("June/2021"), &transfer.sourceBalance,
                                 Bindu);
        transfer.destination = sideOf(company, Side::Destination, Lab, QStringLiteral("September/2021"),
                                      &transfer.destinationDue, Bindu);
        db::Transaction transaction(company);
        fees::FeeTransfers::SaveFeeTransfer(transaction, transfer);
        transaction.commit();
    }
}

// Saved in a transaction of its own; its VchID.
inline qint64 saveTransfer(db::Connection &company, const fees::FeeTransfers::FeeTransfer &transfer)
{
    db::Transaction transaction(company);
    const qint64 vchId = fees::FeeTransfers::SaveFeeTransfer(transaction, transfer);
    transaction.commit();
    return vchId;
}

// The books, the fee history, the receipts and the transfers.
inline QString transferBooksSnapshot(db::Connection &company)
{
    return feeBooksSnapshot(company)
        + tablesSnapshot(company, {QStringLiteral("SELECT * FROM tblFeeTransfer ORDER BY VchID")});
}

// A ledger's debits less its credits, from its own rows.
inline double ledgerBalance(db::Connection &company, qint64 ledgerId)
{
    return company
        .scalar(QStringLiteral("SELECT COALESCE(SUM(AmountD), 0) - COALESCE(SUM(AmountC), 0) FROM tblVoucher "
                               "WHERE DrLID = ?"),
                {ledgerId})
        .toDouble();
}

// The audit row of that action; rows of one second sort by their texts, so a transfer's row is
// found by its action rather than by its place.
inline std::optional<AuditRow> auditRowOf(db::Connection &company, const QString &action)
{
    for (const AuditRow &row : auditRows(company))
        if (row.action == action)
            return row;
    return std::nullopt;
}

} // namespace tavrin::test::transfers
