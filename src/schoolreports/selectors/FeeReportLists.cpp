/*
 * Builds and shows the fee report lists: receipts by user, totals by fee head, and pending fees by
 * due date. For each, a query function composes SQL and binds from the criteria, and a show
 * function runs it through the report window, then sets totals, header and widths on the filled
 * grid. The grid is addressed by column position, so a change to a SELECT's columns must be
 * carried into the header, totals and widths that go with it. The fee-head totals can also be
 * printed, using the same query and title as on screen.
 */
#include "FeeReportLists.h"

#include "rptFeesHeadWiseReport.h"

#include "schoolreports/SchoolReportFrame.h"

#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QSet>
#include <QToolBar>

#include <cmath>

namespace tavrin::schoolreports {

namespace {

// The report-type keys of the lists built here end in the selector's name; the fee-head
// totals' key starts with its caption.
const QString SelectorName = QStringLiteral("frmFeesReport");
const QString SelectorCaption = QStringLiteral("FeesReport");

// The report grid keeps one empty column at the right of a list: the headers name the
// query's columns, and the widths end with that column's 0.
QString withEmptyColumn(const QString &header)
{
    // The trailing bar opens one more, nameless column. ReceiptHeader has 12 names and so becomes
    // 13 columns, which is the number of entries in ReceiptWidths.
    return header + u'|';
}

void add(FeeListQuery &query, const QString &sql)
{
    query.sql += sql;
}

// Text and values are appended together, which keeps the positional placeholders in step with the
// binds; a condition's SQL must not be added without its values.
void add(FeeListQuery &query, const Condition &condition)
{
    query.sql += condition.sql;
    query.binds += condition.binds;
}

// The chosen user's receipts; every user's without one.
Condition userCondition(const FeeListCriteria &c)
{
    // The empty condition adds neither text nor a value, so callers can add the result without
    // testing it.
    if (c.userName.isEmpty())
        return {};
    return {QStringLiteral(" AND tblFeesReceipt.UserName = ?"), {c.userName}};
}

Condition mopCondition(const FeeListCriteria &c)
{
    return MopCondition(c.mop, QStringLiteral("tblFeesReceipt.MOP"));
}

Condition receiptLineCostCentres(const FeeListCriteria &c)
{
    // The cost centre is tested on the receipt's lines and not on the receipt, so the sums cover
    // only the matching lines: a receipt with 300 in a chosen centre and 200 in another is listed
    // with 300.
    return CostCentreCondition(c.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
}

// How a user-wise list is drawn after its rows: totals, date columns, header and widths.
struct UserWiseLayout
{
    QString title;
    // Column positions counted from 0: in the receipt list VchNo is 0, so 7 to 11 are Fees to
    // TotalAmount.
    QList<int> totals;
    // Positions of the date columns, separated by commas; empty when the list has none.
    QString dateColumns;
    QString header;
    // One width per header name and a closing 0 for the empty column.
    QList<double> widths;
};

// The names label the columns by position, so they must stay in the order UserWiseReceiptQuery
// selects them for the two lists that include a semester.
const QString ReceiptHeader = QStringLiteral(
    "<VchNo|<VchDate|<FeesDate|<AdmissionNo|<StudentName|<ClassName|<Semester|>Fees|>Fine|>Concession|>Discount|>"
    "TotalAmount");
const QList<double> ReceiptWidths{0.05, 0.1, 0.1, 0.15, 0.25, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0};

// The last return takes whatever key the three tests leave over, which is the consolidated list as
// long as the caller has checked the key with IsUserWiseReceiptNode first.
UserWiseLayout userWiseLayout(const QString &nodeKey, const FeeListCriteria &c)
{
    if (nodeKey == QLatin1String(UserWiseReceiptNode))
        return {QStringLiteral("User Wise Fees Receipt : ") + c.listText + QStringLiteral(" MOP: ") + c.mop,
                {7, 8, 9, 10, 11},
                QStringLiteral("1,2"),
                ReceiptHeader,
                ReceiptWidths};
    if (nodeKey == QLatin1String(UserWiseReceiptDueDateNode))
        return {QStringLiteral("User Wise Fees Receipt : ") + c.listText + QStringLiteral("    MOP : ") + c.mop
                    + QStringLiteral("     DueDate: ") + PeriodText(c.fromDate, c.toDate),
                {7, 8, 9, 10, 11},
                QStringLiteral("1,2"),
                ReceiptHeader,
                ReceiptWidths};
    // This list has no semester and no fees column, so its amounts start at column 6 instead of 7.
    if (nodeKey == QLatin1String(UserWiseReceiptCancelledNode))
        return {QStringLiteral("User Wise Cancelled Fees Receipt : ") + c.listText + QStringLiteral(" MOP: ") + c.mop,
                {6, 7, 8, 9},
                QStringLiteral("1,2"),
                QStringLiteral("<VchNo|<VchDate|<FeesDate|<AdmissionNo|<StudentName|<ClassName|>Fine|>Concession|>"
                               "Discount|>TotalAmount"),
                {0.05, 0.1, 0.1, 0.15, 0.25, 0.1, 0.1, 0.1, 0.1, 0.1, 0}};
    return {QStringLiteral("User Wise Fees Receipt Consolidated: ") + c.listText + QStringLiteral(" From : ")
                + DateText(c.fromDate) + QStringLiteral(" To : ") + DateText(c.toDate) + QStringLiteral(" MOP: ")
                + c.mop,
            {1, 2, 3, 4, 5},
            QString(),
            QStringLiteral("<User|>Fees|>Fine|>Concession|>Discount|>Fees"),
            {0.2, 0.15, 0.15, 0.15, 0.15, 0.15, 0}};
}

// The receipt's student, class and semester columns the receipt lists share, with their
// amounts.
const QString ReceiptColumns = QStringLiteral(
    "SELECT tblFeesReceipt.VchNo, tblFeesReceipt.VchDate, tblFeesReceipt.FeesDate, tblStudent.AdmissionNo, ");
// The amounts are summed over a receipt's lines, so the other selected columns have to be grouped
// on. A column added to ReceiptColumns belongs here too, as the lists with a semester add
// tblSemester.Semester.
const QString ReceiptGroup = QStringLiteral(
    " GROUP BY tblFeesReceipt.VchNo, tblFeesReceipt.VchDate, tblFeesReceipt.FeesDate, tblStudent.AdmissionNo, "
    "tblStudent.StudentName, tblStudent.MiddleName, tblStudent.LastName, tblClassMaster.ClassName");

// A balance above 0 is one that does not round to 0 in the company's decimals.
double halfLeastAmount()
{
    // With 2 decimals this is 0.5 * 0.01 = 0.005, so a balance of 0.004 counts as zero and one of
    // 0.005 does not; with 0 decimals the limit is 0.5.
    return 0.5 * std::pow(10.0, -vouchertypes::amountDecimals());
}

bool fill(reports::frmAccDisplay &window, const FeeListQuery &query, const QString &title, const QString &key,
          const FeeListCriteria &c)
{
    return window.FillExcelReport(query.sql, query.binds, title, key, c.fromDate, c.toDate);
}

} // namespace

bool IsUserWiseReceiptNode(const QString &nodeKey)
{
    for (const char *node : {UserWiseReceiptNode, UserWiseReceiptDueDateNode, UserWiseReceiptCancelledNode,
                             UserWiseReceiptConsolidatedNode})
        if (nodeKey == QLatin1String(node))
            return true;
    return false;
}

bool IsFeeHeadTotalsNode(const QString &nodeKey)
{
    return nodeKey == QLatin1String(FeeHeadTotalsNode) || nodeKey == QLatin1String(FeeHeadTotalsUserWiseNode);
}

// Composes the query for one of the four user-wise keys; for another key the SQL stays empty, so
// callers check the key beforehand. Conditions may be added in a different order from branch to
// branch, because each brings its own binds.
FeeListQuery UserWiseReceiptQuery(const QString &nodeKey, const FeeListCriteria &c)
{
    FeeListQuery query;
    const QString name = FullNameExpression() + QStringLiteral(" AS StudentName, tblClassMaster.ClassName, ");
    const QString amounts = QStringLiteral(
        "SUM(tblFeesReceiptDetails.Fees) AS Fees, SUM(tblFeesReceiptDetails.FinePaid) AS Fine, "
        "SUM(tblFeesReceiptDetails.ConcessionAmt) AS Concession, SUM(tblFeesReceiptDetails.Discount) AS Discount, "
        "SUM(tblFeesReceiptDetails.Amount) AS Amount ");
    // The joins are inner ones, so a receipt without lines, student or class is not listed. Each
    // line repeats its receipt's row, and the grouping folds these back into one.
    const QString receiptJoins = QStringLiteral(
        "FROM tblFeesReceipt JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID "
        "JOIN tblStudent ON tblStudent.StudentID = tblFeesReceipt.StudentID "
        "JOIN tblClassMaster ON tblClassMaster.ClassID = tblFeesReceipt.ClassID ");
    // Kept apart from the other joins because the cancelled list leaves it out; a cancelled
    // receipt therefore appears even when it has no matching semester.
    const QString withSemester = QStringLiteral(
        "JOIN tblSemester ON tblSemester.SemesterID = tblFeesReceipt.SemesterID ");
    const QString order = QStringLiteral(" ORDER BY tblFeesReceipt.VchDate, tblFeesReceipt.VchNo");

    if (nodeKey == QLatin1String(UserWiseReceiptNode) || nodeKey == QLatin1String(UserWiseReceiptDueDateNode)) {
        add(query,
            ReceiptColumns + name + QStringLiteral("tblSemester.Semester, ") + amounts + receiptJoins + withSemester
                + QStringLiteral("WHERE tblFeesReceipt.Cancelled = 0"));
        add(query, mopCondition(c));
        if (nodeKey == QLatin1String(UserWiseReceiptNode)) {
            add(query, PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), c.fromDate, c.toDate));
            add(query, userCondition(c));
        } else {
            // The period is that of the lines' due months; a line without a due month is in no
            // period.
            add(query, userCondition(c));
            // COALESCE and TRIM bring a null, an empty and a blank due date to the same '', so one
            // test removes them all.
            add(query, QStringLiteral(" AND COALESCE(TRIM(tblFeesReceiptDetails.DueDate), '') <> ''"));
            // Lines are filtered before they are summed, so a receipt shows only the part that
            // falls due in the period: with 500 due in June and 500 in July, a period of June
            // lists it with 500.
            add(query,
                DueMonthCondition(QStringLiteral("tblFeesReceiptDetails.DueDate"),
                                  QStringLiteral("tblFeesReceiptDetails.FeesDate"), c.fromDate, c.toDate));
        }
        add(query, receiptLineCostCentres(c));
        add(query, ReceiptGroup + QStringLiteral(", tblSemester.Semester") + order);
        return query;
    }
    if (nodeKey == QLatin1String(UserWiseReceiptCancelledNode)) {
        // The fine here is summed from pFine, where the other user-wise lists sum FinePaid.
        add(query,
            ReceiptColumns + name
                + QStringLiteral("SUM(tblFeesReceiptDetails.pFine) AS Fine, "
                                 "SUM(tblFeesReceiptDetails.ConcessionAmt) AS Concession, "
                                 "SUM(tblFeesReceiptDetails.Discount) AS Discount, "
                                 "SUM(tblFeesReceiptDetails.Amount) AS Amount ")
                + receiptJoins + QStringLiteral("WHERE tblFeesReceipt.Cancelled = 1"));
        add(query, mopCondition(c));
        add(query, PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), c.fromDate, c.toDate));
        add(query, userCondition(c));
        add(query, receiptLineCostCentres(c));
        add(query, ReceiptGroup + order);
        return query;
    }
    if (nodeKey == QLatin1String(UserWiseReceiptConsolidatedNode)) {
        // One row per user, with the columns in the order of the consolidated header. No semester
        // is shown, but the join still leaves out receipts without one, so these totals cover the
        // same receipts as the detailed list for the same criteria.
        add(query,
            QStringLiteral("SELECT tblFeesReceipt.UserName, SUM(tblFeesReceiptDetails.Fees) AS Fees, "
                           "SUM(tblFeesReceiptDetails.FinePaid) AS Fine, "
                           "SUM(tblFeesReceiptDetails.ConcessionAmt) AS Concession, "
                           "SUM(tblFeesReceiptDetails.Discount) AS TotDiscount, "
                           "SUM(tblFeesReceiptDetails.Amount) AS TotalAmount "
                           "FROM tblFeesReceipt JOIN tblFeesReceiptDetails "
                           "ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID ")
                + withSemester + QStringLiteral("WHERE tblFeesReceipt.Cancelled = 0"));
        add(query, mopCondition(c));
        add(query, PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), c.fromDate, c.toDate));
        add(query, userCondition(c));
        add(query, receiptLineCostCentres(c));
        add(query, QStringLiteral(" GROUP BY tblFeesReceipt.UserName ORDER BY tblFeesReceipt.UserName"));
        return query;
    }
    return query;
}

