#pragma once

#include "schoolreports/FeeCollection.h"
#include "schoolreports/FeePending.h"
#include "schoolreports/FeesJoined.h"
#include "schoolreports/BusReports.h"
#include "FeeReportLists.h"

#include <QString>

#include <functional>
#include <variant>

// What the fee selector's Show asks for: one report with its values, run apart from the
// selector so that what each report node asks for can be seen without drawing it.
namespace tavrin::schoolreports {

enum class FeeReport {
    StudentWiseFeesJoined,
    CourseWiseFeesJoined,
    ClassWiseFeesJoined,
    FeeConcessionStudents,
    StudentWiseFeesPayment,
    StudentCategoryWiseFeesReceipt,
    StudentwiseReceiptSummary,
    FeesHeadwiseReceiptSummary,
    FeesHeadwiseReceiptDetailed,
    CourseCategoryFeeHeadWiseFeesPayment,
    ClassStudentWiseFeesPayment,
    CourseStudentWiseFeesPayment,
    BusFeePaymentMonthWise,
    BusNoWiseFeeReport,
    BusFeePendingMonthWise,
    StudentWisePending,
    NewFeesPendingReportFeesHistoryWise,
    NewFeesPendingReportClassWise,
    // The lists the selector builds itself (FeeReportLists.h).
    UserWiseReceipts,
    FeeHeadTotals,
    FeeHeadTotalsOnPaper,
    PendingByDueDate,
};

using FeeReportCriteria =
    std::variant<FeesJoinedCriteria, ReceiptLineCriteria, PaymentListCriteria, CategoryCollectionCriteria,
                 FeeGroupCriteria, StudentPendingCriteria, PendingCriteria, BusFeeCriteria, FeeListCriteria>;

struct FeeReportRequest
{
    FeeReport report = FeeReport::StudentWiseFeesJoined;
    // The selector's node the request comes from.
    QString nodeKey;
    // The record the report takes (the one its function names).
    FeeReportCriteria criteria;
    // The heading or caption the method takes, where it takes one.
    QString heading;
    // The payment lists: the date type as the selector shows it, and the names that caption
    // the class list.
    QString dateType;
    QString className;
    QString feesName;
    // The plain-paper totals: runs when their preview closes.
    std::function<void()> onClosed;
};

// Runs a request: the report drawn on a new report window, shown and focused (a list whose
// query failed has told why and shows no window); the fee-head totals on plain paper open only
// their preview. Throws what the plain-paper layout throws.
void RunFeeReport(const FeeReportRequest &request);

using FeeReportRunner = std::function<void(const FeeReportRequest &)>;

} // namespace tavrin::schoolreports
