#pragma once

// The books the trial balance's tests read, and the trial balance's rows as text to compare.
//
// The school's books of the year: openings dated on the year's first day, a bill carried as an
// opening at its own date six weeks earlier, a ledger-window opening dated before the year, the
// year's vouchers over two cost centres and an uncollected cheque (optional lines).

#include "StatementBooks.h"

#include "reports/LedgerSums.h"
#include "reports/TrialBalance.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::test::reports {

// Ledgers of the school's own.
inline constexpr qint64 CustomerLedger = 201; // a parent paying by bill, under the customers
inline constexpr qint64 TuitionLedger = 202;  // directly under direct income
inline constexpr qint64 LandLedger = 8;
inline constexpr qint64 ElectricityLedger = 22;
inline constexpr qint64 PurchaseLedger = 60;
inline constexpr qint64 SupplierLedger = 101;
inline constexpr qint64 TermLoanLedger = 79;
inline constexpr qint64 InterestReceivedLedger = 51;

inline const QDate BillDateOpening = SchoolYearStart.addDays(-42);
inline const QDate LedgerWindowOpening(2026, 3, 20);

// The two ledgers every case posts to besides the model company's.
inline void addSchoolLedgers(db::Connection &company)
{
    addLedger(company,
              {.id = CustomerLedger, .name = QStringLiteral("RAVI KUMAR"), .groupId = CustomerGroup, .billWise = true});
    addLedger(company, {.id = TuitionLedger, .name = QStringLiteral("TUITION FEES"), .groupId = DirectIncomeGroup});
}

// The year's books described above. The debit and credit of every posting are in one cost
// centre, so each cost centre balances on its own:
//   <main>: capital 5,000 Cr and the bill 700 Dr (both openings), fees 2,500 received in cash,
//           200 received from the parent, 300 paid into the bank;
//   ANNEXE: bank 1,200 Dr and land 2,500 Dr (openings), electricity 400 paid in cash,
//           purchases 800 on credit;
//   and an uncollected cheque of 999 from the parent, counting nowhere.
inline void postYearBooks(db::Connection &company)
{
    addSchoolLedgers(company);
    postOpening(company, CapitalLedger, -5000, SchoolYearStart, MainCentre);
    postOpening(company, BankLedger, 1200, SchoolYearStart, Annexe);
    postOpening(company, CustomerLedger, 700, BillDateOpening, MainCentre);
    postOpening(company, LandLedger, 2500, LedgerWindowOpening, Annexe);
    post(company, QDate(2026, 5, 10), CashLedger, TuitionLedger, 2500, ReceiptVoucherType, 1, MainCentre);
    post(company, QDate(2026, 6, 1), ElectricityLedger, CashLedger, 400, PaymentVoucherType, 2, Annexe);
    post(company, QDate(2026, 7, 1), CashLedger, CustomerLedger, 200, ReceiptVoucherType, 3, MainCentre);
    post(company, QDate(2026, 7, 15), PurchaseLedger, SupplierLedger, 800, 9, 4, Annexe);
    post(company, QDate(2026, 8, 1), BankLedger, CustomerLedger, 999, ReceiptVoucherType, 5, MainCentre, true);
    post(company, QDate(2026, 8, 20), BankLedger, CashLedger, 300, 6, 6, MainCentre);
}

inline tavrin::reports::StatementFilter statementFilter(const QDate &from, const QDate &to,
                                                        const QList<qint64> &selected = {})
{
    return {
        .from = from, .to = to, .costCentres = {.selected = selected, .barred = {}}, .finYearStart = SchoolYearStart};
}

// The columns a trial balance's figures stand in, condensed or with movements.
inline constexpr int FigureColumns[] = {1, 2, 5, 6};

// A row as "label|col 1|col 2|col 5|col 6".
template <typename CellText>
QString figureRow(const CellText &text)
{
    QStringList cells{text(0)};
    for (const int col : FigureColumns)
        cells << text(col);
    return cells.join(u'|');
}

inline bool isSeparator(const QString &cell)
{
    return cell.startsWith(QStringLiteral("___"));
}

// Every row of the statement that carries a figure, above the totals, as figureRow gives it.
inline QStringList figureRows(const ui::GridRows &rows)
{
    QStringList figures;
    for (int row = 0; row < rows.count(); ++row) {
        if (isSeparator(rows.text(row, 1)))
            break;
        bool anyFigure = false;
        for (const int col : FigureColumns)
            anyFigure = anyFigure || !rows.text(row, col).isEmpty();
        if (anyFigure)
            figures << figureRow([&](int col) { return rows.text(row, col); });
    }
    return figures;
}

// Row labels above the totals.
inline QStringList labels(const ui::GridRows &rows)
{
    QStringList all;
    for (int row = 0; row < rows.count() && !isSeparator(rows.text(row, 1)); ++row)
        all << rows.text(row, 0);
    return all;
}

// The totals row, between the two separators: "debit|credit" from the given credit column.
inline QString totalsRow(const ui::GridRows &rows, int creditColumn)
{
    for (int row = 0; row + 1 < rows.count(); ++row)
        if (isSeparator(rows.text(row, 1)))
            return rows.text(row + 1, 2) + u'|' + rows.text(row + 1, creditColumn);
    return {};
}

// The report grid's rows below its heading, each as its cells joined by tabs.
inline QStringList gridText(const ui::FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells << grid.textMatrix(row, col);
        rows << cells.join(u'\t');
    }
    return rows;
}

inline QStringList rowsText(const ui::GridRows &rows)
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

} // namespace tavrin::test::reports
