#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/CashSummary.h"
#include "shell/CashSummaryPanel.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

const QDate Day(2024, 6, 15);
constexpr int CashLedger = 3;

int nextId = 0;

void voucherLine(db::Connection &company, const QDate &date, qint64 vchTypeId, qint64 debit, qint64 credit,
                 double amountD, double amountC)
{
    db::insertRow(company, QStringLiteral("tblVoucher"),
                  {{QStringLiteral("MainID"), ++nextId},
                   {QStringLiteral("TrDate"), date},
                   {QStringLiteral("VchTypeID"), vchTypeId},
                   {QStringLiteral("DrLID"), debit},
                   {QStringLiteral("CrLID"), credit},
                   {QStringLiteral("AmountD"), amountD},
                   {QStringLiteral("AmountC"), amountC}});
}

void addVoucherType(db::Connection &company, qint64 id, int kind)
{
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), QStringLiteral("Kind %1").arg(kind)},
                   {QStringLiteral("ParentID"), kind},
                   {QStringLiteral("ActiveStatus"), 1}});
}

void sale(db::Connection &company, const QString &table, const QString &dateColumn, qint64 vchTypeId,
          const QString &mop, double amount, bool cancelled = false)
{
    QVariantMap row{{QStringLiteral("InvId"), ++nextId},
                    {dateColumn, Day},
                    {QStringLiteral("VchTypeID"), vchTypeId},
                    {QStringLiteral("MOP"), mop},
                    {QStringLiteral("BillAmt"), amount}};
    if (table == QLatin1String("tblSales"))
        row.insert(QStringLiteral("Cancelled"), cancelled ? 1 : 0);
    db::insertRow(company, table, row);
}

// A day's cash: accounts vouchers on the day and before it, fee receipts paid in cash, and
// the trading documents a company of this program holds only when they came from elsewhere.
void addCashDay(db::Connection &company)
{
    const QDate before = Day.addDays(-1);
    // Receipts: cash debited by accounts vouchers of the day, kinds 7 to 10 only.
    voucherLine(company, Day, 7, CashLedger, 40, 500, 0);
    voucherLine(company, Day, 9, CashLedger, 41, 200, 0);
    voucherLine(company, Day, 24, CashLedger, 42, 1000, 0); // a fee receipt: not an accounts voucher
    voucherLine(company, Day, 7, 43, 44, 700, 0);           // another ledger
    voucherLine(company, Day.addDays(1), 7, CashLedger, 40, 90, 0);
    // Payments: cash credited, debit lines only.
    voucherLine(company, Day, 8, 50, CashLedger, 300, 0);
    voucherLine(company, Day, 8, 51, CashLedger, 0, 300);
    // Opening cash: every earlier line debiting cash, of any kind.
    voucherLine(company, before, 24, CashLedger, 42, 1000, 0);
    voucherLine(company, before.addDays(-30), 7, CashLedger, 40, 250, 0);
    voucherLine(company, before, 8, CashLedger, 50, 0, 100);
    voucherLine(company, before, 7, 60, CashLedger, 400, 0);

    addVoucherType(company, 801, 1);
    addVoucherType(company, 802, 2);
    addVoucherType(company, 803, 3);
    addVoucherType(company, 804, 4);
    const QString sales = QStringLiteral("tblSales");
    const QString purchases = QStringLiteral("tblPurchase");
    const QString cash = QStringLiteral("CASH");
    const QString credit = QStringLiteral("CREDIT");
    sale(company, sales, QStringLiteral("InvDate"), 801, cash, 120);
    sale(company, sales, QStringLiteral("InvDate"), 801, cash, 999, true);
    sale(company, sales, QStringLiteral("InvDate"), 801, credit, 80);
    sale(company, sales, QStringLiteral("InvDate"), 803, cash, 25);
    sale(company, purchases, QStringLiteral("StockDate"), 802, cash, 60);
    sale(company, purchases, QStringLiteral("StockDate"), 802, credit, 40);
    sale(company, purchases, QStringLiteral("InvDate"), 804, cash, 15);
    db::insertRow(company, QStringLiteral("tblService"),
                  {{QStringLiteral("VchId"), ++nextId},
                   {QStringLiteral("Vchdate"), Day},
                   {QStringLiteral("MOP"), cash},
                   {QStringLiteral("NetAmount"), 35.0}});
}

