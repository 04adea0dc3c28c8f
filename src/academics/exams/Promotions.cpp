/*
 * Turns the marks of a class's mark lists into blocks of students judged "Pass" or "Fail", and
 * stores, rereads and removes promotion results. A block comes about in one of two ways:
 * CompileBlock reads the mark list's own rows and runs Judge over them, while ReadSavedBlock
 * rebuilds it from the detail rows and keeps the result stored there. Both settle the columns
 * first, then spread the marks over student lines through lineOf and columnOf, and sort by name
 * last. Saving and deleting run inside the caller's transaction and share removeRows. No state is
 * kept between calls; what they share is the tables.
 */
#include "Promotions.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "students/StudentNames.h"
#include "students/StudentPickList.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace tavrin::academics::Promotions {

namespace {

// Names the table for the inserts, for the numbering of a new result and for the lock, so saves
// and deletes of results wait on the same table.
const QString PromotionTable = QStringLiteral("tblPromotion");
const QString DetailTable = QStringLiteral("tblPromotionDetails");

// Marks are compared as amounts: a computed or stored mark is never matched with ==.
bool sameMark(double a, double b)
{
    return shell::compareAmount(a, b) == 0;
}

// The column of the block a mark was given against: the same subject, maximum and pass marks.
qsizetype columnOf(const QList<SubjectColumn> &columns, qint64 subjectId, double maximumMark, double passMark)
{
    // The first match wins. A subject marked out of 100 with pass mark 40 and again out of 50 with
    // pass mark 20 matches two different columns, so the subject id alone would not find the right
    // cell.
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const SubjectColumn &column = columns.at(c);
        if (column.subjectId == subjectId && sameMark(column.maximumMark, maximumMark)
            && sameMark(column.passMark, passMark))
            return c;
    }
    // ReadSavedBlock takes -1 as the sign to add a column; the loops that place marks take it as a
    // row to pass over.
    return -1;
}

// Students by their names as shown, as the server orders texts (without regard to case); one
// name twice keeps the students apart by id.
void sortByName(QList<StudentLine> &students)
{
    // The id decides between equal names, so two students of one name keep the same order from one
    // reading to the next.
    std::stable_sort(students.begin(), students.end(), [](const StudentLine &a, const StudentLine &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.studentId < b.studentId;
    });
}

// The line of the student of row r, added at his first row: no marks yet, judged "Fail" until
// his marks say otherwise. lines holds where each student's line stands in the block.
StudentLine &lineOf(Block &block, QHash<qint64, qsizetype> &lines, const db::Recordset &rows, int r)
{
    // Reads at the cursor, while the name below is read by r: the caller must have moved rows to r
    // before calling.
    const qint64 studentId = rows.integer(QStringLiteral("StudentID"));
    auto found = lines.constFind(studentId);
    if (found == lines.constEnd()) {
        StudentLine line;
        line.studentId = studentId;
        line.name = students::StudentFullName(rows, r);
        // Both lists take their length from the columns known now, so the block's columns must be
        // complete before the first line is added. A column added later would have no cell in the
        // lines already made.
        line.marks = Marks(block.columns.size());
        line.red = QList<bool>(block.columns.size(), false);
        line.result = QStringLiteral("Fail");
        block.students.append(line);
        // A position is kept rather than a pointer, because appending a student may move the lines
        // in memory.
        found = lines.insert(studentId, block.students.size() - 1);
    }
    // The reference holds only until the next line is appended, so callers use it within the one
    // row.
    return block.students[*found];
}

// Subjects without a priority come first, as the server the school started on ordered nulls.
// The order is told by output names, which a DISTINCT read may be ordered by on both engines.
const QString Prioritised = QStringLiteral(
    ", CASE WHEN tblSubject.SubjectPriority IS NULL THEN 0 ELSE 1 END AS HasPriority ");
// HasPriority puts subjects without a priority (0) before the others (1): priorities 2, none and 1
// come out as none, 1, 2. The marks come last so that two columns of one subject always stand in
// the same order, the smaller maximum first.
QString subjectOrder(const QString &marksTable)
{
    return QStringLiteral(
               "HasPriority, tblSubject.SubjectPriority, tblSubject.SubjectName, tblSubject.SubjectID, %1.MaximumMark, "
               "%1.PassMark")
        .arg(marksTable);
}

} // namespace

// ---- Lists -------------------------------------------------------------------------------

