#include "Attendance.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "students/StudentNames.h"

#include <algorithm>

namespace tavrin::academics::Attendance {

namespace {

const QString AttendanceTable = QStringLiteral("tblAttendance");

const QString Present = QStringLiteral("Present");
const QString Absent = QStringLiteral("Absent");

// The reports count the exact words, so whatever case or blanks the grid holds is stored as one
// of the two; a blank half was not marked present and counts as absent.
QString storedMark(const QString &typed, qint64 studentId)
{
    const QString mark = typed.trimmed();
    if (mark.isEmpty() || mark.compare(Absent, Qt::CaseInsensitive) == 0)
        return Absent;
    if (mark.compare(Present, Qt::CaseInsensitive) == 0)
        return Present;
    throw InvalidMark(mark, studentId);
}

QString phoneNumbers(const QString &phone, const QString &phone1)
{
    QStringList numbers;
    for (const QString &number : {phone.trimmed(), phone1.trimmed()})
        if (!number.isEmpty())
            numbers.append(number);
    return numbers.join(u',');
}

} // namespace

InvalidMark::InvalidMark(const QString &mark, qint64 studentId)
    : shell::UserError(
        QStringLiteral("\"%1\" is not an attendance mark: mark the student \"Present\" or \"Absent\".").arg(mark))
    , m_studentId(studentId)
{}

QList<shell::PickEntry> ClassesOn(db::Connection &company, const QDate &date, Classes which)
{
    // An edit must find the class its stored register names, even when the class has been
    // deactivated since.
    const QString active = which == Classes::ActiveOnly ? QStringLiteral("AND COALESCE(Deactive, 0) = 0 ") : QString();
    return shell::PickEntries(company.query(QStringLiteral("SELECT ClassID, ClassName FROM tblClassMaster "
                                                           "WHERE StartDate <= ? AND EndDate >= ? ")
                                                + active + QStringLiteral("ORDER BY ClassName, ClassID"),
                                            {db::dateOrNull(date), db::dateOrNull(date)}));
}

QList<shell::PickEntry> SemestersOf(db::Connection &company, qint64 classId, const QDate &date)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT DISTINCT sem.SemesterID, sem.Semester "
                                                           "FROM tblClassStudents cs INNER JOIN tblSemester sem "
                                                           "ON sem.SemesterID = cs.SemesterID "
                                                           "WHERE cs.ClassID = ? AND cs.SemStartDate <= ? "
                                                           "ORDER BY sem.Semester, sem.SemesterID"),
                                            {classId, db::dateOrNull(date)}));
}

