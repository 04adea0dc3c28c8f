#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/ui/FlexGrid.h"
#include "reports/FieldSelectionPage.h"
#include "reports/ReportFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::reports;
using Page = tavrin::reports::FieldSelectionPage;

namespace {

// The field page over the Sales view's columns as the designer fills it, shown and active.
struct PageFixture
{
    explicit PageFixture(test::ReadOnlyCompany &company) : shell(company)
    {
        page.SetRows(ReadViewFields(shell.company(), QStringLiteral("Sales"), QStringLiteral("#,##0.00")));
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        ready = QTest::qWaitForWindowActive(&page);
    }

    ui::FlexGrid &grid() { return *page.msgFields; }

    // The grid row of a field, by its name.
    int rowOf(const QString &fieldName)
    {
        for (int row = 1; row < grid().rows(); ++row) {
            if (grid().textMatrix(row, Page::ColFieldName).compare(fieldName, Qt::CaseInsensitive) == 0)
                return row;
        }
        return -1;
    }
    int blankRow() { return grid().rows() - 1; }
    FieldRow field(int row) { return page.Rows().at(row - 1); }

    void click(int row, int col)
    {
        const QModelIndex index = grid().model()->index(row - 1, col);
        grid().scrollTo(index);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(index).center());
    }
    // Into a cell with the keyboard's editor open on it, the text typed over what it held.
    void typeInto(int row, int col, const QString &text)
    {
        click(row, col);
        QTest::keyClick(page.txtFloat, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(page.txtFloat, Qt::Key_Backspace);
        QTest::keyClicks(page.txtFloat, text);
    }
    void chooseFunction(int row, const QString &function)
    {
        click(row, Page::ColFunction);
        QTest::keyClicks(page.cboFunction, function);
        QTest::keyClick(page.cboFunction, Qt::Key_Return);
    }
    // Leaves the editors for a cell that has none, as a user clicking the DataType column.
    void rest(int row) { click(row, Page::ColDataType); }

    test::ShellFixture shell;
    FieldSelectionPage page;
    bool ready = false;
};

} // namespace

// The field page driven as a user drives it: tick cells, the editors and what they let a
// row become, Up and Down, "Show Selected Items" and the field check's messages.
class FieldSelectionPageTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::ReadOnlyCompany readOnlyCompany;

