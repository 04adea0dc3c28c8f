#include "ClassSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/Classes.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QTest>

#include <functional>
#include <optional>

using namespace tavrin;
using namespace tavrin::students::Classes;
using namespace tavrin::test::classschool;

namespace {

constexpr qint64 OtherStudent = 2;

qint64 saved(db::Connection &company, const ClassRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveClass(transaction, record);
    transaction.commit();
    return id;
}

ClassRecord newClass(const QString &name, qint64 courseId = BSc)
{
    return {.className = name, .courseId = courseId, .startDate = QDate(2022, 6, 1), .endDate = QDate(2023, 3, 30)};
}

QString classNameOf(db::Connection &company, qint64 classId)
{
    return company.scalar(QStringLiteral("SELECT ClassName FROM tblClassMaster WHERE ClassID = ?"), {classId})
        .toString();
}

// What the delete refused with; empty when it deleted.
QString refusalOf(const std::function<void()> &deletion)
{
    try {
        deletion();
    } catch (const DeleteRefused &refused) {
        return refused.text();
    }
    return {};
}

void member(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId}, {"SemesterID", semesterId}, {"StudentID", studentId}, {"RollNUmber", 1}});
}

// One document of each kind that may hold a class, class semester or membership, written for
// that class, semester and student, as its own window writes it. The fee documents are their
// rows naming the class alone: the refusal reads nothing else, and saving them would take the
// fee heads, ledgers and dues these tests have no use for.
using Placer = void (*)(db::Connection &, qint64 classId, qint64 semesterId, qint64 studentId);
struct Dependent
{
    const char *name; // as the refusal names it
    Placer place;
};

void plain(db::Connection &company, const char *table, qint64 classId, qint64 semesterId, qint64 studentId)
{
    insert(company, table, {{"ClassID", classId}, {"SemesterID", semesterId}, {"StudentID", studentId}});
}

const Dependent Dependents[] = {
    {"feesreceipt",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) {
         insert(company, "tblFeesReceipt",
                {{"VchID", 1}, {"VchNO", 1}, {"ClassID", c}, {"SemesterID", s}, {"StudentID", st}});
     }},
    {"DocumentManagement",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) { plain(company, "tblDocumentHistory", c, s, st); }},
    {"BusJoining",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) { plain(company, "tblBusJoining", c, s, st); }},
    {"FeesJoining",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) {
         insert(company, "tblFeesJoining",
                {{"VchID", 1}, {"ClassID", c}, {"SemesterID", s}, {"StudentID", st}, {"FeesID", Tuition}});
     }},
    {"Attendance",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) { plain(company, "tblAttendance", c, s, st); }},
    // The mark list keeps the class in CourseID, and its student on the detail rows: its own
    // ClassID and StudentID name another class and student, which must not count.
    {"MarkList",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) {
         insert(
             company, "tblMarkList",
             {{"VchID", 1}, {"CourseID", c}, {"ClassID", BComClass}, {"SemesterID", s}, {"StudentID", OtherStudent}});
         insert(company, "tblMarkListDetails", {{"VchID", 1}, {"StudentID", st}, {"SubjectID", Physics}});
     }},
    // A promotion's student is on its detail rows too.
    {"Promotion",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) {
         insert(company, "tblPromotion",
                {{"VchID", 1}, {"ClassID", c}, {"SemesterID", s}, {"StudentID", OtherStudent}});
         insert(company, "tblPromotionDetails", {{"VchID", 1}, {"StudentID", st}, {"SubjectID", Physics}});
     }},
    // A working day names a student too, yet never holds a single membership.
    {"WorkingDays",
     [](db::Connection &company, qint64 c, qint64 s, qint64 st) { plain(company, "tblWorkingDays", c, s, st); }},
};

const Dependent &dependentNamed(const char *name)
{
    for (const Dependent &dependent : Dependents) {
        if (qstrcmp(dependent.name, name) == 0)
            return dependent;
    }
    qFatal("No dependent document named %s", name);
}

QString refusalText(const char *subject, const QString &name)
{
    return QStringLiteral("%1 is associated with %2. %1 can't be deleted now.").arg(QLatin1String(subject), name);
}

// The check's answer as the window tells it; empty when nothing refuses.
QString checked(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, DeleteCheck type)
{
    return StudentDeleteCheck(company, classId, semesterId, studentId, type).value_or(QString());
}

} // namespace

class ClassesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The school is shared; every function works in a transaction of its own that is rolled
    // back, or saves only classes of its own names.
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("CLASSES"));
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    void aNewClassTakesTheHighestIdPlusOne_data()
    {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("no class yet") << QList<qint64>{} << qint64(1);
        QTest::newRow("gap below the highest") << QList<qint64>{2, 9} << qint64(10);
    }
    void aNewClassTakesTheHighestIdPlusOne()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, expected);
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        company.execute(QStringLiteral("DELETE FROM tblClassMaster"));
        for (qint64 id : stored)
            insert(company, "tblClassMaster", {{"ClassID", id}, {"ClassName", QStringLiteral("C%1").arg(id)}});

        QCOMPARE(saved(company, newClass(QStringLiteral("BSc(22/23)"))), expected);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassMaster")), qint64(stored.size() + 1));
        QCOMPARE(classNameOf(company, expected), QStringLiteral("BSc(22/23)"));
    }

    // Every value as given, the dates stored as dates (a bound date finds them), and an edit
    // changes the row in place.
    void aClassIsStoredAsGivenAndEditedInPlace()
    {
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        ClassRecord record = newClass(QStringLiteral("St. Mary's BCom"), BCom);
        record.deactive = true;
        record.vchTypeId = 231;
        const qint64 id = saved(company, record);

        std::optional<ClassRecord> stored = ReadClass(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->classId, id);
        QCOMPARE(stored->className, QStringLiteral("St. Mary's BCom"));
        QCOMPARE(stored->courseId, BCom);
        QCOMPARE(stored->startDate, QDate(2022, 6, 1));
        QCOMPARE(stored->endDate, QDate(2023, 3, 30));
        QVERIFY(stored->deactive);
        QCOMPARE(stored->vchTypeId, qint64(231));
        QCOMPARE(test::countOf(company,
                               QStringLiteral("SELECT COUNT(*) FROM tblClassMaster"
                                              " WHERE ClassID = ? AND StartDate = ? AND EndDate = ?"),
                               {id, QDate(2022, 6, 1), QDate(2023, 3, 30)}),
                 qint64(1));

        const qint64 classes = test::rowCount(company, QStringLiteral("tblClassMaster"));
        record = *stored;
        record.className = QStringLiteral("BSc(22/24)");
        record.courseId = BSc;
        record.endDate = QDate(2024, 3, 30);
        record.deactive = false;
        QCOMPARE(saved(company, record), id);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassMaster")), classes);
        stored = ReadClass(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->className, QStringLiteral("BSc(22/24)"));
        QCOMPARE(stored->courseId, BSc);
        QCOMPARE(stored->endDate, QDate(2024, 3, 30));
        QVERIFY(!stored->deactive);
        QVERIFY(!ReadClass(company, id + 1));
    }

    // Deleted from another workstation while it was being edited: written again under its id,
    // not under the next free one.
    void anEditedClassDeletedMeanwhileIsInsertedAgainUnderItsId()
    {
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        ClassRecord record = *ReadClass(company, BScClass);
        company.execute(QStringLiteral("DELETE FROM tblClassMaster WHERE ClassID = ?"), {BScClass});

        record.className = QStringLiteral("BSc(21/22) A");
        QCOMPARE(saved(company, record), BScClass);
        QCOMPARE(classNameOf(company, BScClass), QStringLiteral("BSc(21/22) A"));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassMaster")), qint64(2));
        QCOMPARE(ReadClass(company, BScClass)->startDate, QDate(2021, 6, 1));
    }

    // The unique key on the name refuses by kind, names compared without regard to case as the
    // office types them, and the failed save leaves every class as it was.
    void aSecondClassOfTheSameNameIsRefused_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QString>("name");
        QTest::newRow("new class") << qint64(0) << QStringLiteral("BSc(21/22)");
        QTest::newRow("new class, other case") << qint64(0) << QStringLiteral("bsc(21/22)");
        QTest::newRow("edit taking another class's name") << BComClass << QStringLiteral("BSc(21/22)");
    }
    void aSecondClassOfTheSameNameIsRefused()
    {
        QFETCH(qint64, classId);
        QFETCH(QString, name);
        db::Connection &company = *m_company;
        ClassRecord record = newClass(name);
        record.classId = classId;

        std::optional<db::ErrorKind> kind;
        try {
            saved(company, record);
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional(db::ErrorKind::UniqueViolation));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassMaster")), qint64(2));
        QCOMPARE(classNameOf(company, BScClass), QStringLiteral("BSc(21/22)"));
        QCOMPARE(classNameOf(company, BComClass), QStringLiteral("BCom(21/22)"));
    }

    void theProposedNameTakesTheTwoDigitYears_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("expected");
        const struct
        {
            const char *row;
            const char *course;
            QDate start;
            QDate end;
            const char *expected;
        } cases[] = {
            {"one year", "BSc", QDate(2020, 6, 1), QDate(2021, 3, 30), "BSc(20/21)"},
            {"years below ten", "MCA", QDate(2005, 1, 1), QDate(2008, 12, 31), "MCA(05/08)"},
            {"across the century", "B.Ed", QDate(1999, 6, 1), QDate(2000, 5, 31), "B.Ed(99/00)"},
            {"within one year", "Plus Two", QDate(2021, 6, 1), QDate(2021, 12, 31), "Plus Two(21/21)"},
        };
        for (const auto &c : cases)
            QTest::newRow(c.row) << QString::fromLatin1(c.course) << c.start << c.end
                                 << QString::fromLatin1(c.expected);
    }
    void theProposedNameTakesTheTwoDigitYears()
    {
        QFETCH(QString, course);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, expected);
        QCOMPARE(ProposedClassName(course, start, end), expected);
    }

    // The dates read as the program shows them, in English whatever the desktop's language.
    void theDescriptionShowsItsDatesAsTheProgramDoes()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = ClassDescription(QStringLiteral("BSc"), QDate(2026, 12, 16), QDate(2021, 6, 1),
                                              QDate(2022, 3, 30));
        QLocale::setDefault(before);
        QCOMPARE(text,
                 QStringLiteral("Course BSc Date 16-Dec-2026 ClassStartDate 01-Jun-2021 ClassEndDate 30-Mar-2022"));
    }

    // One document of one kind for class BSc(21/22), SEM 1, student 1: every check that covers
    // it names its kind; a check of another class, semester or student passes.
    void theCheckNamesTheDocumentThatHoldsTheClass_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < int(std::size(Dependents)); ++kind)
            QTest::newRow(Dependents[kind].name) << kind;
    }
    void theCheckNamesTheDocumentThatHoldsTheClass()
    {
        QFETCH(int, kind);
        const Dependent &dependent = Dependents[kind];
        const QString name = QLatin1String(dependent.name);
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        dependent.place(company, BScClass, Sem1, 1);

        const QStringList answers{
            checked(company, BScClass, 0, -1, DeleteCheck::Class),
            checked(company, BScClass, Sem1, -1, DeleteCheck::Semester),
            checked(company, BScClass, Sem1, 1, DeleteCheck::Student),
            checked(company, BComClass, 0, -1, DeleteCheck::Class),
            checked(company, BScClass, Sem2, -1, DeleteCheck::Semester),
            checked(company, BComClass, Sem1, -1, DeleteCheck::Semester),
            checked(company, BScClass, Sem1, OtherStudent, DeleteCheck::Student),
            checked(company, BScClass, Sem2, 1, DeleteCheck::Student),
            checked(company, BComClass, Sem1, 1, DeleteCheck::Student),
        };
        const bool ofStudents = name != QLatin1String("WorkingDays");
        const QStringList expected{
            refusalText("The Class", name),
            refusalText("The Semester", name),
            ofStudents ? refusalText("The Student", name) : QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
        };
        QCOMPARE(answers, expected);
    }

    // Documents of this kind and of every kind after it: only the first in the fixed order is
    // reported (a class with fee receipts and working days is refused for its fee receipts).
    void onlyTheFirstKindFoundIsReported_data()
    {
        QTest::addColumn<int>("first");
        for (int kind = 0; kind < int(std::size(Dependents)); ++kind)
            QTest::newRow(Dependents[kind].name) << kind;
    }
    void onlyTheFirstKindFoundIsReported()
    {
        QFETCH(int, first);
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        for (int kind = first; kind < int(std::size(Dependents)); ++kind)
            Dependents[kind].place(company, BScClass, Sem1, 1);

        const QString name = QLatin1String(Dependents[first].name);
        const bool ofStudents = name != QLatin1String("WorkingDays");
        QCOMPARE(checked(company, BScClass, 0, -1, DeleteCheck::Class), refusalText("The Class", name));
        QCOMPARE(checked(company, BScClass, Sem1, -1, DeleteCheck::Semester), refusalText("The Semester", name));
        QCOMPARE(checked(company, BScClass, Sem1, 1, DeleteCheck::Student),
                 ofStudents ? refusalText("The Student", name) : QString());
    }

    // The class is the one asked for, not the one whose members happen to be listed: members of
    // another class never refuse it, and the dependency check comes before the membership test.
    void deletingAClassRefusesWhileAnythingHoldsIt_data()
    {
        QTest::addColumn<bool>("members");
        QTest::addColumn<bool>("otherClassMembers");
        QTest::addColumn<bool>("feesJoining");
        QTest::addColumn<QString>("expected");
        const QString semestersFirst = QString::fromLatin1(DeleteSemestersFirstText);
        const QString feesJoining = refusalText("The Class", QStringLiteral("FeesJoining"));
        QTest::newRow("nothing holds it") << false << false << false << QString();
        QTest::newRow("members of another class") << false << true << false << QString();
        QTest::newRow("members") << true << false << false << semestersFirst;
        QTest::newRow("a fees joining") << false << false << true << feesJoining;
        QTest::newRow("members and a fees joining") << true << false << true << feesJoining;
    }
    void deletingAClassRefusesWhileAnythingHoldsIt()
    {
        QFETCH(bool, members);
        QFETCH(bool, otherClassMembers);
        QFETCH(bool, feesJoining);
        QFETCH(QString, expected);
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        if (members)
            member(company, BScClass, Sem2, 1);
        if (otherClassMembers)
            member(company, BComClass, Sem1, 2);
        if (feesJoining)
            dependentNamed("FeesJoining").place(company, BScClass, Sem1, 1);
        QCOMPARE(HasMembers(company, BScClass), members);

        QCOMPARE(refusalOf([&] { DeleteClass(scratch, BScClass); }), expected);
        QCOMPARE(ReadClass(company, BScClass).has_value(), !expected.isEmpty());
        QVERIFY(ReadClass(company, BComClass));
    }

    // A check that cannot be made refuses the deletion: the error reaches the window and the
    // class stays.
    void aFailedCheckDeletesNothing()
    {
        db::Connection &company = *m_company;
        {
            db::Transaction scratch(company);
            company.execute(QStringLiteral("DROP TABLE tblWorkingDays"));
            bool failed = false;
            try {
                DeleteClass(scratch, BScClass);
            } catch (const db::DbError &) {
                failed = true;
            }
            QVERIFY(failed);
        }
        QVERIFY(ReadClass(company, BScClass));
        QVERIFY(company.hasTable(QStringLiteral("tblWorkingDays")));
    }

    // Only the members of that class semester go; its subjects and category structures stay,
    // and so do the members of the class's other semesters and of other classes.
    void deletingAClassSemesterRemovesItsMembersOnly()
    {
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        member(company, BScClass, Sem1, 1);
        member(company, BScClass, Sem1, 2);
        member(company, BScClass, Sem2, 1);
        member(company, BComClass, Sem1, 3);
        insert(company, "tblClassSubject",
               {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"SubjectID", Physics}, {"TeacherID", Anil}});
        insert(company, "tblClassFeesStructure",
               {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"CategoryID", General}, {"FSID", GeneralStructure}});
        // Another semester's documents do not hold this one.
        dependentNamed("Attendance").place(company, BScClass, Sem2, 1);

        QCOMPARE(refusalOf([&] { DeleteClassSemester(scratch, BScClass, Sem1); }), QString());

        const auto members = [&](qint64 classId, qint64 semesterId) {
            return test::countOf(company,
                                 QStringLiteral("SELECT COUNT(*) FROM tblClassStudents"
                                                " WHERE ClassID = ? AND SemesterID = ?"),
                                 {classId, semesterId});
        };
        QCOMPARE(members(BScClass, Sem1), qint64(0));
        QCOMPARE(members(BScClass, Sem2), qint64(1));
        QCOMPARE(members(BComClass, Sem1), qint64(1));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassSubject")), qint64(1));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassFeesStructure")), qint64(1));
    }

    void aHeldClassSemesterKeepsItsMembers()
    {
        db::Connection &company = *m_company;
        db::Transaction scratch(company);
        member(company, BScClass, Sem1, 1);
        dependentNamed("Attendance").place(company, BScClass, Sem1, 1);

        QCOMPARE(refusalOf([&] { DeleteClassSemester(scratch, BScClass, Sem1); }),
                 refusalText("The Semester", QStringLiteral("Attendance")));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblClassStudents")), qint64(1));
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(ClassesTest)
#include "tst_classes.moc"