// The three tables are listed with commas, so the two equalities on VchID and FeesID in the WHERE
// are what joins them; without either, rows would multiply. The count is of receipt lines: a
// receipt with two lines of one head adds 2. Grouping is by name, so heads that share a name come
// out as one row.
FeeListQuery FeeHeadTotalsQuery(const QString &nodeKey, const FeeListCriteria &c)
{
    FeeListQuery query;
    add(query,
        QStringLiteral("SELECT tblFees.FeesName, COUNT(tblFeesReceiptDetails.FeesID) AS Receipts, "
                       "SUM(tblFeesReceiptDetails.Amount) AS Amount "
                       "FROM tblFeesReceipt, tblFeesReceiptDetails, tblFees "
                       "WHERE tblFeesReceipt.Cancelled = 0"));
    add(query, mopCondition(c));
    add(query, QStringLiteral(" AND tblFeesReceipt.VchID = tblFeesReceiptDetails.VchID"));
    add(query, PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), c.fromDate, c.toDate));
    add(query, receiptLineCostCentres(c));
    // The payment condition a second time, as the list was always written; it changes nothing.
    add(query, mopCondition(c));
    // Only the user-wise key looks at the user; under the plain key a chosen user has no effect on
    // the totals.
    if (nodeKey == QLatin1String(FeeHeadTotalsUserWiseNode))
        add(query, userCondition(c));
    add(query,
        QStringLiteral(" AND tblFeesReceiptDetails.FeesID = tblFees.FeesID "
                       "GROUP BY tblFees.FeesName ORDER BY tblFees.FeesName"));
    return query;
}

