/*
 * Reads unpaid school fees from the company database and draws them in a report window, either as
 * a cross-tab of students against fee heads or as the list of one student's dues. The cross-tabs
 * share one path: the window gets its headings, balances and class memberships are read in bulk,
 * CrossTabRules applies the chosen conditions in memory, and the finished table is written to the
 * grid in one go. The two cross-tab kinds differ in whether fee rows or memberships decide who is
 * listed. The student report writes the student's heading first and then appends the fee lines
 * beneath it, so those two steps must keep their order.
 */
#include "FeePending.h"

#include "SchoolReportFrame.h"

#include "reports/ReportDrawing.h"
#include "reports/TrialBalanceWindow.h"

#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tavrin::schoolreports {

namespace {

// Compared with the view's Period to tell opening dues from the rest; a null Period is read as
// empty text and so counts as not opening.
const QString Opening = QStringLiteral("Opening");

// ---- Membership order --------------------------------------------------------------------

// A membership as the cross-tabs list a student by it.
struct Membership
{
    PendingStudent student;
    qint64 classId = 0;
    QDate semStart;
    qint64 semesterId = 0;
};

// The membership a student is shown with, of two of one class: one of the chosen semester
// (when one is chosen), then the later semester start (one without a start is the earliest),
// then the larger semester.
bool laterMembership(const Membership &a, const Membership &b, qint64 chosenSemester)
{
    // This decides only when exactly one of the two is of the chosen semester; otherwise the start
    // dates do. With semester 5 chosen, a membership of semester 5 beats one of semester 6 that
    // started later. It matters for FeesHistoryWise, because for ClassWise membershipKept has
    // already dropped the other semesters.
    if (chosenSemester > 0 && (a.semesterId == chosenSemester) != (b.semesterId == chosenSemester))
        return a.semesterId == chosenSemester;
    if (a.semStart.isValid() != b.semStart.isValid())
        return a.semStart.isValid();
    if (a.semStart != b.semStart)
        return a.semStart > b.semStart;
    // Two memberships equal in all three respects give false both ways, so shownMembership keeps
    // the one it met first.
    return a.semesterId > b.semesterId;
}

// ---- Cross-tab reads ---------------------------------------------------------------------

// The view's balances grouped by everything the cross-tabs choose rows by: the conditions are
// applied in C++ to these groups, so that the view, the costly part, is read once.
struct BalanceGroup
{
    qint64 studentId = 0;
    // The student's latest class, the same in every group of the student.
    qint64 classId = 0;
    // The fee row's own semester where it chooses rows, else 0.
    qint64 semesterId = 0;
    qint64 feesId = 0;
    // Part of the grouping, so one fee head of a student can come as two groups, one of opening
    // dues and one of the others.
    bool opening = false;
    // Any row due on or before the as-on date.
    bool due = false;
    // The balance of the rows due by then.
    double balance = 0;
};

// The inner select marks each fee row with 0 or 1 for opening and for due, and the outer one
// groups by those marks and sums the due rows. A fee head with 500 due before the as-on date and
// 300 after it gives due = true and a balance of 500. With the 300 alone it gives due = false and
// 0, but the group is still returned, since it can add a column and, for ClassWise, list the
// student. A row without a due date counts as not due.
QList<BalanceGroup> balanceGroups(db::Connection &company, const PendingCriteria &criteria, PendingCrossTabKind kind)
{
    const Condition costCentres = CostCentreCondition(criteria.costCentres, QStringLiteral("v.CCID"));
    // The fee rows' semester is grouped by only where it chooses rows.
    const bool bySemester = kind == PendingCrossTabKind::FeesHistoryWise && criteria.semesterId > 0;
    const QString sql = QStringLiteral(
                            "SELECT b.StudentID, b.ClassID, b.SemesterID, b.FeesID, b.Opening, MAX(b.Due) AS Due, "
                            "SUM(CASE WHEN b.Due = 1 THEN b.Balance ELSE 0 END) AS Balance "
                            "FROM (SELECT v.StudentID, v.ClassID, ")
        + (bySemester ? QStringLiteral("v.SemesterID") : QStringLiteral("0"))
        + QStringLiteral(" AS SemesterID, v.FeesID, CASE WHEN COALESCE(v.Period, '') = ? THEN 1 ELSE 0 END AS Opening, "
                         "CASE WHEN v.FeesDueDate <= ? THEN 1 ELSE 0 END AS Due, "
                         "COALESCE(v.Amountd, 0) - COALESCE(v.Amountc, 0) AS Balance FROM vwfeespending v WHERE 1 = 1")
        + costCentres.sql + QStringLiteral(") b GROUP BY b.StudentID, b.ClassID, b.SemesterID, b.FeesID, b.Opening");
    // The binds follow the question marks in the text: the opening period, the as-on date, then
    // those of the cost centres, whose condition comes last.
    const db::Recordset rs = company.query(sql, QVariantList{Opening, criteria.to} + costCentres.binds);
    const int decimals = vouchertypes::amountDecimals();
    QList<BalanceGroup> groups;
    groups.reserve(rs.recordCount());
    // The field positions are looked up once here rather than by name for each row.
    const int student = rs.fieldIndex(QStringLiteral("StudentID"));
    const int classId = rs.fieldIndex(QStringLiteral("ClassID"));
    const int semester = rs.fieldIndex(QStringLiteral("SemesterID"));
    const int fees = rs.fieldIndex(QStringLiteral("FeesID"));
    const int opening = rs.fieldIndex(QStringLiteral("Opening"));
    const int due = rs.fieldIndex(QStringLiteral("Due"));
    const int balance = rs.fieldIndex(QStringLiteral("Balance"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const db::Recordset::Row &row = rs.row(r);
        // The values fill BalanceGroup by position, so this list must follow the order of its
        // fields. Swapping two of the ids there would still compile and would mix them up here.
        groups.append({row.value(student).toLongLong(), row.value(classId).toLongLong(),
                       row.value(semester).toLongLong(), row.value(fees).toLongLong(), row.value(opening).toInt() == 1,
                       row.value(due).toInt() == 1, shell::roundAmount(row.value(balance).toDouble(), decimals)});
    }
    return groups;
}

// Every membership of an active student in a class and semester that exist, with what the
// cross-tabs show of the student.
QHash<qint64, QList<Membership>> memberships(db::Connection &company)
{
    // The inner joins and the two status tests mean that a transferred or deactivated student has
    // no entry in the result. FeesPendingCrossTab then finds no membership to show and leaves the
    // student out, although the balances were read.
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
        + QStringLiteral(" AS StudentName, s.Mobile, s.PhoneNo, s.PhoneNo1, s.PhoneNo2, cs.ClassID, cm.ClassName, "
                         "cs.SemesterID, sem.Semester, cs.SemStartDate FROM tblClassStudents cs "
                         "JOIN tblStudent s ON s.StudentID = cs.StudentID "
                         "JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID "
                         "JOIN tblSemester sem ON sem.SemesterID = cs.SemesterID "
                         "WHERE COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0"));
    QHash<qint64, QList<Membership>> byStudent;
    for (int r = 0; r < rs.recordCount(); ++r) {
        Membership m;
        m.student.studentId = rs.value(r, QStringLiteral("StudentID")).toLongLong();
        m.student.admissionNo = rs.value(r, QStringLiteral("AdmissionNo")).toString();
        m.student.name = rs.value(r, QStringLiteral("StudentName")).toString();
        // Four entries are added even when numbers are missing, a null becoming empty text. They
        // fill the four Phone columns of ClassWise, so a change in their number must be made in
        // fixedHeadings too, or the class and semester shift under the wrong headings.
        for (const char *phone : {"Mobile", "PhoneNo", "PhoneNo1", "PhoneNo2"})
            m.student.phones.append(rs.value(r, QString::fromLatin1(phone)).toString());
        m.student.className = rs.value(r, QStringLiteral("ClassName")).toString();
        m.student.semester = rs.value(r, QStringLiteral("Semester")).toString();
        m.classId = rs.value(r, QStringLiteral("ClassID")).toLongLong();
        m.semesterId = rs.value(r, QStringLiteral("SemesterID")).toLongLong();
        m.semStart = db::toDate(rs.value(r, QStringLiteral("SemStartDate")));
        byStudent[m.student.studentId].append(m);
    }
    return byStudent;
}

// The fee heads in the order the reports show them.
QList<PendingHead> feeHeadsInOrder(db::Connection &company)
{
    // FeesID comes last so that fee heads with the same sort order and name still keep a fixed
    // order from run to run.
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT FeesID, FeesName FROM tblFees ORDER BY SortOrder, FeesName, FeesID"));
    QList<PendingHead> heads;
    for (int r = 0; r < rs.recordCount(); ++r)
        heads.append(
            {rs.value(r, QStringLiteral("FeesID")).toLongLong(), rs.value(r, QStringLiteral("FeesName")).toString()});
    return heads;
}

// A student's balance of one fee head, the opening dues apart from the others.
struct HeadBalance
{
    // The two parts stay separate until the end because FeesPendingCrossTab tests each for being
    // above zero on its own. Added together earlier, a credit in one would reduce the other.
    double opening = 0;
    double other = 0;
};

// What each cross-tab chooses by.
class CrossTabRules
{
public:
    CrossTabRules(const PendingCriteria &criteria, PendingCrossTabKind kind) : m_criteria(criteria), m_kind(kind) {}

