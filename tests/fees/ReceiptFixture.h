#pragma once

#include "Books.h"
#include "JoiningFixture.h"

#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptEntry.h"
#include "fees/FeesReceiptSave.h"
#include "fees/PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

// The small school (ClassSchool.h) at its fee counter.
//
// TUITION (2) posts to its income ledger TUITION FEES (6001) in cost centre 1, LAB (5) to LAB
// FEES (6002) in cost centre 2 (COLLEGE LAB); the other heads have no ledger. Arun (1, "101")
// is a member of BSc(21/22) SEM 1, division "A", joined on GENERAL 2021 (joining of 1 June
// 2021, by Anil) to TUITION (1,000 a month) and LAB (200 a month) from June 2021, so on
// 31 August 2021 he owes June, July and August of each. Bindu (2, "102") is a member too, with
// the same joining. The counter's bank is BANK ACCOUNT (4); SAVINGS BANK ACCOUNT (6) stands
// for the other ledger of "OTHERS". Receipts are of the model company's voucher type Fees
// Receipt (24).
//
// The fee link must be registered (fees::registerFeeLink) before fillSchool() runs: the joining
// posts its dues through it.
namespace tavrin::test::receipts {

using namespace classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 FeesReceiptType = 24;
inline constexpr qint64 TuitionLedger = 6001;
inline constexpr qint64 LabLedger = 6002;
inline constexpr qint64 LabCostCentre = 2;
inline constexpr qint64 CashLedger = 3;
inline constexpr qint64 BankLedger = 4;
inline constexpr qint64 OtherLedger = 6;
inline constexpr qint64 DirectIncomeGroup = 7;

inline const QDate JoiningDate(2021, 6, 1);
inline const QDate AugustEnd(2021, 8, 31);
inline const QDate ReceiptDate(2021, 9, 2);

// An income ledger of a fee head, as the fee-head window makes it, and the head pointed at it.
inline void headLedger(db::Connection &company, qint64 feesId, qint64 ledgerId, const QString &name, qint64 ccId)
{
    const QString groupName = company
                                  .scalar(QStringLiteral(
                                              "SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = ?"),
                                          {DirectIncomeGroup})
                                  .toString();
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), ledgerId},
                   {QStringLiteral("LAliasName"), name},
                   {QStringLiteral("LName"), name},
                   {QStringLiteral("AccountGroupID"), DirectIncomeGroup},
                   {QStringLiteral("GroupName"), groupName},
                   {QStringLiteral("ACTIVESTATUS"), 1}});
    db::updateRow(company, QStringLiteral("tblFees"),
                  {{QStringLiteral("LedgerID"), ledgerId}, {QStringLiteral("CCID"), ccId}},
                  db::Where().eq(QStringLiteral("FeesID"), feesId));
}

// The student, a member of BSc(21/22) SEM 1, joined to TUITION and LAB from June 2021.
inline void joinTuitionAndLab(db::Connection &company, qint64 studentId)
{
    joinings::enrol(company, studentId);
    db::Transaction transaction(company);
    fees::FeesJoinings::Joining joining = joinings::generalJoining(
        studentId, JoiningDate, {joinings::head(Tuition, JoiningDate), joinings::head(Lab, JoiningDate)});
    fees::FeesJoinings::SaveJoining(transaction, joining);
    transaction.commit();
}

inline void fillSchool(db::Connection &company)
{
    classschool::fill(company);
    {
        db::Transaction transaction(company);
        if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCostCentre WHERE CCID = ?"), {LabCostCentre})
                .toLongLong()
            == 0)
            db::insertRow(company, QStringLiteral("tblCostCentre"),
                          {{QStringLiteral("CCID"), LabCostCentre}, {QStringLiteral("CCName"), "COLLEGE LAB"}});
        headLedger(company, Tuition, TuitionLedger, QStringLiteral("TUITION FEES"), 1);
        headLedger(company, Lab, LabLedger, QStringLiteral("LAB FEES"), LabCostCentre);
        transaction.commit();
    }
    joinTuitionAndLab(company, Arun);
    joinTuitionAndLab(company, Bindu);
}

