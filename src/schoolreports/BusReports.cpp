/*
 * Builds the school's bus reports: riders counted per stop, riders per bus, bus fees received, and
 * bus fees pending or paid month by month. Each row builder puts its query together from shared
 * SQL conditions, reads it through the connection, sorts the lines in memory and fills a GridRows.
 * The window functions at the end set the heading up first, then call a builder, add a totals
 * trailer where the report has one, and draw from grid row 1. Both month reports go through the
 * same monthRows and differ only in the MonthFigure they pass. In the builders a line is followed
 * by an empty row, and the trailer code relies on the last row being empty.
 */
#include "BusReports.h"

#include "FeesJoined.h"
#include "SchoolReportFrame.h"

#include "reports/ReportDrawing.h"
#include "reports/TrialBalanceWindow.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

namespace tavrin::schoolreports {

namespace {

using Button = reports::frmAccDisplay::Button;

// A joining belongs to the period when its months overlap it: one that starts before the period
// and ends after it is as much in it as one that starts inside. One without an end has not
// ended.
Condition overlapCondition(const QString &joining, const QDate &from, const QDate &to)
{
    // The binds are the to date first and then the from date, because the joining's start is
    // tested against the period's end and its end against the period's start. For a period of 1 to
    // 30 June, a joining from 10 April to 31 March of the next year passes both tests, and one
    // that ended on 31 May fails the second.
    return {QStringLiteral(" AND ") + joining + QStringLiteral(".FromDate <= ? AND (") + joining
                + QStringLiteral(".ToDate >= ? OR ") + joining + QStringLiteral(".ToDate IS NULL)"),
            {to, from}};
}

// The joining counts under its own class and semester, while the student is a member there: a
// membership decides whether it shows, never how often.
QString membershipTest(const QString &joining)
{
    // The argument is the SQL alias of tblBusJoining in the outer query and is pasted into the
    // text, so it must be an alias the caller's FROM clause defines. A join to tblClassStudents
    // here would repeat the joining for each membership row; EXISTS cannot.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.StudentID = ") + joining
        + QStringLiteral(".StudentID AND m.ClassID = ") + joining + QStringLiteral(".ClassID AND m.SemesterID = ")
        + joining + QStringLiteral(".SemesterID)");
}

// Needs tblStudent under the alias s in the query it is added to. A flag that is NULL counts as 0,
// so such a student is still current.
const QString CurrentStudents = QStringLiteral(
    " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");

// An id of 0 or less adds no condition and so means every bus. Otherwise the joining matches when
// the bus is its forenoon or its afternoon carrier, which is why the id is bound twice.
Condition busCondition(qint64 busId, const QString &joining)
{
    if (busId <= 0)
        return {};
    return {QStringLiteral(" AND (") + joining + QStringLiteral(".CarrierIDFN = ? OR ") + joining
                + QStringLiteral(".CarrierIDAN = ?)"),
            {busId, busId}};
}

// Texts that differ only in letter case compare equal here, so the sorts below go on to their next
// key for them. The order is by characters, not by number: "10" comes before "9".
int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Lines are rounded with this before they are added up, so that a total agrees with the figures
// printed above it.
double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// An amount as these reports write it: the plain number, without the amount format.
QString plain(double amount)
{
    // With two decimals 1250.50 becomes "1250.5" and 1200.00 becomes "1200". The test for a point
    // keeps the zeros of a whole number: without it, "1200" written with no decimals would shrink
    // to "12".
    QString text = QString::number(rounded(amount), 'f', vouchertypes::amountDecimals());
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A negative zero is written "-0.00" and trimmed to "-0"; it is shown as a plain "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString monthHeading(const QDate &month)
{
    // The C locale keeps the month names in English whatever the user's settings, for example
    // "Jun/2024".
    return QLocale::c().toString(month, QStringLiteral("MMM/yyyy"));
}

// The report's own trailer after the empty row the rows end with: a separator on that row from
// the column given, the totals row, a separator and an empty row. Gives the separator rows.
QList<int> appendTotals(ui::GridRows &rows, int lineFrom, const std::function<void(int)> &fillTotal)
{
    // The rows must not be empty on entry, since the last one becomes the first separator. With
    // rows 0 to 2, row 2 being the empty one, the total goes to row 3, the second separator to row
    // 4 and the closing empty row to row 5; the list returned is 2 and 4.
    QList<int> separators;
    separators.append(rows.count() - 1);
    const int total = rows.append();
    // The callback runs at once, with the index of the row just appended, so it may write into the
    // same rows it captured by reference.
    fillTotal(total);
    separators.append(rows.count());
    reports::AppendSeparator(rows, lineFrom);
    rows.append();
    return separators;
}

// The rows drawn from the grid's row 1, with the separators given (row numbers of the rows).
void drawRows(reports::frmAccDisplay &window, ui::GridRows rows, const QList<int> &separators, int lineFrom)
{
    // An empty body still gets one row. Separators are counted from the first body row, while grid
    // row 0 is the heading, hence the 1 added to each of them; the lines are drawn after the rows
    // are in the grid.
    ui::FlexGrid &grid = *window.msgDetails;
    if (rows.count() == 0)
        rows.append();
    grid.setRowsFrom(1, std::move(rows));
    for (const int row : separators)
        window.DrawLineOnGrid(grid, row + 1, lineFrom);
}

// The fee reports keep a row of no height under the heading; their rows start below it.
ui::GridRows belowHiddenRow(const ui::GridRows &body)
{
    // Only texts and row data are copied, so anything else set on a body row would be lost here.
    // The extra first row lands on grid row 1, and the callers set its height to 0 after drawing.
    // The shift has to come before appendTotals, whose separator indexes would otherwise be one
    // too low.
    ui::GridRows rows(body.cols());
    rows.append();
    for (int row = 0; row < body.count(); ++row) {
        const int to = rows.append();
        for (int col = 0; col < body.cols(); ++col)
            rows.setText(to, col, body.text(row, col));
        rows.setRowData(to, body.rowData(row));
    }
    return rows;
}

// ---- Rider lists ----------------------------------------------------------------------------

struct Rider
{
    // One printed line of the rider list. Two lines share a joiningId when the joining has
    // different forenoon and afternoon buses. The fields are filled by position, so their order
    // must follow the braces in BusRiderRows.
    qint64 joiningId = 0;
    QString admissionNo;
    QString name;
    QString className;
    QString semester;
    QString bus;
    QString stop;
    double fees = 0;
};

} // namespace

ui::GridRows BoardingPointRows(db::Connection &connection, const BusRiderCriteria &criteria)
{
    // The shift is trimmed but compared in exact case: "FN" asks for a forenoon carrier and "AN"
    // for an afternoon one, while any other text accepts either. The carrier is only tested for
    // existence, so two buses do not give two records.
    const QString shift = criteria.shift.trimmed();
    QString carrier = QStringLiteral("(cr.CarrierID = b.CarrierIDFN OR cr.CarrierID = b.CarrierIDAN)");
    if (shift.compare(QLatin1String("FN"), Qt::CaseSensitive) == 0)
        carrier = QStringLiteral("cr.CarrierID = b.CarrierIDFN");
    else if (shift.compare(QLatin1String("AN"), Qt::CaseSensitive) == 0)
        carrier = QStringLiteral("cr.CarrierID = b.CarrierIDAN");
    // A student is one rider at his stop however many buses, joinings or memberships he has.
    Condition query{QStringLiteral("SELECT st.StopName, rt.ArrivalTime, COUNT(DISTINCT b.StudentID) AS Students "
                                   "FROM tblBusJoining b "
                                   "JOIN tblStudent s ON s.StudentID = b.StudentID "
                                   "JOIN tblClassMaster c ON c.ClassID = b.ClassID "
                                   "JOIN tblBusStop st ON st.StopID = b.BusStopID "
                                   "JOIN tblBusRoute rt ON rt.RouteID = b.RouteID AND rt.StopID = st.StopID "
                                   "WHERE EXISTS (SELECT 1 FROM tblCarrier cr WHERE ")
                        + carrier + QStringLiteral(")") + membershipTest(QStringLiteral("b")) + CurrentStudents,
                    {}};
    // The question marks are matched by position, so conditions with binds have to be added in the
    // order their text appears in the statement.
    query += overlapCondition(QStringLiteral("b"), criteria.from, criteria.to);
    // Stops are grouped by name and arrival time together, so one stop name with two arrival times
    // gives two lines, and a student is counted once within each of them.
    query.sql += QStringLiteral(" GROUP BY st.StopName, rt.ArrivalTime");

    struct Stop
    {
        QString name;
        QDateTime arrival;
        qint64 students = 0;
    };
    std::vector<Stop> stops;
    db::Recordset rs = connection.query(query.sql, query.binds);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        stops.push_back({rs.text(QStringLiteral("StopName")), rs.dateTime(QStringLiteral("ArrivalTime")),
                         rs.integer(QStringLiteral("Students"))});
    // Ordered here so that both engines agree whatever their collation.
    std::sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        if (const int c = compareText(a.name, b.name))
            return c < 0;
        return a.arrival < b.arrival;
    });
    ui::GridRows rows(BoardingColumn::Count);
    for (const Stop &stop : stops) {
        const int row = rows.append();
        // A stop takes two rows, its own and an empty one, so rows 0, 2 and 4 get the serial
        // numbers 1, 2 and 3. Appending a different number of rows per stop would break this.
        rows.setText(row, 0, QString::number(row / 2 + 1));
        rows.setText(row, 1, stop.name);
        rows.setText(row, 2, QString::number(stop.students));
        // Only the time of day is printed; a stop without a valid arrival leaves the cell empty.
        rows.setText(row, 3,
                     stop.arrival.isValid() ? stop.arrival.time().toString(QStringLiteral("hh:mm:ss")) : QString());
        rows.append();
    }
    // Without stops this gives no rows at all, unlike the other builders here, and leaves it to
    // drawRows to add the one empty row.
    return rows;
}