QString valueOf(const CashSummaryPanel::Pair &pair)
{
    return pair.value->text();
}

} // namespace

class CashSummaryTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each line's sum for the day, and the balances from them; a line with nothing to sum is
    // no sum at all, and counts 0 in the balances.
    void sums_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<double>("daily");
        QTest::addColumn<double>("total");
        // In the order of CashLines(); a negative figure stands for no sum.
        QTest::newRow("the day") << Day << QList<double>{120, 80, 60, 40, 15, 25, 700, 300, 35, 1150} << 485.0
                                 << 1635.0;
        QTest::newRow("a day without cash")
            << Day.addDays(-40) << QList<double>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1} << 0.0 << 0.0;
        QTest::newRow("the day after") << Day.addDays(1) << QList<double>{-1, -1, -1, -1, -1, -1, 90, -1, -1, 2850}
                                       << 90.0 << 2940.0;
    }

    void sums()
    {
        QFETCH(QDate, date);
        QFETCH(QList<double>, expected);
        QFETCH(double, daily);
        QFETCH(double, total);
        test::ShellFixture fixture;
        addCashDay(fixture.company());

        const CashSums sums = ReadCashSums(fixture.company(), date);
        for (int i = 0; i < CashLineCount; ++i) {
            const std::optional<double> &sum = sums[CashLines().at(i)];
            if (expected.at(i) < 0) {
                QVERIFY2(!sum, qPrintable(QStringLiteral("line %1").arg(i)));
            } else {
                QVERIFY2(sum, qPrintable(QStringLiteral("line %1").arg(i)));
                QCOMPARE(*sum, expected.at(i));
            }
        }
        QCOMPARE(DailyCashBalance(sums, 2), daily);
        QCOMPARE(TotalCashBalance(sums, 2), total);
    }

    void plainNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1635.0 << "1635";
        QTest::newRow("paise") << -12.5 << "-12.5";
        QTest::newRow("rounded") << 0.105 << "0.11";
        QTest::newRow("zero") << -0.001 << "0";
    }

    void plainNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlainNumber(value, 2), text);
    }

    // Switched on, the panel shows the day's sums with the company's amount format (grouped
    // in thousands here) and the balances as plain numbers; a line with no sum is blank.
    void panelShowsTheDay()
    {
        test::ShellFixture fixture;
        addCashDay(fixture.company());
        globalSettings().WorkingDate = Day;
        globalSettings().AmountFormat = QStringLiteral("#0.00");
        globalSettings().AmountGroupingMode = 3;
        globalSettings().ShowTransactionGadget = true;

        CashSummaryPanel panel;
        QCOMPARE(valueOf(panel.lblOpeningCash), QStringLiteral("1,150.00"));
        QCOMPARE(valueOf(panel.lblCashSales), QStringLiteral("120.00"));
        QCOMPARE(valueOf(panel.lblCreditSales), QStringLiteral("80.00"));
        QCOMPARE(valueOf(panel.lblCashPurchase), QStringLiteral("60.00"));
        QCOMPARE(valueOf(panel.lblCreditPurchase), QStringLiteral("40.00"));
        QCOMPARE(valueOf(panel.lblSalesReturnCash), QStringLiteral("25.00"));
        QCOMPARE(valueOf(panel.lblPurchaseReturnCash), QStringLiteral("15.00"));
        QCOMPARE(valueOf(panel.lblReceipts), QStringLiteral("700.00"));
        QCOMPARE(valueOf(panel.lblPayments), QStringLiteral("300.00"));
        QCOMPARE(valueOf(panel.lblServiceReceipt), QStringLiteral("35.00"));
        QCOMPARE(valueOf(panel.lblCashBalance), QStringLiteral("485"));
        QCOMPARE(valueOf(panel.lblTotalCashBalance), QStringLiteral("1635"));
        QCOMPARE(panel.lblTotalCashBalance.caption->text(), QStringLiteral("Total Cash Balance"));
        QCOMPARE(panel.lblReceipts.caption->text(), QStringLiteral("Cash in (Receipts)"));
        QVERIFY(panel.Timer1->isActive());
        QCOMPARE(panel.Timer1->interval(), 30000);

        globalSettings().WorkingDate = Day.addDays(-40);
        panel.Refresh();
        QCOMPARE(valueOf(panel.lblOpeningCash), QString());
        QCOMPARE(valueOf(panel.lblReceipts), QString());
        QCOMPARE(valueOf(panel.lblCashBalance), QStringLiteral("0"));
        QCOMPARE(valueOf(panel.lblTotalCashBalance), QStringLiteral("0"));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Switched off, the labels are hidden and nothing is read; the settings' switch reaches
    // the panel through the program's transaction view while the panel exists.
    void panelFollowsTheSwitch()
    {
        test::ShellFixture fixture;
        addCashDay(fixture.company());
        globalSettings().WorkingDate = Day;
        globalSettings().ShowTransactionGadget = false;
        {
            CashSummaryPanel panel;
            panel.show();
            QVERIFY(panel.lblOpeningCash.caption->isHidden());
            QVERIFY(panel.lblTotalCashBalance.value->isHidden());
            QCOMPARE(valueOf(panel.lblOpeningCash), QStringLiteral("000"));
            QVERIFY(!panel.Timer1->isActive());

            ShowTransactionView(true);
            QVERIFY(panel.lblOpeningCash.caption->isVisible());
            QVERIFY(panel.lblTotalCashBalance.value->isVisible());
            QCOMPARE(valueOf(panel.lblOpeningCash), QStringLiteral("1150.00"));
            QVERIFY(panel.Timer1->isActive());

            ShowTransactionView(false);
            QVERIFY(panel.lblCashSales.value->isHidden());
            QVERIFY(!panel.Timer1->isActive());
        }
        // Placed by hand inside another window, as the explorer places it, the panel grows to
        // show its lines when it is switched on after that window was laid out.
        {
            QWidget explorer;
            explorer.resize(900, 600);
            auto *panel = new CashSummaryPanel(&explorer);
            panel->move(400, 40);
            explorer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&explorer));
            ShowTransactionView(true);
            QCoreApplication::processEvents();
            for (const QLabel *label : {panel->lblOpeningCash.caption, panel->lblTotalCashBalance.value}) {
                QVERIFY(label->isVisible());
                QVERIFY(panel->rect().contains(label->geometry()));
                QVERIFY(label->width() >= label->sizeHint().width());
            }
            ShowTransactionView(false);
        }
        // Gone with the panel: a later panel takes the slot, and meanwhile nothing answers.
        ShowTransactionView(true);
        CashSummaryPanel next;
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // A refresh that fails midway keeps what it had refreshed and leaves the rest as it was,
    // without a word.
    void failedRefreshEndsQuietly()
    {
        test::ShellFixture fixture;
        addCashDay(fixture.company());
        globalSettings().WorkingDate = Day;
        globalSettings().AmountFormat = QStringLiteral("#0.00");
        globalSettings().ShowTransactionGadget = true;
        CashSummaryPanel panel;
        QCOMPARE(valueOf(panel.lblServiceReceipt), QStringLiteral("35.00"));

        fixture.company().execute(QStringLiteral("ALTER TABLE tblService RENAME TO tblServiceGone"));
        globalSettings().WorkingDate = Day.addDays(-40);
        panel.Refresh();
        QCOMPARE(valueOf(panel.lblReceipts), QString());
        QCOMPARE(valueOf(panel.lblPayments), QString());
        QCOMPARE(valueOf(panel.lblServiceReceipt), QString());
        QCOMPARE(valueOf(panel.lblOpeningCash), QStringLiteral("1150.00"));
        QCOMPARE(valueOf(panel.lblCashBalance), QStringLiteral("485"));
        QCOMPARE(valueOf(panel.lblTotalCashBalance), QStringLiteral("1635"));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }
};

TAVRIN_REGISTER_TEST(CashSummaryTest)

#include "tst_cashsummary.moc"