    // The fee rows of the class and semester chosen: FeesHistoryWise takes them by the fee
    // row (its class the student's latest); ClassWise chooses by memberships instead.
    bool feeRowKept(const BalanceGroup &group) const
    {
        if (m_kind != PendingCrossTabKind::FeesHistoryWise)
            return true;
        // An id of 0 or less means no condition. The semester of a group is real only when
        // balanceGroups grouped by it, which it does for this kind with a semester chosen;
        // otherwise it is 0 and the first half of the test passes without looking at it. The two
        // conditions must stay in step.
        return (m_criteria.classId <= 0 || group.classId == m_criteria.classId)
            && (m_criteria.semesterId <= 0 || group.semesterId == m_criteria.semesterId);
    }
    bool feeHeadKept(qint64 feesId) const { return m_criteria.feesId <= 0 || feesId == m_criteria.feesId; }
    // A membership of the class and semester chosen, for ClassWise.
    bool membershipKept(const Membership &m) const
    {
        if (m_kind != PendingCrossTabKind::ClassWise)
            return true;
        return (m_criteria.classId <= 0 || m.classId == m_criteria.classId)
            && (m_criteria.semesterId <= 0 || m.semesterId == m_criteria.semesterId);
    }
    // Any membership the conditions keep, of any class.
    bool anyMembershipKept(const QList<Membership> &list) const
    {
        // An empty list gives false even when no class or semester is chosen, so for ClassWise a
        // student without memberships adds no column.
        return std::any_of(list.begin(), list.end(), [&](const Membership &m) { return membershipKept(m); });
    }
    // FeesHistoryWise lists students with dues by the as-on date, ClassWise with any row.
    bool listsStudent(const BalanceGroup &group) const
    {
        // A student whose only fee falls due after the as-on date is listed by ClassWise, with a
        // total of zero, but not by FeesHistoryWise.
        return feeRowKept(group) && (m_kind == PendingCrossTabKind::ClassWise || group.due);
    }
    // The membership a student is shown with: of his latest class, kept by the conditions.
    std::optional<Membership> shownMembership(const QList<Membership> &list, qint64 latestClass) const
    {
        // One pass keeps the best membership so far. The result is empty when the student has none
        // in the latest class, or when the conditions drop those, and the student then gets no
        // row.
        std::optional<Membership> shown;
        for (const Membership &m : list)
            if (m.classId == latestClass && membershipKept(m)
                && (!shown || laterMembership(m, *shown, m_criteria.semesterId)))
                shown = m;
        return shown;
    }

private:
    // Held by reference, so the criteria must outlive this object; FeesPendingCrossTab keeps it as
    // a local beside its own parameter.
    const PendingCriteria &m_criteria;
    PendingCrossTabKind m_kind;
};

// ---- Drawing -----------------------------------------------------------------------------

QStringList fixedHeadings(PendingCrossTabKind kind)
{
    // The number of headings fixes where the fee heads begin, column 6 here and column 10 for
    // ClassWise. The order must match the one in which drawCrossTab writes a student's cells.
    if (kind == PendingCrossTabKind::FeesHistoryWise)
        return {QStringLiteral("<Sl No"), QStringLiteral("<AdmNo"),    QStringLiteral("<Name"),
                QStringLiteral("<Class"), QStringLiteral("<Semester"), QStringLiteral("<Opening")};
    return {QStringLiteral("<Sl No"),    QStringLiteral("<AdmNo"),  QStringLiteral("<Name"),  QStringLiteral("<Phone"),
            QStringLiteral("<Phone"),    QStringLiteral("<Phone"),  QStringLiteral("<Phone"), QStringLiteral("<Class"),
            QStringLiteral("<Semester"), QStringLiteral("<Opening")};
}

ReportSetup crossTabSetup(const PendingCriteria &criteria, PendingCrossTabKind kind, const QList<PendingHead> &heads)
{
    // After the fixed headings come the fee heads, the total and one column without a heading.
    // FeesHistoryWise with three fee heads has 6 + 3 + 2 = 11 columns, with the total in column 9.
    // The column count is taken from this same list, so it cannot differ from the headings.
    QStringList headings = fixedHeadings(kind);
    for (const PendingHead &head : heads)
        headings.append(u'>' + head.name);
    headings << QStringLiteral(">Total") << QString();
    return {.key = PendingCrossTabKey,
            .caption = criteria.caption,
            .from = criteria.from,
            .to = criteria.to,
            .hiddenButtons = {},
            .detailShown = true,
            .format = headings.join(u'|'),
            .cols = int(headings.size()),
            .widths = {}};
}

// The column of the bus fee's heading before any fee head is read, and the one left when
// none is.
const PendingHead FirstHeadColumn{0, QStringLiteral("BusFees")};

void drawCrossTab(reports::frmAccDisplay &window, const PendingCriteria &criteria, PendingCrossTabKind kind)
{
    window.setEnabled(true);
    const QList<PendingHead> placeholder{criteria.feesId == 1 ? PendingHead{1, FirstHeadColumn.name} : FirstHeadColumn};
    BeginReport(window, crossTabSetup(criteria, kind, placeholder));

    const PendingCrossTab tab = FeesPendingCrossTab(shell::CompanyConnection(), criteria, kind);
    // Begun again now that the real fee heads are known. This has to come before the widths and
    // rows below, which are sized by the grid's column count.
    BeginReport(window, crossTabSetup(criteria, kind, tab.heads));
    ui::FlexGrid &grid = *window.msgDetails;
    const int firstHead = int(fixedHeadings(kind).size());
    const int totalCol = firstHead + int(tab.heads.size());
    QList<double> twips(grid.cols(), -1);
    twips[1] = 1000;
    twips[firstHead] = 1000;
    for (int i = 0; i < tab.heads.size(); ++i) {
        grid.setColData(firstHead + i, tab.heads.at(i).feesId);
        if (criteria.summary && tab.headsListed)
            twips[firstHead + i] = 0;
    }
    window.MangeColumnWidth(false, twips);

    // The rows are gathered apart from the grid and handed over together at grid row 1, so row r
    // here becomes grid row r + 1. With two students, rows 0 and 1 hold them, 2 is empty, 3 and 5
    // are separators and 4 has the totals; the lines are therefore drawn on grid rows 4 and 6.
    ui::GridRows rows(grid.cols());
    for (int i = 0; i < tab.students.size(); ++i) {
        const PendingStudent &student = tab.students.at(i);
        const int row = rows.append();
        int col = 0;
        rows.setText(row, col++, QString::number(i + 1));
        rows.setText(row, col++, student.admissionNo);
        rows.setText(row, col++, student.name);
        if (kind == PendingCrossTabKind::ClassWise)
            for (const QString &phone : student.phones)
                rows.setText(row, col++, phone);
        rows.setText(row, col++, student.className);
        rows.setText(row, col++, student.semester);
        // Zero amounts leave their cell blank, whereas the student's total is written even when it
        // is zero.
        for (int h = 0; h < student.amounts.size(); ++h)
            if (!shell::isZeroAmount(student.amounts.at(h), vouchertypes::amountDecimals()))
                WriteAmount(rows, row, firstHead + h, student.amounts.at(h));
        WriteAmount(rows, row, totalCol, student.total);
    }
    // The empty row after the students, then the separators around the totals.
    rows.append();
    const int firstLine = rows.append();
    const int totals = rows.append();
    for (int h = 0; h < tab.heads.size(); ++h)
        WriteAmount(rows, totals, firstHead + h, tab.columnTotals.at(h));
    WriteAmount(rows, totals, totalCol, tab.total);
    WriteAmount(rows, totals, totalCol + 1, 0);
    const int lastLine = rows.append();
    grid.setRowsFrom(1, std::move(rows));
    window.DrawLineOnGrid(grid, firstLine + 1, 5);
    window.DrawLineOnGrid(grid, lastLine + 1, 5);
}

// ---- Student-wise ------------------------------------------------------------------------

const int StudentPendingCols = 7;

void drawStudentPendingLines(reports::frmAccDisplay &window, const StudentPendingCriteria &criteria)
{
    // Read before the grid is touched, so a failing query leaves the student's heading as it was
    // drawn.
    const QList<StudentPendingLine> lines = StudentPendingLines(shell::CompanyConnection(), criteria);
    ui::FlexGrid &grid = *window.msgDetails;
    // The lines start in the empty row left under the headings.
    const int first = grid.rows() - 1;
    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(StudentPendingCols);
    double fee = 0, collected = 0, discount = 0, balance = 0;
    for (const StudentPendingLine &line : lines) {
        const int row = rows.append();
        rows.setRowData(row, line.feesId);
        rows.setText(row, 0, QString::number(first + row));
        rows.setText(row, 1, line.collectionPeriod);
        rows.setText(row, 2, line.feesName);
        reports::WritePlainNumber(rows, row, 3, line.feeAmount);
        reports::WritePlainNumber(rows, row, 4, line.collected);
        reports::WritePlainNumber(rows, row, 5, line.discount);
        reports::WritePlainNumber(rows, row, 6, line.balance);
        // Rounding after each addition keeps binary fractions from building up: with two decimals,
        // 0.1 + 0.2 is carried on as 0.30 and not as a value slightly above it.
        fee = shell::roundAmount(fee + line.feeAmount, decimals);
        collected = shell::roundAmount(collected + line.collected, decimals);
        discount = shell::roundAmount(discount + line.discount, decimals);
        balance = shell::roundAmount(balance + line.balance, decimals);
    }
    // The separators and totals are added even when there are no lines, the totals then being
    // zero.
    const int firstLine = rows.append();
    const int totals = rows.append();
    WriteAmount(rows, totals, 3, fee);
    WriteAmount(rows, totals, 4, collected);
    WriteAmount(rows, totals, 5, discount);
    WriteAmount(rows, totals, 6, balance);
    const int lastLine = rows.append();
    // Row 0 of the gathered rows lands on grid row first, which is why the separators below are
    // offset by first and not by 1 as in the cross-tabs.
    grid.setRowsFrom(first, std::move(rows));
    window.DrawLineOnGrid(grid, first + firstLine, 0);
    window.DrawLineOnGrid(grid, first + lastLine, 0);
}

} // namespace

