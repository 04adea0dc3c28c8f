/*
 * Checks how report layouts are saved, replaced and read in tblExcelReport, and the rules that
 * turn stored lists, option flags and item counts into a choice of columns. The database tests
 * share one company connection, opened before the first test; setUp empties the table, and each
 * test then writes through SaveLayout and compares the outcome as text. The rule tests after them
 * pass data rows to plain functions and need nothing stored. One test lets several connections
 * compete for the same name.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "schoolreports/reportdisplay/SavedLayouts.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/GlobalSettings.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::schoolreports;

namespace {

using Pairs = QList<std::pair<int, int>>;

// The layout the tests start from, changing the fields they are about. Its two lists run in step
// by position, each with an empty element 0: Name goes with 1005, Class with 0, Fee with 1500.
SavedLayout feeSummary()
{
    // The caption holds two blanks in a row, so a round trip through the table also shows that
    // saving leaves them alone; DeleteBlankPairs would make it FeeSummary.
    return SavedLayout{.reportName = u"Fee Summary"_qs,
                       .displayColumns = u",Name,Class,Fee"_qs,
                       .colWidths = u",1005,0,1500"_qs,
                       .rptCaption = u"Fee  Summary"_qs,
                       .parentReport = u"Fee Collection"_qs};
}

// Gives the whole table as one text, so a single comparison catches a changed value, a lost row
// and an extra row.
QString storedRows(db::Connection &company)
{
    // The columns must come in the order in which rowText joins its fields, since the replace test
    // compares the two texts. Sorting by name makes the lines independent of the order of saving.
    const db::Recordset rows = company.query(
        u"SELECT ReportName, DisplayColumns, ColWidths, RptCaption, ParentReport FROM tblExcelReport ORDER BY ReportName"_qs);
    QStringList lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields << rows.row(r).at(f).toString();
        lines << fields.join(u'|');
    }
    return lines.join(u'\n');
}

QString rowText(const SavedLayout &layout)
{
    return QStringList{layout.reportName, layout.displayColumns, layout.colWidths, layout.rptCaption,
                       layout.parentReport}
        .join(u'|');
}

// Sets each of the six flags from the list, so a flag not named is off. A word that is not one of
// the six is ignored, which means a misspelt flag in a data row tests the off state.
shell::GlobalSettings settingsWith(const QStringList &on)
{
    shell::GlobalSettings settings;
    settings.UnitConversion = on.contains(u"unit"_qs);
    settings.BatchCodeEnabled = on.contains(u"batch"_qs);
    settings.TrackExpiry = on.contains(u"expiry"_qs);
    settings.TaxEnabled = on.contains(u"tax"_qs);
    settings.CostCentreEnabled = on.contains(u"cc"_qs);
    settings.AgentEnabled = on.contains(u"agent"_qs);
    return settings;
}

} // namespace

// The saved report layouts: one row a name, found and refused without regard to case, every
// value bound (quotes in names included), a replace all or nothing; and the column chooser's
// rules that need no window.
class SavedLayoutsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Several tests save Fee Summary as a new name for each data row. A row left from the one
    // before would make that save throw LayoutNameTaken.
    void setUp() override { m_company->execute(u"DELETE FROM tblExcelReport"_qs); }

private Q_SLOTS:
    void initTestCase() { m_company = &m_shared.open(u"LAYOUTS"_qs); }
    void cleanupTestCase() { m_shared.close(); }

    void readsByNameWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("same") << "Fee Summary" << "Fee Summary" << true;
        QTest::newRow("lower case") << "Fee Summary" << "fee summary" << true;
        QTest::newRow("upper case") << "Fee Summary" << "FEE SUMMARY" << true;
        QTest::newRow("quote in the name") << "Class's Fees" << "CLASS'S FEES" << true;
        // Doubling a quote is how SQL text escapes it. In a bound value the doubled quote is
        // simply two characters, so the name differs from the stored one and nothing is found.
        QTest::newRow("a quote is no wildcard") << "Class's Fees" << "Class''s Fees" << false;
        QTest::newRow("a prefix is another name") << "Fee Summary" << "Fee" << false;
        QTest::newRow("a pattern is another name") << "Fee Summary" << "Fee%" << false;
    }

    void readsByNameWithoutRegardToCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        SavedLayout layout = feeSummary();
        layout.reportName = stored;
        SaveLayout(*m_company, layout, false);

        const std::optional<SavedLayout> read = ReadLayout(*m_company, asked);
        // QCOMPARE leaves the test function on a mismatch, so the dereference below is reached
        // only when a layout was read.
        QCOMPARE(read.has_value(), found);
        if (found)
            QCOMPARE(rowText(*read), rowText(layout));
    }

    // A new name ("Save As") that another layout holds in any case is refused with the warning
    // the window shows, and the stored layout is left as it was.
    void saveAsUnderATakenNameIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("same name") << "Fee Summary" << "Fee Summary";
        QTest::newRow("other case") << "Fee Summary" << "FEE summary";
        QTest::newRow("quote in the name") << "Class's Fees" << "class's fees";
    }

    void saveAsUnderATakenNameIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        SavedLayout first = feeSummary();
        first.reportName = stored;
        SaveLayout(*m_company, first, false);
        const QString before = storedRows(*m_company);

        // Every field other than the name differs from the first layout, so even a partial
        // overwrite would show in the table's text.
        SavedLayout second{.reportName = saved,
                           .displayColumns = u",Roll"_qs,
                           .colWidths = u",900"_qs,
                           .rptCaption = u"Other"_qs,
                           .parentReport = QString()};
        const auto told = test::thrown<LayoutNameTaken>([&] { SaveLayout(*m_company, second, false); });
        QVERIFY(told);
        QCOMPARE(told->text, u"The Report with same name already exists."_qs);
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(storedRows(*m_company), before);
    }

    // Saving under the name applied replaces that row, whatever case it was stored in, and
    // leaves the other layouts alone.
    void saveUnderTheAppliedNameReplacesTheRow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("same name") << "Fee Summary" << "Fee Summary";
        QTest::newRow("other case") << "Fee Summary" << "fee SUMMARY";
        QTest::newRow("quote in the name") << "Class's Fees" << "Class's Fees";
    }

    void saveUnderTheAppliedNameReplacesTheRow()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        SavedLayout first = feeSummary();
        first.reportName = stored;
        SaveLayout(*m_company, first, false);
        // A neighbour that must survive the replace. Bus Fees sorts before both Class's Fees and
        // Fee Summary, which is why the expected text puts it first.
        SavedLayout other = feeSummary();
        other.reportName = u"Bus Fees"_qs;
        SaveLayout(*m_company, other, false);

        const SavedLayout second{.reportName = saved,
                                 .displayColumns = u",Roll,Name"_qs,
                                 .colWidths = u",900,0"_qs,
                                 .rptCaption = u"Caption's new"_qs,
                                 .parentReport = QString()};
        // With true the old row is found without regard to case, but the new one carries the name
        // as typed now: Fee Summary saved as fee SUMMARY ends as fee SUMMARY.
        SaveLayout(*m_company, second, true);

        QCOMPARE(storedRows(*m_company), rowText(other) + u'\n' + rowText(second));
    }

    // The delete and the insert of a replace are one unit: an insert that fails keeps the old
    // layout, and the failure reaches the caller.
    void aFailedInsertOfAReplaceKeepsTheOldLayout()
    {
        SaveLayout(*m_company, feeSummary(), false);
        const QString before = storedRows(*m_company);
        // Set up after the first layout is stored, so the failure meets the insert of the
        // replacement and not that of the old layout.
        const auto failure = test::InjectedFailure::atInsert(*m_company, u"tblExcelReport"_qs, 1);

        SavedLayout replacement = feeSummary();
        replacement.displayColumns = u",Name"_qs;
        replacement.colWidths = u",2000"_qs;
        // The database's error has to keep its type; turning it into LayoutNameTaken would tell
        // the user of a name clash that did not happen.
        QVERIFY_THROWS_EXCEPTION(db::DbError, SaveLayout(*m_company, replacement, true));

        QCOMPARE(storedRows(*m_company), before);
    }

    // Workstations saving one new name at once, each typed in its own case: one row is stored,
    // every other save is refused as a taken name (not with the database's own error).
    void workstationsSavingOneNameAtOnceStoreOneRow()
    {
        constexpr int Workstations = 4;
        // One spelling for each workstation: the list has to hold as many names as Workstations,
        // because the lambda picks names.at(number - 1) with numbers counted from 1.
        const QStringList names{u"Fee Summary"_qs, u"FEE SUMMARY"_qs, u"fee summary"_qs, u"Fee summary"_qs};
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            SavedLayout layout = feeSummary();
            layout.reportName = names.at(number - 1);
            SaveLayout(*workstation, layout, false);
        });
        // With four workstations one save succeeds and adds no text, and the other three give the
        // same message, so the order in which they finish does not matter.
        QCOMPARE(errors, QStringList(Workstations - 1, u"The Report with same name already exists."_qs));
        QCOMPARE(test::rowCount(*m_company, u"tblExcelReport"_qs), qint64(1));
    }

    void parentIsTheParentReportElseTheName_data()
    {
        QTest::addColumn<QString>("parentReport");
        QTest::addColumn<QString>("parent");
        QTest::newRow("given") << "Fee Collection" << "Fee Collection";
        QTest::newRow("kept untrimmed") << " Fee Collection" << " Fee Collection";
        QTest::newRow("empty") << "" << "Fee Summary";
        // Blanks alone count as no parent and fall back to the report's name, whereas the leading
        // blank before Fee Collection is kept: trimming decides the choice but does not alter the
        // value.
        QTest::newRow("blanks") << "   " << "Fee Summary";
    }

    // A layout saved where the window had no parent to record (the exam reports) is stored with
    // an empty parent, and reads back as its own parent.
    void parentIsTheParentReportElseTheName()
    {
        QFETCH(QString, parentReport);
        QFETCH(QString, parent);
        SavedLayout layout = feeSummary();
        layout.parentReport = parentReport;
        SaveLayout(*m_company, layout, false);
        const std::optional<SavedLayout> read = ReadLayout(*m_company, layout.reportName);
        QVERIFY(read);
        // The fallback is worked out by parent() and does not show in the field itself. QString
        // treats null and empty as equal, so either form passes for an empty parent.
        QCOMPARE(read->parentReport, parentReport);
        QCOMPARE(read->parent(), parent);
    }

    void layoutListsPairHeadingsWithWidths_data()
    {
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("three columns") << ",Name,Class,Fee"
                                       << ",1005,0,1500" << QStringList{"Name=1005", "Class=0", "Fee=1500"};
        QTest::newRow("headings kept untrimmed") << ", Name ,Fee"
                                                 << ",1005,1500" << QStringList{" Name =1005", "Fee=1500"};
        QTest::newRow("none") << ""
                              << "" << QStringList{};
        // Element 0 is dropped without a look at its content: Name and 900 are lost and Class
        // keeps 800, so a list without the leading comma loses its first column.
        QTest::newRow("element 0 skipped") << "Name,Class"
                                           << "900,800" << QStringList{"Class=800"};
        // The headings decide the number of columns. Here x is no number and Fee has no width at
        // all, and both give 0.
        QTest::newRow("widths short or no number") << ",Name,Class,Fee"
                                                   << ",1005,x" << QStringList{"Name=1005", "Class=0", "Fee=0"};
    }

    void layoutListsPairHeadingsWithWidths()
    {
        QFETCH(QString, headings);
        QFETCH(QString, widths);
        QFETCH(QStringList, pairs);
        QStringList read;
        for (const LayoutColumn &column : LayoutColumns({.displayColumns = headings, .colWidths = widths}))
            read << column.heading + u'=' + QString::number(column.width);
        QCOMPARE(read, pairs);
    }

    void layoutListsAreLedByACommaEach()
    {
        QCOMPARE(LayoutList({}), QString());
        // The leading comma puts the first column at element 1, where LayoutColumns starts to
        // read.
        QCOMPARE(LayoutList({u"Name"_qs, u"Class"_qs, u"Fee"_qs}), u",Name,Class,Fee"_qs);
        QCOMPARE(LayoutList({u"1005"_qs, u"0"_qs}), u",1005,0"_qs);
    }

    // The option flags hide the headings of their lists, compared trimmed, upper-cased and
    // whole, the lists' spellings and gaps included.
    void headingsHiddenByOptionFlags_data()
    {
        QTest::addColumn<QStringList>("flagsOn");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("hidden");
        const QStringList none;
        const QStringList all{"unit", "batch", "expiry", "tax", "cc", "agent"};
        QTest::newRow("Unit, units off") << none << "Unit" << true;
        QTest::newRow("unit with a blank, units off") << none << "unit " << true;
        // The units list takes in the empty heading, so a column without a heading is hidden while
        // units are off and shows again when they are on.
        QTest::newRow("empty heading, units off") << none << "" << true;
        QTest::newRow("Unit, units on") << QStringList{"unit"} << "Unit" << false;
        QTest::newRow("empty heading, units on") << QStringList{"unit"} << "" << false;
        QTest::newRow("PRETQTYAU is not listed") << none << "PRETQTYAU" << false;
        QTest::newRow("PRETQTYAU2 is") << none << "PretQtyAu2" << true;
        QTest::newRow("OENINGVALUEAU as spelled") << none << "OeningValueAU" << true;
        QTest::newRow("OPENINGVALUEAU is not listed") << none << "OpeningValueAU" << false;
        QTest::newRow("OPENINGVALUE without the ending") << none << "OpeningValue" << true;
        QTest::newRow("PURCHASEVALUE without the ending") << none << "PurchaseValue" << true;
        QTest::newRow("BatchCode, batches off") << none << "BatchCode" << true;
        QTest::newRow("Barcode, batches off") << QStringList{"unit"} << "Barcode" << true;
        QTest::newRow("Batch Code is not listed") << none << "Batch Code" << false;
        QTest::newRow("Batch, batches on") << QStringList{"batch"} << "Batch" << false;
        // Turning expiry on is not enough for this heading, as batches being off still hides it;
        // the row with both on shows it.
        QTest::newRow("Expiry, batches off") << QStringList{"expiry"} << "Expiry" << true;
        QTest::newRow("ExpiryDate, expiry off") << QStringList{"batch"} << "ExpiryDate" << true;
        QTest::newRow("Expiry, both on") << QStringList{"batch", "expiry"} << "Expiry" << false;
        QTest::newRow("TaxPer, tax off") << none << "TaxPer" << true;
        QTest::newRow("CessOnTax, tax off") << none << "CessOnTax" << true;
        QTest::newRow("Tax, tax on") << QStringList{"tax"} << "Tax" << false;
        QTest::newRow("CostCenter, cost centres off") << none << "CostCenter" << true;
        QTest::newRow("CostCentre, cost centres on") << QStringList{"cc"} << "CostCentre" << false;
        QTest::newRow("AgentName, agents off") << none << " agentname " << true;
        QTest::newRow("Agent Name is not listed") << none << "Agent Name" << false;
        QTest::newRow("Agent, agents on") << QStringList{"agent"} << "Agent" << false;
        QTest::newRow("Name never") << none << "Name" << false;
        QTest::newRow("everything on") << all << "Unit" << false;
    }

    void headingsHiddenByOptionFlags()
    {
        QFETCH(QStringList, flagsOn);
        QFETCH(QString, heading);
        QFETCH(bool, hidden);
        QCOMPARE(HiddenByOptions(heading, settingsWith(flagsOn)), hidden);
    }

    // The default layout: the first ten items, the six before the last, never the last.
    void defaultLayoutTicks_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("ticked");
        // The first ten are 1 to 10, the six before the last are 14 to 19, and 20 is left out, so
        // 11 to 13 stay unticked between the two groups.
        QTest::newRow("20 items") << 20 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19};
        QTest::newRow("5 items") << 5 << QList<int>{1, 2, 3, 4};
        // The groups overlap: the six before the last are 6 to 11, which together with 1 to 10
        // give 1 to 11.
        QTest::newRow("12 items") << 12 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("1 item") << 1 << QList<int>{};
        QTest::newRow("none") << 0 << QList<int>{};
    }

    void defaultLayoutTicks()
    {
        QFETCH(int, items);
        QFETCH(QList<int>, ticked);
        const QList<bool> ticks = DefaultLayoutTicks(items);
        // The size is checked first, since a missing item and an unticked one would look the same
        // in the list of ticked positions.
        QCOMPARE(ticks.size(), items);
        QList<int> read;
        for (int i = 0; i < ticks.size(); ++i) {
            if (ticks.at(i))
                read << i + 1;
        }
        QCOMPARE(read, ticked);
    }

    // Columns and items walked together: a column that does not match is passed over while
    // the item waits; an item that matches no column holds up the rest of the walk.
    void columnsPairWithWaitingItems_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<Pairs>("pairs");
        // Pairs are column index, then item index, both from 0. Unit is compared with the waiting
        // item class and passed over, then Class takes that item as 2, 1 and Fee the next as 3, 2.
        // Case does not matter.
        QTest::newRow("hidden columns passed over")
            << QStringList{"Name", "Unit", "Class", "Fee"} << QStringList{"NAME", "class", "Fee"}
            << Pairs{{0, 0}, {2, 1}, {3, 2}};
        // Roll is still waiting when the columns run out, so the item Class does not get its turn
        // although a column of that name exists.
        QTest::newRow("an item without its column waits to the end")
            << QStringList{"Name", "Class", "Fee"} << QStringList{"Roll", "Class"} << Pairs{};
        QTest::newRow("more items than columns") << QStringList{"Name"} << QStringList{"Name", "Fee"}
                                                 << Pairs{{0, 0}};
        // An item is used up once it is paired, so the third Fee column finds none left.
        QTest::newRow("same heading twice") << QStringList{"Fee", "Fee", "Fee"} << QStringList{"Fee", "Fee"}
                                            << Pairs{{0, 0}, {1, 1}};
        QTest::newRow("blanks count") << QStringList{"Name "} << QStringList{"Name"} << Pairs{};
        QTest::newRow("nothing") << QStringList{} << QStringList{"Name"} << Pairs{};
    }

    void columnsPairWithWaitingItems()
    {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, items);
        // The Pairs alias is needed here: the comma inside std::pair<int, int> would split the
        // macro's arguments.
        QFETCH(Pairs, pairs);
        QCOMPARE(PairColumnsWithItems(columns, items), pairs);
    }

    void blankPairsDeleted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("one blank stays") << "Fee Summary" << "Fee Summary";
        QTest::newRow("two vanish") << "Fee  Summary" << "FeeSummary";
        // Blanks go two at a time, so of three the odd one stays, while four are two pairs and
        // leave nothing between the words.
        QTest::newRow("three leave one") << "Fee   Summary" << "Fee Summary";
        QTest::newRow("four vanish") << "Fee    Summary" << "FeeSummary";
        // The ends get no trimming of their own: the two leading blanks go as a pair, and of the
        // three trailing ones one remains.
        QTest::newRow("at the ends") << "  Fee Summary   " << "Fee Summary ";
        QTest::newRow("empty") << "" << "";
    }

    void blankPairsDeleted()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(DeleteBlankPairs(text), result);
    }

private:
    test::SharedCompany m_shared;
    // Points to the connection that m_shared opened and closes again; null until initTestCase has
    // run.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(SavedLayoutsTest)
#include "tst_savedlayouts.moc"
