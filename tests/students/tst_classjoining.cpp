#include "Audit.h"
#include "ClassSchoolJoining.h"
#include "RecordingFeePoster.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "students/ClassJoining.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <optional>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::students::ClassJoining;
using namespace tavrin::test::classschool;

namespace {

constexpr qint64 Bindu = 2;
constexpr qint64 BusFees = 1;
// TUITION 12.5 per cent off, ADMISSION 1,000 off, no row for LIBRARY; the bus half price.
constexpr qint64 FeeTemplate = 9;
constexpr qint64 BusTemplate = 10;
// TUITION 150 per cent off, LIBRARY 600 off: more than either line.
constexpr qint64 BeyondTemplate = 11;

JoinResult joined(db::Connection &company, const JoinRequest &request)
{
    db::Transaction transaction(company);
    const JoinResult result = JoinStudent(transaction, request);
    transaction.commit();
    return result;
}

// "student:roll:SLNo:FJID:teacher:DefFeeID:feeTemplate:busTemplate" of the class semester.
QStringList memberRows(db::Connection &company)
{
    return test::rowTexts(
        company,
        u"SELECT StudentID, RollNUmber, SLNo, FeesJoiningID, ClassTeacherID, DefFeeID, FeesConcessionID,"
        " BusConcessionID FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber"_qs,
        {BScClass, Sem1});
}

// "head:ConcessionPer:ConcessionAmt:ConcessionID" of the fees joining, by head.
QStringList joiningRows(db::Connection &company)
{
    return test::rowTexts(
        company, u"SELECT FeesID, ConcessionPer, ConcessionAmt, ConcessionID FROM tblFeesJoining ORDER BY FeesID"_qs);
}

// "head:DueDate:FeesDate:amount" of every posting, sorted; a posting that is not an insert of
// the one document, dated on the first of its month, shows as odd.
QStringList dues(const test::RecordingFeePoster &poster, const QString &refNo)
{
    QStringList all;
    for (const test::RecordingFeePoster::Posting &posting : poster.postings()) {
        const FeesHistoryEntry &e = posting.entry;
        if (posting.mode != FeesPosting::Insert || e.RefNO != refNo || e.FeesDueDate != e.FeesDate
            || e.FeesDate.day() != 1)
            all.append(u"odd posting of "_qs + e.RefNO);
        all.append(u"%1:%2:%3:%4"_qs.arg(e.FeesID).arg(e.DueDate, e.FeesDate.toString(Qt::ISODate)).arg(e.Amountd));
    }
    all.sort();
    return all;
}

// "head:month:first of month:amount" for count months from the first.
QStringList monthly(qint64 head, const QDate &first, int count, double amount)
{
    QStringList all;
    for (int i = 0; i < count; ++i) {
        const QDate month = first.addMonths(i);
        all.append(u"%1:%2/%3:%4:%5"_qs.arg(head)
                       .arg(QLocale::c().monthName(month.month()))
                       .arg(month.year())
                       .arg(month.toString(Qt::ISODate))
                       .arg(amount));
    }
    return all;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// GENERAL 2021's ADMISSION and LIBRARY dues, dated the first of the semester's first month.
QStringList yearly(double admission, double library)
{
    return {u"3::2021-06-01:%1"_qs.arg(admission), u"4::2021-06-01:%1"_qs.arg(library)};
}

void addMember(db::Connection &company, qint64 studentId, qint64 defFeeId)
{
    insert(company, "tblClassStudents",
           {{"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"StudentID", studentId},
            {"RollNUmber", 1},
            {"SLNo", 1},
            {"ClassTeacherID", Beena},
            {"DefFeeID", defFeeId},
            {"SemStartDate", YearStart},
            {"SemEndDate", QDate(2021, 11, 30)}});
}

} // namespace

class ClassJoiningTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        for (const char *table : {"tblClassStudents", "tblFeesJoining", "tblBusJoining", "tbluserlog"})
            m_company->execute(u"DELETE FROM "_qs + QLatin1String(table));
        m_company->execute(u"UPDATE tblStudent SET CourseID = ?, SemesterID = ?"_qs, {BSc, QVariant()});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(u"CLASSJOINING"_qs);
        fill(*m_company);
        db::Transaction transaction(*m_company);
        const struct
        {
            qint64 id;
            qint64 head;
            double percentage;
            double amount;
        } concessions[] = {
            {FeeTemplate, Tuition, 12.5, 0},  {FeeTemplate, Admission, 0, 1000}, {BusTemplate, BusFees, 50, 0},
            {BeyondTemplate, Tuition, 150, 0}, {BeyondTemplate, Library, 0, 600}};
        for (const auto &c : concessions)
            insert(*m_company, "tblConcessionTemplate",
                   {{"ConcessionID", c.id},
                    {"ConcessionName", c.id == FeeTemplate ? "SIBLING" : c.id == BusTemplate ? "BUS HALF" : "BEYOND"},
                    {"FeesID", c.head},
                    {"ConcessionPer", c.percentage},
                    {"ConcessionAmt", c.amount}});
        m_company->execute(u"UPDATE tblFees SET CCID = ? WHERE FeesID = ?"_qs, {3, BusFees});
        transaction.commit();
    }
    void cleanupTestCase() { m_shared.close(); }

