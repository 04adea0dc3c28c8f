/*
 * Reads fee receipts into rows for the collection reports. The list functions turn criteria into
 * SQL fragments with their bind values, run one grouped query and copy its records into grid rows,
 * rounding the sums to the company's decimals. The category and fee-group functions fill result
 * structures instead, leaving the layout to the caller. Cancelled receipts are left out of the
 * sums throughout. The text of a condition and its binds must travel together and in the same
 * order, because the placeholders are matched by position. Apart from the constant SQL pieces
 * nothing is shared between calls, so the functions can be called in any order.
 */
#include "FeeCollection.h"

#include "platform/db/Recordset.h"
#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QStringList>

namespace tavrin::schoolreports {

namespace {

const QString Receipt = QStringLiteral("tblFeesReceipt");
const QString Line = QStringLiteral("tblFeesReceiptDetails");

// The student's name parts, as the reports group and order by them.
const QString NameParts = QStringLiteral("tblStudent.StudentName, tblStudent.MiddleName, tblStudent.LastName");

// An amount read from a sum: rounded to the company's decimals, an empty cell for NULL (a
// member listed without a receipt).
void amountCell(ui::GridRows &rows, int row, int col, const db::Recordset &records, const QString &field, int decimals)
{
    if (records.isNull(field))
        return;
    // The sum is rounded, not the lines behind it: three lines of 0.333 add up to 0.999 and show
    // as 1.00 at two decimals, where rounding them first would give 0.99.
    WriteAmount(rows, row, col, shell::roundAmount(records.number(field), decimals));
}

// Gives an empty string for NULL, which the outer joins produce for a missing class, semester,
// receipt or fee head. Callers that must tell NULL from blank text have to test the field
// themselves, as the fee-group list does.
QString textOf(const db::Recordset &records, const QString &field)
{
    return records.isNull(field) ? QString() : records.text(field);
}

// Tests for NULL before the date is read, so a member without a receipt gets an empty date cell
// and not a formatted null date.
QString dateOf(const db::Recordset &records, const QString &field)
{
    return records.isNull(field) ? QString() : DateText(records.date(field));
}

// The four sums of a receipt's lines.
const QString LineSums = QStringLiteral(
    ", SUM(tblFeesReceiptDetails.ConcessionAmt) AS Concession, SUM(tblFeesReceiptDetails.FinePaid) AS Fine"
    ", SUM(tblFeesReceiptDetails.Discount) AS Discount, SUM(tblFeesReceiptDetails.Amount) AS Amount");

} // namespace

// ---- Receipt lines ------------------------------------------------------------------------

ui::GridRows ReceiptLineRows(db::Connection &connection, ReceiptLineForm form, const ReceiptLineCriteria &criteria)
{
    namespace col = ReceiptLineColumn;
    // These two flags decide how far the sums are split. The summary adds up a student's receipts
    // per fee head, class and semester; the other forms keep receipts apart, and the detailed form
    // also splits by due date. A student who paid one head on receipts 12 and 15 for the same
    // class and semester gets one summary row, but two in the other forms.
    const bool byReceipt = form != ReceiptLineForm::StudentSummary;
    const bool byDueMonth = form == ReceiptLineForm::Detailed;

    // The conditions are appended to a WHERE clause that already has its fixed tests, so a
    // fragment has to begin with AND. Adding two conditions joins both the text and the binds,
    // which keeps the placeholders in step whatever filters apply.
    Condition where = IdCondition(criteria.semesterId, QStringLiteral("tblFeesReceipt.SemesterID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));
    where += IdCondition(criteria.classId, QStringLiteral("tblFeesReceipt.ClassID"));
    where += IdCondition(criteria.feesId, QStringLiteral("tblFeesReceiptDetails.FeesID"));
    // Only the literal <All> lifts this filter. A blank period is still compared with the column,
    // and the value is bound as given, the trimming serving the test alone.
    if (criteria.period.trimmed() != QLatin1String("<All>"))
        where += Condition{QStringLiteral(" AND tblFeesReceiptDetails.Period = ?"), {criteria.period}};
    where += criteria.byDueMonth
        ? DueMonthCondition(QStringLiteral("tblFeesReceiptDetails.DueDate"),
                            QStringLiteral("tblFeesReceiptDetails.FeesDate"), criteria.from, criteria.to)
        : PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);

    // The class and semester are the receipt's, named by joins; a receipt of no class keeps
    // its lines with the names empty.
    QStringList groups{QStringLiteral("tblStudent.StudentID"),
                       QStringLiteral("tblStudent.AdmissionNo"),
                       NameParts,
                       QStringLiteral("tblFees.FeesName"),
                       QStringLiteral("tblFees.FeesID"),
                       QStringLiteral("tblFeesReceipt.ClassID"),
                       QStringLiteral("tblFeesReceipt.SemesterID"),
                       QStringLiteral("tblClassMaster.ClassName"),
                       QStringLiteral("tblSemester.Semester")};
    // VchID is grouped along with the number, so two receipts that share a number and date are not
    // added together.
    if (byReceipt)
        groups << QStringLiteral("tblFeesReceipt.VchID, tblFeesReceipt.VchNO, tblFeesReceipt.VchDate");
    // Splits a head paid for several months into one row per due date. The DueDate column exists
    // in the result only in this form, so the read in the loop below is under the same flag.
    if (byDueMonth)
        groups << QStringLiteral("tblFeesReceiptDetails.DueDate");
    // The same text serves as the select list and the GROUP BY, so a column added to the groups is
    // selected and grouped at once. Selecting a plain column in one place only would make the
    // grouped query invalid on strict engines.
    const QString grouped = groups.join(QStringLiteral(", "));

    // Receipt forms run by receipt number and date, the summary by student name. The IDs that
    // follow the names settle ties, so two students with the same name, or two heads with the same
    // name, keep a fixed order and do not mix from one run to the next.
    QString order;
    if (byReceipt)
        order = QStringLiteral("tblFeesReceipt.VchNO, tblFeesReceipt.VchDate, ");
    order += NameParts + QStringLiteral(", tblStudent.StudentID");
    if (byDueMonth)
        // Lines without a due month first on both engines.
        order += QStringLiteral(", COALESCE(")
            + students::DueMonthExpression(QStringLiteral("tblFeesReceiptDetails.DueDate"))
            + QStringLiteral(", 0), tblFeesReceiptDetails.DueDate");
    if (byReceipt)
        order += QStringLiteral(", tblFeesReceipt.VchID");
    order += QStringLiteral(", tblFees.FeesName, tblFees.FeesID, tblFeesReceipt.ClassID, tblFeesReceipt.SemesterID");

    // A NULL Cancelled counts as not cancelled here. The Amount test works on single lines before
    // the sums: a line with amount 0 and concession 100 is left out, and its concession does not
    // reach the Concession total. Class and semester are outer joins, while a receipt must have
    // its student and its lines their fee head to be listed.
    const QString sql = QStringLiteral("SELECT ") + grouped + QStringLiteral(", ") + FullNameExpression()
        + QStringLiteral(" AS FullName") + LineSums
        + QStringLiteral(" FROM tblFeesReceipt"
                         " JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                         " JOIN tblStudent ON tblStudent.StudentID = tblFeesReceipt.StudentID"
                         " JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                         " LEFT JOIN tblClassMaster ON tblClassMaster.ClassID = tblFeesReceipt.ClassID"
                         " LEFT JOIN tblSemester ON tblSemester.SemesterID = tblFeesReceipt.SemesterID"
                         " WHERE COALESCE(tblFeesReceipt.Cancelled, 0) = 0 AND tblFeesReceiptDetails.Amount <> 0")
        + where.sql + QStringLiteral(" GROUP BY ") + grouped + QStringLiteral(" ORDER BY ") + order;
    // Only the conditions contain placeholders. If the ordering or the grouped columns ever take
    // one, its value has to be added here in the position it has in the text.
    db::Recordset records = connection.query(sql, where.binds);

    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(col::Count);
    // One more than the records, for the empty row that closes a list with content.
    rows.reserve(records.recordCount() + 1);
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        const int row = rows.append();
        // Row indexes start at 0 and the empty row is added after the loop, so index 0 is number 1
        // and the numbers run without gaps.
        rows.setText(row, col::SlNo, QString::number(row + 1));
        // The summary query does not select these two columns, so they must not be read there; the
        // cells stay empty.
        if (byReceipt) {
            rows.setText(row, col::VchNo, textOf(records, QStringLiteral("VchNO")));
            rows.setText(row, col::VchDate, dateOf(records, QStringLiteral("VchDate")));
        }
        rows.setText(row, col::AdmissionNo, textOf(records, QStringLiteral("AdmissionNo")));
        rows.setText(row, col::StudentName, textOf(records, QStringLiteral("FullName")));
        rows.setText(row, col::Class, textOf(records, QStringLiteral("ClassName")));
        rows.setText(row, col::Semester, textOf(records, QStringLiteral("Semester")));
        rows.setText(row, col::FeesName, textOf(records, QStringLiteral("FeesName")));
        if (byDueMonth)
            rows.setText(row, col::DueDate, textOf(records, QStringLiteral("DueDate")));
        amountCell(rows, row, col::Concession, records, QStringLiteral("Concession"), decimals);
        amountCell(rows, row, col::FinePaid, records, QStringLiteral("Fine"), decimals);
        amountCell(rows, row, col::Discount, records, QStringLiteral("Discount"), decimals);
        amountCell(rows, row, col::Amount, records, QStringLiteral("Amount"), decimals);
    }
    // An empty result stays at zero rows, so the closing row never appears alone and a row count
    // of zero still means that nothing was found.
    if (rows.count() > 0)
        rows.append();
    return rows;
}

// ---- Payment lists --------------------------------------------------------------------------

ui::GridRows FeeHeadWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria)
{
    // A column name cannot be a bind value, so the chosen date column becomes part of the SQL
    // text. It is used for the period, the grouping and the ordering alike, which keeps the date
    // shown the same as the one filtered on.
    const QString dateColumn = QStringLiteral("tblFeesReceipt.") + DateColumnName(criteria.dateType);
    // Kept apart from the other conditions because it belongs in the ON clause of the receipt
    // join. In the WHERE clause it would reject the NULL dates of members without a receipt in the
    // period, and they would vanish from the list.
    const Condition period = PeriodCondition(dateColumn, criteria.from, criteria.to);
    Condition where = IdCondition(criteria.classId, QStringLiteral("tblClassMaster.ClassID"));
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));

    // With summary set the list is the finer one: it adds the fee head to the grouping. A receipt
    // with lines of 500 and 200 for two heads gives two rows when it is set, and a single row of
    // 700 when it is not.
    QString grouped = QStringLiteral("tblFeesReceipt.VchID, tblFeesReceipt.VchNO, ") + dateColumn
        + QStringLiteral(", tblStudent.StudentID, tblStudent.AdmissionNo, ") + NameParts
        + QStringLiteral(", tblClassMaster.ClassID, tblClassMaster.ClassName");
    if (criteria.summary)
        grouped += QStringLiteral(", tblClassMaster.Division, tblFees.FeesName, tblFees.FeesID");

    // A student is listed once per class, whatever the semesters of the membership; the
    // receipts under a class are those taken for it, so no receipt shows twice when the
    // student is in two classes or two semesters of one.
    const QString sql =
        QStringLiteral("SELECT ") + grouped + QStringLiteral(", ") + dateColumn + QStringLiteral(" AS ChosenDate, ")
        + FullNameExpression()
        + QStringLiteral(" AS FullName, SUM(tblFeesReceiptDetails.Amount) AS Amount"
                         " FROM tblStudent"
                         " JOIN (SELECT DISTINCT StudentID, ClassID FROM tblClassStudents) AS Members"
                         " ON Members.StudentID = tblStudent.StudentID"
                         " JOIN tblClassMaster ON tblClassMaster.ClassID = Members.ClassID"
                         " LEFT JOIN tblFeesReceipt ON tblFeesReceipt.StudentID = tblStudent.StudentID"
                         " AND tblFeesReceipt.ClassID = Members.ClassID AND tblFeesReceipt.Cancelled = 0")
        + period.sql
        + QStringLiteral(" LEFT JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                         " LEFT JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                         " WHERE 1 = 1")
        + where.sql + QStringLiteral(" GROUP BY ") + grouped + QStringLiteral(" ORDER BY ") + NameParts
        + QStringLiteral(", tblStudent.StudentID, CASE WHEN ") + dateColumn
        + QStringLiteral(" IS NULL THEN 0 ELSE 1 END, ") + dateColumn
        + QStringLiteral(
            ", tblFeesReceipt.VchNO, tblFeesReceipt.VchID, tblClassMaster.ClassName, tblClassMaster.ClassID")
        + (criteria.summary ? QStringLiteral(", tblFees.FeesName, tblFees.FeesID") : QString());
    // The period's placeholders stand in the join, ahead of those in the WHERE clause, so its
    // binds must come first. Swapped, the class ID could be compared with a date.
    db::Recordset records = connection.query(sql, period.binds + where.binds);

    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(9);
    rows.reserve(records.recordCount() + 1);
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        rows.setText(row, 1, textOf(records, QStringLiteral("AdmissionNo")));
        rows.setText(row, 2, textOf(records, QStringLiteral("FullName")));
        rows.setText(row, 3, textOf(records, QStringLiteral("VchNO")));
        rows.setText(row, 4, dateOf(records, QStringLiteral("ChosenDate")));
        rows.setText(row, 5, textOf(records, QStringLiteral("ClassName")));
        // Without summary the query has no FeesName column, so a literal 0 fills the cell. The
        // field must not be read in that case.
        rows.setText(row, 6, criteria.summary ? textOf(records, QStringLiteral("FeesName")) : QStringLiteral("0"));
        amountCell(rows, row, 7, records, QStringLiteral("Amount"), decimals);
    }
    if (rows.count() > 0)
        rows.append();
    return rows;
}

