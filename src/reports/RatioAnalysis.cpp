/*
 * Works out twelve accounting ratios for a period and draws them on a report window. FillRatioz
 * sets up the window and the filter, then RatioAnalysisFigures takes the gross and net profit from
 * ProfitAndLossAccount and everything else from RatioBooks, which reads the sales, the stock and
 * the account groups' sums with one query each. RatioRows turns those figures into grid rows
 * without touching the database or the window, and the grid is changed only once the rows are
 * complete. Expense and asset figures are debits less credits, liabilities the reverse, and the
 * book figures are rounded to the company's decimals before any ratio is taken.
 */
#include "RatioAnalysis.h"

#include "ProfitAndLoss.h"
#include "ReportMethods.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecentList.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QAction>
#include <QDateEdit>
#include <QLocale>

#include <cmath>

namespace tavrin::reports {

namespace {

namespace col = RatioColumn;

// The voucher kind whose types are sales returns: their bills are no sales.
constexpr qint64 SalesReturnKind = 18;
// The product types whose stock counts in the accounts.
constexpr qint64 AccountedProductTypes[] = {0, 1, 2, 3};

// Names compared as the books' server compares them: without regard to case or trailing blanks.
bool sameName(const QString &a, const QString &b)
{
    // trimmed() drops blanks at both ends, so " Supplier " equals "SUPPLIER"; the views spare a
    // copy of the strings.
    return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
}

// One row of the grouped read. The group's texts and ids decide which figures it counts in, and
// the two sums are what it adds to them.
struct GroupSums
{
    qint64 id = 0;
    QString name;
    QString nature;
    qint64 parentId = 0;
    // The path of group ids, separated by commas, that inTree searches.
    QString hid;
    double periodNet = 0; // the period's debits less credits
    double balance = 0;   // every line up to the period's end, debits less credits
};

// The group, its direct sub-groups and every group whose path runs through it.
bool inTree(const GroupSums &group, qint64 root)
{
    // The commas on both sides keep one id from matching inside another: root 5 is found in
    // ",1,5,9," but not in ",1,15,9,". The id and parent tests catch the root and its direct
    // sub-groups whatever their paths hold.
    return group.id == root || group.parentId == root || group.hid.contains(u',' + QString::number(root) + u',');
}

// Every account group with a line up to the period's end, with its period's net and its
// balance: one grouped read.
QList<GroupSums> groupSums(db::Connection &connection, const StatementFilter &filter)
{
    // The values stand in the order of the question marks: the CASE's start date, the Optional
    // flag, the end date. The cost-centre condition is handed the same list and its text goes
    // last, so it must be built after these three.
    QVariantList params{filter.from, 0, filter.to};
    // The WHERE has no lower date, so one pass gives both sums: with 100 debited before the period
    // and 40 within it, the period's net is 40 and the balance 140.
    QString sql = QStringLiteral(
        "SELECT G.AccountGroupID, G.AccountGroup, G.Nature, G.ParentID, G.HID, "
        "SUM(CASE WHEN V.TrDate >= ? THEN V.AmountD - V.AmountC ELSE 0 END), SUM(V.AmountD - V.AmountC) "
        "FROM tblVoucher V JOIN tblLedger L ON L.LID = V.DrLID "
        "JOIN tblAccountGroup G ON G.AccountGroupID = L.AccountGroupID "
        "WHERE V.Optional = ? AND V.TrDate <= ?");
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("V.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    sql += QStringLiteral(" GROUP BY G.AccountGroupID, G.AccountGroup, G.Nature, G.ParentID, G.HID");

    const int decimals = vouchertypes::amountDecimals();
    QList<GroupSums> groups;
    // The joins are inner ones, so a line counts only if its ledger and that ledger's group are
    // found.
    db::RowReader rows = connection.reader(sql, params);
    while (rows.next())
        groups.append({.id = rows.integer(0),
                       .name = rows.text(1),
                       .nature = rows.text(2),
                       .parentId = rows.integer(3),
                       .hid = rows.text(4),
                       .periodNet = shell::roundAmount(rows.number(5), decimals),
                       .balance = shell::roundAmount(rows.number(6), decimals)});
    return groups;
}

// Adds, signed, one amount of the groups that the test picks.
template <typename Pick, typename Amount>
double addGroups(const QList<GroupSums> &groups, Pick pick, Amount amount)
{
    // The amounts keep their signs, so 500 and -120 give 380. With no group picked the result is
    // 0.
    double total = 0;
    for (const GroupSums &group : groups)
        if (pick(group))
            total += amount(group);
    return shell::roundAmount(total, vouchertypes::amountDecimals());
}

double salesOf(db::Connection &connection, const StatementFilter &filter)
{
    // The return kind comes first because its question mark stands in the subquery, ahead of the
    // dates. The test is on the voucher type's parent, and BETWEEN takes in both end dates.
    QVariantList params{SalesReturnKind, filter.from, filter.to};
    QString sql = QStringLiteral("SELECT SUM(BillAmt - TaxAmt) FROM tblSales "
                                 "WHERE VchtypeID NOT IN (SELECT VchTypeID FROM tblVchType WHERE ParentID = ?) "
                                 "AND InvDate BETWEEN ? AND ?");
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    // SUM over no bills is NULL, which becomes 0 here; RatioRows then leaves the ratios divided by
    // sales empty.
    return shell::roundAmount(connection.scalar(sql, params).toDouble(), vouchertypes::amountDecimals());
}

// The opening stock (lines before the period or brought in as opening stock) and the closing
// stock (lines up to its end): with batch codes at each batch's purchase rate in the line's own
// cost centre (a batch moved to another cost centre is held there too, and counts once), without
// them the opening at the values the lines recorded and the closing at each line's own rate.
void readStock(db::Connection &connection, const StatementFilter &filter, RatioBookFigures &figures)
{
    const bool batchCodes = shell::globalSettings().BatchCodeEnabled;
    // Both forms of the query take the same three values in the same order, so one list serves
    // either. Changing the placeholders of one form means changing the other too.
    QVariantList params{filter.from, OpeningVchType, filter.to};
    // A CASE without ELSE gives NULL, which SUM skips. A line of the opening voucher type counts
    // as opening stock even when dated inside the period. In the batch form the join on item,
    // batch and cost centre leaves out a history line that has no matching stock row.
    QString sql = batchCodes
        ? QStringLiteral(
            "SELECT SUM(CASE WHEN H.VchDate < ? OR H.VchTypeID = ? THEN (H.QtyIN - H.QtyOut) * S.Prate END), "
            "SUM(CASE WHEN H.VchDate <= ? THEN (H.QtyIN - H.QtyOut) * S.Prate END) "
            "FROM tblStockHistory H JOIN tblItemMaster I ON I.ItemID = H.ItemID "
            "JOIN tblStock S ON S.ItemID = H.ItemID AND S.BatchCode = H.BatchCode AND S.CCID = H.CCID ")
        : QStringLiteral("SELECT SUM(CASE WHEN H.VchDate < ? OR H.VchTypeID = ? THEN H.PvalueIN - H.PvalueOut END), "
                         "SUM(CASE WHEN H.VchDate <= ? THEN (H.QtyIN - H.QtyOut) * H.Prate END) "
                         "FROM tblStockHistory H JOIN tblItemMaster I ON I.ItemID = H.ItemID ");
    sql += QStringLiteral("WHERE I.ProductTypeID IN (%1)").arg(db::placeholders(std::size(AccountedProductTypes)));
    // The product types must be added before the cost-centre condition is built, since their
    // placeholders come earlier in the WHERE.
    for (const qint64 type : AccountedProductTypes)
        params.append(type);
    const QString costCentre = CostCentreCondition(filter.costCentres, QStringLiteral("H.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;

    const int decimals = vouchertypes::amountDecimals();
    db::RowReader rows = connection.reader(sql, params);
    // Without a GROUP BY the query gives a single row even when no line matches.
    if (rows.next()) {
        figures.openingStock = shell::roundAmount(rows.number(0), decimals);
        figures.closingStock = shell::roundAmount(rows.number(1), decimals);
    }
}

// A figure as a plain number, as the formulas' figures are written ("1250.5").
QString plainNumber(double value)
{
    // The C locale keeps the point as decimal sign whatever the user's settings, and the shortest
    // form drops trailing zeros.
    return QLocale::c().toString(shell::roundAmount(value, vouchertypes::amountDecimals()), 'f',
                                 QLocale::FloatingPointShortest);
}

// One line of the report before it is worked out. For a percentage the dividend already carries
// the factor of 100, so every row is a plain division; the suffix only follows the printed value.
struct Ratio
{
    const char *name;
    const char *formula;
    double dividend;
    double divisor;
    const char *suffix;
};

} // namespace

RatioBookFigures RatioBooks(db::Connection &connection, const StatementFilter &filter)
{
    RatioBookFigures figures;
    figures.sales = salesOf(connection, filter);
    readStock(connection, filter, figures);

    const QList<GroupSums> groups = groupSums(connection, filter);
    const auto periodNet = [](const GroupSums &group) { return group.periodNet; };
    // Balances are held as debits less credits, so a liability of 500 is stored as -500. It is
    // negated below to come out positive.
    const auto debitBalance = [](const GroupSums &group) { return group.balance; };
    const auto creditBalance = [](const GroupSums &group) { return -group.balance; };
    figures.directExpenses = addGroups(
        groups, [](const GroupSums &group) { return inTree(group, FixedGroup::DirectExpenses); }, periodNet);
    figures.indirectExpenses = addGroups(
        groups, [](const GroupSums &group) { return inTree(group, FixedGroup::IndirectExpenses); }, periodNet);
    // Liabilities are picked by the group's nature text, not by its place in the tree, so renaming
    // a nature in the books moves its groups in or out of this figure.
    figures.currentLiabilities = addGroups(
        groups,
        [](const GroupSums &group) {
            return sameName(group.nature, QStringLiteral("Current Liability"))
                && !sameName(group.name, QStringLiteral("SUPPLIER"));
        },
        creditBalance);
    figures.currentAssets = addGroups(
        groups,
        [](const GroupSums &group) {
            // The cash group counts by its id wherever it stands in the tree. Unlike inTree, this
            // does not test for the current-assets group's own id. A group meeting several of the
            // conditions is still added once.
            const bool underCurrentAssets = group.id == FixedGroup::Cash || group.parentId == FixedGroup::CurrentAssets
                || group.hid.contains(u',' + QString::number(FixedGroup::CurrentAssets) + u',');
            return underCurrentAssets && !sameName(group.name, QStringLiteral("CUSTOMER"));
        },
        debitBalance);
    figures.fixedAssets = addGroups(
        groups, [](const GroupSums &group) { return inTree(group, FixedGroup::FixedAssets); }, debitBalance);
    return figures;
}

double RatioFigures::averageStock() const
{
    // An opening stock of 400 and a closing stock of 600 give 500.
    return (books.closingStock + books.openingStock) / 2;
}

double RatioFigures::costOfGoodsSold() const
{
    // A gross loss raises the cost: sales of 1000 with a gross loss of 200 give 1200.
    return books.sales - grossProfit;
}

double RatioFigures::operatingCost() const
{
    // Both parts are net debits, so a credit in an expense group lowers the cost.
    return books.directExpenses + books.indirectExpenses;
}

double RatioFigures::quickAssets() const
{
    // Without this test, books with stock but no current assets would give the stock as a negative
    // figure. Otherwise 900 of assets and 250 of stock give 650, and stock above the assets still
    // gives a negative result.
    if (shell::isZeroAmount(books.currentAssets, vouchertypes::amountDecimals()))
        return 0;
    return books.currentAssets - books.closingStock;
}

RatioFigures RatioAnalysisFigures(db::Connection &connection, const StatementFilter &filter)
{
    // Detail is off because only the two profits are used. The stock in the ratios is the one
    // readStock gives, not the account's own.
    const ProfitAndLossFigures profitAndLoss = ProfitAndLossAccount(connection, filter, false);
    RatioFigures figures;
    figures.grossProfit = profitAndLoss.grossProfit;
    figures.netProfit = profitAndLoss.netProfit;
    figures.books = RatioBooks(connection, filter);
    return figures;
}

// Computes each ratio as dividend over divisor. With a gross profit of 300 and sales of 1200 the
// first is 30000 / 1200 = 25, printed through the company's mask with " % " after it.
ui::GridRows RatioRows(const RatioFigures &figures)
{
    const RatioBookFigures &books = figures.books;
    // Sales are taken without their sign, so the sign of a sales percentage comes from its
    // dividend alone: a gross loss shows as a negative ratio.
    const double sales = std::abs(books.sales);
    const double quick = figures.quickAssets();
    // The order matters: the rows are numbered from it, the first two get their figures written by
    // row index below, and the blank filling starts at the fourth.
    const Ratio ratios[] = {
        {"GROSS PROFIT RATIO", "Gross Profit x 100 / sales ", figures.grossProfit * 100, sales, " % "},
        {"OPERATING COST RATIO", "(Operating Cost x 100) / Sales", figures.operatingCost() * 100, sales, " % "},
        {"DIRECT EXPENSE RATIO", "(Direct Exp. x 100) / Sales", books.directExpenses * 100, sales, " % "},
        {"STOCK TURN OVER RATIO", "Sales * 100/ Closing Stock ", sales * 100, books.closingStock, " % "},
        {"ADMINISTATIVE EXP. RATIO", "(Administative Exp. x 100) / Sales", books.indirectExpenses * 100, sales, " % "},
        {"NET PROFIT RATIO", "(Net Profit x 100) / Sales", figures.netProfit * 100, sales, " % "},
        {"FIXED ASSETS TURNOVER RATIO", "Sales / Fixed Asset  ", sales, books.fixedAssets, " "},
        {"CURRENT RATIO", "Current Assets  / Current Liabilities", books.currentAssets, books.currentLiabilities, "  "},
        {"LIQUIDITY RATIO", "Liquid Assets   / Current Liabilities", quick, books.currentLiabilities, " "},
        {"FIXED ASSETS RATIO", "Fixed Assets / Sales", books.fixedAssets, sales, "  "},
        {"ACID TEST RATIO", "Quick Assets  / Current Liabilities", quick, books.currentLiabilities, "  "},
        {"INVENTORY TURN OVER RATIO", "Cost Of Goods Sold  / Average Stock Value", std::abs(figures.costOfGoodsSold()),
         figures.averageStock(), "  "},
    };

    const int decimals = vouchertypes::amountDecimals();
    const QString mask = vouchertypes::companyAmountMask();
    ui::GridRows rows(col::Count);
    for (const Ratio &ratio : ratios) {
        const int row = rows.append();
        rows.setText(row, col::Number, QString::number(row + 1));
        rows.setText(row, col::Name, QString::fromLatin1(ratio.name));
        rows.setText(row, col::Formula, QString::fromLatin1(ratio.formula));
        // From the fourth ratio on an empty value is three blanks.
        if (row >= 3)
            rows.setText(row, col::Value, QStringLiteral("   "));
        // A divisor that is zero at the company's decimals is skipped, which avoids a division by
        // zero; the row keeps its number, name and formula.
        if (shell::isZeroAmount(ratio.divisor, decimals))
            continue;
        const double value = ratio.dividend / ratio.divisor;
        rows.setText(row, col::Value, shell::formatWithMask(value, mask) + QString::fromLatin1(ratio.suffix));
        rows.setValue(row, col::Value, shell::roundAmount(value, decimals));
    }
    // Written after the loop, so the figures used appear even when sales are zero and the ratio is
    // empty. A gross profit of 300 on sales of 1200 reads "300/ 1200 * 100".
    rows.setText(0, col::Values,
                 plainNumber(figures.grossProfit) + QStringLiteral("/ ") + plainNumber(sales)
                     + QStringLiteral(" * 100"));
    rows.setText(1, col::Values,
                 u'(' + plainNumber(figures.operatingCost()) + QStringLiteral(" * 100 / )") + plainNumber(sales));
    rows.append();
    rows.append();
    return rows;
}

void FillRatioz(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    // The analysis runs the profit and loss account, which records itself as it always has.
    shell::AddRecentWindow(0, QStringLiteral("Profit & Loss A/C"));
    shell::AddRecentWindow(0, QStringLiteral("RatioAnalysis"));
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    // The same text as the refresh key registered below; keep the two in step.
    window.DisplayType = QStringLiteral("FillRatioz");
    window.setWindowTitle(QStringLiteral("Ratio Analysis"));
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(shell::globalSettings().CostCentreEnabled);
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);

    // The ratios are the whole books': only what the user may not see is left out.
    const StatementFilter filter{.from = from,
                                 .to = to,
                                 .costCentres = {.selected = {}, .barred = window.costCentreFilter().barred},
                                 .finYearStart = shell::globalSettings().FinYearStart};
    const shell::WaitCursor busy;
    // The rows are finished before the grid is touched, so a read that throws leaves the old grid
    // contents standing. The dates, title, buttons and recent entries have been set by then.
    ui::GridRows rows = RatioRows(RatioAnalysisFigures(shell::CompanyConnection(), filter));

    ui::FlexGrid &msg = *window.msgDetails;
    // One heading row and one row below it, where the finished rows are put in from row 1.
    msg.setRows(2);
    msg.setFixedRows(1);
    msg.setFormatString(RatioFormat);
    // The format string names only five columns, so the count is set after it to nine, matching
    // the rows built by RatioRows and the nine widths passed next.
    msg.setCols(col::Count);
    window.MangeColumnWidth(false, {500, 4500, 4300, 2300, 1300, 2300, 2300, 2300, 2300});
    msg.setRowsFrom(1, std::move(rows));
}

// Both routes end in FillRatioz and use only the dates of their request.
void registerRatioAnalysis()
{
    registerRefresh(QStringLiteral("FillRatioz"), [](frmAccDisplay &window, const RefreshRequest &request) {
        FillRatioz(window, request.from, request.to);
    });
    registerStatementMethod(QStringLiteral("FillRatioz"),
                            [](frmAccDisplay &window, const shell::StatementRequest &request) {
                                FillRatioz(window, request.from, request.to);
                            });
}

} // namespace tavrin::reports