// The student's pending lines as of the fees date, as the receipt grid lists them.
inline QList<fees::mdlFees::PendingFeeLine> pendingLines(db::Connection &company, qint64 studentId,
                                                         const QDate &feesDate = AugustEnd,
                                                         const QDate &vchDate = ReceiptDate)
{
    return fees::mdlFees::PendingFees(
        company,
        {.students = fees::mdlFees::StudentScope::one(studentId), .feesDate = feesDate, .voucherDate = vchDate});
}

// A pending line as the grid takes it: the whole payable received, the whole fine paid.
using joinings::receiptLine;

// A new cash receipt of the student (Arun by default) of the voucher type Fees Receipt,
// taken by Clerk, with every pending line as of the fees date received in full.
inline fees::FeesReceiptEntry receiptFor(db::Connection &company, qint64 studentId = Arun,
                                         const QDate &feesDate = AugustEnd, const QDate &vchDate = ReceiptDate)
{
    fees::FeesReceiptEntry entry;
    entry.vchTypeId = FeesReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.feesDate = feesDate;
    entry.vchDate = vchDate;
    entry.studentId = studentId;
    entry.admissionNo = QString::number(100 + studentId);
    entry.classId = BScClass;
    entry.className = QStringLiteral("BSc(21/22)");
    entry.division = QStringLiteral("A");
    entry.semesterId = Sem1;
    entry.staffId = Clerk;
    entry.chequeDate = vchDate;
    entry.collectedDate = vchDate;
    entry.narration = QStringLiteral("Fees to August");
    entry.primaryCostCentres = QStringLiteral("1,2");
    for (const fees::mdlFees::PendingFeeLine &pending : pendingLines(company, studentId, feesDate, vchDate))
        entry.lines.append(receiptLine(pending));
    return entry;
}

// A voucher type of its own under the id and name, copied from the model company's Fees Receipt
// (24) as the voucher-type window copies one, so that its settings read as a receipt type's do.
inline void ownReceiptType(db::Connection &company, qint64 vchTypeId, const QString &name)
{
    const db::Recordset model =
        company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"), {FeesReceiptType});
    QVariantMap copy;
    for (const QString &field : model.fieldNames()) {
        QVariant value = model.value(0, field);
        if (field.compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            value = vchTypeId;
        else if (field.compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            value = name;
        else if (field.compare(QStringLiteral("ParentID"), Qt::CaseInsensitive) == 0)
            value = FeesReceiptType;
        copy.insert(field, value);
    }
    db::insertRow(company, QStringLiteral("tblVchType"), copy);
}

// Receipts of the voucher type, one for each of the student's first pending lines as of
// August's end (count of them), saved through the receipt save; their ids.
inline QList<qint64> receiptsOfType(db::Connection &company, qint64 vchTypeId, const QString &vchType,
                                    qint64 studentId, int count)
{
    const fees::FeesReceiptEntry listed = receiptFor(company, studentId);
    QList<qint64> ids;
    for (int i = 0; i < count; ++i) {
        fees::FeesReceiptEntry entry = listed;
        entry.vchTypeId = vchTypeId;
        entry.vchType = vchType;
        entry.lines = {listed.lines.at(i)};
        db::Transaction transaction(company);
        ids.append(fees::SaveFeesReceipt(transaction, entry).vchId);
        transaction.commit();
    }
    return ids;
}

// The entry's lines of one fee head, in grid order.
inline QList<fees::FeesReceiptLine> linesOfHead(const fees::FeesReceiptEntry &entry, qint64 feesId)
{
    QList<fees::FeesReceiptLine> lines;
    for (const fees::FeesReceiptLine &line : entry.lines)
        if (line.feesId == feesId)
            lines.append(line);
    return lines;
}

} // namespace tavrin::test::receipts
