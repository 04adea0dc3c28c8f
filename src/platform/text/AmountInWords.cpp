#include "AmountInWords.h"

#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace tavrin::text {

namespace {

constexpr qint64 MaxPaise = 99'999'999'999'999;

constexpr const char *Units[] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                                 "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                                 "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr const char *Tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

struct Scale
{
    qint64 size;
    const char *name;
};

// Largest first. A count of a scale is written with the same scales, which is what makes
// 100 crore "One Hundred Crore" and 1,000 crore "One Thousand Crore".
constexpr Scale IndianScales[] = {{10'000'000, "Crore"}, {100'000, "Lakh"}, {1'000, "Thousand"}};
constexpr Scale InternationalScales[] = {{1'000'000'000, "Billion"}, {1'000'000, "Million"}, {1'000, "Thousand"}};

// The platform sits below the shell's money helpers, so the books' rounding rule is repeated
// here: two decimals, half away from zero, a fraction within the noise of the binary form of
// one half counting as a half (999.995 is stored as 999.99499999…, and must give 1000.00).
qint64 roundToPaise(double amount)
{
    if (!std::isfinite(amount))
        throw std::out_of_range("The amount is not a number and cannot be written in words.");
    const double scaled = std::fabs(amount) * 100;
    if (scaled >= double(MaxPaise) + 1)
        throw std::out_of_range("The amount is too large to be written in words.");
    const double lower = std::floor(scaled);
    const double tolerance = std::max(1e-9, 8 * DBL_EPSILON * scaled);
    const qint64 paise = qint64(scaled - lower >= 0.5 - tolerance ? lower + 1 : lower);
    if (paise > MaxPaise)
        throw std::out_of_range("The amount is too large to be written in words.");
    return amount < 0 ? -paise : paise;
}

// 1 to 999; nothing for 0.
void appendBelowThousand(QStringList &words, int number)
{
    if (number >= 100) {
        words << QLatin1StringView(Units[number / 100]) << QStringLiteral("Hundred");
        number %= 100;
    }
    if (number >= 20) {
        words << QLatin1StringView(Tens[number / 10]);
        number %= 10;
    }
    if (number > 0)
        words << QLatin1StringView(Units[number]);
}

// A whole number above 0 in the style's scales; nothing for 0.
template <std::size_t N>
void appendWhole(QStringList &words, qint64 number, const Scale (&scales)[N])
{
    for (const Scale &scale : scales) {
        if (number >= scale.size) {
            appendWhole(words, number / scale.size, scales);
            words << QLatin1StringView(scale.name);
            number %= scale.size;
        }
    }
    appendBelowThousand(words, int(number));
}

void appendNumber(QStringList &words, qint64 number, WordsStyle style)
{
    if (number == 0)
        words << QStringLiteral("Zero");
    else if (style == WordsStyle::LakhsCrores)
        appendWhole(words, number, IndianScales);
    else
        appendWhole(words, number, InternationalScales);
}

void appendDigit(QStringList &words, int digit)
{
    words << (digit == 0 ? QStringLiteral("Zero") : QString(QLatin1StringView(Units[digit])));
}

void appendName(QStringList &words, const QString &name)
{
    if (!name.isEmpty())
        words << name;
}

} // namespace

QString amountInWords(double amount, WordsStyle style, const QString &majorCurrency, const QString &minorCurrency)
{
    const qint64 paise = roundToPaise(amount);
    const qint64 whole = std::abs(paise) / 100;
    const int fraction = int(std::abs(paise) % 100);
    const QString major = majorCurrency.simplified();
    const QString minor = minorCurrency.simplified();

    QStringList words;
    if (paise < 0)
        words << QStringLiteral("Minus");
    if (minor.isEmpty()) {
        // No name for the paise: read them as the decimals of the figure.
        appendName(words, major);
        appendNumber(words, whole, style);
        if (fraction > 0) {
            words << QStringLiteral("Point");
            appendDigit(words, fraction / 10);
            appendDigit(words, fraction % 10);
        }
    } else {
        if (whole > 0 || fraction == 0) {
            appendName(words, major);
            appendNumber(words, whole, style);
        }
        if (whole > 0 && fraction > 0)
            words << QStringLiteral("and");
        if (fraction > 0) {
            words << minor;
            appendBelowThousand(words, fraction);
        }
    }
    words << QStringLiteral("Only");
    return words.join(u' ');
}

} // namespace tavrin::text
