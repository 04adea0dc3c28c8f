#include "DefinitionDrafts.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportFields.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::reports;
using test::salesDraft;
using test::salesViewColumns;
using test::salesViewRows;

Q_DECLARE_METATYPE(tavrin::reports::ReportDefinition)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// A grid row in one line: the View, Input, Sort and aggregated marks, then name, caption,
// function and row number.
QString rowText(const FieldRow &row)
{
    return QString(row.view ? u'V' : u'-') + (row.input ? u'I' : u'-') + (row.sort ? u'S' : u'-')
        + (row.aggregated ? u'A' : u'-') + u' ' + row.fieldName + u':' + row.displayName + u':' + row.function + u':'
        + QString::number(row.rowData);
}

QStringList rowTexts(const FieldRows &rows)
{
    QStringList texts;
    for (const FieldRow &row : rows)
        texts.append(rowText(row));
    return texts;
}

ReportDefinition stored(const QString &selectFields, const QString &sortOrder, const QString &groupField = {},
                        const QString &aliasField = {}, const QString &customGrouping = {})
{
    ReportDefinition definition;
    definition.reportName = QStringLiteral("Stored");
    definition.reportType = QStringLiteral("Sales");
    definition.selectFields = selectFields;
    definition.sortOrder = sortOrder;
    definition.groupField = groupField;
    definition.aliasField = aliasField;
    definition.customGroupingFields = customGrouping;
    return definition;
}

ReportDefinition encodedDraft(const QString &name = QStringLiteral("Sales list"))
{
    DefinitionDraft draft = salesDraft(name);
    return EncodeDefinition(draft);
}

} // namespace

// Report definitions: the tblReports row and its list encodings, laying a stored row over the
// view's rows again, and storing, reading, naming, listing and deleting rows on both engines.
class ReportDefinitionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;
    db::Connection &company() { return *m_company; }

    qint64 save(const ReportDefinition &definition, std::optional<qint64> editedId = std::nullopt)
    {
        db::Transaction transaction(company());
        const qint64 id = SaveDefinition(transaction, definition, editedId);
        transaction.commit();
        return id;
    }

    QStringList storedRows()
    {
        return test::rowTexts(company(),
                              QStringLiteral("SELECT ReportID, ReportName, ReportHeading FROM tblReports "
                                             "ORDER BY ReportID"));
    }

protected:
    void setUp() override { m_company.open(QStringLiteral("DEFINITIONS")); }
    void tearDown() override { m_company.close(); }