    // Which lines of the structure are billed, and for how much: monthly lines from the month
    // of the joining date on, nothing from the closing date on, the template's concession per
    // head (a percentage, an amount, or none for a head it has no row for) in the joining rows
    // and in the dues alike.
    void duesFollowTheDatesAndTheConcession_data()
    {
        QTest::addColumn<QDate>("joiningDate");
        QTest::addColumn<QDate>("closingDate");
        QTest::addColumn<qint64>("feeTemplate");
        QTest::addColumn<QStringList>("expectedDues");
        QTest::addColumn<QStringList>("expectedJoinings");
        const QStringList plain{u"2:0:0:0"_qs, u"3:0:0:0"_qs, u"4:0:0:0"_qs};
        QTest::newRow("joined on the 15th: the month is passed over")
            << QDate(2021, 6, 15) << QDate() << qint64(0)
            << monthly(Tuition, QDate(2021, 7, 1), 11, 1000) + yearly(5000, 500) << plain;
        QTest::newRow("joined on the 1st: the month is billed")
            << YearStart << QDate() << qint64(0) << monthly(Tuition, YearStart, 12, 1000) + yearly(5000, 500) << plain;
        QTest::newRow("closing date: nothing from it on")
            << YearStart << QDate(2021, 9, 1) << qint64(0) << monthly(Tuition, YearStart, 3, 1000) + yearly(5000, 500)
            << plain;
        QTest::newRow("closing date before the semester: nothing at all")
            << YearStart << QDate(2021, 6, 1) << qint64(0) << QStringList() << plain;
        QTest::newRow("percentage, amount and no row of a template")
            << YearStart << QDate() << FeeTemplate << monthly(Tuition, YearStart, 12, 875) + yearly(4000, 500)
            << QStringList{u"2:12.5:0:9"_qs, u"3:0:1000:9"_qs, u"4:0:0:9"_qs};
        // As the fees joining has it: a concession above the line lets the whole line off and
        // leaves no credit to be taken off the student's other dues.
        QTest::newRow("a concession above the line: nothing owed, no credit")
            << YearStart << QDate() << BeyondTemplate << monthly(Tuition, YearStart, 12, 0) + yearly(5000, 0)
            << QStringList{u"2:150:0:11"_qs, u"3:0:0:11"_qs, u"4:0:600:11"_qs};
    }
    void duesFollowTheDatesAndTheConcession()
    {
        QFETCH(QDate, joiningDate);
        QFETCH(QDate, closingDate);
        QFETCH(qint64, feeTemplate);
        QFETCH(QStringList, expectedDues);
        QFETCH(QStringList, expectedJoinings);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        JoinRequest request = arunJoins();
        request.joiningDate = joiningDate;
        request.closingDate = closingDate;
        request.feeConcessionId = feeTemplate;
        const JoinResult result = joined(company, request);

        QCOMPARE(dues(poster, QString::number(result.feesJoiningId)), sorted(expectedDues));
        QCOMPARE(joiningRows(company), expectedJoinings);
        for (const FeesHistoryEntry &due : poster.entries()) {
            QCOMPARE(due.VchDate, joiningDate);
            QCOMPARE(due.ConcessionID, feeTemplate);
            QCOMPARE(due.VchNo, QString::number(result.feesJoiningNo));
        }
        const db::Recordset stored = company.query(
            u"SELECT VchDate, FromDate, ClosingDate FROM tblFeesJoining ORDER BY FeesID"_qs);
        QCOMPARE(db::toDate(stored.value(0, u"VchDate"_qs)), QDate(2021, 5, 20));
        QCOMPARE(db::toDate(stored.value(0, u"FromDate"_qs)), joiningDate);
        QCOMPARE(db::toDate(stored.value(0, u"ClosingDate"_qs)),
                 closingDate.isValid() ? closingDate : QDate(1900, 1, 1));
    }