// Lists receipts by the course of the class they were taken for. It starts from the receipts and
// not from the students, so unlike the fee-head list it has no rows for students who paid nothing.
ui::GridRows CourseStudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria)
{
    // The chosen date and the receipt date are both tested against the period. When the chosen
    // column is VchDate itself, the second test repeats the first and changes nothing.
    const QString dateColumn = QStringLiteral("tblFeesReceipt.") + DateColumnName(criteria.dateType);
    // With the fees date a receipt needs both of its dates in the period.
    Condition where = PeriodCondition(dateColumn, criteria.from, criteria.to);
    where += PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);
    where += IdCondition(criteria.courseId, QStringLiteral("tblClassMaster.CourseID"));
    // A blank division means no filter. Otherwise the value is bound untrimmed, so surrounding
    // spaces take part in the comparison.
    if (!criteria.division.trimmed().isEmpty())
        where += Condition{QStringLiteral(" AND tblClassMaster.Division = ?"), {criteria.division}};
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));

    // VchID leads the grouping, so without summary a receipt gives one row with the sums of those
    // of its lines that pass the filters. A cost centre filter can therefore show less than the
    // receipt's full amount.
    QString grouped = QStringLiteral("tblFeesReceipt.VchID, tblFeesReceipt.VchNO, ") + dateColumn
        + QStringLiteral(", tblStudent.StudentID, tblClassMaster.Division, tblStudent.AdmissionNo, ") + NameParts
        + QStringLiteral(", tblCourse.CourseID, tblCourse.CourseName");
    if (criteria.summary)
        grouped += QStringLiteral(", tblFees.FeesName, tblFees.FeesID");

    // These are inner joins: a receipt without a class, or whose class has no course, is not
    // listed. Class, course and head are joined by their IDs, so a receipt line is met once and
    // the four sums are not multiplied.
    const QString sql = QStringLiteral("SELECT ") + grouped + QStringLiteral(", ") + dateColumn
        + QStringLiteral(" AS ChosenDate, ") + FullNameExpression() + QStringLiteral(" AS FullName") + LineSums
        + QStringLiteral(" FROM tblFeesReceipt"
                         " JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                         " JOIN tblStudent ON tblStudent.StudentID = tblFeesReceipt.StudentID"
                         " JOIN tblClassMaster ON tblClassMaster.ClassID = tblFeesReceipt.ClassID"
                         " JOIN tblCourse ON tblCourse.CourseID = tblClassMaster.CourseID"
                         " JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                         " WHERE tblFeesReceipt.Cancelled = 0")
        + where.sql + QStringLiteral(" GROUP BY ") + grouped + QStringLiteral(" ORDER BY ") + NameParts
        + QStringLiteral(", tblStudent.StudentID, ") + dateColumn
        + QStringLiteral(", tblFeesReceipt.VchNO, tblFeesReceipt.VchID, tblCourse.CourseID, tblClassMaster.Division")
        + (criteria.summary ? QStringLiteral(", tblFees.FeesName, tblFees.FeesID") : QString());
    db::Recordset records = connection.query(sql, where.binds);

    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(13);
    rows.reserve(records.recordCount());
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        // The empty row goes only between records.
        if (rows.count() > 0)
            rows.append();
        const int row = rows.append();
        // Records stand on the even rows with an empty row between them, so halving the index
        // gives the serial number: rows 0, 2 and 4 are numbers 1, 2 and 3. Three records make five
        // rows, with no empty row at the end. A change to the spacing above has to be matched
        // here.
        rows.setText(row, 0, QString::number(row / 2 + 1));
        rows.setText(row, 1, textOf(records, QStringLiteral("AdmissionNo")));
        rows.setText(row, 2, textOf(records, QStringLiteral("FullName")));
        rows.setText(row, 3, textOf(records, QStringLiteral("VchNO")));
        rows.setText(row, 4, dateOf(records, QStringLiteral("ChosenDate")));
        rows.setText(row, 5, textOf(records, QStringLiteral("CourseName")));
        rows.setText(row, 6, textOf(records, QStringLiteral("Division")));
        // FeesName is selected only with summary set; otherwise the cell gets a literal 0, as in
        // the other payment lists that take this flag.
        rows.setText(row, 7, criteria.summary ? textOf(records, QStringLiteral("FeesName")) : QStringLiteral("0"));
        amountCell(rows, row, 8, records, QStringLiteral("Concession"), decimals);
        amountCell(rows, row, 9, records, QStringLiteral("Fine"), decimals);
        amountCell(rows, row, 10, records, QStringLiteral("Discount"), decimals);
        amountCell(rows, row, 11, records, QStringLiteral("Amount"), decimals);
    }
    return rows;
}

