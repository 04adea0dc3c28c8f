#pragma once

#include <QString>

// Amounts are binary floating point, as the books' columns are. They are rounded to the
// company's decimals before they are written and compared only through these helpers, so a
// total that is 0.1 + 0.2 still equals 0.30 and a trial balance balances to the last paisa.
namespace tavrin::shell {

// Half away from zero, after dropping the noise of the binary form (1.005 rounds to 1.01).
double roundAmount(double amount, int decimals = 2);
bool isZeroAmount(double amount, int decimals = 2);
// -1, 0 or 1.
int compareAmount(double a, double b, int decimals = 2);

// A number formatted with a display mask made of '#', '0', ',' and '.': "#0.00" gives two
// decimals, a ',' before the point groups the whole part in threes, '#' after the point marks
// an optional digit. Rounds half away from zero.
QString formatWithMask(double value, const QString &mask);

// The decimals an amount is shown with while the company has chosen none.
inline constexpr int DefaultAmountDecimals = 2;
// The company's amount mask, or the default decimals' mask ("#0.00") while it is empty: no
// company has stored its decimals until the options window is first saved, and its amounts
// must not lose their paise on the way to the screen.
QString amountMask(const QString &mask);

// The decimals amounts are brought to under the company's mask (amountMask's): the places
// after its point.
int amountDecimals(const QString &mask);

} // namespace tavrin::shell
