/*
 * Runs the student search against a seeded school database and compares what comes back with lists
 * written out by hand. The database is opened and filled once, before the first test, and the
 * tests then share it through one connection pointer and only query it. Search results are cut
 * down to admission numbers, and filter lists to "id:text" strings, so a plain list comparison
 * checks content, order and repeats together. Because the expectations lean on one seed, a change
 * to a fixture student can shift several rows at once.
 */
#include "StudentSearchFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/Courses.h"
#include "students/StudentSearch.h"

#include "platform/db/Connection.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::studentsearch;
using StudentSearch::Criteria;
using StudentSearch::FoundStudent;

// Lets a Criteria value travel through a test data column and come back out in QFETCH. The macro
// has to stand at global scope, hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(Criteria)

namespace {

// Keeps the search's order and any repeats, so a student listed twice would fail the comparison.
QStringList admissionNumbers(const QList<FoundStudent> &found)
{
    QStringList numbers;
    for (const FoundStudent &student : found)
        numbers.append(student.admissionNo);
    return numbers;
}

// Gives "2:BCom" for id 2 and text BCom. The text is filled in last, so a percent sign in it
// cannot be taken for a placeholder.
QStringList texts(const QList<shell::PickEntry> &entries)
{
    QStringList result;
    for (const shell::PickEntry &entry : entries)
        result.append(QStringLiteral("%1:%2").arg(entry.id).arg(entry.text));
    return result;
}

// The pointer leads into the caller's list, so that list must be a named variable that outlives
// it, not a temporary. Null means no such number; callers verify the pointer before reading
// through it.
const FoundStudent *byAdmission(const QList<FoundStudent> &found, const QString &number)
{
    for (const FoundStudent &student : found)
        if (student.admissionNo == number)
            return &student;
    return nullptr;
}

} // namespace