    // Into a class semester without members, a save without the semester dates writes
    // nothing; with them the class semester is created with class teacher 1, the chosen
    // structure, and a bus period clamped to the semester. The next student takes its terms
    // and the next roll number of the class, and with no structure joins no fees.
    void aNewClassSemesterNeedsItsDatesAndTakesTeacherOne()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        QVERIFY(!ReadSemesterTerms(company, BScClass, Sem1));
        const std::optional<ClassPeriod> period = ReadClassPeriod(company, BScClass);
        QVERIFY(period);
        QCOMPARE(period->start, YearStart);
        QCOMPARE(period->end, YearEnd);

        JoinRequest request = withBus(arunJoins(), QDate(2021, 5, 1), QDate(2022, 6, 30)); // both outside the semester
        request.semStartDate = QDate();
        request.semEndDate = QDate();
        QVERIFY(joined(company, request).needsSemesterDates);
        QCOMPARE(test::rowCount(company, u"tblClassStudents"_qs), qint64(0));
        QCOMPARE(test::auditRowCount(company), qint64(0));
        QVERIFY(poster.postings().isEmpty());

        request.semStartDate = YearStart;
        request.semEndDate = QDate(2021, 11, 30);
        request.feeConcessionId = FeeTemplate;
        request.busConcessionId = BusTemplate;
        request.feeConcessionName = u"SIBLING"_qs;
        request.busConcessionName = u"BUS HALF"_qs;
        const JoinResult first = joined(company, request);
        QVERIFY(!first.needsSemesterDates);
        QCOMPARE(memberRows(company), QStringList{u"1:1:1:%1:1:1:9:10"_qs.arg(first.feesJoiningId)});
        const std::optional<SemesterTerms> terms = ReadSemesterTerms(company, BScClass, Sem1);
        QVERIFY(terms);
        QCOMPARE(terms->semStartDate, YearStart);
        QCOMPARE(terms->semEndDate, QDate(2021, 11, 30));
        QCOMPARE(test::rowTexts(company, u"SELECT CourseID, SemesterID FROM tblStudent WHERE StudentID = ?"_qs, {Arun}),
                 QStringList{u"1:1"_qs});
        const db::Recordset bus = company.query(u"SELECT FromDate, ToDate FROM tblBusJoining"_qs);
        QCOMPARE(db::toDate(bus.value(0, u"FromDate"_qs)), YearStart);
        QCOMPARE(db::toDate(bus.value(0, u"ToDate"_qs)), QDate(2021, 11, 30));
        QCOMPARE(sorted(test::auditActions(company)),
                 sorted({u"Created Auto Class Join BSc(21/22)"_qs, u"Updated Student From Auto Join "_qs,
                         u"Created Auto FeesJoining 1 Of VchtypeID 27 and Vchtype FeesJoining"_qs,
                         u"Created Auto BusJoining 1 Of Vchtype BusJoining"_qs}));
        for (const test::AuditRow &row : test::auditRows(company))
            if (row.action.startsWith(u"Created Auto FeesJoining"_qs))
                QCOMPARE(row.newData,
                         u"VchNo 1 VchDate 20-May-2021 AdmissionNo 101 Class BSc(21/22) Fees Structure"
                         " GENERAL 2021 Cencession Template SIBLING"_qs);