namespace {

// The receipts of the class and student lists: each receipt line once, named by the receipt's
// own class and semester. A receipt is listed only for a member of its class; the membership
// is tested, never joined, so a student with two semesters in the class does not repeat it.
db::Recordset memberReceipts(db::Connection &connection, const Condition &where, bool byFeeHead)
{
    // The base grouping gives one row per receipt, whose class and semester are single values and
    // split nothing further.
    QString grouped = QStringLiteral("tblFeesReceipt.VchID, tblFeesReceipt.VchDate, tblFeesReceipt.VchNO, "
                                     "tblStudent.StudentID, tblClassMaster.ClassID, tblClassMaster.ClassName, "
                                     "tblClassMaster.Division, tblStudent.AdmissionNo, ")
        + NameParts + QStringLiteral(", tblFeesReceipt.SemesterID, tblSemester.Semester");
    // Splits a receipt by head and due date, so one head paid for two months gives two rows.
    // FeesName and DueDate are in the recordset only when this flag is set, and callers must not
    // read them otherwise.
    if (byFeeHead)
        grouped += QStringLiteral(", tblFees.FeesName, tblFeesReceiptDetails.DueDate, tblFees.FeesID");
    // EXISTS is true once however many memberships match. Joined instead, two semesters in the
    // class would meet each line twice, and the grouped sum would show a payment of 500 as 1000.
    // Since tblClassStudents is visible only inside the subquery, the caller's conditions cannot
    // name its columns; a semester filter has to use the receipt's own.
    const QString sql = QStringLiteral("SELECT ") + grouped + QStringLiteral(", ") + FullNameExpression()
        + QStringLiteral(" AS FullName") + LineSums
        + QStringLiteral(" FROM tblFeesReceipt"
                         " JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                         " JOIN tblStudent ON tblStudent.StudentID = tblFeesReceipt.StudentID"
                         " JOIN tblClassMaster ON tblClassMaster.ClassID = tblFeesReceipt.ClassID"
                         " LEFT JOIN tblSemester ON tblSemester.SemesterID = tblFeesReceipt.SemesterID"
                         " JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                         " WHERE tblFeesReceipt.Cancelled = 0"
                         " AND EXISTS (SELECT 1 FROM tblClassStudents WHERE tblClassStudents.StudentID ="
                         " tblFeesReceipt.StudentID AND tblClassStudents.ClassID = tblFeesReceipt.ClassID)")
        + where.sql + QStringLiteral(" GROUP BY ") + grouped + QStringLiteral(" ORDER BY ") + NameParts
        + QStringLiteral(", tblStudent.StudentID, tblFeesReceipt.VchDate, tblFeesReceipt.VchNO, tblFeesReceipt.VchID")
        + (byFeeHead ? QStringLiteral(", tblFees.FeesName, tblFees.FeesID, tblFeesReceiptDetails.DueDate") : QString());
    // The fixed part of the statement has no placeholders, so the caller's binds are passed on
    // unchanged.
    return connection.query(sql, where.binds);
}

} // namespace

