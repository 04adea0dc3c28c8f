/*
 * Fills a school of courses, classes, students and semester memberships in which each value is
 * computed from the student, class or course number, so that a rebuild gives the same rows on
 * either engine. The functions in studentsfixture are the rules; the fill writes rows by them, and
 * the benchmarks call the same functions to learn what a correct result must contain.
 * ensureStudentsCompany is the entry: it recreates the tables, fills courses before students in
 * one transaction, then refreshes the planner's statistics. It has to run before statements on
 * these tables are prepared. A changed rule or name list changes both the data and the expected
 * counts.
 */
#include "StudentsFixture.h"

#include "BenchDatabase.h"
#include "BulkInsert.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <array>

namespace tavrin::bench {

namespace studentsfixture {

namespace {

// There are 41 names, a prime, so the multipliers 7, 13 and 17 used below each reach all of them
// before repeating.
const std::array FirstNames = {u"Anitha"_qs, u"Rahul"_qs,    u"Joseph"_qs, u"Fathima"_qs, u"Vishnu"_qs, u"Meera"_qs,
                               u"Arjun"_qs,  u"Divya"_qs,    u"Suresh"_qs, u"Lakshmi"_qs, u"Abdul"_qs,  u"Neethu"_qs,
                               u"Kiran"_qs,  u"Sneha"_qs,    u"Manoj"_qs,  u"Reshma"_qs,  u"Thomas"_qs, u"Aparna"_qs,
                               u"Nikhil"_qs, u"Gayathri"_qs, u"Harish"_qs, u"Shahana"_qs, u"Vivek"_qs,  u"Anjali"_qs,
                               u"Basil"_qs,  u"Keerthi"_qs,  u"Rohan"_qs,  u"Nimmy"_qs,   u"Sajan"_qs,  u"Parvathy"_qs,
                               u"Irfan"_qs,  u"Chitra"_qs,   u"Deepak"_qs, u"Elsa"_qs,    u"Faisal"_qs, u"Haritha"_qs,
                               u"Jithin"_qs, u"Kavya"_qs,    u"Liju"_qs,   u"Mariya"_qs,  u"Naveen"_qs};
// Three of the eight are empty and are stored as null, so names have to be joined with a missing
// middle part in mind.
const std::array MiddleNames = {QString(), u"K"_qs, u"P"_qs, QString(), u"Mary"_qs, u"S"_qs, QString(), u"Raj"_qs};
// Two of the names contain an apostrophe, which would end a literal if the text were pasted into
// SQL unescaped.
const std::array LastNames = {u"Nair"_qs,     u"Menon"_qs,     u"Thomas"_qs,     u"Pillai"_qs,   u"Varghese"_qs,
                              u"Krishnan"_qs, u"Kurian"_qs,    u"Rao"_qs,        u"Iyer"_qs,     u"George"_qs,
                              u"Das"_qs,      u"D'Souza"_qs,   u"Mathew"_qs,     u"Joseph"_qs,   u"Kumar"_qs,
                              u"Abraham"_qs,  u"Chacko"_qs,    u"Warrier"_qs,    u"Panicker"_qs, u"O'Brien"_qs,
                              u"Rahman"_qs,   u"Sebastian"_qs, u"Namboothiri"_qs};
// The student search looks for "k" and relies on some of these areas containing it, in either
// case.
const std::array Areas = {u"Kochi"_qs,    u"Aluva"_qs,  u"Thrissur"_qs,  u"Kottayam"_qs, u"Kollam"_qs,
                          u"Palakkad"_qs, u"Kannur"_qs, u"Kozhikode"_qs, u"Alappuzha"_qs};
const std::array Streets = {u"Church Road"_qs,  u"Temple Street"_qs, u"MG Road"_qs,  u"Market Lane"_qs,
                            u"Station Road"_qs, u"Canal Side"_qs,    u"Hill View"_qs};
const std::array Castes = {u"General"_qs, u"OBC"_qs, u"SC"_qs, u"ST"_qs, u"Ezhava"_qs, u"Latin Catholic"_qs};
const std::array Religions = {u"Hindu"_qs, u"Christian"_qs, u"Muslim"_qs, u"Jain"_qs};
// One entry contains a percent sign, which acts as a wildcard if the text is used as a LIKE
// pattern unescaped.
const std::array Reservations = {u"GENERAL"_qs, u"OBC"_qs, u"SC/ST"_qs, u"EWS"_qs, u"50% QUOTA"_qs};
const std::array Languages = {u"Malayalam"_qs, u"English"_qs, u"Hindi"_qs, u"Tamil"_qs, u"Arabic"_qs, u"Sanskrit"_qs};
// The repeats set the proportions: four of the six entries are Indian, so two students in three
// are.
const std::array Nationalities = {u"Indian"_qs, u"Indian"_qs,     u"Indian"_qs,
                                  u"Indian"_qs, u"Sri Lankan"_qs, u"Nepali"_qs};

// Wraps around the end of the list, so 42 picks the second of 41 first names. Expects n of zero or
// more, and returns a reference into the list, so the list must outlive the use.
template <typename List>
const QString &pick(const List &list, int n)
{
    return list[size_t(n) % list.size()];
}

} // namespace

// Deals students out to the classes in turn, counting both from 1: student 1 goes to class 1, and
// so does student Classes + 1. The subtraction and the addition keep a multiple of Classes in the
// last class instead of a class 0.
int classOf(int student)
{
    return (student - 1) % Classes + 1;
}

// The same dealing one level up: classes go to courses in turn, also counted from 1.
int courseOfClass(int classId)
{
    return (classId - 1) % Courses + 1;
}

// Odd courses run semesters 1 to 4, even ones 5 to 8: a class's semester list differs from
// its neighbour's.
int semesterOfCourse(int courseId, int index)
{
    // index counts from 0: course 1 with index 0 gives semester 1, course 2 with index 3 gives
    // semester 8.
    return (courseId % 2 == 1 ? 1 : 5) + index;
}

// Changes after each round of the classes: the first Classes students have index 0, the next
// Classes students index 1, and so on until it wraps. As classOf uses the remainder of the same
// division, students of every index are spread over the classes.
int currentSemesterIndex(int student)
{
    return ((student - 1) / Classes) % SemestersPerCourse;
}

// The index must be above 0 because the fill writes a membership for index - 1, and a student in
// his first semester has no earlier one.
bool repeatsEarlierSemester(int student)
{
    return student % 10 == 0 && currentSemesterIndex(student) > 0;
}

// With 97 here and 89 below, both primes, the two groups first meet at 97 * 89 = 8633, a student
// who is both and must still be left out just once.
bool transferred(int student)
{
    return student % 97 == 0;
}

bool deactivated(int student)
{
    return student % 89 == 0;
}

bool listedInPickList(int student)
{
    return !transferred(student) && !deactivated(student);
}

// Has to agree with the memberships fillStudents writes, two for a repeater and one otherwise,
// since isFilled compares this count with the table.
int membershipRows()
{
    int rows = 0;
    for (int s = 1; s <= Students; ++s)
        rows += repeatsEarlierSemester(s) ? 2 : 1;
    return rows;
}

// One row per membership and not per student, so a listed repeater counts twice, once for each
// semester.
int pickListRows()
{
    int rows = 0;
    for (int s = 1; s <= Students; ++s)
        if (listedInPickList(s))
            rows += repeatsEarlierSemester(s) ? 2 : 1;
    return rows;
}

QString admissionNo(int student)
{
    return QString::number(student);
}

// First names alone repeat every 41 students: students 1 and 42 are both Divya. Sorting by this
// column therefore needs a further key to be stable.
QString studentName(int student)
{
    return pick(FirstNames, student * 7);
}

// Student 1 gets entry 18 of the first names and entry 3 of the last names, both counted from 0:
// Nikhil Pillai.
QString fatherName(int student)
{
    return pick(FirstNames, student * 13 + 5) + u' ' + pick(LastNames, student * 3);
}

// Student 7 lives at "House 8, Church Road, Aluva". The area is picked as for the Location column,
// so address and location agree.
QString permanentAddress(int student)
{
    return QStringLiteral("House %1, %2, %3")
        .arg(student % 400 + 1)
        .arg(pick(Streets, student), pick(Areas, student / 7));
}

} // namespace studentsfixture

namespace {

using namespace studentsfixture;

// One list serves the recreation, the test for presence and the statistics, so a table added to
// the fill has to be added here as well.
const char *const FixtureTables[] = {"tblStudent",  "tblCourse",      "tblCourseDetail",
                                     "tblSemester", "tblClassMaster", "tblClassStudents"};

// An invalid QVariant, which Qt binds as SQL NULL.
const QVariant Null;

void fillCourses(db::Connection &cn)
{
    BulkInsert semesters(cn, u"tblSemester"_qs, {u"SemesterID"_qs, u"Semester"_qs});
    for (int s = 1; s <= Semesters; ++s)
        semesters.add({s, QStringLiteral("SEMESTER %1").arg(s)});
    semesters.flush();

    BulkInsert courses(cn, u"tblCourse"_qs, {u"CourseID"_qs, u"CourseName"_qs, u"TotalDurationMonths"_qs});
    BulkInsert plan(cn, u"tblCourseDetail"_qs,
                    {u"CourseID"_qs, u"SlNo"_qs, u"Semester"_qs, u"SubjectID"_qs, u"SemesterID"_qs});
    for (int c = 1; c <= Courses; ++c) {
        // The number is padded with a zero, so that COURSE 02 sorts before COURSE 10 as text.
        courses.add({c, QStringLiteral("COURSE %1").arg(c, 2, 10, QLatin1Char('0')), 24});
        for (int i = 0; i < SemestersPerCourse; ++i) {
            const int semester = semesterOfCourse(c, i);
            plan.add({c, i + 1, QStringLiteral("SEMESTER %1").arg(semester), i + 1, semester});
        }
    }
    courses.flush();
    plan.flush();

    BulkInsert classes(cn, u"tblClassMaster"_qs,
                       {u"ClassID"_qs, u"ClassName"_qs, u"CourseID"_qs, u"StartDate"_qs, u"EndDate"_qs, u"Deactive"_qs,
                        u"Division"_qs});
    for (int k = 1; k <= Classes; ++k) {
        // Start years go round from 2022 to 2025: class 1 starts on 1 June 2023 and ends on 31 May
        // 2025, class 4 starts in 2022. The division letter follows the same remainder, B for
        // class 1.
        const QDate start(2022 + k % 4, 6, 1);
        classes.add({k, QStringLiteral("CLASS %1").arg(k, 3, 10, QLatin1Char('0')), courseOfClass(k), start,
                     start.addYears(2).addDays(-1), 0, QString(QLatin1Char(char('A' + k % 4)))});
    }
    classes.flush();
}

// A flag that is not set is stored as null for every third student and as 0 for the rest. A query
// testing for = 0 without COALESCE would lose the students with null.
QVariant flag(int student, bool set)
{
    if (set)
        return 1;
    return student % 3 == 0 ? Null : QVariant(0);
}

// Writes one student row and one or two memberships for each number, using the rules above for
// every value the benchmarks later count on.
void fillStudents(db::Connection &cn)
{
    BulkInsert students(
        cn, u"tblStudent"_qs,
        {u"StudentID"_qs,        u"AdmissionNo"_qs,  u"AdmissionDate"_qs, u"StudentName"_qs,   u"MiddleName"_qs,
         u"LastName"_qs,         u"CourseID"_qs,     u"ClassID"_qs,       u"Division"_qs,      u"AddressPemanent"_qs,
         u"Address"_qs,          u"NameOfFather"_qs, u"LocalGuardian"_qs, u"PhoneNo"_qs,       u"Location"_qs,
         u"ReservationClass"_qs, u"Cast"_qs,         u"Religion"_qs,      u"FirstLanguage"_qs, u"SecondLanguage"_qs,
         u"Nationality"_qs,      u"Sex"_qs,          u"DOB"_qs,           u"Deactive"_qs,      u"StudentTransferred"_qs,
         u"SemesterID"_qs});
    BulkInsert members(cn, u"tblClassStudents"_qs,
                       {u"ClassID"_qs, u"StudentID"_qs, u"SemesterID"_qs, u"SemStartDate"_qs, u"SemEndDate"_qs,
                        u"StartDate"_qs, u"RollNUmber"_qs, u"Deactive"_qs});
    const QDate firstAdmission(2022, 5, 2);
    for (int s = 1; s <= Students; ++s) {
        const int classId = classOf(s);
        const int course = courseOfClass(classId);
        const int index = currentSemesterIndex(s);
        const int semester = semesterOfCourse(course, index);
        const QString address = permanentAddress(s);
        const QString middle = pick(MiddleNames, s);
        // The values follow the column list by position, so a change to one needs the same change
        // in the other. Address is null for every eleventh student and the father's name for every
        // 53rd, while the permanent address is filled throughout. The division letter repeats the
        // formula of fillCourses, so student and class agree.
        students.add({s,
                      admissionNo(s),
                      firstAdmission.addDays(s % 900),
                      studentName(s),
                      middle.isEmpty() ? Null : QVariant(middle),
                      pick(LastNames, s * 5 + 1),
                      course,
                      classId,
                      QString(QLatin1Char(char('A' + classId % 4))),
                      address,
                      s % 11 == 0 ? Null : QVariant(address),
                      s % 53 == 0 ? Null : QVariant(fatherName(s)),
                      pick(FirstNames, s * 17 + 3) + u' ' + pick(LastNames, s * 11),
                      QStringLiteral("94%1").arg(47000000 + s * 37 % 1000000, 8, 10, QLatin1Char('0')),
                      pick(Areas, s / 7),
                      pick(Reservations, s / 3),
                      pick(Castes, s / 5),
                      pick(Religions, s / 2),
                      pick(Languages, s % 3),
                      pick(Languages, s % 5 + 1),
                      pick(Nationalities, s),
                      s % 2 == 0 ? u"M"_qs : u"F"_qs,
                      QDate(2004, 1, 1).addDays(s % 2500),
                      flag(s, deactivated(s)),
                      flag(s, transferred(s)),
                      semester});
        // Semesters last six months from 1 June 2022: index 1 runs from 1 December 2022 to 31 May
        // 2023. Students with the same class and index lie Classes * SemestersPerCourse apart, so
        // dividing by that numbers them 1, 2, 3 as roll numbers.
        const auto member = [&](int semesterIndex) {
            const QDate from = QDate(2022, 6, 1).addMonths(6 * semesterIndex);
            members.add({classId, s, semesterOfCourse(course, semesterIndex), from, from.addMonths(6).addDays(-1), from,
                         (s - 1) / (Classes * SemestersPerCourse) + 1, 0});
        };
        // The earlier membership is in the same class as the current one, so a repeater differs in
        // semester but still has a single class.
        if (repeatsEarlierSemester(s))
            member(index - 1);
        member(index);
    }
    students.flush();
    members.flush();
}

// Looks for the tables first, as counting in a missing one would raise an error. It compares two
// row counts and no contents, so rows edited in place go unnoticed.
bool isFilled(db::Connection &cn)
{
    for (const char *name : FixtureTables)
        if (!cn.hasTable(QString::fromLatin1(name)))
            return false;
    return cn.scalar(u"SELECT COUNT(*) FROM tblStudent"_qs).toLongLong() == Students
        && cn.scalar(u"SELECT COUNT(*) FROM tblClassStudents"_qs).toLongLong() == membershipRows();
}

} // namespace

void ensureStudentsCompany(BenchDatabase &database)
{
    db::Connection &cn = database.connection();
    // Lives as long as the process. The first call therefore rebuilds the tables even if an
    // earlier run left full ones, and later calls rebuild when the counts no longer fit.
    static bool filled = false;
    if (filled && isFilled(cn))
        return;
    for (const char *name : FixtureTables) {
        const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
        if (!table)
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
        database.recreate(*table);
    }
    {
        // The inner block closes the transaction before the statistics are taken, because
        // PostgreSQL does not run VACUUM inside one. If a fill throws, the commit is not reached.
        db::Transaction transaction(cn);
        fillCourses(cn);
        fillStudents(cn);
        transaction.commit();
    }
    for (const char *name : FixtureTables)
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
    // Reached after everything above has succeeded, so a failed fill is repeated from the start by
    // the next call.
    filled = true;
}

} // namespace tavrin::bench