BusReportRows BusRiderRows(db::Connection &connection, const BusRiderCriteria &criteria)
{
    // One line for each bus of a joining: the same bus morning and afternoon is one line.
    Condition query{QStringLiteral("SELECT b.ID AS JoiningID, s.AdmissionNo, ")
                        + FullNameExpression(QStringLiteral("s"))
                        + QStringLiteral(" AS StudentName, c.ClassName, sem.Semester, cr.CarrierName, st.StopName, "
                                         "b.Fees "
                                         "FROM tblBusJoining b "
                                         "JOIN tblStudent s ON s.StudentID = b.StudentID "
                                         "JOIN tblClassMaster c ON c.ClassID = b.ClassID "
                                         "JOIN tblSemester sem ON sem.SemesterID = b.SemesterID "
                                         "JOIN tblBusStop st ON st.StopID = b.BusStopID "
                                         "JOIN tblCarrier cr ON (cr.CarrierID = b.CarrierIDAN OR cr.CarrierID = "
                                         "b.CarrierIDFN) "
                                         "WHERE 1 = 1")
                        + membershipTest(QStringLiteral("b")) + CurrentStudents,
                    {}};
    // The bus chosen selects joinings, not lines. A joining with bus 3 in the forenoon and bus 5
    // in the afternoon, asked for by bus 3, still gives a line for each bus.
    query += busCondition(criteria.busId, QStringLiteral("b"));
    query += overlapCondition(QStringLiteral("b"), criteria.from, criteria.to);

    std::vector<Rider> riders;
    db::Recordset rs = connection.query(query.sql, query.binds);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        riders.push_back({rs.integer(QStringLiteral("JoiningID")), rs.text(QStringLiteral("AdmissionNo")),
                          rs.text(QStringLiteral("StudentName")), rs.text(QStringLiteral("ClassName")),
                          rs.text(QStringLiteral("Semester")), rs.text(QStringLiteral("CarrierName")),
                          rs.text(QStringLiteral("StopName")), rounded(rs.number(QStringLiteral("Fees")))});
    // By name, then admission number, with the joining and the bus as the last keys, so that the
    // two lines of a joining stay next to each other and the order is the same on every run.
    std::sort(riders.begin(), riders.end(), [](const Rider &a, const Rider &b) {
        if (const int c = compareText(a.name, b.name))
            return c < 0;
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        if (a.joiningId != b.joiningId)
            return a.joiningId < b.joiningId;
        return compareText(a.bus, b.bus) < 0;
    });

    BusReportRows result{ui::GridRows(RiderColumn::Count), 0};
    ui::GridRows &rows = result.rows;
    // A rider with a forenoon and an afternoon bus pays one monthly fee.
    QSet<qint64> counted;
    for (const Rider &rider : riders) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row / 2 + 1));
        rows.setText(row, 1, rider.admissionNo);
        rows.setText(row, 2, rider.name);
        rows.setText(row, 3, rider.className);
        rows.setText(row, 4, rider.semester);
        rows.setText(row, 5, rider.bus);
        rows.setText(row, 6, rider.stop);
        rows.setText(row, RiderColumn::Fees, plain(rider.fees));
        // The fee is printed on each line but added once per joining. A joining with a fee of 500
        // and two buses shows 500 twice and adds 500 to the total; two separate joinings of one
        // student add both their fees.
        if (!counted.contains(rider.joiningId)) {
            counted.insert(rider.joiningId);
            result.total += rider.fees;
        }
        rows.append();
    }
    if (rows.count() == 0)
        rows.append();
    result.total = rounded(result.total);
    return result;
}