// The search on a fixture of six students (StudentSearchFixture.h): what each criterion finds
// alone and together, what each row shows, and the lists the criteria offer.
class StudentSearchTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("STUDENTSEARCH"));
        seed(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // Listed by the joined name ignoring case ("chitra" before "D'Souza"). Wildcards and the
    // escape character typed into a criterion match only themselves.
    void eachCriterionFindsItsStudents_data()
    {
        // The column names and types must match the QFETCH calls in the test method exactly.
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        // A filled optional stands for a ticked criterion; rows leave out the fields they don't
        // tick.
        const auto text = [](const char *value) { return std::optional<QString>(QString::fromUtf8(value)); };
        // Eby's course is gone; the transferred Binu and the deactivated chitra are found.
        QTest::newRow("nothing ticked: every student with a course")
            << Criteria{} << QStringList{"101", "102", "1_3", "204", "50%"};
        QTest::newRow("admission number") << Criteria{.admissionNo = text("10")} << QStringList{"101", "102"};
        QTest::newRow("admission number, % literal") << Criteria{.admissionNo = text("%")} << QStringList{"50%"};
        // As a wildcard the underscore would stand for any character, and "1_" would also find 101
        // and 102.
        QTest::newRow("admission number, _ literal") << Criteria{.admissionNo = text("1_")} << QStringList{"1_3"};
        QTest::newRow("student name, case ignored") << Criteria{.studentName = text("ANU")} << QStringList{"101"};
        QTest::newRow("student name, apostrophe") << Criteria{.studentName = text("D'S")} << QStringList{"204"};
        // Anu's last name is K: only first names are searched.
        QTest::newRow("student name, first name only") << Criteria{.studentName = text("K")} << QStringList{};
        QTest::newRow("address, % literal") << Criteria{.address = text("%")} << QStringList{"102"};
        QTest::newRow("address, _ literal") << Criteria{.address = text("_")} << QStringList{"1_3"};
        // The C++ literal is a single backslash.
        QTest::newRow("address, escape character literal") << Criteria{.address = text("\\")} << QStringList{"204"};
        QTest::newRow("phone number") << Criteria{.phoneNo = text("9847")} << QStringList{"101"};
        // Three students have such a location, Kochi twice and Kochi West once; the third is 205,
        // who has no course and so is not listed.
        QTest::newRow("area, anywhere in the location") << Criteria{.area = text("kochi")} << QStringList{"101", "1_3"};
        QTest::newRow("reservation class") << Criteria{.reservationClass = text("SC")} << QStringList{"102"};
        QTest::newRow("caste") << Criteria{.cast = text("nair")} << QStringList{"101"};
        QTest::newRow("religion") << Criteria{.religion = text("Hindu")} << QStringList{"101", "102"};
        QTest::newRow("first language") << Criteria{.firstLanguage = text("Tamil")} << QStringList{"102"};
        QTest::newRow("second language") << Criteria{.secondLanguage = text("French")} << QStringList{"1_3"};
        QTest::newRow("nationality") << Criteria{.nationality = text("Indian")} << QStringList{"101", "102", "50%"};
        // 50% belongs to no class and is still found, so the course is not looked up through class
        // membership.
        QTest::newRow("course") << Criteria{.courseId = BSc} << QStringList{"101", "102", "50%"};
        // Adding the semester does ask for a membership, which is why 50% drops out here.
        QTest::newRow("course and semester: members in that semester")
            << Criteria{.courseId = BSc, .semesterId = Sem2} << QStringList{"101", "102"};
        QTest::newRow("another course and one of its semesters")
            << Criteria{.courseId = BCom, .semesterId = Sem3} << QStringList{"204"};
        QTest::newRow("course and a semester none of its students is in")
            << Criteria{.courseId = BSc, .semesterId = Sem3} << QStringList{};
        // Eby's course is gone, but he is a member; Binu is in two of its semesters, listed once.
        QTest::newRow("class") << Criteria{.classId = BScA} << QStringList{"101", "102", "205"};
        // 101 is in this semester too, as the course row shows, but through another class: class
        // and semester must hold for the same membership.
        QTest::newRow("class and semester") << Criteria{.classId = BScA, .semesterId = Sem2} << QStringList{"102"};
        // The result equals that of the course alone. If both had to hold, the list would be
        // empty, as neither student is in this class.
        QTest::newRow("course wins over class")
            << Criteria{.courseId = BCom, .classId = BScA} << QStringList{"1_3", "204"};
        // Same list as with nothing ticked: a semester counts only beside a course or a class.
        QTest::newRow("semester alone changes nothing")
            << Criteria{.semesterId = Sem3} << QStringList{"101", "102", "1_3", "204", "50%"};
        // Number, religion and class each admit both 101 and 102; only the semester within the
        // class leaves 102 alone.
        QTest::newRow("criteria together: every one must hold")
            << Criteria{.admissionNo = text("10"), .religion = text("hindu"), .classId = BScA, .semesterId = Sem2}
            << QStringList{"102"};
    }
    void eachCriterionFindsItsStudents()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, expected);
        QCOMPARE(admissionNumbers(StudentSearch::FindStudents(*m_company, criteria)), expected);
    }

    // The row of a student: the joined name keeping the blank of a missing part, the class
    // he joined last, or the class searched for with its division.
    void aRowShowsTheStudentAndHisClass()
    {
        // Must stay in scope for the whole method, as the pointers below lead into it.
        const QList<FoundStudent> all = StudentSearch::FindStudents(*m_company, {});
        const FoundStudent *anu = byAdmission(all, QStringLiteral("101"));
        QVERIFY(anu);
        // "Anu  K" has two blanks, one on either side of the missing middle part.
        QCOMPARE(*anu,
                 (FoundStudent{.studentId = 1,
                               .studentName = QStringLiteral("Anu  K"),
                               .className = QStringLiteral("BSc-B"),
                               .division = QStringLiteral("X"),
                               .admissionNo = QStringLiteral("101"),
                               .address = QStringLiteral("Main Road"),
                               .nameOfFather = QStringLiteral("O'Brien"),
                               .localGuardian = QStringLiteral("O'Brien Sr"),
                               .dob = QDate(2010, 5, 3),
                               .firstLanguage = QStringLiteral("Malayalam"),
                               .secondLanguage = QStringLiteral("Hindi")}));
        const FoundStudent *binu = byAdmission(all, QStringLiteral("102"));
        QVERIFY(binu);
        QCOMPARE(binu->studentName, QStringLiteral("Binu T M"));
        const FoundStudent *fathima = byAdmission(all, QStringLiteral("50%"));
        QVERIFY(fathima);
        // QString compares null and empty as equal, so either passes for a student without a
        // class.
        QCOMPARE(fathima->className, QString());
        const FoundStudent *chitra = byAdmission(all, QStringLiteral("1_3"));
        QVERIFY(chitra);
        // A found row can carry an invalid date of birth, so code showing it must allow for that.
        QVERIFY(!chitra->dob.isValid());

        const QList<FoundStudent> inClass = StudentSearch::FindStudents(*m_company, {.classId = BScA});
        const FoundStudent *anuInClass = byAdmission(inClass, QStringLiteral("101"));
        QVERIFY(anuInClass);
        // The same student showed BSc-B and division X above; searching by class replaces both
        // with those of the class asked for.
        QCOMPARE(anuInClass->className, QStringLiteral("BSc-A"));
        QCOMPARE(anuInClass->division, QStringLiteral("A"));
    }

    void theCriteriaOfferTheirLists()
    {
        db::Connection &company = *m_company;
        using StudentSearch::ValueColumn;
        // Each value once, in order; Kochi is held by two students.
        QCOMPARE(texts(StudentSearch::ValuesOf(company, ValueColumn::Location)),
                 QStringList({"0:Kannur", "0:Kochi", "0:Kochi West", "0:Kozhikode", "0:Thrissur"}));
        // Caste's column is named by a word the engines reserve.
        QCOMPARE(texts(StudentSearch::ValuesOf(company, ValueColumn::Cast)),
                 QStringList({"0:Latin", "0:Mappila", "0:Nair", "0:Pulaya", "0:Syrian"}));
        // Plain column values come with id 0, so only the text tells them apart.
        QCOMPARE(texts(StudentSearch::ValuesOf(company, ValueColumn::Nationality)),
                 QStringList({"0:Canadian", "0:Indian", "0:Omani"}));
        // BCom comes first despite its higher id, so the order is not by id.
        QCOMPARE(texts(Courses::CourseList(company)), QStringList({"2:BCom", "1:BSc"}));
        // The semesters of the course's classes that have members.
        QCOMPARE(texts(StudentSearch::SemestersOfCourse(company, BSc)), QStringList({"1:Sem1", "2:Sem2"}));
        QCOMPARE(texts(StudentSearch::SemestersOfCourse(company, BCom)), QStringList({"1:Sem1", "3:Sem3"}));
        // Joins the semesters of both courses above, with Sem1 listed once though both have it.
        QCOMPARE(texts(StudentSearch::SemestersWithMembers(company)), QStringList({"1:Sem1", "2:Sem2", "3:Sem3"}));
    }

private:
    test::SharedCompany m_shared;
    // Borrowed from m_shared and not deleted here; null until initTestCase has run, and not to be
    // used after cleanupTestCase.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentSearchTest)
#include "tst_studentsearch.moc"
