#include "FeeLinkRegistration.h"

#include "FeesHistory.h"
#include "PendingDues.h"
#include "frmFeesReceipt.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

namespace tavrin::fees {

namespace {

// What a student still owes at a date, per fee head and month, as the fee counter would bill
// him that day: every cost centre, fines reckoned to the same date.
QList<students::PendingDue> pendingDues(db::Connection &company, qint64 studentId, const QDate &asOf)
{
    const QList<mdlFees::PendingFeeLine> lines = mdlFees::PendingFees(
        company,
        {.students = mdlFees::StudentScope::one(studentId),
         .feesDate = asOf,
         .voucherDate = asOf,
         .costCentres = {},
         .avoidNegativeBalance = shell::globalSettings().AvoidNegativeBalance});
    QList<students::PendingDue> dues;
    dues.reserve(lines.size());
    for (const mdlFees::PendingFeeLine &line : lines)
        dues.append(
            {.feesId = line.feesId, .feesName = line.feesName, .dueDate = line.dueDate, .amountDue = line.feesPayable});
    return dues;
}

} // namespace

void registerFeeLink()
{
    students::FeeLink::setPostFeesHistory(&mdlFees::PostFeesHistory);
    students::FeeLink::setPendingDues(&pendingDues);
    students::FeeLink::setOpenFeesReceipt(&OpenNewFeesReceipt);
}

} // namespace tavrin::fees
