#include "FeesReceiptEntry.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

namespace tavrin::fees {

namespace {

double rounded(double amount)
{
    return shell::roundAmount(amount, vouchertypes::amountDecimals());
}

} // namespace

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

} // namespace tavrin::fees
