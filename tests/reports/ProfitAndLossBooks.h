#pragma once

// The books the profit and loss account's tests read: the school shop's year with its stock
// (books and uniforms, and a coaching service whose stock never counts), stock and ledger
// openings dated before the year's first day, purchases and sales of the stock, direct and
// indirect incomes and expenses, over two cost centres; and the account's rows as text.

#include "StatementBooks.h"
#include "StockBooks.h"

#include "reports/LedgerSums.h"
#include "reports/ProfitAndLoss.h"
#include "reports/TwoSidedLayout.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "shell/helpers/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::test::reports {

inline constexpr qint64 ShopBooks = 701;
inline constexpr qint64 ShopUniforms = 702;
inline constexpr qint64 ShopServices = 703;
inline constexpr qint64 ShopTextbook = 801;
inline constexpr qint64 ShopShirt = 802;
inline constexpr qint64 ShopCoaching = 803;

// The model company's ledgers the shop's year posts to, by group.
inline constexpr qint64 TeachingSalaryLedger = 20; // direct expense
inline constexpr qint64 ElectricityLedger = 22;    // indirect expense
inline constexpr qint64 RentLedger = 24;           // indirect expense
inline constexpr qint64 InterestLedger = 51;       // indirect income
inline constexpr qint64 DonationsLedger = 53;      // indirect income
inline constexpr qint64 BusFeesLedger = 50;        // direct income

// Every ledger of the profit and loss groups the tests post to.
inline const QList<qint64> ProfitAndLossLedgers{TeachingSalaryLedger, ElectricityLedger, RentLedger,
                                                InterestLedger,       DonationsLedger,   BusFeesLedger,
                                                PurchasesLedger,      StockSalesLedger};

inline const QDate ShopOpeningDate(2026, 3, 25);
inline const QDate LedgerOpeningDate(2026, 3, 20);
// A period starting within the year, after the textbooks were bought.
inline const QDate JuneFirst(2026, 6, 1);

// The shop's items, their categories and holdings; costing by purchase rate.
inline void addShopItems(StockBooks &stock, bool batchCodes)
{
    StockBooks::setStockSettings(0, batchCodes);
    stock.addCategory(ShopBooks, QStringLiteral("BOOKS"));
    stock.addCategory(ShopUniforms, QStringLiteral("UNIFORMS"));
    stock.addCategory(ShopServices, QStringLiteral("SERVICES"));
    stock.addItem(
        {.id = ShopTextbook, .name = QStringLiteral("TEXTBOOK"), .categoryId = ShopBooks, .prate = 40, .srate = 50});
    stock.addItem(
        {.id = ShopShirt, .name = QStringLiteral("SHIRT"), .categoryId = ShopUniforms, .prate = 100, .srate = 200});
    stock.addItem({.id = ShopCoaching,
                   .name = QStringLiteral("COACHING"),
                   .categoryId = ShopServices,
                   .productType = ServiceType,
                   .prate = 250});
    stock.addHolding({.stockId = 1, .itemId = ShopTextbook, .ccid = MainCentre, .prate = 40, .srate = 50});
    stock.addHolding({.stockId = 2, .itemId = ShopShirt, .ccid = Annexe, .prate = 100, .srate = 200});
    stock.addHolding({.stockId = 3, .itemId = ShopCoaching, .ccid = MainCentre, .prate = 250});
}

