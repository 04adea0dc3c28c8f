/*
 * Keeps each mark list as one header row and a set of detail rows under the same VchID, and
 * supplies the choices from which a list is entered. Those choices narrow step by step: a class
 * gives its semesters, class and semester give the templates and the students, and the template
 * gives the subjects. Saving and deleting work inside the caller's transaction, with the header
 * table locked before rows are removed, and they share one helper that clears both tables. An edit
 * is therefore a full replacement. Reading joins the marks to their students and subjects and
 * sorts them in memory.
 */
#include "MarkLists.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "students/StudentNames.h"
#include "students/StudentPickList.h"

#include <QVariantMap>

#include <algorithm>

namespace tavrin::academics::MarkLists {

namespace {

// This name serves for the lock as well as the insert. The writers here lock only the header
// table, and that one lock stands for the detail rows too, so code that changes details on their
// own would have to take it as well.
const QString MarkListTable = QStringLiteral("tblMarkList");
const QString DetailTable = QStringLiteral("tblMarkListDetails");

// Marks are whole numbers typed by a teacher; a mark of 0 is no mark.
constexpr int MarkDecimals = 2;

// An id the window did not choose goes in as NULL, never as 0 posing as a row.

void removeRows(db::Connection &company, qint64 vchId)
{
    // Details go before the header, so at no point does a detail row refer to a header that is
    // already gone.
    company.execute(QStringLiteral("DELETE FROM tblMarkListDetails WHERE VchID = ?"), {vchId});
    company.execute(QStringLiteral("DELETE FROM tblMarkList WHERE VchID = ?"), {vchId});
}

} // namespace

const QString UsedByPromotion::Text = QStringLiteral(
    "Marklist is associated with promotion. Please delete the promotion and continue.");

UsedByPromotion::UsedByPromotion() : shell::UserError(Text) {}

QList<shell::PickEntry> ClassList(db::Connection &company)
{
    return students::StudentPickList::ClassList(company);
}

QList<shell::PickEntry> SemesterList(db::Connection &company, qint64 classId, const QDate &date)
{
    // DISTINCT folds the many members of a semester into one entry. A comparison with NULL is
    // never true in SQL, so a date passed as NULL offers no semester, and a student without an
    // admission date does not count.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT tblSemester.SemesterID, tblSemester.Semester "
                                     "FROM tblClassStudents, tblStudent, tblSemester "
                                     "WHERE tblClassStudents.StudentID = tblStudent.StudentID "
                                     "AND tblClassStudents.SemesterID = tblSemester.SemesterID "
                                     "AND tblClassStudents.ClassID = ? AND tblStudent.AdmissionDate <= ? "
                                     "ORDER BY tblSemester.Semester, tblSemester.SemesterID"),
                      {classId, db::dateOrNull(date)}));
}

QList<shell::PickEntry> TemplateList(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // A template belongs to a course, not to a class, so the class is first mapped to its course
    // through tblClassMaster. The template table has one row per subject, and DISTINCT turns a
    // template of five subjects into a single entry.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT DISTINCT t.VchID, t.ExamTemplate FROM tblExamTemplate t "
                                     "INNER JOIN tblClassMaster c ON c.CourseID = t.CourseID "
                                     "WHERE c.ClassID = ? AND t.SemesterID = ? "
                                     "AND EXISTS (SELECT 1 FROM tblStudent s WHERE s.CourseID = c.CourseID) "
                                     "ORDER BY t.ExamTemplate, t.VchID"),
                      {classId, semesterId}));
}

QList<ClassStudent> ClassStudents(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // A student entered twice for the same class semester comes back once. No column is taken from
    // tblClassMaster, but the inner join to it drops members whose class no longer exists. There
    // is no ORDER BY because the order is made below.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName "
                       "FROM tblClassStudents cs INNER JOIN tblStudent s ON s.StudentID = cs.StudentID "
                       "INNER JOIN tblClassMaster c ON c.ClassID = cs.ClassID "
                       "WHERE cs.ClassID = ? AND cs.SemesterID = ?"),
        {classId, semesterId});
    QList<ClassStudent> students;
    students.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        students.append({rows.value(r, QStringLiteral("StudentID")).toLongLong(),
                         rows.value(r, QStringLiteral("AdmissionNo")).toString(), students::StudentFullName(rows, r)});
    // The name is the joined one the user reads, so the order is taken from it rather than from
    // its stored parts; equal names fall back to the admission number, then the id.
    std::stable_sort(students.begin(), students.end(), [](const ClassStudent &a, const ClassStudent &b) {
        if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        if (const int byNumber = a.admissionNo.compare(b.admissionNo, Qt::CaseInsensitive); byNumber != 0)
            return byNumber < 0;
        return a.studentId < b.studentId;
    });
    return students;
}