QString FeeHeadTotalsTitle(const FeeListCriteria &c)
{
    return (QStringLiteral("Fees Report On Heading Wise From  ") + DateText(c.fromDate) + QStringLiteral(" To ")
            + DateText(c.toDate) + QStringLiteral(" MOP: ") + c.mop)
        .toUpper();
}

FeeListQuery PendingByDueDateQuery(const FeeListCriteria &c)
{
    FeeListQuery query;
    // The balance is amountd less amountc, summed: 1000 against 400 leaves 600 due. WHERE 1 = 1
    // gives the optional conditions something to attach their AND to, even when none of them
    // applies.
    add(query,
        QStringLiteral("SELECT st.StudentID, st.AdmissionNo, st.StudentName AS StudentName, cm.ClassName, "
                       "f.FeesName, fp.duedate AS DueDate, SUM(fp.amountd - fp.amountc) AS Due "
                       "FROM vwfeespending fp "
                       "JOIN tblFees f ON f.FeesID = fp.FeesID "
                       "JOIN tblStudent st ON st.StudentID = fp.studentid "
                       "JOIN tblClassMaster cm ON cm.ClassID = fp.classid "
                       "JOIN tblSemester s ON s.SemesterID = fp.semesterid "
                       "WHERE 1 = 1"));
    add(query, IdCondition(c.classId, QStringLiteral("fp.classid")));
    add(query, IdCondition(c.semesterId, QStringLiteral("fp.semesterid")));
    add(query, IdListCondition(c.feeHeads, QStringLiteral("f.FeesID")));
    // Two separate periods: the first is on the entry's voucher date, the second on the day the
    // fee falls due. An entry has to meet both.
    add(query, PeriodCondition(QStringLiteral("fp.vchdate"), c.fromDate, c.toDate));
    add(query, PeriodCondition(QStringLiteral("fp.feesduedate"), c.dueFrom, c.dueTo));
    // The semester is not grouped on, so entries of different semesters with the same student,
    // class, head and due date add up to one balance.
    add(query,
        QStringLiteral(" GROUP BY st.StudentID, st.AdmissionNo, st.StudentName, cm.ClassName, f.FeesName, "
                       "fp.duedate"));
    // The test is on the summed balance, so it has to be a HAVING; in the WHERE it would judge
    // single entries. It also removes negative balances, and asking for zero and negative ones
    // leaves it out altogether.
    if (!c.showZeroAndNegative)
        add(query, Condition{QStringLiteral(" HAVING SUM(fp.amountd - fp.amountc) >= ?"), {halfLeastAmount()}});
    // A student's dues in the order they fall due.
    add(query,
        QStringLiteral(" ORDER BY st.StudentName, st.AdmissionNo, cm.ClassName, f.FeesName, "
                       "MIN(fp.feesduedate), fp.duedate"));
    return query;
}

