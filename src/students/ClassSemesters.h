#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// A class semester: a class in one semester of its course, with its members and their roll
// numbers (tblClassStudents), its subjects and their teachers (tblClassSubject) and the fee
// structure each student category pays (tblClassFeesStructure). Its save can give each member
// a fees joining for his category's structure and post its dues through the fee link.
namespace tavrin::students::ClassSemesters {

// One row of the students grid. A row without a student (studentId 0) is a gap: it takes a
// roll number and stores nothing.
struct Member
{
    qint64 studentId = 0;
    QString admissionNo;
    // First, middle and last name joined by blanks.
    QString studentName;
    // The VchID of his fees joining for this class semester; 0 when none.
    qint64 feesJoiningId = 0;
};

struct Subject
{
    qint64 subjectId = 0;
    QString subjectName;
    double periodsInAweek = 0;
    qint64 teacherId = 0;
    QString teacherName;
};

struct CategoryStructure
{
    qint64 categoryId = 0;
    QString category;
    qint64 fsId = 0; // 0 for a category without a structure
    QString fsName;
};

struct ClassSemester
{
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 classTeacherId = 0;
    QDate semStartDate;
    QDate semEndDate;
    bool deactive = false;
    // "AutoCreate Fee Joining Category Wise".
    bool categoryFeesJoining = false;
    // In grid order: a member's roll number is his index plus one.
    QList<Member> members;
    QList<Subject> subjects;
    QList<CategoryStructure> structures;
};

// The stored class semester, its members in roll-number order (renumbered from 1), its subjects
// by name (those whose teacher is gone are left out), one structure row per student category by
// name; nothing when it has no members.
std::optional<ClassSemester> ReadClassSemester(db::Connection &company, qint64 classId, qint64 semesterId);

// The two period checks of a save, for every member at once, in grid order (one entry per
// member with a student).
struct PeriodFinding
{
    qint64 studentId = 0;
    QString studentName;
    // Another membership of his starts or ends within the new semester's dates (this class
    // semester's own rows are not counted when it is being edited).
    bool overlaps = false;
    // He is a member of a class of another course that starts within the class's dates.
    bool otherCourse = false;
};
struct PeriodScope
{
    bool editMode = false;
    // The course and dates of the class the semester belongs to.
    qint64 courseId = 0;
    QDate classStart;
    QDate classEnd;
};
QList<PeriodFinding> CheckPeriods(db::Connection &company, const ClassSemester &semester, const PeriodScope &scope);

// The messages of the checks.
QString OverlapText(const QString &studentName);
QString OtherCourseQuestion(const QString &studentName);

struct SaveContext
{
    bool editMode = false;
    // The login user's name, stored on the fees joinings.
    QString userName;
};

struct SaveResult
{
    int joined = 0;
    int failed = 0;
    // Each member's fees joining as stored, in grid order (0 for a gap or for none).
    QList<qint64> feesJoiningIds;
};

// Writes the class semester inside the transaction: an edited one's rows (and a new one's
// subject and structure rows left by a deleted earlier one) are removed first; one member row
// per student with his roll number; with category joining, a fees joining per member with the
// structure of his category and its dues posted through FeeLink; the subjects and structures.
// Throws FeesNotAvailable before writing anything when category joining needs the poster and
// none is installed; FeesPostingRefused or db::DbError otherwise, and the caller's transaction
// rolls everything back.
SaveResult SaveClassSemester(db::Transaction &transaction, const ClassSemester &semester, const SaveContext &context);

// "Successfully joined 3 entries and Fees joining failed for 1 entries."
QString ClosingText(const SaveResult &result);

// The audit description of a class semester.
QString SemesterDescription(const QString &className, const QDate &today, const QString &semesterText,
                            const QString &teacherName, const QDate &start, const QDate &end);

} // namespace tavrin::students::ClassSemesters
