#pragma once

#include <QString>

// Amounts written in words, for the "in words" line of receipts, vouchers and cheques, for
// certificates and for counts shown beside their figures.
//
// The words, as this program writes them:
//
// - The amount is first rounded to paise: two decimals, half away from zero (999.995 is
//   1000.00), as every amount of the books is rounded.
// - Numbers are in English words with capitals and single blanks, without hyphens and without
//   "and" inside a number: 567 is "Five Hundred Sixty Seven".
// - Lakhs and crores style: "Thousand", "Lakh" (1,00,000), "Crore" (1,00,00,000). A count of
//   crores of 100 or more is itself written in this style: 100 crore is "One Hundred Crore",
//   1,000 crore is "One Thousand Crore".
// - Millions and billions style: "Thousand", "Million", "Billion" (a thousand million).
// - The whole part follows the major currency name, the paise the minor one, joined by "and",
//   and "Only" ends the text:
//       12,34,567.50, lakhs and crores, "Rupees"/"Paise"
//         -> "Rupees Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven and Paise Fifty Only"
//       1,234,567.50, millions and billions, "Rupees"/"Paise"
//         -> "Rupees One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven and Paise Fifty Only"
//   No paise, no paise part: 1000 -> "Rupees One Thousand Only". Paise alone, no whole part:
//   0.50 -> "Paise Fifty Only". Nothing at all: 0 -> "Rupees Zero Only".
// - An empty (or blank) currency name is left out with its blank. Without a minor currency
//   name the paise are read as decimals, "Point" and one word per digit, so that 12.50 cannot
//   be taken for a whole number: "Twelve Point Five Zero Only" (with only the major name,
//   "Rupees Twelve Point Five Zero Only"; 0.05 alone, "Zero Point Zero Five Only"). Whole
//   amounts without names are plain: 2015 -> "Two Thousand Fifteen Only".
// - A negative amount starts with "Minus": -10.50 -> "Minus Rupees Ten and Paise Fifty Only".
//   An amount that rounds to zero has no sign.
//
// Callers that want no "Only" (certificates, years) cut it off; the text always ends with it.
// The settings carry an "in words option" number that is never set and stays 0; it means
// nothing to these words, so there is no parameter for it.
namespace tavrin::text {

enum class WordsStyle {
    LakhsCrores,      // Indian grouping: thousand, lakh, crore
    MillionsBillions, // international grouping: thousand, million, billion
};

// The company's "In Words:" choice, as the global settings keep it (on for lakhs and crores).
inline WordsStyle wordsStyleFor(bool lakhsCroresInWords)
{
    return lakhsCroresInWords ? WordsStyle::LakhsCrores : WordsStyle::MillionsBillions;
}

// The largest amount, in either direction, that can be written: short of a lakh crore (a
// million million). Up to there a double still tells every paisa, and a half paisa from the
// noise of its binary form, apart.
inline constexpr double MaxAmountInWords = 999'999'999'999.99;

// The amount in words, as described above. Throws std::out_of_range for an amount beyond
// MaxAmountInWords once rounded, and for NaN or infinity: there are no right words for them,
// and a cheque must not be printed with wrong ones.
QString amountInWords(double amount, WordsStyle style, const QString &majorCurrency = {},
                      const QString &minorCurrency = {});

} // namespace tavrin::text