// Gives one line per student and class with receipts of the bus fee in the period, so a student
// who paid in two classes appears twice, with the same stop on both lines. Cancelled receipts are
// left out.
BusReportRows BusFeesReceivedRows(db::Connection &connection, const BusFeeCriteria &criteria)
{
    // The stop is that of the student's latest joining of any class; the bus, that of his latest
    // joining of the receipt's class. Ties of the from-date go to the later joining.
    Condition query{
        QStringLiteral("SELECT s.StudentID, c.ClassID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
            + QStringLiteral(
                " AS StudentName, c.ClassName, "
                "(SELECT st.StopName FROM tblBusJoining lb JOIN tblBusStop st ON st.StopID = lb.BusStopID "
                "WHERE lb.StudentID = s.StudentID ORDER BY lb.FromDate DESC, lb.ID DESC LIMIT 1) AS StopName, "
                "SUM(d.Amount) AS Amount "
                "FROM tblFeesReceipt r "
                "JOIN tblFeesReceiptDetails d ON d.VchID = r.VchID "
                "JOIN tblStudent s ON s.StudentID = r.StudentID "
                "JOIN tblClassMaster c ON c.ClassID = r.ClassID "
                "WHERE COALESCE(r.Cancelled, 0) = 0 AND d.FeesID = ?"),
        {BusFeeHead}};
    query += PeriodCondition(QStringLiteral("r.VchDate"), criteria.from, criteria.to);
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("d.CCID"));
    // The inner NOT EXISTS keeps only the joining that no later one of the same student and class
    // follows. If a student moved from bus 3 on 1 April to bus 5 on 1 August within the class, all
    // his receipts are listed under bus 5 and none under bus 3, even those of April.
    if (criteria.busId > 0)
        query += Condition{
            QStringLiteral(" AND EXISTS (SELECT 1 FROM tblBusJoining lj WHERE lj.StudentID = s.StudentID "
                           "AND lj.ClassID = r.ClassID AND (lj.CarrierIDFN = ? OR lj.CarrierIDAN = ?) "
                           "AND NOT EXISTS (SELECT 1 FROM tblBusJoining x WHERE x.StudentID = "
                           "lj.StudentID AND x.ClassID = lj.ClassID AND (x.FromDate > lj.FromDate OR "
                           "(x.FromDate = lj.FromDate AND x.ID > lj.ID))))"),
            {criteria.busId, criteria.busId}};
    query += MopCondition(criteria.mop, QStringLiteral("r.MOP"));
    // The stop needs no place in the grouping because its subquery depends on the student's id
    // alone. Conditions must be added before this point, as they belong to the WHERE clause.
    query.sql += QStringLiteral(" GROUP BY s.StudentID, c.ClassID, s.AdmissionNo, s.StudentName, s.MiddleName, "
                                "s.LastName, c.ClassName");

    struct Received
    {
        qint64 studentId;
        qint64 classId;
        QString admissionNo, name, className, stop;
        double amount;
    };
    std::vector<Received> lines;
    db::Recordset rs = connection.query(query.sql, query.binds);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        lines.push_back({rs.integer(QStringLiteral("StudentID")), rs.integer(QStringLiteral("ClassID")),
                         rs.text(QStringLiteral("AdmissionNo")), rs.text(QStringLiteral("StudentName")),
                         rs.text(QStringLiteral("ClassName")), rs.text(QStringLiteral("StopName")),
                         rounded(rs.number(QStringLiteral("Amount")))});
    // The ids after the admission number settle equal or empty numbers, so the order does not
    // depend on how the database returned the records.
    std::sort(lines.begin(), lines.end(), [](const Received &a, const Received &b) {
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        return a.classId < b.classId;
    });
    BusReportRows result{ui::GridRows(ReceivedColumn::Count), 0};
    ui::GridRows &rows = result.rows;
    for (const Received &line : lines) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row / 2 + 1));
        rows.setText(row, 1, line.admissionNo);
        rows.setText(row, 2, line.name);
        rows.setText(row, 3, line.className);
        rows.setText(row, 4, line.stop);
        rows.setText(row, ReceivedColumn::Amount, plain(line.amount));
        result.total += line.amount;
        rows.append();
    }
    if (rows.count() == 0)
        rows.append();
    result.total = rounded(result.total);
    return result;
}

