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
#include "shell/ErrorText.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHash>

#include <algorithm>

namespace tavrin::schoolreports {

namespace {

const QString Opening = QStringLiteral("Opening");

// ---- Membership order --------------------------------------------------------------------

// A membership as the cross-tabs list a student by it.
struct Membership
{
    PendingStudent student;
    QDate semStart;
    qint64 semesterId = 0;
};

// The membership a student is shown with, of two of one class: one of the chosen semester
// (when one is chosen), then the later semester start (one without a start is the earliest),
// then the larger semester.
bool laterMembership(const Membership &a, const Membership &b, qint64 chosenSemester)
{
    if (chosenSemester > 0 && (a.semesterId == chosenSemester) != (b.semesterId == chosenSemester))
        return a.semesterId == chosenSemester;
    if (a.semStart.isValid() != b.semStart.isValid())
        return a.semStart.isValid();
    if (a.semStart != b.semStart)
        return a.semStart > b.semStart;
    return a.semesterId > b.semesterId;
}

// ---- Cross-tab reads ---------------------------------------------------------------------

// The conditions on the view's rows and on the memberships that decide what a cross-tab lists.
struct CrossTabConditions
{
    // On the view's rows (alias v): the fee rows' class and semester for FeesHistoryWise.
    Condition feeRows;
    // On the memberships (alias cs): the membership's class and semester for ClassWise.
    Condition memberships;
    Condition costCentres;
    Condition feeHead;
};

CrossTabConditions conditionsOf(const PendingCriteria &criteria, PendingCrossTabKind kind)
{
    CrossTabConditions c;
    if (kind == PendingCrossTabKind::FeesHistoryWise) {
        c.feeRows += IdCondition(criteria.classId, QStringLiteral("v.ClassID"));
        c.feeRows += IdCondition(criteria.semesterId, QStringLiteral("v.SemesterID"));
    } else {
        c.memberships += IdCondition(criteria.classId, QStringLiteral("cs.ClassID"));
        c.memberships += IdCondition(criteria.semesterId, QStringLiteral("cs.SemesterID"));
    }
    c.costCentres = CostCentreCondition(criteria.costCentres, QStringLiteral("v.CCID"));
    c.feeHead = IdCondition(criteria.feesId, QStringLiteral("v.FeesID"));
    return c;
}

// The fee heads that become columns: those the view holds any row of under the conditions,
// whatever its date, in the fee heads' order.
QList<PendingHead> crossTabHeads(db::Connection &company, const CrossTabConditions &c)
{
    Condition where;
    where += c.feeRows;
    where += c.feeHead;
    where += c.costCentres;
    // The view holds only students with a membership of a class; the memberships are read
    // again only where the class or semester chosen is the membership's.
    Condition member;
    if (!c.memberships.sql.isEmpty())
        member = {QStringLiteral(" AND EXISTS (SELECT 1 FROM tblClassStudents cs JOIN tblClassMaster cm "
                                 "ON cm.ClassID = cs.ClassID WHERE cs.StudentID = v.StudentID")
                      + c.memberships.sql + QStringLiteral(")"),
                  c.memberships.binds};
    const QString sql = QStringLiteral("SELECT f.FeesID, f.FeesName FROM tblFees f WHERE f.FeesID IN (SELECT v.FeesID "
                                       "FROM vwfeespending v WHERE 1 = 1")
        + member.sql + where.sql + QStringLiteral(") ORDER BY f.SortOrder, f.FeesName, f.FeesID");
    const db::Recordset rs = company.query(sql, member.binds + where.binds);
    QList<PendingHead> heads;
    for (int r = 0; r < rs.recordCount(); ++r)
        heads.append({rs.value(r, QStringLiteral("FeesID")).toLongLong(), rs.value(r, QStringLiteral("FeesName")).toString()});
    return heads;
}

// The students listed, each once: a student of the view's class (his latest) with rows in the
// view under the conditions, shown with the semester of his latest membership of that class
// among those the conditions keep, within the chosen semester where he has one. Sorted by
// name, then admission number.
QList<PendingStudent> crossTabStudents(db::Connection &company, const PendingCriteria &criteria,
                                       const CrossTabConditions &c, PendingCrossTabKind kind)
{
    Condition feeRows;
    feeRows += c.feeRows;
    feeRows += c.costCentres;
    if (kind == PendingCrossTabKind::FeesHistoryWise)
        feeRows += Condition{QStringLiteral(" AND v.FeesDueDate <= ?"), {criteria.to}};
    const QString sql =
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
        + QStringLiteral(" AS StudentName, s.Mobile, s.PhoneNo, s.PhoneNo1, s.PhoneNo2, cm.ClassName, sem.Semester, "
                         "cs.SemesterID, cs.SemStartDate FROM tblStudent s "
                         "JOIN tblClassStudents cs ON cs.StudentID = s.StudentID "
                         "JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID "
                         "JOIN tblSemester sem ON sem.SemesterID = cs.SemesterID "
                         "WHERE COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0")
        + c.memberships.sql
        + QStringLiteral(" AND EXISTS (SELECT 1 FROM vwfeespending v WHERE v.StudentID = s.StudentID "
                         "AND v.ClassID = cs.ClassID")
        + feeRows.sql + QStringLiteral(")");
    const db::Recordset rs = company.query(sql, c.memberships.binds + feeRows.binds);

    QHash<qint64, Membership> latest;
    for (int r = 0; r < rs.recordCount(); ++r) {
        Membership m;
        m.student.studentId = rs.value(r, QStringLiteral("StudentID")).toLongLong();
        m.student.admissionNo = rs.value(r, QStringLiteral("AdmissionNo")).toString();
        m.student.name = rs.value(r, QStringLiteral("StudentName")).toString();
        for (const char *phone : {"Mobile", "PhoneNo", "PhoneNo1", "PhoneNo2"})
            m.student.phones.append(rs.value(r, QString::fromLatin1(phone)).toString());
        m.student.className = rs.value(r, QStringLiteral("ClassName")).toString();
        m.student.semester = rs.value(r, QStringLiteral("Semester")).toString();
        m.semStart = db::toDate(rs.value(r, QStringLiteral("SemStartDate")));
        m.semesterId = rs.value(r, QStringLiteral("SemesterID")).toLongLong();
        const auto found = latest.find(m.student.studentId);
        if (found == latest.end())
            latest.insert(m.student.studentId, m);
        else if (laterMembership(m, *found, criteria.semesterId))
            *found = m;
    }
    QList<PendingStudent> students;
    students.reserve(latest.size());
    for (const Membership &m : std::as_const(latest))
        students.append(m.student);
    // Sorted here so that both engines agree whatever their collation.
    std::sort(students.begin(), students.end(), [](const PendingStudent &a, const PendingStudent &b) {
        if (a.name != b.name)
            return a.name < b.name;
        if (a.admissionNo != b.admissionNo)
            return a.admissionNo < b.admissionNo;
        return a.studentId < b.studentId;
    });
    return students;
}

// A student's balance of one fee head, the opening dues apart from the others.
struct HeadBalance
{
    double opening = 0;
    double other = 0;
};

// Every student's balances by fee head in one read: the opening dues under the cost centres
// and the fee head alone, the other dues under the fee rows' class and semester too.
QHash<qint64, QHash<qint64, HeadBalance>> crossTabBalances(db::Connection &company, const PendingCriteria &criteria,
                                                           const CrossTabConditions &c)
{
    Condition where{QStringLiteral(" AND v.FeesDueDate <= ?"), {criteria.to}};
    where += c.costCentres;
    where += c.feeHead;
    Condition others{QStringLiteral(" AND (COALESCE(v.Period, '') = ? OR (1 = 1") + c.feeRows.sql
                         + QStringLiteral("))"),
                     QVariantList{Opening} + c.feeRows.binds};
    where += others;
    const QString sql =
        QStringLiteral("SELECT b.StudentID, b.FeesID, b.Opening, SUM(b.Balance) AS Balance FROM (SELECT v.StudentID, "
                       "v.FeesID, CASE WHEN COALESCE(v.Period, '') = ? THEN 1 ELSE 0 END AS Opening, "
                       "COALESCE(v.Amountd, 0) - COALESCE(v.Amountc, 0) AS Balance FROM vwfeespending v WHERE 1 = 1")
        + where.sql + QStringLiteral(") b GROUP BY b.StudentID, b.FeesID, b.Opening");
    const db::Recordset rs = company.query(sql, QVariantList{Opening} + where.binds);
    const int decimals = vouchertypes::amountDecimals();
    QHash<qint64, QHash<qint64, HeadBalance>> balances;
    for (int r = 0; r < rs.recordCount(); ++r) {
        HeadBalance &head = balances[rs.value(r, QStringLiteral("StudentID")).toLongLong()]
                                    [rs.value(r, QStringLiteral("FeesID")).toLongLong()];
        const double amount = shell::roundAmount(rs.value(r, QStringLiteral("Balance")).toDouble(), decimals);
        if (rs.value(r, QStringLiteral("Opening")).toInt() == 1)
            head.opening = amount;
        else
            head.other = amount;
    }
    return balances;
}

// ---- Drawing -----------------------------------------------------------------------------

// Runs a cross-tab: a failure is told with the warning icon, and what was drawn stays.
void RunWarned(const std::function<void()> &report)
{
    try {
        const shell::WaitCursor busy;
        report();
    } catch (const std::exception &error) {
        ui::MsgBox(shell::ErrorText(error), ui::MsgExclamation);
    }
}

QStringList fixedHeadings(PendingCrossTabKind kind)
{
    if (kind == PendingCrossTabKind::FeesHistoryWise)
        return {QStringLiteral("<Sl No"), QStringLiteral("<AdmNo"), QStringLiteral("<Name"), QStringLiteral("<Class"),
                QStringLiteral("<Semester"), QStringLiteral("<Opening")};
    return {QStringLiteral("<Sl No"), QStringLiteral("<AdmNo"),    QStringLiteral("<Name"),
            QStringLiteral("<Phone"), QStringLiteral("<Phone"),    QStringLiteral("<Phone"),
            QStringLiteral("<Phone"), QStringLiteral("<Class"),    QStringLiteral("<Semester"),
            QStringLiteral("<Opening")};
}

ReportSetup crossTabSetup(const PendingCriteria &criteria, PendingCrossTabKind kind, const QList<PendingHead> &heads)
{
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
    const QList<PendingHead> placeholder{criteria.feesId == 1 ? PendingHead{1, FirstHeadColumn.name}
                                                              : FirstHeadColumn};
    BeginReport(window, crossTabSetup(criteria, kind, placeholder));

    const PendingCrossTab tab = FeesPendingCrossTab(shell::CompanyConnection(), criteria, kind);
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
        fee = shell::roundAmount(fee + line.feeAmount, decimals);
        collected = shell::roundAmount(collected + line.collected, decimals);
        discount = shell::roundAmount(discount + line.discount, decimals);
        balance = shell::roundAmount(balance + line.balance, decimals);
    }
    const int firstLine = rows.append();
    const int totals = rows.append();
    WriteAmount(rows, totals, 3, fee);
    WriteAmount(rows, totals, 4, collected);
    WriteAmount(rows, totals, 5, discount);
    WriteAmount(rows, totals, 6, balance);
    const int lastLine = rows.append();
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
    if (student.isEmpty())
        return std::nullopt;
    StudentPendingHeading heading{student.value(0, QStringLiteral("AdmissionNo")).toString(),
                                  student.value(0, QStringLiteral("StudentName")).toString(), QString()};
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
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT f.CollectionPeriod, f.FeesID, f.FeesName, f.SortOrder, h.ConcessionPer, h.ConcessionAmt, "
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

PendingCrossTab FeesPendingCrossTab(db::Connection &company, const PendingCriteria &criteria,
                                    PendingCrossTabKind kind)
{
    const CrossTabConditions conditions = conditionsOf(criteria, kind);
    PendingCrossTab tab;
    tab.heads = crossTabHeads(company, conditions);
    tab.headsListed = !tab.heads.isEmpty();
    if (!tab.headsListed)
        tab.heads.append(criteria.feesId == 1 ? PendingHead{1, FirstHeadColumn.name} : FirstHeadColumn);
    // A fee head's amounts go into its first column; a fee head without one counts nowhere.
    QHash<qint64, int> columnOf;
    for (int i = int(tab.heads.size()) - 1; i >= 0; --i)
        if (tab.heads.at(i).feesId != 0)
            columnOf.insert(tab.heads.at(i).feesId, i);

    const QHash<qint64, QHash<qint64, HeadBalance>> balances = crossTabBalances(company, criteria, conditions);
    const int decimals = vouchertypes::amountDecimals();
    tab.columnTotals = QList<double>(tab.heads.size(), 0.0);
    for (PendingStudent &student : crossTabStudents(company, criteria, conditions, kind)) {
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
                        double &cell = student.amounts[*column];
                        cell = shell::roundAmount(cell + part, decimals);
                        student.total = shell::roundAmount(student.total + part, decimals);
                    }
            }
        if (criteria.removeZeroRows && shell::isZeroAmount(student.total, decimals))
            continue;
        for (int h = 0; h < tab.heads.size(); ++h)
            tab.columnTotals[h] = shell::roundAmount(tab.columnTotals.at(h) + student.amounts.at(h), decimals);
        tab.total = shell::roundAmount(tab.total + student.total, decimals);
        tab.students.append(std::move(student));
    }
    return tab;
}

