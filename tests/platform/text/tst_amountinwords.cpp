/*
 * Checks the wording of money amounts, in the Indian grouping of lakhs and crores and in millions
 * and billions. The helpers turn each case into a table row, and one test runs amountInWords over
 * all the rows. The table covers grouping, rounding to paise, signs, the largest amount and
 * missing or blank currency names. A second table holds amounts that must be refused with an
 * exception in both styles.
 */
#include "TestCase.h"
#include "TestMain.h"

#include "platform/text/AmountInWords.h"

#include <QTest>

#include <limits>
#include <stdexcept>

using namespace tavrin::text;

namespace {

const QString Rupees = QStringLiteral("Rupees");
const QString Paise = QStringLiteral("Paise");

} // namespace

// The words this program prints on receipts, vouchers, cheques and certificates. The table
// is the rule: a change of wording shows up here first.
class AmountInWordsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    void addRow(const char *name, double amount, WordsStyle style, const QString &major, const QString &minor,
                const QString &expected)
    {
        // The order of the values must match the order in which words_data adds its columns.
        QTest::newRow(name) << amount << style << major << minor << expected;
    }

    // Fixes the style and both currency names, so a row shows just the amount and its words. The
    // helpers stand outside the slots section, because Qt Test would run a private slot as a test.
    void lakhsWithNames(const char *name, double amount, const char *expected)
    {
        addRow(name, amount, WordsStyle::LakhsCrores, Rupees, Paise, QString::fromUtf8(expected));
    }

    void millionsWithNames(const char *name, double amount, const char *expected)
    {
        addRow(name, amount, WordsStyle::MillionsBillions, Rupees, Paise, QString::fromUtf8(expected));
    }

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<WordsStyle>("style");
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<QString>("expected");

        // Lakhs and crores, with "Rupees" and "Paise".
        lakhsWithNames("zero", 0, "Rupees Zero Only");
        // With no whole rupees the rupee part and the joining "and" both drop out; only a plain
        // zero is written as "Rupees Zero".
        lakhsWithNames("paise only", 0.5, "Paise Fifty Only");
        lakhsWithNames("one paisa", 0.01, "Paise One Only");
        lakhsWithNames("one", 1, "Rupees One Only");
        lakhsWithNames("teens", 15, "Rupees Fifteen Only");
        lakhsWithNames("round tens", 20, "Rupees Twenty Only");
        lakhsWithNames("tens and units", 99, "Rupees Ninety Nine Only");
        lakhsWithNames("exact hundred", 100, "Rupees One Hundred Only");
        lakhsWithNames("hundred and units", 105, "Rupees One Hundred Five Only");
        lakhsWithNames("exact thousand", 1000, "Rupees One Thousand Only");
        lakhsWithNames("exact thousands", 25000, "Rupees Twenty Five Thousand Only");
        // The word "and" joins rupees and paise and nothing else: 1001 is "One Thousand One".
        lakhsWithNames("thousand and paise", 1001.01, "Rupees One Thousand One and Paise One Only");
        lakhsWithNames("below a lakh", 99999, "Rupees Ninety Nine Thousand Nine Hundred Ninety Nine Only");
        lakhsWithNames("exact lakh", 100000, "Rupees One Lakh Only");
        // Grouped from the right as 12|34|567, three digits first and then pairs: 12 lakh, 34
        // thousand, 567.
        lakhsWithNames("lakhs with paise", 1234567.50,
                       "Rupees Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven and Paise Fifty Only");
        lakhsWithNames("exact crore", 10000000, "Rupees One Crore Only");
        lakhsWithNames("crore and hundred", 10000100, "Rupees One Crore One Hundred Only");
        lakhsWithNames("below a hundred crore", 999999999,
                       "Rupees Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Only");
        // Crore is the highest group, so its count can pass 99 and is itself written with hundreds
        // and thousands.
        lakhsWithNames("hundred crore", 1000000000, "Rupees One Hundred Crore Only");
        // Splits into 12345|67|89|012: 12345 crore, 67 lakh, 89 thousand and 12.
        lakhsWithNames("thousands of crores", 123456789012.0,
                       "Rupees Twelve Thousand Three Hundred Forty Five Crore Sixty Seven Lakh Eighty Nine Thousand "
                       "Twelve Only");

        // Rounding to paise, half away from zero, before any word is chosen.
        lakhsWithNames("rounds up across the paise", 999.995, "Rupees One Thousand Only");
        // As a double 1.005 lies slightly below its written value, and times 100 it gives about
        // 100.49999999999999. Plain rounding would lose the paisa, so the rounding has to allow
        // for this noise.
        lakhsWithNames("binary noise of a half paisa", 1.005, "Rupees One and Paise One Only");
        lakhsWithNames("half paisa alone", 0.005, "Paise One Only");
        // 0.4 of a paisa rounds to nothing, and the result must then read like a true zero.
        lakhsWithNames("less than half a paisa", 0.004, "Rupees Zero Only");
        // The sum is 0.30000000000000004 as a double; the excess must not show in the words.
        lakhsWithNames("computed sum", 0.1 + 0.2, "Paise Thirty Only");
        lakhsWithNames("paise of a computed total", 1234567.4 + 0.1,
                       "Rupees Twelve Lakh Thirty Four Thousand Five "
                       "Hundred Sixty Seven and Paise Fifty Only");

        // Negative amounts say so in front; what rounds to nothing has no sign.
        lakhsWithNames("negative", -10.5, "Minus Rupees Ten and Paise Fifty Only");
        lakhsWithNames("negative paise only", -0.25, "Minus Paise Twenty Five Only");
        // The size is rounded as for a positive amount, 999.995 to 1000.00, and the sign is put in
        // front afterwards.
        lakhsWithNames("negative rounds away from zero", -999.995, "Minus Rupees One Thousand Only");
        // The sign depends on the rounded value: -0.004 becomes zero, so no "Minus" is written.
        lakhsWithNames("negative nothing", -0.004, "Rupees Zero Only");

        // Millions and billions, with "Rupees" and "Paise".
        millionsWithNames("zero", 0, "Rupees Zero Only");
        millionsWithNames("paise only", 0.75, "Paise Seventy Five Only");
        millionsWithNames("exact thousand", 1000, "Rupees One Thousand Only");
        // The same amount is "One Lakh" in the other style; here the count before "Thousand" goes
        // up to 999.
        millionsWithNames("hundred thousand", 100000, "Rupees One Hundred Thousand Only");
        millionsWithNames("exact million", 1000000, "Rupees One Million Only");
        millionsWithNames("million and thousand", 1001000, "Rupees One Million One Thousand Only");
        // Grouped in threes as 1|234|567, against 12|34|567 for the same amount in lakhs.
        millionsWithNames("millions with paise", 1234567.50,
                          "Rupees One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven and Paise "
                          "Fifty Only");
        millionsWithNames("exact billion", 1000000000, "Rupees One Billion Only");
        // The groups are 2|000|000|001; empty groups leave no word behind.
        millionsWithNames("billions and units", 2000000001, "Rupees Two Billion One Only");
        millionsWithNames("rounds up across the paise", 999.995, "Rupees One Thousand Only");
        millionsWithNames("negative", -1000000.01, "Minus Rupees One Million and Paise One Only");

        // The largest amount that can be written, in both styles and both directions.
        lakhsWithNames("largest", MaxAmountInWords,
                       "Rupees Ninety Nine Thousand Nine Hundred Ninety Nine Crore Ninety Nine Lakh Ninety Nine "
                       "Thousand Nine Hundred Ninety Nine and Paise Ninety Nine Only");
        // The limit is 999999999999.99, here four full groups of three digits. In the lakh style
        // the same digits fall into 99999|99|99|999.
        millionsWithNames("largest", MaxAmountInWords,
                          "Rupees Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred "
                          "Ninety Nine Thousand Nine Hundred Ninety Nine and Paise Ninety Nine Only");
        millionsWithNames("largest negative", -MaxAmountInWords,
                          "Minus Rupees Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine "
                          "Hundred Ninety Nine Thousand Nine Hundred Ninety Nine and Paise Ninety Nine Only");

        // Without currency names: whole amounts plain, paise read as decimals.
        const WordsStyle lakhs = WordsStyle::LakhsCrores;
        const WordsStyle millions = WordsStyle::MillionsBillions;
        addRow("no names, zero", 0, lakhs, {}, {}, QStringLiteral("Zero Only"));
        addRow("no names, count", 42, lakhs, {}, {}, QStringLiteral("Forty Two Only"));
        // A year is read as a number, never in pairs of digits.
        addRow("no names, year", 2015, lakhs, {}, {}, QStringLiteral("Two Thousand Fifteen Only"));
        addRow("no names, lakhs", 1234567, lakhs, {}, {},
               QStringLiteral("Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Only"));
        addRow("no names, millions", 1234567, millions, {}, {},
               QStringLiteral("One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Only"));
        // Both decimal digits are read out, so 12.5 ends in "Five Zero" and cannot be mistaken for
        // five paise.
        addRow("no names, paise", 12.5, lakhs, {}, {}, QStringLiteral("Twelve Point Five Zero Only"));
        // Here the whole part is spoken even when it is zero, because "Point" needs a number
        // before it. The leading zero of the decimals is kept as well.
        addRow("no names, paise only", 0.05, millions, {}, {}, QStringLiteral("Zero Point Zero Five Only"));
        // Rounding leaves no paise, so "Point Zero Zero" is not written.
        addRow("no names, rounded up", 999.995, lakhs, {}, {}, QStringLiteral("One Thousand Only"));
        addRow("no names, negative", -3.07, lakhs, {}, {}, QStringLiteral("Minus Three Point Zero Seven Only"));

        // One name of the two; blank names count as none, blanks around a name are dropped.
        addRow("major only", 12.5, lakhs, Rupees, {}, QStringLiteral("Rupees Twelve Point Five Zero Only"));
        addRow("major only, whole", 12, lakhs, Rupees, {}, QStringLiteral("Rupees Twelve Only"));
        // The name for the paise decides the form: with it they are a number after "and", without
        // it they are read as decimals, as in the "major only" row.
        addRow("minor only", 12.5, lakhs, {}, Paise, QStringLiteral("Twelve and Paise Fifty Only"));
        addRow("minor only, zero", 0, lakhs, {}, Paise, QStringLiteral("Zero Only"));
        // The zero whole part drops out here too, although it has no currency name.
        addRow("minor only, paise only", 0.5, lakhs, {}, Paise, QStringLiteral("Paise Fifty Only"));
        // Names made of blanks are trimmed to nothing, which selects the decimal form and leaves
        // no stray spaces.
        addRow("blank names", 7.5, lakhs, QStringLiteral("  "), QStringLiteral(" "),
               QStringLiteral("Seven Point Five Zero Only"));
        addRow("padded names", 7.5, lakhs, QStringLiteral(" Rupees "), QStringLiteral("Paise  "),
               QStringLiteral("Rupees Seven and Paise Fifty Only"));
        addRow("other currency", 1234.56, millions, QStringLiteral("Dollars"), QStringLiteral("Cents"),
               QStringLiteral("Dollars One Thousand Two Hundred Thirty Four and Cents Fifty Six Only"));
        // The names are copied in as given, while the number words and "and" stay English.
        addRow("names in another script", 2.5, lakhs, QStringLiteral("रुपये"), QStringLiteral("पैसे"),
               QStringLiteral("रुपये Two and पैसे Fifty Only"));
    }

    void words()
    {
        QFETCH(double, amount);
        QFETCH(WordsStyle, style);
        QFETCH(QString, major);
        QFETCH(QString, minor);
        QFETCH(QString, expected);

        QCOMPARE(amountInWords(amount, style, major, minor), expected);
    }

    void namesDefaultToNone()
    {
        // Leaving out both names must give the same form as passing empty ones.
        QCOMPARE(amountInWords(100000, WordsStyle::LakhsCrores), QStringLiteral("One Lakh Only"));
        QCOMPARE(amountInWords(100000, WordsStyle::MillionsBillions), QStringLiteral("One Hundred Thousand Only"));
    }

    void styleFromTheSetting()
    {
        // True stands for lakhs and crores, false for millions and billions.
        QCOMPARE(wordsStyleFor(true), WordsStyle::LakhsCrores);
        QCOMPARE(wordsStyleFor(false), WordsStyle::MillionsBillions);
    }

    void refusesWhatHasNoWords_data()
    {
        QTest::addColumn<double>("amount");

        // Near this size neighbouring doubles lie about 0.0001 apart, so adding one paisa does
        // give a larger amount.
        QTest::newRow("one paisa too many") << MaxAmountInWords + 0.01;
        // Rounds up to 1000000000000.00, one paisa past the largest amount.
        QTest::newRow("rounds beyond the largest") << 999999999999.995;
        QTest::newRow("negative beyond the largest") << -(MaxAmountInWords + 0.01);
        // This is 100000 crore, one more than the highest count of 99999 that the crore group can
        // take.
        QTest::newRow("a lakh crore") << 1e12;
        // No built-in integer type holds this amount, so the limit has to be checked before any
        // conversion to whole paise.
        QTest::newRow("huge") << 1e300;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity();
        // Every ordering comparison with NaN is false, so a test for "greater than the largest"
        // alone would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }

    void refusesWhatHasNoWords()
    {
        QFETCH(double, amount);

        // The limit is shared, so each amount has to be refused in both styles.
        for (const WordsStyle style : {WordsStyle::LakhsCrores, WordsStyle::MillionsBillions}) {
            try {
                amountInWords(amount, style, Rupees, Paise);
                // Reached when no exception was thrown. Any exception other than out_of_range is
                // not caught below and fails the test too.
                QFAIL("an amount without words was written");
            } catch (const std::out_of_range &error) {
                // The exception has to carry a text, but its wording is left open.
                QVERIFY(!QString::fromUtf8(error.what()).isEmpty());
            }
        }
    }
};

TAVRIN_REGISTER_TEST(AmountInWordsTest)
#include "tst_amountinwords.moc"
