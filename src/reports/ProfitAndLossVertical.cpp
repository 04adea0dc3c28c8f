#include "ProfitAndLoss.h"

#include "TrialBalanceWindow.h"
#include "TwoSidedLayout.h"

#include "platform/db/Connection.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QLocale>

#include <cmath>

// The vertical form reads from top to bottom: every line goes to the sheet's last row, so each
// group tree starts its search there, and each subtotal adds up the rows its step wrote.
namespace tavrin::reports {

namespace {

constexpr int Name = 0;
constexpr int Amount = 2; // group amounts and stock values
constexpr int Id = 3;
constexpr int Summary = 5;
constexpr int Columns = 6;

const QString Rule = QString(66, u'=');

class VerticalSheet
{
public:
    explicit VerticalSheet(const StatementBooks &books, bool detail)
        : m_books(books)
        , m_sheet(Columns)
        , m_detail(detail)
    {}

    ui::GridRows &rows() { return m_sheet.rows(); }
    int last() { return rows().count() - 1; }
    int append(const QString &name = {})
    {
        const int row = rows().append();
        if (!name.isEmpty())
            rows().setText(row, Name, name);
        return row;
    }

    // Draws the group's tree from the last row on; returns the first row it drew.
    int drawGroup(qint64 groupId, const QString &groupName, int multFactor, qint64 excluded = 0)
    {
        const int first = last();
        m_sheet.FillAccountGroupPL(m_books, groupId, groupName, Side::Left, multFactor, m_detail, true, first + 1,
                                   excluded);
        return first;
    }

    // The amounts of the rows from `first` to the last, each added as the amount format
    // rounds it.
    double sum(int first, double total = 0)
    {
        for (int row = first; row <= last(); ++row)
            total = shell::roundAmount(total + rows().value(row, Amount), vouchertypes::amountDecimals());
        return total;
    }

    ui::GridRows takeRows() { return m_sheet.takeRows(); }

private:
    const StatementBooks &m_books;
    TwoSidedSheet m_sheet;
    bool m_detail;
};

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

// A figure as the gross line writes it: the plain number, not the amount format.
QString plainNumber(double amount)
{
    return QLocale::c().toString(rounded(amount), 'f', QLocale::FloatingPointShortest);
}

} // namespace

VerticalProfitAndLossFigures VerticalProfitAndLossAccount(db::Connection &connection, const StatementFilter &filter,
                                                          bool detail)
{
    const StatementBooks books = StatementBooks::Load(connection, filter);
    // The same stock as the two-sided account, so both forms give one gross profit.
    const double openingStock = GetStockValueByCategory(connection, filter, true, false).total;
    const double closingStock = GetStockValueByCategory(connection, filter, false, false).total;

    VerticalSheet sheet(books, detail);
    ui::GridRows &rows = sheet.rows();

    // Sales.
    rows.setText(sheet.last(), Name, QStringLiteral("Sales Accounts"));
    sheet.append();
    sheet.drawGroup(FixedGroup::DirectIncome, QStringLiteral("DIRECT INCOME"), -1);
    const int salesLine = sheet.last();
    rows.setText(salesLine, Name, QStringLiteral("Sales+DirectIncome"));
    const double sales = sheet.sum(1);
    WriteAmount(rows, salesLine, Summary, sales);

    // Cost of sales: opening stock and purchases, less closing stock, then the direct expenses.
    sheet.append(QString(5, u' ') + QStringLiteral("Less Cost of Sales"));
    const int opening = sheet.append();
    rows.setText(opening, Name, QString(8, u' ') + QStringLiteral("OPENING STOCK"));
    WriteAmount(rows, opening, Amount, openingStock);
    rows.setText(opening, Id, QStringLiteral("OPSTOCK_SUMMARY"));
    sheet.append(QString(8, u' ') + QStringLiteral("Add Purchases"));
    sheet.append();
    sheet.drawGroup(FixedGroup::Purchase, QStringLiteral("Purchase"), 1);
    double costOfSales = sheet.sum(opening);
    rows.setText(sheet.last(), Name, QString(5, u' ') + QStringLiteral("Less Closing Stock"));
    const int closing = sheet.append(QStringLiteral("."));
    rows.setText(closing, Name, QString(5, u' ') + QStringLiteral("CLOSING STOCK"));
    WriteAmount(rows, closing, Amount, closingStock);
    rows.setText(closing, Id, QStringLiteral("CLSTOCK_SUMMARY"));
    costOfSales = rounded(costOfSales - rows.value(closing, Amount));
    const int costLine = sheet.append(QStringLiteral("Cost Of Sales"));
    WritePlainNumber(rows, costLine, Summary, costOfSales);
    sheet.append();
    // The purchases stand on their own line above, so their group is left out here.
    const int directExpenses = sheet.drawGroup(FixedGroup::DirectExpenses, QStringLiteral("Direct Expense"), 1,
                                               FixedGroup::Purchase);
    costOfSales = sheet.sum(directExpenses, costOfSales);

    VerticalProfitAndLossFigures figures;
    const int grossLine = sheet.last();
    const bool grossIsProfit = shell::compareAmount(sales, costOfSales, vouchertypes::amountDecimals()) > 0;
    rows.setText(grossLine, Name,
                 (grossIsProfit ? QStringLiteral("Gross Profit =") : QStringLiteral("Gross Loss ="))
                     + plainNumber(sales) + QStringLiteral(" - ") + plainNumber(costOfSales));
    figures.grossProfit = rounded(sales - costOfSales);
    WriteAmount(rows, grossLine, Summary, std::abs(figures.grossProfit));

    // The income statement.
    sheet.append(Rule);
    sheet.append(QStringLiteral("Income Statement:"));
    sheet.append();
    const double incomes = sheet.sum(
        sheet.drawGroup(FixedGroup::IndirectIncome, QStringLiteral("INDIRECT INCOME"), -1));
    rows.setText(sheet.last(), Name, QStringLiteral(" + INDIRECT INCOME"));
    WriteAmount(rows, sheet.last(), Summary, incomes);
    sheet.append();
    const double expenses = sheet.sum(
        sheet.drawGroup(FixedGroup::IndirectExpenses, QStringLiteral("INDIRECT EXPENSE"), 1));
    rows.setText(sheet.last(), Name, QStringLiteral(" - INDIRECT EXPENSE"));
    WriteAmount(rows, sheet.last(), Summary, expenses);
    const int indirect = sheet.append(QStringLiteral("INDIRECT INCOME- INDIRECT EXPENSE"));
    WriteAmount(rows, indirect, Summary, rounded(incomes - expenses));
    sheet.append();
    sheet.append(Rule);

    figures.netProfit = rounded(figures.grossProfit + incomes - expenses);
    const int netLine = sheet.append(shell::compareAmount(figures.netProfit, 0, vouchertypes::amountDecimals()) > 0
                                         ? QStringLiteral("NET PROFIT")
                                         : QStringLiteral("NET LOSS"));
    WriteAmount(rows, netLine, Summary, std::abs(figures.netProfit));
    figures.rows = sheet.takeRows();
    return figures;
}

} // namespace tavrin::reports
