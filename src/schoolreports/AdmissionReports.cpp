/*
 * Builds and draws three school reports: the students admitted in a period, the document stock of
 * every active student, and the document stock of one student. Each row builder assembles a query
 * with its bound values, copies the records into plain structs, sorts those in memory and writes
 * them to grid rows numbered from 1. The two stock reports share their SQL figure, grouping key,
 * reader and row writer, and differ in filters, sort order and columns. The report methods set the
 * window up first, then hand it the finished rows to draw.
 */
#include "AdmissionReports.h"

#include "FeeCollection.h"
#include "SchoolReportFrame.h"

#include "platform/db/Recordset.h"
#include "shell/AppContext.h"

#include <algorithm>
#include <vector>

namespace tavrin::schoolreports {

namespace {

// Returns a negative, zero or positive number. Names that differ only in case give 0, so a caller
// falls through to its next sort key.
int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Needs tblStudent under the alias s. A flag that was never written reads as 0, so such a student
// counts as active.
const QString ActiveStudent = QStringLiteral(
    " AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0");

// ---- Admissions --------------------------------------------------------------------------

struct Admission
{
    // Not shown in the list; it only settles the order of equal first names.
    qint64 studentId = 0;
    // Kept apart from the cells because the name shown there starts with the title, which would
    // otherwise lead the sort.
    QString firstName;
    // The texts of columns 1 to 13 in column order. Column 0, the serial number, is known only
    // after sorting.
    QStringList cells;
};

// ---- Documents ---------------------------------------------------------------------------

// One line of stock: the lines of a student, document, number and remarks taken together. A
// number or remark left empty and one never written are the same to the office, so both fall
// in one line; so does a count never written and 0.
struct StockLine
{
    // Stays 0 in the report for one student, whose query selects no student fields.
    qint64 studentId = 0;
    QString admissionNo;
    QString studentName;
    // Tells apart two kinds of document that share a name, both in the grouping and in the sort.
    qint64 documentId = 0;
    QString document;
    QString idNo;
    QString remarks;
    // Received less delivered; negative when more was given back than was handed in.
    double stock = 0;
};

// Each sum has its own COALESCE because a null on either side would make the whole difference
// null: 3 received and nothing ever delivered must give 3. Needs tblDocumentHistory under the
// alias h.
const QString StockFigure = QStringLiteral("COALESCE(SUM(h.Received), 0) - COALESCE(SUM(h.Delivered), 0) AS DocStock");
// Repeats the expressions the queries select as DocIdNo and DocRemarks. Grouping by the bare
// columns would split null and empty into two lines.
const QString LineKey = QStringLiteral("COALESCE(h.IDNO, ''), COALESCE(h.Remarks, '')");

// Both stock queries must return the aliases read here. Pass withStudent only when the query also
// selects StudentID, AdmissionNo and StudentName. The lines come back in no settled order, so the
// callers sort them.
std::vector<StockLine> readStock(db::Connection &connection, const Condition &query, bool withStudent)
{
    db::Recordset rs = connection.query(query.sql, query.binds);
    std::vector<StockLine> lines;
    lines.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        StockLine line;
        if (withStudent) {
            line.studentId = rs.integer(QStringLiteral("StudentID"));
            line.admissionNo = rs.text(QStringLiteral("AdmissionNo"));
            line.studentName = rs.text(QStringLiteral("StudentName"));
        }
        line.documentId = rs.integer(QStringLiteral("DocumentID"));
        line.document = rs.text(QStringLiteral("Document"));
        line.idNo = rs.text(QStringLiteral("DocIdNo"));
        line.remarks = rs.text(QStringLiteral("DocRemarks"));
        line.stock = rs.number(QStringLiteral("DocStock"));
        lines.push_back(std::move(line));
    }
    return lines;
}

// Numbered from 1, with no empty row after the last: the totals follow at once.
template <typename Fill>
ui::GridRows stockRows(int cols, const std::vector<StockLine> &lines, Fill fill)
{
    // The lines must already be in their final order, since the serial number is simply the
    // position: the first line gets 1.
    ui::GridRows rows(cols);
    rows.reserve(int(lines.size()));
    for (const StockLine &line : lines) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        // The caller's function writes columns 1 upwards and the row's id; column 0 is taken by
        // the serial number.
        fill(rows, row, line);
    }
    return rows;
}

} // namespace