// Gives the first day of each month reached, or nothing when a date is invalid or the from date is
// after the to date.
QList<QDate> BusReportMonths(const QDate &from, const QDate &to)
{
    QList<QDate> months;
    if (!from.isValid() || !to.isValid())
        return months;
    // Each step adds a month to the previous date, so a day cut to a month's end stays cut.
    for (QDate date = from; date <= to; date = date.addMonths(1))
        months.append(QDate(date.year(), date.month(), 1));
    return months;
}

namespace {

// Pending is the joining's fee less what was paid towards the month; Paid is the amount received
// for it.
enum class MonthFigure { Pending, Paid };

// The students query is built once and then embedded as a subquery in three reads: the names, the
// joinings and the payments. Its binds go along each time, so a change to it changes all three.
// The figures are then put together in memory, one row per student and class.
BusMonthRows monthRows(db::Connection &connection, const BusFeeCriteria &criteria, MonthFigure figure)
{
    // The students: those with a joining of a class they are members of, in the period.
    Condition students{QStringLiteral("SELECT DISTINCT b.ClassID, b.StudentID FROM tblBusJoining b "
                                      "JOIN tblStudent s ON s.StudentID = b.StudentID "
                                      "JOIN tblClassStudents m ON m.StudentID = b.StudentID AND m.ClassID = b.ClassID "
                                      "WHERE 1 = 1"),
                       {}};
    // Only the pending report is limited to a class and to current students. The payment report
    // goes on showing students who have since been transferred or deactivated, and takes no notice
    // of the criteria's class.
    if (figure == MonthFigure::Pending) {
        students += IdCondition(criteria.classId, QStringLiteral("b.ClassID"));
        students.sql += CurrentStudents;
    }
    students += busCondition(criteria.busId, QStringLiteral("b"));
    students += overlapCondition(QStringLiteral("b"), criteria.from, criteria.to);

    struct Student
    {
        qint64 classId = 0;
        qint64 studentId = 0;
        QString admissionNo, name, className;
    };
    std::vector<Student> list;
    {
        const QString sql = QStringLiteral("SELECT l.ClassID, l.StudentID, s.AdmissionNo, ")
            + FullNameExpression(QStringLiteral("s")) + QStringLiteral(" AS StudentName, c.ClassName FROM (")
            + students.sql
            + QStringLiteral(") l JOIN tblStudent s ON s.StudentID = l.StudentID "
                             "JOIN tblClassMaster c ON c.ClassID = l.ClassID");
        db::Recordset rs = connection.query(sql, students.binds);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            list.push_back({rs.integer(QStringLiteral("ClassID")), rs.integer(QStringLiteral("StudentID")),
                            rs.text(QStringLiteral("AdmissionNo")), rs.text(QStringLiteral("StudentName")),
                            rs.text(QStringLiteral("ClassName"))});
    }
    std::sort(list.begin(), list.end(), [](const Student &a, const Student &b) {
        if (const int c = compareText(a.name, b.name))
            return c < 0;
        if (const int c = compareText(a.admissionNo, b.admissionNo))
            return c < 0;
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        return a.classId < b.classId;
    });

    // Every joining of those students in their classes, in the order they were made, so that a
    // later joining of the same month writes the cell again.
    struct Joining
    {
        QDate from, to;
        double fees = 0;
    };
    // Keyed by student and then class, the order used again when the rows are filled.
    QHash<QPair<qint64, qint64>, QList<Joining>> joinings;
    {
        // Joined on student and class only, so this also brings joinings on other buses or outside
        // the period; months that have no column are dropped later.
        const QString sql = QStringLiteral("SELECT j.ClassID, j.StudentID, j.FromDate, j.ToDate, j.Fees FROM "
                                           "tblBusJoining j JOIN (")
            + students.sql + QStringLiteral(") l ON l.StudentID = j.StudentID AND l.ClassID = j.ClassID ORDER BY j.ID");
        db::Recordset rs = connection.query(sql, students.binds);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            joinings[{rs.integer(QStringLiteral("StudentID")), rs.integer(QStringLiteral("ClassID"))}].append(
                {rs.date(QStringLiteral("FromDate")), rs.date(QStringLiteral("ToDate")),
                 rounded(rs.number(QStringLiteral("Fees")))});
    }

    // What each student's receipts paid for each due month of the bus fee, in one grouped read.
    QHash<QPair<qint64, QDate>, double> paid;
    {
        // For the pending figure, concession and discount settle the fee as money does, while a
        // fine paid does not and is taken off. An amount of 400 with 50 concession, 20 fine and 10
        // discount counts as 400 + 50 - 20 + 10 = 440. The paid figure would be 400.
        const QString paidFigure = figure == MonthFigure::Pending
            ? QStringLiteral("SUM(COALESCE(d.Amount, 0) + COALESCE(d.ConcessionAmt, 0) - COALESCE(d.FinePaid, 0) + "
                             "COALESCE(d.Discount, 0))")
            : QStringLiteral("SUM(d.Amount)");
        Condition sql{QStringLiteral("SELECT r.StudentID, d.DueDate, ") + paidFigure
                          + QStringLiteral(" AS Paid FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r ON r.VchID = "
                                           "d.VchID WHERE COALESCE(r.Cancelled, 0) = 0 AND d.FeesID = ? "
                                           "AND r.StudentID IN (SELECT StudentID FROM (")
                          + students.sql + QStringLiteral(") l)"),
                      QVariantList{BusFeeHead} + students.binds};
        // The mode of payment narrows the payment report only; a pending fee is reduced by
        // payments of every mode. Its bind comes after those of the students query, as its text
        // does.
        if (figure == MonthFigure::Paid)
            sql += MopCondition(criteria.mop, QStringLiteral("r.MOP"));
        sql.sql += QStringLiteral(" GROUP BY r.StudentID, d.DueDate");
        db::Recordset rs = connection.query(sql.sql, sql.binds);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            // The due date is read as text and turned into the first day of its month, to match
            // the column dates. Different texts may give the same month, so the amounts are added
            // up; a text that gives no valid month is skipped.
            const QDate month = students::DueMonth::parse(rs.text(QStringLiteral("DueDate"))).firstDay();
            if (month.isValid())
                paid[{rs.integer(QStringLiteral("StudentID")), month}] += rounded(rs.number(QStringLiteral("Paid")));
        }
    }

