/*
 * Exercises the shell's helpers for looking up a table value, formatting and rounding amounts, and
 * padding text to a width. The lookup tests build their own tables in the fixture's company, call
 * the helper, and then read both the returned QVariant and the messages the fixture recorded. The
 * formatting and padding tests are table driven: Qt Test runs the slot ending in _data first, and
 * the slot of the same name fetches its columns by name, once per row. The global company settings
 * are shared state, so the test that changes them puts them back.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/Money.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Holds what breaks a carelessly built statement: a quote that would end an SQL literal, the LIKE
// wildcards % and _, backslashes, a semicolon with comment dashes, and letters outside ASCII.
// lookupValue stores it and then searches for it, whole and in part.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ ;-- Ünïcødé");

} // namespace

class DataHelpersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Walks one small table through the lookup's results in turn: a value, no row, a NULL, the
    // aggregates, literal text search, and refused names. The later counts rely on exactly the
    // three rows inserted at the start.
    void lookupValue()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        db::createTableIfMissing(cn,
                                 {QStringLiteral("tblLookupTest"),
                                  {{QStringLiteral("VchTypeID"), db::ColumnType::Id, true},
                                   {QStringLiteral("VchType"), db::ColumnType::Text},
                                   {QStringLiteral("ParentID"), db::ColumnType::Integer}},
                                  {QStringLiteral("VchTypeID")}});
        // Only the awkward text is bound as a parameter. Row 16 has a NULL name and another
        // parent, which is what separates the NULL, count and maximum cases below.
        cn.execute(QStringLiteral("INSERT INTO tblLookupTest (VchTypeID, VchType, ParentID) VALUES (14, ?, 1), (15, "
                                  "'Payment', 1), (16, NULL, 2)"),
                   {Awkward});

        using db::Field;
        using db::Where;
        const QString table = QStringLiteral("tblLookupTest");
        QCOMPARE(
            LookupValue(cn, table, Field::of(QStringLiteral("VchType")), Where().eq(QStringLiteral("VchTypeID"), 15)),
            QVariant(QStringLiteral("Payment")));
        // No row has id 99. For a plain column the answer is then a valid but empty string, not an
        // invalid QVariant.
        const QVariant noRow = LookupValue(cn, table, Field::of(QStringLiteral("VchType")),
                                           Where().eq(QStringLiteral("VchTypeID"), 99));
        // The type is checked as well as the text, because an invalid QVariant would also convert
        // to an empty string.
        QCOMPARE(noRow.typeId(), QMetaType::QString);
        QCOMPARE(noRow.toString(), QString());
        // Row 16 exists but its name is NULL, and that comes back invalid. A caller can therefore
        // tell a NULL from a missing row with isValid().
        QVERIFY(
            !LookupValue(cn, table, Field::of(QStringLiteral("VchType")), Where().eq(QStringLiteral("VchTypeID"), 16))
                 .isValid());
        // The lookup also works the other way round, from the awkward text to its id, so the text
        // has to reach the comparison unchanged.
        QCOMPARE(LookupValue(cn, table, Field::of(QStringLiteral("VchTypeID")),
                             Where().eq(QStringLiteral("VchType"), Awkward))
                     .toInt(),
                 14);
        QCOMPARE(LookupValue(cn, table, Field::countAll(), Where().in(QStringLiteral("VchTypeID"), {14, 15})).toInt(),
                 2);
        // Counting a column skips NULLs: of the three rows, 16 has no name, so the answer is 2.
        // This call also shows that the condition may be left out.
        QCOMPARE(LookupValue(cn, table, Field::count(QStringLiteral("VchType"))).toInt(), 2);
        // Rows 14 and 15 have parent 1, so the maximum is 15; 16 is higher but belongs to parent
        // 2.
        QCOMPARE(
            LookupValue(cn, table, Field::max(QStringLiteral("VchTypeID")), Where().eq(QStringLiteral("ParentID"), 1))
                .toInt(),
            15);
        QCOMPARE(LookupValue(cn, table, Field::countAll(),
                             Where().contains(QStringLiteral("VchType"), QStringLiteral("100% _x")))
                     .toInt(),
                 1);
        // As a LIKE pattern this would match row 14, with % taking the percent sign and the blank,
        // and _ taking the underscore. The result 0 shows that both characters are searched for
        // literally.
        QCOMPARE(LookupValue(cn, table, Field::countAll(),
                             Where().contains(QStringLiteral("VchType"), QStringLiteral("100%_x")))
                     .toInt(),
                 0);
        // SQL's MAX over no rows still yields one row holding NULL, so this is invalid, unlike the
        // empty string that a plain column gives when no row matches.
        QVERIFY(
            !LookupValue(cn, table, Field::max(QStringLiteral("VchTypeID")), Where().eq(QStringLiteral("ParentID"), 9))
                 .isValid());
        // A missing row and a NULL are ordinary answers: none of the lookups so far has shown a
        // message.
        QVERIFY(fixture.messages.shown().isEmpty());

        // A column that is not in the table is refused before any SQL runs, and said so.
        QVERIFY(!LookupValue(cn, table, Field::of(QStringLiteral("VchType FROM tblLookupTest; --"))).isValid());
        QVERIFY(!LookupValue(cn, QStringLiteral("tblNothing"), Field::countAll()).isValid());
        // One message for the unknown column and one for the unknown table.
        QCOMPARE(fixture.messages.shown().size(), 2);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblLookupTest")).toInt(), 3);
    }

    // A save that looks a value up on a table that is not there fails as a whole: the lookup
    // throws instead of telling the user and going on with nothing, and the save's own row is
    // gone. Outside a save the same lookup tells the user, as any lookup does.
    void insideASaveALookupFailureEndsTheSave()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        db::createTableIfMissing(cn,
                                 {QStringLiteral("tblSaveProbe"),
                                  {{QStringLiteral("ID"), db::ColumnType::Id, true}},
                                  {QStringLiteral("ID")}});
        const QString missing = QStringLiteral("tblNoSuchTable");
        // The transaction lives inside the try block, so unwinding destroys it before the
        // handler's body runs. The checks after the block see the connection as the abandoned save
        // left it.
        try {
            db::Transaction save(cn);
            cn.execute(QStringLiteral("INSERT INTO tblSaveProbe (ID) VALUES (1)"));
            LookupValue(cn, missing, db::Field::countAll());
            save.commit();
            // Reached only if the lookup returned instead of throwing.
            QFAIL("the lookup went on inside the save");
        } catch (const db::DbError &) {
            // Inside the save the exception is the only report; the user has been told nothing at
            // this point.
            QVERIFY(fixture.messages.shown().isEmpty());
        }
        QVERIFY(!cn.inTransaction());
        // The insert before the lookup succeeded, so a count of 0 means it was rolled back
        // together with the save.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblSaveProbe")).toInt(), 0);

        // The very same call with no transaction open: an invalid answer and one message instead
        // of an exception.
        QVERIFY(!LookupValue(cn, missing, db::Field::countAll()).isValid());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
    }

    // Mode 2 groups by lakhs, the last three digits and then pairs; modes 1 and 3 group by
    // thousands; mode 0 does not group. Outside mode 2 the mask column holds the word "ignored",
    // which shows that only the amount format counts there.
    void formatAmount_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("amountFormat");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // 1234567.5 splits from the right into 567, 34 and 12, and the fraction is filled up to
        // two places.
        QTest::newRow("lakhs") << 2 << "#0.00"
                               << "#0.00"
                               << "1234567.5"
                               << "12,34,567.50";
        // Mode 2 writes the sign as (-) in front, where the other modes write a plain minus.
        QTest::newRow("lakhs negative") << 2 << "#0.00"
                                        << "#0.00"
                                        << "-1234.5"
                                        << "(-)1,234.50";
        QTest::newRow("lakhs small") << 2 << "#0.00"
                                     << "#0.00"
                                     << "999"
                                     << "999.00";
        QTest::newRow("lakhs crores") << 2 << "#0.00"
                                      << "#0.00"
                                      << "123456789"
                                      << "12,34,56,789.00";
        QTest::newRow("lakhs one digit group") << 2 << "#0.00"
                                               << "#0.00"
                                               << "123456"
                                               << "1,23,456.00";
        // In mode 2 a zero amount gives empty text, not 0.00.
        QTest::newRow("lakhs zero") << 2 << "#0.00"
                                    << "#0.00"
                                    << "0"
                                    << "";
        QTest::newRow("lakhs empty") << 2 << "#0.00"
                                     << "#0.00"
                                     << ""
                                     << "";
        // In mode 2 the mask decides only how far the amount is rounded; two decimals are printed
        // even for a mask without them.
        QTest::newRow("lakhs no decimals mask") << 2 << "#0"
                                                << "#0"
                                                << "1234"
                                                << "1,234.00";
        QTest::newRow("lakhs mask rounds whole") << 2 << "#0"
                                                 << "#0"
                                                 << "1234.6"
                                                 << "1,235.00";
        // Rounding to three places turns 1234.9995 into 1235.000, so the carry has to run through
        // the fraction into the whole part.
        QTest::newRow("lakhs carry of the fraction") << 2 << "#0.000"
                                                     << "#0.000"
                                                     << "1234.9995"
                                                     << "1,235.00";
        // Three places leave 0.996 as it is; printing two then rounds it up to 1.00, which needs a
        // whole part that was 0 before.
        QTest::newRow("lakhs carry below one") << 2 << "#0.000"
                                               << "#0.000"
                                               << "0.996"
                                               << "1.00";
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value
        // directly would give 1.00.
        QTest::newRow("lakhs half rounds up") << 2 << "#0.00"
                                              << "#0.00"
                                              << "1.005"
                                              << "1.01";
        QTest::newRow("thousands") << 1 << "#0.00"
                                   << "ignored"
                                   << "1234567.5"
                                   << "1,234,567.50";
        QTest::newRow("thousands negative") << 1 << "#0.00"
                                            << "ignored"
                                            << "-1234.5"
                                            << "-1,234.50";
        // With no decimals in the format, mode 1 also leaves out the separators: 1234567.5 becomes
        // 1234568.
        QTest::newRow("thousands no decimals") << 1 << "#0"
                                               << "ignored"
                                               << "1234567.5"
                                               << "1234568";
        // Unlike mode 2, the number of decimals follows the format, so three are printed.
        QTest::newRow("thousands three decimals") << 3 << "#0.000"
                                                  << "ignored"
                                                  << "1234.5"
                                                  << "1,234.500";
        // Blank text passes through untouched, both blanks kept.
        QTest::newRow("thousands blank kept") << 1 << "#0.00"
                                              << "ignored"
                                              << "  "
                                              << "  ";
        QTest::newRow("plain") << 0 << "#0.00"
                               << "ignored"
                               << "1234567.5"
                               << "1234567.50";
        QTest::newRow("plain negative") << 0 << "#0.00"
                                        << "ignored"
                                        << "-0.5"
                                        << "-0.50";
        // A company that has stored no decimals yet shows two, in every mode, as its lists do.
        QTest::newRow("plain without mask") << 0 << ""
                                            << "ignored"
                                            << "1234.5"
                                            << "1234.50";
        QTest::newRow("thousands without mask") << 1 << ""
                                                << "ignored"
                                                << "1234567.5"
                                                << "1,234,567.50";
        // 0.125 is exact in binary, a true tie: rounding half to even would give 0.12, but 0.13 is
        // expected.
        QTest::newRow("thousands without mask rounds paise") << 3 << ""
                                                             << "ignored"
                                                             << "0.125"
                                                             << "0.13";
        QTest::newRow("lakhs without mask") << 2 << ""
                                            << ""
                                            << "1234.4"
                                            << "1,234.40";
        // Amounts already shown grouped are read back as the same number.
        QTest::newRow("lakhs grouped text") << 2 << "#0.00"
                                            << "#0.00"
                                            << "1,234.50"
                                            << "1,234.50";
        // The (-) mark is read back as a minus, so formatting an amount that is already formatted
        // changes nothing.
        QTest::newRow("lakhs own output") << 2 << "#0.00"
                                          << "#0.00"
                                          << "(-)12,34,567.50"
                                          << "(-)12,34,567.50";
        QTest::newRow("thousands grouped text") << 1 << "#0.00"
                                                << "ignored"
                                                << " 1,234.5 "
                                                << "1,234.50";
        QTest::newRow("plain grouped text") << 0 << "#0.00"
                                            << "ignored"
                                            << "-12,345"
                                            << "-12345.00";
    }

    void formatAmount()
    {
        QFETCH(int, mode);
        QFETCH(QString, amountFormat);
        QFETCH(QString, mask);
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        // The arguments stand in another order than the columns. The mask and the amount format
        // are both strings, so swapping them would still compile.
        QCOMPARE(FormatAmount(amount, mask, mode, amountFormat), expected);
    }

    // In mode 2 text that is no number gives an empty result and one message.
    void formatAmountRefusesWhatIsNoAmount()
    {
        test::ScriptedMessages messages;
        QCOMPARE(FormatAmount(QStringLiteral("12 rupees"), QStringLiteral("#0.00"), 2, QStringLiteral("#0.00")),
                 QString());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Type mismatch")});
        // The other modes show such a text as it is.
        QCOMPARE(FormatAmount(QStringLiteral("12 rupees"), QString(), 1, QStringLiteral("#0.00")),
                 QStringLiteral("12 rupees"));
        // Still the one message from the mode 2 call; the mode 1 call added none.
        QCOMPARE(messages.shown().size(), 1);
    }

    // The overload without a mode takes it from the global settings, here mode 2, and so groups by
    // lakhs.
    void formatAmountFollowsTheCompany()
    {
        GlobalSettings &settings = globalSettings();
        settings.AmountGroupingMode = 2;
        settings.AmountFormat = QStringLiteral("#0.00");
        QCOMPARE(FormatAmount(QStringLiteral("1234567.5"), settings.AmountFormat), QStringLiteral("12,34,567.50"));
        // The settings are global, so they go back to their defaults for the tests that follow.
        settings = {};
    }

    void moneyHelpers()
    {
        // 1.005 and 2.675 are both stored slightly below their decimal value, yet must round up as
        // written. Two decimals are the default, and a negative half rounds away from zero.
        QCOMPARE(roundAmount(1.005), 1.01);
        QCOMPARE(roundAmount(2.675), 2.68);
        QCOMPARE(roundAmount(-1.005), -1.01);
        QCOMPARE(roundAmount(1.0049), 1.0);
        QCOMPARE(roundAmount(1234.5, 0), 1235.0);
        QCOMPARE(roundAmount(0.125, 2), 0.13);
        QCOMPARE(roundAmount(-0.001), 0.0);
        // 0.1 + 0.2 is not exactly 0.3 in binary; amounts are equal when they agree as money. A
        // difference of 0.006 does count, as 10.01 against 10.004 shows.
        QCOMPARE(compareAmount(0.1 + 0.2, 0.3), 0);
        QCOMPARE(compareAmount(100.0 / 3 * 3, 100.0), 0);
        QCOMPARE(compareAmount(10.01, 10.004), 1);
        QCOMPARE(compareAmount(-5, 5), -1);
        // The limit lies at half of the second decimal: 0.004 would round to 0.00 and 0.005 to
        // 0.01.
        QVERIFY(isZeroAmount(0.004));
        QVERIFY(!isZeroAmount(0.005));
        QVERIFY(isZeroAmount(1e-12 - 0.3 + 0.1 + 0.2));
        double total = 0;
        for (int i = 0; i < 1000; ++i)
            total += 0.1;
        // Confirms first that a thousand additions of 0.1 really have drifted from 100, since
        // otherwise the next comparison would prove nothing.
        QVERIFY(total != 100.0);
        QCOMPARE(compareAmount(total, 100.0), 0);
    }

    // The width is 10 in every row. Alignment 3 pads on the right and 4 on the left; text that is
    // too long keeps its first ten characters either way.
    void padTextToWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left") << "abc" << 3 << "abc       ";
        QTest::newRow("right") << "abc" << 4 << "       abc";
        QTest::newRow("cut") << "abcdefghijkl" << 3 << "abcdefghij";
        QTest::newRow("cut right") << "abcdefghijkl" << 4 << "abcdefghij";
        QTest::newRow("exact") << "abcdefghij" << 4 << "abcdefghij";
        // Each line is cut on its own. With left alignment the second line is not padded out.
        QTest::newRow("two lines left") << "first line is long\r\nsecond" << 3 << "first line\r\nsecond";
        // With right alignment both lines are filled to ten: five blanks before "first" and four
        // before "second".
        QTest::newRow("two lines right") << "first\r\nsecond" << 4 << "     first\r\n    second";
        // Nothing but blanks after the carriage return: one line, cut and padded as a whole.
        QTest::newRow("blank second line is one line") << "abc\r  " << 3 << "abc\r      ";
        // Width is counted in UTF-16 units, not in shapes on screen: this word has five, so five
        // blanks are added.
        QTest::newRow("non ascii") << "ಕನ್ನಡ" << 4 << "     ಕನ್ನಡ";
    }

    void padTextToWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QString, expected);
        QCOMPARE(PadTextToWidth(text, 10, alignment), expected);
    }
};

// The moc file has to be included after the class, because a Q_OBJECT class defined in a source
// file has no header from which its meta-object code could be built.
TAVRIN_REGISTER_TEST(DataHelpersTest)
#include "tst_datahelpers.moc"