QList<TemplateSubject> TemplateSubjects(db::Connection &company, qint64 templateId)
{
    // DISTINCT works on the marks as well as the subject. A subject entered twice with maximum 100
    // and pass 40 gives one column, while entries of 100/40 and 50/20 give two columns with the
    // same subject id.
    const db::Recordset rows = company.query(
        // A subject without a priority comes first on both engines.
        QStringLiteral("SELECT DISTINCT s.SubjectName, COALESCE(s.SubjectPriority, 0) AS Priority, s.SubjectID, "
                       "t.MaximumMark, t.PassMark "
                       "FROM tblSubject s INNER JOIN tblExamTemplate t ON t.SubjectID = s.SubjectID "
                       "WHERE t.VchID = ? "
                       "ORDER BY Priority, s.SubjectName, s.SubjectID, t.MaximumMark, t.PassMark"),
        {templateId});
    QList<TemplateSubject> subjects;
    subjects.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        subjects.append({rows.value(r, QStringLiteral("SubjectID")).toLongLong(),
                         rows.value(r, QStringLiteral("SubjectName")).toString(),
                         rows.value(r, QStringLiteral("MaximumMark")).toDouble(),
                         rows.value(r, QStringLiteral("PassMark")).toDouble()});
    return subjects;
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    // MAX over no rows is NULL, which is how the first list of a voucher type gets 1; a largest
    // number of 41 gives 42. No lock is taken, so two windows may be offered the same number, and
    // the clash only shows when the second one saves.
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblMarkList WHERE VchtypeID = ?"),
                                            {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

std::optional<VoucherTypeEntry> FirstActiveVoucherType(db::Connection &company, qint64 kind)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchTypeID, VchType FROM tblVchType WHERE ParentID = ? AND ActiveStatus = 1 "
                       "ORDER BY VchTypeID"),
        {kind});
    // Finding no active type is an ordinary outcome that the caller must handle. Otherwise the
    // lowest id wins, because the query sorts by it and the first row is the one read.
    if (rows.isEmpty())
        return std::nullopt;
    return VoucherTypeEntry{rows.integer(QStringLiteral("VchTypeID")), rows.text(QStringLiteral("VchType"))};
}