QList<shell::PickEntry> ClassList(db::Connection &company, Classes which)
{
    // The two choices come from different queries. In the one below, a class whose Deactive is
    // null counts as active.
    if (which == Classes::All)
        return students::StudentPickList::ClassList(company);
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster WHERE COALESCE(Deactive, 0) = 0 ORDER BY ClassName")));
}

std::optional<ClassDates> ReadClassDates(db::Connection &company, qint64 classId)
{
    // An empty read means there is no such class; a class that has no dates still gives a value,
    // with invalid dates in it.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StartDate, EndDate FROM tblClassMaster WHERE ClassID = ?"), {classId});
    if (rows.isEmpty())
        return std::nullopt;
    return ClassDates{rows.date(QStringLiteral("StartDate")), rows.date(QStringLiteral("EndDate"))};
}

QString MarkListText(qint64 vchNo, const QString &className, const QDate &date)
{
    // Day, English month and year between blanks, whatever the desktop's language.
    return QString::number(vchNo) + QStringLiteral(" - ") + className + QStringLiteral(" - ")
        + QLocale::c().toString(date, QStringLiteral("dd MMM yyyy"));
}

namespace {

// Ends inside its WHERE clause, so a caller goes on with "AND ...". The join leaves out a mark
// list whose class row is gone.
const QString MarkListSelect = QStringLiteral(
    "SELECT tblMarkList.VchID, tblMarkList.VchNo, tblClassMaster.ClassName, tblMarkList.VchDate "
    "FROM tblMarkList, tblClassMaster WHERE tblMarkList.CourseID = tblClassMaster.ClassID ");

QList<shell::PickEntry> markListEntries(const db::Recordset &rows)
{
    QList<shell::PickEntry> entries;
    entries.reserve(rows.recordCount());
    // The rows arrive const and walking them moves a cursor, so the loop walks a copy.
    db::Recordset cursor = rows;
    for (int r = 0; r < cursor.recordCount(); ++r) {
        cursor.move(r);
        entries.append({cursor.integer(QStringLiteral("VchID")),
                        MarkListText(cursor.integer(QStringLiteral("VchNo")), cursor.text(QStringLiteral("ClassName")),
                                     cursor.date(QStringLiteral("VchDate")))});
    }
    return entries;
}

} // namespace

QList<shell::PickEntry> MarkLists(db::Connection &company, qint64 classId, const QDate &promotionDate)
{
    // The VchID settles the order of mark lists that carry the same number.
    return markListEntries(company.query(
        MarkListSelect
            + QStringLiteral("AND tblMarkList.CourseID = ? AND tblMarkList.VchDate <= ? ORDER BY tblMarkList.VchNo, "
                             "tblMarkList.VchID"),
        {classId, promotionDate}));
}

QString MarkListTitle(db::Connection &company, qint64 markListId)
{
    // Built from the same select and text as the list, so a title reads exactly as its list item.
    // It is also empty when the mark list exists but its class does not.
    const QList<shell::PickEntry> entries = markListEntries(
        company.query(MarkListSelect + QStringLiteral("AND tblMarkList.VchID = ?"), {markListId}));
    return entries.isEmpty() ? QString() : entries.first().text;
}

// ---- The result rule ---------------------------------------------------------------------

Judgement Judge(const QList<SubjectColumn> &columns, const Marks &marks)
{
    // With pass marks 40 and 40, the marks 40 and blank give "Pass"; 39 and 80 give "Fail" with
    // one subject failed. A single 0 against a pass mark of 0 fails no subject, yet gives "Fail",
    // because no mark is other than 0.
    Judgement judgement;
    bool anyMark = false;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // Marks shorter than the columns are read as blanks at the end.
        const std::optional<double> mark = c < marks.size() ? marks.at(c) : std::nullopt;
        const bool failed = mark && shell::compareAmount(columns.at(c).passMark, *mark) > 0;
        // Appended for blanks too, so the list stays in step with the columns; CompileBlock hands
        // it on as the line's red cells.
        judgement.failed.append(failed);
        if (failed)
            ++judgement.failedCount;
        if (mark && !shell::isZeroAmount(*mark))
            anyMark = true;
    }
    judgement.result = QString::fromLatin1(judgement.failedCount == 0 && anyMark ? "Pass" : "Fail");
    return judgement;
}

// Counts the block's columns, not the student's marks: a subject with two columns adds both its
// maximums.
double Block::maximumSum() const
{
    double sum = 0;
    for (const SubjectColumn &column : columns)
        sum += column.maximumMark;
    return sum;
}

