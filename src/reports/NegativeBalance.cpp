/*
 * Builds the list of ledgers standing on the wrong side from the trial balance's group tree, then
 * draws it in the report window. The rows are computed first, with the indexes of the ledgers to
 * hide kept beside them; hiding happens only after drawing, by giving those grid rows no height.
 * The totals therefore cover just the ledgers left in view. Both steps rely on row indexes staying
 * unchanged between computing and drawing.
 */
#include "NegativeBalance.h"

#include "TrialBalance.h"
#include "TrialBalanceWindow.h"
#include "frmAccDisplay.h"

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
#include <QStringList>

namespace tavrin::reports {

namespace col = TrialBalanceColumn;

namespace {

// The natures whose ledgers normally stand on the debit side.
bool debitNature(const QString &nature)
{
    static const QStringList debit{QStringLiteral("CURRENT ASSET"), QStringLiteral("CUSTOMER"),
                                   QStringLiteral("DIRECT EXPENSE"), QStringLiteral("INDIRECT EXPENSE"),
                                   QStringLiteral("FIXED ASSET")};
    // Any nature not listed, an empty one included, counts as a credit nature.
    return debit.contains(nature.toUpper());
}

} // namespace

NegativeBalanceReport NegativeBalanceRows(db::Connection &connection, const StatementFilter &filter)
{
    const int decimals = vouchertypes::amountDecimals();
    NegativeBalanceReport report{.rows = ui::GridRows(col::Count), .hiddenRows = {}};
    ui::GridRows &rows = report.rows;
    const QHash<qint64, LedgerPeriod> sums = LedgerPeriodSums(connection, filter);
    const AccountTree tree = AccountTree::Load(connection);
    GroupTreeWalk walk{.tree = tree, .sums = sums, .form = TrialBalanceForm::Condensed, .detail = true, .visited = {}};
    // TrialBalanceGroups sets the order of the rows and supplies the headings;
    // NegativeBalanceGroups only filters, so reordering it changes nothing.
    for (const PrimaryGroup &primary : TrialBalanceGroups)
        if (std::find(std::begin(NegativeBalanceGroups), std::end(NegativeBalanceGroups), primary.id)
            != std::end(NegativeBalanceGroups))
            walk.append(rows, primary.id, QString::fromLatin1(primary.heading));

    double debitTotal = 0;
    double creditTotal = 0;
    for (int row = 0; row < rows.count(); ++row) {
        // Group rows carry their figures in other columns and read 0 here.
        const double debit = rows.value(row, col::DebitSub);
        const double credit = rows.value(row, col::CreditSub);
        const int side = shell::compareAmount(debit - credit, 0, decimals);
        // Rows at zero, the group rows among them, are neither hidden nor totalled.
        if (side == 0)
            continue;
        // A debit of 500 gives side > 0: under CUSTOMER that is normal and the row is hidden,
        // while under a credit nature it stays and adds 500 to the debit total.
        const bool normal = debitNature(rows.text(row, col::Nature)) ? side > 0 : side < 0;
        if (normal) {
            report.hiddenRows.append(row);
            continue;
        }
        debitTotal += debit;
        creditTotal += credit;
    }
    // Appended after the loop, so that the totals row is not judged as a ledger and the hidden
    // indexes stay valid.
    AppendSeparator(rows, 1);
    const int totals = rows.append();
    WritePlainNumber(rows, totals, col::DebitSub, debitTotal);
    WritePlainNumber(rows, totals, col::CreditSub, creditTotal);
    AppendSeparator(rows, 1);
    return report;
}

void FillNegativeBalance(frmAccDisplay &window, const QDate &from, const QDate &to)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    window.ToolButton(frmAccDisplay::CostCentre)->setVisible(settings.CostCentreEnabled);
    window.DisplayType = QStringLiteral("NegativeBalance");
    shell::AddRecentWindow(0, QStringLiteral("NegativeLedger "));
    window.dtpFrom->setDate(from);
    window.dtpTo->setDate(to);
    window.setWindowTitle(PeriodCaption(QStringLiteral("Negative Balance Ledgers for "), from, to));
    window.ToolButton(frmAccDisplay::DayBook)->setVisible(false);
    window.ToolButton(frmAccDisplay::Refresh)->setVisible(true);
    // The ledger rows are always listed.
    window.SetPressed(frmAccDisplay::Detail, true);
    // With its button hidden, the pressed Detail state cannot be switched off from the toolbar.
    window.ToolButton(frmAccDisplay::Detail)->setVisible(false);

    const shell::WaitCursor busy;
    // A failed read throws here, before DrawStatement is reached.
    NegativeBalanceReport report = NegativeBalanceRows(shell::CompanyConnection(),
                                                       WindowStatementFilter(window, from, to));
    const QList<int> hidden = report.hiddenRows;
    DrawStatement(window,
                  {.format = CondensedTrialBalanceFormat,
                   .widths = {0.5, 0.1, 0, 0, 0, 0.1, 0, 0, 0, 0},
                   .rows = std::move(report.rows)});
    // Must follow DrawStatement, which puts the rows in the grid. Grid row 0 is the heading, so
    // report row 4 is grid row 5. A zero height keeps the row in place, and the later indexes
    // still fit.
    for (const int row : hidden)
        window.msgDetails->setRowHeight(row + 1, 0);
    FocusPeriod(window);
}

} // namespace tavrin::reports
