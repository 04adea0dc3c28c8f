#pragma once

#include "ClassSchool.h"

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

#include <stdexcept>

// Fees joinings of the small school (ClassSchool.h), and the receipts and credits that settle
// their dues.
namespace tavrin::test::joinings {

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
// The fee receipt's voucher kind and the base voucher type of it.
inline constexpr qint64 FeesReceiptType = 24;

// The student becomes a member of the class semester, naming no joining yet.
inline void enrol(db::Connection &company, qint64 studentId, qint64 classId = classschool::BScClass,
                  qint64 semesterId = classschool::Sem1)
{
    classschool::insert(company, "tblClassStudents",
                        {{"ClassID", classId},
                         {"StudentID", studentId},
                         {"SemesterID", semesterId},
                         {"SemStartDate", QDate(2021, 6, 1)},
                         {"SemEndDate", QDate(2022, 5, 31)},
                         {"RollNUmber", studentId},
                         {"SLNo", studentId},
                         {"FeesJoiningID", 0},
                         {"Deactive", 0}});
}

// A head of the school as the joining window's grid holds it: its name, period and cost
// centre as the fee master gives them.
inline fees::FeesJoinings::JoinedHead head(qint64 feesId, const QDate &fromDate, const char *joined = "YES")
{
    using namespace classschool;
    const char *name = feesId == Tuition ? "TUITION"
        : feesId == Admission            ? "ADMISSION"
        : feesId == Library              ? "LIBRARY"
                                         : "LAB";
    const char *period = feesId == Admission ? "First Time" : feesId == Library ? "Yearly" : "Monthly";
    return {.feesId = feesId,
            .feesName = QString::fromLatin1(name),
            .joined = QString::fromLatin1(joined),
            .fromDate = fromDate,
            .period = QString::fromLatin1(period),
            .ccId = 1};
}

// A new joining of GENERAL 2021 for the student in BSc(21/22) SEM 1, made by Anil on the
// date, with the heads given.
inline fees::FeesJoinings::Joining generalJoining(qint64 studentId, const QDate &vchDate,
                                                  const QList<fees::FeesJoinings::JoinedHead> &heads)
{
    fees::FeesJoinings::Joining joining;
    joining.vchTypeId = fees::FeesJoinings::FeesJoiningKind;
    joining.vchDate = vchDate;
    joining.studentId = studentId;
    joining.fsId = classschool::GeneralStructure;
    joining.classId = classschool::BScClass;
    joining.semesterId = classschool::Sem1;
    joining.division = QStringLiteral("A");
    joining.staffId = classschool::Anil;
    joining.userName = QStringLiteral("ADMIN");
    joining.heads = heads;
    return joining;
}

// Every head of GENERAL 2021 joined from the date's month.
inline fees::FeesJoinings::Joining fullGeneralJoining(qint64 studentId, const QDate &from)
{
    using namespace classschool;
    return generalJoining(studentId, from,
                          {head(Tuition, from), head(Admission, from), head(Library, from), head(Lab, from)});
}

// A pending line as the receipt grid takes it: the whole payable received, the whole fine paid.
inline fees::FeesReceiptLine receiptLine(const fees::mdlFees::PendingFeeLine &pending)
{
    fees::FeesReceiptLine line;
    line.feesId = pending.feesId;
    line.feesName = pending.feesName;
    line.period = pending.period;
    line.dueDate = pending.dueDate;
    line.fine = pending.fine;
    line.discount = pending.discount;
    line.concession = pending.concession;
    line.fees = pending.fees;
    line.feesPayable = pending.feesPayable;
    line.finePaid = pending.fine;
    line.amount = pending.feesPayable - pending.discount;
    line.showInPrint = pending.showInPrint.trimmed() == QStringLiteral("1")
        || pending.showInPrint.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    line.ledgerId = pending.ledgerId.isNull() ? 0 : pending.ledgerId.toLongLong();
    line.fsId = pending.fsId;
    line.fjId = pending.fjId;
    line.ccId = pending.ccId;
    line.concessionPer = pending.concessionPer;
    line.concessionId = pending.concessionId;
    line.feesDueDate = pending.feesDueDate;
    line.classId = pending.classId;
    line.semesterId = pending.semesterId;
    line.feesDate = pending.feesDate;
    line.fjVchtypeId = pending.fjVchtypeId;
    line.fineFsId = pending.fineFsId;
    line.actualFee = pending.netDue;
    return line;
}

// The head's own income ledger ("<HEAD> INCOME", 6100 + its id, under Direct Incomes), as the
// fee-head window makes one, unless the head already has a ledger: the receipt save refuses a
// head without one.
inline void incomeLedgerOf(db::Connection &company, qint64 feesId)
{
    if (company.scalar(QStringLiteral("SELECT COALESCE(LedgerID, 0) FROM tblFees WHERE FeesID = ?"), {feesId})
            .toLongLong()
        > 0)
        return;
    constexpr qint64 DirectIncomes = 7;
    const qint64 ledgerId = 6100 + feesId;
    const QString name = company.scalar(QStringLiteral("SELECT FeesName FROM tblFees WHERE FeesID = ?"), {feesId})
                             .toString()
        + QStringLiteral(" INCOME");
    const QString group =
        company.scalar(QStringLiteral("SELECT AccountGroup FROM tblAccountGroup WHERE AccountGroupID = ?"),
                       {DirectIncomes})
            .toString();
    db::Transaction transaction(company);
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), ledgerId},
                   {QStringLiteral("LAliasName"), name},
                   {QStringLiteral("LName"), name},
                   {QStringLiteral("AccountGroupID"), DirectIncomes},
                   {QStringLiteral("GroupName"), group},
                   {QStringLiteral("ACTIVESTATUS"), 1}});
    db::updateRow(company, QStringLiteral("tblFees"), {{QStringLiteral("LedgerID"), ledgerId}},
                  db::Where().eq(QStringLiteral("FeesID"), feesId));
    transaction.commit();
}