QList<RegisterRow> Register(db::Connection &company, qint64 classId, qint64 semesterId, const QDate &date)
{
    // The stored marks are those of this class on this date, whichever semester or voucher wrote
    // them: a student has one row per date, and the grid must show it rather than offer a second.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT s.StudentID, s.StudentName, s.MiddleName, s.LastName, s.AdmissionNo, "
                       "s.PhoneNo, s.PhoneNo1, a.ID AS StoredID, a.ForeNoon, a.AfterNoon, a.Remarks "
                       "FROM tblClassStudents cs INNER JOIN tblStudent s ON s.StudentID = cs.StudentID "
                       "LEFT OUTER JOIN tblAttendance a ON a.StudentID = s.StudentID AND a.ClassID = ? "
                       "AND a.VchDate = ? "
                       "WHERE cs.ClassID = ? AND cs.SemesterID = ? "
                       "AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0"),
        {classId, db::dateOrNull(date), classId, semesterId});
    QList<RegisterRow> students;
    students.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto text = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)).toString(); };
        RegisterRow row;
        row.studentId = rows.value(r, QStringLiteral("StudentID")).toLongLong();
        row.fullName = students::StudentFullName(rows, r);
        row.admissionNo = text("AdmissionNo");
        row.phones = phoneNumbers(text("PhoneNo"), text("PhoneNo1"));
        row.storedId = rows.value(r, QStringLiteral("StoredID")).toLongLong();
        row.foreNoon = text("ForeNoon");
        row.afterNoon = text("AfterNoon");
        row.remarks = text("Remarks");
        students.append(row);
    }
    // The name is the joined one the user reads, so the order is taken from it rather than from
    // the engine's collation of its first part; equal names fall back to the admission number.
    std::stable_sort(students.begin(), students.end(), [](const RegisterRow &a, const RegisterRow &b) {
        if (const int byName = a.fullName.compare(b.fullName, Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        if (const int byNumber = a.admissionNo.compare(b.admissionNo, Qt::CaseInsensitive); byNumber != 0)
            return byNumber < 0;
        return a.studentId < b.studentId;
    });
    return students;
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblAttendance WHERE VchtypeID = ?"),
                                            {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

std::optional<StoredHead> ReadHead(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchNo, ID, ClassID, CCID, VchDate FROM tblAttendance WHERE ID = ? "
                       "ORDER BY COALESCE(SLNO, 0), StudentID"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    return StoredHead{rows.integer(QStringLiteral("ID")), rows.integer(QStringLiteral("VchNo")),
                      rows.date(QStringLiteral("VchDate")), rows.integer(QStringLiteral("ClassID")),
                      rows.integer(QStringLiteral("CCID"))};
}

qint64 SaveAttendance(db::Transaction &transaction, const Entry &entry)
{
    if (entry.parentKind != AttendanceKind)
        return entry.id;

    // Every mark is checked before a row is touched: a refused register leaves the stored one
    // as it was even where the caller would go on to commit.
    struct Row
    {
        const Line *line;
        QString foreNoon;
        QString afterNoon;
    };
    QList<Row> rows;
    rows.reserve(entry.lines.size());
    for (const Line &line : entry.lines) {
        // The grid's trailing empty row carries no student; a row left unmarked is not recorded.
        if (line.studentId <= 0 || (line.foreNoon.trimmed().isEmpty() && line.afterNoon.trimmed().isEmpty()))
            continue;
        rows.append({&line, storedMark(line.foreNoon, line.studentId), storedMark(line.afterNoon, line.studentId)});
    }

    db::Connection &company = transaction.connection();
    qint64 id = entry.id;
    if (id > 0) {
        // Another workstation's new register must not take this id between the delete and the
        // insert, nor another edit of the same register interleave its rows with these.
        transaction.lock(AttendanceTable);
        company.execute(QStringLiteral("DELETE FROM tblAttendance WHERE ID = ?"), {id});
    } else {
        id = db::NextId(transaction, AttendanceTable, QStringLiteral("ID"));
    }

    for (const Row &row : rows)
        db::insertRow(company, AttendanceTable,
                      {{QStringLiteral("VchNo"), entry.vchNo},
                       {QStringLiteral("ID"), id},
                       {QStringLiteral("ClassID"), db::idOrNull(entry.classId)},
                       {QStringLiteral("SLNO"), row.line->slNo},
                       {QStringLiteral("StudentID"), row.line->studentId},
                       {QStringLiteral("VchDate"), db::dateOrNull(entry.date)},
                       {QStringLiteral("ForeNoon"), row.foreNoon},
                       {QStringLiteral("AfterNoon"), row.afterNoon},
                       {QStringLiteral("CCID"), db::idOrNull(entry.ccId)},
                       {QStringLiteral("VchtypeID"), entry.vchTypeId},
                       {QStringLiteral("SemesterID"), db::idOrNull(entry.semesterId)},
                       {QStringLiteral("Remarks"), row.line->remarks},
                       {QStringLiteral("SubjectID"), 0},
                       {QStringLiteral("blnSubjectWise"), 0}});
    return id;
}

int DeleteAttendance(db::Transaction &transaction, qint64 id)
{
    transaction.lock(AttendanceTable);
    return transaction.connection().execute(QStringLiteral("DELETE FROM tblAttendance WHERE ID = ?"), {id});
}

} // namespace tavrin::academics::Attendance
