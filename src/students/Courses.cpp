/*
 * Loads a course together with its subject plan and document list as one CourseRecord, and writes
 * such a record back. A read looks for the course row first and then runs one joined query for
 * each set of child rows. A save settles the id, writes the course row, then deletes and reinserts
 * the child rows. It all goes through the caller's transaction: nothing here commits, so after an
 * exception it is the caller's rollback that restores the old rows.
 */
#include "Courses.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::students::Courses {

namespace {

// These names go to the insertRow, updateRow and NextId helpers. The SQL texts below spell the
// same tables out, so a renamed table has to be changed in both places.
const QString Table = QStringLiteral("tblCourse");
const QString Details = QStringLiteral("tblCourseDetail");
const QString Documents = QStringLiteral("tblCourseDocuments");

// A NULL column reads as an empty text, so the callers need no null test of their own.
QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// toLongLong() gives 0 for a NULL, the same value the id fields of the records start with, so an
// unset reference reads as 0.
qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// A NULL duration or period reads as 0.
double numberOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toDouble();
}

// The inner joins leave out the rows whose subject or semester has gone.
QList<CourseSubjectRow> readSubjects(db::Connection &company, qint64 id)
{
    // The semester name is taken from tblSemester and not from the copy in tblCourseDetail, so a
    // semester renamed since the save shows its present name.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT d.SlNo, d.SubjectID, d.SemesterID, d.DurationMonths, d.DurationHours, d.Period,"
                       " s.Semester, j.SubjectCode, j.SubjectName"
                       " FROM tblCourseDetail d"
                       " JOIN tblSemester s ON s.SemesterID = d.SemesterID"
                       " JOIN tblSubject j ON j.SubjectID = d.SubjectID"
                       " WHERE d.CourseID = ? ORDER BY d.SlNo"),
        {id});
    QList<CourseSubjectRow> subjects;
    for (int row = 0; row < rows.recordCount(); ++row) {
        // Designated initializers must follow the order in which CourseSubjectRow declares its
        // fields; moving a field there means moving it here too.
        subjects.append({.slNo = int(idOf(rows, row, QStringLiteral("SlNo"))),
                         .semester = textOf(rows, row, QStringLiteral("Semester")),
                         .subjectId = idOf(rows, row, QStringLiteral("SubjectID")),
                         .durationMonths = numberOf(rows, row, QStringLiteral("DurationMonths")),
                         .durationHours = numberOf(rows, row, QStringLiteral("DurationHours")),
                         .period = numberOf(rows, row, QStringLiteral("Period")),
                         .semesterId = idOf(rows, row, QStringLiteral("SemesterID")),
                         .subjectCode = textOf(rows, row, QStringLiteral("SubjectCode")),
                         .subjectName = textOf(rows, row, QStringLiteral("SubjectName"))});
    }
    return subjects;
}

QList<CourseDocumentRow> readDocuments(db::Connection &company, qint64 id)
{
    // The inner join leaves out a row whose document type has gone, and the sort by SlNo gives the
    // rows back in the order of their stored serials.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT c.SlNo, c.DocumentID, c.Remarks, d.Document"
                       " FROM tblCourseDocuments c JOIN tblDocument d ON d.DocumentID = c.DocumentID"
                       " WHERE c.CourseID = ? ORDER BY c.SlNo"),
        {id});
    QList<CourseDocumentRow> documents;
    for (int row = 0; row < rows.recordCount(); ++row) {
        documents.append({.slNo = int(idOf(rows, row, QStringLiteral("SlNo"))),
                          .documentId = idOf(rows, row, QStringLiteral("DocumentID")),
                          .remarks = textOf(rows, row, QStringLiteral("Remarks")),
                          .document = textOf(rows, row, QStringLiteral("Document"))});
    }
    return documents;
}

// Updates the course row or inserts it. An update that matches no row falls through to the insert,
// so an edited course ends up stored either way.
void writeCourseRow(db::Transaction &transaction, qint64 id, const CourseRecord &record, bool isNew)
{
    db::Connection &company = transaction.connection();
    // CourseID stays out of the map at first: the update finds the row by it and has no need to
    // set it.
    QVariantMap row{{QStringLiteral("CourseName"), record.name},
                    {QStringLiteral("UniversityID"), record.universityId},
                    {QStringLiteral("TotalDurationMonths"), record.durationMonths},
                    {QStringLiteral("CourseCategoryID"), record.categoryId}};
    // A course deleted from another workstation while it was being edited is written again
    // under the id it had.
    if (!isNew && db::updateRow(company, Table, row, db::Where().eq(QStringLiteral("CourseID"), id)) > 0)
        return;
    // Reached by a new course, or by an edited one whose update matched nothing. If course 12 was
    // deleted during the edit, updateRow returns 0 and the row is inserted as 12 again.
    row.insert(QStringLiteral("CourseID"), id);
    db::insertRow(company, Table, row);
}