// The due a fixture's receipt settles: the student's due of the head under a document (a fees
// joining, an opening or extra-fees voucher: its voucher type and VchID), of the due month when
// one is named, else the first the counter lists.
struct ReceiptDue
{
    qint64 studentId = 0;
    qint64 documentType = fees::FeesJoinings::FeesJoiningKind;
    qint64 documentId = 0;
    qint64 feesId = 0;
    QString dueMonth;
};

// A cash receipt of the voucher type Fees Receipt dated 1 September 2021, taken by the clerk,
// settling the due in full as the fee counter lists it (every due to May 2022 listed), saved
// through the receipt's own save and, when asked, cancelled through its cancellation, in one
// transaction; the receipt's VchID. The head is given its income ledger first.
inline qint64 payDue(db::Connection &company, const ReceiptDue &due, bool cancelled = false)
{
    incomeLedgerOf(company, due.feesId);
    const QDate vchDate(2021, 9, 1);
    fees::FeesReceiptEntry entry;
    entry.vchTypeId = FeesReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.feesDate = QDate(2022, 5, 31);
    entry.vchDate = vchDate;
    entry.studentId = due.studentId;
    entry.admissionNo = QString::number(100 + due.studentId);
    entry.staffId = classschool::Clerk;
    entry.chequeDate = vchDate;
    entry.collectedDate = vchDate;
    for (const fees::mdlFees::PendingFeeLine &pending : fees::mdlFees::PendingFees(
             company, {.students = fees::mdlFees::StudentScope::one(due.studentId),
                       .feesDate = entry.feesDate,
                       .voucherDate = vchDate}))
        if (entry.lines.isEmpty() && pending.feesId == due.feesId && pending.fjId == due.documentId
            && pending.fjVchtypeId == due.documentType && (due.dueMonth.isEmpty() || pending.dueDate == due.dueMonth)) {
            entry.lines.append(receiptLine(pending));
            entry.classId = pending.classId;
            entry.semesterId = pending.semesterId;
        }
    if (entry.lines.isEmpty())
        throw std::logic_error("payDue: the student owes no such due");
    db::Transaction transaction(company);
    const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
    if (cancelled)
        fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                {.vchTypeId = entry.vchTypeId,
                                 .vchType = entry.vchType,
                                 .vchId = saved.vchId,
                                 .vchNo = QString::number(saved.vchNo)});
    transaction.commit();
    return saved.vchId;
}