        JoinRequest second = arunJoins();
        second.studentId = Bindu;
        second.defaultFsId = 0;
        const JoinResult next = joined(company, second);
        QCOMPARE(next.feesJoiningId, qint64(0));
        QCOMPARE(memberRows(company),
                 (QStringList{u"1:1:1:%1:1:1:9:10"_qs.arg(first.feesJoiningId), u"2:2:2:0:1:1:0:0"_qs}));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ?"_qs, {Bindu}),
                 qint64(0));
    }

    // A member whose class semester carries no default structure gives the new one the chosen
    // structure; one that carries a structure keeps it.
    void theDefaultStructureIsTheClassSemesters_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("none stored") << qint64(-1) << GeneralStructure;
        QTest::newRow("a structure stored") << StaffStructure << StaffStructure;
    }
    void theDefaultStructureIsTheClassSemesters()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, expected);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        addMember(company, Bindu, stored);
        joined(company, arunJoins());
        QCOMPARE(test::countOf(company, u"SELECT DefFeeID FROM tblClassStudents WHERE StudentID = ?"_qs, {Arun}),
                 expected);
        // The existing semester's terms: Beena's class, its end in November, roll number 2.
        QCOMPARE(test::rowTexts(company,
                                u"SELECT RollNUmber, ClassTeacherID FROM tblClassStudents WHERE StudentID = ?"_qs,
                                {Arun}),
                 QStringList{u"2:2"_qs});
    }

    // The bus box ticked without a default structure still writes the bus joining and its
    // dues: one a month from June to March, less the bus template's concession, in a new
    // voucher dated the bus from-date.
    void aBusWithoutAStructureIsJoinedWithTenDues()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        addMember(company, Bindu, -1);
        JoinRequest request = withBus(arunJoins(), QDate(2021, 6, 20));
        request.defaultFsId = 0;
        request.structureListHasItems = false;
        request.busConcessionId = BusTemplate;
        const JoinResult result = joined(company, request);

        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(0));
        QCOMPARE(result.busJoiningId, qint64(1));
        QCOMPARE(dues(poster, u"1"_qs), sorted(monthly(BusFees, YearStart, 10, 300)));
        for (const FeesHistoryEntry &due : poster.entries()) {
            QCOMPARE(due.VchTypeID, qint64(26));
            QCOMPARE(due.FJVchtypeID, qint64(26));
            QCOMPARE(due.FSID, result.busJoiningId);
            QCOMPARE(due.CCID, qint64(3));
            QCOMPARE(due.ConcessionPer, 50.0);
            QCOMPARE(due.Period, u"Monthly"_qs);
        }
        QCOMPARE(
            test::rowTexts(company,
                           u"SELECT VchID, VchNo, SlNo, StudentID, RouteID, BusStopID, CarrierIDFN, CarrierIDAN, Fees,"
                           " VchtypeID, FeesID, CCID, ConcessionID FROM tblBusJoining"_qs),
            QStringList{u"1:1:1:1:4:6:8:8:600:26:1:3:10"_qs});
        const db::Recordset bus = company.query(u"SELECT VchDate FROM tblBusJoining"_qs);
        QCOMPARE(db::toDate(bus.value(0, u"VchDate"_qs)), QDate(2021, 6, 20));
    }

    // A class semester that has a bus-joining voucher takes the student into it, with SlNo 1,
    // its number, date and voucher type.
    void theClassSemestersBusVoucherTakesTheStudent()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        addMember(company, Bindu, -1);
        // Bindu's row of the voucher, as the row the join reads (its id, number, date and type):
        // the recording poster stands in for the fee link here, and a bus-joining save would add
        // its own dues to those the join posts.
        insert(company, "tblBusJoining",
               {{"VchID", 7},
                {"VchNo", 3},
                {"VchDate", QDate(2021, 6, 10)},
                {"VchtypeID", 40},
                {"ClassID", BScClass},
                {"SemesterID", Sem1},
                {"StudentID", Bindu},
                {"SlNo", 1}});
        const JoinResult result = joined(company, withBus(arunJoins()));
        QCOMPARE(result.busJoiningId, qint64(7));
        QCOMPARE(result.busJoiningNo, qint64(3));
        QCOMPARE(test::rowTexts(company,
                                u"SELECT VchID, VchNo, SlNo, VchtypeID FROM tblBusJoining WHERE StudentID = ?"_qs,
                                {Arun}),
                 QStringList{u"7:3:1:26"_qs});
        const db::Recordset bus = company.query(u"SELECT VchDate FROM tblBusJoining WHERE StudentID = ?"_qs, {Arun});
        QCOMPARE(db::toDate(bus.value(0, u"VchDate"_qs)), QDate(2021, 6, 10));
        int busDues = 0;
        for (const FeesHistoryEntry &due : poster.entries())
            if (due.FeesID == BusFees) {
                ++busDues;
                QCOMPARE(due.VchTypeID, qint64(40));
                QCOMPARE(due.RefNO, u"7"_qs);
                QCOMPARE(due.VchNo, u"3"_qs);
            }
        QCOMPARE(busDues, 10);
    }

    // Whatever fails inside the save takes everything with it: a refused due, or a second
    // joining of the student with the same structure, which the joinings' unique index
    // refuses; the first join stays as it was.
    void aFailureRollsTheWholeJoinBack()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster;
        poster.refuseWhen([](const FeesHistoryEntry &due) -> std::optional<QString> {
            if (due.FeesID == BusFees && due.DueDate == u"August/2021"_qs)
                return u"Cost centre not identified."_qs;
            return std::nullopt;
        });
        const std::optional<test::Told> told = test::thrown<FeesPostingRefused>(
            [&] { joined(company, withBus(arunJoins())); });
        QVERIFY(told);
        QCOMPARE(told->text, u"Cost centre not identified."_qs);
        for (const char *table : {"tblClassStudents", "tblFeesJoining", "tblBusJoining", "tbluserlog"})
            QCOMPARE(test::rowCount(company, QLatin1String(table)), qint64(0));
        QCOMPARE(test::rowTexts(company, u"SELECT SemesterID FROM tblStudent WHERE StudentID = ?"_qs, {Arun}),
                 QStringList{u"-"_qs});

        poster.refuseWhen({});
        joined(company, arunJoins());
        const QStringList members = memberRows(company);
        const QStringList joinings = joiningRows(company);
        const qint64 audit = test::auditRowCount(company);
        std::optional<db::ErrorKind> kind;
        try {
            joined(company, withBus(arunJoins()));
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional<db::ErrorKind>(db::ErrorKind::UniqueViolation));
        QCOMPARE(memberRows(company), members);
        QCOMPARE(joiningRows(company), joinings);
        QCOMPARE(test::auditRowCount(company), audit);
    }

    // Without fee routines a join that has dues to post is refused before anything is
    // written; one without dues does not need them.
    void withoutFeeRoutinesOnlyAJoinWithoutDuesIsWritten()
    {
        db::Connection &company = *m_company;
        addMember(company, Bindu, -1);
        JoinRequest bus = withBus(arunJoins());
        bus.defaultFsId = 0;
        {
            db::Transaction transaction(company);
            QVERIFY(test::thrown<FeesNotAvailable>([&] { JoinStudent(transaction, bus); }));
            transaction.commit();
        }
        QCOMPARE(test::rowCount(company, u"tblClassStudents"_qs), qint64(1));
        QCOMPARE(test::auditRowCount(company), qint64(0));

        JoinRequest plain = arunJoins();
        plain.defaultFsId = 0;
        joined(company, plain);
        QCOMPARE(test::rowCount(company, u"tblClassStudents"_qs), qint64(2));
    }

    // Workstations joining students into one class at once read the roll number inside their
    // own save: no two members share one, nor two fees joinings a VchID.
    void workstationsJoiningAtOnceNeverShareARollNumber()
    {
        constexpr int Workstations = 4;
        QMutex mutex;
        int posted = 0;
        FeeLink::setPostFeesHistory([&](db::Transaction &, const FeesHistoryEntry &, FeesPosting) {
            QMutexLocker lock(&mutex);
            ++posted;
        });
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            JoinRequest request = arunJoins();
            request.studentId = number;
            db::Transaction transaction(*own);
            JoinStudent(transaction, request);
            QThread::usleep(100); // another workstation's save gets its turn to interleave
            transaction.commit();
        });
        FeeLink::setPostFeesHistory({});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        db::Connection &company = *m_company;
        QCOMPARE(test::rowTexts(company, u"SELECT RollNUmber FROM tblClassStudents ORDER BY RollNUmber"_qs),
                 (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(DISTINCT VchID) FROM tblFeesJoining"_qs), qint64(Workstations));
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM tblClassStudents m WHERE NOT EXISTS (SELECT 1 FROM"
                               " tblFeesJoining j WHERE j.VchID = m.FeesJoiningID AND j.StudentID = m.StudentID)"_qs),
                 qint64(0));
        QCOMPARE(posted, Workstations * 14);
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(ClassJoiningTest)
#include "tst_classjoining.moc"