// Shares its query with the student list through memberReceipts and adds the class, semester and
// fee head filters. A fee head filter works on the lines, so a receipt row then sums only that
// head, even when heads are not shown.
ui::GridRows ClassStudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria)
{
    // The date type only heads the date column: the period is the receipt date's.
    Condition where = PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);
    where += IdCondition(criteria.classId, QStringLiteral("tblClassMaster.ClassID"));
    where += IdCondition(criteria.semesterId, QStringLiteral("tblFeesReceipt.SemesterID"));
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));
    where += IdCondition(criteria.feesId, QStringLiteral("tblFeesReceiptDetails.FeesID"));
    // The summary flag becomes the by-head flag, and the same flag guards the two reads of
    // FeesName and DueDate in the loop. The two uses must stay in step.
    db::Recordset records = memberReceipts(connection, where, criteria.summary);

    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(13);
    rows.reserve(records.recordCount() + 1);
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        rows.setText(row, 1, textOf(records, QStringLiteral("AdmissionNo")));
        rows.setText(row, 2, textOf(records, QStringLiteral("FullName")));
        rows.setText(row, 3, textOf(records, QStringLiteral("VchNO")));
        rows.setText(row, 4, dateOf(records, QStringLiteral("VchDate")));
        rows.setText(row, 5, textOf(records, QStringLiteral("ClassName")));
        rows.setText(row, 6, textOf(records, QStringLiteral("Semester")));
        // Both this cell and the due date get a literal 0 when the rows are whole receipts, which
        // may cover several heads and due dates.
        rows.setText(row, 7, criteria.summary ? textOf(records, QStringLiteral("FeesName")) : QStringLiteral("0"));
        rows.setText(row, 8, criteria.summary ? textOf(records, QStringLiteral("DueDate")) : QStringLiteral("0"));
        amountCell(rows, row, 9, records, QStringLiteral("Concession"), decimals);
        amountCell(rows, row, 10, records, QStringLiteral("Fine"), decimals);
        amountCell(rows, row, 11, records, QStringLiteral("Discount"), decimals);
        amountCell(rows, row, 12, records, QStringLiteral("Amount"), decimals);
    }
    if (rows.count() > 0)
        rows.append();
    return rows;
}