double Block::passSum() const
{
    double sum = 0;
    for (const SubjectColumn &column : columns)
        sum += column.passMark;
    return sum;
}

// A blank lowers the percentage, since its column still counts in the maximum. With two columns of
// 100, a student with 80 and a blank has 80 / 200 * 100 = 40.
std::optional<double> Block::percentage(const StudentLine &student) const
{
    const double maximum = maximumSum();
    // Keeps the division below from a zero or negative divisor.
    if (shell::compareAmount(maximum, 0) <= 0)
        return std::nullopt;
    return student.total / maximum * 100;
}

// ---- Compiling ---------------------------------------------------------------------------

Block CompileBlock(db::Connection &company, qint64 classId, qint64 markListId, const QString &title)
{
    Block block{.markListId = markListId, .title = title, .columns = {}, .students = {}};

    // The mark list has a row for each student, so DISTINCT brings them down to one per subject
    // and set of marks. Class membership is not asked here: a subject marked only for students who
    // have left still gets a column, and its maximum still counts.
    db::Recordset subjects = company.query(
        QStringLiteral("SELECT DISTINCT tblSubject.SubjectName, tblSubject.SubjectID, "
                       "tblMarkListDetails.MaximumMark, tblMarkListDetails.PassMark, tblSubject.SubjectPriority")
            + Prioritised
            + QStringLiteral(
                "FROM tblSubject, tblMarkListDetails WHERE tblMarkListDetails.SubjectID = tblSubject.SubjectID "
                "AND tblMarkListDetails.VchID = ? ORDER BY ")
            + subjectOrder(QStringLiteral("tblMarkListDetails")),
        {markListId});
    for (int r = 0; r < subjects.recordCount(); ++r) {
        subjects.move(r);
        block.columns.append(
            {subjects.integer(QStringLiteral("SubjectID")), subjects.text(QStringLiteral("SubjectName")),
             subjects.number(QStringLiteral("MaximumMark")), subjects.number(QStringLiteral("PassMark"))});
    }

    // Every mark of the block at once: those of the students with marks who are still members
    // of the class the mark list is of.
    db::Recordset marks = company.query(
        QStringLiteral(
            "SELECT tblMarkListDetails.StudentID, tblStudent.StudentName, tblStudent.MiddleName, "
            "tblStudent.LastName, tblMarkListDetails.SubjectID, tblMarkListDetails.Marks, "
            "tblMarkListDetails.MaximumMark, tblMarkListDetails.PassMark "
            "FROM tblMarkListDetails, tblMarkList, tblStudent "
            "WHERE tblMarkListDetails.VchID = tblMarkList.VchID AND tblStudent.StudentID = "
            "tblMarkListDetails.StudentID "
            "AND tblMarkList.VchID = ? AND tblMarkList.CourseID = ? "
            "AND EXISTS (SELECT 1 FROM tblClassStudents WHERE tblClassStudents.ClassID = tblMarkList.CourseID "
            "AND tblClassStudents.StudentID = tblMarkListDetails.StudentID)"),
        {markListId, classId});

    QHash<qint64, qsizetype> lines;
    for (int r = 0; r < marks.recordCount(); ++r) {
        marks.move(r);
        // The line is made before the column is looked up, so a student is listed even if none of
        // his rows finds a column.
        StudentLine &line = lineOf(block, lines, marks, r);
        const qsizetype column = columnOf(block.columns, marks.integer(QStringLiteral("SubjectID")),
                                          marks.number(QStringLiteral("MaximumMark")),
                                          marks.number(QStringLiteral("PassMark")));
        if (column < 0)
            continue;
        // A mark without a value counts as 0 rather than as a blank.
        const double mark = marks.number(QStringLiteral("Marks"));
        line.marks[column] = mark;
        line.total += mark;
    }

    // The rows come in no set order and a student's marks may lie far apart, so judging waits
    // until they have all been placed.
    for (StudentLine &line : block.students) {
        const Judgement judgement = Judge(block.columns, line.marks);
        line.result = judgement.result;
        line.failedCount = judgement.failedCount;
        line.red = judgement.failed;
    }
    // Sorting changes where the lines stand, which makes the positions in lines stale; nothing may
    // look a student up after this.
    sortByName(block.students);
    return block;
}