    BusMonthRows result;
    result.months = BusReportMonths(criteria.from, criteria.to);
    // One column per month follows the fixed ones, and totals has an entry per month in the same
    // order, so one index serves months, cells and totals.
    const int cols = MonthColumn::First + int(result.months.size());
    result.rows = ui::GridRows(cols);
    result.totals = QList<double>(result.months.size(), 0.0);
    ui::GridRows &rows = result.rows;
    int serial = 0;
    for (const Student &student : list) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(++serial));
        rows.setText(row, 1, student.admissionNo);
        rows.setRowData(row, student.studentId);
        rows.setText(row, 2, student.name);
        rows.setText(row, 3, student.className);
        // Cells are collected by month index before anything is written, so that a figure replaced
        // by a later joining never reaches the totals. With fees of 500 and then 600 for the same
        // month and nothing paid, the cell and the total take 600, not 1100.
        QHash<int, double> cells;
        for (const Joining &joining : joinings.value({student.studentId, student.classId})) {
            if (!joining.from.isValid() || !joining.to.isValid())
                continue;
            // Both ends are taken to the first of their month, as the column dates are; otherwise
            // indexOf would not find them. A joining from 10 April to 5 June covers April, May and
            // June, and with columns for May and June only, April gets index -1 and is skipped.
            const QDate last(joining.to.year(), joining.to.month(), 1);
            for (QDate month(joining.from.year(), joining.from.month(), 1); month <= last; month = month.addMonths(1)) {
                const int index = int(result.months.indexOf(month));
                if (index < 0)
                    continue;
                // Payments are looked up by student and month, without regard to the class of the
                // receipt.
                const auto found = paid.constFind({student.studentId, month});
                // A pending cell is written for every month joined: the whole fee when nothing was
                // paid, 0 when it is settled, and a negative figure when more was paid, such as
                // 500 - 600 = -100. A paid cell is written only where a payment exists, so a month
                // without one stays blank.
                if (figure == MonthFigure::Pending)
                    cells[index] = rounded(joining.fees - (found == paid.cend() ? 0.0 : found.value()));
                else if (found != paid.cend())
                    cells[index] = found.value();
            }
        }
        // The hash gives the cells in no fixed order, which does not matter because each key has
        // its own column.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            rows.setText(row, MonthColumn::First + it.key(), plain(it.value()));
            result.totals[it.key()] += it.value();
        }
        rows.append();
    }
    if (rows.count() == 0)
        rows.append();
    // Adding many rounded figures can leave a small binary remainder, so the sums are rounded once
    // more.
    for (double &total : result.totals)
        total = rounded(total);
    return result;
}