// ---- One student's dues ------------------------------------------------------------------

std::optional<StudentPendingHeading> StudentPendingHeadingOf(db::Connection &company,
                                                             const StudentPendingCriteria &criteria)
{
    const db::Recordset student = company.query(
        QStringLiteral("SELECT AdmissionNo, ") + FullNameExpression()
            + QStringLiteral(" AS StudentName FROM tblStudent WHERE COALESCE(StudentTransferred, 0) = 0 "
                             "AND COALESCE(Deactive, 0) = 0 AND StudentID = ?"),
        {criteria.studentId});
    // No row means that the student does not exist, was transferred or is deactivated.
    // StudentWisePending then stops after setting up the window.
    if (student.isEmpty())
        return std::nullopt;
    StudentPendingHeading heading{student.value(0, QStringLiteral("AdmissionNo")).toString(),
                                  student.value(0, QStringLiteral("StudentName")).toString(), QString()};
    // Picks the class that started last without starting after the as-on date. With one class
    // begun last year and another beginning next month, a report as on today shows the first. A
    // class without a start date fails the comparison, and the larger ClassID settles a tie. With
    // no match the class name stays empty and the student is still reported.
    const db::Recordset classes = company.query(
        QStringLiteral("SELECT cm.ClassName FROM tblClassMaster cm JOIN tblClassStudents cs ON cs.ClassID = cm.ClassID "
                       "WHERE cs.StudentID = ? AND cm.StartDate <= ? ORDER BY cm.StartDate DESC, cm.ClassID DESC")
            + company.dialect().limit(1),
        {criteria.studentId, criteria.to});
    if (!classes.isEmpty())
        heading.className = classes.value(0, QStringLiteral("ClassName")).toString();
    return heading;
}