Block ReadSavedBlock(db::Connection &company, qint64 promotionId, qint64 markListId, const QString &title)
{
    Block block{.markListId = markListId, .title = title, .columns = {}, .students = {}};
    // The subject and student tables are joined in, so a detail whose subject or student row is
    // gone does not appear. The two ids are bound in the order of the placeholders, mark list
    // first.
    db::Recordset rows = company.query(
        QStringLiteral("SELECT tblPromotionDetails.StudentID, tblStudent.StudentName, tblStudent.MiddleName, "
                       "tblStudent.LastName, tblPromotionDetails.PassOrFail, tblPromotionDetails.Marks, "
                       "tblPromotionDetails.MaximumMark, tblPromotionDetails.PassMark, tblPromotionDetails.SubjectID, "
                       "tblSubject.SubjectName, tblSubject.SubjectPriority")
            + Prioritised
            + QStringLiteral("FROM tblPromotionDetails, tblSubject, tblStudent "
                             "WHERE tblPromotionDetails.StudentID = tblStudent.StudentID "
                             "AND tblPromotionDetails.SubjectID = tblSubject.SubjectID "
                             "AND tblPromotionDetails.MarklistID = ? AND tblPromotionDetails.VchID = ? ORDER BY ")
            + subjectOrder(QStringLiteral("tblPromotionDetails")),
        {markListId, promotionId});

    // The columns as the compile made them: each subject with each set of marks it was saved
    // against, in the order of the subjects. One column a subject would drop the marks given
    // against a second set from the grid, and from the result when it is saved again.
    for (int r = 0; r < rows.recordCount(); ++r) {
        rows.move(r);
        const qint64 subjectId = rows.integer(QStringLiteral("SubjectID"));
        const double maximumMark = rows.number(QStringLiteral("MaximumMark"));
        const double passMark = rows.number(QStringLiteral("PassMark"));
        // The rows arrive in column order, so adding a set at its first sight is enough. A subject
        // saved against 100/40 and 50/20 gets two columns, the one out of 50 first.
        if (columnOf(block.columns, subjectId, maximumMark, passMark) < 0)
            block.columns.append({subjectId, rows.text(QStringLiteral("SubjectName")), maximumMark, passMark});
    }

    // A second pass over the same rows, because lineOf needs the full number of columns.
    QHash<qint64, qsizetype> lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        rows.move(r);
        StudentLine &line = lineOf(block, lines, rows, r);
        const qsizetype column = columnOf(block.columns, rows.integer(QStringLiteral("SubjectID")),
                                          rows.number(QStringLiteral("MaximumMark")),
                                          rows.number(QStringLiteral("PassMark")));
        if (column < 0)
            continue;
        // Taken before the blank is passed over, so a student with nothing but blanks keeps his
        // saved result. Where his rows differ, the last one read stands.
        line.result = rows.text(QStringLiteral("PassOrFail"));
        const double mark = rows.number(QStringLiteral("Marks"));
        // A blank was saved as BlankMark: it is shown empty and adds nothing to the total.
        if (sameMark(mark, BlankMark))
            continue;
        // Saved marks of 45, -999 and 30 leave the second cell blank and give a total of 75.
        line.marks[column] = mark;
        line.total += mark;
    }

    // The saved result stands as it was typed: a "Fail" counts every subject with a mark as
    // failed.
    for (StudentLine &line : block.students) {
        // Judge is not run on a saved block. A line saved with another result shows no red and no
        // failed subjects, even where a mark is below its pass mark.
        if (line.result != QStringLiteral("Fail"))
            continue;
        for (qsizetype c = 0; c < line.marks.size(); ++c)
            if (line.marks.at(c)) {
                // The test above asks whether there is a mark, not its value, so a saved 0 turns
                // red and is counted.
                line.red[c] = true;
                ++line.failedCount;
                line.totalsRed = true;
            }
    }
    sortByName(block.students);
    return block;
}

