/*
 * Tests how a voucher type row in the company database becomes a VoucherTypeSettings record, and
 * how its id lists limit a query. The data-driven tests write one or two columns of the receipt
 * row inside a transaction, run LoadVoucherTypeSettings, then compare the record and the messages
 * the fixture collected. A failed load shows up as a message, so the message list is checked
 * before the values are trusted. Many tests start from a record with earlier values, which makes a
 * replaced, a kept and a cleared field look different. The fixture must outlive the connection
 * reference and the transaction, so it is declared first.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/VoucherTypeRecord.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// The receipt base type: every column the loader needs is filled in the model.
constexpr qint64 Receipt = 7;

// Sets one column of the receipt row; the test's transaction takes it back.
void setColumn(db::Connection &company, const QString &column, const QVariant &value)
{
    // A column name cannot be a bound parameter, so it is joined into the statement and must be a
    // plain name written in the tests. The value and the id are bound, and a default QVariant
    // stores NULL.
    company.execute(QStringLiteral("UPDATE tblVchType SET ") + column + QStringLiteral(" = ? WHERE VchTypeID = ?"),
                    {value, Receipt});
}

// A record as a window holds it after an earlier load: values the load must replace, keep or clear.
VoucherTypeSettings earlierRecord()
{
    // The text "earlier" and the number 99 differ from what the receipt row holds, such as
    // "Receipt", "Ctrl+R" and 44. A field that still has them was not written by the load. Fields
    // not set here keep the record's own defaults, and some checks below rely on that.
    VoucherTypeSettings s;
    s.VchTypeID = Receipt;
    s.VchType = QStringLiteral("earlier");
    s.Prefix = QStringLiteral("earlier");
    s.Suffix = QStringLiteral("earlier");
    s.GridColor = QStringLiteral("earlier");
    s.LCess = 99;
    s.ShowPreview = true;
    s.PrintImmediately = true;
    s.Narration = true;
    s.DuplicateGridEntry = true;
    // Off on purpose: a load that finds no option text turns the sub-window on, so a value of true
    // afterwards can come from the load alone.
    s.SubWindow = false;
    s.ActiCFAsCostLedger = true;
    s.LItemField1Formula = QStringLiteral("earlier formula");
    return s;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The column names given there must match the names used in QFETCH and QTEST, and the
// types must match too.
class VoucherTypeSettingsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Options come from the settings text alone: each load clears the earlier ones first.
    // Pieces are compared whole, upper-cased, never trimmed.
    void optionsFromSettingsText_data()
    {
        QTest::addColumn<QString>("settingsText");
        QTest::addColumn<bool>("showPreview");
        QTest::addColumn<bool>("printImmediately");
        QTest::addColumn<bool>("smartSearch");
        QTest::addColumn<bool>("subWindow");
        QTest::addColumn<bool>("duplicateGridEntry");

        QTest::newRow("preview and sub-window, any case")
            << QStringLiteral("BLNSHOWPREVIEW;blnsubwindow;") << true << false << false << true << false;
        // The sub-window is on by default, but the smart search key turns that default off. It
        // then takes the sub-window key as well to have both, as the next row shows.
        QTest::newRow("smart search alone keeps the sub-window off")
            << QStringLiteral("BlnSmartSearchAssistant;") << false << false << true << false << false;
        QTest::newRow("smart search with the sub-window")
            << QStringLiteral("BlnSmartSearchAssistant;BLNSUBWINDOW;") << false << false << true << true << false;
        QTest::newRow("empty text: sub-window by default") << QString() << false << false << false << true << false;
        // The leading blank stays part of the piece, so " BLNSHOWPREVIEW" differs from the key.
        // The preview stays off and the sub-window keeps its default of on.
        QTest::newRow("a blank before the key matches nothing")
            << QStringLiteral(" BLNSHOWPREVIEW") << false << false << false << true << false;
        QTest::newRow("last key without its semicolon")
            << QStringLiteral("bLnShOwPrEvIeW;BLNPRINTIMMEDIATELY") << true << true << false << true << false;
        // The earlier record already has this flag on, so the rows above, which expect false,
        // prove the clearing, and this row proves the key sets it again.
        QTest::newRow("duplicate-entry key sets the duplicate check")
            << QStringLiteral("BLNDuplicateGridEntry;") << false << false << false << true << true;
        QTest::newRow("duplicate-entry key in another case")
            << QStringLiteral("blnduplicategridentry") << false << false << false << true << true;
    }
    void optionsFromSettingsText()
    {
        QFETCH(QString, settingsText);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        db::Transaction transaction(company);
        setColumn(company, QStringLiteral("GeneralSettings"), settingsText);
        // Set before the load because a load that completes copies this global value into the
        // record; the check below would fail otherwise.
        shell::globalSettings().CessOnTaxInclusive = true;

        VoucherTypeSettings s = earlierRecord();
        LoadVoucherTypeSettings(company, Receipt, s);

        QVERIFY(fixture.messages.shown().isEmpty());
        QTEST(s.ShowPreview, "showPreview");
        QTEST(s.PrintImmediately, "printImmediately");
        QTEST(s.SmartSearchAssistant, "smartSearch");
        QTEST(s.SubWindow, "subWindow");
        QTEST(s.DuplicateGridEntry, "duplicateGridEntry");
        // The earlier record had this on and no row names a key for it, so it must come back off
        // in each row.
        QVERIFY(!s.Narration);
        QVERIFY(s.CessOnTaxInclusive);
        QCOMPARE(s.VchType, QStringLiteral("Receipt"));
    }

    // Stored id lists become ids a reader binds; a blank list limits nothing, a group list of
    // no group limits to nothing, and ids past 32-bit stay whole.
    void idLists_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("limits");
        QTest::addColumn<QList<qint64>>("ids");

        QTest::newRow("cost centres") << QStringLiteral("PrimaryCCIDs") << QVariant(QStringLiteral("3,5")) << true
                                      << QList<qint64>{3, 5};
        // Three blanks count as no list at all: limits is false, so nothing is filtered out.
        QTest::newRow("blank cost centres")
            << QStringLiteral("PrimaryCCIDs") << QVariant(QStringLiteral("   ")) << false << QList<qint64>{};
        QTest::newRow("destination cost centres, blanks around ids")
            << QStringLiteral("SecondaryCCIDS") << QVariant(QStringLiteral(" 4 , 1 ")) << true << QList<qint64>{4, 1};
        // The -1 at each end is a marker, not a group, so "-1,7,10,-1" gives 7 and 10.
        QTest::newRow("groups between markers")
            << QStringLiteral("DebitGroupIDs") << QVariant(QStringLiteral("-1,7,10,-1")) << true
            << QList<qint64>{7, 10};
        // Two markers with nothing between them, and no comma either. This is a limit with no ids,
        // which matches no group, and must not be confused with the NULL of the next row, which
        // sets no limit.
        QTest::newRow("no group ticked") << QStringLiteral("CreditGroupIDs") << QVariant(QStringLiteral("-1-1")) << true
                                         << QList<qint64>{};
        QTest::newRow("null groups") << QStringLiteral("DebitGroupIDs") << QVariant() << false << QList<qint64>{};
        // Unlike the debit groups, NULL here still limits, to the single id 0.
        QTest::newRow("null extra accounts read as group 0")
            << QStringLiteral("ExtraAccountsGroupIDS") << QVariant() << true << QList<qint64>{0};
        // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a narrower type
        // anywhere on the way would change it.
        QTest::newRow("staff past 32 bits") << QStringLiteral("StaffIDS") << QVariant(QStringLiteral("12,5000000000"))
                                            << true << QList<qint64>{12, 5000000000LL};
    }
    void idLists()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        db::Transaction transaction(company);
        setColumn(company, column, stored);

        VoucherTypeSettings s;
        LoadVoucherTypeSettings(company, Receipt, s);

        QVERIFY(fixture.messages.shown().isEmpty());
        // Keys are the column names as the data rows spell them, which differ in case from some
        // members. A column missing here would yield a default IdLimit from value(), so a new data
        // row for another column needs an entry too.
        const QHash<QString, IdLimit> members{{QStringLiteral("PrimaryCCIDs"), s.PrimaryCCIDs},
                                              {QStringLiteral("SecondaryCCIDS"), s.SecondaryCCIDs},
                                              {QStringLiteral("DebitGroupIDs"), s.DebitGroupIDs},
                                              {QStringLiteral("CreditGroupIDs"), s.CreditGroupIDs},
                                              {QStringLiteral("ExtraAccountsGroupIDS"), s.ExtraAccountsGroupIDs},
                                              {QStringLiteral("StaffIDS"), s.StaffIDs}};
        const IdLimit limit = members.value(column);
        QTEST(limit.limits, "limits");
        QTEST(limit.ids, "ids");
    }

    // What a reader gets from a limit: bound ids, a limit of none matching nothing, no limit
    // allowing everything.
    void limitsBindAsIds()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Counts the groups a reader would see. The condition is added just when the limit
        // applies; an empty id list that does limit still goes through in() and has to match
        // nothing.
        const auto groupsOf = [&company](const IdLimit &limit) {
            db::Where where;
            if (limit.limits)
                where.in(QStringLiteral("AccountGroupID"), limit.values());
            const db::Where::Sql sql = where.render(company, QStringLiteral("tblAccountGroup"));
            return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountGroup") + sql.text, sql.params)
                .toLongLong();
        };
        const qint64 all = company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountGroup")).toLongLong();
        // With more than two groups, the results 2, 0 and all below cannot be mistaken for each
        // other.
        QVERIFY(all > 2);
        QCOMPARE(groupsOf(ParseGroupList(QStringLiteral("-1,16,17,-1"))), 2);
        QCOMPARE(groupsOf(ParseGroupList(QStringLiteral("-1-1"))), 0);
        QCOMPARE(groupsOf(ParseGroupList(QString())), all);
        QVERIFY(ParseGroupList(QStringLiteral("-1-1")).limits);
        // The in-memory check has to agree with the query: a limit without ids refuses group 16,
        // while no limit lets it through.
        QVERIFY(!ParseGroupList(QStringLiteral("-1-1")).allows(16));
        QVERIFY(ParseIdList(QString()).allows(16));
        // Text that is not a list of ids throws instead of being cut to its readable part. An
        // empty piece between two commas is refused as well, not skipped.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ParseIdList(QStringLiteral("3) OR (1=1")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ParseIdList(QStringLiteral("3,,5")));
    }

    // Columns with a conversion of their own.
    void columnConversions()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        db::Transaction transaction(company);
        // A negative code is read as 0, while 40000 in the same column ends the load, as a later
        // test shows.
        setColumn(company, QStringLiteral("NumberingCode"), -1);
        setColumn(company, QStringLiteral("Colwidthstr"), QStringLiteral("1200;800;"));
        setColumn(company, QStringLiteral("ActiCFasCostLedger"), 2);
        // 40000 is past the signed 16-bit limit of 32767, and 70000 below is past the unsigned one
        // of 65535. Ledger ids must take both unchanged.
        setColumn(company, QStringLiteral("LCess"), 40000);
        setColumn(company, QStringLiteral("DEFSALESMANID"), 5000000000LL);
        setColumn(company, QStringLiteral("LCustomerPoint"), 70000);
        // NULL in this column keeps the earlier formula, whereas NULL in Prefix or LCess stops the
        // load.
        setColumn(company, QStringLiteral("LItemField1Formula"), QVariant());
        setColumn(company, QStringLiteral("DiscountMode"), 3);

        VoucherTypeSettings s = earlierRecord();
        LoadVoucherTypeSettings(company, Receipt, s);

        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(s.NumberingCode, 0);
        // The expected list is what "1200;800;0;" gives when split at the semicolons: a closing
        // "0" and then an empty piece follow the stored widths.
        QCOMPARE(s.ColumnWidths, (QStringList{QStringLiteral("1200"), QStringLiteral("800"), QStringLiteral("0"), {}}));
        // The earlier value was true and the column holds 2, so a number other than 1 and not NULL
        // switches the flag off here.
        QVERIFY(!s.ActiCFAsCostLedger);
        QCOMPARE(s.LCess, 40000);
        QCOMPARE(s.DefaultSalesmanID, 5000000000LL);
        QCOMPARE(s.CustomerPointLedger, 70000);
        QCOMPARE(s.LItemField1Formula, QStringLiteral("earlier formula"));
        QCOMPARE(s.DiscountMode, 3);
        // Read after the ledgers: the load went to the end.
        QCOMPARE(s.GridColor, QStringLiteral("16777215"));
    }

    void columnWidthsAndCostFactor_data()
    {
        QTest::addColumn<QVariant>("widths");
        QTest::addColumn<QStringList>("columnWidths");
        QTest::addColumn<QVariant>("costFactor");
        QTest::addColumn<bool>("earlierCostFactor");
        QTest::addColumn<bool>("useAsCostFactor");

        // Empty and NULL widths are told apart: empty text gives "0" and an empty piece, NULL
        // gives "00" and an empty piece. The flag starts off, so the stored 1 is what turns it on.
        QTest::newRow("empty widths, cost factor 1")
            << QVariant(QString()) << QStringList{QStringLiteral("0"), {}} << QVariant(1) << false << true;
        // NULL leaves the flag as it was. It takes this row and the next, with opposite starting
        // values, to tell keeping from setting a fixed value.
        QTest::newRow("null widths, null cost factor kept on")
            << QVariant() << QStringList{QStringLiteral("00"), {}} << QVariant() << true << true;
        QTest::newRow("null cost factor kept off")
            << QVariant() << QStringList{QStringLiteral("00"), {}} << QVariant() << false << false;
    }
    void columnWidthsAndCostFactor()
    {
        QFETCH(QVariant, widths);
        QFETCH(QVariant, costFactor);
        QFETCH(bool, earlierCostFactor);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        db::Transaction transaction(company);
        setColumn(company, QStringLiteral("Colwidthstr"), widths);
        setColumn(company, QStringLiteral("ActiCFasCostLedger"), costFactor);

        VoucherTypeSettings s;
        s.ActiCFAsCostLedger = earlierCostFactor;
        LoadVoucherTypeSettings(company, Receipt, s);

        QVERIFY(fixture.messages.shown().isEmpty());
        QTEST(s.ColumnWidths, "columnWidths");
        QTEST(s.ActiCFAsCostLedger, "useAsCostFactor");
    }

    // A column the record cannot take ends the load with the message: what was read before
    // stays, the rest keeps its earlier value, and the options are left alone.
    void failedLoadStopsWhereItFailed_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        // These two flags say how far the load got. Taken together, the rows fix the reading
        // order: numbering, then debit groups, then prefix, then cost centres and the LCess
        // ledger. Moving a column in the loader changes the expected values here.
        QTest::addColumn<bool>("groupsRead");
        QTest::addColumn<bool>("prefixRead");

        QTest::newRow("null prefix") << QStringLiteral("Prefix") << QVariant()
                                     << QStringLiteral("Invalid use of Null (Prefix)") << true << false;
        // 40000 does not fit in 16 signed bits, and it fails before the groups and the prefix are
        // read, so both flags are false.
        QTest::newRow("numbering past 16 bits") << QStringLiteral("NumberingCode") << QVariant(40000)
                                                << QStringLiteral("Overflow (NumberingCode)") << false << false;
        QTest::newRow("cost centres that are no ids")
            << QStringLiteral("PrimaryCCIDs") << QVariant(QStringLiteral("3) OR (1=1"))
            << QStringLiteral("Type mismatch (PrimaryCCIDs: \"3) OR (1=1\" is not a list of ids)") << true << true;
        QTest::newRow("null ledger") << QStringLiteral("LCess") << QVariant()
                                     << QStringLiteral("Invalid use of Null (LCess)") << true << true;
    }
    void failedLoadStopsWhereItFailed()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(bool, groupsRead);
        QFETCH(bool, prefixRead);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        db::Transaction transaction(company);
        setColumn(company, column, stored);
        shell::globalSettings().CessOnTaxInclusive = true;

        VoucherTypeSettings s = earlierRecord();
        LoadVoucherTypeSettings(company, Receipt, s);

        // Exactly one message: the load stops at the first bad column and does not report later
        // ones.
        QCOMPARE(fixture.messages.shown().size(), 1);
        const test::ShownMessage shown = fixture.messages.shown().constFirst();
        QTEST(shown.text, "text");
        QCOMPARE(shown.title, QStringLiteral("FillVchTypeClass"));
        QCOMPARE(shown.icon(), int(ui::MsgExclamation));
        QCOMPARE(s.VchType, QStringLiteral("Receipt"));
        // The earlier record leaves this limit at its default of off, so it is on just when the
        // load reached the receipt row's own groups.
        QCOMPARE(s.DebitGroupIDs.limits, groupsRead);
        QCOMPARE(s.Prefix, prefixRead ? QStringLiteral("Ctrl+R") : QStringLiteral("earlier"));
        // Read near the end: never reached.
        QCOMPARE(s.GridColor, QStringLiteral("earlier"));
        // Options and the sub-window default are left as they were.
        QVERIFY(s.ShowPreview);
        QVERIFY(s.Narration);
        QVERIFY(!s.SubWindow);
        // The global value is true, yet the record keeps its default of false, since a failed load
        // ends before that value is copied.
        QVERIFY(!s.CessOnTaxInclusive);
    }

    // No row is no error: options cleared, the sub-window on, the rest as it was.
    void unknownIdClearsOptionsOnly()
    {
        // Nothing is written to the database here, so no transaction is needed. The id 987654 must
        // not belong to a voucher type of the model.
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        shell::globalSettings().CessOnTaxInclusive = true;

        VoucherTypeSettings s = earlierRecord();
        LoadVoucherTypeSettings(company, 987654, s);

        QVERIFY(fixture.messages.shown().isEmpty());
        QVERIFY(!s.ShowPreview);
        QVERIFY(!s.PrintImmediately);
        QVERIFY(!s.DuplicateGridEntry);
        QVERIFY(s.SubWindow);
        // The global value is copied even when no row was found, in contrast to a failed load.
        QVERIFY(s.CessOnTaxInclusive);
        QCOMPARE(s.VchType, QStringLiteral("earlier"));
        QCOMPARE(s.LCess, 99);
    }

    // Every base voucher type of the model loads whole.
    void everyBaseTypeLoads()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        for (qint64 kind : VoucherTypeKinds()) {
            // A fresh record for each type, so a column the load skipped cannot pass with the
            // value left by the type before it.
            VoucherTypeSettings s;
            LoadVoucherTypeSettings(company, kind, s);
            // The fixture is shared by all types and its messages add up, but the test ends at the
            // first type that shows one, and prints the text.
            QVERIFY2(fixture.messages.shown().isEmpty(), qPrintable(fixture.messages.texts().join(u'\n')));
            // A base type is its own parent, so the loaded parent id equals the id asked for.
            QCOMPARE(s.ParentID, kind);
            QCOMPARE(s.LCess, 44);
            QCOMPARE(s.GridColor, QStringLiteral("16777215"));
        }
    }
};

TAVRIN_REGISTER_TEST(VoucherTypeSettingsTest)

#include "tst_vouchertypesettings.moc"
