/*
 * Drives a report's sub-total page with simulated clicks and keys, and checks what its lists, grid
 * and mode report afterwards. Each test builds its own PageFixture and stops early unless the
 * window became active, since clicks and focus checks depend on that. Most then load the page with
 * a stored text, a mode and one fixed set of fields. Choices made in the two lists reach the grid
 * through the apply button in Advanced mode or through ReduceToSimpleRow in Simple mode, and Rows
 * reads them back as pairs of comma-joined field names.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/ui/FlexGrid.h"
#include "reports/SubTotalPage.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace tavrin;
using namespace tavrin::reports;

namespace {

// The same text serves as field name and display name, so the tests can compare list entries and
// stored rows against one spelling.
FieldRow viewed(const QString &name, const QString &dataType, bool view = true)
{
    FieldRow field;
    field.view = view;
    field.fieldName = name;
    field.displayName = name;
    field.dataType = dataType;
    field.rowData = 1;
    return field;
}

// Two text, one date and two numeric fields viewed; a text and a numeric one not.
FieldRows designedFields()
{
    // This order matters: the lists and the joined names in a row follow it, whatever order the
    // fields are clicked in. The default FieldRow at the end carries no name and must add no entry
    // to either list.
    return {viewed(QStringLiteral("Party"), QStringLiteral("Text")),
            viewed(QStringLiteral("VchDate"), QStringLiteral("Date")),
            viewed(QStringLiteral("Area"), QStringLiteral("Text"), false),
            viewed(QStringLiteral("BillAmt"), QStringLiteral("Numeric")),
            viewed(QStringLiteral("Qty"), QStringLiteral("Numeric"), false),
            viewed(QStringLiteral("TaxAmt"), QStringLiteral("Numeric")),
            viewed(QStringLiteral("CCName"), QStringLiteral("Text")),
            FieldRow{}};
}

QStringList entries(const QListWidget *list)
{
    QStringList names;
    for (int index = 0; index < list->count(); ++index)
        names.append(list->item(index)->text());
    return names;
}

// Reads the chosen entries from top to bottom, so the result is in list order and does not tell in
// which order they were clicked.
QStringList selected(const QListWidget *list)
{
    QStringList names;
    for (int index = 0; index < list->count(); ++index) {
        if (list->item(index)->isSelected())
            names.append(list->item(index)->text());
    }
    return names;
}

// The sub-total page, shown and active, with the messages scripted.
struct PageFixture
{
    // A constructor cannot report a failed wait to the test, so the outcome is kept in ready and
    // each test verifies it before touching the page.
    PageFixture()
    {
        page.resize(700, 500);
        page.show();
        page.activateWindow();
        ready = QTest::qWaitForWindowActive(&page);
    }

    // Pending events are handled first so that the item's rectangle is that of the current layout.
    // A QVERIFY failing here returns from this helper only; the calling test is marked failed but
    // runs on.
    void clickItem(QListWidget *list, const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        QCoreApplication::processEvents();
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(found.first()).center());
    }
    void clickTab(int index)
    {
        QCoreApplication::processEvents();
        QTest::mouseClick(page.tabMode, Qt::LeftButton, {}, page.tabMode->tabRect(index).center());
    }
    // Rows are numbered as the grid numbers them, with the heading as row 0, while the model
    // starts at the first row below it. Row 1 here is therefore model row 0; columns need no
    // shift.
    void clickCell(int row, int col)
    {
        QCoreApplication::processEvents();
        ui::FlexGrid *grid = page.msgSubTotal;
        const QModelIndex index = grid->model()->index(row - 1, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Declared before the page, so the scripted messages are in place when the page is built and
    // are destroyed only after it.
    test::ScriptedMessages messages;
    SubTotalPage page;
    bool ready = false;
};

// These are the characters ô, between grouping and totals, and á, after each row. Some tests write
// them directly in their literals, so both spellings must stay the same.
const QString CellSeparator = QStringLiteral("\u00F4");
const QString RowSeparator = QStringLiteral("\u00E1");

// Every row is closed by the row separator, the last one included: Party with BillAmt gives
// "PartyôBillAmtá". An empty list gives an empty text.
QString stored(const QList<SubTotalRow> &rows)
{
    QString text;
    for (const SubTotalRow &row : rows)
        text += row.grouping + CellSeparator + row.subTotal + RowSeparator;
    return text;
}

} // namespace

// Lets test data columns carry the mode inside a QVariant. It has to stand at global scope and
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(tavrin::reports::SubTotalMode)

// The sub-total page driven as a user drives it: the two modes, the lists and their apply
// button, the grid's cells opening the lists, the right-click question, and the page rebuilt
// from a stored definition.
class SubTotalPageTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The strip's tabs: Simple is the lists alone, Advanced the grid alone.
    void theModeStrip()
    {
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        page.LoadSubTotalGrid(QString(), SubTotalMode::Simple, designedFields());
        QCOMPARE(page.tabMode->tabText(0), QStringLiteral("Simple"));
        QCOMPARE(page.tabMode->tabToolTip(0), QStringLiteral("Simple Mode"));
        QCOMPARE(page.tabMode->tabText(1), QStringLiteral("Advanced"));
        QCOMPARE(page.tabMode->tabToolTip(1), QStringLiteral("Advanced Mode"));
        QCOMPARE(page.fraSimple->title(), QStringLiteral("Simple Mode Sub Totalling"));

        fixture.clickTab(1);
        QCOMPARE(page.Mode(), SubTotalMode::Advanced);
        QVERIFY(page.msgSubTotal->isVisible());
        QVERIFY(!page.fraSimple->isVisible());
        QVERIFY(!page.cmdSubTotalValue->isVisible());
        QVERIFY(!page.cmdCloseSubTotal->isVisible());
        fixture.clickTab(0);
        QCOMPARE(page.Mode(), SubTotalMode::Simple);
        QVERIFY(!page.msgSubTotal->isVisible());
        QVERIFY(page.fraSimple->isVisible());
        QVERIFY(page.cmdSubTotalValue->isVisible());
    }

    // The page rebuilt from a definition: the lists offer the viewed fields (the numeric ones
    // to be totalled, all chosen at first); a stored text fills the grid and selects its mode,
    // and in Simple mode the lists show the stored choice.
    void loadingAStoredDefinition_data()
    {
        QTest::addColumn<QString>("subTotal");
        QTest::addColumn<SubTotalMode>("mode");
        QTest::addColumn<SubTotalMode>("modeShown");
        QTest::addColumn<QList<SubTotalRow>>("rows");
        QTest::addColumn<QStringList>("groupingChosen");
        QTest::addColumn<QStringList>("totalledChosen");
        const QStringList allNumeric{QStringLiteral("BillAmt"), QStringLiteral("TaxAmt")};
        const SubTotalRow byParty{QStringLiteral("Party"), QStringLiteral("BillAmt")};
        const SubTotalRow byDateAndParty{QStringLiteral("VchDate,Party"), QStringLiteral("BillAmt,TaxAmt")};
        // The mode passed is Simple, yet Advanced is expected: with an empty text the page keeps
        // the mode it already had, which the test sets beforehand.
        QTest::newRow("nothing stored, the mode stays") << QString() << SubTotalMode::Simple << SubTotalMode::Advanced
                                                        << QList<SubTotalRow>{} << QStringList{} << allNumeric;
        QTest::newRow("simple") << stored({byParty}) << SubTotalMode::Simple << SubTotalMode::Simple
                                << QList<SubTotalRow>{byParty} << QStringList{QStringLiteral("Party")}
                                << QStringList{QStringLiteral("BillAmt")};
        // With an Advanced definition the lists do not mirror the stored rows; they stay at their
        // starting state, no grouping and both numeric fields chosen.
        QTest::newRow("advanced, two rows")
            << stored({byParty, byDateAndParty}) << SubTotalMode::Advanced << SubTotalMode::Advanced
            << QList<SubTotalRow>{byParty, byDateAndParty} << QStringList{} << allNumeric;
    }
    void loadingAStoredDefinition()
    {
        QFETCH(QString, subTotal);
        QFETCH(SubTotalMode, mode);
        QFETCH(SubTotalMode, modeShown);
        QFETCH(QList<SubTotalRow>, rows);
        QFETCH(QStringList, groupingChosen);
        QFETCH(QStringList, totalledChosen);
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        // The page first holds a different row in Advanced mode, so the load under test must
        // replace old content. Without this, rows or choices left over from an earlier definition
        // would go unnoticed.
        page.SetMode(SubTotalMode::Advanced);
        page.LoadSubTotalGrid(QStringLiteral("PartyôTaxAmtá"), SubTotalMode::Advanced, designedFields());

        page.LoadSubTotalGrid(subTotal, mode, designedFields());
        QCOMPARE(page.Mode(), modeShown);
        QCOMPARE(page.tabMode->currentIndex(), modeShown == SubTotalMode::Simple ? 0 : 1);
        QCOMPARE(page.fraSimple->isVisible(), modeShown == SubTotalMode::Simple);
        QCOMPARE(entries(page.lstConditionValues),
                 (QStringList{QStringLiteral("Party"), QStringLiteral("VchDate"), QStringLiteral("BillAmt"),
                              QStringLiteral("TaxAmt"), QStringLiteral("CCName")}));
        QCOMPARE(entries(page.lstSubTotalValue), (QStringList{QStringLiteral("BillAmt"), QStringLiteral("TaxAmt")}));
        QCOMPARE(page.Rows(), rows);
        // The grid has the heading and one blank row for the next entry besides the stored ones: 2
        // rows when nothing is stored, 4 for two stored rows.
        QCOMPARE(page.msgSubTotal->rows(), int(rows.size()) + 2);
        QCOMPARE(selected(page.lstConditionValues), groupingChosen);
        QCOMPARE(selected(page.lstSubTotalValue), totalledChosen);
    }

    // Advanced mode: F2 or a letter on a cell opens the lists on the row's choice without
    // typing into the cell; Apply writes the choice into the row, and a second row follows
    // the first.
    void applyingTheListsToTheGrid()
    {
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        page.LoadSubTotalGrid(QString(), SubTotalMode::Advanced, designedFields());
        fixture.clickTab(1);

        fixture.clickCell(1, 0);
        QVERIFY(page.txtFloatSubTotal->isVisible());
        QTest::keyClick(page.txtFloatSubTotal, Qt::Key_F2);
        QVERIFY(page.fraSimple->isVisible());
        QVERIFY(page.lstConditionValues->hasFocus());
        // Opening the lists on a blank row clears the totals that loading had chosen, so only what
        // is clicked next goes into the row.
        QVERIFY(selected(page.lstSubTotalValue).isEmpty());
        fixture.clickItem(page.lstConditionValues, QStringLiteral("Party"));
        fixture.clickItem(page.lstSubTotalValue, QStringLiteral("BillAmt"));
        QTest::mouseClick(page.cmdSubTotalValue, Qt::LeftButton);
        QVERIFY(!page.fraSimple->isVisible());
        const SubTotalRow first{QStringLiteral("Party"), QStringLiteral("BillAmt")};
        QCOMPARE(page.Rows(), QList<SubTotalRow>{first});

        // Row 2 exists because applying the first row left a new blank one below it. Opening from
        // column 1 puts the focus in the totals list, where column 0 put it in the grouping list.
        fixture.clickCell(2, 1);
        QTest::keyClicks(page.txtFloatSubTotal, QStringLiteral("x"));
        QVERIFY(page.fraSimple->isVisible());
        QVERIFY(page.lstSubTotalValue->hasFocus());
        QCOMPARE(page.msgSubTotal->textMatrix(2, 1), QString());
        // Clicked in reverse on purpose: the row must still read "Party,CCName" and
        // "BillAmt,TaxAmt", in list order. Plain clicks add to the selection without clearing it.
        for (const QString &name : {QStringLiteral("CCName"), QStringLiteral("Party")})
            fixture.clickItem(page.lstConditionValues, name);
        for (const QString &name : {QStringLiteral("TaxAmt"), QStringLiteral("BillAmt")})
            fixture.clickItem(page.lstSubTotalValue, name);
        QTest::mouseClick(page.cmdSubTotalValue, Qt::LeftButton);
        const SubTotalRow second{QStringLiteral("Party,CCName"), QStringLiteral("BillAmt,TaxAmt")};
        QCOMPARE(page.Rows(), (QList<SubTotalRow>{first, second}));

        // Opened again on the first row, the lists show that row's choice; Close leaves it.
        fixture.clickCell(1, 0);
        QTest::keyClick(page.txtFloatSubTotal, Qt::Key_F2);
        QCOMPARE(selected(page.lstConditionValues), QStringList{QStringLiteral("Party")});
        QCOMPARE(selected(page.lstSubTotalValue), QStringList{QStringLiteral("BillAmt")});
        QTest::mouseClick(page.cmdCloseSubTotal, Qt::LeftButton);
        QVERIFY(!page.fraSimple->isVisible());
        QCOMPARE(page.Rows(), (QList<SubTotalRow>{first, second}));
    }

    // Simple mode: the finish reduces the grid to the one row the lists make.
    void theSimpleFinishKeepsOneRow()
    {
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        // Two stored rows are loaded in Simple mode, which has room for one, so the finish has
        // something to reduce.
        page.LoadSubTotalGrid(stored({{QStringLiteral("Party"), QStringLiteral("BillAmt")},
                                      {QStringLiteral("VchDate"), QStringLiteral("TaxAmt")}}),
                              SubTotalMode::Simple, designedFields());
        QVERIFY(page.HasListSelection());
        fixture.clickItem(page.lstConditionValues, QStringLiteral("CCName"));
        page.ReduceToSimpleRow();
        // The grouping joins Party and VchDate from the two loaded rows with the clicked CCName,
        // while the total is the second row's TaxAmt alone.
        const SubTotalRow chosen{QStringLiteral("Party,VchDate,CCName"), QStringLiteral("TaxAmt")};
        QCOMPARE(page.Rows(), QList<SubTotalRow>{chosen});

        page.ClearLists();
        QVERIFY(!page.HasListSelection());
    }

    // A right click in the totalled list asks before choosing every entry.
    void aRightClickChoosesEveryField_data()
    {
        QTest::addColumn<ui::MsgResult>("answer");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("yes") << ui::MsgResult::Yes << QStringList{QStringLiteral("BillAmt"), QStringLiteral("TaxAmt")};
        QTest::newRow("no") << ui::MsgResult::No << QStringList{QStringLiteral("TaxAmt")};
    }
    void aRightClickChoosesEveryField()
    {
        QFETCH(ui::MsgResult, answer);
        QFETCH(QStringList, chosen);
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        page.LoadSubTotalGrid(QString(), SubTotalMode::Simple, designedFields());
        // Loading chose both numeric fields, so this click takes BillAmt out. Only with one field
        // missing do the answers Yes and No lead to different selections.
        fixture.clickItem(page.lstSubTotalValue, QStringLiteral("BillAmt"));
        QCOMPARE(selected(page.lstSubTotalValue), QStringList{QStringLiteral("TaxAmt")});

        // The answer must be queued before the right click, because the question is asked while
        // that click is being handled.
        fixture.messages.answer(answer);
        fixture.clickItem(page.lstSubTotalValue, QStringLiteral("TaxAmt"), Qt::RightButton);
        QCOMPARE(
            fixture.messages.takeTexts(),
            QStringList{QStringLiteral("All the fields will be selected for subtotal. Are you sure to continue.")});
        // After No the selection is still TaxAmt, so the right click itself must not toggle the
        // entry it lands on.
        QCOMPARE(selected(page.lstSubTotalValue), chosen);
    }

    // The text a loaded definition keeps for the page, and its mode, until the page is prepared.
    void theKeptText()
    {
        PageFixture fixture;
        QVERIFY(fixture.ready);
        SubTotalPage &page = fixture.page;
        // No fields are loaded here: the text must come back unchanged and the mode must apply at
        // once, without LoadSubTotalGrid.
        page.SetKeptSubTotal(QStringLiteral("PartyôBillAmtá"), SubTotalMode::Advanced);
        QCOMPARE(page.KeptSubTotal(), QStringLiteral("PartyôBillAmtá"));
        QCOMPARE(page.Mode(), SubTotalMode::Advanced);
    }
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included after it.
TAVRIN_REGISTER_TEST(SubTotalPageTest)
#include "tst_subtotalpage.moc"
