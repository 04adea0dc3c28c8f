/*
 * Reads, checks and saves a class semester whose data is spread over the member, subject and
 * structure tables. Reading takes the shared values from the first member row and then loads the
 * three lists. CheckPeriods reports its findings and changes nothing; the save does not call it,
 * so the caller has to run it and act on the result beforehand. Saving locks, clears the old rows,
 * works out a fees joining per member and writes the new rows, in that order and within the
 * caller's transaction. FeeJoinings takes part when category joining is on, and holds what the
 * member loop looks up.
 */
#include "ClassSemesters.h"

#include "CategoryJoining.h"
#include "FeeLink.h"
#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tavrin::students::ClassSemesters {

namespace {

// Names the table for the lock in SaveClassSemester; the query in readKeptJoinings spells the same
// name out in its SQL, so the two must change together.
const QString FeesJoiningTable = QStringLiteral("tblFeesJoining");

// A NULL column reads as 0, which the code here takes as "none": the missing FSID of a left join
// or an empty FeesJoiningID needs no check of its own.
qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// A NULL column gives an empty text, so callers need not tell the two apart.
QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// The C locale keeps the month names English whatever the user's settings: 5 March 2024 gives
// "05-Mar-2024". An invalid date gives an empty text.
QString englishDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// Leaves out the gaps but keeps grid order and repeats, unlike studentsOf, which drops repeats as
// well.
QList<qint64> memberIds(const ClassSemester &semester)
{
    QList<qint64> ids;
    for (const Member &member : semester.members)
        if (member.studentId > 0)
            ids.append(member.studentId);
    return ids;
}

// The distinct students of the grid, for one IN list.
QVariantList studentsOf(const ClassSemester &semester)
{
    QVariantList ids;
    // Keeps the first appearance of a student: a grid of 7, 0, 7, 9 gives 7, 9, so the IN list
    // gets one placeholder per student.
    QSet<qint64> seen;
    for (const Member &member : semester.members)
        if (member.studentId > 0 && !seen.contains(member.studentId)) {
            seen.insert(member.studentId);
            ids.append(member.studentId);
        }
    return ids;
}

// The students among ids that the query (its IN list last) finds.
QSet<qint64> studentsFound(db::Connection &company, const QString &sqlBeforeList, QVariantList params,
                           const QVariantList &ids)
{
    QSet<qint64> found;
    // With no ids the text would end in "IN ()", which many databases reject as a syntax error, so
    // the answer is given without a query.
    if (ids.isEmpty())
        return found;
    // The ids are bound last because their placeholders stand last in the text. params is a copy,
    // so the caller's list stays as it was.
    params.append(ids);
    const db::Recordset rows = company.query(
        sqlBeforeList + QStringLiteral(" IN (") + db::placeholders(ids.size()) + u')', params);
    // The result is read by the column name StudentID, so a query passed in has to select the
    // student under that name.
    for (int r = 0; r < rows.recordCount(); ++r)
        found.insert(idOf(rows, r, QStringLiteral("StudentID")));
    return found;
}

// ---- Reading ---------------------------------------------------------------------------------

QList<Member> readMembers(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // The roll number is selected for the ordering, since DISTINCT wants the ORDER BY columns in
    // the select list, and is not kept in Member: the position in the list replaces it. Stored
    // rolls 1, 3, 4 come back as rows 0, 1, 2, and a save then writes 1, 2, 3. StudentID settles
    // the order of equal roll numbers. A membership whose student row is gone is dropped by the
    // join.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT m.StudentID, m.RollNUmber, m.FeesJoiningID, s.AdmissionNo,"
                       " s.StudentName, s.MiddleName, s.LastName"
                       " FROM tblClassStudents m JOIN tblStudent s ON s.StudentID = m.StudentID"
                       " WHERE m.ClassID = ? AND m.SemesterID = ?"
                       " ORDER BY m.RollNUmber, m.StudentID"),
        {classId, semesterId});
    QList<Member> members;
    for (int r = 0; r < rows.recordCount(); ++r)
        members.append({.studentId = idOf(rows, r, QStringLiteral("StudentID")),
                        .admissionNo = textOf(rows, r, QStringLiteral("AdmissionNo")),
                        .studentName = StudentFullName(rows, r),
                        .feesJoiningId = idOf(rows, r, QStringLiteral("FeesJoiningID"))});
    return members;
}