std::optional<StoredMarkList> ReadMarkList(db::Connection &company, qint64 vchId)
{
    const db::Recordset header = company.query(
        QStringLiteral("SELECT VchID, VchNo, VchDate, CourseID, SemesterID, ETID, CCID, VchtypeID "
                       "FROM tblMarkList WHERE VchID = ?"),
        {vchId});
    // The header alone decides whether the list exists. One whose marks are all gone is still
    // returned, with no marks.
    if (header.isEmpty())
        return std::nullopt;
    StoredMarkList stored;
    // The reference fills the record inside the result directly. Its own list of marks stays empty
    // here; the marks that are read go to stored.marks, where each has its subject name.
    MarkListRecord &record = stored.record;
    record.vchId = header.integer(QStringLiteral("VchID"));
    record.vchNo = header.integer(QStringLiteral("VchNo"));
    record.vchDate = header.date(QStringLiteral("VchDate"));
    record.classId = header.integer(QStringLiteral("CourseID"));
    record.semesterId = header.integer(QStringLiteral("SemesterID"));
    record.templateId = header.integer(QStringLiteral("ETID"));
    record.ccId = header.integer(QStringLiteral("CCID"));
    record.vchTypeId = header.integer(QStringLiteral("VchtypeID"));

    // Maximum and pass marks come from the detail rows, not from the template, so a later change
    // to the template does not alter a list already saved.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT d.StudentID, d.SubjectID, d.Marks, d.MaximumMark, d.PassMark, sub.SubjectName, "
                       "s.StudentName, s.MiddleName, s.LastName, s.AdmissionNo "
                       "FROM tblMarkListDetails d INNER JOIN tblSubject sub ON sub.SubjectID = d.SubjectID "
                       "INNER JOIN tblStudent s ON s.StudentID = d.StudentID WHERE d.VchID = ?"),
        {vchId});
    // The student's name and admission number are needed only for sorting, so they travel beside
    // the mark and are dropped when the marks are copied into the result.
    struct Row
    {
        StoredMark mark;
        QString studentName;
        QString admissionNo;
    };
    QList<Row> read;
    read.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto number = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)).toDouble(); };
        Row row;
        row.mark.mark = {rows.value(r, QStringLiteral("StudentID")).toLongLong(),
                         rows.value(r, QStringLiteral("SubjectID")).toLongLong(), number("Marks"),
                         number("MaximumMark"), number("PassMark")};
        row.mark.subjectName = rows.value(r, QStringLiteral("SubjectName")).toString();
        row.studentName = students::StudentFullName(rows, r);
        row.admissionNo = rows.value(r, QStringLiteral("AdmissionNo")).toString();
        read.append(row);
    }
    // Sorting by student first brings a student's marks together, in order of subject id.
    // Namesakes are kept apart by their admission numbers.
    std::stable_sort(read.begin(), read.end(), [](const Row &a, const Row &b) {
        if (const int byName = a.studentName.compare(b.studentName, Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        if (const int byNumber = a.admissionNo.compare(b.admissionNo, Qt::CaseInsensitive); byNumber != 0)
            return byNumber < 0;
        return a.mark.mark.subjectId < b.mark.mark.subjectId;
    });
    for (const Row &row : read)
        stored.marks.append(row.mark);
    return stored;
}

qint64 SaveMarkList(db::Transaction &transaction, const MarkListRecord &record)
{
    db::Connection &company = transaction.connection();
    // The record is read-only, so the id is kept in a local variable: header, details and return
    // value must all use the same one, whether it was given or newly assigned.
    qint64 vchId = record.vchId;
    if (vchId > 0) {
        // Another workstation's new list must not take this id between the delete and the
        // insert, nor another edit of the same list interleave its rows with these.
        transaction.lock(MarkListTable);
        // Clearing the old rows first means that a mark missing from the record disappears from
        // the stored list. Nothing is merged with what was there.
        removeRows(company, vchId);
    } else {
        // The id stays free only as long as the lock is held, so the header must be inserted in
        // this same transaction.
        vchId = db::NextId(transaction, MarkListTable, QStringLiteral("VchID"));
    }

    // The header is written before its details. A number its voucher type already has fails at
    // this point, before any mark is inserted, and the caller's rollback then also restores the
    // rows an edit has removed.
    db::insertRow(company, MarkListTable,
                  {{QStringLiteral("VchID"), vchId},
                   {QStringLiteral("VchNo"), record.vchNo},
                   {QStringLiteral("VchDate"), db::dateOrNull(record.vchDate)},
                   {QStringLiteral("CourseID"), db::idOrNull(record.classId)},
                   {QStringLiteral("SemesterID"), db::idOrNull(record.semesterId)},
                   {QStringLiteral("ETID"), db::idOrNull(record.templateId)},
                   {QStringLiteral("Division"), QString()},
                   {QStringLiteral("CCID"), db::idOrNull(record.ccId)},
                   {QStringLiteral("VchtypeID"), record.vchTypeId}});

    // Negative marks are passed over just like 0. A student whose marks are all skipped leaves no
    // row in the list, so an absent mark and a typed 0 look the same when it is read again.
    for (const Mark &mark : record.marks) {
        // The grid's empty last row and column carry no student or subject: never a mark.
        if (mark.studentId <= 0 || mark.subjectId <= 0 || shell::compareAmount(mark.marks, 0, MarkDecimals) <= 0)
            continue;
        db::insertRow(company, DetailTable,
                      {{QStringLiteral("VchID"), vchId},
                       {QStringLiteral("Marks"), mark.marks},
                       {QStringLiteral("SubjectID"), mark.subjectId},
                       {QStringLiteral("StudentID"), mark.studentId},
                       {QStringLiteral("MaximumMark"), mark.maximumMark},
                       {QStringLiteral("PassMark"), mark.passMark}});
    }
    return vchId;
}

bool IsUsedByPromotion(db::Connection &company, qint64 vchId)
{
    // COUNT gives 0 rather than NULL when nothing matches, so no null check is needed here, unlike
    // with MAX in ProposedNumber.
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPromotionDetails WHERE MarklistID = ?"), {vchId})
               .toLongLong()
        > 0;
}

bool DeleteMarkList(db::Transaction &transaction, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    // The lock comes before the row count, so no other save or delete made through these functions
    // can change the answer before the rows are removed.
    transaction.lock(MarkListTable);
    // This test must stay ahead of removeRows: the exception then leaves with both tables
    // untouched.
    if (IsUsedByPromotion(company, vchId))
        throw UsedByPromotion();
    // Existence has to be established before the removal, since afterwards nothing is left to
    // tell. The removal runs either way and so also clears detail rows that have no header.
    const bool stored =
        company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMarkList WHERE VchID = ?"), {vchId}).toLongLong() > 0;
    removeRows(company, vchId);
    return stored;
}

} // namespace tavrin::academics::MarkLists