// Returns false for a key that is not a user-wise one and when the window could not be filled. In
// both cases the grid and toolbar are left untouched by the steps below.
bool ShowUserWiseReceipts(reports::frmAccDisplay &window, const QString &nodeKey, const FeeListCriteria &c)
{
    if (!IsUserWiseReceiptNode(nodeKey))
        return false;
    const UserWiseLayout layout = userWiseLayout(nodeKey, c);
    if (!fill(window, UserWiseReceiptQuery(nodeKey, c), layout.title, nodeKey + SelectorName, c))
        return false;
    // The totals, dates, header and widths work on the rows of the grid, so they come after the
    // fill.
    window.SumupCols(1, layout.totals);
    window.FormatDateinGrid(*window.msgDetails, 1, layout.dateColumns);
    window.msgDetails->setFormatString(withEmptyColumn(layout.header));
    window.MangeColumnWidth(true, layout.widths);
    window.tlbMain->setVisible(true);
    return true;
}

// Works like the user-wise lists but has a single layout for both keys and leaves the toolbar as
// it finds it.
bool ShowFeeHeadTotals(reports::frmAccDisplay &window, const QString &nodeKey, const FeeListCriteria &c)
{
    if (!IsFeeHeadTotalsNode(nodeKey))
        return false;
    if (!fill(window, FeeHeadTotalsQuery(nodeKey, c), FeeHeadTotalsTitle(c), SelectorCaption + nodeKey, c))
        return false;
    window.msgDetails->setFormatString(
        withEmptyColumn(QStringLiteral("<Fee Head                    |<Count  |<Amount       ")));
    window.MangeColumnWidth(true, {0.25, 0.05, 0.1, 0});
    // Columns 1 and 2 are the count and the amount; column 0 holds the head's name.
    window.SumupCols(1, {1, 2});
    return true;
}

