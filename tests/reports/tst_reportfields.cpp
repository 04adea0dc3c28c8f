/*
 * Checks how a report's field grid is read from the company's views, marked for aggregates,
 * validated and turned into grouping text. Tests that read views share one company, opened before
 * the first test and closed after the last; the mark and validation tests build their rows in
 * memory with column() and custom(). Most tests are table-driven: a _data function fills the rows
 * and its namesake runs once for each of them. A grid always ends in one blank FieldRow, both in
 * the fixtures here and in what ReadViewFields is expected to return.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "reports/DesignRules.h"
#include "reports/ReportFields.h"

#include "companydb/ReportViewColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::reports;

// QTest keeps a data column's values in QVariant, so FieldKind has to be a known metatype before
// addColumn and QFETCH can use it. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(tavrin::reports::FieldKind)

namespace {

// Handed to ReadViewFields and expected back as the format of numeric and date rows; text rows
// come back with an empty format.
const QString AmountFormat = QStringLiteral("#,##0.00");

// Tells which columns the grid leaves out. Case is ignored because the views spell keys their own
// way: "InvId" matches "InvID" here.
bool isKey(const QString &name)
{
    return QStringList{u"InvID"_qs, u"VchID"_qs, u"VchTypeID"_qs, u"StockID"_qs, u"MainID"_qs, u"TrID"_qs}.contains(
        name, Qt::CaseInsensitive);
}

// A row read from the view: viewed, plain, numeric unless told.
FieldRow column(const QString &name, int rowData, const QString &dataType = u"Numeric"_qs)
{
    FieldRow row;
    row.view = true;
    row.fieldName = name;
    row.displayName = name;
    row.dataType = dataType;
    row.rowData = rowData;
    row.table = u"Sales"_qs;
    return row;
}

// A custom field carries its grid row as a negative rowData, so grid row 4 gives -4 and can't be
// taken for a view ordinal, which counts from 1.
FieldRow custom(const QString &expression, const QString &caption, int gridRow)
{
    FieldRow row = column(expression, -gridRow);
    row.displayName = caption;
    return row;
}

// The grid the field checks start from: three view columns, a custom field and the blank row.
FieldRows baseGrid()
{
    // Indexes here count from 0 but the checks report rows from 1: Amount is r[2] and is reported
    // as row 3, the blank row is r[4] and is reported as row 5.
    return {column(u"InvNo"_qs, 2, u"Text"_qs), column(u"Qty"_qs, 30), column(u"Amount"_qs, 31),
            custom(u"Qty*2"_qs, u"Twice"_qs, 4), FieldRow{}};
}

using GridEdit = std::function<void(FieldRows &)>;

} // namespace

// Lets a test row carry a function that edits the grid. As with FieldKind, the macro must stand
// outside the anonymous namespace that holds the alias.
Q_DECLARE_METATYPE(GridEdit)

class ReportFieldsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany company;

private Q_SLOTS:
    void initTestCase() { company.open(QStringLiteral("ReportFields")); }
    void cleanupTestCase() { company.close(); }

    void dataTypeNumbers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<FieldKind>("kind");
        QTest::newRow("fixed character") << 129 << FieldKind::Text;
        QTest::newRow("variable character") << 200 << FieldKind::Text;
        QTest::newRow("date and time") << 135 << FieldKind::Date;
        // Of the numbers tried, only 135 reads as a date. Type 7 falls through to Numeric, and so
        // does 202 below, although its row speaks of characters.
        QTest::newRow("date alone is no date") << 7 << FieldKind::Numeric;
        QTest::newRow("integer") << 3 << FieldKind::Numeric;
        QTest::newRow("numeric") << 131 << FieldKind::Numeric;
        QTest::newRow("wide character") << 202 << FieldKind::Numeric;
    }
    void dataTypeNumbers()
    {
        QFETCH(int, type);
        QFETCH(FieldKind, kind);
        QCOMPARE(GetDataType(type), kind);
    }

    void columnKinds_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldKind>("kind");
        QTest::newRow("invoice number") << u"Sales"_qs << u"InvNo"_qs << FieldKind::Text;
        QTest::newRow("date") << u"Sales"_qs << u"VchDate"_qs << FieldKind::Date;
        QTest::newRow("amount") << u"Sales"_qs << u"BillAmt"_qs << FieldKind::Numeric;
        QTest::newRow("text") << u"Sales"_qs << u"Party"_qs << FieldKind::Text;
        // Both the view and the column are given in a case other than the one used above, so
        // neither lookup may depend on case.
        QTest::newRow("other case") << u"SALESITEM"_qs << u"itemname"_qs << FieldKind::Text;
        QTest::newRow("computed quantity") << u"Stock"_qs << u"QOH"_qs << FieldKind::Numeric;
        QTest::newRow("accounts number") << u"Accounts"_qs << u"VchNo"_qs << FieldKind::Text;
        QTest::newRow("accounts date") << u"Accounts"_qs << u"VchDate"_qs << FieldKind::Date;
        // The name decides before the description: a number column so named reads as text.
        QTest::newRow("numbered by name") << u"Sales"_qs << u"OldINVNO"_qs << FieldKind::Text;
        QTest::newRow("voucher number by name") << u"Stock"_qs << u"refvchno"_qs << FieldKind::Text;
        // A column the view doesn't have is no error: it reads as Numeric.
        QTest::newRow("unknown column") << u"Sales"_qs << u"NoSuchColumn"_qs << FieldKind::Numeric;
    }
    void columnKinds()
    {
        QFETCH(QString, view);
        QFETCH(QString, column);
        QFETCH(FieldKind, kind);
        QCOMPARE(ColumnKind(view, column), kind);
    }

    // One row per offered type, taken from the program's own list, so a type added there is
    // checked without a change here.
    void gridHoldsTheViewsColumns_data()
    {
        QTest::addColumn<QString>("type");
        for (const QString &type : OfferedReportTypes())
            QTest::newRow(qPrintable(type)) << type;
    }
    // The view's columns in its order, spelled as the views spell them on both engines, the
    // master's up to "Cancelled" and the detail view's after it; ordinals count the skipped
    // key columns too.
    void gridHoldsTheViewsColumns()
    {
        QFETCH(QString, type);
        QStringList expected;
        QList<companydb::ViewColumn> columns = companydb::ReportViewColumns(type);
        // Taken before the detail columns are appended, since it is the boundary that decides the
        // table name: indexes below it belong to the master view, the rest to the view named type
        // plus "Item".
        const qsizetype masterCount = columns.size();
        if (HasDetailView(type))
            columns += companydb::ReportViewColumns(type + u"Item"_qs);
        // Keys are skipped but still counted. If the first column is a key and the second is
        // InvNo, the first expected entry is "2 Sales.InvNo". The count runs on into the detail
        // view: after 10 master columns its first column is number 11.
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (!isKey(columns.at(i).name))
                expected.append(QStringLiteral("%1 %2.%3")
                                    .arg(i + 1)
                                    .arg(i < masterCount ? type : type + u"Item"_qs, columns.at(i).name));

        const FieldRows rows = ReadViewFields(*company, type, AmountFormat);
        // Guards constLast() below, which must not be called on an empty list.
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.constLast(), FieldRow{});
        QStringList read;
        // Stops one short of the end to pass over the blank row, which has no column to match.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            const FieldRow &row = rows.at(i);
            read.append(QStringLiteral("%1 %2.%3").arg(row.rowData).arg(row.table, row.fieldName));
            QCOMPARE(row.displayName, row.fieldName);
            // Fresh rows have nothing ticked, unlike those made by column(), which are viewed from
            // the start.
            QVERIFY(!row.view && !row.input && !row.sort && !row.aggregated);
            QCOMPARE(row.function, u"None"_qs);
        }
        QCOMPARE(read, expected);
    }

    void gridRowsTakeTheirKindsDefaults_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("alignment");
        QTest::newRow("text") << u"InvNo"_qs << u"Sales"_qs << u"Text"_qs << QString() << u"Left"_qs;
        // A date takes the amount format like a number but is aligned like text. The comparison is
        // exact, so "Left" and "right" must keep their differing capitals.
        QTest::newRow("date") << u"VchDate"_qs << u"Sales"_qs << u"Date"_qs << AmountFormat << u"Left"_qs;
        QTest::newRow("amount") << u"BillAmt"_qs << u"Sales"_qs << u"Numeric"_qs << AmountFormat << u"right"_qs;
        QTest::newRow("last master column")
            << u"Cancelled"_qs << u"Sales"_qs << u"Numeric"_qs << AmountFormat << u"right"_qs;
        QTest::newRow("first detail column")
            << u"ItemCode"_qs << u"SalesItem"_qs << u"Text"_qs << QString() << u"Left"_qs;
        QTest::newRow("detail amount") << u"iAmount"_qs << u"SalesItem"_qs << u"Numeric"_qs << AmountFormat
                                       << u"right"_qs;
    }
    void gridRowsTakeTheirKindsDefaults()
    {
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(QString, dataType);
        QFETCH(QString, format);
        QFETCH(QString, alignment);
        // The type is given in lower case while the rows must name their table "Sales", so the
        // listed spelling has to win over the caller's.
        const FieldRows rows = ReadViewFields(*company, u"sales"_qs, AmountFormat);
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                      [&](const FieldRow &r) { return r.fieldName == field; });
        QVERIFY2(row != rows.cend(), qPrintable(field));
        QCOMPARE(row->table, table);
        QCOMPARE(row->dataType, dataType);
        QCOMPARE(row->format, format);
        QCOMPARE(row->alignment, alignment);
    }

    void viewColumnsNameBothViewsWithTheirKeys()
    {
        // Unlike the grid, this list keeps the key columns. It also spans both views: ItemCode and
        // iAmount come from SalesItem.
        const QStringList sales = ViewColumns(*company, u"Sales"_qs);
        for (const char *name : {"InvId", "VchtypeID", "InvNo", "Cancelled", "ItemCode", "iAmount"})
            QVERIFY2(sales.contains(QString::fromLatin1(name)), name);
        // The name may appear only once in the joined list, even if both views have such a column.
        QCOMPARE(sales.count(u"InvId"_qs), 1);
        const QStringList stock = ViewColumns(*company, u"Stock"_qs);
        QVERIFY(stock.contains(u"QOH"_qs));
        QVERIFY(!stock.contains(u"ItemID"_qs, Qt::CaseInsensitive));
    }

    // The type goes into the statement's text, so nothing but a listed type is read.
    void onlyListedTypesAreRead_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("a second statement") << u"Sales; DELETE FROM tblReports"_qs;
        QTest::newRow("another table") << u"tblUsers"_qs;
        QTest::newRow("a view not offered") << u"Service"_qs;
        QTest::newRow("empty") << QString();
    }
    void onlyListedTypesAreRead()
    {
        QFETCH(QString, type);
        // The same bad type goes to both readers, first ReadViewFields, then ViewColumns.
        for (int call = 0; call < 2; ++call) {
            // Declared inside the loop so that the first call's error can't stand in for the
            // second's. If nothing is thrown it stays empty and the comparison below fails.
            std::optional<db::ErrorKind> kind;
            try {
                if (call == 0)
                    ReadViewFields(*company, type, AmountFormat);
                else
                    ViewColumns(*company, type);
            } catch (const db::DbError &error) {
                kind = error.kind();
            }
            QCOMPARE(kind, std::optional(db::ErrorKind::InvalidIdentifier));
        }
    }

    void aggregatedMarks_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("marked");
        QTest::newRow("plain") << true << u"None"_qs << u"Amount"_qs << false;
        QTest::newRow("function") << true << u"Sum"_qs << u"Amount"_qs << true;
        QTest::newRow("function in capitals") << true << u"NONE"_qs << u"Amount"_qs << false;
        QTest::newRow("empty function") << true << QString() << u"Amount"_qs << false;
        // The function is None, yet "avg(" inside the expression is enough, in whatever case.
        // TaxSum below has no bracket after the word and so isn't marked.
        QTest::newRow("aggregate in the name") << true << u"None"_qs << u"Qty*avg(Amount)"_qs << true;
        QTest::newRow("blank before the bracket") << true << u"None"_qs << u"MAX (Amount)"_qs << true;
        QTest::newRow("a column so named is no call") << true << u"None"_qs << u"TaxSum"_qs << false;
        // An unviewed row is left unmarked even with a function set.
        QTest::newRow("not viewed") << false << u"Max"_qs << u"Amount"_qs << false;
    }
    void aggregatedMarks()
    {
        QFETCH(bool, view);
        QFETCH(QString, function);
        QFETCH(QString, fieldName);
        QFETCH(bool, marked);
        // The row under test sits between a plain row and the blank one, to show that the mark
        // lands on it alone.
        FieldRows rows{column(u"Qty"_qs, 1), column(fieldName, 2), FieldRow{}};
        rows[1].view = view;
        rows[1].function = function;
        QCOMPARE(MarkAggregatedFields(rows), marked);
        QCOMPARE(rows.at(1).aggregated, marked);
        QVERIFY(!rows.at(0).aggregated);
    }

    // A function set back to None leaves the mark, which only a fresh grid clears.
    void marksAreOnlySet()
    {
        FieldRows rows{column(u"Qty"_qs, 1), column(u"Amount"_qs, 2), FieldRow{}};
        rows[1].function = u"Sum"_qs;
        QVERIFY(MarkAggregatedFields(rows));
        rows[1].function = u"None"_qs;
        rows[1].view = false;
        // The result speaks for this pass only: no viewed row aggregates now, so it is false,
        // while the flag set by the earlier pass stays on the row.
        QVERIFY(!MarkAggregatedFields(rows));
        QVERIFY(rows.at(1).aggregated);
        QVERIFY(ValidateFieldGrid(rows).passed);
        QVERIFY(rows.at(1).aggregated);
    }

    void fieldCheckMessages_data()
    {
        QTest::addColumn<GridEdit>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // Messages are compared letter for letter. Column 4 goes with a bad caption or an empty
        // name, column 3 with a bad expression or a sort without a view.
        QTest::newRow("caption starts with a digit")
            << GridEdit([](FieldRows &r) { r[1].displayName = u"2Qty"_qs; })
            << u"Invalid field diaplay name. Starting character of the display name should be an alphabet. "
               "Please correct the entry and try again."_qs
            << 2 << 4;
        // A row that is only an input has its caption checked just as a viewed one does.
        QTest::newRow("digit on an input-only row")
            << GridEdit([](FieldRows &r) {
                   r[2].view = false;
                   r[2].input = true;
                   r[2].displayName = u"9Amount"_qs;
               })
            << u"Invalid field diaplay name. Starting character of the display name should be an alphabet. "
               "Please correct the entry and try again."_qs
            << 3 << 4;
        QTest::newRow("sorted but not viewed") << GridEdit([](FieldRows &r) {
            r[2].view = false;
            r[2].sort = true;
        }) << u"Please select the view property for the field 'Amount'."_qs
                                               << 3 << 3;
        // The message joins field name and caption with " - ", so an empty caption leaves "InvNo -
        // " with its trailing blank, and an empty name leaves two blanks before the dash.
        QTest::newRow("caption missing") << GridEdit([](FieldRows &r) { r[0].displayName.clear(); })
                                         << u"Please input field name and display name for the field InvNo - "_qs << 1
                                         << 4;
        QTest::newRow("name missing on the blank row") << GridEdit([](FieldRows &r) {
            r[4].displayName = u"Extra"_qs;
            r[4].input = true;
        }) << u"Please input field name and display name for the field  - Extra"_qs
                                                       << 5 << 4;
        // Sorted but not viewed, like the Amount row above, yet the empty names are what is
        // reported, and with the wording "alias name".
        QTest::newRow("ticked empty row") << GridEdit([](FieldRows &r) { r[4].sort = true; })
                                          << u"Please input field name and alias name for the field  - "_qs << 5 << 4;
        // Rows 2 and 5 are both at fault; only row 2 is reported.
        QTest::newRow("first fault wins")
            << GridEdit([](FieldRows &r) {
                   r[4].view = true;
                   r[1].displayName = u"1Qty"_qs;
               })
            << u"Invalid field diaplay name. Starting character of the display name should be an alphabet. "
               "Please correct the entry and try again."_qs
            << 2 << 4;
        // The expression is split at its operators: Qty is a column of the grid, Rates is not. The
        // message gives the single name in capitals.
        QTest::newRow("unknown column in a custom field") << GridEdit([](FieldRows &r) {
            r[2].function = u"Sum"_qs;
            r[3].fieldName = u"Qty*Rates"_qs;
        }) << u"Please verify the field 'RATES' for the report."_qs
                                                          << 4 << 3;
        // The same check without any aggregate in the grid, so names are verified even when no
        // grouping is needed.
        QTest::newRow("unknown column, nothing aggregated")
            << GridEdit([](FieldRows &r) { r[3].fieldName = u"Qty+Password"_qs; })
            << u"Please verify the field 'PASSWORD' for the report."_qs << 4 << 3;
        QTest::newRow("a quote in a custom field") << GridEdit([](FieldRows &r) { r[3].fieldName = u"Qty+'1'"_qs; })
                                                   << u"Please verify the field ''1'' for the report."_qs << 4 << 3;
        // Here the whole expression is refused and quoted as typed, not one name in capitals. The
        // stray bracket below is reported the same way.
        QTest::newRow("a comment in a custom field")
            << GridEdit([](FieldRows &r) { r[3].fieldName = u"Qty--1"_qs; })
            << u"Please verify the field 'Qty--1' for the report."_qs << 4 << 3;
        QTest::newRow("stray bracket") << GridEdit([](FieldRows &r) { r[3].fieldName = u"SUM(Qty))"_qs; })
                                       << u"Please verify the field 'SUM(Qty))' for the report."_qs << 4 << 3;
        // One bracket of each kind, so counting them would not be enough: the closing one comes
        // before any opening one.
        QTest::newRow("typed into the blank row") << GridEdit([](FieldRows &r) {
            r[4].view = true;
            r[4].fieldName = u"Qty)+(1"_qs;
            r[4].displayName = u"Extra"_qs;
        }) << u"Please verify the field 'Qty)+(1' for the report."_qs
                                                  << 5 << 3;
        // A semicolon doesn't split names, so "Qty;DELETE" is looked up as one name and reported
        // in capitals. Input rows are checked as well as viewed ones.
        QTest::newRow("input custom field") << GridEdit([](FieldRows &r) {
            r[3].view = false;
            r[3].input = true;
            r[3].fieldName = u"Qty;DELETE"_qs;
        }) << u"Please verify the field 'QTY;DELETE' for the report."_qs
                                            << 4 << 3;
    }
    void fieldCheckMessages()
    {
        QFETCH(GridEdit, edit);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(int, column);
        FieldRows rows = baseGrid();
        // The untouched grid must pass first, so that the failure below can only come from the
        // edit.
        QVERIFY(ValidateFieldGrid(rows).passed);
        edit(rows);
        const FieldCheck check = ValidateFieldGrid(rows);
        QVERIFY(!check.passed);
        QCOMPARE(check.message, message);
        QCOMPARE(check.row, row);
        QCOMPARE(check.column, column);
    }

    void customGrouping_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("amountFunction");
        QTest::addColumn<QString>("customFunction");
        QTest::addColumn<bool>("qtyViewed");
        QTest::addColumn<QString>("grouping");
        QTest::newRow("nothing aggregated") << u"Qty*Rate"_qs << u"None"_qs << u"None"_qs << false << QString();
        // Amount's Sum makes the report aggregate, so the custom field's bare columns must be
        // grouped. Each name comes in capitals with a comma before it.
        QTest::newRow("columns outside an aggregate")
            << u"Qty*Rate"_qs << u"Sum"_qs << u"None"_qs << false << u",QTY,RATE"_qs;
        QTest::newRow("a viewed plain column is grouped already")
            << u"Qty*Rate"_qs << u"Sum"_qs << u"None"_qs << true << u",RATE"_qs;
        QTest::newRow("inside an aggregate") << u"SUM(Qty*Rate)"_qs << u"Sum"_qs << u"None"_qs << false << QString();
        // No field has a function here; the avg() in the expression alone calls for grouping. Rate
        // is inside it and left out, Qty is outside and listed.
        QTest::newRow("aggregate of its own")
            << u"avg(Rate) - Qty"_qs << u"None"_qs << u"None"_qs << false << u",QTY"_qs;
        // Once the bracket of SUM closes, names count again, even within an outer bracket: Amount
        // is left out, Rate is listed, and the 2 is not.
        QTest::newRow("after an aggregate")
            << u"(SUM(Amount) + Rate) / 2"_qs << u"None"_qs << u"None"_qs << false << u",RATE"_qs;
        // The function wraps the whole expression, so none of its columns stands outside an
        // aggregate.
        QTest::newRow("the custom field has a function")
            << u"Qty*Rate"_qs << u"Sum"_qs << u"Sum"_qs << false << QString();
        QTest::newRow("named twice") << u"Qty+Qty*2"_qs << u"Max"_qs << u"None"_qs << false << u",QTY"_qs;
        // A number in GROUP BY would name a select column by its position.
        QTest::newRow("numbers are never grouped")
            << u"2*Rate+1.5"_qs << u"Min"_qs << u"None"_qs << false << u",RATE"_qs;
    }
    void customGrouping()
    {
        QFETCH(QString, expression);
        QFETCH(QString, amountFunction);
        QFETCH(QString, customFunction);
        QFETCH(bool, qtyViewed);
        QFETCH(QString, grouping);
        FieldRows rows{column(u"Qty"_qs, 1), column(u"Rate"_qs, 2), column(u"Amount"_qs, 3),
                       custom(expression, u"Worked"_qs, 4), FieldRow{}};
        rows[0].view = qtyViewed;
        // Rate is never viewed, so it can't be grouped as a plain column and has to come from the
        // custom field's text.
        rows[1].view = false;
        rows[2].function = amountFunction;
        rows[3].function = customFunction;
        const FieldCheck check = ValidateFieldGrid(rows);
        QVERIFY2(check.passed, qPrintable(check.message));
        QCOMPARE(check.customGrouping, grouping);
        // Every grouping text produced here, the empty one included, must be accepted by
        // IsSafeGroupingText. The columns are passed in mixed case against names in capitals, so
        // case must not matter.
        QVERIFY(IsSafeGroupingText(check.customGrouping, {u"Qty"_qs, u"Rate"_qs, u"Amount"_qs}));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
TAVRIN_REGISTER_TEST(ReportFieldsTest)
#include "tst_reportfields.moc"