// The shop's year. Every posting's two sides are in one cost centre:
//   <main>:  capital 2,000 and cash 2,000 opened on 20 March; 10 textbooks at 40 opened on
//            25 March (400); 20 bought at 40 on 5 May (800), 15 sold at 50 on 1 July (750);
//            teaching salary 600 on 20 May; interest received 120 on 15 June; electricity 250
//            on 5 August. Closing: 15 textbooks, 600.
//   ANNEXE:  5 shirts at 100 opened on 25 March (500); 10 bought at 100 on 10 June (1,000),
//            8 sold at 200 on 1 August (1,600); donations 300 on 10 July; rent 400 on
//            10 August. Closing: 7 shirts, 700.
//   and 2 hours of coaching opened at 250 in <main>, a service that is no stock of the
//   accounts.
// For the year: opening stock 900, closing 1,300, gross profit 350, net profit 120.
inline void postShopYear(db::Connection &company, StockBooks &stock, bool batchCodes = false)
{
    addShopItems(stock, batchCodes);
    postOpening(company, CapitalLedger, -2000, LedgerOpeningDate, MainCentre);
    postOpening(company, CashLedger, 2000, LedgerOpeningDate, MainCentre);
    stock.opening({.itemId = ShopTextbook, .ccid = MainCentre, .date = ShopOpeningDate, .qtyIn = 10, .prate = 40});
    stock.opening({.itemId = ShopShirt, .ccid = Annexe, .date = ShopOpeningDate, .qtyIn = 5, .prate = 100});
    stock.opening({.itemId = ShopCoaching, .ccid = MainCentre, .date = ShopOpeningDate, .qtyIn = 2, .prate = 250});
    stock.purchase({.itemId = ShopTextbook, .ccid = MainCentre, .date = QDate(2026, 5, 5), .qtyIn = 20, .prate = 40});
    post(company, QDate(2026, 5, 20), TeachingSalaryLedger, CashLedger, 600, PaymentVoucherType, 11, MainCentre);
    stock.purchase({.itemId = ShopShirt, .ccid = Annexe, .date = QDate(2026, 6, 10), .qtyIn = 10, .prate = 100});
    post(company, QDate(2026, 6, 15), CashLedger, InterestLedger, 120, ReceiptVoucherType, 12, MainCentre);
    stock.sale({.itemId = ShopTextbook,
                .ccid = MainCentre,
                .date = QDate(2026, 7, 1),
                .qtyOut = 15,
                .prate = 40,
                .srate = 50});
    post(company, QDate(2026, 7, 10), CashLedger, DonationsLedger, 300, ReceiptVoucherType, 13, Annexe);
    stock.sale(
        {.itemId = ShopShirt, .ccid = Annexe, .date = QDate(2026, 8, 1), .qtyOut = 8, .prate = 100, .srate = 200});
    post(company, QDate(2026, 8, 5), ElectricityLedger, CashLedger, 250, PaymentVoucherType, 14, MainCentre);
    post(company, QDate(2026, 8, 10), RentLedger, CashLedger, 400, PaymentVoucherType, 15, Annexe);
}

inline tavrin::reports::StatementFilter periodFilter(const QDate &from, const QDate &to,
                                                     const QList<qint64> &selected = {},
                                                     const QList<qint64> &barred = {})
{
    return {.from = from,
            .to = to,
            .costCentres = {.selected = selected, .barred = barred},
            .finYearStart = SchoolYearStart};
}

// The incomes less the expenses of the profit and loss ledgers over the period, each read as
// its own balance: what the account's net profit is before the stock.
inline double incomesLessExpenses(db::Connection &company, const tavrin::reports::StatementFilter &filter)
{
    double net = 0;
    for (const qint64 ledger : ProfitAndLossLedgers)
        net -=
            tavrin::reports::GetLedgerBalance(company, ledger, filter.to, filter.costCentres, filter.from).value_or(0);
    return shell::roundAmount(net);
}

// A row of cells as "a|b|c", the empty cells at its end left out.
template <typename CellText>
QString joinedRow(int cols, const CellText &text)
{
    QStringList cells;
    for (int col = 0; col < cols; ++col)
        cells << text(col);
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells.join(u'|');
}

inline QStringList sheetText(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count(); ++row)
        all << joinedRow(rows.cols(), [&](int col) { return rows.text(row, col); });
    return all;
}

// The report grid below its heading, as sheetText gives rows.
inline QStringList reportText(const ui::FlexGrid &grid)
{
    QStringList all;
    for (int row = 1; row < grid.rows(); ++row)
        all << joinedRow(grid.cols(), [&](int col) { return grid.textMatrix(row, col); });
    return all;
}

} // namespace tavrin::test::reports
