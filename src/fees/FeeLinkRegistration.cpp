#include "FeeLinkRegistration.h"

#include "FeesHistory.h"
#include "JoiningDues.h"
#include "PendingDues.h"
#include "frmFeesReceipt.h"

#include "students/FeeLink.h"

namespace tavrin::fees {

namespace {

// What a student still owes at a date, reckoned from the documents that charged him, fines
// to the same date: the certificate's fee check.
students::PendingDueList pendingDues(db::Connection &company, qint64 studentId, const QDate &asOf)
{
    const mdlFees::JoiningDues reckoned = mdlFees::FillPendingFeesFromJoinings(company, studentId, asOf, asOf);
    students::PendingDueList list;
    list.message = reckoned.message;
    if (reckoned.headWithoutLedger)
        list.notice = QString::fromLatin1(mdlFees::NoLedgerText);
    list.dues.reserve(reckoned.rows.size());
    for (const mdlFees::JoiningDue &due : reckoned.rows)
        list.dues.append({.feesId = due.feesId,
                          .feesName = due.cells[1],
                          .period = due.cells[2],
                          .dueDate = due.cells[3],
                          .amountDue = due.amountDue});
    return list;
}

} // namespace

void registerFeeLink()
{
    students::FeeLink::setPostFeesHistory(&mdlFees::PostFeesHistory);
    students::FeeLink::setPendingDues(&pendingDues);
    students::FeeLink::setOpenFeesReceipt(&OpenNewFeesReceipt);
}

} // namespace tavrin::fees