QList<StudentPendingLine> StudentPendingLines(db::Connection &company, const StudentPendingCriteria &criteria)
{
    const Condition costCentres = CostCentreCondition(criteria.costCentres, QStringLiteral("f.CCID"));
    // The concession's id, percentage and amount are part of the grouping, so one fee head posted
    // under two different concessions gives two lines. The student's status is not tested here;
    // StudentWisePending has already done that through StudentPendingHeadingOf.
    const db::Recordset rs = company.query(
        QStringLiteral(
            "SELECT f.CollectionPeriod, f.FeesID, f.FeesName, f.SortOrder, h.ConcessionPer, h.ConcessionAmt, "
            "h.ConcessionID, SUM(COALESCE(h.Amountd, 0)) AS AmountD, SUM(COALESCE(h.Amountc, 0)) AS AmountC "
            "FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID "
            "JOIN tblStudent s ON s.StudentID = h.StudentID WHERE h.StudentID = ? AND h.FeesDueDate <= ?")
            + costCentres.sql
            + QStringLiteral(" GROUP BY f.CollectionPeriod, f.FeesID, f.FeesName, f.FineChargeable, f.SortOrder, "
                             "h.ConcessionPer, h.ConcessionAmt, h.ConcessionID "
                             "ORDER BY f.SortOrder, f.FeesName, f.FeesID, h.ConcessionID, h.ConcessionPer, "
                             "h.ConcessionAmt"),
        QVariantList{criteria.studentId, criteria.to} + costCentres.binds);
    const int decimals = vouchertypes::amountDecimals();
    QList<StudentPendingLine> lines;
    for (int r = 0; r < rs.recordCount(); ++r) {
        StudentPendingLine line;
        line.feesId = rs.value(r, QStringLiteral("FeesID")).toLongLong();
        line.collectionPeriod = rs.value(r, QStringLiteral("CollectionPeriod")).toString();
        line.feesName = rs.value(r, QStringLiteral("FeesName")).toString();
        line.feeAmount = shell::roundAmount(rs.value(r, QStringLiteral("AmountD")).toDouble(), decimals);
        line.collected = shell::roundAmount(rs.value(r, QStringLiteral("AmountC")).toDouble(), decimals);
        const double concessionAmt = rs.value(r, QStringLiteral("ConcessionAmt")).toDouble();
        const double concessionPer = rs.value(r, QStringLiteral("ConcessionPer")).toDouble();
        // A concession amount takes precedence over a percentage. On a fee of 1000 at 10 percent
        // the discount is 100, but with an amount of 150 it is 150 whatever the percentage. Nulls
        // read as 0, so a line with neither has no discount.
        line.discount = shell::roundAmount(
            !shell::isZeroAmount(concessionAmt, decimals) ? concessionAmt : line.feeAmount * concessionPer / 100,
            decimals);
        // A due is posted net of its concession: the balance is what was posted less what was
        // paid, never less the concession a second time.
        line.balance = shell::roundAmount(line.feeAmount - line.collected, decimals);
        lines.append(line);
    }
    return lines;
}