// A fee receipt of the student settling the joining's August 2021 due of a monthly head (the
// due of a yearly or first-time one), saved through the receipt save; its VchID.
inline qint64 addReceipt(db::Connection &company, qint64 studentId, qint64 joiningId, qint64 feesId, bool cancelled)
{
    const bool monthly = feesId == classschool::Tuition || feesId == classschool::Lab;
    return payDue(company,
                  {.studentId = studentId,
                   .documentId = joiningId,
                   .feesId = feesId,
                   .dueMonth = monthly ? QStringLiteral("August/2021") : QString()},
                  cancelled);
}

// A receipt of the student with one line naming the head's due of a document (its voucher type
// and VchID), written by hand: only for a line no save writes (a receipt of one student against
// another's document, or naming a voucher type the document is not of), which the code must
// still not count; its VchID.
inline qint64 addForeignReceipt(db::Connection &company, qint64 studentId, qint64 documentType, qint64 documentId,
                                qint64 feesId)
{
    const qint64 vchId =
        company.scalar(QStringLiteral("SELECT COALESCE(MAX(VchID), 0) FROM tblFeesReceipt")).toLongLong() + 1;
    classschool::insert(company, "tblFeesReceipt",
                        {{"VchID", vchId},
                         {"VchNO", vchId},
                         {"VchDate", QDate(2021, 9, 1)},
                         {"StudentID", studentId},
                         {"ClassID", classschool::BScClass},
                         {"SemesterID", classschool::Sem1},
                         {"TotalAmount", 100},
                         {"Cancelled", 0},
                         {"VchtypeID", FeesReceiptType}});
    classschool::insert(company, "tblFeesReceiptDetails",
                        {{"VchID", vchId},
                         {"FeesID", feesId},
                         {"FeesJID", documentId},
                         {"FJVchtypeID", documentType},
                         {"FSID", documentType == fees::FeesJoinings::FeesJoiningKind ? classschool::GeneralStructure
                                                                                     : documentId},
                         {"FJClassID", classschool::BScClass},
                         {"FJSemID", classschool::Sem1},
                         {"DueDate", "August/2021"},
                         {"Amount", 100}});
    return vchId;
}

// A credit of another voucher type (a receipt's, by default) against the joining's due of the
// head, written by hand with no receipt line naming the joining, as rows older than the
// receipts' identities stand (a receipt save writes the line beside the credit): the joining's
// look at the fee history's credits is tested apart from its look at the receipt lines.
inline void addCredit(db::Connection &company, qint64 studentId, qint64 joiningId, qint64 feesId, double amount,
                      qint64 vchTypeId = FeesReceiptType)
{
    classschool::insert(company, "tblFeesHistory",
                        {{"VchTypeID", vchTypeId},
                         {"RefNO", 900 + joiningId},
                         {"FJID", joiningId},
                         {"FJVchtypeID", fees::FeesJoinings::FeesJoiningKind},
                         {"StudentID", studentId},
                         {"CCID", 1},
                         {"ClassID", classschool::BScClass},
                         {"SemesterID", classschool::Sem1},
                         {"FSID", classschool::GeneralStructure},
                         {"FeesID", feesId},
                         {"Amountc", amount},
                         {"Amountd", 0},
                         {"DueDate", "August/2021"},
                         {"Period", "Monthly"},
                         {"VchDate", QDate(2021, 9, 1)}});
}

} // namespace tavrin::test::joinings
