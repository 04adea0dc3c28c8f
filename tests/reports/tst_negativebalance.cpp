#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TrialBalanceBooks.h"

#include "reports/NegativeBalance.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalance.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "shell/Registry.h"
#include "shell/GlobalSettings.h"
#include "shell/AppContext.h"
#include "shell/RecentList.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;
namespace col = reports::TrialBalanceColumn;

namespace {

inline constexpr qint64 AdvanceLedger = 203; // a parent who paid ahead, under the customers
inline constexpr qint64 DayScholars = 330;   // a group of the school's own of nature "Customer"
inline constexpr qint64 DayScholarLedger = 331;
inline constexpr qint64 SalesLedger = 59; // books and uniform sales, under sales accounts

// Ledgers on both sides of their nature:
//   against it: a parent's advance (credit on a customer), a supplier paid too much (debit),
//   an expense refunded (credit), a day scholar's advance (credit, nature "Customer"), and
//   drawings on the capital (debit, but capital is never listed);
//   with it: a parent owing for books, the sales, the fees, interest received and the cash.
void postBooks(db::Connection &company)
{
    addSchoolLedgers(company);
    addLedger(company, {.id = AdvanceLedger, .name = QStringLiteral("ANITA"), .groupId = CustomerGroup});
    addGroup(company, DayScholars, QStringLiteral("DAY SCHOLARS"), CurrentAssetGroup, QStringLiteral("Customer"));
    addLedger(company, {.id = DayScholarLedger, .name = QStringLiteral("MEERA"), .groupId = DayScholars});
    post(company, QDate(2026, 5, 2), CustomerLedger, SalesLedger, 500, SalesVoucherType, 1);
    post(company, QDate(2026, 5, 3), CashLedger, TuitionLedger, 1000, ReceiptVoucherType, 2);
    post(company, QDate(2026, 5, 4), CashLedger, AdvanceLedger, 200, ReceiptVoucherType, 3);
    post(company, QDate(2026, 5, 5), SupplierLedger, CashLedger, 150, PaymentVoucherType, 4);
    post(company, QDate(2026, 5, 6), CapitalLedger, CashLedger, 300, PaymentVoucherType, 5);
    post(company, QDate(2026, 5, 7), CashLedger, InterestReceivedLedger, 80, ReceiptVoucherType, 6);
    post(company, QDate(2026, 5, 8), CashLedger, DayScholarLedger, 40, ReceiptVoucherType, 7);
    post(company, QDate(2026, 8, 10), CashLedger, ElectricityLedger, 60, ReceiptVoucherType, 8);
}

// The ledger rows left visible, as "label|debit|credit".
QStringList visibleLedgers(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.rows(); ++row)
        if (grid.textMatrix(row, col::Kind) == reports::LedgerKind && grid.rowHeight(row) > 0)
            rows << grid.textMatrix(row, 0) + u'|' + grid.textMatrix(row, col::DebitSub) + u'|'
                    + grid.textMatrix(row, col::CreditSub);
    return rows;
}

QString totals(const ui::FlexGrid &grid)
{
    const int row = grid.rows() - 2;
    return grid.textMatrix(row, col::DebitSub) + u'|' + grid.textMatrix(row, col::CreditSub);
}

} // namespace

// The report of balances against their nature, opened as the dispatcher opens it and refreshed
// by the user, on both engines.
class NegativeBalanceTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override { school = std::make_unique<ReportSchool>(); }
    void tearDown() override
    {
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // Only the ledgers against their group's nature stay visible, with the totals of those
    // rows; every group row stays as a heading; capital is not walked.
    void ledgersAgainstTheirNature()
    {
        postBooks(company());
        reports::registerWindows();

        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        QVERIFY(shell::OpenStatement({.statement = QStringLiteral("FillNegativeBalance"),
                                      .from = SchoolYearStart.addDays(-1),
                                      .to = SchoolWorkingDate}));

        frmAccDisplay *window = shownReportWindow();
        QVERIFY(window);
        QVERIFY(test::RecordedRecentWindows().contains(QStringLiteral("\u00ABNegativeLedger ")));
        QCOMPARE(window->DisplayType, QStringLiteral("NegativeBalance"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Negative Balance Ledgers for 31/Mar/2026 - 15-Sep-2026"));
        QVERIFY(window->IsPressed(frmAccDisplay::Detail));
        QVERIFY(!window->ToolButton(frmAccDisplay::Detail)->isVisible());
        QVERIFY(!window->ToolButton(frmAccDisplay::DayBook)->isVisible());
        const ui::FlexGrid &grid = *window->msgDetails;
        for (const int shown : {0, col::DebitSub, col::CreditSub})
            QVERIFY(grid.colWidth(shown) > 0);
        for (const int hidden : {col::Debit, col::Id, col::Kind, col::Credit, 7, col::Nature, 9})
            QCOMPARE(grid.colWidth(hidden), 0);

        QCOMPARE(visibleLedgers(grid),
                 (QStringList{
                     QStringLiteral("    > electricity charges||60.00"),
                     QStringLiteral("      > meera||40.00"),
                     QStringLiteral("      > anita||200.00"),
                     QStringLiteral("      > general supplier|150.00|"),
                 }));
        QCOMPARE(totals(grid), QStringLiteral("150|300"));
        int groups = 0;
        for (int row = 1; row < grid.rows(); ++row) {
            QVERIFY2(!grid.textMatrix(row, 0).contains(QStringLiteral("capital"), Qt::CaseInsensitive),
                     qPrintable(grid.textMatrix(row, 0)));
            if (grid.textMatrix(row, col::Kind) == reports::GroupKind) {
                ++groups;
                QVERIFY2(grid.rowHeight(row) > 0, qPrintable(grid.textMatrix(row, 0)));
            }
        }
        QVERIFY(groups > 0);
        // The ledgers on their normal side are there, hidden.
        QStringList hidden;
        for (int row = 1; row < grid.rows(); ++row)
            if (grid.rowHeight(row) == 0)
                hidden << grid.textMatrix(row, 0).trimmed();
        QCOMPARE(hidden,
                 (QStringList{QStringLiteral("> tuition fees"), QStringLiteral("> books and uniform sales"),
                              QStringLiteral("> interest received"), QStringLiteral("> ravi kumar"),
                              QStringLiteral("> cash")}));

        // Refresh draws the pickers' period: before the refund the expense is on its side.
        window->dtpTo->setDate(QDate(2026, 8, 9));
        QTest::mouseClick(window->tlbMain->widgetForAction(window->ToolButton(frmAccDisplay::Refresh)), Qt::LeftButton);
        QCOMPARE(visibleLedgers(grid),
                 (QStringList{
                     QStringLiteral("      > meera||40.00"),
                     QStringLiteral("      > anita||200.00"),
                     QStringLiteral("      > general supplier|150.00|"),
                 }));
        QCOMPARE(totals(grid), QStringLiteral("150|240"));
        QVERIFY(school->fixture.messages.texts().isEmpty());
    }
};

TAVRIN_REGISTER_TEST(NegativeBalanceTest)

#include "tst_negativebalance.moc"
