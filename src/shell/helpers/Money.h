#pragma once

#include <QString>

#include <initializer_list>
#include <stdexcept>

// Amounts are binary floating point, as the books' columns are. They are rounded to the
// company's decimals before they are written and compared only through these helpers, so a
// total that is 0.1 + 0.2 still equals 0.30 and a trial balance balances to the last paisa.
namespace tavrin::shell {

// Half away from zero, after dropping the noise of the binary form (1.005 rounds to 1.01).
double roundAmount(double amount, int decimals = 2);
bool isZeroAmount(double amount, int decimals = 2);
// -1, 0 or 1.
int compareAmount(double a, double b, int decimals = 2);

// The bound of the amounts a save writes: a REAL column keeps about fifteen significant digits
// and roundAmount needs two of them to tell a half paisa from noise, so an amount keeps thirteen
// (below 10^11, a hundred thousand million, with two decimals). A larger one would lose its
// paise in the books, and totals over such amounts would turn to infinity.
double maxAmount(int decimals = 2);
// A finite amount whose rounded value is within maxAmount either way.
bool isValidAmount(double amount, int decimals = 2);

// An amount a save refuses before it writes anything: not a number, infinite, or beyond
// maxAmount. name says which amount it was; text() is what the user is told.
class AmountOutOfRange : public std::runtime_error
{
public:
    AmountOutOfRange(const QString &name, double value);
    QString name() const { return m_name; }
    double value() const { return m_value; }
    QString text() const;

private:
    QString m_name;
    double m_value;
};

// One amount of a document, named as the user knows it.
struct NamedAmount
{
    QString name;
    double value = 0;
};

// Every money save calls these first: each throws AmountOutOfRange for the first amount
// isValidAmount refuses.
void checkAmount(double amount, const QString &name, int decimals = 2);
void checkAmounts(std::initializer_list<NamedAmount> amounts, int decimals = 2);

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