ReportSetup riderSetup(const QString &title, const BusRiderCriteria &criteria, const QString &format, int cols,
                       const QList<double> &widths)
{
    // The widths passed through here are fractions such as 0.1, where beginFeeReport takes twips.
    // The caption carries the period after the title.
    return {.key = {},
            .caption = title + QStringLiteral(" From : ") + PeriodText(criteria.from, criteria.to),
            .from = criteria.from,
            .to = criteria.to,
            .hiddenButtons = {Button::Detail, Button::CostCentre},
            .detailShown = false,
            .format = format,
            .cols = cols,
            .widths = widths};
}

// The fee reports keep the window's period as it was and show their own caption; their widths
// are in twips.
void beginFeeReport(reports::frmAccDisplay &window, const QString &key, const QString &caption, const QString &format,
                    int cols, const QList<double> &twips)
{
    // The dates are read from the window before BeginReport and handed back to it, so the
    // criteria's dates, which may differ, do not replace those on screen.
    window.setEnabled(true);
    const QDate from = window.dtpFrom->date();
    const QDate to = window.dtpTo->date();
    BeginReport(window, {.key = key, .caption = caption, .from = from, .to = to, .format = format, .cols = cols});
    // Comes after BeginReport, which is given the column count but no widths. The month reports
    // pass widths for the first four columns only.
    window.MangeColumnWidth(false, twips);
}

