#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "JoiningFixture.h"
#include "RecordingFeePoster.h"
#include "Rows.h"
#include "SavedDocuments.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeesHistory.h"
#include "fees/FeesJoinings.h"
#include "fees/StudentHistorySave.h"
#include "students/Admissions.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::fees::StudentHistorySave;
using namespace tavrin::test::classschool;
using students::FeesHistoryEntry;
using test::joinings::head;

namespace {

constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 NoSuchStudent = 99;
constexpr qint64 BusFees = 1;
constexpr qint64 BusCostCentre = 3;
// Concession templates on the bus fee: half, 100 off, more than the fee; and one with no bus
// line at all.
constexpr qint64 BusHalf = 10;
constexpr qint64 BusHundredOff = 11;
constexpr qint64 BusFree = 12;
constexpr qint64 TuitionOnly = 13;
// A second voucher type of the bus-joining kind: its joinings are numbered apart.
constexpr qint64 OtherBusJoiningType = 126;
const QDate WorkingDate(2021, 9, 1);

// Arun's save in BSc(21/22) SEM 1 on 1 September: remarks, a GENERAL 2021 joining of tuition
// and admission from September (the library not joined), and two bus lines at 600 and 700 a
// month: mid-September to mid-November, and January to February. Ten joining dues (nine
// months of tuition and the admission) and five bus dues.
HistorySave arunsSave()
{
    HistorySave save;
    save.studentId = Arun;
    save.classId = BScClass;
    save.semesterId = Sem1;
    save.division = u"A"_qs;
    save.awards = u"Science fair, first"_qs;
    save.teacherRemark = u"Works hard"_qs;
    save.parentRemark = u"Thanks to the teachers' care"_qs;
    save.newJoining = test::joinings::generalJoining(
        Arun, WorkingDate,
        {head(Tuition, WorkingDate), head(Admission, WorkingDate), head(Library, WorkingDate, "NO")});
    save.busLines = {{.fromDate = QDate(2021, 9, 15),
                      .toDate = QDate(2021, 11, 15),
                      .fees = 600,
                      .routeId = 4,
                      .busStopId = 6,
                      .carrierIdFn = 8,
                      .carrierIdAn = 9},
                     {.fromDate = QDate(2022, 1, 1),
                      .toDate = QDate(2022, 2, 28),
                      .fees = 700,
                      .routeId = 5,
                      .busStopId = 7,
                      .carrierIdFn = 9,
                      .carrierIdAn = 8}};
    save.concessionId = BusHalf;
    save.workingDate = WorkingDate;
    save.userName = u"ADMIN"_qs;
    return save;
}

QList<FeesHistoryEntry> ofKind(const QList<FeesHistoryEntry> &entries, qint64 kind)
{
    QList<FeesHistoryEntry> kept;
    for (const FeesHistoryEntry &entry : entries)
        if (entry.FJVchtypeID == kind)
            kept.append(entry);
    return kept;
}

// "DueDate:Amountd" of the bus dues, in posting order.
QStringList busDues(const QList<FeesHistoryEntry> &entries)
{
    QStringList dues;
    for (const FeesHistoryEntry &entry : ofKind(entries, 26))
        dues.append(entry.DueDate + u':' + QString::number(entry.Amountd));
    return dues;
}

// The membership's joining in each semester of BSc(21/22), "semester:FeesJoiningID".
QStringList membershipJoinings(db::Connection &company)
{
    return test::rowTexts(company,
                          u"SELECT SemesterID, FeesJoiningID FROM tblClassStudents WHERE StudentID = ? AND ClassID = ?"
                          " ORDER BY SemesterID"_qs,
                          {Arun, BScClass});
}

QByteArray storedPicture(db::Connection &company, qint64 studentId)
{
    return students::Admissions::ReadStudentPhoto(company, studentId);
}

QString photoPathOf(db::Connection &company, qint64 studentId)
{
    return company.scalar(u"SELECT PhotoPath FROM tblStudent WHERE StudentID = ?"_qs, {studentId}).toString();
}

} // namespace