// Lists the receipts with the voucher number and date ahead of the student's details, in an order
// of columns of its own.
ui::GridRows StudentWisePaymentRows(db::Connection &connection, const PaymentListCriteria &criteria)
{
    Condition where = PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);
    where += IdCondition(criteria.studentId, QStringLiteral("tblStudent.StudentID"));
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));
    // Splits by fee head whatever the summary setting, so FeesName can be read without a test. The
    // split by due date applies too, though this list has no due date cell: a head paid for two
    // months on one receipt takes two rows that may differ only in their amounts.
    db::Recordset records = memberReceipts(connection, where, true);

    const int decimals = vouchertypes::amountDecimals();
    ui::GridRows rows(13);
    rows.reserve(records.recordCount() + 1);
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        rows.setText(row, 1, textOf(records, QStringLiteral("VchNO")));
        rows.setText(row, 2, dateOf(records, QStringLiteral("VchDate")));
        rows.setText(row, 3, textOf(records, QStringLiteral("AdmissionNo")));
        rows.setText(row, 4, textOf(records, QStringLiteral("FullName")));
        rows.setText(row, 5, textOf(records, QStringLiteral("ClassName")));
        rows.setText(row, 6, textOf(records, QStringLiteral("Semester")));
        rows.setText(row, 7, textOf(records, QStringLiteral("FeesName")));
        // The fine comes before the concession here, the reverse of the course and class lists, so
        // the column numbers cannot be copied from one to the other.
        amountCell(rows, row, 8, records, QStringLiteral("Fine"), decimals);
        amountCell(rows, row, 9, records, QStringLiteral("Concession"), decimals);
        amountCell(rows, row, 10, records, QStringLiteral("Discount"), decimals);
        amountCell(rows, row, 11, records, QStringLiteral("Amount"), decimals);
    }
    if (rows.count() > 0)
        rows.append();
    return rows;
}