// A subject whose teacher has left the staff is not shown: the inner join drops it.
QList<Subject> readSubjects(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // The teacher is part of the distinct row, so a subject taught by two teachers gives two
    // entries, one after the other in TeacherID order.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT c.SubjectID, s.SubjectName, c.PeriodsInAweek, c.TeacherID, e.Name"
                       " FROM tblClassSubject c JOIN tblSubject s ON s.SubjectID = c.SubjectID"
                       " JOIN tblEmployee e ON e.EmpID = c.TeacherID"
                       " WHERE c.ClassID = ? AND c.SemesterID = ?"
                       " ORDER BY s.SubjectName, c.SubjectID, c.TeacherID"),
        {classId, semesterId});
    QList<Subject> subjects;
    for (int r = 0; r < rows.recordCount(); ++r)
        subjects.append({.subjectId = idOf(rows, r, QStringLiteral("SubjectID")),
                         .subjectName = textOf(rows, r, QStringLiteral("SubjectName")),
                         .periodsInAweek = rows.value(r, QStringLiteral("PeriodsInAweek")).toDouble(),
                         .teacherId = idOf(rows, r, QStringLiteral("TeacherID")),
                         .teacherName = textOf(rows, r, QStringLiteral("Name"))});
    return subjects;
}

// Every student category, with the structure its members pay in this class semester.
QList<CategoryStructure> readStructures(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // The class and semester are tested in the ON clause. In a WHERE clause they would drop the
    // categories that have no structure here, because their c columns are NULL.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT k.CategoryID, k.Category, c.FSID, f.FSName"
                       " FROM tblStudentCategory k"
                       " LEFT JOIN tblClassFeesStructure c ON c.CategoryID = k.CategoryID"
                       " AND c.ClassID = ? AND c.SemesterID = ?"
                       " LEFT JOIN tblFeesStructure f ON f.FSID = c.FSID"
                       " ORDER BY k.Category, k.CategoryID, c.FSID"),
        {classId, semesterId});
    QList<CategoryStructure> structures;
    for (int r = 0; r < rows.recordCount(); ++r) {
        CategoryStructure structure{.categoryId = idOf(rows, r, QStringLiteral("CategoryID")),
                                    .category = textOf(rows, r, QStringLiteral("Category")),
                                    .fsId = idOf(rows, r, QStringLiteral("FSID"))};
        // A category without a structure keeps the empty default name. When the FSID names a
        // structure that no longer exists, the second left join still yields the row, with the id
        // set and the name empty.
        if (structure.fsId != 0)
            structure.fsName = textOf(rows, r, QStringLiteral("FSName"));
        structures.append(structure);
    }
    return structures;
}

// ---- Saving ----------------------------------------------------------------------------------

// What the save needs of a class semester's fee side, read once for all its members.
class FeeJoinings
{
public:
    // Keeps references to semester and context, so both must outlive the object; in
    // SaveClassSemester they are parameters of the function that holds it. The joiner is given the
    // ids of the whole grid at once, before the first join.
    FeeJoinings(db::Transaction &transaction, const ClassSemester &semester, const SaveContext &context)
        : m_company(transaction.connection())
        , m_semester(semester)
        , m_context(context)
        , m_joiner(transaction,
                   {.classId = semester.classId,
                    .semesterId = semester.semesterId,
                    .semStartDate = semester.semStartDate,
                    .semEndDate = semester.semEndDate,
                    .userName = context.userName},
                   {}, memberIds(semester))
    {
        // The first row of a category wins: rows (2, 10) and (2, 11) map category 2 to structure
        // 10. Without the contains test the later insert would overwrite it.
        for (const CategoryStructure &structure : semester.structures)
            if (structure.categoryId >= 1 && !m_structureOf.contains(structure.categoryId))
                m_structureOf.insert(structure.categoryId, structure.fsId);
        // A new class semester has no joining to keep, so m_kept stays empty and the query is
        // spared.
        if (context.editMode)
            readKeptJoinings();
    }

    // The structure his category pays in this class semester, 0 for none.
    qint64 structureOf(qint64 studentId) const { return m_structureOf.value(m_joiner.categoryOf(studentId), 0); }

    // Edit mode: the member's stored joining when it is a joining of his, of this class and
    // semester; 0 otherwise.
    qint64 keptJoining(const Member &member) const
    {
        if (!m_context.editMode || member.feesJoiningId <= 0)
            return 0;
        return m_kept.contains({member.feesJoiningId, member.studentId}) ? member.feesJoiningId : 0;
    }