// Replaces the child rows as a whole instead of comparing old with new. A row taken out of the
// grid thereby disappears, and a row that was renumbered cannot clash with its own old serial. The
// connection must be the one of the running transaction, or the deletes would not be undone with
// the rest.
void writeRows(db::Connection &company, qint64 id, const CourseRecord &record)
{
    // A deleted course leaves its document rows behind, and a new course may take its id:
    // a new course starts from no rows as much as an edited one does.
    company.execute(QStringLiteral("DELETE FROM tblCourseDetail WHERE CourseID = ?"), {id});
    company.execute(QStringLiteral("DELETE FROM tblCourseDocuments WHERE CourseID = ?"), {id});
    // Serials are written as the record holds them, without renumbering, so the caller is
    // responsible for keeping them distinct.
    for (const CourseSubjectRow &subject : record.subjects) {
        db::insertRow(company, Details,
                      {{QStringLiteral("CourseID"), id},
                       {QStringLiteral("SlNo"), subject.slNo},
                       {QStringLiteral("Semester"), subject.semester},
                       {QStringLiteral("SubjectID"), subject.subjectId},
                       {QStringLiteral("DurationMonths"), subject.durationMonths},
                       {QStringLiteral("DurationHours"), subject.durationHours},
                       {QStringLiteral("Period"), subject.period},
                       {QStringLiteral("SemesterID"), subject.semesterId}});
    }
    // Document rows go in after the subject rows; an exception from either loop leaves the
    // remaining rows unwritten and passes straight to the caller.
    for (const CourseDocumentRow &document : record.documents) {
        db::insertRow(company, Documents,
                      {{QStringLiteral("CourseID"), id},
                       {QStringLiteral("SlNo"), document.slNo},
                       {QStringLiteral("DocumentID"), document.documentId},
                       {QStringLiteral("Remarks"), document.remarks}});
    }
}

} // namespace

std::optional<CourseRecord> ReadCourse(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CourseID, CourseName, UniversityID, CourseCategoryID, TotalDurationMonths"
                       " FROM tblCourse WHERE CourseID = ?"),
        {id});
    // Stopping here also keeps document rows left behind by a deleted course from being returned
    // as if they were a course.
    if (rows.isEmpty())
        return std::nullopt;
    // The two child reads run while the record is being built, subjects before documents; an
    // exception from either means no record is returned at all.
    return CourseRecord{.id = idOf(rows, 0, QStringLiteral("CourseID")),
                        .name = textOf(rows, 0, QStringLiteral("CourseName")),
                        .universityId = idOf(rows, 0, QStringLiteral("UniversityID")),
                        .categoryId = idOf(rows, 0, QStringLiteral("CourseCategoryID")),
                        .durationMonths = int(idOf(rows, 0, QStringLiteral("TotalDurationMonths"))),
                        .subjects = readSubjects(company, id),
                        .documents = readDocuments(company, id)};
}

qint64 SaveCourse(db::Transaction &transaction, const CourseRecord &record)
{
    const bool isNew = record.id == 0;
    // NextId gets the transaction because the number has to stay free until the insert below. With
    // 41 as the highest CourseID a new course becomes 42; an edited course keeps its id.
    const qint64 id = isNew ? db::NextId(transaction, Table, QStringLiteral("CourseID")) : record.id;
    // The course row goes first, so the child rows are inserted when the course they name is
    // already there.
    writeCourseRow(transaction, id, record, isNew);
    writeRows(transaction.connection(), id, record);
    return id;
}

QString SubjectNameOf(db::Connection &company, qint64 subjectId)
{
    // A missing subject and a subject with a NULL name both end as an empty text, so the caller
    // cannot tell them apart.
    const QVariant name = company.scalar(QStringLiteral("SELECT SubjectName FROM tblSubject WHERE SubjectID = ?"),
                                         {subjectId});
    return name.isNull() ? QString() : name.toString();
}

QList<shell::PickEntry> CourseList(db::Connection &company)
{
    // CourseID as the second sort key gives courses of the same name a fixed order from one call
    // to the next.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT CourseID, CourseName FROM tblCourse ORDER BY CourseName, CourseID")));
}

} // namespace tavrin::students::Courses
