#include "AttendanceSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "academics/attendance/Attendance.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::test::attendanceschool;
namespace Attendance = tavrin::academics::Attendance;

namespace {

const QDate Day(2021, 9, 1);
const QDate NextDay(2021, 9, 2);

QStringList texts(const QList<shell::PickEntry> &entries)
{
    QStringList shown;
    for (const shell::PickEntry &entry : entries)
        shown << entry.text;
    return shown;
}

// A new register of BSc(21/22) SEM 1 on the day, voucher number 1.
Attendance::Entry entry(QList<Attendance::Line> lines, qint64 id = 0)
{
    return {.id = id,
            .vchNo = 1,
            .date = Day,
            .classId = BScClass,
            .semesterId = Sem1,
            .ccId = Main,
            .vchTypeId = AttendanceType,
            .lines = std::move(lines)};
}

qint64 save(db::Connection &company, const Attendance::Entry &entry)
{
    db::Transaction transaction(company);
    const qint64 id = Attendance::SaveAttendance(transaction, entry);
    transaction.commit();
    return id;
}

db::ErrorKind saveFailure(db::Connection &company, const Attendance::Entry &entry)
{
    try {
        save(company, entry);
    } catch (const db::DbError &error) {
        return error.kind();
    }
    return db::ErrorKind::Unknown;
}

// "student:forenoon:afternoon:remarks" of a register's rows, in their grid order.
QStringList storedMarks(db::Connection &company, qint64 id)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT StudentID, ForeNoon, AfterNoon, Remarks FROM tblAttendance "
                                         "WHERE ID = ? ORDER BY SLNO"),
                          {id});
}

// Every stored row, whole.
QStringList everything(db::Connection &company)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT ID, VchNo, ClassID, SLNO, StudentID, VchDate, ForeNoon, AfterNoon, "
                                         "CCID, VchtypeID, SemesterID, Remarks, SubjectID, blnSubjectWise "
                                         "FROM tblAttendance ORDER BY ID, SLNO"));
}

} // namespace

class AttendanceTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("ATTENDANCE"));
        test::attendanceschool::fill(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // The classes whose dates hold the day, compared as dates, by name; a deactivated class only
    // when an edit asks for it. A class never marked either way counts as active.
    void classesRunningOnTheDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("withDeactivated");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("the day before they start") << QDate(2021, 5, 31) << true << QStringList();
        QTest::newRow("their first day") << QDate(2021, 6, 1) << false << QStringList{"BSc(21/22)"};
        QTest::newRow("their last day") << QDate(2022, 5, 31) << false << QStringList{"BSc(21/22)"};
        QTest::newRow("the day after they end") << QDate(2022, 6, 1) << true << QStringList();
        QTest::newRow("an edit also finds the deactivated one")
            << Day << true << QStringList{"BCom(21/22)", "BSc(21/22)"};
    }
    void classesRunningOnTheDate()
    {
        QFETCH(QDate, date);
        QFETCH(bool, withDeactivated);
        QFETCH(QStringList, classes);
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = 1 WHERE ClassID = ?"), {BComClass});
        company().execute(QStringLiteral("UPDATE tblClassMaster SET Deactive = NULL WHERE ClassID = ?"), {BScClass});
        const QList<shell::PickEntry> entries = Attendance::ClassesOn(
            company(), date, withDeactivated ? Attendance::Classes::WithDeactivated : Attendance::Classes::ActiveOnly);
        QCOMPARE(texts(entries), classes);
        if (!entries.isEmpty())
            QCOMPARE(entries.last().id, BScClass);
    }

    // A class offers the semesters a member of it had begun by the date.
    void semestersBegunByTheDate_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("semesters");
        QTest::newRow("before the first semester") << BScClass << QDate(2021, 5, 31) << QStringList();
        QTest::newRow("the first semester's first day") << BScClass << Sem1Start << QStringList{"SEM 1"};
        QTest::newRow("its last day") << BScClass << Sem1End << QStringList{"SEM 1"};
        QTest::newRow("the second semester's first day") << BScClass << Sem2Start << QStringList{"SEM 1", "SEM 2"};
        QTest::newRow("a class without members") << BComClass << Sem2Start << QStringList();
    }
    void semestersBegunByTheDate()
    {
        QFETCH(qint64, classId);
        QFETCH(QDate, date);
        QFETCH(QStringList, semesters);
        QCOMPARE(texts(Attendance::SemestersOf(company(), classId, date)), semesters);
    }

    // The register lists the class semester's active, not transferred members by the name the
    // user reads, each with the marks stored for this class on this date only.
    void theRegisterShowsMembersWithTheirStoredMarks()
    {
        // Arun's first name now sorts him last; Chitra never marked transferred still counts.
        company().execute(QStringLiteral("UPDATE tblStudent SET StudentName = ? WHERE StudentID = ?"),
                          {QStringLiteral("Zubin"), Arun});
        company().execute(QStringLiteral("UPDATE tblStudent SET StudentTransferred = NULL WHERE StudentID = ?"),
                          {Chitra});
        addRegister(company(),
                    {.id = 7,
                     .vchNo = 7,
                     .date = Day,
                     .marks = {{Arun, "Present", "Absent", "came late"}, {Deepak, "Present", "Present", ""}}});
        addRegister(company(), {.id = 8, .vchNo = 8, .date = NextDay, .marks = {{Bindu, "Absent", "Absent", ""}}});
        addRegister(
            company(),
            {.id = 9, .vchNo = 9, .date = Day, .marks = {{Chitra, "Absent", "Present", ""}}, .classId = BComClass});

        QStringList shown;
        for (const Attendance::RegisterRow &row : Attendance::Register(company(), BScClass, Sem1, Day))
            shown << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                         .arg(row.studentId)
                         .arg(row.fullName, row.admissionNo, row.phones)
                         .arg(row.storedId)
                         .arg(row.foreNoon, row.afterNoon, row.remarks);
        QCOMPARE(shown,
                 (QStringList{"2:Bindu Menon:102:9847022222:0:::", "3:Chitra Das:103::0:::",
                              "1:Zubin K Nair:101:9847011111,9847011112:7:Present:Absent:came late"}));

        QStringList second;
        for (const Attendance::RegisterRow &row : Attendance::Register(company(), BScClass, Sem2, NextDay))
            second << QStringLiteral("%1:%2:%3").arg(row.studentId).arg(row.storedId).arg(row.foreNoon);
        QCOMPARE(second, (QStringList{"2:8:Absent", "1:0:"}));
        QVERIFY(Attendance::Register(company(), BComClass, Sem1, Day).isEmpty());
    }

    // Each voucher type numbers its registers on from its own largest number.
    void theProposedNumberFollowsTheVoucherType()
    {
        QCOMPARE(Attendance::ProposedNumber(company(), AttendanceType), 1);
        addRegister(company(), {.id = 3, .vchNo = 7, .date = Day, .marks = {{Arun, "Present", "Present", ""}}});
        QCOMPARE(Attendance::ProposedNumber(company(), AttendanceType), 8);
        QCOMPARE(Attendance::ProposedNumber(company(), 130), 1);
    }

    // A stored register tells its number, date, class and cost centre; an unknown id nothing.
    void theStoredHeadIsReadBack()
    {
        addRegister(company(),
                    {.id = 4,
                     .vchNo = 3,
                     .date = NextDay,
                     .marks = {{Bindu, "Present", "Present", ""}, {Arun, "Absent", "Absent", ""}},
                     .ccId = Annexe});
        const std::optional<Attendance::StoredHead> head = Attendance::ReadHead(company(), 4);
        QVERIFY(head);
        QCOMPARE(QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(head->id)
                     .arg(head->vchNo)
                     .arg(head->date.toString(Qt::ISODate))
                     .arg(head->classId)
                     .arg(head->ccId),
                 QStringLiteral("4:3:2021-09-02:1:2"));
        QVERIFY(!Attendance::ReadHead(company(), 5));
    }

    // What a row's two halves are stored as: exactly "Present" or "Absent", a blank half absent,
    // a row left blank not at all.
    void theMarksAsStored_data()
    {
        QTest::addColumn<QString>("foreNoon");
        QTest::addColumn<QString>("afterNoon");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("both marked") << "Present"
                                     << "Absent" << QStringList{"1:Present:Absent:"};
        QTest::newRow("afternoon blank") << "Present"
                                         << "" << QStringList{"1:Present:Absent:"};
        QTest::newRow("forenoon only blanks") << "   "
                                              << "Present" << QStringList{"1:Absent:Present:"};
        QTest::newRow("case and blanks of the words") << " present "
                                                      << "ABSENT" << QStringList{"1:Present:Absent:"};
        QTest::newRow("both blank") << ""
                                    << " " << QStringList();
    }
    void theMarksAsStored()
    {
        QFETCH(QString, foreNoon);
        QFETCH(QString, afterNoon);
        QFETCH(QStringList, stored);
        const qint64 id = save(company(), entry({{1, Arun, foreNoon, afterNoon, {}}}));
        QCOMPARE(storedMarks(company(), id), stored);
    }

    // A word the reports would not count is refused before anything is written, even an edit's
    // removal of its old rows.
    void aMarkThatIsNeitherWordIsRefused()
    {
        addRegister(company(), {.id = 2, .vchNo = 2, .date = Day, .marks = {{Arun, "Present", "Present", ""}}});
        const QStringList before = everything(company());
        db::Transaction transaction(company());
        const std::optional<test::Told> told = test::thrown<Attendance::InvalidMark>([&] {
            Attendance::SaveAttendance(
                transaction, entry({{1, Arun, "Absent", "Absent", {}}, {2, Bindu, "Present", "Late", {}}}, 2));
        });
        QVERIFY(told);
        QCOMPARE(told->text,
                 QStringLiteral("\"Late\" is not an attendance mark: mark the student \"Present\" or \"Absent\"."));
        transaction.commit();
        QCOMPARE(everything(company()), before);
    }

    // A new register takes the next id and writes every marked row whole: the date as a date,
    // the grid's numbers, the remarks, no subject; the trailing empty row and a student id
    // beyond 16 bits as they are.
    void aNewRegisterIsWrittenWhole()
    {
        addStudent(company(), 40000, "140", "Farah", "9847044444");
        addMember(company(), BScClass, Sem1, 40000, Sem1Start, Sem1End);
        addRegister(company(), {.id = 5, .vchNo = 4, .date = NextDay, .marks = {{Arun, "Present", "Present", ""}}});
        Attendance::Entry typed = entry({{1, Arun, "Present", "Present", "it's his birthday"},
                                         {2, Bindu, "", "", "note of a blank row"},
                                         {3, Chitra, "Absent", "", {}},
                                         {4, 40000, "Present", "Absent", {}},
                                         {5, 0, "Present", "Present", {}}});
        typed.vchNo = 5;
        typed.ccId = Annexe;
        QCOMPARE(save(company(), typed), 6);
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT ID, VchNo, ClassID, SLNO, StudentID, VchDate, ForeNoon, "
                                               "AfterNoon, CCID, VchtypeID, SemesterID, Remarks, SubjectID, "
                                               "blnSubjectWise FROM tblAttendance WHERE ID = 6 ORDER BY SLNO")),
                 (QStringList{"6:5:1:1:1:2021-09-01:Present:Present:2:30:1:it's his birthday:0:0",
                              "6:5:1:3:3:2021-09-01:Absent:Absent:2:30:1::0:0",
                              "6:5:1:4:40000:2021-09-01:Present:Absent:2:30:1::0:0"}));
        // The date is compared as a day: the stored marks are found again, under the whole id.
        const Attendance::RegisterRow farah = Attendance::Register(company(), BScClass, Sem1, Day).last();
        QCOMPARE(farah.studentId, 40000);
        QCOMPARE(farah.storedId, 6);
        QCOMPARE(farah.foreNoon, QStringLiteral("Present"));
    }

    // An edit rewrites the register under its own id: one set of rows, the ones now marked,
    // with the remarks it carries; another register stays as it was.
    void anEditRewritesTheRegisterUnderItsId()
    {
        addRegister(company(),
                    {.id = 3,
                     .vchNo = 2,
                     .date = Day,
                     .marks = {{Arun, "Present", "Present", "sick note"}, {Bindu, "Absent", "Absent", ""}}});
        addRegister(company(), {.id = 4, .vchNo = 3, .date = NextDay, .marks = {{Bindu, "Present", "Absent", ""}}});
        const QStringList other = storedMarks(company(), 4);
        Attendance::Entry edited = entry({{1, Arun, "Absent", "Present", "sick note"},
                                          {2, Bindu, "", "", {}},
                                          {3, Chitra, "Present", "Present", {}}},
                                         3);
        edited.vchNo = 2;
        QCOMPARE(save(company(), edited), 3);
        QCOMPARE(storedMarks(company(), 3), (QStringList{"1:Absent:Present:sick note", "3:Present:Present:"}));
        QCOMPARE(storedMarks(company(), 4), other);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 3);
    }

    // A voucher type of another kind stores nothing: a new entry stays unnumbered, an edit
    // keeps its id and its stored rows.
    void anotherKindWritesNothing()
    {
        addRegister(company(), {.id = 3, .vchNo = 2, .date = Day, .marks = {{Arun, "Present", "Present", ""}}});
        const QStringList before = everything(company());
        Attendance::Entry other = entry({{1, Bindu, "Present", "Present", {}}});
        other.parentKind = 45;
        QCOMPARE(save(company(), other), 0);
        other.id = 3;
        QCOMPARE(save(company(), other), 3);
        QCOMPARE(everything(company()), before);
    }

    // A student already recorded on the date under another id is refused by the key, and
    // nothing of the new register is written.
    void aSecondRegisterOfAStudentAndDateIsRefused()
    {
        addRegister(
            company(),
            {.id = 1, .vchNo = 1, .date = Day, .marks = {{Arun, "Present", "Present", ""}}, .classId = BComClass});
        const QStringList before = everything(company());
        const Attendance::Entry clash = entry(
            {{1, Bindu, "Present", "Present", {}}, {2, Arun, "Absent", "Absent", {}}});
        QCOMPARE(saveFailure(company(), clash), db::ErrorKind::UniqueViolation);
        QCOMPARE(everything(company()), before);
    }

    // A failure at a later row of an edit leaves the stored register as it was.
    void aFailedEditLeavesTheStoredRegister()
    {
        addRegister(company(),
                    {.id = 3,
                     .vchNo = 2,
                     .date = Day,
                     .marks = {{Arun, "Present", "Present", "ok"}, {Bindu, "Present", "Absent", ""}}});
        const QStringList before = everything(company());
        test::InjectedFailure failure = test::InjectedFailure::whenRow(company(), QStringLiteral("tblAttendance"),
                                                                       QStringLiteral("NEW.StudentID = 3"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 save(company(),
                                      entry({{1, Arun, "Absent", "Absent", {}},
                                             {2, Bindu, "Absent", "Absent", {}},
                                             {3, Chitra, "Absent", "Absent", {}}},
                                            3)));
        failure.clear();
        QCOMPARE(everything(company()), before);
    }

    // Removing a register removes all its rows and tells how many; another register stays.
    void deletingRemovesTheWholeRegister()
    {
        addRegister(company(),
                    {.id = 3,
                     .vchNo = 2,
                     .date = Day,
                     .marks = {{Arun, "Present", "Present", ""}, {Bindu, "Absent", "Absent", ""}}});
        addRegister(company(), {.id = 4, .vchNo = 3, .date = NextDay, .marks = {{Arun, "Present", "Absent", ""}}});
        db::Transaction transaction(company());
        QCOMPARE(Attendance::DeleteAttendance(transaction, 3), 2);
        QCOMPARE(Attendance::DeleteAttendance(transaction, 3), 0);
        transaction.commit();
        QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT DISTINCT ID FROM tblAttendance")), QStringList{"4"});
    }

    // Workstations saving new registers at the same moment, for either class, each get an id of
    // their own, and each id holds only its own register's rows.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        QMutex mutex;
        std::map<qint64, QDate> sent;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                Attendance::Entry typed = entry(
                    {{1, Arun, "Present", "Absent", {}}, {2, Bindu, "Absent", "Present", {}}});
                typed.date = Day.addDays(number * SavesEach + s);
                typed.classId = number % 2 ? BScClass : BComClass;
                db::Transaction transaction(*workstation);
                const qint64 id = Attendance::SaveAttendance(transaction, typed);
                transaction.commit();
                const QMutexLocker lock(&mutex);
                sent.emplace(id, typed.date);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(sent.size()), Workstations * SavesEach);
        for (const auto &[id, date] : sent) {
            QCOMPARE(storedMarks(company(), id), (QStringList{"1:Present:Absent:", "2:Absent:Present:"}));
            QCOMPARE(test::countOf(company(),
                                   QStringLiteral("SELECT COUNT(*) FROM tblAttendance WHERE ID = ? "
                                                  "AND VchDate = ?"),
                                   {id, date}),
                     2);
        }
    }

    // Workstations editing one register at the same moment each rewrite it whole: none is
    // refused by the key on another's rows, and the register ends as one of them left it.
    void workstationsEditingOneRegisterAtOnceNeverMixIt()
    {
        addRegister(company(), {.id = 3, .vchNo = 2, .date = Day, .marks = {{Arun, "Present", "Present", ""}}});
        constexpr int Workstations = 6;
        constexpr int SavesEach = 4;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const QString by = QStringLiteral("%1.%2").arg(number).arg(s);
                Attendance::Entry edited = entry(
                    {{1, Arun, "Present", "Absent", by}, {2, Bindu, "Absent", "", by}, {3, Chitra, "Present", "", by}},
                    3);
                db::Transaction transaction(*workstation);
                Attendance::SaveAttendance(transaction, edited);
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        const QStringList marks = storedMarks(company(), 3);
        QCOMPARE(marks.size(), 3);
        const QString by = marks.first().section(u':', 3, 3);
        QCOMPARE(marks, (QStringList{"1:Present:Absent:" + by, "2:Absent:Absent:" + by, "3:Present:Absent:" + by}));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblAttendance")), 3);
    }

    // Two workstations recording the same student on the same date at once, for two classes:
    // one register is stored whole, the other refused by the key with nothing of it written.
    void theSameStudentAndDateAtOnceIsStoredOnce()
    {
        QMutex mutex;
        QList<db::ErrorKind> failures;
        std::set<qint64> saved;
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            Attendance::Entry typed = entry(
                {{1, Arun, "Present", "Present", {}}, {2, number == 1 ? Bindu : Chitra, "Absent", "Absent", {}}});
            typed.classId = number == 1 ? BScClass : BComClass;
            try {
                db::Transaction transaction(*workstation);
                const qint64 id = Attendance::SaveAttendance(transaction, typed);
                transaction.commit();
                const QMutexLocker lock(&mutex);
                saved.insert(id);
            } catch (const db::DbError &error) {
                const QMutexLocker lock(&mutex);
                failures << error.kind();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(saved.size()), 1);
        QCOMPARE(failures, QList<db::ErrorKind>{db::ErrorKind::UniqueViolation});
        const qint64 id = *saved.begin();
        const QStringList stored = test::rowTexts(
            company(), QStringLiteral("SELECT ID, ClassID, StudentID FROM tblAttendance ORDER BY SLNO"));
        QCOMPARE(stored.size(), 2);
        const QString classId = stored.first().section(u':', 1, 1);
        const QString second = classId == QString::number(BScClass) ? QString::number(Bindu) : QString::number(Chitra);
        QCOMPARE(stored,
                 (QStringList{QStringLiteral("%1:%2:%3").arg(id).arg(classId).arg(Arun),
                              QStringLiteral("%1:%2:%3").arg(id).arg(classId, second)}));
    }
};

TAVRIN_REGISTER_TEST(AttendanceTest)

#include "tst_attendance.moc"
