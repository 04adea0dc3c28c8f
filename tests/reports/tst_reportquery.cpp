/*
 * Checks how report designs become query text and what those queries read from a small set of
 * sales books. Helper functions build field rows, BuildReportQuery turns them into QueryParts, and
 * ShowQuery or PreviewQuery turns a request holding those parts into SQL, bound values and a
 * title. Some tests compare the text alone against a fixed column list; others run it on one
 * company, which is opened and filled once before the first test and closed after the last. The
 * expected rows rest on the invoices, items, batches and cost centres written at that point, so a
 * change to those books changes many expected results.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "reports/ReportQuery.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::reports;

// These declarations let the data tables carry the types in their columns, alone or inside a
// QList. The macro has to stand outside every namespace, which is why the names are written in
// full.
Q_DECLARE_METATYPE(tavrin::reports::FieldRow)
Q_DECLARE_METATYPE(tavrin::reports::PickList)
Q_DECLARE_METATYPE(tavrin::reports::ConditionRow)
Q_DECLARE_METATYPE(tavrin::reports::PickSelection)

namespace {

// A field grid row: ticks is any of "V" (view), "I" (input) and "S" (sort).
FieldRow field(const QString &ticks, const QString &name, const QString &caption, int rowData,
               const QString &table = QStringLiteral("Sales"), const QString &function = QStringLiteral("None"),
               const QString &dataType = QStringLiteral("Text"))
{
    // The aggregated mark is not set here and keeps its default, so a test that needs it sets it
    // on the returned row.
    FieldRow row;
    // The letters are matched in upper case and in any order: "VS" ticks view and sort, and an
    // empty text leaves all three off.
    row.view = ticks.contains(u'V');
    row.input = ticks.contains(u'I');
    row.sort = ticks.contains(u'S');
    row.fieldName = name;
    row.displayName = caption;
    row.function = function;
    row.table = table;
    // View fields get a positive number here and custom fields a negative one, see customField.
    row.rowData = rowData;
    row.dataType = dataType;
    return row;
}

FieldRow customField(const QString &ticks, const QString &expression, const QString &caption, int gridRow)
{
    // The expression takes the place of the field name and the grid row is negated, so grid row 3
    // gives row data -3. A row built by field() with the same text and a positive number stands
    // for a view field, whose whole name must be a column of the view.
    return field(ticks, expression, caption, -gridRow, QStringLiteral("Sales"), QStringLiteral("None"),
                 QStringLiteral("Numeric"));
}

// The columns of the sales views the designs below name (a few of each view).
const QStringList SalesColumns{
    u"InvNo"_qs,   u"VchDate"_qs,   u"SortNumber"_qs,  u"Party"_qs, u"CCName"_qs,   u"VchType"_qs,
    u"Discount"_qs, u"NetAmount"_qs, u"Cancelled"_qs,  u"ItemCode"_qs, u"ItemName"_qs, u"ProductType"_qs,
    u"Qty"_qs,     u"iAmount"_qs,   u"BatchCode"_qs,
};

// Both captions differ from their field names, InvNo and Party, so a query text that used one in
// place of the other would not match the expected one.
const QString Invoice = QStringLiteral("Invoice");
const QString Customer = QStringLiteral("Customer");

// Three sales invoices of the views: S1 and S2 in December, S3 in November, in three cost
// centres (one named with an apostrophe, like the second invoice's party).
constexpr qint64 ObrienCentre = 802;
// The IDs of the cost centres are used twice: on the invoices below and in the lists of barred
// centres, where a user is kept from a centre by ID while the view shows its name.
constexpr qint64 NorthCentre = 803;
// fillSalesBooks adds no centre with this ID, so the company must already hold it. The sum by cost
// centre expects its rows under the name <main>.
constexpr qint64 MainCentre = 1;
// A sales voucher type of the fixture's own, of the kind the sales views keep.
constexpr qint64 SalesType = 803;
// The pick list test writes this name again as a literal, so the two have to change together.
const QString SalesTypeName = QStringLiteral("SALES BILL");

// Masters go in first, then the invoices, then their lines, all tied together by the IDs written
// here. The line amounts add up to the net amount of their invoice: S2 has 150 and 50 for a net of
// 200.
void fillSalesBooks(db::Connection &company)
{
    db::insertRow(company, u"tblVchType"_qs,
                  {{u"VchTypeID"_qs, SalesType}, {u"VchType"_qs, SalesTypeName}, {u"ParentID"_qs, 1}});
    db::insertRow(company, u"tblCostCentre"_qs, {{u"CCID"_qs, ObrienCentre}, {u"CCName"_qs, u"O'Brien"_qs}});
    db::insertRow(company, u"tblCostCentre"_qs, {{u"CCID"_qs, NorthCentre}, {u"CCName"_qs, u"NORTH"_qs}});
    // The lambdas capture the connection by reference and insert at once, so the order of the
    // calls below is the order of the rows in the tables.
    const auto item = [&](qint64 id, const QString &code, const QString &name) {
        db::insertRow(company, u"tblItemMaster"_qs,
                      {{u"ItemID"_qs, id},
                       {u"ItemCode"_qs, code},
                       {u"ItemName"_qs, name},
                       {u"CategoryID"_qs, 1},
                       {u"ProductType"_qs, u"GOODS"_qs}});
    };
    // Codes and names are stored in capitals, while the value list test types "p1" and "ink"; the
    // lookup of an item's batches must therefore ignore case.
    item(801, u"P1"_qs, u"PEN"_qs);
    item(802, u"I1"_qs, u"INK"_qs);
    // The batch name is written to both name columns, so a reader of either one finds the same
    // text.
    const auto batch = [&](qint64 id, qint64 itemId, const QString &name) {
        db::insertRow(company, u"tblStock"_qs,
                      {{u"StockId"_qs, id},
                       {u"ItemID"_qs, itemId},
                       {u"CCID"_qs, MainCentre},
                       {u"BatchCode"_qs, name},
                       {u"BAtch"_qs, name}});
    };
    // B2 goes in before B1 for the same item. The value list expects B1 first, which shows that it
    // is sorted and does not merely repeat the order of insertion.
    batch(801, 801, u"B2"_qs);
    batch(802, 801, u"B1"_qs);
    batch(803, 802, u"B9"_qs);
    const auto invoice = [&](qint64 id, const QString &no, const QDate &date, qint64 ccid, const QString &party,
                             int sortNumber, double net) {
        // The discount is zero on every invoice, so the custom field NetAmount - Discount equals
        // the net amount, and grouping by those two columns keeps one row per invoice.
        db::insertRow(company, u"tblSales"_qs,
                      {{u"InvId"_qs, id},
                       {u"InvNo"_qs, no},
                       {u"InvDate"_qs, date},
                       {u"VchtypeID"_qs, SalesType},
                       {u"AgentID"_qs, 1},
                       {u"LedgerID"_qs, 3},
                       {u"CCID"_qs, ccid},
                       {u"Party"_qs, party},
                       {u"SortNumber"_qs, sortNumber},
                       {u"NetAmount"_qs, net},
                       {u"Discount"_qs, 0.0},
                       {u"Cancelled"_qs, 0}});
    };
    const auto line = [&](qint64 invoiceId, qint64 itemId, double qty, double amount) {
        db::insertRow(company, u"tblSalesItem"_qs,
                      {{u"InvID"_qs, invoiceId}, {u"ItemID"_qs, itemId}, {u"Qty"_qs, qty}, {u"Amount"_qs, amount}});
    };
    // The three invoices differ in date, centre, party, sort number and net amount, so each filter
    // tested below can be recognised by the invoice numbers that remain.
    invoice(801, u"S1"_qs, QDate(2026, 12, 2), MainCentre, u"Smith"_qs, 1, 100);
    line(801, 801, 1, 100);
    // This invoice has two lines, so a query joined to the detail view gives S2 twice, while one
    // on the master view alone gives it once.
    invoice(802, u"S2"_qs, QDate(2026, 12, 5), ObrienCentre, u"O'Brien"_qs, 2, 200);
    line(802, 801, 2, 150);
    line(802, 802, 1, 50);
    // Sort number 11 begins with the digit that is the whole sort number of S1. A condition on 1
    // that compared texts by their start would bring in S3 as well.
    invoice(803, u"S3"_qs, QDate(2026, 11, 20), NorthCentre, u"Jones"_qs, 11, 300);
    line(803, 802, 3, 300);
}

// A design's query parts as the last wizard step builds them.
QueryParts partsOf(FieldRows rows, const QString &type = u"Sales"_qs, const QString &grouping = {})
{
    // The rows are taken by copy, so a const design can be passed and the caller's list stays as
    // it was. The fixed column list lets a test build parts without reading the company.
    return BuildReportQuery(rows, type, false, grouping, SalesColumns);
}

// The invoice numbers of the sales designs below: InvNo as "Invoice", Party as "Customer".
FieldRows invoiceDesign()
{
    // InvNo comes first and is ticked for sorting, so column 0 of the result holds the invoice
    // numbers in the order S1, S2, S3. conditionsAreBound compares that column and relies on both
    // points.
    return {field(u"VS"_qs, u"InvNo"_qs, Invoice, 2), field(u"V"_qs, u"Party"_qs, Customer, 5)};
}

QStringList columnTexts(const db::Recordset &rows, int column)
{
    // The texts keep the order of the records, so a comparison with an expected list checks the
    // sorting of the query along with its rows. Numbers are compared by their text: a total of 100
    // has to read "100".
    QStringList texts;
    for (int i = 0; i < rows.recordCount(); ++i)
        texts.append(rows.row(i).value(column).toString());
    return texts;
}

} // namespace

// A definition's field rows turned into query text, and the Show and Preview queries run on the
// sales views of a company: only checked names reach the text, every value is bound.
class ReportQueryTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;
    // Points at the connection that m_shared hands out and does not own it. It is null until
    // initTestCase has run and must not be used after cleanupTestCase.
    db::Connection *m_company = nullptr;

    // The Show of a design over the sales views, with the columns of the views.
    DesignedQuery show(FieldRows rows, const QList<ConditionRow> &conditions = {},
                       const QList<PickSelection> &picks = {}, const QList<qint64> &barred = {})
    {
        // The heading is the plain view name, so the titles of these requests begin with "Sales :-
        // ". The grouping stays empty, and duplicates are kept because distinct is off.
        ShowRequest request;
        request.parts = BuildReportQuery(rows, u"Sales"_qs, false, {}, viewColumns());
        request.reportType = u"Sales"_qs;
        request.heading = u"Sales"_qs;
        request.conditions = conditions;
        request.picks = picks;
        request.barredCostCentres = barred;
        request.costCentreColumn = u"CCName"_qs;
        return ShowQuery(request);
    }

    // Reads the columns from the company itself, so it can be called only after initTestCase. The
    // master view's columns come first; a name that both views carry, such as InvID, is in the
    // list twice.
    QStringList viewColumns() { return m_company->columns(u"Sales"_qs) + m_company->columns(u"SalesItem"_qs); }

private Q_SLOTS:
    // QtTest calls this once, before the first test. The books are then shared by all tests, and
    // rows that one of them adds stay for those that run after it.
    void initTestCase()
    {
        m_company = &m_shared.open(u"DESIGNEDQUERY"_qs);
        fillSalesBooks(*m_company);
    }
    void cleanupTestCase() { m_shared.close(); }

    // The parts of a design: the views read, the join only when a detail field is used, the
    // group-by only beside an aggregate, captions as quoted aliases.
    void queryParts_data()
    {
        // QFETCH finds a column by its name and checks its type, so these names and types must
        // match the variables in queryParts, and each row below must stream its values in this
        // order.
        QTest::addColumn<FieldRows>("rows");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("distinct");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("tables");

        // The comparison is exact, so the leading space and the two trailing ones belong to the
        // expected text.
        const QString masterOnly = u" from Sales as MasterTable  "_qs;
        // The two views are merely listed here. The condition that ties them on InvID is not one
        // of the parts; it is added when the request becomes a query.
        const QString joined = u" from Sales as MasterTable,SalesItem as DetailTable  "_qs;
        const FieldRow party = field(u"V"_qs, u"Party"_qs, Customer, 5);
        FieldRow total = field(u"V"_qs, u"NetAmount"_qs, u"Total"_qs, 40, u"Sales"_qs, u"Sum"_qs, u"Numeric"_qs);

        // The sort uses the field's own name, without the table alias and without the caption:
        // InvNo, not "Invoice".
        QTest::newRow("master fields only: no join")
            << invoiceDesign() << u"Sales"_qs << false << QString()
            << u" Select  MasterTable.InvNo as \"Invoice\",MasterTable.Party as \"Customer\""_qs << masterOnly
            << QString() << u" Order by InvNo"_qs << QStringList{u"Sales"_qs};
        QTest::newRow("a detail field joins the detail view")
            << FieldRows{field(u"V"_qs, u"InvNo"_qs, Invoice, 2),
                         field(u"VS"_qs, u"ItemName"_qs, u"Item"_qs, 60, u"SalesItem"_qs)}
            << u"Sales"_qs << false << QString()
            << u" Select  MasterTable.InvNo as \"Invoice\",DetailTable.ItemName as \"Item\""_qs << joined
            << QString() << u" Order by ItemName"_qs << QStringList{u"Sales"_qs, u"SalesItem"_qs};
        // ItemCode is absent from the select, yet its view has to be read, because a condition on
        // an Input field refers to the DetailTable alias.
        QTest::newRow("an input-only detail field joins too")
            << FieldRows{field(u"V"_qs, u"InvNo"_qs, Invoice, 2),
                         field(u"I"_qs, u"ItemCode"_qs, u"ItemCode"_qs, 59, u"SalesItem"_qs)}
            << u"Sales"_qs << false << QString() << u" Select  MasterTable.InvNo as \"Invoice\""_qs << joined
            << QString() << QString() << QStringList{u"Sales"_qs, u"SalesItem"_qs};
        // The custom grouping starts with a comma because it is appended to the list of grouped
        // fields. With no aggregate there is no such list, and the text is dropped as a whole.
        QTest::newRow("no aggregate: no group by, whatever the custom grouping")
            << FieldRows{party, field(u"V"_qs, u"NetAmount"_qs, u"Net"_qs, 40)} << u"Sales"_qs << false
            << u",VchDate"_qs << u" Select  MasterTable.Party as \"Customer\",MasterTable.NetAmount as \"Net\""_qs
            << masterOnly << QString() << QString() << QStringList{u"Sales"_qs};
        // Of the two viewed fields NetAmount stands inside Sum, which leaves Party alone for the
        // group-by.
        QTest::newRow("a sum groups by the other viewed fields")
            << FieldRows{party, total} << u"Sales"_qs << false << QString()
            << u" Select  MasterTable.Party as \"Customer\",Sum(MasterTable.NetAmount) as \"Total\""_qs
            << masterOnly << u" Group By MasterTable.Party "_qs << QString() << QStringList{u"Sales"_qs};
        QTest::newRow("the custom grouping follows the grouped fields")
            << FieldRows{party, total} << u"Sales"_qs << false << u",VchDate,InvNo"_qs
            << u" Select  MasterTable.Party as \"Customer\",Sum(MasterTable.NetAmount) as \"Total\""_qs
            << masterOnly << u" Group By MasterTable.Party,VchDate,InvNo "_qs << QString()
            << QStringList{u"Sales"_qs};
        // The select follows the function and the group-by follows the mark. With None and a set
        // mark, NetAmount is written plainly, is left out of the grouped fields, and still causes
        // a group-by on Party.
        FieldRow keptMark = field(u"V"_qs, u"NetAmount"_qs, u"Net"_qs, 40, u"Sales"_qs, u"None"_qs, u"Numeric"_qs);
        keptMark.aggregated = true;
        QTest::newRow("a row keeps its aggregated mark after its function went back to None")
            << FieldRows{party, keptMark} << u"Sales"_qs << false << QString()
            << u" Select  MasterTable.Party as \"Customer\",MasterTable.NetAmount as \"Net\""_qs << masterOnly
            << u" Group By MasterTable.Party "_qs << QString() << QStringList{u"Sales"_qs};
        // Distinct takes the place between the two spaces that a plain select has after its first
        // word, so the expected texts differ in spacing too.
        QTest::newRow("distinct")
            << FieldRows{party} << u"Sales"_qs << true << QString()
            << u" Select Distinct MasterTable.Party as \"Customer\""_qs << masterOnly << QString() << QString()
            << QStringList{u"Sales"_qs};
        // The alias is put once before the whole expression, so NetAmount carries MasterTable and
        // Discount stands without a prefix.
        QTest::newRow("a custom field")
            << FieldRows{field(u"V"_qs, u"InvNo"_qs, Invoice, 2),
                         customField(u"V"_qs, u"NetAmount - Discount"_qs, u"Net"_qs, 3)}
            << u"Sales"_qs << false << QString()
            << u" Select  MasterTable.InvNo as \"Invoice\",MasterTable.NetAmount - Discount as \"Net\""_qs
            << masterOnly << QString() << QString() << QStringList{u"Sales"_qs};
        // The unticked row belongs to the detail view, so this also shows that a row without ticks
        // does not bring in the join.
        QTest::newRow("unticked rows and the blank last row add nothing")
            << FieldRows{field(u"V"_qs, u"InvNo"_qs, Invoice, 2),
                         field(QString(), u"ItemName"_qs, u"ItemName"_qs, 60, u"SalesItem"_qs), FieldRow{}}
            << u"Sales"_qs << false << QString() << u" Select  MasterTable.InvNo as \"Invoice\""_qs << masterOnly
            << QString() << QString() << QStringList{u"Sales"_qs};
        // The type is typed as "stock", and both the from text and the table list carry the
        // designer's own spelling, "Stock". This report type reads one view, which takes the
        // MasterTable alias.
        QTest::newRow("a single view, its type in another case")
            << FieldRows{field(u"VS"_qs, u"ItemName"_qs, u"Item"_qs, 7, u"Stock"_qs)} << u"stock"_qs << false
            << QString() << u" Select  MasterTable.ItemName as \"Item\""_qs << u" from Stock as MasterTable  "_qs
            << QString() << u" Order by ItemName"_qs << QStringList{u"Stock"_qs};
    }
    void queryParts()
    {
        QFETCH(FieldRows, rows);
        QFETCH(QString, type);
        QFETCH(bool, distinct);
        QFETCH(QString, grouping);
        QFETCH(QString, select);
        QFETCH(QString, from);
        QFETCH(QString, groupBy);
        QFETCH(QString, orderBy);
        QFETCH(QStringList, tables);

        const QueryParts parts = BuildReportQuery(rows, type, distinct, grouping, SalesColumns);

        QCOMPARE(parts.select, select);
        // None of the designs above gives a sub-query, so the part is checked here and not through
        // a column of the data table.
        QCOMPARE(parts.subQuery, QString());
        QCOMPARE(parts.from, from);
        QCOMPARE(parts.groupBy, groupBy);
        QCOMPARE(parts.orderBy, orderBy);
        QCOMPARE(parts.tables, tables);
    }

    // A row the designer's rules refuse (a definition read from a file or edited in the table)
    // is left out of every part: the query is the one the other rows give. A custom grouping
    // that names anything but the view's columns is left out of the group-by.
    void hostileRowsAreLeftOut_data()
    {
        QTest::addColumn<FieldRow>("extra");
        QTest::addColumn<QString>("grouping");

        // All three ticks are set, so the name would show up in the select and the sort if the row
        // were taken.
        QTest::newRow("a field the view does not have") << field(u"VIS"_qs, u"Password"_qs, u"Pwd"_qs, 7) << QString();
        // The row data is positive, so the text is judged as a column name. Starting with a real
        // column is not enough; the whole text has to be one.
        QTest::newRow("a view field written as an expression")
            << field(u"VS"_qs, u"Party;DELETE FROM tblSales"_qs, u"Party"_qs, 5) << QString();
        QTest::newRow("a custom expression with a statement after it")
            << customField(u"V"_qs, u"NetAmount) FROM Sales; DELETE FROM tblSales --"_qs, u"Net"_qs, 3) << QString();
        // A custom field may combine columns of the view, but a nested select is refused, here
        // with the sort tick set as well so that the order-by is covered.
        QTest::newRow("a custom expression reading another table")
            << customField(u"VS"_qs, u"(SELECT MAX(UserID) FROM tblUsers)"_qs, u"Net"_qs, 3) << QString();
        // Even a plain sum is refused when it holds a quoted text, and that keeps apostrophes out
        // of the query text.
        QTest::newRow("a custom expression with a quoted text")
            << customField(u"V"_qs, u"NetAmount + '1'"_qs, u"Net"_qs, 3) << QString();
        // Captions are written between double quotes as aliases, so a double quote within one
        // would end the alias early.
        QTest::newRow("a caption that closes its quotes")
            << field(u"V"_qs, u"NetAmount"_qs, u"Net\" FROM tblUsers --"_qs, 40) << QString();
        // The function is written in front of the field, so it must be one of the listed names as
        // a whole. Ending in Sum does not make this one acceptable.
        QTest::newRow("a function outside the list")
            << field(u"V"_qs, u"NetAmount"_qs, u"Net"_qs, 40, u"Sales"_qs, u"Count(*)+Sum"_qs, u"Numeric"_qs)
            << QString();
        // The extra row is blank and adds nothing by itself, so this case and the next test the
        // grouping alone.
        QTest::newRow("a custom grouping with a statement") << FieldRow{} << u",Party;DELETE FROM tblSales"_qs;
        QTest::newRow("a custom grouping naming no column of the view") << FieldRow{} << u",Password"_qs;
    }
    void hostileRowsAreLeftOut()
    {
        QFETCH(FieldRow, extra);
        QFETCH(QString, grouping);
        // The design contains a Sum on purpose: without an aggregate a custom grouping is dropped
        // anyway, and the grouping cases would pass without being checked.
        const FieldRows design{field(u"V"_qs, u"Party"_qs, Customer, 5),
                               field(u"V"_qs, u"NetAmount"_qs, u"Total"_qs, 40, u"Sales"_qs, u"Sum"_qs)};

        FieldRows withExtra = design;
        withExtra.append(extra);
        const QueryParts parts = partsOf(withExtra, u"Sales"_qs, grouping);

        // The comparison covers all the parts at once, against the same design without the extra
        // row and without a grouping.
        QCOMPARE(parts, partsOf(design));
        // The group-by is also held against a fixed text, since two equal results could both be
        // empty.
        QCOMPARE(parts.groupBy, u" Group By MasterTable.Party "_qs);
    }

    // The report type names the view read: one outside the designer's list is refused before
    // any text is built.
    void anUnknownReportTypeIsRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("a table") << u"tblUsers"_qs;
        QTest::newRow("a view the designer does not offer") << u"LEDGER"_qs;
        QTest::newRow("a statement") << u"Sales; DELETE FROM tblSales"_qs;
    }
    void anUnknownReportTypeIsRefused()
    {
        QFETCH(QString, type);
        FieldRows rows = invoiceDesign();
        // Stays empty when nothing is thrown, so the comparison below fails on a missing exception
        // as well as on one of the wrong kind.
        std::optional<db::ErrorKind> kind;
        try {
            BuildReportQuery(rows, type, false, {}, SalesColumns);
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional(db::ErrorKind::InvalidIdentifier));
        ShowRequest request;
        // The parts come from a valid design and only the type is wrong. ShowQuery and
        // PreviewQuery therefore have to check the type themselves and cannot count on
        // BuildReportQuery having done so.
        request.parts = partsOf(invoiceDesign());
        request.reportType = type;
        QVERIFY_THROWS_EXCEPTION(db::DbError, ShowQuery(request));
        QVERIFY_THROWS_EXCEPTION(db::DbError, PreviewQuery(request));
    }

    // A condition row per Input field; the cost centre, item class and voucher type fields get
    // their pick lists instead, the first two only while the company uses them.
    void conditionGrid_data()
    {
        QTest::addColumn<bool>("costCentres");
        QTest::addColumn<bool>("itemClasses");
        QTest::addColumn<QList<PickList>>("lists");
        // The lists are compared in order, so the sequence of the entries matters as much as their
        // presence.
        QTest::newRow("both in use") << true << true
                                     << QList<PickList>{PickList::CostCentre, PickList::VoucherType,
                                                        PickList::ItemClass};
        QTest::newRow("neither in use") << false << false << QList<PickList>{PickList::VoucherType};
        QTest::newRow("item classes only") << false << true
                                           << QList<PickList>{PickList::VoucherType, PickList::ItemClass};
    }
    void conditionGrid()
    {
        QFETCH(bool, costCentres);
        QFETCH(bool, itemClasses);
        QFETCH(QList<PickList>, lists);
        // InvNo has no Input tick and must give no condition. The custom field has one and still
        // gets none, because the expected rows do not include it.
        const FieldRows rows{
            field(u"V"_qs, u"InvNo"_qs, Invoice, 2),
            field(u"VI"_qs, u"CCName"_qs, u"Centre"_qs, 20),
            field(u"I"_qs, u"VchDate"_qs, u"VchDate"_qs, 3, u"Sales"_qs, u"None"_qs, u"Date"_qs),
            field(u"I"_qs, u"VchType"_qs, u"VchType"_qs, 50),
            field(u"I"_qs, u"Party"_qs, u"Party"_qs, 10),
            field(u"I"_qs, u"ProductType"_qs, u"ProductType"_qs, 61, u"SalesItem"_qs),
            field(u"I"_qs, u"Qty"_qs, u"Qty"_qs, 65, u"SalesItem"_qs, u"None"_qs, u"Numeric"_qs),
            customField(u"VI"_qs, u"Qty * 2"_qs, u"Double"_qs, 9),
        };
        // The day given here sets the range offered for a date field: from the first of its month
        // up to the day itself, so 17 December gives 1 to 17 December.
        const ConditionOptions options{QDate(2026, 12, 17), costCentres, itemClasses};

        const ConditionSetup setup = BuildConditionGrid(rows, u"Sales"_qs, options);

        QList<PickList> shown;
        for (const PickFilter &filter : setup.pickLists)
            shown.append(filter.list);
        QCOMPARE(shown, lists);
        // The values go by position: column, data type, table alias, view, the two typed texts,
        // then the two dates. The same rows are expected in every case, so a cost centre or item
        // class field whose list is switched off does not turn into an ordinary condition.
        const QList<ConditionRow> expected{
            {u"VchDate"_qs, u"Date"_qs, u"MasterTable"_qs, u"Sales"_qs, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 17)},
            {u"Party"_qs, u"Text"_qs, u"MasterTable"_qs, u"Sales"_qs, {}, {}, {}, {}},
            {u"Qty"_qs, u"Numeric"_qs, u"DetailTable"_qs, u"SalesItem"_qs, {}, {}, {}, {}},
        };
        QCOMPARE(setup.rows, expected);
    }

    // Show upper-cases the select and group texts, so the report's headings come out in capitals
    // on both engines; Preview runs the parts as typed. Both read the rows the design selects.
    void showAndPreviewRunOnTheViews_data()
    {
        QTest::addColumn<FieldRows>("rows");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QStringList>("previewHeadings");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::addColumn<QStringList>("lastColumn");

        // Both InvNo and ItemName are sorted, in that order. S2 was entered with PEN before INK
        // and comes out as INK, PEN, which shows the second sort at work.
        QTest::newRow("master and detail fields")
            << FieldRows{field(u"VS"_qs, u"InvNo"_qs, Invoice, 2),
                         field(u"V"_qs, u"Party"_qs, Customer, 5),
                         field(u"VS"_qs, u"ItemName"_qs, u"ItemName"_qs, 60, u"SalesItem"_qs)}
            << QString() << QStringList{Invoice, Customer, u"ItemName"_qs}
            << QStringList{u"S1"_qs, u"S2"_qs, u"S2"_qs, u"S3"_qs}
            << QStringList{u"PEN"_qs, u"INK"_qs, u"PEN"_qs, u"INK"_qs};
        // The design reads the master view alone, so S2 counts once with its 200. Joined to its
        // two lines it would be summed twice.
        QTest::newRow("a sum by cost centre")
            << FieldRows{field(u"VS"_qs, u"CCName"_qs, u"Centre"_qs, 20),
                         field(u"V"_qs, u"NetAmount"_qs, u"NetTotal"_qs, 40, u"Sales"_qs, u"Sum"_qs, u"Numeric"_qs)}
            << QString() << QStringList{u"Centre"_qs, u"NetTotal"_qs}
            << QStringList{u"<main>"_qs, u"NORTH"_qs, u"O'Brien"_qs} << QStringList{u"100"_qs, u"300"_qs, u"200"_qs};
        // The grouping the field check gives a custom field's columns beside an aggregate.
        QTest::newRow("a custom field beside a sum, its columns grouped")
            << FieldRows{field(u"VS"_qs, u"CCName"_qs, u"Centre"_qs, 20),
                         customField(u"V"_qs, u"NetAmount - Discount"_qs, u"Net"_qs, 3),
                         field(u"V"_qs, u"SortNumber"_qs, u"Sorts"_qs, 6, u"Sales"_qs, u"Sum"_qs, u"Numeric"_qs)}
            << u",NetAmount,Discount"_qs << QStringList{u"Centre"_qs, u"Net"_qs, u"Sorts"_qs}
            << QStringList{u"<main>"_qs, u"NORTH"_qs, u"O'Brien"_qs} << QStringList{u"1"_qs, u"11"_qs, u"2"_qs};
    }
    void showAndPreviewRunOnTheViews()
    {
        QFETCH(FieldRows, rows);
        QFETCH(QString, grouping);
        QFETCH(QStringList, previewHeadings);
        QFETCH(QStringList, firstColumn);
        QFETCH(QStringList, lastColumn);
        ShowRequest request;
        // These queries are run, so the names are checked against the columns the views really
        // have and not against the fixed list.
        request.parts = BuildReportQuery(rows, u"Sales"_qs, false, grouping, viewColumns());
        request.reportType = u"Sales"_qs;
        request.heading = u"Sales List"_qs;

        const DesignedQuery shown = ShowQuery(request);
        const DesignedQuery previewed = PreviewQuery(request);
        const db::Recordset showRows = m_company->query(shown.sql, shown.binds);
        const db::Recordset previewRows = m_company->query(previewed.sql, previewed.binds);

        QStringList upper;
        // Only headings are expected in capitals. The values keep their case, as the same lists,
        // with "O'Brien" in them, are compared for both results below.
        for (const QString &heading : previewHeadings)
            upper.append(heading.toUpper());
        QCOMPARE(showRows.fieldNames(), upper);
        QCOMPARE(previewRows.fieldNames(), previewHeadings);
        // The loop goes over pointers so that the two recordsets are not copied.
        for (const db::Recordset *result : {&showRows, &previewRows}) {
            QCOMPARE(columnTexts(*result, 0), firstColumn);
            QCOMPARE(columnTexts(*result, result->fieldCount() - 1), lastColumn);
        }
        // Show adds the " :- " that conditions would follow, even when there are none, while
        // Preview keeps the bare heading.
        QCOMPARE(shown.title, u"Sales List :- "_qs);
        QCOMPARE(previewed.title, u"Sales List"_qs);
    }

    // Every value of a condition or a pick list is bound: a text with an apostrophe matches its
    // row, a numeric condition reads only the number its text starts with, a pick-list name
    // with an apostrophe filters like any other; nothing typed reaches the query text.
    void conditionsAreBound_data()
    {
        QTest::addColumn<QList<ConditionRow>>("conditions");
        QTest::addColumn<QList<PickSelection>>("picks");
        QTest::addColumn<QStringList>("invoices");
        QTest::addColumn<QString>("title");

        // A text condition has two inputs, and leaving out the second gives an empty one. The
        // cases below use this to show which of the two is read.
        const auto text = [](const QString &column, const QString &value, const QString &second = {}) {
            return ConditionRow{column, u"Text"_qs, u"MasterTable"_qs, u"Sales"_qs, value, second, {}, {}};
        };
        const auto number = [](const QString &column, const QString &value) {
            return ConditionRow{column, u"Numeric"_qs, u"MasterTable"_qs, u"Sales"_qs, value, value, {}, {}};
        };
        const auto dates = [](const QDate &from, const QDate &to) {
            return ConditionRow{u"VchDate"_qs, u"Date"_qs, u"MasterTable"_qs, u"Sales"_qs, {}, {}, from, to};
        };
        // The column name is left empty, yet the titles below name CCName and VchType, so
        // ShowQuery has to find the column from the kind of list.
        const auto pick = [](PickList list, const QStringList &names) {
            return PickSelection{list, QString(), names};
        };
        using Conditions = QList<ConditionRow>;
        using Picks = QList<PickSelection>;
        const QStringList all{u"S1"_qs, u"S2"_qs, u"S3"_qs};

        QTest::newRow("no condition") << Conditions{} << Picks{} << all << u"Sales :- "_qs;
        // A single space counts as blank, just like an empty text, and a blank condition leaves no
        // trace in the title either.
        QTest::newRow("blank inputs add nothing")
            << Conditions{text(u"Party"_qs, u" "_qs, QString()), number(u"SortNumber"_qs, QString())} << Picks{}
            << all << u"Sales :- "_qs;
        QTest::newRow("a text with an apostrophe")
            << Conditions{text(u"Party"_qs, u"O'Brien"_qs, u"O'Brien"_qs)} << Picks{} << QStringList{u"S2"_qs}
            << u"Sales :- Party : O'Brien"_qs;
        // Smith is the party of S1 and Jones that of S3, so the single S3 shows that the second
        // input wins when both are filled.
        QTest::newRow("the second input is the one read")
            << Conditions{text(u"Party"_qs, u"Smith"_qs, u"Jones"_qs)} << Picks{} << QStringList{u"S3"_qs}
            << u"Sales :- Party : Jones"_qs;
        // Only the first input is filled here, and the title shows it, so the first is read when
        // the second is empty. As a bound value the text is compared as a whole and no party has
        // that name.
        QTest::newRow("a text that tries to close its quotes")
            << Conditions{text(u"Party"_qs, u"X' OR '1'='1"_qs)} << Picks{} << QStringList{}
            << u"Sales :- Party : X' OR '1'='1"_qs;
        // The value bound is the number 1, which matches S1 and not the 11 of S3. The title still
        // shows the text as it was typed.
        QTest::newRow("a numeric condition typed as 1 or 1=1")
            << Conditions{number(u"SortNumber"_qs, u"1 or 1=1"_qs)} << Picks{} << QStringList{u"S1"_qs}
            << u"Sales :- SortNumber : 1 or 1=1"_qs;
        // Zero is compared like any other number, and no invoice has that sort number, so the
        // result is empty and the condition is not skipped.
        QTest::newRow("a numeric condition without a number reads 0")
            << Conditions{number(u"SortNumber"_qs, u"abc"_qs)} << Picks{} << QStringList{}
            << u"Sales :- SortNumber : abc"_qs;
        // Both ends of the range count: S2 is dated 5 December, the last day asked for, and is
        // included.
        QTest::newRow("dates")
            << Conditions{dates(QDate(2026, 12, 1), QDate(2026, 12, 5))} << Picks{}
            << QStringList{u"S1"_qs, u"S2"_qs} << u"Sales :- From : 01-Dec-2026 - 05-Dec-2026"_qs;
        // The title puts the name between quotes without doubling the apostrophe; it is text for
        // the reader and not part of the query.
        QTest::newRow("a cost centre with an apostrophe")
            << Conditions{} << Picks{pick(PickList::CostCentre, {u"O'Brien"_qs})} << QStringList{u"S2"_qs}
            << u"Sales :- CCName : 'O'Brien'"_qs;
        // The voucher types are passed first, but the title names the cost centres first, so the
        // order does not follow the request. All three invoices are of type SALES BILL and lie
        // within the dates; the two centres then leave S2 and S3.
        QTest::newRow("two cost centres, a date and a voucher type")
            << Conditions{dates(QDate(2026, 11, 1), QDate(2026, 12, 31))}
            << Picks{pick(PickList::VoucherType, {u"X') OR ('1'='1"_qs, u"SALES BILL"_qs}),
                     pick(PickList::CostCentre, {u"O'Brien"_qs, u"NORTH"_qs})}
            << QStringList{u"S2"_qs, u"S3"_qs}
            << u"Sales :- From : 01-Nov-2026 - 31-Dec-2026; CCName : 'O'Brien','NORTH'; VchType : "
               u"'X') OR ('1'='1','SALES BILL'"_qs;
    }
    void conditionsAreBound()
    {
        QFETCH(QList<ConditionRow>, conditions);
        QFETCH(QList<PickSelection>, picks);
        QFETCH(QStringList, invoices);
        QFETCH(QString, title);

        const DesignedQuery query = show(invoiceDesign(), conditions, picks);
        const db::Recordset rows = m_company->query(query.sql, query.binds);

        QCOMPARE(columnTexts(rows, 0), invoices);
        QCOMPARE(query.title, title);
        // Since the values are bound and quoted texts are refused in expressions, an apostrophe in
        // the SQL would mean that a typed value got into it. The text is printed when the check
        // fails.
        QVERIFY2(!query.sql.contains(u'\''), qPrintable(query.sql));
    }

    // The where text of a Show: the join first, the conditions in their order, then the pick
    // lists, the dates bound as dates, the numbers as numbers.
    void showQueryText()
    {
        FieldRows rows{field(u"V"_qs, u"InvNo"_qs, Invoice, 2), field(u"V"_qs, u"Qty"_qs, u"Qty"_qs, 65, u"SalesItem"_qs),
                       field(u"V"_qs, u"NetAmount"_qs, u"Net"_qs, 40, u"Sales"_qs, u"Max"_qs, u"Numeric"_qs)};
        ShowRequest request;
        request.parts = BuildReportQuery(rows, u"Sales"_qs, false, {}, SalesColumns);
        request.reportType = u"Sales"_qs;
        request.heading = u"Sales"_qs;
        // The quantity is typed with a unit, and its leading number, 2.5, is what should be bound.
        request.conditions = {
            {u"VchDate"_qs, u"Date"_qs, u"MasterTable"_qs, u"Sales"_qs, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 17)},
            {u"Qty"_qs, u"Numeric"_qs, u"DetailTable"_qs, u"SalesItem"_qs, u"2.5kg"_qs, u"2.5kg"_qs, {}, {}},
        };
        request.picks = {{PickList::ItemClass, u"ProductType"_qs, {u"GOODS"_qs}}};

        const DesignedQuery query = ShowQuery(request);

        // The match is exact in case and spacing. The select and group texts are in capitals,
        // while the from and where texts keep their case.
        QCOMPARE(query.sql,
                 u" SELECT  MASTERTABLE.INVNO AS \"INVOICE\",DETAILTABLE.QTY AS \"QTY\",MAX(MASTERTABLE.NETAMOUNT) AS "
                 u"\"NET\" from Sales as MasterTable,SalesItem as DetailTable   Where "
                 u"MasterTable.InvID=DetailTable.InvID and MasterTable.VchDate between ? and ? and "
                 u"DetailTable.Qty = ? and ProductType In (?)  GROUP BY MASTERTABLE.INVNO,DETAILTABLE.QTY "_qs);
        // The binds must follow the question marks from left to right: the two dates, the
        // quantity, then the item class. The outer parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(query.binds, (QVariantList{QDate(2026, 12, 1), QDate(2026, 12, 17), 2.5, u"GOODS"_qs}));

        // The from text is cut down to the master view while the table list still names both. The
        // preview expected below has no join condition, so it is the from text that decides. That
        // SQL is compared and not run, as it still selects from DetailTable.
        request.parts.from = u" from Sales as MasterTable  "_qs;
        const DesignedQuery preview = PreviewQuery(request);
        QCOMPARE(preview.sql,
                 u" Select  MasterTable.InvNo as \"Invoice\",DetailTable.Qty as \"Qty\",Max(MasterTable.NetAmount) as "
                 u"\"Net\" from Sales as MasterTable     Group By MasterTable.InvNo,DetailTable.Qty "_qs);
        // The request still holds its conditions and picks, so the empty list shows that a Preview
        // leaves them out.
        QCOMPARE(preview.binds, QVariantList());
    }

    // A user barred from cost centres sees none of their rows in a designed report over a view
    // that carries CCName, in a Show and in a Preview; for other users nothing changes.
    void barredCostCentresAreLeftOut_data()
    {
        // The centres are barred by ID while the filter works on the named column, so the query
        // has to get from one to the other.
        QTest::addColumn<QList<qint64>>("barred");
        QTest::addColumn<QString>("costCentreColumn");
        QTest::addColumn<QStringList>("invoices");
        QTest::newRow("one barred") << QList<qint64>{ObrienCentre} << u"CCName"_qs << QStringList{u"S1"_qs, u"S3"_qs};
        QTest::newRow("two barred") << QList<qint64>{ObrienCentre, MainCentre} << u"CCName"_qs << QStringList{u"S3"_qs};
        QTest::newRow("none barred") << QList<qint64>{} << u"CCName"_qs << QStringList{u"S1"_qs, u"S2"_qs, u"S3"_qs};
        // An empty column name switches the filter off: the centre of S2 is barred here and S2 is
        // still listed.
        QTest::newRow("a view without CCName") << QList<qint64>{ObrienCentre} << QString()
                                              << QStringList{u"S1"_qs, u"S2"_qs, u"S3"_qs};
    }
    void barredCostCentresAreLeftOut()
    {
        QFETCH(QList<qint64>, barred);
        QFETCH(QString, costCentreColumn);
        QFETCH(QStringList, invoices);
        // A detail field too, so that the filter stands beside the join.
        FieldRows rows{field(u"VS"_qs, u"InvNo"_qs, Invoice, 2),
                       field(u"V"_qs, u"Qty"_qs, u"Qty"_qs, 65, u"SalesItem"_qs, u"Sum"_qs, u"Numeric"_qs)};
        // The quantity is summed per invoice, so S2 with its two lines appears once and the
        // expected lists hold each number a single time.
        ShowRequest request;
        request.parts = BuildReportQuery(rows, u"Sales"_qs, false, {}, viewColumns());
        request.reportType = u"Sales"_qs;
        request.barredCostCentres = barred;
        request.costCentreColumn = costCentreColumn;

        for (const DesignedQuery &query : {ShowQuery(request), PreviewQuery(request)})
            QCOMPARE(columnTexts(m_company->query(query.sql, query.binds), 0), invoices);
    }

    // The Accounts view names a posting's cost centre in its CostCentre column: a barred user
    // gets none of the postings of the cost centres kept from him there either.
    void barredCostCentresLeaveTheAccountsView()
    {
        const QStringList columns = m_company->columns(u"Accounts"_qs);
        // The column name differs from view to view, so a request has to take it from the columns
        // of the view it reads.
        QCOMPARE(CostCentreNameColumn(columns), u"CostCentre"_qs);
        QCOMPARE(CostCentreNameColumn(viewColumns()), u"CCName"_qs);
        // The number is stored in Particulars, and the report below reads it back through the
        // view's VchNo column. The two postings differ in nothing but this number and the centre.
        const auto posting = [&](const QString &number, qint64 ccid) {
            db::insertRow(*m_company, u"tblVoucher"_qs,
                          {{u"TrDate"_qs, QDate(2026, 12, 2)}, {u"VchTypeID"_qs, SalesType}, {u"DrLID"_qs, 3},
                           {u"CrLID"_qs, 1}, {u"AmountD"_qs, 10.0}, {u"AmountC"_qs, 0.0}, {u"CCID"_qs, ccid},
                           {u"Particulars"_qs, number}, {u"Optional"_qs, 0}});
        };
        posting(u"A1"_qs, MainCentre);
        posting(u"A2"_qs, ObrienCentre);
        FieldRows rows{field(u"VS"_qs, u"VchNo"_qs, u"Number"_qs, 5, u"Accounts"_qs)};
        ShowRequest request;
        request.parts = BuildReportQuery(rows, u"Accounts"_qs, false, {}, columns);
        request.reportType = u"Accounts"_qs;
        request.barredCostCentres = {ObrienCentre};
        request.costCentreColumn = CostCentreNameColumn(columns);
        for (const DesignedQuery &query : {ShowQuery(request), PreviewQuery(request)})
            QCOMPARE(columnTexts(m_company->query(query.sql, query.binds), 0), QStringList{u"A1"_qs});
        // Party is not a cost centre column, so ShowQuery has to throw here and not filter on it.
        request.costCentreColumn = u"Party"_qs;
        QVERIFY_THROWS_EXCEPTION(db::DbError, ShowQuery(request));
    }

    // The values a condition's combo offers, an empty entry first: the field's values in its
    // view, or the batches of the item the ItemCode or ItemName condition names, looked up with
    // the typed text bound.
    void conditionValues_data()
    {
        QTest::addColumn<ConditionRow>("row");
        QTest::addColumn<QList<ConditionRow>>("conditions");
        QTest::addColumn<QStringList>("values");

        // The Batch column has no typed value of its own. Its list depends on the other
        // conditions, which is why the whole set is passed along with the row.
        const ConditionRow batch{u"Batch"_qs, u"Text"_qs, u"DetailTable"_qs, u"SalesItem"_qs, {}, {}, {}, {}};
        const auto item = [](const QString &field, const QString &typed) {
            return ConditionRow{field, u"Text"_qs, u"DetailTable"_qs, u"SalesItem"_qs, typed, typed, {}, {}};
        };
        // The parties come sorted by name and not in the order of the invoices, which would start
        // with Smith.
        QTest::newRow("a field's values")
            << ConditionRow{u"Party"_qs, u"Text"_qs, u"MasterTable"_qs, u"Sales"_qs, {}, {}, {}, {}}
            << QList<ConditionRow>{} << QStringList{QString(), u"Jones"_qs, u"O'Brien"_qs, u"Smith"_qs};
        // The field and the view are given in lower case and are still accepted. PEN is on the
        // lines of S1 and S2 and is listed once.
        QTest::newRow("a detail view's field")
            << ConditionRow{u"itemname"_qs, u"Text"_qs, u"DetailTable"_qs, u"salesitem"_qs, {}, {}, {}, {}}
            << QList<ConditionRow>{} << QStringList{QString(), u"INK"_qs, u"PEN"_qs};
        // "p1" finds the item with code P1, which has two batches. The batch condition in the same
        // set is blank and does not narrow them.
        QTest::newRow("batches of an item code")
            << batch << QList<ConditionRow>{item(u"ItemCode"_qs, u"p1"_qs), batch}
            << QStringList{QString(), u"B1"_qs, u"B2"_qs};
        // The item condition comes second here, so the lookup has to go through all the conditions
        // and not just the first.
        QTest::newRow("batches of an item name")
            << batch << QList<ConditionRow>{batch, item(u"ItemName"_qs, u"ink"_qs)}
            << QStringList{QString(), u"B9"_qs};
        // No item has this code, so the empty entry is all that is left. A text read as part of
        // the query would have matched every item.
        QTest::newRow("a batch value that tries to close its quotes")
            << batch << QList<ConditionRow>{item(u"ItemCode"_qs, u"X' OR '1'='1"_qs)} << QStringList{QString()};
        QTest::newRow("no item named") << batch << QList<ConditionRow>{batch} << QStringList{QString()};
    }
    void conditionValues()
    {
        QFETCH(ConditionRow, row);
        QFETCH(QList<ConditionRow>, conditions);
        QFETCH(QStringList, values);
        QCOMPARE(ConditionValues(*m_company, row, conditions), values);
    }

    // The view and the field of a value list are written into its query: a view outside the
    // designer's, or a field that is not one of its columns, is refused.
    void conditionValuesNameOnlyTheViewsColumns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("field");
        QTest::newRow("a table") << u"tblUsers"_qs << u"UserName"_qs;
        QTest::newRow("a view the designer does not offer") << u"LEDGER"_qs << u"LedgerName"_qs;
        // ItemName is a column of SalesItem, so the field has to be checked against the columns of
        // the row's own view and not against those of both sales views.
        QTest::newRow("a column of another view") << u"Sales"_qs << u"ItemName"_qs;
        QTest::newRow("an expression") << u"Sales"_qs << u"Party FROM tblUsers --"_qs;
    }
    void conditionValuesNameOnlyTheViewsColumns()
    {
        QFETCH(QString, view);
        QFETCH(QString, field);
        const ConditionRow row{field, u"Text"_qs, u"MasterTable"_qs, view, {}, {}, {}, {}};
        // As with the report type, an empty value means that nothing was thrown and fails the
        // comparison.
        std::optional<db::ErrorKind> kind;
        try {
            ConditionValues(*m_company, row, {});
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, std::optional(db::ErrorKind::InvalidIdentifier));
    }

    // The voucher-type list: the types the view holds, by name.
    void viewVoucherTypes()
    {
        // All three invoices are of the same type, so it has to be listed once. Other types the
        // company may hold do not appear, as no invoice in the view uses them.
        const QList<shell::PickEntry> types = ViewVoucherTypes(*m_company, u"Sales"_qs);
        QCOMPARE(types, (QList<shell::PickEntry>{{SalesType, SalesTypeName}}));
    }

    // The sub-total rows with a filled cell, in order, their cells split into display names.
    void subTotalDefinitions()
    {
        // Five rows give three definitions. The second is dropped because both cells are empty,
        // and the fourth because a space counts as empty too.
        const QList<SubTotalRow> rows{{u"Customer,Centre"_qs, u"Net,Total"_qs},
                                      {QString(), QString()},
                                      {u"Centre"_qs, QString()},
                                      {u" "_qs, u" "_qs},
                                      {u"Customer"_qs, u"Net"_qs}};
        // Names are split at the commas, so "Customer,Centre" gives two. One filled cell is enough
        // to keep a row: "Centre" without totals stays, with an empty second list.
        const QList<SubTotalDefinition> expected{{{u"Customer"_qs, u"Centre"_qs}, {u"Net"_qs, u"Total"_qs}},
                                                 {{u"Centre"_qs}, {}},
                                                 {{u"Customer"_qs}, {u"Net"_qs}}};
        QCOMPARE(SubTotalDefinitions(rows), expected);
    }
};

// The class has Q_OBJECT inside a source file, so its generated moc code is included below, after
// the full definition; without it the test would not link.
TAVRIN_REGISTER_TEST(ReportQueryTest)
#include "tst_reportquery.moc"