private Q_SLOTS:
    // Every list column as the designer has always written it: leading separators, custom fields
    // in five parts, pairs joined by "Ç", sub-total rows by "ô" and "á" (the empty one left out),
    // grid row numbers, every row's RowData down to the blank row, apostrophes doubled.
    void theRowHoldsEachListAsWritten()
    {
        DefinitionDraft draft = salesDraft();
        const ReportDefinition row = EncodeDefinition(draft);

        QCOMPARE(row.reportId, qint64(0));
        QCOMPARE(row.reportName, u"Sales list"_qs);
        QCOMPARE(row.reportHeading, u"Sales by customer"_qs);
        QCOMPARE(row.reportType, u"Sales"_qs);
        QCOMPARE(row.selectFields, u",Party,InvNo,NetAmount,NetAmount-TaxAmtæNetOfTaxæNumericæ#0.00æright"_qs);
        QCOMPARE(row.sortFields, u",Party"_qs);
        QCOMPARE(row.whereFields, u",InvNo"_qs);
        QCOMPARE(row.queryString, u" Select Party as \"Customer\",''Rs'' as \"Unit\""_qs);
        QCOMPARE(row.fieldPosition, u",10,2,3,60,55,-6,0"_qs);
        QCOMPARE(row.groupField, u",NetAmountÇSum"_qs);
        QCOMPARE(row.aliasField, u",PartyÇCustomer,InvNoÇBillNo,NetAmountÇTotal,NetAmount-TaxAmtÇNetOfTax"_qs);
        QCOMPARE(row.sortOrder, u",1,2,4,6"_qs);
        QCOMPARE(row.subTotal, u"CustomerôTotalá"_qs);
        QCOMPARE(row.conditionField, u",NetAmount"_qs);
        QCOMPARE(row.subGroupingMode, 2);
        QCOMPARE(row.groupingFields, QString());
        QCOMPARE(row.customGroupingFields, u",NETAMOUNT,TAXAMT"_qs);
        QCOMPARE(row.distinct, false);
        // The save marks the draft's aggregated rows, as the grid shows them afterwards.
        QVERIFY(draft.fields[3].aggregated);
        QVERIFY(!draft.fields[5].aggregated);
    }

    // GroupField is written only while a viewed row is aggregated; a mark stays after its
    // function went back to None, until the grid is filled again.
    void theFunctionsOnlyWhileSomethingIsAggregated_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("markedBefore");
        QTest::addColumn<QString>("groupField");
        QTest::addColumn<QString>("conditionField");
        QTest::newRow("summed") << u"Sum"_qs << false << u",NetAmountÇSum"_qs << u",NetAmount"_qs;
        QTest::newRow("nothing aggregated") << u"None"_qs << false << QString() << QString();
        QTest::newRow("mark kept") << u"None"_qs << true << u",NetAmountÇNone"_qs << u",NetAmount"_qs;
    }
    void theFunctionsOnlyWhileSomethingIsAggregated()
    {
        QFETCH(QString, function);
        QFETCH(bool, markedBefore);
        DefinitionDraft draft = salesDraft();
        draft.fields[3].function = function;
        draft.fields[3].aggregated = markedBefore;

        const ReportDefinition row = EncodeDefinition(draft);

        QTEST(row.groupField, "groupField");
        QTEST(row.conditionField, "conditionField");
        QCOMPARE(row.aliasField, u",PartyÇCustomer,InvNoÇBillNo,NetAmountÇTotal,NetAmount-TaxAmtÇNetOfTax"_qs);
    }

    // Saved and loaded over the view's own rows, the grid comes back as it was: Party moved to
    // the top, the custom field at its place, ticks, captions, the function and its mark, the
    // sub-total and its mode, the custom grouping; the viewed numbers are columns 3 and 4.
    void aSavedDraftLoadsBackAsItWas()
    {
        DefinitionDraft draft = salesDraft();
        const ReportDefinition row = EncodeDefinition(draft);

        const LoadedDefinition loaded = DecodeDefinition(row, salesViewRows());

        QCOMPARE(rowTexts(loaded.fields), rowTexts(draft.fields));
        QCOMPARE(loaded.fields, draft.fields);
        QCOMPARE(loaded.subTotals, (QList<SubTotalRow>{{u"Customer"_qs, u"Total"_qs}}));
        QCOMPARE(loaded.subTotalMode, SubTotalMode::Advanced);
        QCOMPARE(loaded.customGrouping, u",NETAMOUNT,TAXAMT"_qs);
        QCOMPARE(loaded.distinct, false);
        QCOMPARE(loaded.numberColumns, u"3,4"_qs);
        QCOMPARE(loaded.dateColumns, QString());
    }

    // What a stored row does to the view's rows, and what of it is dropped: fields the view no
    // longer has, positions past the field rows, and every part that breaks the designer's rules
    // (it could otherwise reach the query text).
    void aStoredRowOverTheView_data()
    {
        QTest::addColumn<ReportDefinition>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("customGrouping");

        const QString blank = u"---- ::None:0"_qs;
        const QString invNo = u"---- InvNo:InvNo:None:2"_qs;
        const QString vchDate = u"---- VchDate:VchDate:None:3"_qs;
        const QString party = u"---- Party:Party:None:10"_qs;
        const QString net = u"---- NetAmount:NetAmount:None:60"_qs;
        const QString tax = u"---- TaxAmt:TaxAmt:None:55"_qs;
        const QString viewedInvNo = u"V--- InvNo:InvNo:None:2"_qs;

        QTest::newRow("a column the view no longer has")
            << stored(u",InvNo,OldColumn,Party"_qs, u",1,2,3"_qs)
            << QStringList{viewedInvNo, vchDate, u"V--- Party:Party:None:10"_qs, net, tax, blank} << QString();
        QTest::newRow("moved to its place, names in any case") <<
            [] {
                ReportDefinition row = stored(u",taxamt"_qs, u",1"_qs);
                row.whereFields = u",invno"_qs;
                row.sortFields = u",Party,Gone"_qs;
                return row;
            }() << QStringList{u"V--- TaxAmt:TaxAmt:None:55"_qs,
                               u"-I-- InvNo:InvNo:None:2"_qs,
                               vchDate,
                               u"--S- Party:Party:None:10"_qs,
                               net,
                               blank} << QString();
        QTest::newRow("a position past the rows")
            << stored(u",TaxAmt,InvNo"_qs, u",9,1"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, u"V--- TaxAmt:TaxAmt:None:55"_qs, blank} << QString();
        QTest::newRow("the blank row stays last")
            << stored(u",InvNo"_qs, u",6"_qs) << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a custom field with its function and caption")
            << stored(u",InvNo,NetAmount*2æDoubleæNumericæ#0.00æright"_qs, u",1,2"_qs, u",NetAmount*2ÇSum"_qs,
                      u",InvNoÇBill,NetAmount*2ÇTwice"_qs, u",Party"_qs)
            << QStringList{u"V--- InvNo:Bill:None:2"_qs,
                           u"V--A NetAmount*2:Twice:Sum:-6"_qs,
                           vchDate,
                           party,
                           net,
                           tax,
                           blank}
            << u",Party"_qs;
        QTest::newRow("a custom expression with a statement")
            << stored(u",InvNo,1);DELETE FROM tblReports;--æXæNumericæ#0.00æright"_qs, u",1,2"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a custom expression naming no column")
            << stored(u",InvNo,Password*1æXæNumericæ#0.00æright"_qs, u",1,2"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a custom caption with a blank")
            << stored(u",InvNo,NetAmount*2æTwo TimesæNumericæ#0.00æright"_qs, u",1,2"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a custom field of no known type")
            << stored(u",InvNo,NetAmount*2æTwiceæMoneyæ#0.00æright"_qs, u",1,2"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a function outside the list")
            << stored(u",NetAmount"_qs, u",4"_qs, u",NetAmountÇSum(1)) FROM tblReports --"_qs)
            << QStringList{invNo, vchDate, party, u"V--- NetAmount:NetAmount:None:60"_qs, tax, blank} << QString();
        QTest::newRow("a function in another case")
            << stored(u",NetAmount"_qs, u",4"_qs, u",NetAmountÇsum"_qs)
            << QStringList{invNo, vchDate, party, u"V--A NetAmount:NetAmount:Sum:60"_qs, tax, blank} << QString();
        QTest::newRow("a caption that is not letters and digits")
            << stored(u",InvNo"_qs, u",1"_qs, {}, u",InvNoÇBill\" FROM tblLedger --"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
        QTest::newRow("a grouping text that is not columns")
            << stored(u",InvNo"_qs, u",1"_qs, {}, {}, u",Party;DELETE FROM tblReports"_qs)
            << QStringList{viewedInvNo, vchDate, party, net, tax, blank} << QString();
    }
    void aStoredRowOverTheView()
    {
        QFETCH(ReportDefinition, stored);

        const LoadedDefinition loaded = DecodeDefinition(stored, salesViewRows());

        QTEST(rowTexts(loaded.fields), "rows");
        QTEST(loaded.customGrouping, "customGrouping");
    }

    // The kinds of the viewed fields, counted among the viewed ones from 1; the sub-total rows
    // in their order, and the mode as stored.
    void theViewedKindsAndSubTotals()
    {
        ReportDefinition row = stored(u",Party,VchDate,NetAmount,NetAmount*2æTwiceæNumericæ#0.00æright"_qs,
                                      u",1,2,3,4"_qs);
        row.subTotal = u"PartyôNetAmount,TwiceáVchDateôTwiceá"_qs;
        row.subGroupingMode = 1;

        const LoadedDefinition loaded = DecodeDefinition(row, salesViewRows());

        QCOMPARE(loaded.dateColumns, u"2"_qs);
        QCOMPARE(loaded.numberColumns, u"3,4"_qs);
        QCOMPARE(loaded.subTotals,
                 (QList<SubTotalRow>{{u"Party"_qs, u"NetAmount,Twice"_qs}, {u"VchDate"_qs, u"Twice"_qs}}));
        QCOMPARE(loaded.subTotalMode, SubTotalMode::Simple);
    }

    // A new definition takes the highest id plus one and reads back exactly, separators and all,
    // with GroupingFields empty whatever it was given; an edit keeps its id and replaces the row.
    void savedNewAndEdited()
    {
        ReportDefinition other = encodedDraft(u"Older"_qs);
        QCOMPARE(save(other, 41), 41);
        ReportDefinition definition = encodedDraft();
        definition.groupingFields = u",Party"_qs;
        definition.distinct = true;

        const qint64 id = save(definition);

        QCOMPARE(id, 42);
        std::optional<ReportDefinition> read = ReadDefinition(company(), id);
        QVERIFY(read);
        ReportDefinition expected = definition;
        expected.reportId = 42;
        expected.groupingFields = QString();
        QCOMPARE(*read, expected);

        definition.reportHeading = u"Customers"_qs;
        definition.selectFields = u",Party"_qs;
        QCOMPARE(save(definition, 42), 42);

        QCOMPARE(storedRows(), (QStringList{u"41:Older:Sales by customer"_qs, u"42:Sales list:Customers"_qs}));
        QCOMPARE(ReadDefinition(company(), 42)->selectFields, u",Party"_qs);
        QCOMPARE(test::rowTexts(company(), u"SELECT GroupingFields FROM tblReports"_qs), (QStringList{u""_qs, u""_qs}));
        QVERIFY(!ReadDefinition(company(), 43));
    }

    // A save that fails leaves nothing of its transaction: not the definitions saved before it
    // in the same transaction, and not the deletion of the edited row.
    void aFailedSaveLeavesNothing_data()
    {
        QTest::addColumn<std::optional<qint64>>("editedId");
        QTest::newRow("new") << std::optional<qint64>();
        QTest::newRow("edited") << std::optional<qint64>(1);
    }
    void aFailedSaveLeavesNothing()
    {
        QFETCH(std::optional<qint64>, editedId);
        save(encodedDraft(u"Alpha"_qs));
        save(encodedDraft(u"Beta"_qs));
        const QStringList before = storedRows();

        std::optional<db::ErrorKind> kind;
        try {
            db::Transaction transaction(company());
            SaveDefinition(transaction, encodedDraft(u"Gamma"_qs), std::nullopt);
            SaveDefinition(transaction, encodedDraft(u"Beta"_qs), editedId);
            transaction.commit();
        } catch (const db::DbError &error) {
            kind = error.kind();
        }

        QCOMPARE(kind, std::optional(db::ErrorKind::UniqueViolation));
        QCOMPARE(storedRows(), before);
    }

    void deleted()
    {
        const qint64 alpha = save(encodedDraft(u"Alpha"_qs));
        const qint64 beta = save(encodedDraft(u"Beta"_qs));

        QVERIFY(DeleteDefinition(company(), alpha));
        QVERIFY(!DeleteDefinition(company(), alpha));

        QVERIFY(!ReadDefinition(company(), alpha));
        QCOMPARE(storedRows(), (QStringList{QString::number(beta) + u":Beta:Sales by customer"_qs}));
    }

    // The name check, with the edited definition's own name allowed; names are bound, so an
    // apostrophe is only a character.
    void theNameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<qint64>>("editedId");
        QTest::addColumn<bool>("taken");
        QTest::newRow("new, same name") << u"Sales list"_qs << std::optional<qint64>() << true;
        QTest::newRow("new, other case") << u"SALES LIST"_qs << std::optional<qint64>() << true;
        QTest::newRow("new, free name") << u"Purchases"_qs << std::optional<qint64>() << false;
        QTest::newRow("editing itself") << u"Sales list"_qs << std::optional<qint64>(1) << false;
        QTest::newRow("editing another") << u"Sales list"_qs << std::optional<qint64>(2) << true;
        QTest::newRow("apostrophe") << u"O'Brien' OR '1'='1"_qs << std::optional<qint64>() << false;
        QTest::newRow("apostrophe, stored") << u"O'Brien"_qs << std::optional<qint64>() << true;
    }
    void theNameCheck()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<qint64>, editedId);
        QCOMPARE(save(encodedDraft(u"Sales list"_qs)), 1);
        QCOMPARE(save(encodedDraft(u"O'Brien"_qs)), 2);

        QTEST(ReportNameTaken(company(), name, editedId), "taken");
    }

    // The tree: each type present once, in order, with its definitions by name; the filter is
    // bound, so a quote in it matches nothing rather than everything.
    void theListByType()
    {
        const auto saveAs = [&](const QString &name, const QString &type) {
            ReportDefinition definition = encodedDraft(name);
            definition.reportType = type;
            return save(definition);
        };
        const qint64 zeta = saveAs(u"Zeta"_qs, u"Sales"_qs);
        const qint64 mid = saveAs(u"Mid"_qs, u"Purchase"_qs);
        const qint64 alpha = saveAs(u"Alpha"_qs, u"Sales"_qs);
        const qint64 stock = saveAs(u"Stock one"_qs, u"Stock"_qs);

        QCOMPARE(ListDefinitions(company()),
                 (QList<DefinitionType>{{u"Purchase"_qs, {{mid, u"Mid"_qs}}},
                                        {u"Sales"_qs, {{alpha, u"Alpha"_qs}, {zeta, u"Zeta"_qs}}},
                                        {u"Stock"_qs, {{stock, u"Stock one"_qs}}}}));
        QCOMPARE(ListDefinitions(company(), u"Sales"_qs),
                 (QList<DefinitionType>{{u"Sales"_qs, {{alpha, u"Alpha"_qs}, {zeta, u"Zeta"_qs}}}}));
        QCOMPARE(ListDefinitions(company(), u"Quotation"_qs), QList<DefinitionType>());
        QCOMPARE(ListDefinitions(company(), u"Sales' OR '1'='1"_qs), QList<DefinitionType>());
    }

    // Saved, read back and laid over the Sales view's own rows, the draft's viewed fields come
    // back in their places on either engine.
    void aSavedDraftLoadsOverTheSalesView()
    {
        const qint64 id = save(encodedDraft());
        const std::optional<ReportDefinition> read = ReadDefinition(company(), id);
        QVERIFY(read);

        const LoadedDefinition loaded = DecodeDefinition(*read, ReadViewFields(company(), u"Sales"_qs, u"#0.00"_qs));

        QStringList viewed;
        for (const FieldRow &row : loaded.fields)
            if (row.view || row.input || row.sort)
                viewed.append(rowText(row));
        QCOMPARE(viewed,
                 (QStringList{u"V-S- Party:Customer:None:"_qs + QString::number(loaded.fields[0].rowData),
                              u"VI-- InvNo:BillNo:None:"_qs + QString::number(loaded.fields[1].rowData),
                              u"V--A NetAmount:Total:Sum:"_qs + QString::number(loaded.fields[3].rowData),
                              u"V--- NetAmount-TaxAmt:NetOfTax:None:"_qs + QString::number(loaded.fields[5].rowData)}));
        QVERIFY(loaded.fields[5].rowData < 0);
        QVERIFY(loaded.fields.last().isBlank());
    }

    // A row keeps the rules when every part that reaches the query text does; any one part
    // outside them fails the whole row.
    void theRulesOfARow_data()
    {
        QTest::addColumn<ReportDefinition>("definition");
        QTest::addColumn<bool>("keeps");

        const ReportDefinition good = encodedDraft();
        const auto with = [&](auto change) {
            ReportDefinition row = good;
            change(row);
            return row;
        };
        QTest::newRow("as the designer wrote it") << good << true;
        QTest::newRow("type in another case") << with([](ReportDefinition &r) { r.reportType = u"SALES"_qs; }) << true;
        QTest::newRow("type outside the list")
            << with([](ReportDefinition &r) { r.reportType = u"tblLedger"_qs; }) << false;
        QTest::newRow("a field the view lacks")
            << with([](ReportDefinition &r) { r.selectFields = u",Party,Password"_qs; }) << false;
        QTest::newRow("a custom expression with a statement") << with([](ReportDefinition &r) {
            r.selectFields = u",Party,1;DELETE FROM tblReportsæXæNumericæ#0.00æright"_qs;
        }) << false;
        QTest::newRow("a custom expression with a quote")
            << with([](ReportDefinition &r) { r.selectFields = u",Party,NetAmount||'x'æXæNumericæ#0.00æright"_qs; })
            << false;
        QTest::newRow("a custom caption with a quote")
            << with([](ReportDefinition &r) { r.selectFields = u",Party,NetAmount*2æX\"æNumericæ#0.00æright"_qs; })
            << false;
        QTest::newRow("a custom field in four parts")
            << with([](ReportDefinition &r) { r.selectFields = u",Party,NetAmount*2æXæNumericæ#0.00"_qs; }) << false;
        QTest::newRow("a function outside the list")
            << with([](ReportDefinition &r) { r.groupField = u",NetAmountÇCount"_qs; }) << false;
        QTest::newRow("a function with a statement")
            << with([](ReportDefinition &r) { r.groupField = u",NetAmountÇSUM(1) FROM tblLedger --"_qs; }) << false;
        QTest::newRow("a caption with a quote")
            << with([](ReportDefinition &r) { r.aliasField = u",PartyÇCust\" FROM tblLedger --"_qs; }) << false;
        QTest::newRow("a grouping text that is not columns")
            << with([](ReportDefinition &r) { r.customGroupingFields = u",Party,(SELECT 1)"_qs; }) << false;
        QTest::newRow("a sort field with a word")
            << with([](ReportDefinition &r) { r.sortFields = u",Party DESC"_qs; }) << false;
        QTest::newRow("an input field with a condition")
            << with([](ReportDefinition &r) { r.whereFields = u",1=1"_qs; }) << false;
        QTest::newRow("a position that is not a number")
            << with([](ReportDefinition &r) { r.sortOrder = u",1,2;3"_qs; }) << false;
    }
    void theRulesOfARow()
    {
        QFETCH(ReportDefinition, definition);
        QTEST(DefinitionKeepsRules(definition, salesViewColumns()), "keeps");
    }
};

TAVRIN_REGISTER_TEST(ReportDefinitionsTest)
#include "tst_reportdefinitions.moc"