// ---- Course categories by fee heads -------------------------------------------------------

CategoryCollection CategoryCollectionRows(db::Connection &connection, const CategoryCollectionCriteria &criteria)
{
    Condition where = PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);
    where += IdCondition(criteria.categoryId, QStringLiteral("tblCourseCategory.CourseCategoryID"));
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    // The ordering is part of how the result is built: the loop below starts a new category when
    // the ID changes, so the records of a category must be adjacent. The ID after the name keeps
    // two categories of the same name from mixing. The category is reached through the receipt's
    // class and its course, so a receipt without a class is not counted.
    const QString sql = QStringLiteral(
                            "SELECT tblCourseCategory.CourseCategoryID, tblCourseCategory.CourseCategoryName,"
                            " tblFees.FeesID, tblFees.FeesName, SUM(tblFeesReceiptDetails.Amount) AS Amount"
                            " FROM tblFeesReceipt"
                            " JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                            " JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                            " JOIN tblClassMaster ON tblClassMaster.ClassID = tblFeesReceipt.ClassID"
                            " JOIN tblCourse ON tblCourse.CourseID = tblClassMaster.CourseID"
                            " JOIN tblCourseCategory ON tblCourseCategory.CourseCategoryID = tblCourse.CourseCategoryID"
                            " WHERE tblFeesReceipt.Cancelled = 0")
        + where.sql
        + QStringLiteral(" GROUP BY tblFees.FeesName, tblFees.FeesID, tblCourseCategory.CourseCategoryID,"
                         " tblCourseCategory.CourseCategoryName"
                         " ORDER BY tblCourseCategory.CourseCategoryName, tblCourseCategory.CourseCategoryID,"
                         " tblFees.FeesName, tblFees.FeesID");
    db::Recordset records = connection.query(sql, where.binds);

    const int decimals = vouchertypes::amountDecimals();
    CategoryCollection result;
    // Maps a fee head's ID to its place in the result's heads, so that a head met in several
    // categories gets one shared position.
    QHash<qint64, int> headIndex;
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        const qint64 categoryId = records.integer(QStringLiteral("CourseCategoryID"));
        // The empty test has to come first, as there is no last category to compare with on the
        // first record.
        if (result.categories.isEmpty() || result.categories.last().id != categoryId)
            result.categories.append({categoryId, textOf(records, QStringLiteral("CourseCategoryName")), {}});
        const qint64 feesId = records.integer(QStringLiteral("FeesID"));
        auto found = headIndex.constFind(feesId);
        if (found == headIndex.constEnd()) {
            // The size is taken before the head is appended, so it equals the position the head is
            // about to get. Heads stand in the order they are first met: if the first category has
            // heads 7 and 9 and the second 9 and 12, their positions are 0, 1 and 2.
            found = headIndex.insert(feesId, int(result.heads.size()));
            result.heads.append({feesId, textOf(records, QStringLiteral("FeesName"))});
        }
        // The result holds plain numbers and not cells, so a NULL sum is stored as 0.
        const double amount = records.isNull(QStringLiteral("Amount"))
            ? 0.0
            : shell::roundAmount(records.number(QStringLiteral("Amount")), decimals);
        // Keyed by the head's position, not its ID. The grouping returns a category and head pair
        // once, so nothing is overwritten. A head the category has no receipts for gets no entry
        // here, and a reader has to allow for the gap.
        result.categories.last().amounts.insert(*found, amount);
    }
    return result;
}