    // A new joining of the member to the structure's default heads, its dues posted; its
    // VchID, or 0 when the structure has no default line (he counts as failed).
    qint64 join(const Member &member, qint64 fsId) { return m_joiner.join(member.studentId, fsId).vchId; }

private:
    // Reads the joinings of the whole grid in one query and keeps them as pairs with their owner.
    // The number alone would not do: if a member 7 names joining 40 but that row belongs to
    // student 9, the set holds (40, 9), the lookup of (40, 7) fails and keptJoining answers 0.
    void readKeptJoinings()
    {
        QVariantList stored;
        for (const Member &member : m_semester.members)
            if (member.studentId > 0 && member.feesJoiningId > 0)
                stored.append(member.feesJoiningId);
        // No member names a joining, and an empty IN list would not be valid SQL.
        if (stored.isEmpty())
            return;
        QVariantList params{m_semester.classId, m_semester.semesterId};
        params.append(stored);
        const db::Recordset rows = m_company.query(
            QStringLiteral("SELECT DISTINCT VchID, StudentID FROM tblFeesJoining"
                           " WHERE ClassID = ? AND SemesterID = ? AND VchID IN (")
                + db::placeholders(stored.size()) + u')',
            params);
        for (int r = 0; r < rows.recordCount(); ++r)
            m_kept.insert({idOf(rows, r, QStringLiteral("VchID")), idOf(rows, r, QStringLiteral("StudentID"))});
    }

    db::Connection &m_company;
    const ClassSemester &m_semester;
    const SaveContext &m_context;
    CategoryJoining::Joiner m_joiner;
    QHash<qint64, qint64> m_structureOf; // category -> structure
    // The pair is the key, so a voucher number counts for the student it was stored for and for
    // nobody else.
    QSet<QPair<qint64, qint64>> m_kept;  // (VchID, StudentID) of this class semester's joinings
};

// An edited class semester is written afresh. A new one replaces the subject and structure
// rows that a deleted class semester of the same class and semester left behind, so that a
// category never has two structures nor a subject two rows.
void clearStoredRows(db::Connection &company, const ClassSemester &semester, bool editMode)
{
    // The same two values bind the deletes below, whose placeholders stand in this order: class,
    // then semester.
    const QVariantList key{semester.classId, semester.semesterId};
    company.execute(QStringLiteral("DELETE FROM tblClassSubject WHERE ClassID = ? AND SemesterID = ?"), key);
    // Member rows are removed just for an edit. For a new class semester, member rows already
    // stored under the same class and semester stay.
    if (editMode)
        company.execute(QStringLiteral("DELETE FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"), key);
    company.execute(QStringLiteral("DELETE FROM tblClassFeesStructure WHERE ClassID = ? AND SemesterID = ?"), key);
}

// The teacher, the dates and the deactive flag belong to the semester but are repeated on each
// member row. ReadClassSemester takes them from the first row, so the rows must agree. The roll
// number goes into both RollNUmber and SLNo. A missing joining or structure is stored as 0 and not
// as NULL; ClassShifting refuses to shift a membership in which one of these columns is NULL.
void insertMember(db::Connection &company, const ClassSemester &semester, const Member &member, int rollNumber,
                  qint64 feesJoiningId, qint64 defaultStructure)
{
    company.execute(QStringLiteral("INSERT INTO tblClassStudents (ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID,"
                                   " SemesterID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, Deactive)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {semester.classId, member.studentId, rollNumber, rollNumber, feesJoiningId, semester.semesterId,
                     semester.classTeacherId, defaultStructure, semester.semStartDate, semester.semEndDate,
                     semester.deactive ? 1 : 0});
}

// The class teacher flag is worked out here and not taken from the grid: with class teacher 12, a
// subject of teacher 12 stores 1 and one of teacher 15 stores 0. Rows without a subject are empty
// grid lines and are skipped.
void insertSubjects(db::Connection &company, const ClassSemester &semester)
{
    for (const Subject &subject : semester.subjects) {
        if (subject.subjectId < 1)
            continue;
        company.execute(QStringLiteral("INSERT INTO tblClassSubject (ClassID, SubjectID, PeriodsInAweek, TeacherID,"
                                       " blnClassTeacher, SemesterID) VALUES (?, ?, ?, ?, ?, ?)"),
                        {semester.classId, subject.subjectId, subject.periodsInAweek, subject.teacherId,
                         subject.teacherId == semester.classTeacherId ? 1 : 0, semester.semesterId});
    }
}