// The window set up before anything is read, so that a failure leaves the heading.
void drawMonthReport(reports::frmAccDisplay &window, const QString &key, const QString &caption,
                     const BusFeeCriteria &criteria, MonthFigure figure)
{
    // The headings are made from the same dates that monthRows uses for its columns, so the two
    // lists always agree. The four fixed headings must match MonthColumn::First, where the month
    // cells begin.
    const QList<QDate> months = BusReportMonths(criteria.from, criteria.to);
    QString format = QStringLiteral("<Sl No|<Adm No|<Name|<Class");
    for (const QDate &month : months)
        format += QStringLiteral("|>") + monthHeading(month);
    beginFeeReport(window, key, caption, format, MonthColumn::First + int(months.size()), {500, 800, 2500, 2000});
    const BusMonthRows body = monthRows(shell::CompanyConnection(), criteria, figure);
    ui::GridRows rows = belowHiddenRow(body.rows);
    // The trailer is added to the copy that already has the hidden row, so its indexes need no
    // further shift.
    const QList<int> separators = appendTotals(rows, MonthColumn::First, [&](int row) {
        for (int i = 0; i < body.totals.size(); ++i)
            rows.setText(row, MonthColumn::First + i, plain(body.totals.at(i)));
    });
    drawRows(window, std::move(rows), separators, MonthColumn::First);
    // Grid row 1 is the extra row from belowHiddenRow; it can be given no height only once the
    // rows have been drawn.
    window.msgDetails->setRowHeight(1, 0);
}

} // namespace

