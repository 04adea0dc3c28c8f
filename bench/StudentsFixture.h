#pragma once

#include <QString>

namespace tavrin::bench {

class BenchDatabase;

// A school of 20,000 students for the benchmarks that list and search them: 20 courses, each
// planned over four of eight semesters; 100 classes of those courses, each taught in its
// course's four semesters (400 class semesters of 50 students); every tenth student past his
// first semester still a member of the semester before (two rows in the pick list). Students
// carry names with middle and last names, fathers' names, addresses, phones, areas, castes,
// religions, languages and nationalities; some are transferred or deactivated, and a third of
// the rest hold NULL in both flags.
namespace studentsfixture {

constexpr int Students = 20000;
constexpr int Courses = 20;
constexpr int Semesters = 8;
constexpr int SemestersPerCourse = 4;
constexpr int Classes = 100;
constexpr int ClassSemesters = Classes * SemestersPerCourse;

// The rules the rows are made by, for a benchmark's own checks. Students, classes, courses and
// semesters are numbered from 1.
int classOf(int student);
int courseOfClass(int classId);
// The semester ids of a course's plan, in order.
int semesterOfCourse(int courseId, int index);
// The semester index (0 to 3) of the student's current membership.
int currentSemesterIndex(int student);
// True for a student also listed in the semester before his current one.
bool repeatsEarlierSemester(int student);
bool transferred(int student);
bool deactivated(int student);
bool listedInPickList(int student);

// tblClassStudents rows in all, and those of students a pick list offers.
int membershipRows();
int pickListRows();

QString admissionNo(int student);
QString studentName(int student);
QString fatherName(int student);
QString permanentAddress(int student);

} // namespace studentsfixture

// Makes the tables (tblStudent, tblCourse, tblCourseDetail, tblSemester, tblClassMaster,
// tblClassStudents) in the bench database and fills them in one transaction; a second call
// in the same run finds them filled and does nothing, unless another comparison has made one
// of them afresh since. Throws DbError.
void ensureStudentsCompany(BenchDatabase &database);

} // namespace tavrin::bench
