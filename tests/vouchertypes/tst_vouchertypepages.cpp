/*
 * Drives the item-class, custom-field and accounts pages as a user would, inside a shown and
 * active tab widget, and checks what they display and what they write back to a VoucherTypeRecord.
 * Each test makes its ShellFixture before its Pages, and tests that need known ledgers run
 * prepareBooks() before load() hands the company to the pages. Input then goes in as clicks, keys
 * and grid moves, and results are read from stored(), from the widgets and from the fixture's
 * recorded messages. The pages also act on each other: ticking a custom field shows a ledger list
 * on the accounts page, and Enter can carry the focus from one page to the next.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/VoucherTypePages.h"
#include "vouchertypes/VoucherTypeRecord.h"

#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormStyle.h"
#include "vouchertypes/frmLedger.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// The three pages at their places in a tab strip, as the voucher-type window holds them.
struct Pages
{
    // addTab() makes the tab widget the owner of the three pages, so the raw pointers below need
    // no delete and stay valid as long as this member lives.
    QTabWidget tabs;
    ItemClassPage *items = new ItemClassPage;
    CustomFieldsPage *custom = new CustomFieldsPage;
    AccountsPage *accounts = new AccountsPage;

    Pages()
    {
        // Plain widgets fill the places of the other pages, so that Item Class is tab 2, Custom
        // Fields tab 3 and Accounts tab 5. The Enter test hides the custom-field page by its index
        // 3, so a tab added or moved here must be followed there.
        tabs.addTab(new QWidget, QStringLiteral("General"));
        tabs.addTab(new QWidget, QStringLiteral("Account Groups"));
        tabs.addTab(items, QStringLiteral("Item Class[F11]"));
        tabs.addTab(custom, QStringLiteral("Custom Fields"));
        tabs.addTab(new QWidget, QStringLiteral("Default Values"));
        tabs.addTab(accounts, QStringLiteral("Accounts"));
        // Styled as the window styles itself once its pages are in, Enter filter and all.
        shell::StyleForm(&tabs);
        tabs.resize(900, 700);
        tabs.show();
        tabs.activateWindow();
        // QApplication::focusWidget() reports a widget only while one of the application's windows
        // is active, so the focus checks depend on this wait.
        QTest::qWaitForWindowActive(&tabs);
    }

    // Can be called again on the same pages: storedValuesComeBack() loads three records in turn
    // and expects the values of the latest one each time.
    void load(db::Connection &company, const VoucherTypeRecord &record)
    {
        items->load(company, record);
        custom->load(company, record);
        accounts->load(company, record);
    }

    // The three pages fill one fresh record in turn, so a field that none of them writes keeps the
    // default of VoucherTypeRecord rather than the value that was loaded.
    VoucherTypeRecord stored() const
    {
        VoucherTypeRecord record;
        items->store(record);
        custom->store(record);
        accounts->store(record);
        return record;
    }
};

// Two tax classes, 1 "A CLASS" shown first and 2 "B CLASS", and posting ledgers around the
// groups the pages offer: 235 and 236 of group 7, 237 under a child of 7, 238 of group 15;
// 239 of a group outside them and 45 (a system ledger of group 7) are never offered.
void prepareBooks(db::Connection &company)
{
    // With the company's own classes gone the ledger grid has a known size: the heading, two
    // classes and the empty row, 4 rows in all. Class 2 is inserted before class 1 so that a grid
    // in insertion order would fail the check for "A CLASS" in row 1.
    company.execute(QStringLiteral("DELETE FROM tblTaxClass"));
    company.execute(QStringLiteral("INSERT INTO tblTaxClass (TaxClassID, TaxName) VALUES (2, 'B CLASS')"));
    company.execute(QStringLiteral("INSERT INTO tblTaxClass (TaxClassID, TaxName) VALUES (1, 'A CLASS')"));
    company.execute(QStringLiteral("INSERT INTO tblAccountGroup (AccountGroupID, AccountGroup, ParentID, HID) "
                                   "VALUES (901, 'TEST INCOME CHILD', 7, ',7,0,')"));
    company.execute(QStringLiteral("INSERT INTO tblAccountGroup (AccountGroupID, AccountGroup, ParentID, HID) "
                                   "VALUES (902, 'TEST OTHER GROUP', 0, ',0,')"));
    // The ids are cleared first so that the inserts below cannot collide with ledgers the company
    // already has.
    company.execute(QStringLiteral("DELETE FROM tblLedger WHERE LID IN (45, 235, 236, 237, 238, 239)"));
    // Each entry is ledger id, name and account group. The name goes into both LName and
    // LAliasName, so the tests do not depend on which of the two a list shows.
    const QList<QVariantList> ledgers{{45, QStringLiteral("zz system"), 7},  {235, QStringLiteral("sales vat"), 7},
                                      {236, QStringLiteral("vat out"), 7},   {237, QStringLiteral("child income"), 901},
                                      {238, QStringLiteral("duty fifteen"), 15}, {239, QStringLiteral("elsewhere"), 902}};
    for (const QVariantList &ledger : ledgers)
        company.execute(
            QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName, AccountGroupID) VALUES (?, ?, ?, ?)"),
            {ledger.at(0), ledger.at(1), ledger.at(1), ledger.at(2)});
}

// Gives a stored type with posting method 2, the value the accounts page stores for "Detailed".
// The text holds one entry per tax class: the class id and five numbers joined by "=" and closed
// by "?". In "2=0=0=236=0=0?" ledger 236 stands in column 3 of class 2.
VoucherTypeRecord detailed(const QString &taxClassLedgers)
{
    VoucherTypeRecord record;
    record.id = 60;
    record.consolidated = 2;
    record.taxClassWiseLedgers = taxClassLedgers;
    return record;
}

// Finds a class by the id kept as row data, so a test need not know the sort order. Row 0 is the
// heading and is skipped; -1 means the class has no row.
int rowOf(const ui::FlexGrid &grid, qint64 taxClassId)
{
    for (int r = 1; r < grid.rows(); ++r) {
        if (grid.rowData(r) == taxClassId)
            return r;
    }
    return -1;
}

// Moves the slider by keys, as a user does, to a mode from 0 to 4. The page holding the slider
// should be the current tab, since the slider takes the focus first.
void slideTo(QSlider *slider, int mode)
{
    // From the nearer end, so that the slider does not pass "Normal" on its way.
    slider->setFocus();
    // Passing "Normal", value 1, would already turn a block such as 5 to a half before the wanted
    // mode is reached. Home lands on 0 at once and End on 4, so mode 3 is End and one step left,
    // and mode 2 is End and two steps left.
    if (mode <= 1) {
        QTest::keyClick(slider, Qt::Key_Home);
        if (mode == 1)
            QTest::keyClick(slider, Qt::Key_Right);
    } else {
        QTest::keyClick(slider, Qt::Key_End);
        for (int i = mode; i < 4; ++i)
            QTest::keyClick(slider, Qt::Key_Left);
    }
    QCOMPARE(slider->value(), mode);
}

// Replaces the text by key presses because QLineEdit emits textEdited() for typing but not for
// setText(). With an empty text only the Backspace on the selection has an effect, which leaves
// the box empty.
void type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// What the grid's last row, whose class id is 0, adds to the end of the ledger text.
const QString EmptyRow = QStringLiteral("0=0=0=0=0=0?");

} // namespace

// A test with a _data() partner runs once for each of its rows and fetches the columns by name, so
// a column renamed in one place must be renamed in the other. Fixture and pages are local to each
// run, so nothing is carried from one run to the next.
class VoucherTypePagesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The text read back is put in a fixed form: one entry per class in grid order, then the empty
    // row, with zeros for a class that had no entry. Stored text in another order is therefore
    // expected to come back rearranged.
    void taxClassLedgerText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("classOneLedgers"); // columns 1 to 4 of tax class 1, joined by "|"
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("selector"); // the floating selector: the first ledger filled

        const QString none = QStringLiteral("1=0=0=0=0=0?2=0=0=0=0=0?") + EmptyRow;
        QTest::newRow("nothing stored (\"0\"): each class and the empty row read as zeros")
            << QStringLiteral("0") << none << QStringLiteral("|||") << false << QString();
        // Loading is expected to show ledger names in capitals in the grid, while the floating
        // list keeps them as entered. That is why the grid column says "SALES VAT" and the
        // selector column "sales vat".
        QTest::newRow("one ledger in all four columns")
            << QStringLiteral("1=235=235=235=235=0?") << QStringLiteral("1=235=235=235=235=0?2=0=0=0=0=0?") + EmptyRow
            << QStringLiteral("SALES VAT|SALES VAT|SALES VAT|SALES VAT") << false << QStringLiteral("sales vat");
        // Class 2 comes first in the stored text, so the selector is expected on its ledger 236,
        // "vat out", although the grid shows class 1 with ledger 235 on top.
        QTest::newRow("each class its own ledgers, in any order")
            << QStringLiteral("2=236=235=236=235=0?1=235=236=0=0=0?")
            << QStringLiteral("1=235=236=0=0=0?2=236=235=236=235=0?") + EmptyRow
            << QStringLiteral("SALES VAT|VAT OUT||") << false << QStringLiteral("vat out");
        // The empty row carries class id 0, so an entry for class 0 could land in it; the expected
        // zeros show that it must not. Class 9 has no row at all.
        QTest::newRow("an entry for class 0 or for no class changes nothing")
            << QStringLiteral("0=235=235=235=235=0?9=235=235=235=235=0?") << none << QStringLiteral("|||") << false << QString();
        // A whole entry has six pieces, the class and five numbers. "2=236=236" has three, so
        // class 2 stays at zeros while class 1, read before it, keeps its four ledgers.
        QTest::newRow("an entry of three pieces is told; the rows before it stay")
            << QStringLiteral("1=235=235=235=235=0?2=236=236?")
            << QStringLiteral("1=235=235=235=235=0?2=0=0=0=0=0?") + EmptyRow
            << QStringLiteral("SALES VAT|SALES VAT|SALES VAT|SALES VAT") << true << QStringLiteral("sales vat");
    }

    void taxClassLedgerText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        QFETCH(QString, classOneLedgers);
        QFETCH(bool, told);
        QFETCH(QString, selector);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        prepareBooks(company);

        Pages pages;
        pages.load(company, detailed(stored));
        const ui::FlexGrid &grid = *pages.accounts->msgTaxClass;

        if (told) {
            // One bad entry gives exactly one message, and it must quote the entry so that the
            // user can tell which one was not read.
            QCOMPARE(fixture.messages.shown().size(), 1);
            QCOMPARE(fixture.messages.shown().at(0).icon(), int(ui::MsgInformation));
            QVERIFY(fixture.messages.texts().at(0).contains(QStringLiteral("2=236=236")));
        } else {
            QVERIFY(fixture.messages.texts().isEmpty());
        }
        // One row per class by name, then the empty row.
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("A CLASS"));
        QCOMPARE(grid.rowData(3), 0);
        // These columns are part of the grid but must take no width, which leaves the class name
        // and four ledger columns in view.
        for (int c = 5; c <= 8; ++c)
            QCOMPARE(grid.colWidth(c), 0);
        const int one = rowOf(grid, 1);
        QStringList shown;
        for (int c = 1; c <= 4; ++c)
            shown << grid.textMatrix(one, c);
        QCOMPARE(shown.join(QLatin1Char('|')), classOneLedgers);
        QCOMPARE(pages.accounts->cboLEDFloat->currentText(), selector);
        // The text is taken twice, from the accounts page itself and through the record it stores,
        // and both ways must agree.
        QCOMPARE(pages.accounts->getSetTaxClassLedgers(QString()), readBack);
        QCOMPARE(pages.stored().taxClassWiseLedgers, readBack);
    }

    // Follows one choice through the grid: moving to a cell lays the selector over it, choosing
    // sets the selector's text, and moving to another row writes that text into the cell left
    // behind.
    void floatingLedgerSelectorWritesTheChosenLedgerOnly()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        prepareBooks(company);
        Pages pages;
        pages.load(company, detailed(QStringLiteral("0")));
        // isVisible() is true only on the current tab, so the checks on the selector need the
        // accounts page in front.
        pages.tabs.setCurrentWidget(pages.accounts);
        AccountsPage &accounts = *pages.accounts;
        ui::FlexGrid &grid = *accounts.msgTaxClass;

        // The offered ledgers: groups 7 and 15 and the children of 7, never 45 nor others.
        QStringList offered;
        for (int i = 0; i < accounts.cboLEDFloat->count(); ++i)
            offered << accounts.cboLEDFloat->itemText(i);
        // The company may have ledgers of its own, so the list is cut down to the six names from
        // prepareBooks() before comparing. filter() keeps the order of the list, so this checks
        // the alphabetical order as well as the choice of ledgers.
        QCOMPARE(offered.filter(QRegularExpression(QStringLiteral("^(SALES VAT|VAT OUT|CHILD INCOME|DUTY FIFTEEN|"
                                                                  "ELSEWHERE|ZZ SYSTEM)$"),
                                                   QRegularExpression::CaseInsensitiveOption)),
                 (QStringList{QStringLiteral("child income"), QStringLiteral("duty fifteen"),
                              QStringLiteral("sales vat"), QStringLiteral("vat out")}));
        // The transaction ledger list must offer as many ledgers as the floating one.
        QCOMPARE(accounts.cboLedger->count(), accounts.cboLEDFloat->count());

        const int two = rowOf(grid, 2);
        grid.setFocus();
        grid.setRow(two);
        grid.setCol(3);
        QVERIFY(accounts.cboLEDFloat->isVisible());
        const int vatOut = accounts.cboLEDFloat->findText(QStringLiteral("vat out"));
        accounts.cboLEDFloat->setCurrentIndex(vatOut);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test sends the signal itself.
        Q_EMIT accounts.cboLEDFloat->activated(vatOut);
        // Leaving the cell writes the name shown.
        grid.setRow(rowOf(grid, 1));
        QCOMPARE(grid.textMatrix(two, 3), QStringLiteral("vat out"));
        // Row "B CLASS" and column 3 give the third number after class id 2. The other numbers
        // staying 0 shows that just the one cell was written.
        QCOMPARE(accounts.getSetTaxClassLedgers(QString()),
                 QStringLiteral("1=0=0=0=0=0?2=0=0=236=0=0?") + EmptyRow);

        // The empty last row takes no editor, and keys there do nothing.
        grid.setRow(3);
        grid.setCol(2);
        QVERIFY(!accounts.cboLEDFloat->isVisible());
        // The key is sent straight to the selector although it is hidden, so its own key handling
        // is what must leave the row and the text alone.
        QTest::keyClick(accounts.cboLEDFloat, Qt::Key_Return);
        QCOMPARE(grid.row(), 3);
        QCOMPARE(accounts.getSetTaxClassLedgers(QString()),
                 QStringLiteral("1=0=0=0=0=0?2=0=0=236=0=0?") + EmptyRow);
    }

    // The column "kept" is the number stored after the slider has moved. "Normal" accepts 0.5 and
    // 2 but replaces 3 and -1 by 0.5, while the upward and downward modes take 5 as it is. In the
    // two locked modes the box is disabled, yet its 5 is still stored.
    void roundOffBlockFollowsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("block");
        QTest::addColumn<double>("kept");
        QTest::addColumn<bool>("editable");

        QTest::newRow("normal keeps half a unit") << 1 << QStringLiteral("0.5") << 0.5 << true;
        QTest::newRow("normal keeps 2") << 1 << QStringLiteral("2") << 2.0 << true;
        QTest::newRow("normal turns 3 to a half") << 1 << QStringLiteral("3") << 0.5 << true;
        QTest::newRow("normal turns a negative block to a half") << 1 << QStringLiteral("-1") << 0.5 << true;
        QTest::newRow("upward keeps 5") << 2 << QStringLiteral("5") << 5.0 << true;
        QTest::newRow("downward keeps 5") << 3 << QStringLiteral("5") << 5.0 << true;
        QTest::newRow("none locks the block") << 0 << QStringLiteral("5") << 5.0 << false;
        QTest::newRow("manual locks the block") << 4 << QStringLiteral("5") << 5.0 << false;
    }

    void roundOffBlockFollowsTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, block);
        QFETCH(double, kept);
        QFETCH(bool, editable);
        test::ShellFixture fixture;
        Pages pages;
        pages.tabs.setCurrentWidget(pages.items);
        ItemClassPage &items = *pages.items;

        // Moving the slider checks the block there is.
        slideTo(items.sldRoundOff, 2);
        type(items.txtRoundOffBlock, block);
        slideTo(items.sldRoundOff, mode);
        QCOMPARE(items.txtRoundOffBlock->isEnabled(), editable);
        QCOMPARE(pages.stored().roundOffBlock, kept);
        QCOMPARE(pages.stored().roundOffMode, mode);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(items.lblRoundoffType[i]->font().bold(), i == mode);
        // A disabled box cannot take the focus, so the second half applies to modes 1 to 3.
        if (!editable)
            return;

        // So does leaving the box, under "Normal".
        items.txtRoundOffBlock->setFocus();
        type(items.txtRoundOffBlock, block);
        // While the user is typing, the text must stay as typed, even a 3 under "Normal"; the
        // correction waits until Tab leaves the box.
        QCOMPARE(items.txtRoundOffBlock->text(), block);
        QTest::keyClick(items.txtRoundOffBlock, Qt::Key_Tab);
        QCOMPARE(pages.stored().roundOffBlock, mode == 1 ? kept : LeadingBlock(block));
    }

    // Ties the custom-field page to the accounts page by index: caption 6 belongs to item field 1
    // and caption 2 to detail field 1. The tick decides whether the matching ledger list is shown,
    // and the caption becomes its label followed by a colon.
    void customFieldShowsItsPostingLedger()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        prepareBooks(company);
        Pages pages;
        pages.load(company, VoucherTypeRecord{});
        pages.tabs.setCurrentWidget(pages.custom);
        CustomFieldsPage &custom = *pages.custom;
        AccountsPage &accounts = *pages.accounts;

        QVERIFY(!custom.txtCustom[6]->isEnabled());
        // The accounts page is not the current tab here, so isVisible() would be false in either
        // case. isHidden() tells whether the list itself was hidden.
        QVERIFY(accounts.cboLItemField1->isHidden());
        // A check box reacts to clicks on its indicator and text only. The default click position
        // is the centre, which can miss both in a wide box, so the click goes near the left edge.
        QTest::mouseClick(custom.chkCustom[6], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(custom.txtCustom[6]->isEnabled());
        QVERIFY(!accounts.cboLItemField1->isHidden());
        QVERIFY(!accounts.lblItemField1->isHidden());
        QTest::keyClicks(custom.txtCustom[6], QStringLiteral("Weight"));
        QCOMPARE(accounts.lblItemField1->text(), QStringLiteral("Weight:"));
        QCOMPARE(pages.stored().customFields[6], QStringLiteral("Weight"));

        // Emptied, the ledger takes its own caption back and the field stays ticked.
        type(custom.txtCustom[6], QString());
        QCOMPARE(accounts.lblItemField1->text(), QStringLiteral("Item Field 1:"));
        QVERIFY(custom.chkCustom[6]->isChecked());
        QVERIFY(!accounts.cboLItemField1->isHidden());

        // A field not ticked keeps neither its caption nor its formula.
        type(custom.txtCustom[6], QStringLiteral("Weight"));
        // Formula slots count from 1, and slot 3 is the formula of item field 1. It is stored
        // while the field is ticked; the click below unticks it, and caption and formula must both
        // leave the record.
        custom.setFormula(3, QStringLiteral("iQTY*iRATE"));
        QCOMPARE(pages.stored().itemField1Formula, QStringLiteral("iQTY*iRATE"));
        QTest::mouseClick(custom.chkCustom[6], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!custom.txtCustom[6]->isEnabled());
        QVERIFY(accounts.cboLItemField1->isHidden());
        QCOMPARE(pages.stored().customFields[6], QString());
        QCOMPARE(pages.stored().itemField1Formula, QString());

        // A stored caption ticks its field as it is shown.
        VoucherTypeRecord record;
        record.customFields[2] = QStringLiteral("Freight");
        record.detailField1Formula = QStringLiteral("GROSSAMT*2");
        pages.load(company, record);
        QVERIFY(custom.chkCustom[2]->isChecked());
        QVERIFY(custom.txtCustom[2]->isEnabled());
        QCOMPARE(accounts.lblDetailField1->text(), QStringLiteral("Freight:"));
        QVERIFY(!accounts.cboLDetailField1->isHidden());
        QCOMPARE(custom.lblFormulaMaster1->text(), QStringLiteral("GROSSAMT*2"));
        QVERIFY(!custom.chkCustom[6]->isChecked());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // The cost-factor tick and the first item formula exclude each other. Ticking empties the
    // formula label and disables its button, unticking frees the button, and accepting a new
    // formula takes the tick away.
    void costFactorTakesTheItemFormula()
    {
        test::ShellFixture fixture;
        Pages pages;
        pages.tabs.setCurrentWidget(pages.custom);
        CustomFieldsPage &custom = *pages.custom;
        // The spy starts before any setFormula() call, so the later check for 0 also shows that
        // setting a formula or ticking the box does not ask for the formula maker.
        QSignalSpy asked(&custom, &CustomFieldsPage::formulaRequested);

        custom.setFormula(3, QStringLiteral("iQTY*iRATE"));
        QTest::mouseClick(custom.chkUseAsCostFactor, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(custom.lblFormulaItem1->text(), QString());
        // The buttons count from 0 and the slots from 1, so button 2 belongs to slot 3.
        QVERIFY(!custom.cmdFormula[2]->isEnabled());
        QTest::mouseClick(custom.chkUseAsCostFactor, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(custom.cmdFormula[2]->isEnabled());

        // An accepted item formula unticks it again.
        QTest::mouseClick(custom.chkUseAsCostFactor, Qt::LeftButton, {}, QPoint(5, 5));
        custom.setFormula(3, QStringLiteral("iTAXABLE+iTAX"));
        QVERIFY(!custom.chkUseAsCostFactor->isChecked());
        QVERIFY(custom.cmdFormula[2]->isEnabled());
        QCOMPARE(custom.lblFormulaItem1->text(), QStringLiteral("iTAXABLE+iTAX"));

        // Each Formula button asks for the maker on its own slot.
        QCOMPARE(asked.size(), 0);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(custom.cmdFormula[i], Qt::LeftButton);
        QCOMPARE(asked.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(asked.at(i).at(0).toInt(), i + 1);
        // The master formulas' labels open it too, as labels.
        QSignalSpy labelled(&custom, &CustomFieldsPage::formulaLabelClicked);
        QTest::mouseClick(custom.lblFormulaMaster2, Qt::LeftButton);
        // The label of an item formula must not react: the count stays at the 1 from the master
        // label. The unchanged 4 requests show that a label click uses its own signal and not the
        // one of the buttons.
        QTest::mouseClick(custom.lblFormulaItem1, Qt::LeftButton);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.at(0).at(0).toInt(), 2);
        QCOMPARE(asked.size(), 4);
    }

    void postingMethodShowsItsFields_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("consolidatedShown");
        QTest::addColumn<bool>("detailedShown");

        // The button's index is not the stored number: option 0 stores 1, option 1 stores 2 and
        // option 2 stores 0. With "none" neither group of fields is shown.
        QTest::newRow("consolidated") << 0 << 1 << true << false;
        QTest::newRow("detailed") << 1 << 2 << false << true;
        QTest::newRow("none") << 2 << 0 << false << false;
    }

    void postingMethodShowsItsFields()
    {
        QFETCH(int, option);
        QFETCH(int, stored);
        QFETCH(bool, consolidatedShown);
        QFETCH(bool, detailedShown);
        test::ShellFixture fixture;
        Pages pages;
        pages.tabs.setCurrentWidget(pages.accounts);
        AccountsPage &accounts = *pages.accounts;

        QTest::mouseClick(accounts.optAccounts[option], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(!accounts.fraFields[0]->isHidden(), consolidatedShown);
        QCOMPARE(!accounts.fraFields[1]->isHidden(), detailedShown);
        QCOMPARE(pages.stored().consolidated, stored);
        // The detailed method posts by tax class, not to the service and excise ledgers.
        QCOMPARE(accounts.cboLServiceTax->isHidden(), option == 1);
        QCOMPARE(accounts.cboExciseDuty->isHidden(), option == 1);
    }

    void storedValuesComeBack()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        prepareBooks(company);
        Pages pages;

        // A new voucher type starts from the window's own defaults, not from zeros.
        pages.load(company, VoucherTypeRecord{});
        const VoucherTypeRecord fresh = pages.stored();
        // The blank at the end belongs to the list entry's text, so the comparison needs it.
        QCOMPARE(pages.items->cboDiscountMode->currentText(), QStringLiteral("Both Item & Invoice Discount "));
        QCOMPARE(fresh.discountMode, 2);
        QCOMPARE(fresh.negativeBalance, 0);
        QCOMPARE(fresh.creditLimit, 0);
        QCOMPARE(pages.items->txtRoundOffBlock->text(), QStringLiteral(".50"));
        QCOMPARE(fresh.roundOffBlock, 0.5);
        QCOMPARE(fresh.consolidated, 1);

        VoucherTypeRecord record;
        // This record stands for a type already stored, so its zeros are choices to be kept. The
        // empty record above gave posting method 1 and discount mode 2 for the same two fields.
        record.id = 60;
        record.consolidated = 0;
        record.discountMode = 0;
        pages.load(company, record);
        QCOMPARE(pages.stored().consolidated, 0);
        QCOMPARE(pages.stored().discountMode, 0);

        // The 0 in the list is an id like the others and must come back rather than be dropped as
        // empty.
        record.itemClassIds = {0, 4};
        record.itemClassIds2 = {9};
        record.discountMode = 3;
        record.negativeBalance = 2;
        record.creditLimit = 1;
        record.roundOffMode = 2;
        record.roundOffBlock = 5;
        record.consolidated = 1;
        // The ledger ids used here are ones prepareBooks() puts on offer. A ledger such as 239 is
        // not in the lists and could not be selected.
        record.consolidatedLedgerId = 236;
        record.cessLedgerId = 238;
        record.roundOffLedgerId = 237;
        record.addCharges = {1, 0, 1, 1};
        // Caption 7 belongs to item field 2. Without it the field would be unticked and its
        // formula below would not be stored.
        record.customFields[7] = QStringLiteral("Packing");
        // The second item formula is used because the cost-factor tick set below would clear the
        // first one.
        record.itemField2Formula = QStringLiteral("iQTY*2");
        record.itemField2LedgerId = 235;
        record.useAsCostFactor = true;
        pages.load(company, record);
        const VoucherTypeRecord back = pages.stored();
        QCOMPARE(back.itemClassIds, record.itemClassIds);
        QCOMPARE(back.itemClassIds2, record.itemClassIds2);
        QCOMPARE(back.discountMode, 3);
        QCOMPARE(back.negativeBalance, 2);
        QCOMPARE(back.creditLimit, 1);
        QCOMPARE(back.roundOffMode, 2);
        QCOMPARE(back.roundOffBlock, 5.0);
        QCOMPARE(back.consolidated, 1);
        QCOMPARE(back.consolidatedLedgerId, 236);
        QCOMPARE(back.cessLedgerId, 238);
        QCOMPARE(back.roundOffLedgerId, 237);
        // No cash-discount ledger was set, so the list must report 0 and not the first ledger it
        // offers.
        QCOMPARE(back.cashDiscountLedgerId, 0);
        QCOMPARE(back.itemField2LedgerId, 235);
        QCOMPARE(back.addCharges, record.addCharges);
        QCOMPARE(back.customFields[7], QStringLiteral("Packing"));
        QCOMPARE(back.itemField2Formula, QStringLiteral("iQTY*2"));
        QVERIFY(back.useAsCostFactor);
        QCOMPARE(pages.accounts->cboLItemField2->currentText(), QStringLiteral("sales vat"));
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // F3 in a posting-ledger list opens the ledger window on a new ledger and F4 on the one
    // chosen, each handing the list over to take the saved ledger back; F4 with nothing
    // chosen opens nothing.
    void ledgerKeysOpenTheLedgerWindowForTheList()
    {
        test::ShellFixture fixture;
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::globalSettings().IsAdmin = true;
        db::Connection &company = fixture.company();
        prepareBooks(company);
        shell::frmMDIMain main;
        main.show();
        VoucherTypeRecord record = detailed(QStringLiteral("0"));
        record.cessLedgerId = 238;
        Pages pages;
        pages.load(company, record);
        pages.tabs.setCurrentWidget(pages.accounts);
        AccountsPage &accounts = *pages.accounts;
        // Looks the window up afresh on each call and gives null while there is none, so it serves
        // both to show that nothing was opened and to reach the window later.
        const auto ledgerWindow = [&main] {
            return qobject_cast<frmLedger *>(shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedger)));
        };

        // The record sets no cash-discount ledger, which makes this the F4 with nothing chosen.
        QTest::keyClick(accounts.cboLCashDiscount, Qt::Key_F4);
        QVERIFY(!ledgerWindow());

        QTest::keyClick(accounts.cboLCess, Qt::Key_F4);
        QVERIFY(ledgerWindow() && ledgerWindow()->isVisible());
        QCOMPARE(ledgerWindow()->handBack().combo(), accounts.cboLCess);
        QCOMPARE(ledgerWindow()->txtLedgerID->text(), QStringLiteral("238"));

        // The ledger window is already open from the F4 above, so this also checks that a key in
        // another list changes the list it hands back to.
        QTest::keyClick(accounts.cboLRoundOff, Qt::Key_F3);
        QCOMPARE(ledgerWindow()->handBack().combo(), accounts.cboLRoundOff);
        QVERIFY(ledgerWindow()->IsNewEntry());

        // The floating selector over a tax-class row does the same.
        accounts.msgTaxClass->setFocus();
        // Row 1 is a tax class. On the empty last row no selector would be shown for the cell.
        accounts.msgTaxClass->setRow(1);
        accounts.msgTaxClass->setCol(2);
        QTest::keyClick(accounts.cboLEDFloat, Qt::Key_F3);
        QCOMPARE(ledgerWindow()->handBack().combo(), accounts.cboLEDFloat);
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // From the credit limit Enter goes to the round-off block while it takes a block, then on
    // to the first custom field; without a block straight to the custom field; and nowhere
    // while the custom-field page is not shown.
    void enterGoesDownTheItemPageToTheCustomFields()
    {
        test::ShellFixture fixture;
        Pages pages;
        ItemClassPage &items = *pages.items;
        pages.tabs.setCurrentWidget(&items);
        slideTo(items.sldRoundOff, 1);

        items.cboCreditLimit->setFocus();
        QTest::keyClick(items.cboCreditLimit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), items.txtRoundOffBlock);
        // This one Enter has to do two things: bring the custom-field page to the front and put
        // the focus on its first tick box.
        QTest::keyClick(items.txtRoundOffBlock, Qt::Key_Return);
        QCOMPARE(pages.tabs.currentWidget(), pages.custom);
        QCOMPARE(QApplication::focusWidget(), pages.custom->chkCustom[0]);
        QTest::keyClick(pages.custom->chkCustom[0], Qt::Key_Return);
        // The field's own box is locked until the field is ticked.
        QCOMPARE(QApplication::focusWidget(), pages.custom->chkCustom[1]);

        pages.tabs.setCurrentWidget(&items);
        // Mode 0 locks the block box, so Enter has to pass over it. The tab was set back first
        // because the slider and the credit limit are on the item page.
        slideTo(items.sldRoundOff, 0);
        items.cboCreditLimit->setFocus();
        QTest::keyClick(items.cboCreditLimit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), pages.custom->chkCustom[0]);

        // The transaction ledger's Enter goes to "Detailed", or to "None" without it.
        pages.tabs.setCurrentWidget(pages.accounts);
        AccountsPage &accounts = *pages.accounts;
        accounts.cboLedger->setFocus();
        QTest::keyClick(accounts.cboLedger, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), accounts.optAccounts[1]);
        accounts.optAccounts[1]->setEnabled(false);
        accounts.cboLedger->setFocus();
        // Option 1 is "Detailed" and option 2 "None". Holding Shift must not send the focus
        // backwards: with option 1 disabled it still goes on to option 2.
        QTest::keyClick(accounts.cboLedger, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), accounts.optAccounts[2]);

        pages.tabs.setCurrentWidget(&items);
        // Tab 3 is the custom-field page. The round-off mode is still 0 from above, so there is no
        // block box to stop at, and the focus has to stay on the credit limit.
        pages.tabs.setTabVisible(3, false);
        items.cboCreditLimit->setFocus();
        QTest::keyClick(items.cboCreditLimit, Qt::Key_Return);
        QCOMPARE(pages.tabs.currentWidget(), &items);
        QCOMPARE(QApplication::focusWidget(), items.cboCreditLimit);
    }

private:
    static double LeadingBlock(const QString &block) { return block.toDouble(); }
};

// The moc file is included below because the Q_OBJECT class is declared in this .cpp; without it
// the class's meta-object code would be missing when linking.
TAVRIN_REGISTER_TEST(VoucherTypePagesTest)

#include "tst_vouchertypepages.moc"
