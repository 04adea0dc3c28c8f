#include "../fees/ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"
#include "schoolreports/FeeCollection.h"
#include "schoolreports/FeePending.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::test::receipts;

namespace {

// What a column of the report's rows adds up to, totals rows included.
double columnSum(const ui::GridRows &rows, int col)
{
    double total = 0;
    for (int row = 0; row < rows.count(); ++row)
        total += rows.value(row, col);
    return total;
}

} // namespace

// The ends of the periods the school's fee reports are asked for belong to them: a due falling
// due on the as-on date is pending, a receipt taken on the period's last day is collected.
// Dues and receipts are written by the joining and receipt saves (ReceiptFixture.h).
class FeeReportBoundariesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("FEEREPORTENDS"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    db::Connection &company() { return *m_shared; }

    // The day Arun's TUITION of July 2021 falls due, as his joining posted it.
    QDate julyFallsDue()
    {
        return db::toDate(company().scalar(
            QStringLiteral("SELECT FeesDueDate FROM tblFeesHistory WHERE StudentID = ? AND FeesID = ? AND DueDate = ?"),
            {Arun, Tuition, QStringLiteral("July/2021")}));
    }

private Q_SLOTS:
    // As on the day July falls due, June and July are pending; the day before, June alone. The
    // student's statement and both cross-tabs agree.
    void aDueFallingDueOnTheAsOnDateIsPending_data()
    {
        QTest::addColumn<int>("daysAfterJuly");
        QTest::addColumn<double>("tuition");
        QTest::addColumn<double>("total");
        QTest::newRow("the day before July falls due") << -1 << 1000.0 << 1200.0;
        QTest::newRow("the day July falls due") << 0 << 2000.0 << 2400.0;
    }
    void aDueFallingDueOnTheAsOnDateIsPending()
    {
        QFETCH(int, daysAfterJuly);
        QFETCH(double, tuition);
        QFETCH(double, total);
        const QDate july = julyFallsDue();
        QVERIFY(july.isValid());
        const QDate asOn = july.addDays(daysAfterJuly);

        double statementTuition = 0;
        double statementTotal = 0;
        for (const schoolreports::StudentPendingLine &line :
             schoolreports::StudentPendingLines(company(), {.from = asOn, .to = asOn, .studentId = Arun})) {
            statementTotal += line.balance;
            if (line.feesId == Tuition)
                statementTuition += line.balance;
        }
        QCOMPARE(statementTuition, tuition);
        QCOMPARE(statementTotal, total);

        for (const schoolreports::PendingCrossTabKind kind :
             {schoolreports::PendingCrossTabKind::ClassWise, schoolreports::PendingCrossTabKind::FeesHistoryWise}) {
            const schoolreports::PendingCrossTab tab = schoolreports::FeesPendingCrossTab(
                company(), {.from = asOn, .to = asOn, .classId = BScClass, .semesterId = Sem1}, kind);
            double arun = -1;
            for (const schoolreports::PendingStudent &student : tab.students)
                if (student.studentId == Arun)
                    arun = student.total;
            QCOMPARE(arun, total);
        }
    }

    // A receipt dated on the last day of the period is in the period's collection; one day
    // short of it, the period holds nothing.
    void aReceiptOnThePeriodsLastDayIsCollected_data()
    {
        QTest::addColumn<QDate>("periodEnd");
        QTest::addColumn<bool>("collected");
        QTest::newRow("the period ends on the receipt's day") << ReceiptDate << true;
        QTest::newRow("the period ends the day before") << ReceiptDate.addDays(-1) << false;
    }
    void aReceiptOnThePeriodsLastDayIsCollected()
    {
        QFETCH(QDate, periodEnd);
        QFETCH(bool, collected);
        {
            db::Transaction transaction(company());
            fees::SaveFeesReceipt(transaction, receiptFor(company()));
            transaction.commit();
        }
        const QDate periodStart(2021, 8, 1);
        const double lines = columnSum(schoolreports::ReceiptLineRows(company(),
                                                                      schoolreports::ReceiptLineForm::Summary,
                                                                      {.from = periodStart, .to = periodEnd}),
                                       schoolreports::ReceiptLineColumn::Amount);
        QCOMPARE(!shell::isZeroAmount(lines), collected);
        const double byHead = columnSum(
            schoolreports::FeeHeadWisePaymentRows(company(), {.from = periodStart, .to = periodEnd}), 7);
        QCOMPARE(!shell::isZeroAmount(byHead), collected);
    }
};

TAVRIN_REGISTER_TEST(FeeReportBoundariesTest)
#include "tst_feereportboundaries.moc"