// What the student history window writes: one field of the details at a time, the photo, and
// its Save with the new joining, the bus lines and their dues.
class StudentHistorySaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        for (const char *table :
             {"tblImageData", "tblFeesJoining", "tblBusJoining", "tblFeesHistory", "tblClassStudents"})
            m_company->execute(u"DELETE FROM "_qs + QLatin1String(table));
        // Arun is a member of both semesters of BSc(21/22), neither naming a joining yet.
        test::joinings::enrol(*m_company, Arun, BScClass, Sem1);
        test::joinings::enrol(*m_company, Arun, BScClass, Sem2);
        m_company->execute(u"UPDATE tblStudent SET Awards = NULL, TeacherRemark = NULL, ParentRemark = NULL"_qs);
        m_company->execute(u"UPDATE tblStudent SET PhotoPath = NULL, Address = NULL, PhoneNo = NULL, PhoneNo1 = NULL,"
                           " PhoneNo2 = NULL, Email = NULL"_qs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(u"HISTORYSAVE"_qs);
        fill(*m_company);
        db::Transaction transaction(*m_company);
        const struct
        {
            qint64 id;
            qint64 head;
            double percentage;
            double amount;
        } concessions[] = {{BusHalf, BusFees, 50, 0},
                           {BusHundredOff, BusFees, 0, 100},
                           {BusFree, BusFees, 0, 800},
                           {TuitionOnly, Tuition, 0, 100}};
        for (const auto &c : concessions)
            insert(*m_company, "tblConcessionTemplate",
                   {{"ConcessionID", c.id},
                    {"ConcessionName", QString::number(c.id)},
                    {"FeesID", c.head},
                    {"ConcessionPer", c.percentage},
                    {"ConcessionAmt", c.amount}});
        m_company->execute(u"UPDATE tblFees SET CCID = ? WHERE FeesID = ?"_qs, {BusCostCentre, BusFees});
        insert(*m_company, "tblVchType",
               {{"VchTypeID", OtherBusJoiningType}, {"VchType", "BUS JOINING 2"}, {"ParentID", 26}});
        transaction.commit();
    }
    void cleanupTestCase() { m_shared.close(); }

    // Each of the grid's seven fields writes its own column of this student only, the text as
    // typed: an apostrophe stays one, a line break stays in the address.
    void eachDetailIsStoredAsTypedInItsColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("admission number") << u"AdmissionNo"_qs << u"101A"_qs;
        QTest::newRow("name with an apostrophe") << u"StudentName"_qs << u"Arun O'Neil"_qs;
        QTest::newRow("address over two lines") << u"Address"_qs << u"12 Hill Road\nKochi"_qs;
        QTest::newRow("phone") << u"PhoneNo"_qs << u"0484 2345"_qs;
        QTest::newRow("first mobile") << u"PhoneNo1"_qs << u"98470 11111"_qs;
        QTest::newRow("second mobile") << u"PhoneNo2"_qs << u"98470 22222"_qs;
        QTest::newRow("email") << u"Email"_qs << u"o'neil@school.in"_qs;
    }
    void eachDetailIsStoredAsTypedInItsColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        db::Connection &company = *m_company;
        const std::optional<DetailField> field = FieldNamed(column);
        QVERIFY(field);
        QCOMPARE(ColumnOf(*field), column);
        const QString select = u"SELECT StudentName, AdmissionNo, Address, PhoneNo, PhoneNo1, PhoneNo2, Email"
                               " FROM tblStudent WHERE StudentID = ?"_qs;
        const QStringList bindusBefore = test::rowTexts(company, select, {Bindu});

        db::Transaction transaction(company);
        QVERIFY(UpdateDetail(transaction, Arun, *field, value));
        transaction.commit();

        const db::Recordset arun = company.query(u"SELECT * FROM tblStudent WHERE StudentID = ?"_qs, {Arun});
        QCOMPARE(arun.value(0, column).toString(), value);
        QCOMPARE(test::rowTexts(company, select, {Bindu}), bindusBefore);
        m_company->execute(u"UPDATE tblStudent SET StudentName = ?, AdmissionNo = ? WHERE StudentID = ?"_qs,
                           {u"Arun"_qs, u"101"_qs, Arun});
    }

    // The column comes from the seven fields only: another column of the student, or a text
    // made to reach further, names no field.
    void onlyTheSevenFieldsAreColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("the photo path") << u"PhotoPath"_qs;
        QTest::newRow("a remark") << u"TeacherRemark"_qs;
        QTest::newRow("a statement") << u"StudentName='x', Deactive"_qs;
        QTest::newRow("nothing") << QString();
    }
    void onlyTheSevenFieldsAreColumns()
    {
        QFETCH(QString, column);
        QVERIFY(!FieldNamed(column));
    }

    // No student of that id: nothing is updated, and the window is told so.
    void aDetailOfNoStudentUpdatesNothing()
    {
        db::Transaction transaction(*m_company);
        QVERIFY(!UpdateDetail(transaction, NoSuchStudent, DetailField::StudentName, u"Nobody"_qs));
    }

    // The photo's path goes on the student and its bytes into his picture row, named by his
    // admission number: made the first time, taken again the next (one row, the new bytes).
    // Without bytes only the path is stored.
    void aPhotoIsStoredWithItsPath()
    {
        db::Connection &company = *m_company;
        for (const QByteArray &picture : {QByteArray("first picture"), QByteArray("second picture")}) {
            db::Transaction transaction(company);
            QVERIFY(UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/photos/arun.jpg"_qs, picture));
            transaction.commit();
            QCOMPARE(storedPicture(company, Arun), picture);
        }
        QCOMPARE(photoPathOf(company, Arun), u"C:/photos/arun.jpg"_qs);
        QCOMPARE(test::rowTexts(company, u"SELECT TemplateID, ImageName, SourceWindow FROM tblImageData"_qs),
                 QStringList{u"1:101:STUDENT"_qs});

        db::Transaction transaction(company);
        QVERIFY(UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/photos/new.jpg"_qs, {}));
        transaction.commit();
        QCOMPARE(photoPathOf(company, Arun), u"C:/photos/new.jpg"_qs);
        QCOMPARE(storedPicture(company, Arun), QByteArray("second picture"));

        db::Transaction none(company);
        QVERIFY(!UpdatePhoto(none, NoSuchStudent, u"999"_qs, u"C:/x.jpg"_qs, QByteArray("bytes")));
        none.commit();
        QCOMPARE(test::rowCount(company, u"tblImageData"_qs), qint64(1));
    }

    // A picture the database refuses, whether the student has a picture row already or not,
    // fails the update as a whole: the path stays, the old picture stays.
    void aFailedPhotoWritesNothing_data()
    {
        QTest::addColumn<bool>("hadPicture");
        QTest::newRow("no picture yet: the new row is refused") << false;
        QTest::newRow("a picture: its update is refused") << true;
    }
    void aFailedPhotoWritesNothing()
    {
        QFETCH(bool, hadPicture);
        db::Connection &company = *m_company;
        company.execute(u"UPDATE tblStudent SET PhotoPath = ? WHERE StudentID = ?"_qs, {u"C:/old.jpg"_qs, Arun});
        if (hadPicture) {
            db::Transaction transaction(company);
            students::Admissions::StoreStudentPhoto(transaction, Arun, u"101"_qs, QByteArray("old picture"));
            transaction.commit();
        }
        const QString refused = u"NEW.SourceWindow = 'STUDENT'"_qs;
        test::InjectedFailure failure = hadPicture
            ? test::InjectedFailure::whenRowUpdated(company, u"tblImageData"_qs, refused)
            : test::InjectedFailure::whenRow(company, u"tblImageData"_qs, refused);

        {
            db::Transaction transaction(company);
            QVERIFY(test::thrown<db::DbError>(
                [&] { UpdatePhoto(transaction, Arun, u"101"_qs, u"C:/new.jpg"_qs, QByteArray("new picture")); }));
        }
        failure.clear();

        QCOMPARE(photoPathOf(company, Arun), u"C:/old.jpg"_qs);
        QCOMPARE(storedPicture(company, Arun), hadPicture ? QByteArray("old picture") : QByteArray());
        QCOMPARE(test::rowCount(company, u"tblImageData"_qs), qint64(hadPicture ? 1 : 0));
    }

    // Every due of the save goes through the fee link carrying what it belongs to: the chosen
    // class semester; the joining's dues the structure, the new joining and kind 27; each bus
    // line's dues the bus-joining voucher, fee head 1 and its cost centre, and kind 26. The
    // real poster takes every one of them.
    void everyDueCarriesItsJoining()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster(&fees::mdlFees::PostFeesHistory);
        HistorySave save = arunsSave();
        const qint64 busVoucher = saved(save);
        const qint64 joining = save.newJoining->vchId;
        QVERIFY(joining > 0);

        // The window's check before the save reads the same cost centre.
        QCOMPARE(BusFeesCostCentre(company), BusCostCentre);
        const QList<FeesHistoryEntry> entries = poster.entries();
        QCOMPARE(entries.size(), 15);
        for (const FeesHistoryEntry &due : entries) {
            QCOMPARE(due.StudentID, Arun);
            QCOMPARE(due.ClassID, BScClass);
            QCOMPARE(due.SemesterID, Sem1);
            QVERIFY(due.FJVchtypeID == 26 || due.FJVchtypeID == 27);
        }
        const QList<FeesHistoryEntry> joiningDues = ofKind(entries, 27);
        QCOMPARE(joiningDues.size(), 10);
        for (const FeesHistoryEntry &due : joiningDues) {
            QCOMPARE(due.VchTypeID, qint64(27));
            QCOMPARE(due.FSID, GeneralStructure);
            QCOMPARE(due.FineFSID, GeneralStructure);
            QCOMPARE(due.FJID, joining);
            QCOMPARE(due.RefNO, QString::number(joining));
        }
        for (const FeesHistoryEntry &due : ofKind(entries, 26)) {
            QCOMPARE(due.VchTypeID, qint64(26));
            QCOMPARE(due.FeesID, BusFees);
            QCOMPARE(due.CCID, BusCostCentre);
            QCOMPARE(due.FSID, busVoucher);
            QCOMPARE(due.FineFSID, busVoucher);
            QCOMPARE(due.FJID, busVoucher);
            QCOMPARE(due.RefNO, QString::number(busVoucher));
            QCOMPARE(due.VchDate, WorkingDate);
            QCOMPARE(due.FeesDate, due.FeesDueDate);
            QCOMPARE(due.FeesDate.day(), 1);
        }
        // Both lines, each a due a month from its from-date's month to its to-date's, at half
        // the fee as the template's bus line says.
        QCOMPARE(busDues(entries),
                 (QStringList{u"September/2021:300"_qs, u"October/2021:300"_qs, u"November/2021:300"_qs,
                              u"January/2022:350"_qs, u"February/2022:350"_qs}));
        QCOMPARE(test::rowTexts(company,
                                u"SELECT FJVchtypeID, COUNT(*), SUM(Amountd) FROM tblFeesHistory WHERE StudentID = ?"
                                " GROUP BY FJVchtypeID ORDER BY FJVchtypeID"_qs,
                                {Arun}),
                 (QStringList{u"26:5:1600"_qs, u"27:10:14000"_qs}));
    }

    // The rows the save leaves: the remarks as typed; the joining of the joined heads under
    // the next number of the fees-joining series, its older identity columns the same; each
    // bus line under the voucher with the older columns the same and the template's bus
    // concession; the new joining named by the chosen class semester's membership only.
    void theSaveWritesTheJoiningTheBusLinesAndTheRemarks()
    {
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster(&fees::mdlFees::PostFeesHistory);
        // Bindu's joining, saved under id 40 and number 6 so that the next id and number differ.
        fees::FeesJoinings::Joining bindus = test::joinings::generalJoining(Bindu, WorkingDate,
                                                                            {head(Tuition, WorkingDate)});
        bindus.vchId = 40;
        bindus.vchNo = 6;
        test::saved::feesJoining(company, bindus);
        HistorySave save = arunsSave();
        const qint64 busVoucher = saved(save);

        QCOMPARE(save.newJoining->vchId, qint64(41));
        QCOMPARE(save.newJoining->vchNo, qint64(7));
        QCOMPARE(test::rowTexts(company,
                                u"SELECT Awards, TeacherRemark, ParentRemark FROM tblStudent WHERE StudentID = ?"_qs,
                                {Arun}),
                 QStringList{u"Science fair, first:Works hard:Thanks to the teachers' care"_qs});
        QCOMPARE(test::rowTexts(company,
                                u"SELECT FeesID, VchNo, FeesJID, VchtypeID, ClassID, SemesterID FROM tblFeesJoining"
                                " WHERE StudentID = ? ORDER BY FeesID"_qs,
                                {Arun}),
                 (QStringList{u"2:7:41:27:1:1"_qs, u"3:7:41:27:1:1"_qs}));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ? AND FJDate = ?"_qs,
                               {Arun, WorkingDate}),
                 qint64(2));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblBusJoining WHERE StudentID = ?"_qs, {Arun}),
                 qint64(2));
        const db::Recordset bus = company.query(
            u"SELECT VchID, BusJoiningID, VchNo, JoiningNo, VchDate, BusJoiningDate, SemesterID, Fees, RouteID,"
            " BusStopID, CarrierIDFN, CarrierIDAN, ConcessionPer, ConcessionID, CCID, VchtypeID, FeesID"
            " FROM tblBusJoining WHERE StudentID = ? ORDER BY FromDate"_qs,
            {Arun});
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(bus.value(r, u"VchID"_qs).toLongLong(), busVoucher);
            QCOMPARE(bus.value(r, u"BusJoiningID"_qs).toLongLong(), busVoucher);
            QCOMPARE(bus.value(r, u"JoiningNo"_qs).toLongLong(), bus.value(r, u"VchNo"_qs).toLongLong());
            QCOMPARE(db::toDate(bus.value(r, u"VchDate"_qs)), WorkingDate);
            QCOMPARE(db::toDate(bus.value(r, u"BusJoiningDate"_qs)), WorkingDate);
            QCOMPARE(bus.value(r, u"SemesterID"_qs).toLongLong(), Sem1);
            QCOMPARE(bus.value(r, u"ConcessionPer"_qs).toDouble(), 50.0);
            QCOMPARE(bus.value(r, u"ConcessionID"_qs).toLongLong(), BusHalf);
            QCOMPARE(bus.value(r, u"CCID"_qs).toLongLong(), BusCostCentre);
            QCOMPARE(bus.value(r, u"VchtypeID"_qs).toLongLong(), qint64(26));
            QCOMPARE(bus.value(r, u"FeesID"_qs).toLongLong(), BusFees);
        }
        QCOMPARE(test::rowTexts(company,
                                u"SELECT Fees, RouteID, BusStopID, CarrierIDFN, CarrierIDAN FROM tblBusJoining"
                                " WHERE StudentID = ? ORDER BY FromDate"_qs,
                                {Arun}),
                 (QStringList{u"600:4:6:8:9"_qs, u"700:5:7:9:8"_qs}));
        QCOMPARE(membershipJoinings(company), (QStringList{u"1:41"_qs, u"2:0"_qs}));
    }

    // The bus lines join the chosen class semester's bus-joining voucher when it has one, not
    // another semester's of the class; otherwise a new voucher, numbered after every other,
    // dated the working date. The dues carry the voucher's date.
    void busLinesJoinTheChosenSemestersVoucher_data()
    {
        QTest::addColumn<bool>("semesterHasOne");
        QTest::addColumn<qint64>("expectedVoucher");
        QTest::addColumn<qint64>("expectedNumber");
        QTest::addColumn<QDate>("expectedDate");
        QTest::newRow("only another semester's voucher: a new one") << false << qint64(3) << qint64(2) << WorkingDate;
        QTest::newRow("the chosen semester's voucher") << true << qint64(2) << qint64(1) << QDate(2021, 6, 10);
    }
    void busLinesJoinTheChosenSemestersVoucher()
    {
        QFETCH(bool, semesterHasOne);
        QFETCH(qint64, expectedVoucher);
        QFETCH(qint64, expectedNumber);
        QFETCH(QDate, expectedDate);
        db::Connection &company = *m_company;
        // Bindu's June on the bus, saved by the bus-joining window for a class semester under a
        // voucher type: ids run over the table, numbers by voucher type.
        const auto bindusJoining = [&](qint64 classId, qint64 semesterId, qint64 vchTypeId) {
            test::joinings::enrol(company, Bindu, classId, semesterId);
            fees::BusJoiningSave::Joining joining;
            joining.vchNo = 1;
            joining.vchDate = QDate(2021, 6, 10);
            joining.vchTypeId = vchTypeId;
            joining.classId = classId;
            joining.semesterId = semesterId;
            joining.rows = {{.studentId = Bindu,
                             .admissionNo = u"102"_qs,
                             .studentName = u"Bindu"_qs,
                             .fromDate = QDate(2021, 6, 1),
                             .toDate = QDate(2021, 6, 30),
                             .routeId = 4,
                             .busStopId = 6,
                             .carrierIdFn = 8,
                             .carrierIdAn = 9,
                             .fee = 500}};
            test::RecordingFeePoster realPoster(&fees::mdlFees::PostFeesHistory);
            fees::BusJoiningSave::Check(company, joining);
            db::Transaction transaction(company);
            const fees::BusJoiningSave::Saved saved = fees::BusJoiningSave::Save(transaction, joining);
            transaction.commit();
            return saved.vchId;
        };
        QCOMPARE(bindusJoining(BComClass, Sem1, OtherBusJoiningType), qint64(1));
        if (semesterHasOne)
            QCOMPARE(bindusJoining(BScClass, Sem1, 26), qint64(2));
        QCOMPARE(bindusJoining(BScClass, Sem2, 26), semesterHasOne ? qint64(3) : qint64(2));
        test::RecordingFeePoster poster;
        HistorySave save = arunsSave();
        save.newJoining.reset();
        QCOMPARE(saved(save), expectedVoucher);

        QCOMPARE(test::rowTexts(company, u"SELECT VchID, VchNo FROM tblBusJoining WHERE StudentID = ?"_qs, {Arun}),
                 (QStringList(2, QString::number(expectedVoucher) + u':' + QString::number(expectedNumber))));
        for (const FeesHistoryEntry &due : poster.entries()) {
            QCOMPARE(due.FJID, expectedVoucher);
            QCOMPARE(due.VchDate, expectedDate);
        }
    }

    // The bus concession is the chosen template's bus line: a percentage, an amount, none
    // when the template has no bus line; a concession above the fee leaves nothing owed
    // rather than a credit.
    void theBusConcessionIsTheTemplatesBusLine_data()
    {
        QTest::addColumn<qint64>("concessionId");
        QTest::addColumn<double>("firstLineDue");
        QTest::newRow("no template") << qint64(0) << 600.0;
        QTest::newRow("half") << BusHalf << 300.0;
        QTest::newRow("100 off") << BusHundredOff << 500.0;
        QTest::newRow("no bus line in the template") << TuitionOnly << 600.0;
        QTest::newRow("more than the fee") << BusFree << 0.0;
    }
    void theBusConcessionIsTheTemplatesBusLine()
    {
        QFETCH(qint64, concessionId);
        QFETCH(double, firstLineDue);
        test::RecordingFeePoster poster;
        HistorySave save = arunsSave();
        save.newJoining.reset();
        save.busLines.removeLast();
        save.concessionId = concessionId;
        saved(save);
        QStringList expected;
        for (const char *month : {"September/2021", "October/2021", "November/2021"})
            expected.append(QLatin1String(month) + u':' + QString::number(firstLineDue));
        QCOMPARE(busDues(poster.entries()), expected);
    }

    // Without a structure chosen, or with no head joined, no joining is written and no
    // joining due posted: the remarks and the bus lines are saved alone.
    void withoutAJoiningTheRestIsSaved_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("no new joining") << 0;
        QTest::newRow("no structure chosen") << 1;
        QTest::newRow("no head joined") << 2;
    }
    void withoutAJoiningTheRestIsSaved()
    {
        QFETCH(int, how);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster(&fees::mdlFees::PostFeesHistory);
        HistorySave save = arunsSave();
        if (how == 0)
            save.newJoining.reset();
        else if (how == 1)
            save.newJoining->fsId = 0;
        else
            for (fees::FeesJoinings::JoinedHead &joined : save.newJoining->heads)
                joined.joined = u"NO"_qs;
        saved(save);

        QCOMPARE(test::rowCount(company, u"tblFeesJoining"_qs), qint64(0));
        // Nor is a joining number taken for it.
        if (save.newJoining)
            QCOMPARE(save.newJoining->vchId, qint64(0));
        QVERIFY(ofKind(poster.entries(), 27).isEmpty());
        QCOMPARE(ofKind(poster.entries(), 26).size(), 5);
        QCOMPARE(test::rowCount(company, u"tblBusJoining"_qs), qint64(2));
        QCOMPARE(membershipJoinings(company), (QStringList{u"1:0"_qs, u"2:0"_qs}));
        QCOMPARE(company.scalar(u"SELECT Awards FROM tblStudent WHERE StudentID = ?"_qs, {Arun}).toString(),
                 save.awards);
    }

    // A due the poster refuses, the joining's first or last, a bus line's first or the last
    // of all, fails the whole save with the poster's text: no joining, no bus line, no due,
    // no remark, and the membership names no joining.
    void aRefusedDueRollsBackTheWholeSave_data()
    {
        QTest::addColumn<int>("refusedAt");
        QTest::newRow("the joining's first due") << 1;
        QTest::newRow("the joining's last due") << 10;
        QTest::newRow("the first bus due") << 11;
        QTest::newRow("the second line's last bus due") << 15;
    }
    void aRefusedDueRollsBackTheWholeSave()
    {
        QFETCH(int, refusedAt);
        db::Connection &company = *m_company;
        test::RecordingFeePoster poster(&fees::mdlFees::PostFeesHistory);
        poster.refuseAt(refusedAt, u"Semester not identified. Please try again."_qs);
        HistorySave save = arunsSave();
        {
            db::Transaction transaction(company);
            const std::optional<test::Told> told = test::thrown<students::FeesPostingRefused>(
                [&] { SaveStudentHistory(transaction, save); });
            QVERIFY(told);
            QCOMPARE(told->text, u"Semester not identified. Please try again."_qs);
        }
        QCOMPARE(poster.entries().size(), refusedAt - 1);
        for (const char *table : {"tblFeesJoining", "tblBusJoining", "tblFeesHistory"})
            QCOMPARE(test::rowCount(company, QString::fromLatin1(table)), qint64(0));
        QCOMPARE(test::rowTexts(company,
                                u"SELECT Awards, TeacherRemark, ParentRemark FROM tblStudent WHERE StudentID = ?"_qs,
                                {Arun}),
                 QStringList{u"-:-:-"_qs});
        QCOMPARE(membershipJoinings(company), (QStringList{u"1:0"_qs, u"2:0"_qs}));
    }

private:
    // Saves and commits; the bus-joining voucher of the bus lines (0 without one).
    qint64 saved(HistorySave &save)
    {
        db::Transaction transaction(*m_company);
        SaveStudentHistory(transaction, save);
        transaction.commit();
        if (save.busLines.isEmpty())
            return 0;
        return m_company->scalar(u"SELECT MAX(VchID) FROM tblBusJoining WHERE StudentID = ?"_qs, {save.studentId})
            .toLongLong();
    }

    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(StudentHistorySaveTest)
#include "tst_studenthistorysave.moc"
