/*
 * Runs one fee report request from the fee selector. RunFeeReport branches on the report kind:
 * three kinds fill a list window through showList, the plain-paper totals open no report window
 * here, and the remaining kinds are drawn by drawMethod on the window that ShowOnNewWindow
 * supplies. The kind and the record held in the criteria variant have to agree, because each
 * branch takes out one fixed record type. A list window is filled before it is shown, so a failed
 * query leaves nothing on the screen.
 */
#include "FeeReportRequest.h"

#include "reports/ReportWindows.h"
#include "reports/frmAccDisplay.h"
#include "shell/UserAction.h"
#include "shell/frmMDIMain.h"

#include <memory>

namespace tavrin::schoolreports {

namespace {

// std::get throws std::bad_variant_access when the variant holds another record than the case
// names. A StudentWisePending request left with the default criteria, a FeesJoinedCriteria, would
// throw before its report function is entered.
void drawMethod(reports::frmAccDisplay &window, const FeeReportRequest &request)
{
    const FeeReportCriteria &c = request.criteria;
    switch (request.report) {
    case FeeReport::StudentWiseFeesJoined: StudentWiseFeesJoined(window, std::get<FeesJoinedCriteria>(c)); break;
    case FeeReport::CourseWiseFeesJoined: CourseWiseFeesJoined(window, std::get<FeesJoinedCriteria>(c)); break;
    case FeeReport::ClassWiseFeesJoined:
        ClassWiseFeesJoined(window, std::get<FeesJoinedCriteria>(c), request.heading);
        break;
    case FeeReport::FeeConcessionStudents:
        FeeConcessionStudents(window, std::get<FeesJoinedCriteria>(c), request.heading);
        break;
    case FeeReport::StudentWiseFeesPayment: StudentWiseFeesPayment(window, std::get<PaymentListCriteria>(c)); break;
    case FeeReport::StudentCategoryWiseFeesReceipt:
        StudentCategoryWiseFeesReceipt(window, std::get<FeeGroupCriteria>(c));
        break;
    case FeeReport::StudentwiseReceiptSummary:
        StudentwiseReceiptSummary(window, std::get<ReceiptLineCriteria>(c));
        break;
    case FeeReport::FeesHeadwiseReceiptSummary:
        FeesHeadwiseReceiptSummary(window, std::get<ReceiptLineCriteria>(c));
        break;
    case FeeReport::FeesHeadwiseReceiptDetailed:
        FeesHeadwiseReceiptDetailed(window, std::get<ReceiptLineCriteria>(c));
        break;
    case FeeReport::CourseCategoryFeeHeadWiseFeesPayment:
        CourseCategoryFeeHeadWiseFeesPayment(window, std::get<CategoryCollectionCriteria>(c));
        break;
    case FeeReport::ClassStudentWiseFeesPayment:
        ClassStudentWiseFeesPayment(window, std::get<PaymentListCriteria>(c), request.dateType, request.className,
                                    request.feesName);
        break;
    case FeeReport::CourseStudentWiseFeesPayment:
        CourseStudentWiseFeesPayment(window, std::get<PaymentListCriteria>(c), request.dateType);
        break;
    case FeeReport::BusFeePaymentMonthWise:
        BusFeePaymentMonthWise(window, std::get<BusFeeCriteria>(c), request.heading);
        break;
    case FeeReport::BusNoWiseFeeReport: BusNoWiseFeeReport(window, std::get<BusFeeCriteria>(c), request.heading); break;
    case FeeReport::BusFeePendingMonthWise:
        BusFeePendingMonthWise(window, std::get<BusFeeCriteria>(c), request.heading);
        break;
    case FeeReport::StudentWisePending: StudentWisePending(window, std::get<StudentPendingCriteria>(c)); break;
    case FeeReport::NewFeesPendingReportFeesHistoryWise:
        NewFeesPendingReportFeesHistoryWise(window, std::get<PendingCriteria>(c));
        break;
    case FeeReport::NewFeesPendingReportClassWise:
        NewFeesPendingReportClassWise(window, std::get<PendingCriteria>(c));
        break;
    // RunFeeReport returns for these four kinds before it reaches this function. They are listed
    // so that the switch names every value of the enum; a new kind needs its own case here or
    // there.
    case FeeReport::UserWiseReceipts:
    case FeeReport::FeeHeadTotals:
    case FeeReport::FeeHeadTotalsOnPaper:
    case FeeReport::PendingByDueDate: break;
    }
}

// A list the selector builds: the window is shown only when its query ran.
void showList(const std::function<bool(reports::frmAccDisplay &)> &fill)
{
    // The unique_ptr owns the window while it is filled, so a false result or an exception from
    // fill destroys it unseen.
    auto window = std::make_unique<reports::frmAccDisplay>();
    if (!fill(*window))
        return;
    // Ownership is given up only after the fill has succeeded. From here the pointer no longer
    // deletes the window, which goes to the main window as a child or, where there is none, is
    // shown by itself.
    reports::frmAccDisplay *shown = window.release();
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(shown);
    else
        shown->show();
    shown->activateWindow();
    shown->setFocus(Qt::OtherFocusReason);
}

} // namespace

void RunFeeReport(const FeeReportRequest &request)
{
    switch (request.report) {
    case FeeReport::UserWiseReceipts: {
        const auto &c = std::get<FeeListCriteria>(request.criteria);
        // The lambda holds references to the request and its criteria. That works because showList
        // calls it before returning and does not keep it.
        showList([&](reports::frmAccDisplay &window) { return ShowUserWiseReceipts(window, request.nodeKey, c); });
        return;
    }
    case FeeReport::FeeHeadTotals: {
        const auto &c = std::get<FeeListCriteria>(request.criteria);
        showList([&](reports::frmAccDisplay &window) { return ShowFeeHeadTotals(window, request.nodeKey, c); });
        return;
    }
    case FeeReport::FeeHeadTotalsOnPaper:
        PrintFeeHeadTotals(request.nodeKey, std::get<FeeListCriteria>(request.criteria), request.onClosed);
        return;
    case FeeReport::PendingByDueDate: {
        const auto &c = std::get<FeeListCriteria>(request.criteria);
        showList([&](reports::frmAccDisplay &window) { return ShowPendingByDueDate(window, c); });
        return;
    }
    // Any kind without a case above falls through to drawMethod, including one newly added to the
    // enum.
    default: break;
    }
    reports::ShowOnNewWindow([&](reports::frmAccDisplay &window) { drawMethod(window, request); });
}

} // namespace tavrin::schoolreports