// Reads the whole result before writing a row, because the order and therefore the serial numbers
// are settled here and not in SQL.
ui::GridRows AdmissionSummaryRows(db::Connection &connection, const AdmissionCriteria &criteria)
{
    // "Cast" is a word of SQL itself: the connection quotes it as both engines read it.
    Condition query{
        QStringLiteral("SELECT s.StudentID, s.AdmissionNo, s.title, s.StudentName, s.MiddleName, "
                       "s.LastName, s.NameOfFather, s.MotherName, s.PhoneNo, s.LocalGuardian, s.Religion, s.")
            + db::Connection::sqlName(QStringLiteral("Cast"))
            + QStringLiteral(" AS Caste, s.Nationality, s.Location, s.DOB, s.Division, co.CourseName "
                             "FROM tblStudent s JOIN tblCourse co ON co.CourseID = s.CourseID WHERE 1 = 1")
            + ActiveStudent,
        {}};
    // Conditions are appended in the order of their placeholders, so that the bound values line up
    // with the text.
    query += IdCondition(criteria.courseId, QStringLiteral("s.CourseID"));
    query += PeriodCondition(QStringLiteral("s.AdmissionDate"), criteria.from, criteria.to);
    db::Recordset rs = connection.query(query.sql, query.binds);

    std::vector<Admission> admissions;
    admissions.reserve(size_t(rs.recordCount()));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Reads from the record the loop stands on, so it must be used before the next moveNext.
        const auto text = [&rs](const char *field) { return rs.text(QLatin1String(field)); };
        Admission admission;
        admission.studentId = rs.integer(QStringLiteral("StudentID"));
        admission.firstName = text("StudentName");
        // Each part keeps its blank when it is missing, as the office has always seen the names.
        const QString name = QStringList{text("title"), text("StudentName"), text("MiddleName"), text("LastName")}.join(
            u' ');
        // The order must match the headings in AdmissionSummary: cell 0 goes to column 1, cell 7,
        // the course, to column 8. With only a first and a last name, the joined name starts with
        // one blank and holds two between the parts.
        admission.cells = {text("AdmissionNo"),
                           name,
                           DateText(rs.date(QStringLiteral("DOB"))),
                           text("NameOfFather"),
                           text("MotherName"),
                           text("PhoneNo"),
                           text("LocalGuardian"),
                           text("CourseName"),
                           text("Division"),
                           text("Religion"),
                           text("Caste"),
                           text("Nationality"),
                           text("Location")};
        admissions.push_back(std::move(admission));
    }
    // By first name as the office lists them; ordered here so that both engines agree whatever
    // their collation, the id settling ties.
    std::sort(admissions.begin(), admissions.end(), [](const Admission &a, const Admission &b) {
        // A result other than 0 decides at once; 0 means the same first name and leaves the
        // decision to the id.
        if (const int c = compareText(a.firstName, b.firstName))
            return c < 0;
        return a.studentId < b.studentId;
    });

    ui::GridRows rows(AdmissionColumn::Count);
    // One more than the students, for the empty row at the end.
    rows.reserve(int(admissions.size()) + 1);
    for (const Admission &admission : admissions) {
        const int row = rows.append();
        rows.setText(row, 0, QString::number(row + 1));
        // Shifted by one because column 0 holds the serial number; 13 cells fill columns 1 to 13.
        for (int i = 0; i < admission.cells.size(); ++i)
            rows.setText(row, i + 1, admission.cells.at(i));
    }
    rows.append();
    return rows;
}

