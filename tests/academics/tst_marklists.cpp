#include "ExamSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "academics/exams/MarkLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
namespace MarkLists = tavrin::academics::MarkLists;

namespace {

// Templates of the school: the term exam of BSc SEM 1 with its subjects entered out of their
// order, a unit test of the same semester, one of SEM 2 and one of BCom.
constexpr qint64 TermExam = 1;
constexpr qint64 UnitTest = 2;
constexpr qint64 Sem2Exam = 3;
constexpr qint64 BComExam = 4;

void addTemplates(db::Connection &company)
{
    addTemplate(company,
                {.vchId = TermExam,
                 .vchNo = 1,
                 .name = QStringLiteral("Term exam"),
                 .subjects = {{Maths, 20, 50}, {Physics, 40, 100}, {Chemistry, 18, 50}}});
    addTemplate(company,
                {.vchId = UnitTest, .vchNo = 2, .name = QStringLiteral("Class test"), .subjects = {{Physics, 10, 25}}});
    addTemplate(company,
                {.vchId = Sem2Exam,
                 .vchNo = 3,
                 .name = QStringLiteral("Model exam"),
                 .subjects = {{Maths, 20, 50}},
                 .semesterId = Sem2});
    addTemplate(company,
                {.vchId = BComExam,
                 .vchNo = 4,
                 .name = QStringLiteral("BCom exam"),
                 .subjects = {{Physics, 20, 50}},
                 .courseId = BCom});
}

QStringList texts(const QList<shell::PickEntry> &entries)
{
    QStringList shown;
    for (const shell::PickEntry &entry : entries)
        shown << entry.text;
    return shown;
}

MarkLists::MarkListRecord markList(QList<MarkLists::Mark> marks, qint64 vchNo = 1)
{
    return {.vchNo = vchNo,
            .vchDate = QDate(2021, 11, 1),
            .classId = BScClass,
            .semesterId = Sem1,
            .templateId = TermExam,
            .ccId = Main,
            .vchTypeId = MarkListType,
            .marks = std::move(marks)};
}

qint64 save(db::Connection &company, const MarkLists::MarkListRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = MarkLists::SaveMarkList(transaction, record);
    transaction.commit();
    return id;
}

// "student:subject:marks:maximum:pass" of a mark list's rows.
QStringList storedMarks(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT StudentID, SubjectID, Marks, MaximumMark, PassMark "
                                         "FROM tblMarkListDetails WHERE VchID = ? ORDER BY StudentID, SubjectID"),
                          {vchId});
}

} // namespace

class MarkListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("MARKLISTS"));
        test::examschool::fill(company());
        addTemplates(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // A class offers the semesters it has members in who were admitted by the mark list's
    // date, compared as a date.
    void semestersOfAClassByTheDate_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("semesters");
        QTest::newRow("the day before the admissions") << BScClass << QDate(2021, 5, 19) << QStringList();
        QTest::newRow("the day of the admissions") << BScClass << QDate(2021, 5, 20) << QStringList{"SEM 1", "SEM 2"};
        QTest::newRow("a year later") << BScClass << QDate(2022, 5, 20) << QStringList{"SEM 1", "SEM 2"};
        QTest::newRow("a class without members") << BComClass << QDate(2022, 5, 20) << QStringList();
    }
    void semestersOfAClassByTheDate()
    {
        QFETCH(qint64, classId);
        QFETCH(QDate, date);
        QFETCH(QStringList, semesters);
        QCOMPARE(texts(MarkLists::SemesterList(company(), classId, date)), semesters);
    }

    // Only the semester whose member was admitted in time is offered.
    void aLateAdmissionHidesOnlyItsOwnSemester()
    {
        company().execute(QStringLiteral("UPDATE tblStudent SET AdmissionDate = ? WHERE StudentID IN (?, ?)"),
                          {QDate(2021, 12, 1), Arun, Bindu});
        QCOMPARE(texts(MarkLists::SemesterList(company(), BScClass, QDate(2021, 11, 30))), QStringList{"SEM 1"});
        QCOMPARE(texts(MarkLists::SemesterList(company(), BScClass, QDate(2021, 12, 1))),
                 (QStringList{"SEM 1", "SEM 2"}));
    }

    // The templates of the class's course for the semester, once each, by name; none for a
    // course no student belongs to.
    void templatesOfTheClassCourseAndSemester_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<QStringList>("templates");
        QTest::newRow("BSc SEM 1") << BScClass << Sem1 << QStringList{"Class test", "Term exam"};
        QTest::newRow("BSc SEM 2") << BScClass << Sem2 << QStringList{"Model exam"};
        QTest::newRow("BCom, no student of the course") << BComClass << Sem1 << QStringList();
    }
    void templatesOfTheClassCourseAndSemester()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        QFETCH(QStringList, templates);
        const QList<shell::PickEntry> entries = MarkLists::TemplateList(company(), classId, semesterId);
        QCOMPARE(texts(entries), templates);
        if (!entries.isEmpty())
            QCOMPARE(entries.last().id, semesterId == Sem1 ? TermExam : Sem2Exam);
    }

    // A BCom student makes the BCom templates appear for the BCom class.
    void aStudentOfTheCourseOffersItsTemplates()
    {
        company().execute(QStringLiteral("UPDATE tblStudent SET CourseID = ? WHERE StudentID = ?"), {BCom, Chitra});
        QCOMPARE(texts(MarkLists::TemplateList(company(), BComClass, Sem1)), QStringList{"BCom exam"});
    }

    // Students are listed by the name the user reads, parts they lack left out, then by
    // admission number; only members of the class semester.
    void studentsByFullNameThenAdmissionNumber()
    {
        // Bindu is renamed to Arun's name, with an admission number that sorts first; Chitra's
        // stored first name sorts before Arun's full name only when the parts are joined.
        company().execute(
            QStringLiteral("UPDATE tblStudent SET StudentName = ?, MiddleName = ?, LastName = ?, "
                           "AdmissionNo = ? WHERE StudentID = ?"),
            {QStringLiteral("Arun"), QStringLiteral("K"), QStringLiteral("Nair"), QStringLiteral("100"), Bindu});
        company().execute(QStringLiteral("UPDATE tblStudent SET StudentName = ?, MiddleName = NULL, LastName = ? "
                                         "WHERE StudentID = ?"),
                          {QStringLiteral("Arun"), QStringLiteral("Das"), Chitra});
        QStringList shown;
        for (const MarkLists::ClassStudent &student : MarkLists::ClassStudents(company(), BScClass, Sem1))
            shown << QStringLiteral("%1:%2:%3").arg(student.studentId).arg(student.admissionNo, student.name);
        QCOMPARE(shown, (QStringList{"3:103:Arun Das", "2:100:Arun K Nair", "1:101:Arun K Nair"}));
        QCOMPARE(MarkLists::ClassStudents(company(), BScClass, Sem2).size(), 2);
        QVERIFY(MarkLists::ClassStudents(company(), BComClass, Sem1).isEmpty());
    }

    // A template's subjects come by their priority, each with the marks the template sets.
    void subjectsByPriorityWithTheirMarks()
    {
        QStringList shown;
        for (const MarkLists::TemplateSubject &subject : MarkLists::TemplateSubjects(company(), TermExam))
            shown << QStringLiteral("%1:%2:%3:%4")
                         .arg(subject.subjectId)
                         .arg(subject.name)
                         .arg(subject.maximumMark)
                         .arg(subject.passMark);
        QCOMPARE(shown, (QStringList{"5:Physics:100:40", "51:Chemistry:50:18", "56:Maths:50:20"}));
    }

    // Each voucher type numbers its lists on from its own largest number.
    void theProposedNumberFollowsTheVoucherType()
    {
        QCOMPARE(MarkLists::ProposedNumber(company(), MarkListType), 1);
        addMarkList(company(), {.vchId = 4, .vchNo = 7, .templateId = TermExam});
        QCOMPARE(MarkLists::ProposedNumber(company(), MarkListType), 8);
        QCOMPARE(MarkLists::ProposedNumber(company(), 134), 1);
    }

    // A new template made from the mark list is filed under the first active type of its kind.
    void theFirstActiveVoucherTypeOfAKind()
    {
        const std::optional<MarkLists::VoucherTypeEntry> base = MarkLists::FirstActiveVoucherType(company(), 33);
        QVERIFY(base);
        QCOMPARE(base->id, 33);
        company().execute(QStringLiteral("UPDATE tblVchType SET ActiveStatus = 0 WHERE VchTypeID = 33"));
        QVERIFY(!MarkLists::FirstActiveVoucherType(company(), 33));
    }

    // A new list takes the next id under the lock; only marks above 0 of a student and a
    // subject are written, each with the maxima it was typed against.
    void aNewListStoresOnlyRealMarks()
    {
        addMarkList(company(), {.vchId = 5, .vchNo = 9, .templateId = UnitTest});
        const qint64 id = save(company(),
                               markList({{Arun, Physics, 75, 100, 40},
                                         {Arun, Chemistry, 0, 50, 18},
                                         {Bindu, Physics, -4, 100, 40},
                                         {Bindu, Chemistry, 50, 50, 18},
                                         {0, Physics, 30, 100, 40},
                                         {Chitra, 0, 30, 0, 0}}));
        QCOMPARE(id, 6);
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT VchNo, VchDate, CourseID, SemesterID, ETID, Division, CCID, "
                                               "VchtypeID FROM tblMarkList WHERE VchID = ?"),
                                {id}),
                 QStringList{"1:2021-11-01:1:1:1::1:34"});
        QCOMPARE(storedMarks(company(), id), (QStringList{"1:5:75:100:40", "2:51:50:50:18"}));
    }

    // An edit replaces the list's header and marks under its own id; other lists stay.
    void anEditRewritesTheListUnderItsId()
    {
        addMarkList(company(),
                    {.vchId = 1, .vchNo = 1, .templateId = TermExam, .marks = {{Arun, Physics, 70, 100, 40}}});
        addMarkList(company(),
                    {.vchId = 2, .vchNo = 2, .templateId = UnitTest, .marks = {{Arun, Physics, 20, 25, 10}}});
        MarkLists::MarkListRecord edited = markList({{Bindu, Maths, 33, 50, 20}}, 5);
        edited.vchId = 1;
        edited.ccId = Annexe;
        QCOMPARE(save(company(), edited), 1);
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT VchID, VchNo, CCID FROM tblMarkList ORDER BY VchID")),
                 (QStringList{"1:5:2", "2:2:1"}));
        QCOMPARE(storedMarks(company(), 1), QStringList{"2:56:33:50:20"});
        QCOMPARE(storedMarks(company(), 2), QStringList{"1:5:20:25:10"});
    }

    // The stored list comes back with the marks of students and subjects that still exist, by
    // the student's name.
    void theStoredListIsReadBack()
    {
        addMarkList(company(),
                    {.vchId = 3,
                     .vchNo = 4,
                     .templateId = TermExam,
                     .marks = {{Chitra, Physics, 61, 100, 40},
                               {Arun, Chemistry, 44, 50, 18},
                               {Arun, 999, 10, 50, 18},
                               {77, Physics, 10, 100, 40}},
                     .ccId = Annexe});
        const std::optional<MarkLists::StoredMarkList> stored = MarkLists::ReadMarkList(company(), 3);
        QVERIFY(stored);
        const MarkLists::MarkListRecord &record = stored->record;
        QCOMPARE(QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                     .arg(record.vchId)
                     .arg(record.vchNo)
                     .arg(record.vchDate.toString(Qt::ISODate))
                     .arg(record.classId)
                     .arg(record.semesterId)
                     .arg(record.templateId)
                     .arg(record.ccId)
                     .arg(record.vchTypeId),
                 QStringLiteral("3:4:2021-11-01:1:1:1:2:34"));
        QStringList marks;
        for (const MarkLists::StoredMark &mark : stored->marks)
            marks << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(mark.mark.studentId)
                         .arg(mark.subjectName)
                         .arg(mark.mark.marks)
                         .arg(mark.mark.maximumMark)
                         .arg(mark.mark.passMark);
        QCOMPARE(marks, (QStringList{"1:Chemistry:44:50:18", "3:Physics:61:100:40"}));
        QVERIFY(!MarkLists::ReadMarkList(company(), 4));
    }

    // A list a promotion uses is never removed; another goes with all its marks.
    void deletingIsRefusedWhileAPromotionUsesTheList()
    {
        addMarkList(company(),
                    {.vchId = 1, .vchNo = 1, .templateId = TermExam, .marks = {{Arun, Physics, 70, 100, 40}}});
        addMarkList(company(),
                    {.vchId = 2, .vchNo = 2, .templateId = UnitTest, .marks = {{Arun, Physics, 20, 25, 10}}});
        insert(company(), "tblPromotionDetails",
               {{"VchID", 1}, {"StudentID", Arun}, {"SubjectID", Physics}, {"Marks", 70}, {"MarklistID", 1}});
        QVERIFY(MarkLists::IsUsedByPromotion(company(), 1));
        QVERIFY(!MarkLists::IsUsedByPromotion(company(), 2));
        {
            db::Transaction transaction(company());
            const std::optional<test::Told> told = test::thrown<MarkLists::UsedByPromotion>(
                [&] { MarkLists::DeleteMarkList(transaction, 1); });
            QVERIFY(told);
            QCOMPARE(
                told->text,
                QStringLiteral("Marklist is associated with promotion. Please delete the promotion and continue."));
        }
        db::Transaction transaction(company());
        QVERIFY(MarkLists::DeleteMarkList(transaction, 2));
        QVERIFY(!MarkLists::DeleteMarkList(transaction, 9));
        transaction.commit();
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT VchID FROM tblMarkList")), QStringList{"1"});
        QCOMPARE(storedMarks(company(), 1), QStringList{"1:5:70:100:40"});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkListDetails")), 1);
    }

    // Workstations saving new lists at the same moment each get an id of their own, and each
    // id holds only its own list's marks.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::map<qint64, double> sent;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const double mark = number * 10 + s;
                const qint64 vchNo = number * 100 + s;
                db::Transaction transaction(*workstation);
                const qint64 id = MarkLists::SaveMarkList(
                    transaction, markList({{Arun, Physics, mark, 100, 40}, {Bindu, Physics, mark, 100, 40}}, vchNo));
                transaction.commit();
                const QMutexLocker lock(&mutex);
                sent.emplace(id, mark);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(sent.size()), Workstations * SavesEach);
        for (const auto &[vchId, mark] : sent) {
            const QString m = QString::number(mark);
            QCOMPARE(storedMarks(company(), vchId), (QStringList{"1:5:" + m + ":100:40", "2:5:" + m + ":100:40"}));
        }
    }

    // Workstations editing one list at the same moment each rewrite it whole: the list ends
    // as one of them left it, never with rows of two.
    void workstationsEditingOneListAtOnceNeverMixIt()
    {
        addMarkList(company(),
                    {.vchId = 1, .vchNo = 1, .templateId = TermExam, .marks = {{Arun, Physics, 1, 100, 40}}});
        constexpr int Workstations = 6;
        constexpr int SavesEach = 4;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const double mark = number * 10 + s;
                MarkLists::MarkListRecord edited = markList(
                    {{Arun, Physics, mark, 100, 40}, {Bindu, Physics, mark, 100, 40}, {Chitra, Maths, mark, 50, 20}});
                edited.vchId = 1;
                db::Transaction transaction(*workstation);
                MarkLists::SaveMarkList(transaction, edited);
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblMarkList")), 1);
        const QStringList marks = storedMarks(company(), 1);
        QCOMPARE(marks.size(), 3);
        const QString mark = marks.first().section(u':', 2, 2);
        QCOMPARE(marks, (QStringList{"1:5:" + mark + ":100:40", "2:5:" + mark + ":100:40", "3:56:" + mark + ":50:20"}));
    }
};

TAVRIN_REGISTER_TEST(MarkListsTest)

#include "tst_marklists.moc"