BusMonthRows BusFeePendingRows(db::Connection &connection, const BusFeeCriteria &criteria)
{
    return monthRows(connection, criteria, MonthFigure::Pending);
}

BusMonthRows BusFeePaymentRows(db::Connection &connection, const BusFeeCriteria &criteria)
{
    return monthRows(connection, criteria, MonthFigure::Paid);
}

void NoOfStudentBoardingPointWise(reports::frmAccDisplay &window, const BusRiderCriteria &criteria)
{
    RunReport([&] {
        BeginReport(window,
                    riderSetup(QStringLiteral("No Of Student Boarding Point Wise"), criteria,
                               QStringLiteral("<SlNo|<BoardingPoint|>NoOfStudents|>ArrivalTime"), BoardingColumn::Count,
                               {0.1, 0.3, 0.2, 0.2}));
        // This report has no totals, so no separators are passed.
        drawRows(window, BoardingPointRows(shell::CompanyConnection(), criteria), {}, 0);
    });
}

void BusNoWiseBoardingPoint(reports::frmAccDisplay &window, const BusRiderCriteria &criteria)
{
    RunReport([&] {
        BeginReport(window,
                    riderSetup(QStringLiteral("Bus No Wise Boarding Point"), criteria,
                               QStringLiteral("<SlNo|<AdmissionNo|<Name|<Class|<Division|<BusNo|<BoardingPoint|>Fees"),
                               RiderColumn::Count, {0.05, 0.1, 0.1, 0.2, 0.1, 0.2, 0.1, 0.1}));
        BusReportRows body = BusRiderRows(shell::CompanyConnection(), criteria);
        ui::GridRows &rows = body.rows;
        // The rows end with an empty row; the trailer starts with one of its own.
        rows.append();
        // The total is the one worked out per joining, so it can be less than the sum of the fees
        // printed above it.
        const QList<int> separators = appendTotals(rows, 0, [&](int row) {
            rows.setText(row, 0, QStringLiteral("Total : "));
            WriteAmount(rows, row, RiderColumn::Fees, body.total);
        });
        drawRows(window, std::move(rows), separators, 0);
    });
}

void BusNoWiseFeeReport(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption)
{
    RunReport(
        [&] {
            beginFeeReport(window, {}, caption, QStringLiteral("<Sl No|<Adm No|<Name|<Class|<Boarding|>Amount"),
                           ReceivedColumn::Count, {500, 800, 2500, 2000, 2000});
            // The criteria are read-only, so a copy takes the cost centres ticked in the window;
            // these replace any the caller set.
            BusFeeCriteria chosen = criteria;
            chosen.costCentres = window.TickedCostCentres();
            BusReportRows body = BusFeesReceivedRows(shell::CompanyConnection(), chosen);
            ui::GridRows rows = belowHiddenRow(body.rows);
            // The separators start at column 4, the boarding point, so the lines span that column
            // and the amount.
            const QList<int> separators = appendTotals(
                rows, 4, [&](int row) { rows.setText(row, ReceivedColumn::Amount, plain(body.total)); });
            drawRows(window, std::move(rows), separators, 4);
            window.msgDetails->setRowHeight(1, 0);
        },
        ui::MsgExclamation);
}

void BusFeePendingMonthWise(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption)
{
    RunReport(
        [&] {
            drawMonthReport(window, QStringLiteral("BusFeePendingMonthWise"), caption, criteria, MonthFigure::Pending);
        },
        ui::MsgExclamation);
}

void BusFeePaymentMonthWise(reports::frmAccDisplay &window, const BusFeeCriteria &criteria, const QString &caption)
{
    RunReport(
        [&] {
            drawMonthReport(window, QStringLiteral("BusFeePaymentMonthWise"), caption, criteria, MonthFigure::Paid);
        },
        ui::MsgExclamation);
}

} // namespace tavrin::schoolreports