// The database sums the history into one line per student, document, number and remarks. The
// sorting is done here, and the shared writer then numbers the lines.
ui::GridRows DocumentStockRows(db::Connection &connection, const DocumentStockCriteria &criteria)
{
    Condition query{QStringLiteral("SELECT h.StudentID, s.AdmissionNo, ") + FullNameExpression(QStringLiteral("s"))
                        + QStringLiteral(" AS StudentName, h.DocumentID, d.Document, COALESCE(h.IDNO, '') AS DocIdNo, "
                                         "COALESCE(h.Remarks, '') AS DocRemarks, ")
                        + StockFigure
                        + QStringLiteral(" FROM tblDocumentHistory h "
                                         "JOIN tblDocument d ON d.DocumentID = h.DocumentID "
                                         "JOIN tblStudent s ON s.StudentID = h.StudentID WHERE 1 = 1")
                        + ActiveStudent,
                    {}};
    // Both filters act on the history rows before they are summed, so the stock is that of the
    // chosen cost centres alone and not the student's overall stock.
    query += IdCondition(criteria.documentId, QStringLiteral("h.DocumentID"));
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("h.CCID"));
    // A kind of document is told by its id: two kinds that share a name stay two lines.
    query.sql += QStringLiteral(" GROUP BY h.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, "
                                "h.DocumentID, d.Document, ")
        + LineKey;
    std::vector<StockLine> lines = readStock(connection, query, true);
    // Compares student, document, number and remarks in turn, with an id after each name.
    std::sort(lines.begin(), lines.end(), [](const StockLine &a, const StockLine &b) {
        if (const int c = compareText(a.studentName, b.studentName))
            return c < 0;
        // Keeps two students of the same name apart; without it their documents would be mixed
        // together in one run.
        if (a.studentId != b.studentId)
            return a.studentId < b.studentId;
        if (const int c = compareText(a.document, b.document))
            return c < 0;
        // Does the same for two kinds of document with one name, whose numbers would otherwise
        // interleave.
        if (a.documentId != b.documentId)
            return a.documentId < b.documentId;
        if (const int c = compareText(a.idNo, b.idNo))
            return c < 0;
        return compareText(a.remarks, b.remarks) < 0;
    });
    return stockRows(DocumentStockColumn::Count, lines, [](ui::GridRows &rows, int row, const StockLine &line) {
        rows.setText(row, 1, line.admissionNo);
        rows.setText(row, 2, line.studentName);
        rows.setText(row, 3, line.document);
        rows.setText(row, 4, line.idNo);
        rows.setText(row, 5, line.remarks);
        WriteAmount(rows, row, DocumentStockColumn::Stock, line.stock);
        // The row remembers the student rather than the document, unlike the report for one
        // student.
        rows.setRowData(row, line.studentId);
    });
}

// Takes the student from the criteria, so it needs no join to tblStudent and applies no test of
// the active flags.
ui::GridRows StudentDocumentStockRows(db::Connection &connection, const StudentDocumentCriteria &criteria)
{
    // Every kind of document line counts, whether the student is still on the rolls or not.
    Condition query{QStringLiteral("SELECT h.DocumentID, d.Document, COALESCE(h.IDNO, '') AS DocIdNo, "
                                   "COALESCE(h.Remarks, '') AS DocRemarks, ")
                        + StockFigure
                        + QStringLiteral(" FROM tblDocumentHistory h "
                                         "JOIN tblDocument d ON d.DocumentID = h.DocumentID "
                                         "WHERE h.StudentID = ?"),
                    {criteria.studentId}};
    query += CostCentreCondition(criteria.costCentres, QStringLiteral("h.CCID"));
    // Added to the text alone, after the last condition: grouping must follow the whole WHERE
    // clause and binds no value.
    query.sql += QStringLiteral(" GROUP BY h.DocumentID, d.Document, ") + LineKey;
    std::vector<StockLine> lines = readStock(connection, query, false);
    // The number leads here, so lines without one come first, as an empty text sorts before any
    // other.
    std::sort(lines.begin(), lines.end(), [](const StockLine &a, const StockLine &b) {
        if (const int c = compareText(a.idNo, b.idNo))
            return c < 0;
        if (const int c = compareText(a.document, b.document))
            return c < 0;
        if (a.documentId != b.documentId)
            return a.documentId < b.documentId;
        return compareText(a.remarks, b.remarks) < 0;
    });
    return stockRows(StudentDocumentColumn::Count, lines, [](ui::GridRows &rows, int row, const StockLine &line) {
        rows.setText(row, 1, line.document);
        rows.setText(row, 2, line.idNo);
        rows.setText(row, 3, line.remarks);
        WriteAmount(rows, row, StudentDocumentColumn::Stock, line.stock);
        rows.setRowData(row, line.documentId);
    });
}