// ---- The cross-tabs ----------------------------------------------------------------------

PendingCrossTab FeesPendingCrossTab(db::Connection &company, const PendingCriteria &criteria, PendingCrossTabKind kind)
{
    // The order of work matters: the columns are settled first, because amounts are stored by
    // column position, then the balances are gathered, and the students are chosen and sorted
    // last.
    const CrossTabRules rules(criteria, kind);
    const QList<BalanceGroup> groups = balanceGroups(company, criteria, kind);
    const QHash<qint64, QList<Membership>> members = memberships(company);
    // Gives membersOf something to refer to for a student without memberships; it returns a
    // reference, so this list has to outlive its calls.
    const QList<Membership> none;
    const auto membersOf = [&](qint64 student) -> const QList<Membership> & {
        const auto found = members.constFind(student);
        return found == members.constEnd() ? none : *found;
    };

    // The columns: the fee heads of any row under the conditions, whatever its date.
    QSet<qint64> headIds;
    // The due mark is not looked at, so a fee head whose rows all fall due later still gets a
    // column, which may hold nothing but zeros.
    for (const BalanceGroup &group : groups)
        if (rules.feeRowKept(group) && rules.feeHeadKept(group.feesId)
            && (kind == PendingCrossTabKind::FeesHistoryWise || rules.anyMembershipKept(membersOf(group.studentId))))
            headIds.insert(group.feesId);
    PendingCrossTab tab;
    // Going through the ordered fee heads, and not through the set, gives the columns their order.
    // An id that tblFees lacks gets no column.
    for (const PendingHead &head : feeHeadsInOrder(company))
        if (headIds.contains(head.feesId))
            tab.heads.append(head);
    tab.headsListed = !tab.heads.isEmpty();
    // At least one fee column is kept. With fee head 1 chosen it carries the real id, so opening
    // dues of that fee head from another semester can still be counted when no row of the chosen
    // semester has it. With id 0 the column takes no amounts.
    if (!tab.headsListed)
        tab.heads.append(criteria.feesId == 1 ? PendingHead{1, FirstHeadColumn.name} : FirstHeadColumn);
    // A fee head's amounts go into its first column; a fee head without one counts nowhere.
    QHash<qint64, int> columnOf;
    // Inserting replaces an earlier entry, so going backwards leaves the lowest position: a fee
    // head in columns 4 and 2 is first mapped to 4 and then to 2.
    for (int i = int(tab.heads.size()) - 1; i >= 0; --i)
        if (tab.heads.at(i).feesId != 0)
            columnOf.insert(tab.heads.at(i).feesId, i);

    // Each student's parts by fee head: the opening dues of the fee head chosen, whatever their
    // class and semester, and the other dues of the rows the conditions keep.
    QHash<qint64, qint64> latestClass;
    QHash<qint64, QHash<qint64, HeadBalance>> balances;
    const int decimals = vouchertypes::amountDecimals();
    for (const BalanceGroup &group : groups) {
        // This must stay ahead of the due test below, or ClassWise would lose the students who
        // have only later dues. Repeated inserts do no harm, since a student's groups share one
        // class.
        if (rules.listsStudent(group))
            latestClass.insert(group.studentId, group.classId);
        if (!group.due)
            continue;
        // Only the opening dues are tested for the fee head here. Other dues of a fee head that
        // was not chosen may get into balances, but they find no column later and so count
        // nowhere. For ClassWise feeRowKept lets everything through, so its semester condition
        // picks students and does not limit their amounts.
        if (group.opening ? rules.feeHeadKept(group.feesId) : rules.feeRowKept(group)) {
            HeadBalance &head = balances[group.studentId][group.feesId];
            double &part = group.opening ? head.opening : head.other;
            // Several groups can add to one part: with a semester chosen for FeesHistoryWise, a
            // student's opening dues of one fee head come as one group per semester.
            part = shell::roundAmount(part + group.balance, decimals);
        }
    }

    QList<PendingStudent> students;
    // The hash yields the students in no fixed order, so the sort below is needed for a repeatable
    // report.
    for (auto listed = latestClass.constBegin(); listed != latestClass.constEnd(); ++listed)
        if (const std::optional<Membership> shown = rules.shownMembership(membersOf(listed.key()), listed.value()))
            students.append(shown->student);
    // Sorted here so that both engines agree whatever their collation.
    std::sort(students.begin(), students.end(), [](const PendingStudent &a, const PendingStudent &b) {
        // QString compares by character code, so capitals come before small letters: "Zara" sorts
        // ahead of "adam".
        if (a.name != b.name)
            return a.name < b.name;
        if (a.admissionNo != b.admissionNo)
            return a.admissionNo < b.admissionNo;
        // The id settles students alike in name and admission number; without it their order could
        // change between runs.
        return a.studentId < b.studentId;
    });

    tab.columnTotals = QList<double>(tab.heads.size(), 0.0);
    for (PendingStudent &student : students) {
        // Holds one amount per column, the length that the totals below and drawCrossTab rely on.
        // A student without balances keeps the zeros.
        student.amounts = QList<double>(tab.heads.size(), 0.0);
        const auto owed = balances.constFind(student.studentId);
        if (owed != balances.constEnd())
            for (auto head = owed->constBegin(); head != owed->constEnd(); ++head) {
                const auto column = columnOf.constFind(head.key());
                if (column == columnOf.constEnd())
                    continue;
                // Each part counts only when something of it is due.
                for (const double part : {head->opening, head->other})
                    if (shell::compareAmount(part, 0, decimals) > 0) {
                        // With 200 of opening dues and -50 in other dues, the cell gets 200 and
                        // not 150: a credit in one part lowers neither the other part nor the
                        // total.
                        double &cell = student.amounts[*column];
                        cell = shell::roundAmount(cell + part, decimals);
                        student.total = shell::roundAmount(student.total + part, decimals);
                    }
            }
        // Since only parts above zero were added, a zero total means that the whole row is zero,
        // and skipping it changes no column total.
        if (criteria.removeZeroRows && shell::isZeroAmount(student.total, decimals))
            continue;
        for (int h = 0; h < tab.heads.size(); ++h)
            tab.columnTotals[h] = shell::roundAmount(tab.columnTotals.at(h) + student.amounts.at(h), decimals);
        tab.total = shell::roundAmount(tab.total + student.total, decimals);
        // The student is moved out of the sorted list, so nothing after this may read it in this
        // loop.
        tab.students.append(std::move(student));
    }
    return tab;
}

