/*
 * Keeps exam templates in one table with a row per subject, where the rows of a template share a
 * VchID and repeat its number, date, name, course and semester. ReadTemplate folds such rows back
 * into one record, and SaveTemplate replaces the whole set instead of updating single rows. Saving
 * and deleting work inside the caller's transaction and lock the table before they remove rows.
 * The remaining functions supply pick lists, the next voucher number and the check for mark lists
 * that refer to a template.
 */
#include "ExamTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace tavrin::academics::ExamTemplates {

namespace {

// Used for the inserts, the lock and the new id; the SELECT and DELETE texts spell the name out,
// so a rename has to change both.
const QString Table = QStringLiteral("tblExamTemplate");

// Only an invalid value binds as NULL: an empty text is stored as one.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void insertRows(db::Connection &company, const TemplateRecord &record, qint64 vchId)
{
    // A template exists only through its subject rows: a record with no subjects writes nothing.
    // The voucher fields are the same in every row, which is what lets ReadTemplate take them from
    // the first.
    for (const SubjectRow &subject : record.subjects) {
        db::insertRow(company, Table,
                      {{QStringLiteral("VchID"), vchId},
                       {QStringLiteral("VchNo"), record.vchNo},
                       {QStringLiteral("VchDate"), db::dateOrNull(record.vchDate)},
                       {QStringLiteral("SubjectID"), subject.subjectId},
                       {QStringLiteral("CourseID"), record.courseId},
                       {QStringLiteral("SemesterID"), record.semesterId},
                       {QStringLiteral("ExamDate"), db::dateOrNull(subject.examDate)},
                       {QStringLiteral("ExamTime"), textOrNull(subject.examTime)},
                       {QStringLiteral("ExamType"), subject.examType},
                       {QStringLiteral("PassMark"), subject.passMark},
                       {QStringLiteral("MaximumMark"), subject.maximumMark},
                       {QStringLiteral("ExamTemplate"), record.name},
                       {QStringLiteral("CCID"), record.ccId},
                       {QStringLiteral("VchtypeID"), record.vchTypeId}});
    }
}

} // namespace

// Thrown by DeleteTemplate before anything is removed; as a UserError it carries its own message
// and icon.
TemplateInUse::TemplateInUse()
    : shell::UserError(
        QStringLiteral("Exam Template is associated with Mark List. Please delete the Mark List and continue."),
        ui::MsgInformation)
{}

QList<shell::PickEntry> SubjectList(db::Connection &company)
{
    // The id settles the order of subjects with equal names, so the list does not shuffle between
    // calls.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SubjectID, SubjectName FROM tblSubject ORDER BY SubjectName, SubjectID")));
}

QString SubjectName(db::Connection &company, qint64 subjectId)
{
    return company.scalar(QStringLiteral("SELECT SubjectName FROM tblSubject WHERE SubjectID = ?"), {subjectId})
        .toString();
}

QList<shell::PickEntry> PlannedSemesters(db::Connection &company)
{
    // The join leaves out semesters that no course detail mentions, and DISTINCT folds the repeats
    // it makes when several details share a semester.
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT DISTINCT s.SemesterID, s.Semester FROM tblSemester s "
        "INNER JOIN tblCourseDetail d ON s.SemesterID = d.SemesterID ORDER BY s.Semester, s.SemesterID")));
}

