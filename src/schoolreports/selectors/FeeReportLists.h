#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace tavrin::reports {
class frmAccDisplay;
}

namespace tavrin::schoolreports {

// What the fee selector hands to the lists it builds itself: its criteria as values, never as
// SQL text. Every field goes into the query as a bound value.
struct FeeListCriteria {
    QDate fromDate, toDate;
    QString mop;                // the text of cboMOP; "All" with any blanks = no condition
    QList<qint64> costCentres;  // empty = no cost-centre condition
    QString userName;           // the chosen user; empty for "<All Users>" (index 0)
    QString listText;           // the selected entry text of cboCourse, for titles
    QDate dueFrom, dueTo;       // due-date range (pending by due date)
    qint64 classId = 0;         // 0 = "<ALL>"
    qint64 semesterId = 0;      // 0 = "<All>"
    QList<qint64> feeHeads;     // ticked fee heads; empty = every fee head
    bool showZeroAndNegative = false;
};

bool IsUserWiseReceiptNode(const QString &nodeKey);
bool IsFeeHeadTotalsNode(const QString &nodeKey);
inline constexpr char PendingByDueDateNode[] = "FeesPendingReportDueDate";

// The node keys of the lists built here.
inline constexpr char UserWiseReceiptNode[] = "User Wise Fees Receipt";
inline constexpr char UserWiseReceiptDueDateNode[] = "User Wise Fees Receipt Due Date";
inline constexpr char UserWiseReceiptCancelledNode[] = "User Wise Fees Receipt Cancelled";
inline constexpr char UserWiseReceiptConsolidatedNode[] = "Consolidated User Wise Fees Receipt";
inline constexpr char FeeHeadTotalsNode[] = "Fees Head wise Receipt";
inline constexpr char FeeHeadTotalsUserWiseNode[] = "Fees Head wise Receipt User Wise";

// A list's SELECT with the values it binds, in their order.
struct FeeListQuery
{
    QString sql;
    QVariantList binds;
};

// The queries the lists run; a node that is none of the user-wise lists gives an empty query.
FeeListQuery UserWiseReceiptQuery(const QString &nodeKey, const FeeListCriteria &c);
FeeListQuery FeeHeadTotalsQuery(const QString &nodeKey, const FeeListCriteria &c);
FeeListQuery PendingByDueDateQuery(const FeeListCriteria &c);
// The fee-head totals' title, in capitals, as the report window and the layout give it.
QString FeeHeadTotalsTitle(const FeeListCriteria &c);

// Each fills the (not yet shown) window; false when its query failed: the window has told
// the user, and the caller closes the window without showing it.
bool ShowUserWiseReceipts(reports::frmAccDisplay &window, const QString &nodeKey, const FeeListCriteria &c);
bool ShowFeeHeadTotals(reports::frmAccDisplay &window, const QString &nodeKey, const FeeListCriteria &c);
bool ShowPendingByDueDate(reports::frmAccDisplay &window, const FeeListCriteria &c);
// The fee-head totals on the plain-paper layout, previewed; throws on failure. onClosed runs
// when the layout's preview closes (the selector puts the focus back on its tree).
void PrintFeeHeadTotals(const QString &nodeKey, const FeeListCriteria &c, std::function<void()> onClosed = {});

} // namespace tavrin::schoolreports