// A category without a structure is written too, with FSID 0. readStructures gives fsId 0 for such
// a row just as for a missing one, so reading it back changes nothing.
void insertStructures(db::Connection &company, const ClassSemester &semester)
{
    for (const CategoryStructure &structure : semester.structures) {
        if (structure.categoryId < 1)
            continue;
        company.execute(QStringLiteral("INSERT INTO tblClassFeesStructure (ClassID, CategoryID, FSID, SemesterID)"
                                       " VALUES (?, ?, ?, ?)"),
                        {semester.classId, structure.categoryId, structure.fsId, semester.semesterId});
    }
}

} // namespace

std::optional<ClassSemester> ReadClassSemester(db::Connection &company, qint64 classId, qint64 semesterId)
{
    // One row is enough for the shared values; the ordering makes it the member with the lowest
    // roll number. Subject or structure rows alone do not make a class semester: without a member
    // row the answer is nullopt.
    const db::Recordset first = company.query(
        QStringLiteral("SELECT ClassTeacherID, SemStartDate, SemEndDate, Deactive FROM tblClassStudents"
                       " WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber, StudentID")
            + company.dialect().limit(1),
        {classId, semesterId});
    if (first.isEmpty())
        return std::nullopt;
    // categoryFeesJoining is not among the stored values read here, so it keeps its default of
    // false until the caller sets it.
    ClassSemester semester{.classId = classId,
                           .semesterId = semesterId,
                           .classTeacherId = idOf(first, 0, QStringLiteral("ClassTeacherID")),
                           .semStartDate = db::toDate(first.value(0, QStringLiteral("SemStartDate"))),
                           .semEndDate = db::toDate(first.value(0, QStringLiteral("SemEndDate"))),
                           .deactive = first.value(0, QStringLiteral("Deactive")).toInt() != 0};
    semester.members = readMembers(company, classId, semesterId);
    semester.subjects = readSubjects(company, classId, semesterId);
    semester.structures = readStructures(company, classId, semesterId);
    return semester;
}

// Two queries cover the whole grid and the loop then looks each member up in their results, so the
// number of queries does not grow with the class.
QList<PeriodFinding> CheckPeriods(db::Connection &company, const ClassSemester &semester, const PeriodScope &scope)
{
    const QVariantList students = studentsOf(semester);

    // Only a membership that starts or ends inside the new dates counts: one enclosing them
    // is not reported.
    QString overlapSql = QStringLiteral("SELECT DISTINCT StudentID FROM tblClassStudents"
                                        " WHERE (SemStartDate BETWEEN ? AND ? OR SemEndDate BETWEEN ? AND ?)");
    // The dates are bound twice, once for the start test and once for the end test. For a new
    // semester from 1 July to 31 December, a membership from 1 June to 31 July counts because its
    // end lies inside, while one from 1 June to 31 January does not. BETWEEN includes both ends,
    // so a membership ending on 1 July counts as well.
    QVariantList overlapParams{semester.semStartDate, semester.semEndDate, semester.semStartDate, semester.semEndDate};
    // An edited semester's own rows are still stored at this point. With unchanged dates they
    // would make its members overlap themselves.
    if (scope.editMode) {
        overlapSql += QStringLiteral(" AND NOT (ClassID = ? AND SemesterID = ?)");
        overlapParams << semester.classId << semester.semesterId;
    }
    const QSet<qint64> overlapping = studentsFound(company, overlapSql + QStringLiteral(" AND StudentID"),
                                                   overlapParams, students);

    // Goes by the start date of the other class, not by the dates of the membership. Classes of
    // the same course are left out, which also drops the class being saved, so an edit needs no
    // extra condition here.
    const QSet<qint64> elsewhere = studentsFound(
        company,
        QStringLiteral("SELECT DISTINCT m.StudentID FROM tblClassStudents m"
                       " JOIN tblClassMaster c ON c.ClassID = m.ClassID"
                       " JOIN tblCourse k ON k.CourseID = c.CourseID"
                       " WHERE c.CourseID <> ? AND c.StartDate BETWEEN ? AND ? AND m.StudentID"),
        {scope.courseId, scope.classStart, scope.classEnd}, students);

    // A student who stands in the grid twice gets two findings, as the loop follows the grid and
    // not the distinct ids.
    QList<PeriodFinding> findings;
    for (const Member &member : semester.members)
        if (member.studentId > 0)
            findings.append({.studentId = member.studentId,
                             .studentName = member.studentName,
                             .overlaps = overlapping.contains(member.studentId),
                             .otherCourse = elsewhere.contains(member.studentId)});
    return findings;
}

