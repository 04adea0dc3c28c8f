/*
 * Reads numbers out of the receipt grid's texts and works out each line and the bill's totals from
 * them, without touching any widget or database.
 */
#include "FeesReceiptAmounts.h"

#include "shell/helpers/Money.h"

#include <QRegularExpression>

namespace tavrin::fees {

// "1,250.50" gives 1250.5 and is whole; "120 abc" gives 120 but is not; an empty text gives 0 and
// is not whole either.
double CellNumber(const QString &text, bool *whole)
{
    static const QRegularExpression leading(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    QString plain = text.trimmed();
    plain.remove(u',');
    const QRegularExpressionMatch match = leading.match(plain);
    if (whole)
        *whole = match.hasMatch() && match.capturedLength() == plain.size();
    return match.hasMatch() ? match.captured().toDouble() : 0;
}

ReceiptTotals ReceiptRowTotals(const std::vector<ReceiptRowCells> &rows, int decimals)
{
    ReceiptTotals totals;
    totals.rows.reserve(rows.size());
    for (const ReceiptRowCells &cells : rows) {
        ReceiptRowResult result;
        const double discount = CellNumber(cells.discount);
        const double fees = CellNumber(cells.fees, &result.computed);
        double amount = CellNumber(cells.amount);
        // A fee of 1000 with 50 fine, 100 concession and 25 discount gives 950 payable and an
        // amount of 925.
        if (result.computed) {
            result.payable = shell::roundAmount(fees + CellNumber(cells.finePaid) - CellNumber(cells.concession),
                                                decimals);
            result.amount = shell::roundAmount(result.payable - discount, decimals);
            amount = result.amount;
        }
        totals.discount += discount;
        totals.amount += amount;
        const double actualFee = CellNumber(cells.actualFee);
        // A fee above the pending one lowers the sum: pending 500 against 600 adds -100.
        if (shell::compareAmount(actualFee, fees, decimals) != 0)
            totals.outstanding += actualFee - fees;
        if (CellNumber(cells.showInPrint) > 0)
            totals.printed += amount;
        totals.rows.push_back(result);
    }
    // Discounts and kept amounts are added as typed, so the sums still need rounding.
    totals.discount = shell::roundAmount(totals.discount, decimals);
    totals.amount = shell::roundAmount(totals.amount, decimals);
    totals.printed = shell::roundAmount(totals.printed, decimals);
    totals.outstanding = shell::roundAmount(totals.outstanding, decimals);
    return totals;
}

} // namespace tavrin::fees