// ---- Saving ------------------------------------------------------------------------------

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    // MAX over no rows is null, which gives 1; a largest number of 12 gives 13. No lock is taken,
    // so two windows may be offered the same number, and the save settles which one gets it.
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblPromotion WHERE VchtypeID = ?"),
                                            {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

namespace {

// Takes no lock itself: both callers lock the promotion table first, within their transaction.
void removeRows(db::Connection &company, qint64 vchId)
{
    company.execute(QStringLiteral("DELETE FROM tblPromotionDetails WHERE VchID = ?"), {vchId});
    company.execute(QStringLiteral("DELETE FROM tblPromotion WHERE VchID = ?"), {vchId});
}

// The ids 3, 8 and 12 become "3,8,12", which ReadPromotion splits again; no ids give an empty
// text.
QString joinedIds(const QList<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

} // namespace

qint64 SavePromotion(db::Transaction &transaction, const PromotionRecord &record)
{
    db::Connection &company = transaction.connection();
    qint64 vchId = record.vchId;
    if (vchId != 0) {
        // Two workstations never interleave the rows of one result.
        transaction.lock(PromotionTable);
        // The old rows must go before the inserts below, which use the same VchID again. If an
        // insert then fails, the old rows come back only when the caller's transaction is rolled
        // back.
        removeRows(company, vchId);
    } else {
        vchId = db::NextId(transaction, PromotionTable, QStringLiteral("VchID"));
    }

    // An edit writes the whole header anew, so PromotionClassID is 0 afterwards whatever it held
    // before.
    db::insertRow(company, PromotionTable,
                  {{QStringLiteral("VchID"), vchId},
                   {QStringLiteral("VchNo"), record.vchNo},
                   {QStringLiteral("VchDate"), db::dateOrNull(record.vchDate)},
                   {QStringLiteral("ClassID"), record.classId},
                   {QStringLiteral("SemesterID"), record.semesterId},
                   {QStringLiteral("FromDate"), db::dateOrNull(record.fromDate)},
                   {QStringLiteral("ToDate"), db::dateOrNull(record.toDate)},
                   {QStringLiteral("PromotionClassID"), 0},
                   {QStringLiteral("CCID"), record.ccId},
                   {QStringLiteral("VchtypeID"), record.vchTypeId},
                   {QStringLiteral("MarklistIDs"), joinedIds(record.markListIds)}});

    // Blank cells are written too, as BlankMark, so a reload still finds the student and the
    // subject. A mark of 0 stays 0 and is not taken for a blank.
    for (const Detail &detail : record.details)
        db::insertRow(company, DetailTable,
                      {{QStringLiteral("VchID"), vchId},
                       {QStringLiteral("Marks"), detail.mark.value_or(BlankMark)},
                       {QStringLiteral("SubjectID"), detail.subjectId},
                       {QStringLiteral("StudentID"), detail.studentId},
                       {QStringLiteral("MaximumMark"), detail.maximumMark},
                       {QStringLiteral("PassMark"), detail.passMark},
                       {QStringLiteral("PassOrFail"), detail.passOrFail},
                       {QStringLiteral("MarklistID"), detail.markListId}});
    // The record is const and keeps its 0 for a new result, so the caller learns the id from here.
    return vchId;
}

void DeletePromotion(db::Transaction &transaction, qint64 vchId)
{
    // The same lock an edit takes, so a delete cannot fall between an edit's removal and its
    // inserts.
    transaction.lock(PromotionTable);
    removeRows(transaction.connection(), vchId);
}

std::optional<PromotionRecord> ReadPromotion(db::Connection &company, qint64 vchId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchID, VchNo, VchDate, ClassID, SemesterID, FromDate, ToDate, CCID, VchtypeID, "
                       "MarklistIDs FROM tblPromotion WHERE VchID = ?"),
        {vchId});
    if (rows.isEmpty())
        return std::nullopt;
    PromotionRecord record;
    record.vchId = rows.integer(QStringLiteral("VchID"));
    record.vchNo = rows.integer(QStringLiteral("VchNo"));
    record.vchDate = rows.date(QStringLiteral("VchDate"));
    record.classId = rows.integer(QStringLiteral("ClassID"));
    record.semesterId = rows.integer(QStringLiteral("SemesterID"));
    record.fromDate = rows.date(QStringLiteral("FromDate"));
    record.toDate = rows.date(QStringLiteral("ToDate"));
    record.ccId = rows.integer(QStringLiteral("CCID"));
    record.vchTypeId = rows.integer(QStringLiteral("VchtypeID"));
    // Keeps the stored order and drops what is not a positive number: "3, 8,,x" gives 3 and 8,
    // since text that is no number converts to 0. The ids are what a caller needs to read the
    // blocks through ReadSavedBlock.
    for (const QString &id : rows.text(QStringLiteral("MarklistIDs")).split(u',', Qt::SkipEmptyParts))
        if (const qint64 value = id.trimmed().toLongLong(); value > 0)
            record.markListIds.append(value);
    return record;
}

} // namespace tavrin::academics::Promotions
