#include "ClassSchoolJoining.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/ReceiptFixture.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"
#include "fees/PendingDues.h"
#include "students/ClassJoining.h"
#include "students/ClassShifting.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::classschool;

namespace {

const QDate ShiftDate(2021, 12, 1);

// What the student owes, head by head and month by month, as the fee counter lists it on the
// date: the class and semester the dues sit in left out.
QStringList owed(db::Connection &company, const QDate &asOn)
{
    QStringList lines;
    for (const fees::mdlFees::PendingFeeLine &line : test::receipts::pendingLines(company, Arun, asOn, asOn))
        lines << QString::number(line.feesId) + u':' + line.dueDate + u':' + QString::number(line.netDue, 'f', 2);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A cash receipt of the lines of the month of TUITION and the bus fee, as the counter lists
// them on the date and the clerk keeps them; its VchID.
qint64 payMonth(db::Connection &company, const QString &month, const QDate &date)
{
    fees::FeesReceiptEntry entry = test::receipts::receiptFor(company, Arun, date, date);
    entry.lines.removeIf([&month](const fees::FeesReceiptLine &line) {
        return line.dueDate != month || (line.feesId != Tuition && line.feesId != 1);
    });
    if (entry.lines.size() != 2)
        throw std::logic_error("payMonth: TUITION and the bus are not pending once each for the month");
    entry.classId = entry.lines.first().classId;
    entry.semesterId = entry.lines.first().semesterId;
    db::Transaction transaction(company);
    const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
    transaction.commit();
    return saved.vchId;
}

} // namespace

// A student shifted to another class after his join and a receipt were saved through their own
// saves: the shift moves what those saves wrote, so he owes afterwards exactly what he owed
// before, his receipt still settles its months, and the next receipt settles his dues where they
// now sit.
class ShiftSavedDocumentsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> shell;

protected:
    void setUp() override
    {
        shell = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        fees::registerFeeLink();
        db::Connection &company = shell->company();
        fill(company);
        db::Transaction transaction(company);
        test::receipts::headLedger(company, Tuition, test::receipts::TuitionLedger, QStringLiteral("TUITION FEES"), 1);
        transaction.commit();
    }
    void tearDown() override { shell.reset(); }

private Q_SLOTS:
    void theShiftMovesWhatTheSavesWrote()
    {
        db::Connection &company = shell->company();
        students::ClassJoining::JoinResult joined;
        {
            db::Transaction transaction(company);
            joined = students::ClassJoining::JoinStudent(transaction, withBus(arunJoins()));
            transaction.commit();
        }
        QVERIFY(joined.feesJoiningId > 0);
        QVERIFY(joined.busJoiningId > 0);
        const qint64 june = payMonth(company, QStringLiteral("June/2021"), QDate(2021, 7, 2));
        const QDate asOn(2021, 11, 30);
        const QStringList before = owed(company, asOn);
        QVERIFY(!before.isEmpty());
        QVERIFY(!before.join(u',').contains(QLatin1String(":June/2021:")));

        const students::ClassShifting::ShiftRequest request{
            .sourceClassId = BScClass,
            .sourceSemesterId = Sem1,
            .destClassId = BComClass,
            .destSemesterId = Sem1,
            .shiftingDate = ShiftDate,
            .classTeacherId = Beena,
            .semStartDate = ShiftDate,
            .semEndDate = YearEnd,
            .students = {{.studentId = Arun, .serial = 1, .fjId = joined.feesJoiningId, .defFeeId = GeneralStructure}}};
        students::ClassShifting::ShiftResult result;
        {
            db::Transaction transaction(company);
            result = students::ClassShifting::Shift(transaction, request);
            transaction.commit();
        }

        QCOMPARE(owed(company, asOn), before);
        // Nothing of his stays behind in the class he left: dues, credits, the receipt and its lines.
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesHistory WHERE StudentID = ? AND ClassID = ?"_qs,
                               {Arun, BScClass}),
                 qint64(0));
        QCOMPARE(test::rowTexts(company, u"SELECT ClassID, SemesterID FROM tblFeesReceipt WHERE VchID = ?"_qs, {june}),
                 QStringList{u"2:1"_qs});
        QCOMPARE(test::rowTexts(company,
                                u"SELECT DISTINCT FJClassID, FJSemID FROM tblFeesReceiptDetails WHERE VchID = ?"_qs,
                                {june}),
                 QStringList{u"2:1"_qs});
        // His bus row now sits in the destination's voucher, which knows the receipt that paid
        // June: it cannot be deleted from under it.
        const qint64 busType = company
                                   .scalar(u"SELECT VchtypeID FROM tblBusJoining WHERE VchID = ? AND StudentID = ?"_qs,
                                           {result.busVchId, Arun})
                                   .toLongLong();
        QVERIFY(busType > 0);
        QCOMPARE(
            test::rowTexts(company,
                           u"SELECT FeesJID, FJVchtypeID FROM tblFeesReceiptDetails WHERE VchID = ? AND FeesID = 1"_qs,
                           {june}),
            QStringList{QString::number(result.busVchId) + u':' + QString::number(busType)});
        QCOMPARE(fees::BusJoiningSave::DeleteRefusal(company, busType, result.busVchId),
                 QString::fromLatin1(fees::BusJoiningSave::UsedByReceiptText));

        // The next month is paid in the class he is in now, and is owed no longer.
        payMonth(company, QStringLiteral("July/2021"), QDate(2021, 12, 2));
        QStringList after = before;
        after.removeIf([](const QString &line) { return line.contains(QLatin1String(":July/2021:")); });
        QCOMPARE(after.size(), before.size() - 2);
        QCOMPARE(owed(company, asOn), after);
    }
};

TAVRIN_REGISTER_TEST(ShiftSavedDocumentsTest)
#include "tst_shiftsaveddocuments.moc"
