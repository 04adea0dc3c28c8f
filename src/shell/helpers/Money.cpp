/*
 * Rounds, compares, range-checks and formats amounts held as doubles. Comparison, range checks and
 * mask formatting go through roundAmount, so they agree on which decimal value a double stands
 * for. The check functions report a bad amount by throwing AmountOutOfRange, which carries the
 * amount's name and value.
 */
#include "Money.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tavrin::shell {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3 at 0 decimals. NaN and infinity come
// back unchanged.
double roundAmount(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return amount;
    const double scale = std::pow(10.0, decimals);
    const double scaled = amount * scale;
    const double lower = std::floor(scaled);
    // 1.005 * 100 is held as slightly less than 100.5, so plain rounding would give 1.00; the
    // tolerance below makes it 1.01. The tolerance grows with the scaled value because the spacing
    // of doubles does too.
    const double fraction = scaled - lower;
    // A fraction within the representation error of one half is a half.
    const double tolerance = std::max(1e-9, 8 * DBL_EPSILON * std::fabs(scaled));
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = scaled < 0 ? lower : lower + 1;
    else
        rounded = std::round(scaled);
    const double result = rounded / scale;
    return result == 0 ? 0.0 : result; // no negative zero
}

bool isZeroAmount(double amount, int decimals)
{
    return roundAmount(amount, decimals) == 0;
}

int compareAmount(double a, double b, int decimals)
{
    // Subtracting two rounded values can leave a tiny binary residue, so the difference is rounded
    // again before its sign is taken.
    const double difference = roundAmount(roundAmount(a, decimals) - roundAmount(b, decimals), decimals);
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

double maxAmount(int decimals)
{
    constexpr int KeptDigits = 13;
    // The limit leaves 13 digits in all, decimals included: 2 decimals give 10^11.
    return std::pow(10.0, KeptDigits - std::clamp(decimals, 0, KeptDigits));
}

bool isValidAmount(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return false;
    // The limit is tested after rounding, so 99999999999.995 at 2 decimals becomes 10^11 and is
    // refused.
    const double rounded = roundAmount(amount, decimals);
    return std::isfinite(rounded) && std::fabs(rounded) < maxAmount(decimals);
}

AmountOutOfRange::AmountOutOfRange(const QString &name, double value)
    : std::runtime_error(QStringLiteral("%1 is not an amount that can be saved.").arg(name).toStdString())
    , m_name(name)
    , m_value(value)
{}

QString AmountOutOfRange::text() const
{
    return QString::fromStdString(what());
}

void checkAmount(double amount, const QString &name, int decimals)
{
    if (!isValidAmount(amount, decimals))
        throw AmountOutOfRange(name, amount);
}

void checkAmounts(std::initializer_list<NamedAmount> amounts, int decimals)
{
    // Stops at the first bad amount, in list order.
    for (const NamedAmount &amount : amounts)
        checkAmount(amount.value, amount.name, decimals);
}

QString formatWithMask(double value, const QString &mask)
{
    // "#,##0.00" turns 1234.5 into "1,234.50". Each "0" forces a digit, while a "#" after the
    // point drops trailing zeros.
    const qsizetype point = mask.indexOf(u'.');
    const QString wholeMask = point < 0 ? mask : mask.left(point);
    const QString fractionMask = point < 0 ? QString() : mask.mid(point + 1);
    const int requiredDecimals = int(fractionMask.count(u'0'));
    const int decimals = requiredDecimals + int(fractionMask.count(u'#'));
    const int requiredDigits = int(wholeMask.count(u'0'));
    const bool grouped = wholeMask.contains(u',');

    const double rounded = roundAmount(value, decimals);
    const QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    QString whole = decimals > 0 ? digits.left(digits.indexOf(u'.')) : digits;
    QString fraction = decimals > 0 ? digits.mid(digits.indexOf(u'.') + 1) : QString();
    while (fraction.size() > requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    if (whole == u"0" && requiredDigits == 0)
        whole.clear();
    while (whole.size() < requiredDigits)
        whole.prepend(u'0');
    if (grouped) {
        // Works from the right, so an inserted comma doesn't shift the positions still to come.
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    }

    // The sign comes from the rounded value, so -0.004 at two decimals shows no minus.
    QString text = rounded < 0 ? QStringLiteral("-") : QString();
    text += whole;
    if (point >= 0)
        text += u'.' + fraction;
    return text;
}

QString amountMask(const QString &mask)
{
    return mask.isEmpty() ? QStringLiteral("#0.") + QString(DefaultAmountDecimals, u'0') : mask;
}

int amountDecimals(const QString &mask)
{
    const QString shown = amountMask(mask);
    const qsizetype point = shown.indexOf(u'.');
    // Counts every character after the point, so "#0.00" gives 2.
    return point < 0 ? 0 : int(shown.size() - point - 1);
}

} // namespace tavrin::shell