QList<shell::PickEntry> CourseSubjects(db::Connection &company, qint64 courseId, qint64 semesterId)
{
    // SubjectPriority is selected because the result is sorted by it: with DISTINCT, standard SQL
    // wants the sort columns in the select list.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT d.SubjectID, s.SubjectName, s.SubjectPriority FROM tblCourseDetail d "
                       "INNER JOIN tblSubject s ON d.SubjectID = s.SubjectID "
                       "WHERE d.CourseID = ? AND d.SemesterID = ? ORDER BY s.SubjectPriority, s.SubjectName, "
                       "d.SubjectID"),
        {courseId, semesterId}));
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    // Numbers run separately for each voucher type. MAX over no rows is NULL, which gives 1; a
    // largest number of 41 gives 42. This only proposes a number and reserves nothing.
    const QVariant largest = company.scalar(
        QStringLiteral("SELECT MAX(VchNo) FROM tblExamTemplate WHERE VchtypeID = ?"), {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

std::optional<StoredTemplate> ReadTemplate(db::Connection &company, qint64 vchId)
{
    db::Recordset rows = company.query(
        QStringLiteral("SELECT t.VchID, t.VchNo, t.VchDate, t.ExamTemplate, t.CourseID, t.SemesterID, t.CCID, "
                       "t.VchtypeID, t.SubjectID, t.ExamDate, t.ExamTime, t.ExamType, t.PassMark, t.MaximumMark, "
                       "s.SubjectName FROM tblExamTemplate t INNER JOIN tblSubject s ON s.SubjectID = t.SubjectID "
                       "WHERE t.VchID = ? ORDER BY t.ID"),
        {vchId});
    // No rows means no such template, which the caller gets as an empty optional.
    if (rows.isEmpty())
        return std::nullopt;
    StoredTemplate stored;
    rows.moveFirst();
    stored.vchId = rows.integer(QStringLiteral("VchID"));
    stored.vchNo = rows.integer(QStringLiteral("VchNo"));
    stored.vchDate = rows.date(QStringLiteral("VchDate"));
    stored.name = rows.text(QStringLiteral("ExamTemplate"));
    stored.courseId = rows.integer(QStringLiteral("CourseID"));
    stored.semesterId = rows.integer(QStringLiteral("SemesterID"));
    stored.ccId = rows.integer(QStringLiteral("CCID"));
    stored.vchTypeId = rows.integer(QStringLiteral("VchtypeID"));
    // The cursor is still on the first row after the voucher fields are read, so its subject is
    // included.
    for (; !rows.eof(); rows.moveNext()) {
        stored.subjects.append({.row = {.subjectId = rows.integer(QStringLiteral("SubjectID")),
                                        .examDate = rows.date(QStringLiteral("ExamDate")),
                                        .examTime = rows.text(QStringLiteral("ExamTime")),
                                        .examType = rows.text(QStringLiteral("ExamType")),
                                        .passMark = rows.number(QStringLiteral("PassMark")),
                                        .maximumMark = rows.number(QStringLiteral("MaximumMark"))},
                                .subjectName = rows.text(QStringLiteral("SubjectName"))});
    }
    return stored;
}

qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record)
{
    db::Connection &company = transaction.connection();
    qint64 vchId = record.vchId;
    // An edit deletes the old rows and inserts the new set, so added, changed and dropped subjects
    // need no separate handling. The VchID stays the same, and mark lists that hold it in ETID
    // still find their template.
    if (vchId > 0) {
        // Another workstation's new template must not take rows of this one between the
        // delete and the inserts, nor this one's rows land among another's.
        transaction.lock(Table);
        company.execute(QStringLiteral("DELETE FROM tblExamTemplate WHERE VchID = ?"), {vchId});
    } else {
        // The id is drawn within the transaction that inserts the rows, and all rows of the new
        // template share it.
        vchId = db::NextId(transaction, Table, QStringLiteral("VchID"));
    }
    insertRows(company, record, vchId);
    // For a new template this is how the caller learns its id.
    return vchId;
}

bool IsUsedByMarkList(db::Connection &company, qint64 vchId)
{
    // One row is enough to answer the question, so the query stops at the first.
    return !company.query(QStringLiteral("SELECT VchID FROM tblMarkList WHERE ETID = ? LIMIT 1"), {vchId}).isEmpty();
}

void DeleteTemplate(db::Transaction &transaction, qint64 vchId)
{
    db::Connection &company = transaction.connection();
    transaction.lock(Table);
    // Asked inside the delete's transaction, so that the answer holds for what it removes.
    if (IsUsedByMarkList(company, vchId))
        throw TemplateInUse();
    // Reached only when no mark list was found; it removes all subject rows, and with them the
    // template.
    company.execute(QStringLiteral("DELETE FROM tblExamTemplate WHERE VchID = ?"), {vchId});
}

} // namespace tavrin::academics::ExamTemplates
