/*
 * Fills five tables of a company database with a fixed set of courses, semesters, classes,
 * students and class memberships, and names the ids that tests refer to. seed empties the tables
 * first and inserts afterwards, so it can be called again on the same company with the same
 * outcome. All of it runs in one transaction, whose commit is reached only after the last insert.
 * The values are chosen so that a search on the wrong column, or one that mishandles special
 * characters, gives a visibly different result.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QVariantMap>

// Six students whose every searchable value tells them apart, with two courses, three classes
// and their semesters: what the student search is tested on.
//
//  id  adm.  name (first/middle/last)  course  memberships (class:semester)   stands out by
//  1   101   Anu / - / K               BSc     BSc-A:Sem1, BSc-B:Sem2         joined BSc-B last
//  2   102   Binu / T / M              BSc     BSc-A:Sem1, BSc-A:Sem2         "12% Street", transferred
//  3   1_3   chitra / - / R            BCom    BCom-A:Sem1                    "Hill_View", deactivated
//  4   204   D'Souza / - / P           BCom    BCom-A:Sem3                    "Back\Lane"
//  5   205   Eby / - / J               (none)  BSc-A:Sem1                     his course is gone
//  6   50%   Fathima / - / S           BSc     none
namespace tavrin::test::studentsearch {

// The course and semester ids are repeated as plain numbers in the INSERT texts of seed, so a
// change here has to be made there too.
inline constexpr qint64 BSc = 1;
inline constexpr qint64 BCom = 2;
// seed inserts no course with this id; student 5 refers to it, so an inner join to tblCourse would
// lose him.
inline constexpr qint64 MissingCourse = 99;
inline constexpr qint64 Sem1 = 1;
inline constexpr qint64 Sem2 = 2;
inline constexpr qint64 Sem3 = 3;
// No class has members in it.
inline constexpr qint64 Sem4 = 4;
// Class ids share no value with the student, course or semester ids, so a join on the wrong column
// finds nothing instead of plausible rows.
inline constexpr qint64 BScA = 10;
inline constexpr qint64 BScB = 11;
inline constexpr qint64 BComA = 20;

// Deletes whatever the five tables held before, so call it only on a company whose rows are
// expendable, and add a test's own rows afterwards.
inline void seed(db::Connection &company)
{
    db::Transaction transaction(company);
    for (const char *table : {"tblStudent", "tblCourse", "tblClassMaster", "tblClassStudents", "tblSemester"})
        company.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    company.execute(QStringLiteral("INSERT INTO tblCourse (CourseID, CourseName) VALUES (1, 'BSc'), (2, 'BCom')"));
    company.execute(QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester) VALUES "
                                   "(1, 'Sem1'), (2, 'Sem2'), (3, 'Sem3'), (4, 'Sem4')"));
    const auto addClass = [&](qint64 id, const QString &name, qint64 course, const QDate &start, const QString &div) {
        db::insertRow(company, QStringLiteral("tblClassMaster"),
                      {{QStringLiteral("ClassID"), id},
                       {QStringLiteral("ClassName"), name},
                       {QStringLiteral("CourseID"), course},
                       {QStringLiteral("StartDate"), start},
                       {QStringLiteral("Division"), div}});
    };
    addClass(BScA, QStringLiteral("BSc-A"), BSc, QDate(2024, 6, 1), QStringLiteral("A"));
    // BSc-B starts a year after BSc-A, so the two classes of student 1 can be told apart by start
    // date.
    addClass(BScB, QStringLiteral("BSc-B"), BSc, QDate(2025, 6, 1), QStringLiteral("B"));
    addClass(BComA, QStringLiteral("BCom-A"), BCom, QDate(2024, 6, 1), QStringLiteral("C"));

    // Texts are plain pointers so that nullptr can stand for a NULL column, as distinct from an
    // empty text.
    struct Student
    {
        qint64 id;
        const char *admissionNo;
        const char *name;
        const char *middle;
        const char *last;
        qint64 course;
        const char *address;
        const char *phone;
        const char *location;
        const char *reservation;
        const char *cast;
        const char *religion;
        const char *firstLanguage;
        const char *secondLanguage;
        const char *nationality;
        const char *father;
        // An invalid date, as student 3 has, is stored as NULL.
        QDate dob;
        bool transferred;
        bool deactive;
    };
    // Some values hold characters that mean something in SQL or in LIKE patterns: percent,
    // underscore, apostrophe and backslash. Looking for "%" in the address should find only "12%
    // Street"; taken as a wildcard it would find all six students. The lower-case "chitra" shows
    // how names are sorted: between Binu and D'Souza when case is ignored, after Fathima when
    // bytes are compared.
    const Student students[] = {
        {1, "101", "Anu", nullptr, "K", BSc, "Main Road", "98470", "Kochi", "OBC", "Nair", "Hindu", "Malayalam",
         "Hindi", "Indian", "O'Brien", QDate(2010, 5, 3), false, false},
        {2, "102", "Binu", "T", "M", BSc, "12% Street", "98111", "Thrissur", "SC", "Pulaya", "Hindu", "Tamil",
         "English", "Indian", "Mathew", QDate(2011, 1, 20), true, false},
        {3, "1_3", "chitra", nullptr, "R", BCom, "Hill_View", "4844", "Kochi West", "General", "Syrian", "Christian",
         "English", "French", "Canadian", "Ravi", QDate(), false, true},
        {4, "204", "D'Souza", nullptr, "P", BCom, "Back\\Lane", "4955", "Kannur", "General", "Latin", "Christian",
         "Konkani", "English", "Omani", "Peter", QDate(2009, 12, 31), false, false},
        {5, "205", "Eby", nullptr, "J", MissingCourse, "Church Road", "4866", "Kochi", "General", "Syrian", "Christian",
         "Malayalam", "English", "Indian", "Jose", QDate(2010, 2, 2), false, false},
        {6, "50%", "Fathima", nullptr, "S", BSc, "Beach Road", "4877", "Kozhikode", "OBC", "Mappila", "Muslim",
         "Arabic", "Urdu", "Indian", "Salim", QDate(2010, 7, 7), false, false},
    };
    // Keeps the difference between no value and a text: nullptr becomes a null QVariant, anything
    // else a string.
    const auto text = [](const char *value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); };
    for (const Student &s : students) {
        // LocalGuardian is derived from the father's name, "Peter" giving "Peter Sr", so the full
        // guardian text never equals a father's name. The student's own Division is "X" throughout
        // while the classes have A, B and C, which shows which table a division was read from.
        db::insertRow(company, QStringLiteral("tblStudent"),
                      {{QStringLiteral("StudentID"), s.id},
                       {QStringLiteral("AdmissionNo"), text(s.admissionNo)},
                       {QStringLiteral("StudentName"), text(s.name)},
                       {QStringLiteral("MiddleName"), text(s.middle)},
                       {QStringLiteral("LastName"), text(s.last)},
                       {QStringLiteral("CourseID"), s.course},
                       {QStringLiteral("Address"), text(s.address)},
                       {QStringLiteral("PhoneNo"), text(s.phone)},
                       {QStringLiteral("Location"), text(s.location)},
                       {QStringLiteral("ReservationClass"), text(s.reservation)},
                       {QStringLiteral("Cast"), text(s.cast)},
                       {QStringLiteral("Religion"), text(s.religion)},
                       {QStringLiteral("FirstLanguage"), text(s.firstLanguage)},
                       {QStringLiteral("SecondLanguage"), text(s.secondLanguage)},
                       {QStringLiteral("Nationality"), text(s.nationality)},
                       {QStringLiteral("NameOfFather"), text(s.father)},
                       {QStringLiteral("LocalGuardian"), QString::fromUtf8(s.father) + QStringLiteral(" Sr")},
                       {QStringLiteral("DOB"), s.dob.isValid() ? QVariant(s.dob) : QVariant()},
                       {QStringLiteral("Division"), QStringLiteral("X")},
                       {QStringLiteral("StudentTransferred"), s.transferred ? 1 : 0},
                       {QStringLiteral("Deactive"), s.deactive ? 1 : 0}});
    }
    // Each entry is class, student, semester, in that order; all three are qint64, so the compiler
    // would not notice a swap. Student 6 is left out on purpose of having someone without a class.
    const std::tuple<qint64, qint64, qint64> memberships[] = {
        {BScA, 1, Sem1},  {BScB, 1, Sem2},  {BScA, 2, Sem1}, {BScA, 2, Sem2},
        {BComA, 3, Sem1}, {BComA, 4, Sem3}, {BScA, 5, Sem1},
    };
    for (const auto &[classId, studentId, semesterId] : memberships)
        db::insertRow(company, QStringLiteral("tblClassStudents"),
                      {{QStringLiteral("ClassID"), classId},
                       {QStringLiteral("StudentID"), studentId},
                       {QStringLiteral("SemesterID"), semesterId}});
    transaction.commit();
}

} // namespace tavrin::test::studentsearch