// The rows are read inside RunReport, so that a failing query is reported in the same way as a
// failure in setting up the window.
void AdmissionSummary(reports::frmAccDisplay &window, const AdmissionCriteria &criteria, const QString &heading)
{
    RunReport([&] {
        BeginReport(
            window,
            {.key = {},
             .caption = heading + u' ' + DateText(criteria.from) + QStringLiteral(" - ") + DateText(criteria.to),
             .from = criteria.from,
             .to = criteria.to,
             .hiddenButtons = {},
             .detailShown = true,
             .format = QStringLiteral("<SlNo|<Admission No|<Student Name|<DOB|<Father Name|<Mother Name|<Phone|"
                                      "<Local Guardian|<Course|<Division|<Religion|<Cast|<Nationality|<Location"),
             .cols = AdmissionColumn::Count,
             .widths = {0.04, 0.08, 0.15, 0.08, 0.15, 0.15, 0.1, 0.08, 0.05, 0.06, 0.06, 0.06, 0.06, 0.06}});
        // Asks for no totals, as the list holds no amounts. The rows bring their own empty last
        // row.
        DrawReport(window, {.rows = AdmissionSummaryRows(shell::CompanyConnection(), criteria)});
    });
}

// The document's name in the caption comes from the criteria and is not looked up, so the caller
// must keep it in step with the id.
void DocumentWiseStock(reports::frmAccDisplay &window, const DocumentStockCriteria &criteria)
{
    RunReport([&] {
        BeginReport(window,
                    {.key = {},
                     .caption = QStringLiteral("Document Stock of : ") + criteria.document,
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<AdmNo|<StudentName|<Document|<IDNO|<Remarks|>Stock"),
                     .cols = DocumentStockColumn::Count,
                     .widths = {0.08, 0.1, 0.2, 0.2, 0.2, 0.1, 0.1}});
        // The totals row adds up the Stock column alone; the other columns hold texts.
        DrawReport(window,
                   {.rows = DocumentStockRows(shell::CompanyConnection(), criteria),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {DocumentStockColumn::Stock}});
    });
}

void StudentWiseCertificateStock(reports::frmAccDisplay &window, const StudentDocumentCriteria &criteria)
{
    RunReport([&] {
        // One connection serves both the student's name in the caption and the rows.
        db::Connection &connection = shell::CompanyConnection();
        BeginReport(window,
                    {.key = {},
                     .caption = QStringLiteral("Student Wise Certificate Stock Student : ")
                         + StudentFullName(connection, criteria.studentId),
                     .detailShown = true,
                     .format = QStringLiteral("<SlNo|<Document|<IDNO|<Remarks|>Stock"),
                     .cols = StudentDocumentColumn::Count,
                     .widths = {0.08, 0.2, 0.2, 0.2, 0.1}});
        DrawReport(window,
                   {.rows = StudentDocumentStockRows(connection, criteria),
                    .trailer = Trailer::Sumup,
                    .totalColumns = {StudentDocumentColumn::Stock}});
    });
}

} // namespace tavrin::schoolreports