bool ShowPendingByDueDate(reports::frmAccDisplay &window, const FeeListCriteria &c)
{
    const QString title = QStringLiteral("Fees Pending Report DueDate ") + c.listText;
    if (!fill(window, PendingByDueDateQuery(c), title, QLatin1String(PendingByDueDateNode) + SelectorName, c))
        return false;
    // Column 6 is Due, the last of the seven selected columns.
    window.SumupCols(1, {6});
    window.msgDetails->setFormatString(
        withEmptyColumn(QStringLiteral("<studentid|<AdmissionNo|<StudentName|<ClassName|<FeeHead|<DueDate|<Amount")));
    // The leading 0 gives the student id no width: it stays in the grid's data without taking up
    // room. The closing 0 is the empty column's.
    window.MangeColumnWidth(true, {0, 0.1, 0.3, 0.1, 0.1, 0.1, 0.1, 0});
    window.tlbMain->setVisible(true);
    return true;
}

// Runs the query afresh instead of reading the grid, so it needs no report window. A given
// onClosed is called once: when the preview is destroyed, or before returning if no preview stays
// open.
void PrintFeeHeadTotals(const QString &nodeKey, const FeeListCriteria &c, std::function<void()> onClosed)
{
    db::Connection &company = shell::CompanyConnection();
    const FeeListQuery query = FeeHeadTotalsQuery(nodeKey, c);
    const db::Recordset rows = company.query(query.sql, query.binds);

    print::ReportLayout layout = rptFeesHeadWiseReport(company, shell::globalSettings());
    layout.setData(rows);
    // Only the plain totals get these two captions; the user-wise ones keep those the report
    // layout comes with.
    if (nodeKey == QLatin1String(FeeHeadTotalsNode)) {
        layout.section(1)->control(QStringLiteral("Label5"))->caption = QStringLiteral("Fees Head");
        layout.section(1)->control(QStringLiteral("Label6"))->caption = QStringLiteral("Count");
    }
    layout.section(1)->control(QStringLiteral("lblHeading"))->caption = FeeHeadTotalsTitle(c);
    layout.title = FeeHeadTotalsTitle(c);

    // The preview is a window of its own that outlives this call; the caller hears when it
    // closes. A previewer that leaves no window open has closed it already.
    QSet<QWidget *> before;
    // The windows open beforehand are noted so that the new preview can be told from one still
    // open from an earlier print.
    for (QWidget *widget : QApplication::topLevelWidgets())
        before.insert(widget);
    print::previewReport(layout, QApplication::activeWindow());
    if (!onClosed)
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(widget);
        if (preview && !before.contains(widget)) {
            // The lambda holds its own copy of onClosed, because the signal can come long after
            // this function's parameter is gone. It waits for the dialog's destruction, not merely
            // for its being hidden.
            QObject::connect(preview, &QObject::destroyed, [onClosed] { onClosed(); });
            return;
        }
    }
    onClosed();
}

} // namespace tavrin::schoolreports