private Q_SLOTS:
    // The grid's headings; Format, the aggregated mark and the view are kept out of sight.
    void theGridsColumns()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const QStringList headings{
            QStringLiteral("View"),           QStringLiteral("Input"),       QStringLiteral("Sort"),
            QStringLiteral("Field Name"),     QStringLiteral("DisplayName"), QStringLiteral("DataType"),
            QStringLiteral("Format"),         QStringLiteral("Alignment"),   QStringLiteral("Function"),
            QStringLiteral("ConditionField"), QStringLiteral("Table")};
        QCOMPARE(fixture.grid().cols(), int(headings.size()));
        for (int col = 0; col < fixture.grid().cols(); ++col) {
            QCOMPARE(fixture.grid().textMatrix(0, col).trimmed(), headings.at(col));
            const bool hidden = col == Page::ColFormat || col == Page::ColConditionField || col == Page::ColTable;
            QCOMPARE(fixture.grid().colWidth(col) == 0, hidden);
        }
    }

    // A click on a tick cell or Space on it turns it on and off again; the row's other tick
    // cells stay as they were.
    void tickCellsToggle_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("bySpace");
        for (const auto &[name, column] :
             {std::pair{"View", int(Page::ColView)}, {"Input", int(Page::ColInput)}, {"Sort", int(Page::ColSort)}}) {
            QTest::addRow("%s by click", name) << column << false;
            QTest::addRow("%s by Space", name) << column << true;
        }
    }
    void tickCellsToggle()
    {
        QFETCH(int, column);
        QFETCH(bool, bySpace);
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.rowOf(QStringLiteral("Party"));
        QVERIFY(row > 0);
        const auto ticks = [&] {
            const FieldRow field = fixture.field(row);
            return QList<bool>{field.view, field.input, field.sort};
        };
        QList<bool> expected{false, false, false};
        QCOMPARE(ticks(), expected);
        if (bySpace)
            fixture.rest(row);
        for (bool ticked : {true, false}) {
            if (bySpace) {
                fixture.grid().setFocus();
                fixture.grid().setRowCol(row, column);
                QTest::keyClick(&fixture.grid(), Qt::Key_Space);
            } else {
                fixture.click(row, column);
            }
            expected[column] = ticked;
            QCOMPARE(ticks(), expected);
        }
    }

    // The blank last row becomes a numeric field of the user's when a name is typed into it,
    // and a new blank row appears below; the editor keeps only letters and digits, and Enter
    // goes through the row's name, caption, function and view.
    void typingIntoTheBlankRowMakesANumericCustomField()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.blankRow();
        fixture.typeInto(row, Page::ColFieldName, QStringLiteral("Net-Amt 2!"));
        QCOMPARE(fixture.page.txtFloat->text(), QStringLiteral("NetAmt2"));
        QTest::keyClick(fixture.page.txtFloat, Qt::Key_Return);
        QCOMPARE(fixture.grid().col(), int(Page::ColDisplayName));
        QTest::keyClicks(fixture.page.txtFloat, QStringLiteral("Net Two"));
        QTest::keyClick(fixture.page.txtFloat, Qt::Key_Return);
        QCOMPARE(fixture.grid().col(), int(Page::ColFunction));
        QTest::keyClick(fixture.page.cboFunction, Qt::Key_Return);
        // The view the field reads from, offered among the views of the grid's columns.
        QCOMPARE(fixture.grid().col(), int(Page::ColTable));
        QVERIFY(fixture.page.cboTable->isVisible());
        QCOMPARE(fixture.page.cboTable->count(), 2);
        QTest::keyClicks(fixture.page.cboTable, QStringLiteral("SalesItem"));
        QTest::keyClick(fixture.page.cboTable, Qt::Key_Return);
        QCOMPARE(fixture.grid().row(), row + 1);
        QCOMPARE(fixture.grid().col(), int(Page::ColFieldName));

        const FieldRow custom = fixture.field(row);
        QCOMPARE(custom.fieldName, QStringLiteral("NetAmt2"));
        QCOMPARE(custom.displayName, QStringLiteral("NetTwo"));
        QCOMPARE(custom.dataType, QStringLiteral("Numeric"));
        QCOMPARE(custom.format, QStringLiteral("#0.00"));
        QCOMPARE(custom.alignment, QStringLiteral("right"));
        QCOMPARE(custom.function, QStringLiteral("None"));
        QCOMPARE(custom.table, QStringLiteral("SalesItem"));
        QCOMPARE(custom.rowData, -row);
        QCOMPARE(fixture.blankRow(), row + 1);
        QVERIFY(fixture.page.Rows().last().isBlank());
        QVERIFY(fixture.page.HasFields());
    }

    // A view column's name and view are the view's: no editor opens on them, only on its caption.
    void aViewColumnKeepsItsName()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.rowOf(QStringLiteral("Party"));
        fixture.click(row, Page::ColFieldName);
        QVERIFY(fixture.page.txtFloat->isHidden());
        fixture.typeInto(row, Page::ColDisplayName, QStringLiteral("Customer"));
        fixture.rest(row);
        QCOMPARE(fixture.field(row).fieldName, QStringLiteral("Party"));
        QCOMPARE(fixture.field(row).displayName, QStringLiteral("Customer"));
        QVERIFY(fixture.field(row).rowData > 0);
    }

    // A function is kept only on a numeric row; on a text or date row the choice is ignored.
    void aFunctionOnlyOnANumericRow_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric") << QStringLiteral("BillAmt") << QStringLiteral("Sum");
        QTest::newRow("text") << QStringLiteral("Party") << QStringLiteral("None");
        QTest::newRow("date") << QStringLiteral("VchDate") << QStringLiteral("None");
    }
    void aFunctionOnlyOnANumericRow()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, expected);
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.rowOf(fieldName);
        fixture.chooseFunction(row, QStringLiteral("Sum"));
        QCOMPARE(fixture.field(row).function, expected);
    }

    // Up and Down move the current row and it stays current; the first row goes no higher,
    // the last field no lower, and the blank row stays last. A field the user added takes
    // its new place as its number.
    void upAndDownMoveTheRow()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const FieldRows before = fixture.page.Rows();

        fixture.rest(1);
        QTest::mouseClick(fixture.page.cmdUp, Qt::LeftButton);
        QCOMPARE(fixture.page.Rows(), before);
        QTest::mouseClick(fixture.page.cmdDown, Qt::LeftButton);
        QCOMPARE(fixture.grid().row(), 2);
        QCOMPARE(fixture.field(2).fieldName, before.at(0).fieldName);
        QCOMPARE(fixture.field(1).fieldName, before.at(1).fieldName);
        QTest::mouseClick(fixture.page.cmdUp, Qt::LeftButton);
        QCOMPARE(fixture.page.Rows(), before);

        const int lastField = fixture.blankRow() - 1;
        fixture.rest(lastField);
        QTest::mouseClick(fixture.page.cmdDown, Qt::LeftButton);
        QCOMPARE(fixture.page.Rows(), before);
        fixture.rest(fixture.blankRow());
        QTest::mouseClick(fixture.page.cmdUp, Qt::LeftButton);
        QCOMPARE(fixture.page.Rows(), before);

        const int custom = fixture.blankRow();
        fixture.typeInto(custom, Page::ColFieldName, QStringLiteral("Extra"));
        fixture.rest(custom);
        QTest::mouseClick(fixture.page.cmdUp, Qt::LeftButton);
        QCOMPARE(fixture.grid().row(), custom - 1);
        QCOMPARE(fixture.field(custom - 1).fieldName, QStringLiteral("Extra"));
        QCOMPARE(fixture.field(custom - 1).rowData, -(custom - 1));
        QCOMPARE(fixture.field(custom).fieldName, before.at(custom - 2).fieldName);
    }

    // While the text editor is open Up and Down refuse and nothing moves.
    void upAndDownRefuseWhileEditing()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const FieldRows before = fixture.page.Rows();
        fixture.click(2, Page::ColDisplayName);
        QVERIFY(!fixture.page.txtFloat->isHidden());
        for (QPushButton *button : {fixture.page.cmdUp, fixture.page.cmdDown}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(fixture.shell.messages.takeTexts(),
                     QStringList{QStringLiteral("Please focus on the view column to navigate up and down.")});
            QCOMPARE(fixture.page.Rows(), before);
            QCOMPARE(fixture.grid().row(), 2);
        }
    }

    // "Show Selected Items" hides the rows with nothing ticked, never the blank last row, and
    // unticked shows every row again.
    void showSelectedItemsNeverHidesTheBlankRow()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int party = fixture.rowOf(QStringLiteral("Party"));
        const int billAmt = fixture.rowOf(QStringLiteral("BillAmt"));
        fixture.click(party, Page::ColView);
        fixture.click(billAmt, Page::ColSort);
        QTest::mouseClick(fixture.page.chkShowSelected, Qt::LeftButton);
        QVERIFY(fixture.page.chkShowSelected->isChecked());
        for (int row = 1; row < fixture.grid().rows(); ++row) {
            const bool shown = row == party || row == billAmt || row == fixture.blankRow();
            QCOMPARE(fixture.grid().rowHeight(row) > 0, shown);
        }
        QTest::mouseClick(fixture.page.chkShowSelected, Qt::LeftButton);
        for (int row = 1; row < fixture.grid().rows(); ++row)
            QVERIFY(fixture.grid().rowHeight(row) > 0);
    }

    // A failed check is told in its words, and its row and column become the current cell.
    void theFieldCheckTellsAndPlacesTheCursor_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("column");
        QTest::newRow("caption starting with a digit")
            << QStringLiteral("BillAmt") << int(Page::ColView) << QStringLiteral("1Amount")
            << QStringLiteral("Invalid field diaplay name. Starting character of the display name should be an "
                              "alphabet. Please correct the entry and try again.")
            << int(Page::ColDisplayName);
        QTest::newRow("sorted but not viewed")
            << QStringLiteral("Party") << int(Page::ColSort) << QString()
            << QStringLiteral("Please select the view property for the field 'Party'.") << int(Page::ColFieldName);
    }
    void theFieldCheckTellsAndPlacesTheCursor()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, tick);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(int, column);
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.rowOf(fieldName);
        fixture.click(row, tick);
        if (!caption.isEmpty())
            fixture.typeInto(row, Page::ColDisplayName, caption);
        fixture.rest(1);

        QVERIFY(!fixture.page.Validate());
        QCOMPARE(fixture.shell.messages.takeTexts(), QStringList{message});
        QCOMPARE(fixture.grid().row(), row);
        QCOMPARE(fixture.grid().col(), column);
        QCOMPARE(!fixture.page.txtFloat->isHidden(), column == Page::ColDisplayName);
    }

    // A passing check marks the aggregated rows in the grid and keeps the custom grouping
    // text: a field of the user's that names a column outside an aggregate groups by it.
    void aPassingCheckKeepsTheGrouping()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int billAmt = fixture.rowOf(QStringLiteral("BillAmt"));
        fixture.click(fixture.rowOf(QStringLiteral("Party")), Page::ColView);
        fixture.click(billAmt, Page::ColView);
        fixture.chooseFunction(billAmt, QStringLiteral("Sum"));
        const int custom = fixture.blankRow();
        fixture.typeInto(custom, Page::ColFieldName, QStringLiteral("Taxable"));
        QTest::keyClick(fixture.page.txtFloat, Qt::Key_Return);
        QTest::keyClicks(fixture.page.txtFloat, QStringLiteral("TaxableValue"));
        fixture.rest(custom);
        fixture.click(custom, Page::ColView);

        QVERIFY(fixture.page.Validate());
        QVERIFY(fixture.shell.messages.takeTexts().isEmpty());
        QVERIFY(fixture.field(billAmt).aggregated);
        QVERIFY(!fixture.field(custom).aggregated);
        QCOMPARE(fixture.page.CustomGrouping(), QStringLiteral(",TAXABLE"));
    }

    // Preview asks the designer to show the grid as it stands, the open editor's text included.
    void previewWritesTheOpenEditorFirst()
    {
        PageFixture fixture(readOnlyCompany);
        QVERIFY(fixture.ready);
        const int row = fixture.rowOf(QStringLiteral("Party"));
        QString captionSeen;
        QObject::connect(&fixture.page, &FieldSelectionPage::previewRequested, &fixture.page,
                         [&] { captionSeen = fixture.field(row).displayName; });
        fixture.typeInto(row, Page::ColDisplayName, QStringLiteral("Customer"));
        QTest::mouseClick(fixture.page.cmdPreview, Qt::LeftButton);
        QCOMPARE(captionSeen, QStringLiteral("Customer"));
    }
};

TAVRIN_REGISTER_TEST(FieldSelectionPageTest)
#include "tst_fieldselectionpage.moc"