// ---- Report methods ----------------------------------------------------------------------

void StudentWisePending(reports::frmAccDisplay &window, const StudentPendingCriteria &criteria)
{
    RunReport([&] {
        // The report keeps the window's key and caption.
        BeginReport(window,
                    {.key = window.DisplayType,
                     .caption = window.windowTitle(),
                     .from = std::nullopt,
                     .to = std::nullopt,
                     .hiddenButtons = {reports::frmAccDisplay::Detail},
                     .detailShown = false,
                     .format = QStringLiteral("<AdmissionNo|<Name|<Class"),
                     .cols = StudentPendingCols,
                     .widths = {}});
        // BeginReport was given no dates, so the window's date fields are set here from the
        // criteria.
        window.dtpFrom->setDate(criteria.from);
        window.dtpTo->setDate(criteria.to);
        window.MangeColumnWidth(false, {1500, 1000, 2000, 1500, 1500, 1500, 1500});

        const std::optional<StudentPendingHeading> heading = StudentPendingHeadingOf(shell::CompanyConnection(),
                                                                                     criteria);
        if (!heading)
            return;
        ui::GridRows rows(StudentPendingCols);
        const int student = rows.append();
        rows.setText(student, 0, heading->admissionNo);
        // The name is repeated in three neighbouring cells so that the merging switched on for
        // grid row 1 below shows it as one wide cell.
        for (int col = 1; col <= 3; ++col)
            rows.setText(student, col, heading->name);
        rows.setText(student, 4, heading->className);
        rows.append();
        const int titles = rows.append();
        const QStringList headings{QStringLiteral("Date"),         QStringLiteral("CollectionPeriod"),
                                   QStringLiteral("FeeHead"),      QStringLiteral("FeeAmount"),
                                   QStringLiteral("FeeCollected"), QStringLiteral("Discount"),
                                   QStringLiteral("BalanceDue")};
        for (int col = 0; col < headings.size(); ++col) {
            rows.setText(titles, col, headings.at(col));
            rows.setBold(titles, col, true);
        }
        // drawStudentPendingLines starts in the grid's last row, so this one must stay empty and
        // last; without it the first fee line would overwrite the titles. The student, a gap, the
        // titles and this row take grid rows 1 to 4, and the lines begin at 4.
        rows.append();
        ui::FlexGrid &grid = *window.msgDetails;
        grid.setRowsFrom(1, std::move(rows));
        grid.setMergeCells(ui::FlexGrid::MergeRestrictRows);
        grid.setMergeRow(1, true);
        // A failure among the fee lines ends them alone: the student's heading stays.
        RunReport([&] { drawStudentPendingLines(window, criteria); });
    });
}

void NewFeesPendingReportFeesHistoryWise(reports::frmAccDisplay &window, const PendingCriteria &criteria)
{
    // The cross-tabs tell a failure with the warning icon.
    RunReport([&] { drawCrossTab(window, criteria, PendingCrossTabKind::FeesHistoryWise); }, ui::MsgExclamation);
}

void NewFeesPendingReportClassWise(reports::frmAccDisplay &window, const PendingCriteria &criteria)
{
    // Takes the same path as the other cross-tab; the kind alone switches the choice to
    // memberships and adds the phone columns.
    RunReport([&] { drawCrossTab(window, criteria, PendingCrossTabKind::ClassWise); }, ui::MsgExclamation);
}

} // namespace tavrin::schoolreports
