#include "ClassSchool.h"
#include "RecordingFeePoster.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "students/ClassSemesters.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>

#include <optional>

Q_DECLARE_METATYPE(tavrin::students::ClassSemesters::CategoryStructure)

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::students::ClassSemesters;
using namespace tavrin::test::classschool;

namespace {

constexpr qint64 Arun = 1;   // GENERAL
constexpr qint64 Bindu = 2;  // GENERAL
constexpr qint64 Chitra = 3; // STAFF CHILD

// Two more classes of BSc, for workstations saving at once; a structure whose monthly fee
// does not fit in paise.
constexpr qint64 ThirdClass = 11;
constexpr qint64 FourthClass = 12;
constexpr qint64 OddStructure = 4;

const QDate FirstSemStart(2021, 6, 1);
const QDate FirstSemEnd(2021, 11, 30);
const QDate SecondSemStart(2021, 12, 1);
const QDate SecondSemEnd(2022, 5, 31);

Member member(qint64 studentId, qint64 feesJoiningId = 0)
{
    static const QHash<qint64, QPair<QString, QString>> students{
        {Arun, {QStringLiteral("101"), QStringLiteral("Arun K Nair")}},
        {Bindu, {QStringLiteral("102"), QStringLiteral("Bindu Menon")}},
        {Chitra, {QStringLiteral("103"), QStringLiteral("Chitra Das")}}};
    return {.studentId = studentId,
            .admissionNo = students.value(studentId).first,
            .studentName = students.value(studentId).second,
            .feesJoiningId = feesJoiningId};
}

const Member Gap{};

CategoryStructure generalPays(qint64 fsId)
{
    return {.categoryId = General, .category = QStringLiteral("GENERAL"), .fsId = fsId};
}

CategoryStructure staffChildPays(qint64 fsId)
{
    return {.categoryId = StaffChild, .category = QStringLiteral("STAFF CHILD"), .fsId = fsId};
}

// BSc(21/22) in its first semester, Anil its class teacher, GENERAL paying GENERAL 2021 and
// STAFF CHILD paying STAFF 2021.
ClassSemester firstSemester(QList<Member> members, bool categoryJoining)
{
    return {.classId = BScClass,
            .semesterId = Sem1,
            .classTeacherId = Anil,
            .semStartDate = FirstSemStart,
            .semEndDate = FirstSemEnd,
            .categoryFeesJoining = categoryJoining,
            .members = std::move(members),
            .subjects = {{.subjectId = Physics, .periodsInAweek = 4, .teacherId = Anil},
                         {.subjectId = Chemistry, .periodsInAweek = 3, .teacherId = Beena}},
            .structures = {generalPays(GeneralStructure), staffChildPays(StaffStructure)}};
}

SaveResult saved(db::Connection &company, const ClassSemester &semester, bool editMode = false)
{
    db::Transaction transaction(company);
    const SaveResult result = SaveClassSemester(transaction, semester,
                                                {.editMode = editMode, .userName = QStringLiteral("ADMIN")});
    transaction.commit();
    return result;
}

// "student:roll:SLNo:FJID:DefFeeID" of a class semester, in roll-number order.
QStringList memberRows(db::Connection &company, qint64 classId = BScClass, qint64 semesterId = Sem1)
{
    return test::rowTexts(
        company,
        QStringLiteral("SELECT StudentID, RollNUmber, SLNo, FeesJoiningID, DefFeeID FROM tblClassStudents"
                       " WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber"),
        {classId, semesterId});
}

// "subject:periods:teacher:blnClassTeacher".
QStringList subjectRows(db::Connection &company, qint64 classId = BScClass, qint64 semesterId = Sem1)
{
    return test::rowTexts(
        company,
        QStringLiteral("SELECT SubjectID, PeriodsInAweek, TeacherID, blnClassTeacher FROM tblClassSubject"
                       " WHERE ClassID = ? AND SemesterID = ? ORDER BY SubjectID, TeacherID"),
        {classId, semesterId});
}

// "category:FSID".
QStringList structureRows(db::Connection &company, qint64 classId = BScClass, qint64 semesterId = Sem1)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT CategoryID, FSID FROM tblClassFeesStructure"
                                         " WHERE ClassID = ? AND SemesterID = ? ORDER BY CategoryID, FSID"),
                          {classId, semesterId});
}

