#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "students/ClassShifting.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>

using namespace tavrin;
using namespace tavrin::students::ClassShifting;
using namespace tavrin::test::classschool;

namespace {

// The source is BSc(21/22) in SEM 1 with ten members "Pupil 01" .. "Pupil 10" (students 21 ..
// 30, listed in that order) and two who are never listed (the school's transferred and
// deactivated students). Pupil 03 and Pupil 07 are shifted into BCom(21/22) SEM 2; Pupil 05
// stays. Each of the three has a row of every table that follows a student.
constexpr qint64 SourceClass = BScClass;
constexpr qint64 SourceSem = Sem1;
constexpr qint64 DestClass = BComClass;
constexpr qint64 DestSem = Sem2;
constexpr qint64 Third = 23;
constexpr qint64 Stayer = 25;
constexpr qint64 Seventh = 27;
constexpr qint64 Transferred = 4;
constexpr qint64 Deactivated = 5;
const QList<qint64> Shifted{Third, Seventh};

// Bus-joining vouchers of the source: every bus row is in 70; Pupil 07 changed his stop in
// October, saved as a row of 71. The destination's own voucher, when it has one, is 90.
constexpr qint64 BusVoucher = 70;
constexpr qint64 LaterBusVoucher = 71;
constexpr qint64 DestBusVoucher = 90;
constexpr qint64 BusVchType = 40;
constexpr qint64 BusFees = 1;
constexpr qint64 FeesJoiningKind = 27;
constexpr qint64 ReceiptKind = 30;

qint64 fjidOf(qint64 student)
{
    return 1000 + student;
}
qint64 receiptOf(qint64 student)
{
    return 500 + student;
}

const QDate SemStart(2021, 6, 1);
const QDate SemEnd(2021, 11, 30);
const QDate DestStart(2021, 12, 1);
const QDate DestEnd(2022, 5, 31);

void busRow(db::Connection &company, qint64 vchId, qint64 vchNo, qint64 classId, qint64 semId, qint64 student,
            const QDate &from, const QDate &to, qint64 stop)
{
    insert(company, "tblBusJoining",
           {{"VchID", vchId},
            {"VchNo", vchNo},
            {"VchDate", SemStart},
            {"ClassID", classId},
            {"SemesterID", semId},
            {"SlNo", 1},
            {"StudentID", student},
            {"FromDate", from},
            {"ToDate", to},
            {"RouteID", 3},
            {"BusStopID", stop},
            {"Fees", 300.0},
            {"FeesID", BusFees},
            {"VchtypeID", BusVchType}});
}

// A receipt's bus line and its credit, and the due of the bus joining it pays.
void busPayment(db::Connection &company, qint64 student, qint64 voucher)
{
    insert(company, "tblFeesReceiptDetails",
           {{"VchID", receiptOf(student)},
            {"FeesID", BusFees},
            {"FSID", voucher},
            {"FeesJID", voucher},
            {"FJVchtypeID", BusVchType},
            {"FJClassID", SourceClass},
            {"FJSemID", SourceSem},
            {"Amount", 300.0}});
    const QVariantMap link{{"StudentID", student},     {"ClassID", SourceClass}, {"SemesterID", SourceSem},
                           {"FeesID", BusFees},        {"FSID", voucher},        {"FJID", voucher},
                           {"FJVchtypeID", BusVchType}};
    QVariantMap due = link;
    due.insert({{"VchTypeID", BusVchType}, {"RefNO", voucher}, {"Amountd", 300.0}});
    insert(company, "tblFeesHistory", due);
    QVariantMap credit = link;
    credit.insert({{"VchTypeID", ReceiptKind}, {"RefNO", receiptOf(student)}, {"Amountc", 300.0}});
    insert(company, "tblFeesHistory", credit);
}

// Everything a member of the source has in the source class semester, one row per table under
// the ids the checks name, written as rows: what matters here is which rows the shift moves and
// which it leaves (a mischance number, another class's row), and the fee saves would need the
// school's whole fee setup for it. That the shift moves what those saves write is
// tst_shiftsaveddocuments'.
void followingRows(db::Connection &company, qint64 s)
{
    const QVariantMap here{{"StudentID", s}, {"ClassID", SourceClass}, {"SemesterID", SourceSem}};
    auto with = [&](QVariantMap more) {
        more.insert(here);
        return more;
    };
    insert(company, "tblFeesJoining",
           with({{"VchID", fjidOf(s)},
                 {"FeesJID", fjidOf(s)},
                 {"VchNo", s},
                 {"FeesID", Tuition},
                 {"FSID", GeneralStructure},
                 {"VchtypeID", FeesJoiningKind}}));
    insert(company, "tblFeesHistory",
           with({{"VchTypeID", FeesJoiningKind},
                 {"RefNO", fjidOf(s)},
                 {"FJID", fjidOf(s)},
                 {"FSID", GeneralStructure},
                 {"FJVchtypeID", FeesJoiningKind},
                 {"FeesID", Tuition},
                 {"Amountd", 1000.0}}));
    insert(company, "tblFeesHistory",
           with({{"VchTypeID", ReceiptKind},
                 {"RefNO", receiptOf(s)},
                 {"FJID", fjidOf(s)},
                 {"FSID", GeneralStructure},
                 {"FJVchtypeID", FeesJoiningKind},
                 {"FeesID", Tuition},
                 {"Amountc", 1000.0}}));
    insert(company, "tblFeesReceipt",
           with({{"VchID", receiptOf(s)}, {"VchNO", s}, {"VchtypeID", ReceiptKind}, {"VchDate", QDate(2021, 7, 5)}}));
    insert(company, "tblFeesReceiptDetails",
           {{"VchID", receiptOf(s)},
            {"FeesID", Tuition},
            {"FSID", GeneralStructure},
            {"FeesJID", fjidOf(s)},
            {"FJVchtypeID", FeesJoiningKind},
            {"FJClassID", SourceClass},
            {"FJSemID", SourceSem},
            {"Amount", 1000.0}});
    insert(company, "tblTC", with({{"VchID", 600 + s}, {"VchNo", 600 + s}, {"VchtypeID", 50}}));
    insert(company, "tblDocumentHistory", with({{"VchID", 700 + s}, {"VchNo", 700 + s}, {"DocumentID", 1}}));
    insert(company, "tblOpening", with({{"VchID", 800 + s}, {"FeesID", Tuition}, {"Amount", 250.0}}));
    insert(company, "tblAttendance", with({{"ID", 900 + s}, {"VchDate", QDate(2021, 7, 1)}, {"ForeNoon", "P"}}));
    insert(company, "tblExtraFees", with({{"VchID", 950 + s}, {"FeesID", Lab}, {"Amount", 75.0}}));
    busPayment(company, s, BusVoucher);
}

// Rows a shift must leave where they are, whoever they belong to.
void rowsElsewhere(db::Connection &company)
{
    // Pupil 03's joining document also covers a head of SEM 2: it follows him. Pupil 05's
    // joining there carries the same document number by mischance: it stays.
    for (const qint64 s : {Third, Stayer})
        insert(company, "tblFeesJoining",
               {{"VchID", 2000 + s},
                {"FeesJID", fjidOf(Third)},
                {"StudentID", s},
                {"ClassID", SourceClass},
                {"SemesterID", Sem2},
                {"FeesID", Lab},
                {"FSID", GeneralStructure},
                {"VchtypeID", FeesJoiningKind}});
    // Pupil 03 attended another class semester before: that row is not the source's.
    insert(company, "tblAttendance",
           {{"ID", 999},
            {"StudentID", Third},
            {"ClassID", DestClass},
            {"SemesterID", Sem1},
            {"VchDate", QDate(2021, 5, 3)}});
}

void fillSource(db::Connection &company)
{
    for (qint64 s = 21; s <= 30; ++s) {
        const int n = int(s - 20);
        insert(company, "tblStudent",
               {{"StudentID", s},
                {"AdmissionNo", QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'))},
                {"StudentName", QStringLiteral("Pupil %1").arg(n, 2, 10, QLatin1Char('0'))},
                {"CourseID", BSc},
                {"StudentCategoryID", General}});
    }
    QList<qint64> members{Transferred, Deactivated};
    for (qint64 s = 21; s <= 30; ++s)
        members.append(s);
    for (qsizetype i = 0; i < members.size(); ++i)
        insert(company, "tblClassStudents",
               {{"ClassID", SourceClass},
                {"SemesterID", SourceSem},
                {"StudentID", members[i]},
                {"RollNUmber", i + 1},
                {"SLNo", i + 1},
                {"FeesJoiningID", fjidOf(members[i])},
                {"ClassTeacherID", Anil},
                {"DefFeeID", GeneralStructure},
                {"SemStartDate", SemStart},
                {"SemEndDate", SemEnd},
                {"Deactive", 0}});
    for (const qint64 s : {Third, Stayer, Seventh})
        followingRows(company, s);
    busRow(company, BusVoucher, 7, SourceClass, SourceSem, Third, SemStart, SemEnd, 11);
    busRow(company, BusVoucher, 7, SourceClass, SourceSem, Stayer, SemStart, SemEnd, 11);
    busRow(company, BusVoucher, 7, SourceClass, SourceSem, Seventh, SemStart, QDate(2021, 9, 30), 11);
    busRow(company, LaterBusVoucher, 8, SourceClass, SourceSem, Seventh, QDate(2021, 10, 1), SemEnd, 12);
    busPayment(company, Seventh, LaterBusVoucher);
    rowsElsewhere(company);
}

// The destination's present member, Arun, with a bus row in the destination's own voucher, as
// rows like the source's.
void giveDestinationABusVoucher(db::Connection &company)
{
    db::Transaction transaction(company);
    insert(company, "tblClassStudents",
           {{"ClassID", DestClass},
            {"SemesterID", DestSem},
            {"StudentID", 1},
            {"RollNUmber", 1},
            {"SLNo", 1},
            {"FeesJoiningID", 0},
            {"ClassTeacherID", Beena},
            {"DefFeeID", 0},
            {"SemStartDate", DestStart},
            {"SemEndDate", DestEnd}});
    insert(company, "tblBusJoining",
           {{"VchID", DestBusVoucher},
            {"VchNo", 9},
            {"VchDate", QDate(2021, 12, 6)},
            {"ClassID", DestClass},
            {"SemesterID", DestSem},
            {"SlNo", 1},
            {"StudentID", 1},
            {"FromDate", DestStart},
            {"ToDate", DestEnd},
            {"FeesID", BusFees},
            {"VchtypeID", BusVchType}});
    transaction.commit();
}

const char *const TablesTouched[] = {
    "tblClassShifting", "tblShiftedStudents",    "tblClassStudents", "tblFeesJoining", "tblFeesHistory",
    "tblFeesReceipt",   "tblFeesReceiptDetails", "tblBusJoining",    "tblTC",          "tblDocumentHistory",
    "tblOpening",       "tblAttendance",         "tblExtraFees",     "tblStudent"};

QString fieldText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("-");
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

QStringList texts(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    const db::Recordset rows = company.query(sql, params);
    QStringList all;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields.append(fieldText(rows.row(r).at(f)));
        all.append(fields.join(u':'));
    }
    return all;
}

// Every row of the tables a shift writes, as text, sorted; rows of the shifted students left
// out when asked. Identity columns are left out: a rolled-back insert may still use up one.
QStringList everything(db::Connection &company, bool withoutShifted = false)
{
    QStringList all;
    for (const char *table : TablesTouched) {
        const QString name = QString::fromLatin1(table);
        QString sql = QStringLiteral("SELECT * FROM ") + name;
        if (withoutShifted) {
            if (name == u"tblFeesReceiptDetails")
                sql += QStringLiteral(" WHERE VchID NOT IN (%1, %2)").arg(receiptOf(Third)).arg(receiptOf(Seventh));
            else if (name != u"tblStudent")
                sql += QStringLiteral(" WHERE StudentID NOT IN (%1, %2)").arg(Third).arg(Seventh);
        }
        const db::Recordset rows = company.query(sql);
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < rows.fieldCount(); ++f)
                if (rows.fieldNames().at(f).compare(u"ID", Qt::CaseInsensitive) != 0 || name == u"tblAttendance")
                    fields.append(fieldText(rows.row(r).at(f)));
            all.append(name + u':' + fields.join(u':'));
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

ShiftRequest request(QList<ShiftedStudent> students)
{
    return {.sourceClassId = SourceClass,
            .sourceSemesterId = SourceSem,
            .destClassId = DestClass,
            .destSemesterId = DestSem,
            .shiftingDate = QDate(2022, 3, 17),
            .classTeacherId = Beena,
            .semStartDate = DestStart,
            .semEndDate = DestEnd,
            .students = std::move(students)};
}

// The third and seventh of the list, as the window hands them over.
ShiftRequest thirdAndSeventh()
{
    return request({{.studentId = Third, .serial = 3, .fjId = fjidOf(Third), .defFeeId = GeneralStructure},
                    {.studentId = Seventh, .serial = 7, .fjId = fjidOf(Seventh), .defFeeId = GeneralStructure}});
}

ShiftResult shifted(db::Connection &company, const ShiftRequest &what)
{
    db::Transaction transaction(company);
    const ShiftResult result = Shift(transaction, what);
    transaction.commit();
    return result;
}

} // namespace

class ClassShiftingTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        db::Connection &company = *m_company;
        for (const char *table : TablesTouched)
            company.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ")
                            + (QLatin1String(table) == QLatin1String("tblStudent") ? QStringLiteral("StudentID > 20")
                                                                                   : QStringLiteral("1 = 1")));
        db::Transaction transaction(company);
        fillSource(company);
        transaction.commit();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = &m_shared.open(QStringLiteral("CLASSSHIFTING"));
        fill(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // The source list leaves out transferred and deactivated members and numbers the rest by
    // name; the set to shift is the grid's "YES" rows, with what the source list holds for them.
    void sourceListAndTheStudentsToShift()
    {
        const QList<SourceMember> source = ReadSourceMembers(*m_company, SourceClass, SourceSem);
        QCOMPARE(source.size(), 10);
        for (qsizetype i = 0; i < source.size(); ++i) {
            QCOMPARE(source[i].serial, int(i + 1));
            QCOMPARE(source[i].studentId, qint64(21 + i));
        }
        const SourceMember &third = source[2];
        QCOMPARE(third.studentName, u"Pupil 03"_qs);
        QCOMPARE(third.admissionNo, u"P03"_qs);
        QCOMPARE(third.fjId, fjidOf(Third));
        QCOMPARE(third.classTeacherId, Anil);
        QCOMPARE(third.defFeeId, GeneralStructure);
        QCOMPARE(third.semStartDate, SemStart);

        const QList<GridRow> grid{{.studentId = 1}, // a present member
                                  {.studentId = Seventh, .shifted = u"YES"_qs, .oldClassId = SourceClass},
                                  {.studentId = Stayer, .shifted = QString(), .oldClassId = SourceClass},
                                  {.studentId = Third, .shifted = u"YES"_qs, .oldClassId = SourceClass},
                                  {.studentId = Third, .shifted = u"YES"_qs, .oldClassId = SourceClass},
                                  {.studentId = Transferred, .shifted = u"YES"_qs, .oldClassId = SourceClass},
                                  {.studentId = 22, .shifted = u"YES"_qs, .oldClassId = 0},
                                  {}};
        const QList<ShiftedStudent> students = StudentsToShift(source, grid);
        QCOMPARE(students.size(), 2);
        QCOMPARE(students[0].studentId, Seventh);
        QCOMPARE(students[0].serial, 7);
        QCOMPARE(students[0].fjId, fjidOf(Seventh));
        QCOMPARE(students[0].defFeeId, GeneralStructure);
        QCOMPARE(students[1].studentId, Third);
        QCOMPARE(students[1].serial, 3);
    }

    // For each table that follows a student: the shifted students' rows of the source are all
    // in the destination afterwards, the stayer's all still in the source.
    void rowsFollowTheShiftedStudents_data()
    {
        QTest::addColumn<QString>("countSql");
        // Rows of the shifted third student outside the source that follow him as well.
        QTest::addColumn<int>("extraOfThird");
        const QString usual = u" WHERE StudentID = ? AND ClassID = ? AND SemesterID = ?"_qs;
        for (const char *table : {"tblFeesHistory", "tblFeesReceipt", "tblTC", "tblDocumentHistory", "tblOpening",
                                  "tblAttendance", "tblExtraFees", "tblBusJoining", "tblClassStudents"})
            QTest::newRow(table) << QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + usual << 0;
        QTest::newRow("tblFeesJoining") << u"SELECT COUNT(*) FROM tblFeesJoining"_qs + usual << 1;
        QTest::newRow("tblFeesReceiptDetails")
            << u"SELECT COUNT(*) FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r ON r.VchID = d.VchID"
               " WHERE r.StudentID = ? AND d.FJClassID = ? AND d.FJSemID = ?"_qs
            << 0;
    }
    void rowsFollowTheShiftedStudents()
    {
        QFETCH(QString, countSql);
        QFETCH(int, extraOfThird);
        db::Connection &company = *m_company;
        auto count = [&](qint64 student, qint64 classId, qint64 semId) {
            return test::countOf(company, countSql, {student, classId, semId});
        };
        QHash<qint64, qint64> before;
        for (const qint64 s : {Third, Stayer, Seventh}) {
            before.insert(s, count(s, SourceClass, SourceSem));
            QVERIFY(before[s] > 0);
        }

        shifted(company, thirdAndSeventh());

        for (const qint64 s : Shifted) {
            QCOMPARE(count(s, SourceClass, SourceSem), qint64(0));
            QCOMPARE(count(s, DestClass, DestSem), before[s] + (s == Third ? extraOfThird : 0));
        }
        QCOMPARE(count(Stayer, SourceClass, SourceSem), before[Stayer]);
        QCOMPARE(count(Stayer, DestClass, DestSem), qint64(0));
    }

    // Nothing of anyone else changes: the stayer, the members not shifted, rows of other
    // class semesters (a joining that only shares the shifted student's document number).
    void rowsOfOthersAreUntouched()
    {
        db::Connection &company = *m_company;
        const QStringList before = everything(company, true);
        shifted(company, thirdAndSeventh());
        QCOMPARE(everything(company, true), before);
        QCOMPARE(texts(company, u"SELECT StudentID, ClassID, SemesterID FROM tblAttendance WHERE ID = 999"_qs),
                 QStringList{u"23:2:1"_qs});
    }

    // The log, the snapshot of the old membership and the new membership: roll numbers are the
    // positions in the source list, the shifting date the first of its month.
    void logSnapshotAndMembership()
    {
        db::Connection &company = *m_company;
        const ShiftResult result = shifted(company, thirdAndSeventh());
        QCOMPARE(result.shifted, 2);

        QCOMPARE(texts(company,
                       u"SELECT SlNo, RollNumber, StudentID, FJID, Shifted, OldClassID, ShiftDate,"
                       " DestClassID, VchtypeID FROM tblClassShifting ORDER BY StudentID"_qs),
                 (QStringList{u"3:3:23:1023:YES:1:2022-03-01:2:-"_qs, u"7:7:27:1027:YES:1:2022-03-01:2:-"_qs}));
        // The stored rows as they were: the two unlisted members came first in the source.
        QCOMPARE(texts(company,
                       u"SELECT ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID, SemesterID,"
                       " ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, ShiftingDate"
                       " FROM tblShiftedStudents ORDER BY StudentID"_qs),
                 (QStringList{u"1:23:5:5:1023:1:1:1:2021-06-01:2021-11-30:2022-03-01"_qs,
                              u"1:27:9:9:1027:1:1:1:2021-06-01:2021-11-30:2022-03-01"_qs}));
        QCOMPARE(
            texts(company,
                  u"SELECT StudentID, RollNUmber, SLNo, FeesJoiningID, ClassTeacherID, DefFeeID,"
                  " SemStartDate, SemEndDate FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"
                  " ORDER BY StudentID"_qs,
                  {DestClass, DestSem}),
            (QStringList{u"23:3:3:1023:2:1:2021-12-01:2022-05-31"_qs, u"27:7:7:1027:2:1:2021-12-01:2022-05-31"_qs}));
        QCOMPARE(test::countOf(company,
                               u"SELECT COUNT(*) FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"_qs,
                               {SourceClass, SourceSem}),
                 qint64(10));
    }

    // Every source bus row lands in one destination voucher with SlNo 1; the bus lines, credits
    // and dues of each source voucher name it (dues left under the source voucher would be
    // posted again by the destination's next save), the staying student's keep theirs.
    void busRowsMoveIntoOneVoucher_data()
    {
        QTest::addColumn<bool>("destinationHasVoucher");
        QTest::addColumn<QString>("voucher"); // VchID:VchNo:VchDate of the rows moved in
        QTest::newRow("a new voucher, dated the shifting date") << false << u"72:9:2022-03-01"_qs;
        QTest::newRow("the destination's own voucher") << true << u"90:9:2021-12-06"_qs;
    }
    void busRowsMoveIntoOneVoucher()
    {
        QFETCH(bool, destinationHasVoucher);
        QFETCH(QString, voucher);
        db::Connection &company = *m_company;
        if (destinationHasVoucher)
            giveDestinationABusVoucher(company);

        const ShiftResult result = shifted(company, thirdAndSeventh());
        const qint64 newVchId = voucher.section(u':', 0, 0).toLongLong();
        QCOMPARE(result.busVchId, newVchId);

        QCOMPARE(texts(company,
                       u"SELECT StudentID, VchID, VchNo, VchDate, SlNo, FromDate, ToDate, BusStopID, Fees,"
                       " VchtypeID FROM tblBusJoining WHERE ClassID = ? AND SemesterID = ? AND StudentID <> 1"
                       " ORDER BY StudentID, FromDate"_qs,
                       {DestClass, DestSem}),
                 (QStringList{u"23:%1:1:2021-06-01:2021-11-30:11:300.00:40"_qs.arg(voucher),
                              u"27:%1:1:2021-06-01:2021-09-30:11:300.00:40"_qs.arg(voucher),
                              u"27:%1:1:2021-10-01:2021-11-30:12:300.00:40"_qs.arg(voucher)}));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblBusJoining WHERE ClassID = ? AND StudentID <> ?"_qs,
                               {SourceClass, Stayer}),
                 qint64(0));

        // "student:FSID:FeesJID:FJClassID:FJSemID" of the bus lines.
        QCOMPARE(texts(company,
                       u"SELECT r.StudentID, d.FSID, d.FeesJID, d.FJClassID, d.FJSemID"
                       " FROM tblFeesReceiptDetails d JOIN tblFeesReceipt r ON r.VchID = d.VchID"
                       " WHERE d.FeesID = ? ORDER BY r.StudentID, d.FSID"_qs,
                       {BusFees}),
                 (QStringList{u"23:%1:%1:2:2"_qs.arg(newVchId), u"25:70:70:1:1"_qs, u"27:%1:%1:2:2"_qs.arg(newVchId),
                              u"27:%1:%1:2:2"_qs.arg(newVchId)}));
        // "student:kind:RefNO:FSID:FJID:class:semester" of the bus fee history.
        QCOMPARE(
            texts(company,
                  u"SELECT StudentID, VchTypeID, RefNO, FSID, FJID, ClassID, SemesterID"
                  " FROM tblFeesHistory WHERE FeesID = ? ORDER BY StudentID, VchTypeID, RefNO, FSID"_qs,
                  {BusFees}),
            (QStringList{u"23:30:523:%1:%1:2:2"_qs.arg(newVchId), u"23:40:%1:%1:%1:2:2"_qs.arg(newVchId),
                         u"25:30:525:70:70:1:1"_qs, u"25:40:70:70:70:1:1"_qs, u"27:30:527:%1:%1:2:2"_qs.arg(newVchId),
                         u"27:30:527:%1:%1:2:2"_qs.arg(newVchId), u"27:40:%1:%1:%1:2:2"_qs.arg(newVchId),
                         u"27:40:%1:%1:%1:2:2"_qs.arg(newVchId)}));
    }

    // A shift that fails leaves every table as it was: a destination that is the source is
    // refused before anything is written; a member whose fees joining is empty, a failure at the
    // last student's membership and a joining the destination already has roll back.
    void failedShiftChangesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("refusal"); // a ShiftRefused::Reason, or -1 for a database error
        QTest::addColumn<int>("errorKind");
        QTest::newRow("destination is the source") << 0 << int(ShiftRefused::Reason::DestinationIsSource) << 0;
        QTest::newRow("empty fees joining") << 1 << int(ShiftRefused::Reason::IncompleteMembership) << 0;
        QTest::newRow("failure at the last student") << 2 << -1 << int(db::ErrorKind::Unknown);
        QTest::newRow("joining already in the destination") << 3 << -1 << int(db::ErrorKind::UniqueViolation);
        QTest::newRow("no longer a member") << 4 << int(ShiftRefused::Reason::NotAMember) << 0;
    }
    void failedShiftChangesNothing()
    {
        QFETCH(int, fault);
        QFETCH(int, refusal);
        QFETCH(int, errorKind);
        db::Connection &company = *m_company;
        ShiftRequest what = thirdAndSeventh();
        std::optional<test::InjectedFailure> injected;
        switch (fault) {
        case 0:
            what.destClassId = SourceClass;
            what.destSemesterId = SourceSem;
            break;
        case 1:
            company.execute(u"UPDATE tblClassStudents SET FeesJoiningID = NULL WHERE StudentID = ?"_qs, {Seventh});
            break;
        case 2:
            injected.emplace(test::InjectedFailure::whenRow(company, u"tblClassStudents"_qs,
                                                            QStringLiteral("NEW.StudentID = %1").arg(Seventh)));
            break;
        case 3:
            insert(company, "tblFeesJoining",
                   {{"VchID", 3000},
                    {"StudentID", Seventh},
                    {"ClassID", DestClass},
                    {"SemesterID", DestSem},
                    {"FeesID", Tuition},
                    {"FSID", GeneralStructure}});
            break;
        case 4: company.execute(u"DELETE FROM tblClassStudents WHERE StudentID = ?"_qs, {Seventh}); break;
        }
        const QStringList before = everything(company);

        std::optional<ShiftRefused::Reason> refused;
        std::optional<db::ErrorKind> failed;
        try {
            shifted(company, what);
        } catch (const ShiftRefused &error) {
            refused = error.reason();
            QVERIFY(!error.text().isEmpty());
        } catch (const db::DbError &error) {
            failed = error.kind();
        }
        injected.reset();
        if (refusal >= 0) {
            QVERIFY(refused.has_value());
            QCOMPARE(int(*refused), refusal);
        } else {
            QVERIFY(failed.has_value());
            if (errorKind != int(db::ErrorKind::Unknown))
                QCOMPARE(int(*failed), errorKind);
        }
        QCOMPARE(everything(company), before);
    }

    // Two workstations shifting into two class semesters without a bus-joining voucher at once
    // each number a voucher of their own.
    void workstationsShiftingAtOnceNeverShareAVoucher()
    {
        const qint64 destinations[2][2] = {{DestClass, DestSem}, {DestClass, Sem1}};
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            const qint64 student = number == 1 ? Third : Seventh;
            ShiftRequest what = request({{.studentId = student, .serial = number, .fjId = fjidOf(student)}});
            what.destClassId = destinations[number - 1][0];
            what.destSemesterId = destinations[number - 1][1];
            db::Transaction transaction(*own);
            Shift(transaction, what);
            QThread::usleep(100); // the other workstation's shift gets its turn to interleave
            transaction.commit();
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        db::Connection &company = *m_company;
        const QStringList vouchers = texts(company,
                                           u"SELECT DISTINCT ClassID, SemesterID, VchID, VchNo"
                                           " FROM tblBusJoining WHERE ClassID = ? ORDER BY SemesterID"_qs,
                                           {DestClass});
        QCOMPARE(vouchers.size(), 2);
        const QStringList first = vouchers[0].split(u':');
        const QStringList second = vouchers[1].split(u':');
        QVERIFY(first[2] != second[2]);
        QVERIFY(first[3] != second[3]);
        QVERIFY(first[2].toLongLong() > LaterBusVoucher && second[2].toLongLong() > LaterBusVoucher);
    }

private:
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(ClassShiftingTest)
#include "tst_classshifting.moc"
