/*
 * Works out the totals, the history credit and the debit ledger of a receipt from its plain
 * fields. Nothing is kept between calls, so each result follows the lines as they stand at that
 * moment. Amounts are rounded to the company's decimals before they are added, and comparisons use
 * the same decimals.
 */
#include "FeesReceiptEntry.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <algorithm>

namespace tavrin::fees {

namespace {

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

bool sameWord(const QString &text, const char *word)
{
    return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

double FeesReceiptLine::credit() const
{
    const int decimals = vouchertypes::amountDecimals();
    // An amount of 1050 with a discount of 50 and a fine paid of 100 settles 1000 of the fee.
    const double settled = rounded(rounded(amount) + rounded(discount) - rounded(finePaid));
    if (shell::compareAmount(feesPayable, 0, decimals) > 0)
        return settled;
    const double listed = rounded(actualFee);
    if (shell::compareAmount(listed, 0, decimals) >= 0)
        return 0;
    // The return above leaves listed below 0, as std::clamp needs its lower bound under the upper.
    // With -500 listed, a typed -800 credits -500, -200 credits -200 and 50 credits 0.
    return std::clamp(settled, listed, 0.0);
}

// Each line is rounded as the save writes it, so the totals are the sums of the stored lines.
double FeesReceiptEntry::totalAmount() const
{
    double total = 0;
    for (const FeesReceiptLine &line : lines)
        total += rounded(line.amount);
    return rounded(total);
}

double FeesReceiptEntry::totalDiscount() const
{
    double total = 0;
    for (const FeesReceiptLine &line : lines)
        total += rounded(line.discount);
    return rounded(total);
}

double FeesReceiptEntry::outstanding() const
{
    const int decimals = vouchertypes::amountDecimals();
    double total = 0;
    for (const FeesReceiptLine &line : lines)
        if (shell::compareAmount(line.actualFee, line.fees, decimals) != 0)
            total += rounded(line.actualFee) - rounded(line.fees);
    return rounded(total);
}

qint64 FeesReceiptEntry::debitLedger() const
{
    qint64 ledger = ReceiptCashLedger;
    if (sameWord(mop, MopCheque))
        ledger = collectedBank;
    else if (sameWord(mop, MopOthers))
        ledger = otherLedgerId;
    return ledger > 0 ? ledger : ReceiptCashLedger;
}

} // namespace tavrin::fees