// "VchID:VchNo:student:head:FSID" of every joining.
QStringList joiningRows(db::Connection &company)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchID, VchNo, StudentID, FeesID, FSID FROM tblFeesJoining"
                                         " ORDER BY VchID, FeesID"));
}

// "student:head:DueDate:FeesDate" of every posting, in the order posted; each one checked to
// be an insert dated on the first of its month.
QStringList dues(const test::RecordingFeePoster &poster)
{
    QStringList all;
    for (const test::RecordingFeePoster::Posting &posting : poster.postings()) {
        const FeesHistoryEntry &e = posting.entry;
        if (posting.mode != FeesPosting::Insert || e.FeesDueDate != e.FeesDate || e.FeesDate.day() != 1)
            all.append(QStringLiteral("odd posting of %1").arg(e.RefNO));
        all.append(QStringLiteral("%1:%2:%3:%4")
                       .arg(e.StudentID)
                       .arg(e.FeesID)
                       .arg(e.DueDate, e.FeesDate.toString(Qt::ISODate)));
    }
    return all;
}

// The months of the monthly dues, "June/2021" ..., from the first to the last, as the
// postings of a monthly head should give them.
QStringList monthsFrom(const QDate &first, int count)
{
    QStringList months;
    for (int i = 0; i < count; ++i) {
        const QDate month = first.addMonths(i);
        months.append(QLocale::c().monthName(month.month()) + u'/' + QString::number(month.year()));
    }
    return months;
}

// The dues a member of GENERAL 2021 gets for a semester: ADMISSION and LIBRARY dated the first
// of the start month, then TUITION for each month given.
QStringList generalDues(qint64 student, const QDate &startMonth, const QStringList &tuitionMonths)
{
    const QString dated = startMonth.toString(Qt::ISODate);
    QStringList all{QStringLiteral("%1:%2::%3").arg(student).arg(Admission).arg(dated),
                    QStringLiteral("%1:%2::%3").arg(student).arg(Library).arg(dated)};
    for (const QString &month : tuitionMonths) {
        const QDate first = DueMonth::parse(month).firstDay();
        all.append(QStringLiteral("%1:%2:%3:%4").arg(student).arg(Tuition).arg(month, first.toString(Qt::ISODate)));
    }
    return all;
}

void addMembership(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, const QDate &start,
                   const QDate &end)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", 1},
            {"SemStartDate", start},
            {"SemEndDate", end}});
}

// A poster for workstations posting at once: it counts what it is handed, under a lock.
class CountingPoster
{
public:
    CountingPoster()
    {
        FeeLink::setPostFeesHistory([this](db::Transaction &, const FeesHistoryEntry &entry, FeesPosting) {
            QMutexLocker lock(&m_mutex);
            ++m_count;
            m_documents.insert(entry.RefNO);
        });
    }
    ~CountingPoster() { FeeLink::setPostFeesHistory({}); }
    CountingPoster(const CountingPoster &) = delete;
    CountingPoster &operator=(const CountingPoster &) = delete;

    int count() const { return m_count; }
    int documents() const { return int(m_documents.size()); }

private:
    QMutex m_mutex;
    int m_count = 0;
    QSet<QString> m_documents;
};

} // namespace

class ClassSemestersTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        for (const char *table :
             {"tblClassStudents", "tblClassSubject", "tblClassFeesStructure", "tblFeesJoining", "tblFeesHistory"})
            m_company->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("CLASSSEMESTERS"));
        fill(*m_company);
        db::Transaction transaction(*m_company);
        for (const qint64 classId : {ThirdClass, FourthClass})
            insert(*m_company, "tblClassMaster",
                   {{"ClassID", classId},
                    {"ClassName", QStringLiteral("BSc(21/22) %1").arg(classId)},
                    {"CourseID", BSc},
                    {"StartDate", QDate(2021, 6, 1)},
                    {"EndDate", QDate(2022, 5, 31)}});
        insert(*m_company, "tblFeesStructure", {{"FSID", OddStructure}, {"FSName", "ODD 2021"}, {"Deactivate", 0}});
        monthlyLines(*m_company, OddStructure, Tuition, 333.335);
        transaction.commit();
    }
    void cleanupTestCase() { m_shared.close(); }

    // Without the category box the grid is stored as given: roll numbers are grid rows, a
    // gap keeps its number, each member keeps the joining he was loaded with, and nothing
    // is joined or posted. Reading it back gives the members in roll-number order, names
    // without blanks for missing parts, subjects by name and every category.
    void withoutCategoryJoiningTheGridIsStoredAndReadBack()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        ClassSemester semester = firstSemester({member(Chitra, 7), Gap, member(Arun)}, false);
        semester.deactive = true;
        const SaveResult result = saved(company, semester);

        QCOMPARE(memberRows(company), (QStringList{u"3:1:1:7:0"_qs, u"1:3:3:0:0"_qs}));
        QCOMPARE(result.feesJoiningIds, (QList<qint64>{7, 0, 0}));
        QCOMPARE(ClosingText(result), u"Successfully joined 0 entries and Fees joining failed for 0 entries."_qs);
        QCOMPARE(subjectRows(company), (QStringList{u"5:4:1:1"_qs, u"51:3:2:0"_qs}));
        QCOMPARE(structureRows(company), (QStringList{u"1:1"_qs, u"2:2"_qs}));
        QVERIFY(poster.postings().isEmpty());
        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(0));

        // A subject whose teacher has left is not read; the stored roll numbers only order.
        insert(company, "tblClassSubject",
               {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"SubjectID", Maths}, {"TeacherID", 99}});
        company.execute(u"UPDATE tblClassStudents SET RollNUmber = 9 WHERE StudentID = ?"_qs, {Chitra});
        const std::optional<ClassSemester> read = ReadClassSemester(company, BScClass, Sem1);
        QVERIFY(read);
        QCOMPARE(read->classTeacherId, Anil);
        QCOMPARE(read->semStartDate, FirstSemStart);
        QCOMPARE(read->semEndDate, FirstSemEnd);
        QVERIFY(read->deactive);
        QCOMPARE(read->members.size(), 2);
        QCOMPARE(read->members.at(0).studentId, Arun);
        QCOMPARE(read->members.at(0).studentName, u"Arun K Nair"_qs);
        QCOMPARE(read->members.at(0).admissionNo, u"101"_qs);
        QCOMPARE(read->members.at(1).studentName, u"Chitra Das"_qs);
        QCOMPARE(read->members.at(1).feesJoiningId, qint64(7));
        QCOMPARE(read->subjects.size(), 2);
        QCOMPARE(read->subjects.at(0).subjectName, u"Chemistry"_qs);
        QCOMPARE(read->subjects.at(0).teacherName, u"Beena"_qs);
        QCOMPARE(read->subjects.at(0).periodsInAweek, 3.0);
        QCOMPARE(read->subjects.at(1).subjectId, Physics);
        QCOMPARE(read->structures.size(), 2);
        QCOMPARE(read->structures.at(0).category, u"GENERAL"_qs);
        QCOMPARE(read->structures.at(0).fsName, u"GENERAL 2021"_qs);
        QCOMPARE(read->structures.at(1).categoryId, StaffChild);
        QCOMPARE(read->structures.at(1).fsId, StaffStructure);

        // The second semester has subject rows but no members: it is not there.
        insert(company, "tblClassSubject",
               {{"ClassID", BScClass}, {"SemesterID", Sem2}, {"SubjectID", Maths}, {"TeacherID", Beena}});
        QVERIFY(!ReadClassSemester(company, BScClass, Sem2));
    }

    // A category without a structure row, or with structure 0, gives its members nothing; the
    // structure of every category of the class semester is read back.
    void categoriesWithoutAStructureReadAsNone()
    {
        db::Connection &company = *m_company;
        ClassSemester semester = firstSemester({member(Arun)}, false);
        semester.structures = {staffChildPays(0)};
        saved(company, semester);
        const std::optional<ClassSemester> read = ReadClassSemester(company, BScClass, Sem1);
        QVERIFY(read);
        QCOMPARE(read->structures.size(), 2);
        QCOMPARE(read->structures.at(0).categoryId, General);
        QCOMPARE(read->structures.at(0).fsId, qint64(0));
        QCOMPARE(read->structures.at(1).fsId, qint64(0));
        QVERIFY(read->structures.at(1).fsName.isEmpty());
    }

    // The two period checks of the grid: Arun has one other membership, Bindu none.
    void periodChecks_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QDate>("classStart");
        QTest::addColumn<bool>("overlaps");
        QTest::addColumn<bool>("otherCourse");
        const QDate classStart(2021, 6, 1);
        QTest::newRow("starts on the last day")
            << BScClass << Sem2 << FirstSemEnd << QDate(2022, 5, 31) << false << classStart << true << false;
        QTest::newRow("ends on the first day")
            << BScClass << Sem2 << QDate(2021, 1, 1) << FirstSemStart << false << classStart << true << false;
        QTest::newRow("encloses the semester")
            << BScClass << Sem2 << QDate(2021, 5, 1) << QDate(2021, 12, 31) << false << classStart << false << false;
        QTest::newRow("ends the day before")
            << BScClass << Sem2 << QDate(2021, 1, 1) << QDate(2021, 5, 31) << false << classStart << false << false;
        QTest::newRow("own row, new class semester")
            << BScClass << Sem1 << FirstSemStart << FirstSemEnd << false << classStart << true << false;
        QTest::newRow("own row, edited class semester")
            << BScClass << Sem1 << FirstSemStart << FirstSemEnd << true << classStart << false << false;
        QTest::newRow("another course's class starts within the class dates")
            << BComClass << Sem1 << QDate(2020, 1, 1) << QDate(2020, 5, 31) << false << classStart << false << true;
        QTest::newRow("another course's class starts before them")
            << BComClass << Sem1 << QDate(2020, 1, 1) << QDate(2020, 5, 31) << false << QDate(2021, 6, 2) << false
            << false;
    }
    void periodChecks()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, semesterId);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, editMode);
        QFETCH(QDate, classStart);
        QFETCH(bool, overlaps);
        QFETCH(bool, otherCourse);
        db::Connection &company = *m_company;
        addMembership(company, classId, semesterId, Arun, start, end);

        const ClassSemester semester = firstSemester({member(Bindu), Gap, member(Arun)}, false);
        const QList<PeriodFinding> findings = CheckPeriods(
            company, semester,
            {.editMode = editMode, .courseId = BSc, .classStart = classStart, .classEnd = SecondSemEnd});
        QCOMPARE(findings.size(), 2);
        QCOMPARE(findings.at(0).studentId, Bindu);
        QVERIFY(!findings.at(0).overlaps);
        QVERIFY(!findings.at(0).otherCourse);
        QCOMPARE(findings.at(1).studentId, Arun);
        QCOMPARE(findings.at(1).studentName, u"Arun K Nair"_qs);
        QCOMPARE(findings.at(1).overlaps, overlaps);
        QCOMPARE(findings.at(1).otherCourse, otherCourse);
    }

    void checkMessages()
    {
        QCOMPARE(OverlapText(u"Arun K Nair"_qs),
                 u"The student Arun K Nair is already joined to a semester in this period. Please correct the "
                 "informations and try again."_qs);
        QCOMPARE(OtherCourseQuestion(u"Arun K Nair"_qs),
                 u"The student Arun K Nair is already joined to another class in this period. Are you sure to "
                 "continue?"_qs);
        QCOMPARE(SemesterDescription(u"BSc(21/22)"_qs, QDate(2021, 5, 20), u"SEM 1"_qs, u"Anil"_qs, FirstSemStart,
                                     FirstSemEnd),
                 u"Class BSc(21/22) Date 20-May-2021 Semester SEM 1 ClassTeacher Anil StartDate 01-Jun-2021 EndDate "
                 "30-Nov-2021"_qs);
    }

    // Each member gets one joining under his own VchID and VchNo, one row per default head
    // of his category's structure, and the dues of its lines within the semester.
    void categoryJoiningJoinsEachMemberAndPostsHisDues()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        const SaveResult result = saved(company, firstSemester({member(Arun), member(Chitra)}, true));

        QCOMPARE(result.feesJoiningIds, (QList<qint64>{1, 2}));
        QCOMPARE(ClosingText(result), u"Successfully joined 2 entries and Fees joining failed for 0 entries."_qs);
        QCOMPARE(memberRows(company), (QStringList{u"1:1:1:1:1"_qs, u"3:2:2:2:2"_qs}));
        // LAB is no default head and the Fine line is no due.
        QCOMPARE(joiningRows(company),
                 (QStringList{u"1:1:1:2:1"_qs, u"1:1:1:3:1"_qs, u"1:1:1:4:1"_qs, u"2:2:3:2:2"_qs}));
        QCOMPARE(
            test::rowTexts(company,
                           u"SELECT VchDate, FromDate, ClosingDate, Joined, ClassID, SemesterID, StaffID, UserName,"
                           " ConcessionPer, ConcessionAmt, ConcessionID, VchtypeID, CCID FROM tblFeesJoining"
                           " WHERE VchID = 2"_qs)
                .join(u"")
                .replace(u" 00:00:00"_qs, QString())
                .replace(u"T00:00:00"_qs, QString()),
            u"2021-06-01:2021-06-01:2021-11-30:YES:1:1:1:ADMIN:0:0:0:27:1"_qs);

        const QStringList june = monthsFrom(QDate(2021, 6, 1), 6);
        QStringList expected = generalDues(Arun, FirstSemStart, june);
        for (const QString &month : june)
            expected.append(QStringLiteral("3:2:%1:%2")
                                .arg(month,
                                     DueMonth::parse(month).firstDay()
                                         .toString(Qt::ISODate)));
        QCOMPARE(dues(poster), expected);

        FeesHistoryEntry admission;
        admission.VchTypeID = 27;
        admission.RefNO = u"1"_qs;
        admission.FJID = 1;
        admission.FJVchtypeID = 27;
        admission.StudentID = Arun;
        admission.CCID = 1;
        admission.ClassID = BScClass;
        admission.FSID = GeneralStructure;
        admission.SemesterID = Sem1;
        admission.FeesID = Admission;
        admission.Amountd = 5000;
        admission.VchDate = FirstSemStart;
        admission.FeesDate = admission.FeesDueDate = QDate(2021, 6, 1);
        admission.Period = u"First Time"_qs;
        admission.VchNo = u"1"_qs;
        admission.FineFSID = GeneralStructure;
        QVERIFY(poster.entries().at(0) == admission);

        FeesHistoryEntry tuition = poster.entries().at(poster.entries().size() - 1);
        QCOMPARE(tuition.StudentID, Chitra);
        FeesHistoryEntry expectedTuition = admission;
        expectedTuition.RefNO = expectedTuition.VchNo = u"2"_qs;
        expectedTuition.FJID = 2;
        expectedTuition.StudentID = Chitra;
        expectedTuition.FSID = expectedTuition.FineFSID = StaffStructure;
        expectedTuition.FeesID = Tuition;
        expectedTuition.Amountd = 400;
        expectedTuition.DueDate = u"November/2021"_qs;
        expectedTuition.FeesDate = expectedTuition.FeesDueDate = QDate(2021, 11, 1);
        expectedTuition.Period = u"Monthly"_qs;
        QVERIFY(tuition == expectedTuition);
    }

    // One structure of June to May serves both semesters: each semester is billed the months
    // from the month it starts in to before its end, never the months before its start;
    // yearly and first-time dues are dated the first of the start month.
    void duesRunFromTheStartMonthToBeforeTheEnd_data()
    {
        QTest::addColumn<qint64>("semesterId");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("firstMonth");
        QTest::addColumn<int>("months");
        QTest::newRow("first semester") << Sem1 << FirstSemStart << FirstSemEnd << QDate(2021, 6, 1) << 6;
        QTest::newRow("second semester") << Sem2 << SecondSemStart << SecondSemEnd << QDate(2021, 12, 1) << 6;
        QTest::newRow("starting mid-month")
            << Sem2 << QDate(2021, 8, 15) << QDate(2022, 2, 14) << QDate(2021, 8, 1) << 7;
        QTest::newRow("ending on the first of a month")
            << Sem1 << FirstSemStart << QDate(2021, 9, 1) << QDate(2021, 6, 1) << 3;
    }
    void duesRunFromTheStartMonthToBeforeTheEnd()
    {
        QFETCH(qint64, semesterId);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QDate, firstMonth);
        QFETCH(int, months);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        ClassSemester semester = firstSemester({member(Bindu)}, true);
        semester.semesterId = semesterId;
        semester.semStartDate = start;
        semester.semEndDate = end;
        saved(company, semester);

        QCOMPARE(dues(poster), generalDues(Bindu, firstMonth, monthsFrom(firstMonth, months)));
        for (const FeesHistoryEntry &due : poster.entries())
            QCOMPARE(due.VchDate, start);
        // Every default head is joined, also when none of its lines falls in the semester.
        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(3));
    }

    // Dues are rounded to the company's decimals before they are handed on.
    void duesAreRoundedToTheCompanyDecimals_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("expected");
        QTest::newRow("no mask: two decimals") << QString() << 333.34;
        QTest::newRow("three decimals") << u"#0.000"_qs << 333.335;
        QTest::newRow("none") << u"#0"_qs << 333.0;
    }
    void duesAreRoundedToTheCompanyDecimals()
    {
        QFETCH(QString, mask);
        QFETCH(double, expected);
        shell::globalSettings().AmountFormat = mask;
        test::RecordingFeePoster poster;
        ClassSemester semester = firstSemester({member(Chitra)}, true);
        semester.structures = {staffChildPays(OddStructure)};
        saved(*m_company, semester);
        QCOMPARE(poster.entries().size(), 6);
        for (const FeesHistoryEntry &due : poster.entries())
            QCOMPARE(due.Amountd, expected);
    }

    // Saving an edited class semester again keeps each member's joining of this class
    // semester: no new joining rows, no dues again. A member added meanwhile is joined.
    void anEditKeepsTheMembersStoredJoinings()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        saved(company, firstSemester({member(Arun), member(Bindu)}, true));
        const QStringList joinings = joiningRows(company);
        poster.clear();

        std::optional<ClassSemester> edited = ReadClassSemester(company, BScClass, Sem1);
        QVERIFY(edited);
        QCOMPARE(edited->members.at(1).feesJoiningId, qint64(2));
        edited->categoryFeesJoining = true;
        edited->members.append(member(Chitra));
        const SaveResult result = saved(company, *edited, true);

        QCOMPARE(result.feesJoiningIds, (QList<qint64>{1, 2, 3}));
        QCOMPARE(result.joined, 1);
        QCOMPARE(joiningRows(company), joinings + QStringList{u"3:3:3:2:2"_qs});
        QCOMPARE(memberRows(company), (QStringList{u"1:1:1:1:1"_qs, u"2:2:2:2:1"_qs, u"3:3:3:3:2"_qs}));
        for (const FeesHistoryEntry &due : poster.entries())
            QCOMPARE(due.StudentID, Chitra);
        QCOMPARE(poster.entries().size(), 6);
    }

    // A member who gets no joining names none, so the next member's joining, which may take
    // the VchID read for him, is never his. Only a structure without lines counts as failed.
    void aMemberWithoutAJoiningNamesNone_data()
    {
        QTest::addColumn<QList<CategoryStructure>>("structures");
        QTest::addColumn<QList<qint64>>("joinings");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<int>("joined");
        QTest::addColumn<int>("failed");
        QTest::newRow("his category pays none")
            << QList<CategoryStructure>{generalPays(0), staffChildPays(StaffStructure)} << QList<qint64>{0, 1, 0}
            << QStringList{u"1:1:1:0:0"_qs, u"3:2:2:1:2"_qs, u"2:3:3:0:0"_qs} << 1 << 0;
        QTest::newRow("his category has no row")
            << QList<CategoryStructure>{generalPays(GeneralStructure)} << QList<qint64>{1, 0, 2}
            << QStringList{u"1:1:1:1:1"_qs, u"3:2:2:0:0"_qs, u"2:3:3:2:1"_qs} << 2 << 0;
        QTest::newRow("his structure has no lines")
            << QList<CategoryStructure>{generalPays(GeneralStructure), staffChildPays(OldStructure)}
            << QList<qint64>{1, 0, 2} << QStringList{u"1:1:1:1:1"_qs, u"3:2:2:0:3"_qs, u"2:3:3:2:1"_qs} << 2 << 1;
    }
    void aMemberWithoutAJoiningNamesNone()
    {
        QFETCH(QList<CategoryStructure>, structures);
        QFETCH(QList<qint64>, joinings);
        QFETCH(QStringList, members);
        QFETCH(int, joined);
        QFETCH(int, failed);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        ClassSemester semester = firstSemester({member(Arun), member(Chitra), member(Bindu)}, true);
        semester.structures = structures;
        const SaveResult result = saved(company, semester);

        QCOMPARE(result.feesJoiningIds, joinings);
        QCOMPARE(memberRows(company), members);
        QCOMPARE(result.joined, joined);
        QCOMPARE(result.failed, failed);
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ?"_qs, {Chitra}),
                 qint64(joinings.at(1) == 0 ? 0 : 1));
    }

    // A refused due rolls the whole save back with the caller's transaction: the edit's
    // deletions too, so the class semester stays as it was.
    void aRefusedDueUndoesTheWholeEdit()
    {
        db::Connection &company = *m_company;
        saved(company, firstSemester({member(Arun), member(Bindu)}, false));
        const QStringList members = memberRows(company);
        const QStringList subjects = subjectRows(company);
        const QStringList structures = structureRows(company);

        test::RecordingFeePoster poster;
        poster.refuseWhen([](const FeesHistoryEntry &due) -> std::optional<QString> {
            if (due.StudentID == Bindu && due.DueDate == u"August/2021"_qs)
                return u"Cost centre not identified. Please try again."_qs;
            return std::nullopt;
        });
        ClassSemester edited = firstSemester({member(Bindu), member(Arun)}, true);
        edited.subjects = {};
        const std::optional<test::Told> told = test::thrown<FeesPostingRefused>([&] {
            db::Transaction transaction(company);
            SaveClassSemester(transaction, edited, {.editMode = true, .userName = u"ADMIN"_qs});
            transaction.commit();
        });
        QVERIFY(told);
        QCOMPARE(told->text, u"Cost centre not identified. Please try again."_qs);
        QVERIFY(!poster.postings().isEmpty());

        QCOMPARE(memberRows(company), members);
        QCOMPARE(subjectRows(company), subjects);
        QCOMPARE(structureRows(company), structures);
        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(0));
    }

    // A head and structure are joined once per member and class semester: a second joining
    // under another VchID breaks the unique index, and the save rolls back.
    void aSecondJoiningOfTheSameHeadFailsAndRollsBack()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        saved(company, firstSemester({member(Arun)}, true));
        const QStringList joinings = joiningRows(company);
        const QStringList members = memberRows(company);

        std::optional<db::ErrorKind> kind;
        try {
            saved(company, firstSemester({member(Arun, 0)}, true), true);
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional<db::ErrorKind>(db::ErrorKind::UniqueViolation));
        QCOMPARE(joiningRows(company), joinings);
        QCOMPARE(memberRows(company), members);
    }

    // With category joining asked for and no fee routines, nothing is written: the caller's
    // transaction could even commit and find the class semester untouched.
    void noFeeRoutinesRefusesBeforeWriting()
    {
        db::Connection &company = *m_company;
        saved(company, firstSemester({member(Arun), member(Bindu)}, false));
        const QStringList members = memberRows(company);
        const QStringList subjects = subjectRows(company);

        db::Transaction transaction(company);
        QVERIFY(test::thrown<FeesNotAvailable>(
            [&] { SaveClassSemester(transaction, firstSemester({member(Chitra)}, true), {.editMode = true}); }));
        transaction.commit();
        QCOMPARE(memberRows(company), members);
        QCOMPARE(subjectRows(company), subjects);
    }

    // The toolbar's delete leaves a class semester's subject and structure rows; a new class
    // semester of the same class and semester replaces them instead of adding beside them,
    // and leaves other class semesters' rows alone.
    void aNewClassSemesterReplacesTheRowsADeletedOneLeft()
    {
        db::Connection &company = *m_company;
        saved(company, firstSemester({member(Arun)}, false));
        ClassSemester other = firstSemester({member(Arun)}, false);
        other.classId = BComClass;
        saved(company, other);
        company.execute(u"DELETE FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"_qs, {BScClass, Sem1});

        ClassSemester again = firstSemester({member(Bindu)}, false);
        again.classTeacherId = Beena;
        again.subjects = {{.subjectId = Physics, .periodsInAweek = 2, .teacherId = Beena}};
        again.structures = {generalPays(GeneralStructure), staffChildPays(0)};
        saved(company, again);

        QCOMPARE(subjectRows(company), QStringList{u"5:2:2:1"_qs});
        QCOMPARE(structureRows(company), (QStringList{u"1:1"_qs, u"2:0"_qs}));
        QCOMPARE(memberRows(company), QStringList{u"2:1:1:0:0"_qs});
        QCOMPARE(subjectRows(company, BComClass), (QStringList{u"5:4:1:1"_qs, u"51:3:2:0"_qs}));
        QCOMPARE(structureRows(company, BComClass), (QStringList{u"1:1"_qs, u"2:2"_qs}));
    }

    // Workstations saving class semesters with category joining at once each read their
    // joinings' numbers inside their own save: no VchID or VchNo serves two joinings, and every
    // membership names a joining of its own student and class semester.
    void workstationsSavingAtOnceNeverShareAJoining()
    {
        constexpr int Workstations = 4;
        const qint64 classes[Workstations] = {BScClass, BComClass, ThirdClass, FourthClass};
        CountingPoster poster;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (const qint64 semesterId : {Sem1, Sem2}) {
                ClassSemester semester = firstSemester({member(Arun), member(Bindu), member(Chitra)}, true);
                semester.classId = classes[number - 1];
                semester.semesterId = semesterId;
                if (semesterId == Sem2) {
                    semester.semStartDate = SecondSemStart;
                    semester.semEndDate = SecondSemEnd;
                }
                db::Transaction transaction(*own);
                SaveClassSemester(transaction, semester, {.userName = u"ADMIN"_qs});
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        db::Connection &company = *m_company;
        constexpr int Joinings = Workstations * 2 * 3;
        QCOMPARE(test::countOf(company, u"SELECT COUNT(DISTINCT VchID) FROM tblFeesJoining"_qs), qint64(Joinings));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(DISTINCT VchNo) FROM tblFeesJoining"_qs), qint64(Joinings));
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM (SELECT VchID FROM tblFeesJoining GROUP BY VchID"
                               " HAVING COUNT(DISTINCT StudentID) > 1 OR COUNT(DISTINCT ClassID) > 1"
                               " OR COUNT(DISTINCT SemesterID) > 1) shared"_qs),
                 qint64(0));
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM tblClassStudents m WHERE NOT EXISTS (SELECT 1 FROM"
                               " tblFeesJoining j WHERE j.VchID = m.FeesJoiningID AND j.StudentID ="
                               " m.StudentID AND j.ClassID = m.ClassID AND j.SemesterID = m.SemesterID)"_qs),
                 qint64(0));
        QCOMPARE(test::rowCount(company, u"tblClassStudents"_qs), qint64(Joinings));
        // Two GENERAL members with eight dues each and a STAFF CHILD member with six, per save.
        QCOMPARE(poster.count(), Workstations * 2 * 22);
        QCOMPARE(poster.documents(), Joinings);
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(ClassSemestersTest)
#include "tst_classsemesters.moc"
