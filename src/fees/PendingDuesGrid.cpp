#include "PendingDues.h"

#include "shell/AppContext.h"
#include "shell/ErrorText.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Messages.h"

#include <QLocale>

#include <exception>

// The receipt grid is the fee counter's bill: the engine computes its lines, this file only
// lays them out as the receipt window, its save and the opening-dues tool read them back.
namespace tavrin::fees::mdlFees {

namespace {

using enum ReceiptGrid::Column;
constexpr int ReceiptColumns = ColumnCount;

void layHeading(ui::FlexGrid &grid)
{
    static const char *const captions[] = {"SlNo",       "FeesCategory", "Period",      "DueDate",  "Fine",  "Disc",
                                           "Concession", "Fees",         "FeesPayable", "FinePaid", "Amount"};
    if (grid.cols() != ReceiptColumns)
        grid.setCols(ReceiptColumns);
    if (grid.rows() < 1)
        grid.setRows(1);
    if (grid.fixedRows() != 1)
        grid.setFixedRows(1);
    for (int col = 0; col < ReceiptColumns; ++col) {
        grid.setTextMatrix(0, col, col <= ColAmount ? QString::fromLatin1(captions[col]) : QString());
        if (col >= ColFeesName && col <= ColDueDate)
            grid.setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
        else if (col >= ColFine && col <= ColAmount)
            grid.setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// The heading, then the given lines, then the one empty line the clerk types a new line in.
void fillLines(ui::FlexGrid &grid, const QList<PendingFeeLine> &lines)
{
    const QString mask = vouchertypes::companyAmountMask();
    const auto amount = [&mask](double value) { return shell::formatWithMask(value, mask); };
    const auto number = [](qint64 value) { return QString::number(value); };
    const auto date = [](const QDate &value) { return QLocale::c().toString(value, QStringLiteral("dd-MMM-yyyy")); };

    ui::GridRows rows(ReceiptColumns);
    rows.reserve(lines.size() + 1);
    for (const PendingFeeLine &line : lines) {
        const int row = rows.append();
        rows.setRowData(row, line.feesId);
        const QString fine = amount(line.fine);
        const QString fees = amount(line.fees);
        const QString payable = amount(line.feesPayable);
        const QString cells[ReceiptColumns] = {
            number(row + 1),
            line.feesName,
            line.period,
            line.dueDate,
            fine,
            amount(line.discount),
            amount(line.concession),
            fees,
            payable,
            fine,
            payable,
            fees,
            line.showInPrint,
            line.ledgerId.isNull() ? QString() : line.ledgerId.toString(),
            number(line.fsId),
            number(line.fjId),
            number(line.ccId),
            QString::number(line.concessionPer),
            number(line.concessionId),
            number(line.sortOrder),
            date(line.feesDueDate),
            number(line.classId),
            number(line.semesterId),
            date(line.feesDate),
            number(line.fjVchtypeId),
            number(line.fineFsId),
            amount(line.netDue),
        };
        for (int col = 0; col < ReceiptColumns; ++col)
            rows.setText(row, col, cells[col]);
    }
    rows.append();
    grid.setRowsFrom(1, std::move(rows));
}

bool anyWithoutLedger(const QList<PendingFeeLine> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const PendingFeeLine &line) { return line.ledgerId.isNull(); });
}

} // namespace

void FillPendingFeesFromHistory(bool editMode, const QList<qint64> &primaryCostCentres, ui::FlexGrid &grid,
                                qint64 studentId, const QDate &feesDate, const QDate &voucherDate)
{
    // A saved receipt shows what was received; its lines are not the student's dues of today.
    if (editMode)
        return;

    // Cleared before anything is read, so that a failed read never leaves the last student's
    // bill under this student's name.
    layHeading(grid);
    fillLines(grid, {});

    QList<PendingFeeLine> lines;
    try {
        lines = PendingFees(shell::CompanyConnection(),
                            {.students = StudentScope::one(studentId),
                             .feesDate = feesDate,
                             .voucherDate = voucherDate,
                             .costCentres = primaryCostCentres,
                             .avoidNegativeBalance = shell::globalSettings().AvoidNegativeBalance});
    } catch (const std::exception &error) {
        ui::MsgBox(shell::ErrorText(error), ui::MsgInformation);
        return;
    }

    fillLines(grid, lines);
    // The line stays, so the clerk sees which head it is; the save refuses it until the head
    // has its ledger.
    if (anyWithoutLedger(lines))
        ui::MsgBox(QString::fromLatin1(NoLedgerText), ui::MsgInformation);
}

} // namespace tavrin::fees::mdlFees
