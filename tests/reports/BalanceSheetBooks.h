#pragma once

// The books the balance sheet's and the ratio analysis' tests read: sales bills, the school's
// year over its cost centres with the stock of StockBooks.h, and what reading must leave as it
// was.

#include "Books.h"
#include "ReportSchool.h"
#include "StatementBooks.h"
#include "StockBooks.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/GridRows.h"
#include "reports/LedgerSums.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::test::reports {

// The test files of this folder share one executable: another fixture header's helper of the
// same name (rowsText, sheetText) would otherwise be taken for this one's.
inline namespace balancesheet {

// Ledgers of the books below, besides the model company's fixed ones.
inline constexpr qint64 ParentLedger = 201; // a parent paying by bill, under the customers
inline constexpr qint64 FeesLedger = 202;   // directly under direct income
inline constexpr qint64 StationerySalesLedger = 203;
inline constexpr qint64 CorpusFundLedger = 2;
inline constexpr qint64 ProfitCarriedLedger = 30; // the profit the year-end carried into these books
inline constexpr qint64 LandAndBuildings = 8;
inline constexpr qint64 OfficeSalary = 21;
inline constexpr qint64 Electricity = 22;
inline constexpr qint64 Telephone = 23;
inline constexpr qint64 DefaultSupplier = 101;
inline constexpr qint64 SalesAccountsGroup = 13;

inline constexpr qint64 SalesReturnType = 918; // a type of the sales-return kind (18)
inline constexpr qint64 OpeningStockType = 1005;

// A sales bill of the period: its amount with tax, and the tax.
inline void addSalesBill(db::Connection &company, qint64 invId, const QDate &date, double billAmount, double tax,
                         qint64 vchTypeId = SalesVoucherType, qint64 ccid = MainCentre)
{
    db::insertRow(company, QStringLiteral("tblSales"),
                  {{QStringLiteral("InvId"), invId},
                   {QStringLiteral("InvDate"), date},
                   {QStringLiteral("VchtypeID"), vchTypeId},
                   {QStringLiteral("CCID"), ccid},
                   {QStringLiteral("BillAmt"), billAmount},
                   {QStringLiteral("TaxAmt"), tax}});
}

inline void addSalesReturnType(db::Connection &company)
{
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), SalesReturnType},
                   {QStringLiteral("VchType"), QStringLiteral("SALES RETURN")},
                   {QStringLiteral("ParentID"), 18}});
}

// A school's year over its cost centres, each balanced on its own, with the school's stock
// (fillSchoolStock: openings before the year, purchases and sales posted for cash, in <main>,
// the HOSTEL and TRANSPORT) valued by whichever costing method the company uses:
//   <main>: capital 5,000 Cr, cash 6,000 Dr and last year's profit 300 Cr carried in as openings
//           on the year's first day, a parent's bill of 700 carried as an opening at its own
//           date six weeks earlier; fees 2,500 received, 200 received from the parent, and an
//           uncollected cheque (counting nowhere);
//   HOSTEL and TRANSPORT: cash of 1,000 each brought in by the corpus fund, which the
//           purchases there are paid from;
//   ANNEXE: bank 1,200 and corpus fund 3,700 on the first day, land 2,500 from the ledger
//           window dated before it; electricity 400 paid from the bank.
inline void postBalanceSheetBooks(db::Connection &company)
{
    addLedger(company,
              {.id = ParentLedger, .name = QStringLiteral("RAVI KUMAR"), .groupId = CustomerGroup, .billWise = true});
    addLedger(company, {.id = FeesLedger, .name = QStringLiteral("TUITION FEES"), .groupId = DirectIncomeGroup});
    postOpening(company, CapitalLedger, -5000, SchoolYearStart, MainCentre);
    postOpening(company, CashLedger, 6000, SchoolYearStart, MainCentre);
    postOpening(company, ParentLedger, 700, SchoolYearStart.addDays(-42), MainCentre);
    postOpening(company, ProfitCarriedLedger, -300, SchoolYearStart, MainCentre);
    for (const qint64 centre : {Hostel, Transport}) {
        postOpening(company, CashLedger, 1000, SchoolYearStart, centre);
        postOpening(company, CorpusFundLedger, -1000, SchoolYearStart, centre);
    }
    postOpening(company, BankLedger, 1200, SchoolYearStart, Annexe);
    postOpening(company, LandAndBuildings, 2500, QDate(2026, 3, 20), Annexe);
    postOpening(company, CorpusFundLedger, -3700, SchoolYearStart, Annexe);

    post(company, QDate(2026, 5, 10), CashLedger, FeesLedger, 2500, ReceiptVoucherType, 1, MainCentre);
    post(company, QDate(2026, 6, 1), Electricity, BankLedger, 400, PaymentVoucherType, 3, Annexe);
    post(company, QDate(2026, 7, 1), CashLedger, ParentLedger, 200, ReceiptVoucherType, 5, MainCentre);
    post(company, QDate(2026, 8, 1), BankLedger, ParentLedger, 999, ReceiptVoucherType, 7, MainCentre, true);

    StockBooks stock(company);
    fillSchoolStock(stock);
}

// What reading must leave as it was: the books, the stock and its rates, and the company's
// settings.
inline QString readingSnapshot(db::Connection &company)
{
    return booksSnapshot(company) + stockSnapshot(company);
}

// A grid's or a sheet's rows below the heading, each as its cells joined by "|", trailing empty
// cells left off.
inline QStringList sheetText(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        all << cells.join(u'|');
    }
    return all;
}

// The same, the cells joined by tabs as test::gridRowsText gives a grid's.
inline QStringList rowsWithTabs(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < rows.cols(); ++col)
            cells << rows.text(row, col);
        all << cells.join(u'\t');
    }
    return all;
}

} // namespace balancesheet
} // namespace tavrin::test::reports
