#pragma once

namespace tavrin::bench {

class BenchDatabase;

// A year of examinations in the school of StudentsFixture.h (20,000 students, 400 class
// semesters of about 50): each course's semester has six subjects of its own and three exam
// templates over them (the third marked out of 50, the others out of 100); each class semester
// has a mark list for each of its three templates, with a mark above 0 for each of its members
// in each subject (about 375,000 mark rows in 1,200 mark lists).
namespace examschool {

constexpr int SubjectsPerSemester = 6;
constexpr int ExamsPerSemester = 3;

// Ids are numbered from 1 by these rules.
int subjectOf(int course, int semesterIndex, int subject);
int templateOf(int course, int semesterIndex, int exam);
int markListOf(int classId, int semesterIndex, int exam);
// The mark of a student in the subject (0 to 5) of the exam (0 to 2); never 0.
int markOf(int student, int subject, int exam);
double maximumOf(int exam);
double passOf(int exam);
// Members of the class semester, repeaters of the semester after it included.
int membersOf(int classId, int semesterIndex);

} // namespace examschool

// Makes the student tables (ensureStudentsCompany) and the exam tables (tblSubject,
// tblExamTemplate, tblMarkList, tblMarkListDetails, tblPromotion, tblPromotionDetails), filled
// once per run. Throws DbError.
void ensureExamSchool(BenchDatabase &database);

} // namespace tavrin::bench
