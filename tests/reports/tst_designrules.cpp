/*
 * Table-driven checks of the rules that decide which report types, function names, field names,
 * expressions and grouping texts a report definition may hold. Qt Test runs each slot ending in
 * _data first to build a table, then calls the slot of the same name once per row, which compares
 * one rule's answer with the expected one. The expression and grouping tables share one fixed list
 * of known columns. The last test has no table: it feeds the real column names of the offered
 * views through three of the same rules, so a view and the rules cannot drift apart unnoticed.
 */
#include "TestCase.h"
#include "TestMain.h"

#include "reports/DesignRules.h"

#include "companydb/ReportViewColumns.h"

#include <QTest>

using namespace tavrin::reports;

namespace {

// The columns the expression and grouping rules are told to accept. The tables depend on what is
// absent as much as on what is present: "Password" is refused as an unknown word, so adding it
// here would turn those rows around.
const QStringList &columns()
{
    static const QStringList names{QStringLiteral("InvNo"), QStringLiteral("Amount"),  QStringLiteral("Qty"),
                                   QStringLiteral("Rate"),  QStringLiteral("BillAmt"), QStringLiteral("Item_Code")};
    return names;
}

} // namespace

class DesignRulesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void offeredTypesInTheListsOrder()
    {
        // The comparison is sensitive to order. The extra parentheses keep the commas inside the
        // braces from being read as separate macro arguments.
        QCOMPARE(OfferedReportTypes(),
                 (QStringList{u"Sales"_qs, u"Quotation"_qs, u"Purchase"_qs, u"Stock"_qs, u"StockMovement"_qs,
                              u"Accounts"_qs}));
    }

    // Having a detail view and being offered are separate questions: "Service" has one without
    // being offered, while "Stock" and "Accounts" are offered without one.
    void detailView_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hasDetail");
        // The two lower-case entries pin that the lookup ignores case.
        for (const char *master :
             {"Sales", "Quotation", "Purchase", "Service", "Orders", "StockMovement", "DeliveryNote", "ReceiptNote",
              "StockTransfer", "StockAdjustment", "PhysicalStock", "sales", "stocktransfer"})
            QTest::newRow(master) << QString::fromLatin1(master) << true;
        // An empty string's first character is the terminating zero, so that row gets a readable
        // tag instead of an empty one.
        for (const char *single : {"Stock", "Accounts", "SalesItem", "Repacking", ""})
            QTest::newRow(*single ? single : "empty") << QString::fromLatin1(single) << false;
    }
    void detailView()
    {
        // QFETCH finds the value by the variable's name, so name and type must match the column
        // added in the _data slot.
        QFETCH(QString, type);
        QFETCH(bool, hasDetail);
        QCOMPARE(HasDetailView(type), hasDetail);
    }

    // The type becomes the view's name in the query, so only the offered names pass.
    void reportType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("offered") << u"StockMovement"_qs << true;
        QTest::newRow("other case") << u"ACCOUNTS"_qs << true;
        QTest::newRow("a view the designer does not offer") << u"Service"_qs << false;
        QTest::newRow("detail view") << u"SalesItem"_qs << false;
        // The text is matched as it stands, without trimming.
        QTest::newRow("blank around it") << u" Sales"_qs << false;
        // Starts with an offered name, so a match on the beginning alone would let it through; the
        // whole text must match.
        QTest::newRow("a second statement") << u"Sales; DELETE FROM tblReports"_qs << false;
        QTest::newRow("a join smuggled in") << u"Sales,tblUsers"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }
    void reportType()
    {
        QFETCH(QString, type);
        QFETCH(bool, allowed);
        QCOMPARE(IsAllowedReportType(type), allowed);
    }

    void function_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("allowed");
        // An empty function passes just as "None" does, and case does not matter.
        for (const char *name : {"None", "Sum", "Avg", "Min", "Max", "SUM", "avg", ""})
            QTest::newRow(*name ? name : "empty counts as None") << QString::fromLatin1(name) << true;
        QTest::newRow("count is not offered") << u"Count"_qs << false;
        QTest::newRow("a call") << u"Sum(Amount)"_qs << false;
        QTest::newRow("hostile") << u"Sum(1)); DELETE FROM tblReports; --"_qs << false;
        QTest::newRow("another aggregate word") << u"string_agg"_qs << false;
    }
    void function()
    {
        QFETCH(QString, function);
        QFETCH(bool, allowed);
        QCOMPARE(IsAllowedFunction(function), allowed);
    }

    void plainName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters and digits") << u"NetAmount2"_qs << true;
        // Fine for a name, though the expression rule refuses "2Amount", where a number runs into
        // a word.
        QTest::newRow("starts with a digit") << u"2ndQty"_qs << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << u"Net Amount"_qs << false;
        QTest::newRow("quote") << u"Net\"Amount"_qs << false;
        QTest::newRow("apostrophe") << u"O'Brien"_qs << false;
        QTest::newRow("comma separator") << u"Qty,Rate"_qs << false;
        // The encodings' own separators are letters, so "letters" must mean plain ones.
        QTest::newRow("separator ae") << u"Qty\u00e6Rate"_qs << false;
        QTest::newRow("separator C cedilla") << u"Qty\u00c7Sum"_qs << false;
        QTest::newRow("separator o circumflex") << u"A\u00f4B"_qs << false;
        QTest::newRow("separator a acute") << u"A\u00e1"_qs << false;
        // Stricter than the expression rule, which accepts Item_Code when it is a known column.
        QTest::newRow("underscore") << u"Item_Code"_qs << false;
        QTest::newRow("comment") << u"Amount--"_qs << false;
    }
    void plainName()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainName(name), plain);
    }

    void expression_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("safe");
        // What a custom field is for.
        QTest::newRow("column") << u"Amount"_qs << true;
        QTest::newRow("other case") << u"amount*QTY"_qs << true;
        QTest::newRow("arithmetic") << u"Qty * Rate - Amount / 2"_qs << true;
        QTest::newRow("decimal number") << u"BillAmt*0.18"_qs << true;
        QTest::newRow("aggregates") << u"SUM(Amount) + AVG(Qty) - MIN(Rate) * MAX(BillAmt)"_qs << true;
        QTest::newRow("blank before the bracket") << u"Sum  (Amount)"_qs << true;
        QTest::newRow("nested brackets") << u"((Qty+1)*(Rate-2))/3"_qs << true;
        QTest::newRow("sign") << u"-Amount * -1"_qs << true;
        // The blank matters: without it the two minus signs would form "--", which starts a
        // comment in SQL, as in the "Amount--1" row below.
        QTest::newRow("minus sign apart") << u"Amount - -1"_qs << true;
        QTest::newRow("tab") << u"Qty\t*\tRate"_qs << true;
        QTest::newRow("underscore column") << u"Item_Code+1"_qs << true;
        // Texts that would end, extend or comment out the query.
        QTest::newRow("closing the select") << u"Amount) FROM x; DELETE"_qs << false;
        QTest::newRow("line comment") << u"Amount--"_qs << false;
        QTest::newRow("line comment after a minus") << u"Amount--1"_qs << false;
        QTest::newRow("block comment") << u"Amount/*"_qs << false;
        QTest::newRow("block comment after a division") << u"Amount/*x*/2"_qs << false;
        QTest::newRow("apostrophe") << u"Amount+'1'"_qs << false;
        QTest::newRow("double quote") << u"\"Amount\""_qs << false;
        QTest::newRow("semicolon") << u"Amount;"_qs << false;
        QTest::newRow("comma") << u"Amount,Qty"_qs << false;
        QTest::newRow("unknown word") << u"Amount + Password"_qs << false;
        QTest::newRow("a keyword") << u"Amount OR 1"_qs << false;
        QTest::newRow("table prefix") << u"MasterTable.Amount"_qs << false;
        QTest::newRow("aggregate without a bracket") << u"SUM Amount"_qs << false;
        QTest::newRow("other function") << u"ABS(Amount)"_qs << false;
        QTest::newRow("aggregate as a column") << u"Sum + 1"_qs << false;
        QTest::newRow("unbalanced open") << u"(Amount"_qs << false;
        QTest::newRow("unbalanced close") << u"Amount)"_qs << false;
        // One bracket of each kind, so comparing totals would not catch it; the depth must never
        // fall below zero on the way through.
        QTest::newRow("closed before opened") << u")Amount("_qs << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << u"  "_qs << false;
        QTest::newRow("empty brackets") << u"SUM()"_qs << false;
        QTest::newRow("two operands") << u"Amount Qty"_qs << false;
        QTest::newRow("number then word") << u"2Amount"_qs << false;
        QTest::newRow("dangling operator") << u"Amount +"_qs << false;
        QTest::newRow("number with a bare point") << u"1."_qs << false;
        QTest::newRow("number with two points") << u"1.2.3"_qs << false;
        QTest::newRow("exponent") << u"1e5"_qs << false;
        QTest::newRow("nested aggregate") << u"SUM(MAX(Amount))"_qs << false;
        QTest::newRow("modulo") << u"Amount % 2"_qs << false;
        QTest::newRow("concatenation") << u"Amount || Qty"_qs << false;
        // Tabs and blanks may separate the parts, but a line break may not.
        QTest::newRow("newline") << u"Amount\n+1"_qs << false;
        // U+0661 is a digit to Unicode-aware tests such as QChar::isDigit, so the rule has to mean
        // 0 to 9.
        QTest::newRow("non-ASCII digit") << u"Amount*\u0661"_qs << false;
        // The brackets balance and enclose a valid number, so it is the depth of 200 that gets
        // this refused.
        QTest::newRow("deep nesting") << QString(200, u'(') + u"1"_qs + QString(200, u')') << false;
    }
    void expression()
    {
        QFETCH(QString, expression);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeExpression(expression, columns()), safe);
    }

    void groupingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        // Unlike an expression, a grouping text may be empty. Otherwise each name needs its own
        // leading comma: ",Qty,RATE" passes, while ",Qty,,Rate" has nothing between two commas.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("one column") << u",AMOUNT"_qs << true;
        QTest::newRow("columns") << u",Qty,RATE"_qs << true;
        QTest::newRow("blanks around names") << u", Qty , Rate"_qs << true;
        QTest::newRow("no leading comma") << u"Qty"_qs << false;
        QTest::newRow("trailing comma") << u",Qty,"_qs << false;
        QTest::newRow("empty element") << u",Qty,,Rate"_qs << false;
        QTest::newRow("unknown column") << u",Qty,Password"_qs << false;
        // A number in GROUP BY names a select column by position.
        QTest::newRow("number") << u",2"_qs << false;
        // Arithmetic on known columns suits an expression but not the grouping text, which takes
        // bare column names alone.
        QTest::newRow("expression") << u",Qty*Rate"_qs << false;
        QTest::newRow("second statement") << u",Qty; DELETE FROM tblReports"_qs << false;
        QTest::newRow("having") << u",Qty HAVING 1=1"_qs << false;
        QTest::newRow("comment") << u",Qty--"_qs << false;
    }
    void groupingText()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeGroupingText(text, columns()), safe);
    }

    // A definition names the views' columns as fields, in expressions and in the grouping text;
    // a column the rules would refuse could be designed but never carried to another company.
    void everyColumnOfTheOfferedViewsPassesTheRules()
    {
        for (const QString &type : OfferedReportTypes()) {
            // Four of the six offered types have a detail view, named by adding "Item", so ten
            // views are walked in all.
            QStringList views{type};
            if (HasDetailView(type))
                views.append(type + u"Item"_qs);
            for (const QString &view : views) {
                const QList<tavrin::companydb::ViewColumn> described = tavrin::companydb::ReportViewColumns(view);
                // Without this check a view with no described columns would pass, since the loop
                // below would have nothing to test.
                QVERIFY2(!described.isEmpty(), qPrintable(view));
                // The list is completed before any check, because the expression and grouping
                // rules need all of the view's columns as the known ones.
                QStringList names;
                for (const auto &column : described)
                    names.append(column.name);
                for (const QString &name : names) {
                    const QString where = view + u'.' + name;
                    // The strictest of the three for names: a column with an underscore in one of
                    // these views fails here. QVERIFY2 leaves the test at the first failure, and
                    // the message gives the view and column.
                    QVERIFY2(IsPlainName(name), qPrintable(where));
                    QVERIFY2(IsSafeExpression(name, names), qPrintable(where));
                    QVERIFY2(IsSafeGroupingText(u',' + name, names), qPrintable(where));
                }
            }
        }
    }
};

TAVRIN_REGISTER_TEST(DesignRulesTest)
#include "tst_designrules.moc"