// ---- Report methods ----------------------------------------------------------------------

void StudentWisePending(reports::frmAccDisplay &window, const StudentPendingCriteria &criteria)
{
    RunReport([&] {
        // The report keeps the window's key and caption.
        BeginReport(window, {.key = window.DisplayType,
                             .caption = window.windowTitle(),
                             .from = std::nullopt,
                             .to = std::nullopt,
                             .hiddenButtons = {reports::frmAccDisplay::Detail},
                             .detailShown = false,
                             .format = QStringLiteral("<AdmissionNo|<Name|<Class"),
                             .cols = StudentPendingCols,
                             .widths = {}});
        window.dtpFrom->setDate(criteria.from);
        window.dtpTo->setDate(criteria.to);
        window.MangeColumnWidth(false, {1500, 1000, 2000, 1500, 1500, 1500, 1500});

        const std::optional<StudentPendingHeading> heading = StudentPendingHeadingOf(shell::CompanyConnection(), criteria);
        if (!heading)
            return;
        ui::GridRows rows(StudentPendingCols);
        const int student = rows.append();
        rows.setText(student, 0, heading->admissionNo);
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
    RunWarned([&] { drawCrossTab(window, criteria, PendingCrossTabKind::FeesHistoryWise); });
}

void NewFeesPendingReportClassWise(reports::frmAccDisplay &window, const PendingCriteria &criteria)
{
    RunWarned([&] { drawCrossTab(window, criteria, PendingCrossTabKind::ClassWise); });
}

} // namespace tavrin::schoolreports