QString OverlapText(const QString &studentName)
{
    return QStringLiteral("The student ") + studentName
        + QStringLiteral(" is already joined to a semester in this period. Please correct the informations and try "
                         "again.");
}

// Asks whether to go on, where OverlapText tells the user to correct the entries: the two go with
// the otherCourse and overlaps flags of a finding.
QString OtherCourseQuestion(const QString &studentName)
{
    return QStringLiteral("The student ") + studentName
        + QStringLiteral(" is already joined to another class in this period. Are you sure to continue?");
}

SaveResult SaveClassSemester(db::Transaction &transaction, const ClassSemester &semester, const SaveContext &context)
{
    // Stands before the locks and the deletes, so a refused save has touched nothing. Without
    // category joining no dues are posted and the poster is not needed.
    if (semester.categoryFeesJoining && !FeeLink::hasPostFeesHistory())
        throw FeesNotAvailable();
    db::Connection &company = transaction.connection();
    // Memberships first, then joinings: the order every writer of both takes. The first keeps a
    // class from being deleted between its check for members and this save's new ones; the
    // joinings' ids are the table's highest plus one, so their lock comes before any row of this
    // save is touched.
    transaction.lock(QStringLiteral("tblClassStudents"));
    // Without category joining the save writes no row of tblFeesJoining, so the second lock is
    // left out.
    if (semester.categoryFeesJoining)
        transaction.lock(FeesJoiningTable);

    // tblFeesJoining is not cleared, so the joinings an edit wants to keep are still there when
    // FeeJoinings reads them.
    clearStoredRows(company, semester, context.editMode);

    // Left empty when category joining is off: the members then keep the feesJoiningId they came
    // with, and their DefFeeID is stored as 0.
    std::optional<FeeJoinings> fees;
    if (semester.categoryFeesJoining)
        fees.emplace(transaction, semester, context);

    SaveResult result;
    // Runs by index because the roll number is the index plus one, gaps included: students in rows
    // 0 and 2 with a gap between them get 1 and 3.
    for (qsizetype index = 0; index < semester.members.size(); ++index) {
        const Member &member = semester.members.at(index);
        if (member.studentId <= 0) {
            // The placeholder keeps feesJoiningIds in step with the grid, so entry i belongs to
            // member i.
            result.feesJoiningIds.append(0);
            continue;
        }
        qint64 feesJoiningId = member.feesJoiningId;
        qint64 defaultStructure = 0;
        if (fees) {
            // Three outcomes follow. A member whose joining 40 is kept stays with 40 and is not
            // counted. One without a kept joining whose category pays structure 10 is joined to it
            // and counts as joined or failed. One whose category has no structure is stored with 0
            // and is not counted.
            defaultStructure = fees->structureOf(member.studentId);
            feesJoiningId = fees->keptJoining(member);
            // A member given no joining names none: a VchID read for him but taken by nobody
            // would be the next member's joining.
            if (feesJoiningId == 0 && defaultStructure >= 1) {
                feesJoiningId = fees->join(member, defaultStructure);
                if (feesJoiningId != 0)
                    ++result.joined;
                else
                    ++result.failed;
            }
        }
        insertMember(company, semester, member, int(index + 1), feesJoiningId, defaultStructure);
        result.feesJoiningIds.append(feesJoiningId);
    }

    insertSubjects(company, semester);
    insertStructures(company, semester);
    return result;
}

// Kept joinings and members without a structure are in neither number, so the two need not add up
// to the class: of ten members with six kept, three joined and one failed, the text names 3 and 1.
QString ClosingText(const SaveResult &result)
{
    return QStringLiteral("Successfully joined %1 entries and Fees joining failed for %2 entries.")
        .arg(result.joined)
        .arg(result.failed);
}

// Built by joining the pieces and not with arg(), so a class or teacher name that contains "%1" is
// stored as it stands. The dates go through englishDate, which keeps the text the same in any
// locale.
QString SemesterDescription(const QString &className, const QDate &today, const QString &semesterText,
                            const QString &teacherName, const QDate &start, const QDate &end)
{
    return QStringLiteral("Class ") + className + QStringLiteral(" Date ") + englishDate(today)
        + QStringLiteral(" Semester ") + semesterText + QStringLiteral(" ClassTeacher ") + teacherName
        + QStringLiteral(" StartDate ") + englishDate(start) + QStringLiteral(" EndDate ") + englishDate(end);
}

} // namespace tavrin::students::ClassSemesters
