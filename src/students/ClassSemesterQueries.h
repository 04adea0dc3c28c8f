#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::db {
class Connection;
}

// What the semester frame of the class window reads: the teaching staff, a semester's subjects
// in the course plan with the teachers who may take each, the fee structures, the class
// semesters of a class, and the students its search offers.
namespace tavrin::students::ClassSemesterQueries {

// The teaching staff (their pay category says so), by name: id EmpID, text Name.
QList<shell::PickEntry> TeachingStaff(db::Connection &company);

// The teaching staff whose main subjects (the comma-separated ids of MainSubjectids) hold the
// subject as one of their entries: a teacher of "51,56" is no teacher of 5. By name.
QList<shell::PickEntry> SubjectTeachers(db::Connection &company, qint64 subjectId);

// One subject of a semester in a course's plan.
struct PlanSubject
{
    qint64 subjectId = 0;
    QString subjectName;
    double period = 0;
};
// The subjects of the course's plan for the semester, in the plan's order.
QList<PlanSubject> PlanSubjects(db::Connection &company, qint64 courseId, qint64 semesterId);

// The fee structures by name: every one of them, or only those still in use.
enum class Structures { All, Active };
QList<shell::PickEntry> StructureList(db::Connection &company, Structures which);

// The semesters in which the class has members, by name.
QList<shell::PickEntry> MemberSemesters(db::Connection &company, qint64 classId);

// A student the search offers.
struct FoundStudent
{
    qint64 studentId = 0;
    QString admissionNo;
    // First, middle and last name joined by blanks, the parts he lacks left out.
    QString studentName;
};

// Current students (neither transferred nor deactivated) who are members of a class of the
// course that starts between the two dates, by name.
QList<FoundStudent> StudentsOfCourseClasses(db::Connection &company, qint64 courseId, const QDate &from,
                                            const QDate &to);
// Current students who are members of the class in the semester, by name.
QList<FoundStudent> StudentsOfClassSemester(db::Connection &company, qint64 classId, qint64 semesterId);

// Every student admitted to the course, whatever became of him since.
enum class AdmissionOrder { None, ByName, ByAdmissionNo };
QList<FoundStudent> StudentsAdmittedTo(db::Connection &company, qint64 courseId, AdmissionOrder order);

} // namespace tavrin::students::ClassSemesterQueries
