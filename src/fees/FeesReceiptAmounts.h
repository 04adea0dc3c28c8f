#pragma once

#include <QString>

#include <vector>

// The fee counter's arithmetic on the receipt grid's texts, apart from any widget: what each
// line comes to and the bill's totals, as the clerk types.
namespace tavrin::fees {

// The leading number of a cell's text (grouping commas ignored), 0 when it has none. whole
// tells whether the text is that number and nothing else.
double CellNumber(const QString &text, bool *whole = nullptr);

// The texts of one line that its amounts are worked out from.
struct ReceiptRowCells
{
    QString concession;
    QString discount;
    QString fees;
    QString finePaid;
    // What the line shows as received now; kept for a line whose fee is no number.
    QString amount;
    QString showInPrint;
    QString actualFee;
};

struct ReceiptRowResult
{
    // False when the fee amount is not wholly a number: the line keeps its payable and amount.
    bool computed = false;
    // Fee + fine paid - concession.
    double payable = 0;
    // Payable - discount.
    double amount = 0;
};

struct ReceiptTotals
{
    std::vector<ReceiptRowResult> rows;
    double discount = 0;
    double amount = 0;
    // The amounts of the lines that show in print.
    double printed = 0;
    // What stays owed: the fee pending at listing less the fee taken, over the lines where they differ.
    double outstanding = 0;
};

// Every figure rounded to the company's decimals.
ReceiptTotals ReceiptRowTotals(const std::vector<ReceiptRowCells> &rows, int decimals);

} // namespace tavrin::fees
