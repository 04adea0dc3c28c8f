#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A small school for the class window and the class semester save.
//
// Courses: BSc (1, semesters SEM 1 and SEM 2 in its plan), BCom (2, SEM 1 only).
// Course plan of BSc SEM 1: Physics (5, 4 periods), Chemistry (51, 3 periods); of SEM 2: Maths
// (56, 5 periods); of BCom SEM 1: Physics.
// Staff, in place of the model company's: Anil (1, teaching, main subject 5), Beena (2, teaching,
// main subjects "51,56"), Clerk (3, not teaching).
// Student categories: GENERAL (1), STAFF CHILD (2).
// Students, all admitted to BSc: 1 "101" Arun K Nair (GENERAL), 2 "102" Bindu Menon (GENERAL),
// 3 "103" Chitra Das (STAFF CHILD), 4 "104" Deepak Rao (GENERAL, transferred), 5 "105" Esha
// Paul (STAFF CHILD, deactivated).
// Classes: BSc(21/22) (1, BSc, 1-Jun-2021 to 31-May-2022), BCom(21/22) (2, BCom, same dates).
// No class has members.
// Fee heads: TUITION (2, Monthly, default, cost centre 1), ADMISSION (3, First Time, default),
// LIBRARY (4, Yearly, default), LAB (5, Monthly, not default); the model company's BUS FEES (1,
// Monthly, default) stays, in no structure.
// Structures: GENERAL 2021 (1): TUITION 1,000 a month June/2021 to May/2022, ADMISSION 5,000,
// LIBRARY 500, LAB 200 a month June/2021 to May/2022, a Fine line for TUITION; STAFF 2021 (2):
// TUITION 400 a month June/2021 to May/2022 only; OLD (3, deactivated), no lines.
namespace tavrin::test::classschool {

inline constexpr qint64 BSc = 1;
inline constexpr qint64 BCom = 2;
inline constexpr qint64 Sem1 = 1;
inline constexpr qint64 Sem2 = 2;
inline constexpr qint64 Physics = 5;
inline constexpr qint64 Chemistry = 51;
inline constexpr qint64 Maths = 56;
inline constexpr qint64 Anil = 1;
inline constexpr qint64 Beena = 2;
inline constexpr qint64 Clerk = 3;
inline constexpr qint64 General = 1;
inline constexpr qint64 StaffChild = 2;
inline constexpr qint64 BScClass = 1;
inline constexpr qint64 BComClass = 2;
inline constexpr qint64 Tuition = 2;
inline constexpr qint64 Admission = 3;
inline constexpr qint64 Library = 4;
inline constexpr qint64 Lab = 5;
inline constexpr qint64 GeneralStructure = 1;
inline constexpr qint64 StaffStructure = 2;
inline constexpr qint64 OldStructure = 3;

inline const char *const Months[] = {"June",     "July",    "August",   "September", "October", "November",
                                     "December", "January", "February", "March",     "April",   "May"};

inline void insert(db::Connection &company, const char *table, const QVariantMap &row)
{
    db::insertRow(company, QString::fromLatin1(table), row);
}

// The twelve monthly lines of a head, June/2021 to May/2022.
inline void monthlyLines(db::Connection &company, qint64 fsId, qint64 feesId, double amount)
{
    for (int i = 0; i < 12; ++i)
        insert(company, "tblFeesStructureDetails",
               {{"FSID", fsId},
                {"FeesID", feesId},
                {"Period", "Monthly"},
                {"Month", QString::fromLatin1(Months[i])},
                {"Year", i < 7 ? 2021 : 2022},
                {"Amount", amount}});
}

inline void fill(db::Connection &company)
{
    db::Transaction transaction(company);
    insert(company, "tblCourse", {{"CourseID", BSc}, {"CourseName", "BSc"}});
    insert(company, "tblCourse", {{"CourseID", BCom}, {"CourseName", "BCom"}});
    insert(company, "tblSemester", {{"SemesterID", Sem1}, {"Semester", "SEM 1"}});
    insert(company, "tblSemester", {{"SemesterID", Sem2}, {"Semester", "SEM 2"}});
    insert(company, "tblSubject", {{"SubjectID", Physics}, {"SubjectCode", "PHY"}, {"SubjectName", "Physics"}});
    insert(company, "tblSubject", {{"SubjectID", Chemistry}, {"SubjectCode", "CHE"}, {"SubjectName", "Chemistry"}});
    insert(company, "tblSubject", {{"SubjectID", Maths}, {"SubjectCode", "MAT"}, {"SubjectName", "Maths"}});
    const struct
    {
        qint64 course;
        int slNo;
        qint64 semester;
        const char *semesterName;
        qint64 subject;
        double period;
    } plan[] = {{BSc, 1, Sem1, "SEM 1", Physics, 4},
                {BSc, 2, Sem1, "SEM 1", Chemistry, 3},
                {BSc, 3, Sem2, "SEM 2", Maths, 5},
                {BCom, 1, Sem1, "SEM 1", Physics, 4}};
    for (const auto &line : plan)
        insert(company, "tblCourseDetail",
               {{"CourseID", line.course},
                {"SlNo", line.slNo},
                {"SemesterID", line.semester},
                {"Semester", line.semesterName},
                {"SubjectID", line.subject},
                {"Period", line.period}});

    // The model company's own staff (ADMIN and SALES in pay category 1) make way for the
    // school's, so that the teacher lists hold the staff described above and nobody else.
    company.execute(QStringLiteral("DELETE FROM tblEmployee"));
    company.execute(QStringLiteral("DELETE FROM tblPayCategories"));
    insert(company, "tblPayCategories", {{"CategoryID", 1}, {"Category", "TEACHING"}, {"blnTeachingStaff", 1}});
    insert(company, "tblPayCategories", {{"CategoryID", 2}, {"Category", "OFFICE"}, {"blnTeachingStaff", 0}});
    insert(company, "tblEmployee",
           {{"EmpID", Anil},
            {"EmpCode", "T1"},
            {"Name", "Anil"},
            {"FirstName", "Anil"},
            {"categoryid", 1},
            {"MainSubjectids", "5"}});
    insert(company, "tblEmployee",
           {{"EmpID", Beena},
            {"EmpCode", "T2"},
            {"Name", "Beena"},
            {"FirstName", "Beena"},
            {"categoryid", 1},
            {"MainSubjectids", "51,56"}});
    insert(company, "tblEmployee",
           {{"EmpID", Clerk},
            {"EmpCode", "O1"},
            {"Name", "Clerk"},
            {"FirstName", "Clerk"},
            {"categoryid", 2},
            {"MainSubjectids", "5"}});

    insert(company, "tblStudentCategory", {{"CategoryID", General}, {"Category", "GENERAL"}});
    insert(company, "tblStudentCategory", {{"CategoryID", StaffChild}, {"Category", "STAFF CHILD"}});
    const QVariant null;
    const struct
    {
        qint64 id;
        const char *admissionNo;
        const char *name;
        QVariant middle;
        const char *last;
        qint64 category;
        int transferred;
        int deactive;
    } students[] = {{1, "101", "Arun", "K", "Nair", General, 0, 0},
                    {2, "102", "Bindu", null, "Menon", General, 0, 0},
                    {3, "103", "Chitra", null, "Das", StaffChild, 0, 0},
                    {4, "104", "Deepak", null, "Rao", General, 1, 0},
                    {5, "105", "Esha", null, "Paul", StaffChild, 0, 1}};
    for (const auto &s : students)
        insert(company, "tblStudent",
               {{"StudentID", s.id},
                {"AdmissionNo", s.admissionNo},
                {"AdmissionDate", QDate(2021, 5, 20)},
                {"StudentName", s.name},
                {"MiddleName", s.middle},
                {"LastName", s.last},
                {"CourseID", BSc},
                {"StudentCategoryID", s.category},
                {"StudentTransferred", s.transferred},
                {"Deactive", s.deactive}});

    insert(company, "tblClassMaster",
           {{"ClassID", BScClass},
            {"ClassName", "BSc(21/22)"},
            {"CourseID", BSc},
            {"StartDate", QDate(2021, 6, 1)},
            {"EndDate", QDate(2022, 5, 31)},
            {"Deactive", 0},
            {"VchtypeID", 23}});
    insert(company, "tblClassMaster",
           {{"ClassID", BComClass},
            {"ClassName", "BCom(21/22)"},
            {"CourseID", BCom},
            {"StartDate", QDate(2021, 6, 1)},
            {"EndDate", QDate(2022, 5, 31)},
            {"Deactive", 0},
            {"VchtypeID", 23}});

    const struct
    {
        qint64 id;
        const char *name;
        const char *period;
        int isDefault;
    } heads[] = {{Tuition, "TUITION", "Monthly", 1},
                 {Admission, "ADMISSION", "First Time", 1},
                 {Library, "LIBRARY", "Yearly", 1},
                 {Lab, "LAB", "Monthly", 0}};
    for (const auto &head : heads)
        insert(company, "tblFees",
               {{"FeesID", head.id},
                {"FeesName", head.name},
                {"CollectionPeriod", head.period},
                {"DefaultYes", head.isDefault},
                {"CCID", 1},
                {"SortOrder", head.id}});

    insert(company, "tblFeesStructure",
           {{"FSID", GeneralStructure},
            {"FSName", "GENERAL 2021"},
            {"FromDate", QDate(2021, 6, 1)},
            {"ToDate", QDate(2022, 5, 31)},
            {"Deactivate", 0}});
    insert(company, "tblFeesStructure",
           {{"FSID", StaffStructure},
            {"FSName", "STAFF 2021"},
            {"FromDate", QDate(2021, 6, 1)},
            {"ToDate", QDate(2022, 5, 31)},
            {"Deactivate", 0}});
    insert(company, "tblFeesStructure",
           {{"FSID", OldStructure},
            {"FSName", "OLD"},
            {"FromDate", QDate(2019, 6, 1)},
            {"ToDate", QDate(2020, 5, 31)},
            {"Deactivate", 1}});
    monthlyLines(company, GeneralStructure, Tuition, 1000);
    monthlyLines(company, GeneralStructure, Lab, 200);
    insert(company, "tblFeesStructureDetails",
           {{"FSID", GeneralStructure}, {"FeesID", Admission}, {"Period", "FirstTime"}, {"Amount", 5000}});
    insert(company, "tblFeesStructureDetails",
           {{"FSID", GeneralStructure}, {"FeesID", Library}, {"Period", "Yearly"}, {"Amount", 500}});
    insert(company, "tblFeesStructureDetails",
           {{"FSID", GeneralStructure},
            {"FeesID", Tuition},
            {"Period", "Fine"},
            {"Month", "June"},
            {"Year", 2021},
            {"FineDate", 10},
            {"Amount", 50}});
    monthlyLines(company, StaffStructure, Tuition, 400);
    transaction.commit();
}

} // namespace tavrin::test::classschool