// ---- One student's receipts by fee group -------------------------------------------------

FeeGroupReceipts FeeGroupReceiptRows(db::Connection &connection, const FeeGroupCriteria &criteria)
{
    FeeGroupReceipts result;
    // Without a student there is nobody to name, so the title stays unset; the lines are still
    // queried below.
    if (criteria.studentId >= 1) {
        // Newest start first, and classes starting after the to-date are excluded, so the first
        // record is the latest class begun by then. With classes starting in April and June and a
        // to-date in May, the April class is named. Further records are ignored.
        const db::Recordset title = connection.query(
            QStringLiteral("SELECT tblStudent.AdmissionNo, ") + FullNameExpression()
                + QStringLiteral(" AS FullName, tblClassMaster.ClassName FROM tblStudent"
                                 " JOIN tblClassStudents ON tblClassStudents.StudentID = tblStudent.StudentID"
                                 " JOIN tblClassMaster ON tblClassMaster.ClassID = tblClassStudents.ClassID"
                                 " WHERE tblStudent.StudentID = ? AND tblClassMaster.StartDate <= ?"
                                 " ORDER BY tblClassMaster.StartDate DESC, tblClassMaster.ClassID DESC"),
            {criteria.studentId, criteria.to});
        // A student with no class begun by the to-date leaves the title unset. The caller has to
        // handle that even when lines are present.
        if (!title.isEmpty())
            result.title = FeeGroupReceipts::Title{textOf(title, QStringLiteral("AdmissionNo")),
                                                   textOf(title, QStringLiteral("FullName")),
                                                   textOf(title, QStringLiteral("ClassName"))};
    }

    // The title's class plays no part in these conditions, so the lines include receipts taken for
    // the student's other classes.
    Condition where = IdCondition(criteria.studentId, QStringLiteral("tblStudent.StudentID"));
    where += CostCentreCondition(criteria.costCentres, QStringLiteral("tblFeesReceiptDetails.CCID"));
    where += MopCondition(criteria.mop, QStringLiteral("tblFeesReceipt.MOP"));
    where += PeriodCondition(QStringLiteral("tblFeesReceipt.VchDate"), criteria.from, criteria.to);
    // Sums a head over the whole period, across receipts. Ordering by group before head name keeps
    // the heads of a group together within a student, so a reader can start a new group when the
    // value changes.
    const QString sql = QStringLiteral("SELECT tblStudent.StudentID, tblStudent.AdmissionNo, ") + NameParts
        + QStringLiteral(", tblFees.FeesName, tblFees.FeesGroup, tblFees.FeesID,"
                         " SUM(tblFeesReceiptDetails.Amount) AS Amount"
                         " FROM tblFeesReceipt"
                         " JOIN tblFeesReceiptDetails ON tblFeesReceiptDetails.VchID = tblFeesReceipt.VchID"
                         " JOIN tblStudent ON tblStudent.StudentID = tblFeesReceipt.StudentID"
                         " JOIN tblFees ON tblFees.FeesID = tblFeesReceiptDetails.FeesID"
                         " WHERE tblFeesReceipt.Cancelled = 0")
        + where.sql + QStringLiteral(" GROUP BY tblStudent.StudentID, tblStudent.AdmissionNo, ") + NameParts
        + QStringLiteral(", tblFees.FeesName, tblFees.FeesGroup, tblFees.FeesID ORDER BY ")
        + NameParts
        // Heads of no group first on both engines.
        + QStringLiteral(", tblStudent.StudentID, CASE WHEN tblFees.FeesGroup IS NULL THEN 0 ELSE 1 END,"
                         " tblFees.FeesGroup, tblFees.FeesName, tblFees.FeesID");
    db::Recordset records = connection.query(sql, where.binds);
    const int decimals = vouchertypes::amountDecimals();
    // The NULL flag goes beside the group text because textOf turns NULL into an empty string;
    // without it a head of no group could not be told from one whose group is blank. Unlike the
    // grid lists, which leave the cell empty, a NULL sum becomes 0 here.
    for (records.moveFirst(); !records.eof(); records.moveNext())
        result.lines.append({textOf(records, QStringLiteral("FeesGroup")), records.isNull(QStringLiteral("FeesGroup")),
                             textOf(records, QStringLiteral("FeesName")),
                             records.isNull(QStringLiteral("Amount"))
                                 ? 0.0
                                 : shell::roundAmount(records.number(QStringLiteral("Amount")), decimals)});
    return result;
}

// ---- Helpers --------------------------------------------------------------------------------

QString StudentFullName(db::Connection &connection, qint64 studentId)
{
    // Uses the same name expression as the lists, so a heading built from it matches the names in
    // the rows.
    const QVariant name = connection.scalar(QStringLiteral("SELECT ") + FullNameExpression()
                                                + QStringLiteral(" FROM tblStudent WHERE tblStudent.StudentID = ?"),
                                            {studentId});
    // A null value becomes an empty string, so callers get text to show without a test of their
    // own.
    return name.isNull() ? QString() : name.toString();
}

} // namespace tavrin::schoolreports
