/*
 * Derives a voucher's total, summary text, cheque standing and bill reference from plain values;
 * only the total and the summary also depend on company settings.
 */
#include "VoucherEntry.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QLocale>

namespace tavrin::accounting {

double VoucherTotal(const VoucherEntry &entry)
{
    const int decimals = vouchertypes::amountDecimals();
    double total = 0;
    // Rounded line by line: at two decimals, two lines of 1.004 total 2.00, not 2.01.
    for (const VoucherLine &line : entry.lines)
        total += shell::roundAmount(line.amount, decimals);
    // Clears the binary residue that adding doubles leaves.
    return shell::roundAmount(total, decimals);
}

QString VoucherSummary(qint64 number, const QDate &date, double total, const QString &narration)
{
    // The C locale keeps month names English on every workstation.
    return QStringLiteral(" VchNo:") + QString::number(number) + QStringLiteral(" Dated:")
           + QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy")) + QStringLiteral(" Amount:")
           + shell::formatWithMask(total, vouchertypes::companyAmountMask()) + QStringLiteral("   ") + narration;
}

bool IsOptionalCheque(const VoucherEntry &entry)
{
    const QString status = entry.chequeStatus.toUpper();
    // Without a cheque number the status is ignored; with one, an empty status still counts as
    // optional.
    return !entry.chequeNo.trimmed().isEmpty() && status != u"COLLECTED" && status != u"PAID";
}

QString BillReferenceOf(qint64 number, const QString &vchType)
{
    return QString::number(number) + QLatin1Char('(') + vchType + QLatin1Char(')');
}

} // namespace tavrin::accounting
