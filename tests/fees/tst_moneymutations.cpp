#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"
#include "fees/JoiningDues.h"
#include "students/BusJoinings.h"
#include "students/ClassJoining.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QRegularExpression>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::mdlFees::FillPendingFeesFromJoinings;

namespace {

constexpr qint64 BusHead = 1;
constexpr qint64 Chitra = 3;
constexpr qint64 Esha = 5;
const QDate SeptemberFirst(2021, 9, 1);
const QDate SeptemberEnd(2021, 9, 30);

// The student's dues the certificate's fee check lists, "head month pending fine".
QStringList certificateDues(db::Connection &company, qint64 studentId, const QDate &cutOff, const QDate &fineDate)
{
    QStringList dues;
    for (const fees::mdlFees::JoiningDue &due : FillPendingFeesFromJoinings(company, studentId, cutOff, fineDate).rows)
        dues << QStringLiteral("%1 %2 %3 %4").arg(due.feesId).arg(due.cells[3], due.cells[10], due.cells[4]);
    return dues;
}

QStringList busDuesOf(const QStringList &dues)
{
    return dues.filter(QRegularExpression(QStringLiteral("^1 ")));
}

} // namespace

// Tests each of which stands between a fault of money and the books: the same fault put back
// into the code fails its test.
class MoneyMutationsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("MONEYMUTATIONS"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    db::Connection &company() { return *m_shared; }

    fees::SavedFeesReceipt save(const fees::FeesReceiptEntry &entry)
    {
        db::Transaction transaction(company());
        const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
        transaction.commit();
        return saved;
    }

    // Arun on the bus from the first of June to the first of September at 600 a month, late
    // from the 10th of each month at 20 a month; the bus fee head is fine-chargeable and posts
    // to its own ledger BUS FARES (6005) in cost centre 1.
    void arunOnTheBus()
    {
        db::Transaction transaction(company());
        db::updateRow(company(), QStringLiteral("tblFees"), {{QStringLiteral("FineChargeable"), 1}},
                      db::Where().eq(QStringLiteral("FeesID"), BusHead));
        headLedger(company(), BusHead, 6005, QStringLiteral("BUS FARES"), 1);
        transaction.lock(QStringLiteral("tblBusJoining"));
        const students::BusJoinings::Voucher voucher = students::BusJoinings::ClassSemesterVoucher(
            transaction, BScClass, Sem1, JoiningDate);
        students::BusJoinings::WriteBusLine(transaction, voucher,
                                            {.studentId = Arun,
                                             .classId = BScClass,
                                             .semesterId = Sem1,
                                             .fromDate = JoiningDate,
                                             .toDate = SeptemberFirst,
                                             .routeId = 1,
                                             .busStopId = 1,
                                             .carrierIdFn = 1,
                                             .carrierIdAn = 1,
                                             .fee = 600,
                                             .duesDate = JoiningDate,
                                             .fineDay = 10,
                                             .fine = 20});
        transaction.commit();
    }

private Q_SLOTS:
    // A cancelled receipt pays nothing: the certificate's fee check lists the bus months it took
    // as owed again.
    void aCancelledReceiptPaysNothingOnTheCertificate()
    {
        arunOnTheBus();
        const QStringList owed{"1 June/2021 600.00 0.00", "1 July/2021 600.00 0.00", "1 August/2021 600.00 0.00",
                               "1 September/2021 600.00 0.00"};
        QCOMPARE(busDuesOf(certificateDues(company(), Arun, SeptemberEnd, JoiningDate)), owed);
        const fees::SavedFeesReceipt saved = save(receiptFor(company(), Arun, SeptemberEnd, ReceiptDate));
        QCOMPARE(busDuesOf(certificateDues(company(), Arun, SeptemberEnd, JoiningDate)), QStringList());
        {
            db::Transaction transaction(company());
            fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                    {.vchTypeId = FeesReceiptType,
                                     .vchType = QStringLiteral("Fees Receipt"),
                                     .vchId = saved.vchId,
                                     .vchNo = QString::number(saved.vchNo)});
            transaction.commit();
        }
        QCOMPARE(busDuesOf(certificateDues(company(), Arun, SeptemberEnd, JoiningDate)), owed);
    }

    // A bus period ending on the first of a month owes that month: in the dues its joining posts
    // and in the certificate's reckoning of them.
    void aBusPeriodEndingOnTheFirstOwesItsLastMonth()
    {
        arunOnTheBus();
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DueDate, Amountd FROM tblFeesHistory WHERE StudentID = ? AND FeesID = ? "
                                "ORDER BY FeesDueDate"_qs,
                                {Arun, BusHead}),
                 (QStringList{"June/2021:600", "July/2021:600", "August/2021:600", "September/2021:600"}));
        const QStringList bus = busDuesOf(certificateDues(company(), Arun, SeptemberEnd, QDate(2021, 6, 1)));
        QCOMPARE(bus.size(), 4);
        QVERIFY2(bus.last().startsWith(QStringLiteral("1 September/2021 600.00")), qPrintable(bus.join(u", ")));
    }

    // The late fine of June counts a month more on the fine day of each later month, not the
    // day after it; the fine day of June itself already fines.
    void theLateFineTurnsOnTheFineDay_data()
    {
        QTest::addColumn<QDate>("fineDate");
        QTest::addColumn<QString>("juneFine");
        QTest::newRow("the day before June's fine day") << QDate(2021, 6, 9) << "0.00";
        QTest::newRow("June's fine day") << QDate(2021, 6, 10) << "20.00";
        QTest::newRow("the day before July's fine day") << QDate(2021, 7, 9) << "20.00";
        QTest::newRow("July's fine day") << QDate(2021, 7, 10) << "40.00";
        QTest::newRow("the day after July's fine day") << QDate(2021, 7, 11) << "40.00";
    }
    void theLateFineTurnsOnTheFineDay()
    {
        QFETCH(QDate, fineDate);
        QFETCH(QString, juneFine);
        arunOnTheBus();
        const QStringList bus = busDuesOf(certificateDues(company(), Arun, AugustEnd, fineDate));
        QVERIFY(!bus.isEmpty());
        QCOMPARE(bus.first(), QStringLiteral("1 June/2021 600.00 ") + juneFine);
    }

    // A class's roll numbers count its own members: the first student joined to a class that
    // has none is number 1 there, whatever the other classes hold.
    void rollNumbersCountTheClassOnly()
    {
        const auto join = [this](qint64 studentId, const QString &admissionNo) {
            db::Transaction transaction(company());
            const students::ClassJoining::JoinResult result = students::ClassJoining::JoinStudent(
                transaction,
                {.studentId = studentId,
                 .admissionNo = admissionNo,
                 .studentName = admissionNo,
                 .admissionDate = QDate(2021, 5, 20),
                 .classId = BComClass,
                 .className = QStringLiteral("BCom(21/22)"),
                 .semesterId = Sem1,
                 .semesterName = QStringLiteral("SEM 1"),
                 .joiningDate = JoiningDate,
                 .semStartDate = JoiningDate,
                 .semEndDate = QDate(2022, 5, 31),
                 .userName = QStringLiteral("ADMIN")});
            transaction.commit();
            return result.rollNumber;
        };
        // BSc(21/22) holds Arun and Bindu.
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblClassStudents WHERE ClassID = ?"_qs, {BScClass}),
                 qint64(2));
        QCOMPARE(join(Chitra, QStringLiteral("103")), 1);
        QCOMPARE(join(Esha, QStringLiteral("105")), 2);
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT StudentID, RollNUmber FROM tblClassStudents WHERE ClassID = ? "
                                "ORDER BY RollNUmber"_qs,
                                {BComClass}),
                 (QStringList{"3:1", "5:2"}));
    }
};

TAVRIN_REGISTER_TEST(MoneyMutationsTest)
#include "tst_moneymutations.moc"
