/*
 * Drives the report designer window with mouse clicks and key presses, and checks what follows in
 * its pages, in the messages, in the rows of tblReports and in the shared report window. The free
 * helpers act on a designer or read its grid, tree or stored row back; the test class owns the
 * school database and the one designer open at a time. A test first fills the books, stores
 * definitions and logs a clerk in if it needs one, and then calls open(), so that the window
 * starts on that state. Answers to questions and file dialogs are queued before the click or key
 * that raises them. Pages are told apart by the index of tabMain: 0 is the tree with the
 * conditions, 1 type and names, 2 the field grid, 3 sub-totals and 4 the query parts.
 */
#include "ReportSchool.h"
#include "Rows.h"
#include "SalesBooks.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Users.h"

#include "reports/FieldSelectionPage.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportFields.h"
#include "reports/SubTotalPage.h"
#include "reports/frmAccDisplay.h"
#include "reports/frmReportDesigner.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::frmAccDisplay;
using reports::frmReportDesigner;
using Purpose = shell::NavigationTarget::Purpose;

namespace {

// The key under which the clerk logins below grant or withhold rights on this window; it has to be
// the same text the rights check uses, or the clerk tests would prove nothing.
const QString Designer = QStringLiteral("Report Designer");

// The field grid's columns as the user sees them.
enum FieldColumn { View = 0, Input = 1, Sort = 2, FieldName = 3, DisplayName = 4, Function = 8 };

// Grid rows count the heading row, model rows do not: with a fixed row, grid row 3 is model row 2.
// One is taken off however many fixed rows there are. The rectangle is in viewport coordinates, so
// a click made from it must go to the viewport.
QRect cellRect(ui::FlexGrid &grid, int row, int col)
{
    return grid.visualRect(grid.model()->index(row - (grid.fixedRows() > 0 ? 1 : 0), col));
}

// Expects a grid with one heading row and a row of at least 1, since the scroll below takes one
// off without asking for fixedRows() as cellRect does.
void clickCell(ui::FlexGrid &grid, int row, int col)
{
    // Scrolling comes first: the rectangle of a row out of view lies outside the viewport and the
    // click would miss it. The rectangle is worked out after the scroll for the same reason.
    grid.scrollTo(grid.model()->index(row - 1, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(grid, row, col).center());
}

// Searches by field name, not by caption, and gives the first match. Row 0 holds the headings and
// is skipped, so a found field is at 1 or more and -1 means absent; callers test for both.
int fieldRow(const frmReportDesigner &window, const QString &fieldName)
{
    ui::FlexGrid &grid = *window.fieldPage->msgFields;
    for (int row = 1; row < grid.rows(); ++row)
        if (grid.textMatrix(row, FieldName) == fieldName)
            return row;
    return -1;
}

// A field that is not in the grid counts as not ticked: the -1 from fieldRow fails the first half
// and no cell is asked for.
bool ticked(const frmReportDesigner &window, const QString &fieldName, int col)
{
    const int row = fieldRow(window, fieldName);
    return row > 0 && window.fieldPage->msgFields->cellData(row, col, Qt::CheckStateRole).toInt() == Qt::Checked;
}

// A tick cell clicked as the user clicks it.
void tick(frmReportDesigner &window, const QString &fieldName, int col)
{
    const int row = fieldRow(window, fieldName);
    // A failed check in a helper returns from the helper alone. The test is marked as failed, but
    // its next lines still run, so later failures in the same test may just be consequences of
    // this one.
    QVERIFY2(row > 0, qPrintable(fieldName));
    clickCell(*window.fieldPage->msgFields, row, col);
    // Read back through the grid, so that a click that missed the cell, or took a tick away, fails
    // here with the field at hand.
    QVERIFY(ticked(window, fieldName, col));
}

// The click on the Function cell brings up the drop-down list, typing selects the entry by its
// text and Return puts it into the cell. Both waits let events run, so the list may appear, and
// the cell may change, after the click or key has returned.
void chooseFunction(frmReportDesigner &window, const QString &fieldName, const QString &function)
{
    const int row = fieldRow(window, fieldName);
    QVERIFY(row > 0);
    clickCell(*window.fieldPage->msgFields, row, Function);
    QComboBox *list = window.fieldPage->cboFunction;
    QTRY_VERIFY(list->isVisible());
    QTest::keyClicks(list, function);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(window.fieldPage->msgFields->textMatrix(row, Function), function);
}

// A field typed into the blank last row: its name, then its caption.
void addCustomField(frmReportDesigner &window, const QString &name, const QString &caption)
{
    ui::FlexGrid &grid = *window.fieldPage->msgFields;
    // Worked out once, before anything is typed: if the grid grows a new blank row as this one
    // fills, rows() - 1 would then point below the field and the caption would land in the wrong
    // row.
    const int row = grid.rows() - 1;
    // The name goes in before the caption. The first pair fixes the element type of the list, and
    // the casts make its first half an int instead of the enum.
    for (const auto &[col, text] : {std::pair{int(FieldName), name}, {int(DisplayName), caption}}) {
        clickCell(grid, row, col);
        QLineEdit *editor = window.fieldPage->txtFloat;
        QTRY_VERIFY(editor->isVisible());
        // Select all and Backspace empty the editor of whatever the cell already held, so that the
        // text replaces it and is not added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The second round clicks another cell, which must not happen before this text has arrived
        // in its own.
        QTRY_COMPARE(grid.textMatrix(row, col), text);
    }
}

// The type picked from the list New and Edit drop open, or chosen in the closed box.
void chooseType(frmReportDesigner &window, const QString &type)
{
    QComboBox *combo = window.cboreportType;
    const int index = combo->findText(type);
    QVERIFY(index >= 0);
    QAbstractItemView *list = combo->view();
    // With the list dropped open the entry is clicked in the popup, as a user would do it; with
    // the box closed the index is set further down.
    if (list->isVisible())
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(index, 0)).center());
    // A popup still open takes the mouse, and the clicks that follow would go to it and not to the
    // page.
    if (list->isVisible())
        combo->hidePopup();
    // Nothing is set when the type is already current, so choosing the same type again in a closed
    // box raises no change. anotherTypeEmptiesTheFields leans on this difference.
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    QCOMPARE(combo->currentText(), type);
}

// New, a type, a name and a heading, then Next to the field grid.
void startDesign(frmReportDesigner &window, const QString &type, const QString &name, const QString &heading)
{
    // Stops after the click on Next without checking the page, because the caller may expect a
    // refusal: a name already taken keeps the window on page 1.
    QTest::mouseClick(window.cmdNew, Qt::LeftButton);
    QCOMPARE(window.tabMain->currentIndex(), 1);
    chooseType(window, type);
    window.txtReportName->clear();
    QTest::keyClicks(window.txtReportName, name);
    window.txtHeading->clear();
    // An empty heading or name sends no key at all, so the box stays as clear() left it; the steps
    // for a missing name and a missing heading use this.
    QTest::keyClicks(window.txtHeading, heading);
    QTest::mouseClick(window.cmdNext, Qt::LeftButton);
}

// The tree has two levels, report types at the top and their definitions below, and the first
// definition with the name is returned, or null. The item belongs to the tree, so look it up again
// after anything that may refill it.
QTreeWidgetItem *definitionNode(const frmReportDesigner &window, const QString &name)
{
    for (int t = 0; t < window.trvMain->topLevelItemCount(); ++t) {
        QTreeWidgetItem *type = window.trvMain->topLevelItem(t);
        for (int d = 0; d < type->childCount(); ++d)
            if (type->child(d)->text(0) == name)
                return type->child(d);
    }
    return nullptr;
}

void clickNode(frmReportDesigner &window, QTreeWidgetItem *node)
{
    QVERIFY(node);
    // Scrolling to the item also opens a collapsed type above it. Without that the item has no
    // rectangle on screen and the click would hit something else.
    window.trvMain->scrollToItem(node);
    QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {}, window.trvMain->visualItemRect(node).center());
}

// The design as the user reads it in the field grid: every ticked field in grid order, with
// its ticks, caption and function.
QList<QStringList> designOf(const frmReportDesigner &window)
{
    QList<QStringList> design;
    for (const reports::FieldRow &row : window.fieldPage->Rows()) {
        // Rows without a tick are left out, so two designs compare equal even when the unticked
        // rest of the grid differs.
        if (!row.view && !row.input && !row.sort)
            continue;
        // The ticks become three fixed places. In the first test below Party, ticked in all three
        // columns, gives VIS, and BillAmt, just viewed, gives V-- with Sum as its last text.
        design << QStringList{
            row.fieldName,
            QStringLiteral("%1%2%3").arg(row.view ? u'V' : u'-', row.input ? u'I' : u'-', row.sort ? u'S' : u'-'),
            row.displayName, row.function};
    }
    return design;
}

// One row of tblReports as the tests compare it: the texts in the order of StoredColumns, and two
// numbers beside them. Empty texts mean that no single row was found.
struct StoredRow
{
    QStringList texts;
    int subGroupingMode = 0;
    int distinct = 0;
};

// The order is shared by the SELECT, by StoredRow::texts and by the expected list of the first
// test, and editingKeepsTheDefinitionsId reads places 2 and 3 by number. A column put in the
// middle shifts them all.
const QStringList StoredColumns{
    QStringLiteral("ReportName"),     QStringLiteral("ReportHeading"),  QStringLiteral("ReportType"),
    QStringLiteral("SelectFields"),   QStringLiteral("SortFields"),     QStringLiteral("WhereFields"),
    QStringLiteral("QueryString"),    QStringLiteral("FieldPosition"),  QStringLiteral("GroupField"),
    QStringLiteral("AliasField"),     QStringLiteral("SortOrder"),      QStringLiteral("SUBTOTAL"),
    QStringLiteral("ConditionField"), QStringLiteral("GroupingFields"), QStringLiteral("CustomGroupingFields")};

StoredRow storedRow(db::Connection &company, const QString &name)
{
    // The column names are joined into the statement, while the report's name goes in as a
    // parameter, so any character in it is matched as it is.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT %1, SubGroupingMode, blnDistinct FROM tblReports WHERE ReportName = ?")
            .arg(StoredColumns.join(QStringLiteral(", "))),
        {name});
    StoredRow stored;
    // No row and several rows both give empty texts. Callers that index into texts check its size
    // first.
    if (rows.recordCount() != 1)
        return stored;
    for (int col = 0; col < StoredColumns.size(); ++col)
        stored.texts << rows.row(0).value(col).toString();
    // The numbers follow the texts in the SELECT: 15 text columns take places 0 to 14, which
    // leaves SubGroupingMode at 15 and blnDistinct at 16.
    stored.subGroupingMode = rows.row(0).value(StoredColumns.size()).toInt();
    stored.distinct = rows.row(0).value(StoredColumns.size() + 1).toInt();
    return stored;
}

// Gives 0 when there is no such report and also when the name occurs more than once, so a result
// above 0 proves exactly one row of that name.
qint64 reportIdOf(db::Connection &company, const QString &name)
{
    const db::Recordset rows = company.query(QStringLiteral("SELECT ReportID FROM tblReports WHERE ReportName = ?"),
                                             {name});
    return rows.recordCount() == 1 ? rows.row(0).value(0).toLongLong() : 0;
}

// A definition stored as the designer stores one: the invoice number and party of every sale.
qint64 storeDefinition(db::Connection &company, const QString &name, const QStringList &inputs = {})
{
    // The whole field list of the Sales view is read and handed on, ticked or not, as the encoding
    // takes every row of the draft.
    reports::FieldRows fields = reports::ReadViewFields(company, QStringLiteral("Sales"),
                                                        shell::globalSettings().AmountFormat);
    // Both ticks are set on each field, so whatever the view's defaults were is overwritten. A
    // name in inputs that is no field of the view is passed over silently: the definition then
    // simply has no such condition.
    for (reports::FieldRow &field : fields) {
        field.view = field.fieldName == QLatin1String("InvNo") || field.fieldName == QLatin1String("Party");
        field.input = inputs.contains(field.fieldName);
    }
    // The text selects InvNo alone although Party is viewed too. The clerk's case of
    // onlyAnAdministratorRunsEditedParts still expects a PARTY column, which can come from the
    // ticked fields but not from this text.
    reports::DefinitionDraft draft{.name = name,
                                   .heading = name,
                                   .reportType = QStringLiteral("Sales"),
                                   .fields = fields,
                                   .queryText = QStringLiteral(" Select  MasterTable.InvNo as InvNo")};
    const reports::ReportDefinition definition = reports::EncodeDefinition(draft);
    // Saved without an earlier id, which makes it a new row, and committed before returning, so
    // that a designer opened next can list it. The id handed back is what the tests compare after
    // an edit or an import.
    db::Transaction transaction(company);
    const qint64 id = reports::SaveDefinition(transaction, definition, std::nullopt);
    transaction.commit();
    return id;
}

// The report window's grid: the row whose cells hold the texts, from column 1; -1 when none.
int reportRow(const ui::FlexGrid &grid, const QStringList &texts)
{
    // The heading row is searched as well: a heading is found at 0, while a sale or a total must
    // come out above 0. That is why the callers tell == 0, > 0 and -1 apart.
    for (int row = 0; row < grid.rows(); ++row) {
        bool all = true;
        for (const QString &text : texts) {
            bool found = false;
            // Each text may stand in any column, column 0 included, and the order of the texts
            // does not matter. The whole cell must match, so 460.00 is not found inside 1460.00.
            // The first row that holds all the texts wins.
            for (int col = 0; col < grid.cols() && !found; ++col)
                found = grid.textMatrix(row, col) == text;
            all = all && found;
        }
        if (all)
            return row;
    }
    return -1;
}

} // namespace

// Each test slot works on the school made in setUp and, as a rule, on a single designer from
// open(). A slot whose name ends in _data supplies the rows for the slot of the same name without
// the ending.
class FrmReportDesignerTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    // Guarded because the window can go away by itself when it is closed: the pointer then turns
    // null, which the closing test waits for, and deleting it again in open() or tearDown does no
    // harm.
    QPointer<frmReportDesigner> window;

    // This and the two accessors below reach through school, so they can be used from setUp until
    // tearDown resets it.
    db::Connection &company() { return school->company(); }
    // Answers are queued ahead of the question. takeTexts hands over the texts gathered so far and
    // starts afresh, so each call covers what happened since the one before.
    test::ScriptedMessages &messages() { return school->fixture.messages; }
    // A queued answer is the path that the file dialog of an export or import gives back.
    test::ScriptedDialogs &dialogs() { return school->fixture.dialogs; }

    // The designer as the dispatcher opens it: shown, then asked for every report type.
    frmReportDesigner &open()
    {
        // A designer from an earlier call is destroyed first, so a reference returned by that call
        // is dead from here on. The new one stays valid until the window is closed or open() is
        // called again.
        delete window.data();
        window = new frmReportDesigner;
        window->resize(1100, 750);
        window->show();
        window->PrepareFor(Purpose::AllReports);
        return *window;
    }

    // Puts four sales into tblSales. The tests count on that number and on the invoice numbers,
    // parties, dates and cost centres that come with them. Called before open() wherever it is
    // used.
    void withSales()
    {
        SalesBooks sales(company());
        fillSchoolSales(sales);
    }

protected:
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        // Done before a test can show a report, since the tests read the results through
        // frmAccDisplay::Shared().
        reports::registerSharedDisplayWindow();
    }

    void tearDown() override
    {
        // The designer goes first, then the report windows, and the school last, so that no window
        // outlives the database it was opened on.
        delete window.data();
        // Deleting one window may take others with it: each is deleted only while it lives.
        QList<QPointer<QWidget>> reports;
        // The report windows are gathered before the first one is deleted, because the list of
        // top-level widgets holds plain pointers that would not notice a window destroyed along
        // with another.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<frmAccDisplay *>(widget))
                reports << widget;
        for (const QPointer<QWidget> &report : reports)
            delete report.data();
        school.reset();
    }

private Q_SLOTS:
    // A design made through the wizard is stored in the definition's own encodings, loads back
    // into the same grid, and runs: its columns, a bold and underlined sub-total per party, the
    // grand total, and the title with the condition the user typed.
    void designSaveReloadAndShow()
    {
        withSales();
        frmReportDesigner &designer = open();
        // No definition is stored yet, so the window is already on page 1. startDesign clicks New
        // all the same, which leads to the same page.
        QCOMPARE(designer.tabMain->currentIndex(), 1);
        startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Shop Sales"),
                    QStringLiteral("School Shop Sales"));
        QCOMPARE(designer.tabMain->currentIndex(), 2);
        // The view's key column is kept out of the field grid, so the user cannot pick it.
        QVERIFY(fieldRow(designer, QStringLiteral("InvID")) < 0);

        for (const char *field : {"InvNo", "Party", "BillAmt"})
            tick(designer, QString::fromLatin1(field), View);
        // Party ends up viewed, asked as a condition and sorted by, and so appears in
        // SelectFields, WhereFields and SortFields of the stored row.
        tick(designer, QStringLiteral("Party"), Input);
        tick(designer, QStringLiteral("Party"), Sort);
        chooseFunction(designer, QStringLiteral("BillAmt"), QStringLiteral("Sum"));
        // Remembered before the field is typed, while the last row is still the blank one that
        // addCustomField fills.
        const int customRow = designer.fieldPage->msgFields->rows() - 1;
        addCustomField(designer, QStringLiteral("Cancelled"), QStringLiteral("Void"));
        // Clicked by its row and not through tick(), which searches by name: the view has a column
        // called Cancelled too, and the search would stop at the first of the two.
        clickCell(*designer.fieldPage->msgFields, customRow, View);
        const QList<QStringList> designed = designOf(designer);
        QCOMPARE(messages().takeTexts(), QStringList());
        // The expected values of two columns are taken from the grid now, before saving loads the
        // definition again. FieldPosition is the rowData of each row, ticked or not; SortOrder is
        // the place, counted from 1, of each viewed row. Rows one and three viewed would give
        // ",1,3".
        QString positions;
        QString viewedRows;
        const reports::FieldRows rows = designer.fieldPage->Rows();
        for (int i = 0; i < rows.size(); ++i) {
            positions += u',' + QString::number(rows.at(i).rowData);
            if (rows.at(i).view)
                viewedRows += u',' + QString::number(i + 1);
        }

        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QCOMPARE(designer.tabMain->currentIndex(), 3);
        // On page 3 the same button carries another caption, and the next click on it stores the
        // design instead of turning a page.
        QCOMPARE(designer.cmdNext->text(), QStringLiteral("Finish"));
        QListWidget *grouping = designer.subTotalPage->lstConditionValues;
        const QList<QListWidgetItem *> party = grouping->findItems(QStringLiteral("Party"), Qt::MatchExactly);
        QCOMPARE(party.size(), 1);
        // Picking Party and pressing the sub-total button is what fills SUBTOTAL further down; the
        // click on Finish then saves.
        QTest::mouseClick(grouping->viewport(), Qt::LeftButton, {}, grouping->visualItemRect(party.first()).center());
        QTest::mouseClick(designer.subTotalPage->cmdSubTotalValue, Qt::LeftButton);
        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());

        // Stored as the designer always stored it.
        ui::FlexGrid &grid = *designer.fieldPage->msgFields;
        const StoredRow stored = storedRow(company(), QStringLiteral("Shop Sales"));
        // Checked before the loop below indexes into the texts: a design that was not stored gives
        // an empty list.
        QCOMPARE(stored.texts.size(), StoredColumns.size());
        const QStringList expected{
            QStringLiteral("Shop Sales"),
            QStringLiteral("School Shop Sales"),
            QStringLiteral("Sales"),
            QStringLiteral(",InvNo,Party,BillAmt,Cancelled\u00e6Void\u00e6Numeric\u00e6#0.00\u00e6right"),
            QStringLiteral(",Party"),
            QStringLiteral(",Party"),
            designer.txtQuery->toPlainText(),
            positions,
            QStringLiteral(",BillAmt\u00c7Sum"),
            QStringLiteral(",InvNo\u00c7InvNo,Party\u00c7Party,BillAmt\u00c7BillAmt,Cancelled\u00c7Void"),
            viewedRows,
            QStringLiteral("Party\u00f4BillAmt,Void\u00e1"),
            QStringLiteral(",BillAmt"),
            QString(),
            QStringLiteral(",CANCELLED")};
        // Compared column by column, so that a failure names the column and shows both texts
        // instead of just an index.
        for (int col = 0; col < StoredColumns.size(); ++col)
            QVERIFY2(stored.texts.at(col) == expected.at(col),
                     qPrintable(StoredColumns.at(col) + u'=' + stored.texts.at(col) + QStringLiteral(" expected ")
                                + expected.at(col)));
        QCOMPARE(stored.subGroupingMode, 1);
        QCOMPARE(stored.distinct, 0);
        QVERIFY(!designer.txtQuery->toPlainText().isEmpty());

        // Back on the first page with the definition loaded, the same grid as designed.
        QCOMPARE(designer.tabMain->currentIndex(), 0);
        // isHidden asks whether the button itself was hidden; a false isVisible could also mean
        // that the window around it is not showing.
        QVERIFY(designer.cmdNext->isHidden());
        QCOMPARE(designer.trvMain->currentItem()->text(0), QStringLiteral("Shop Sales"));
        clickNode(designer, definitionNode(designer, QStringLiteral("Shop Sales")));
        // A custom field named like a column of the view comes back as that column, viewed
        // under the custom field's caption.
        QCOMPARE(designOf(designer), designed);
        QCOMPARE(grid.textMatrix(fieldRow(designer, QStringLiteral("Cancelled")), DisplayName), QStringLiteral("Void"));

        // Show with every party: a sub-total per party, drawn bold and underlined, and the total.
        QTest::keyClick(designer.trvMain, Qt::Key_F6);
        QCOMPARE(messages().takeTexts(), QStringList());
        frmAccDisplay *display = frmAccDisplay::Shared();
        ui::FlexGrid &report = *display->msgDetails;
        // Show puts the captions into the heading row in capitals, the custom field's Void
        // included, where a preview keeps them as typed.
        for (const char *heading : {"INVNO", "PARTY", "BILLAMT", "VOID"})
            QVERIFY2(reportRow(report, {QString::fromLatin1(heading)}) == 0, heading);
        // The first row holding 460.00 is taken for the first party's sub-total; the bold and
        // underline checks then make sure that it is a total and not a sale of the same amount.
        const int arunTotal = reportRow(report, {QStringLiteral("460.00")});
        QVERIFY(arunTotal > 0);
        QVERIFY(report.cellFontBold(arunTotal, 3) || report.cellFontBold(arunTotal, 2));
        bool underlined = false;
        // One underlined cell anywhere in the row is enough, as the test does not fix which
        // columns carry the line.
        for (int col = 0; col < report.cols(); ++col)
            underlined = underlined || report.cellFontUnderline(arunTotal, col);
        QVERIFY(underlined);
        // Another party's sub-total and then the grand total must both come below the first one.
        // Of 1510.00, 460.00 and 750.00 make up 1210.00, so 300.00 is left to the remaining sales.
        QVERIFY(reportRow(report, {QStringLiteral("750.00")}) > arunTotal);
        QVERIFY(reportRow(report, {QStringLiteral("1510.00")}) > arunTotal);
        // The title is the heading, the separator and the caption of the conditions. With no
        // condition filled in, it ends right after the separator, trailing space included.
        QCOMPARE(display->windowTitle(), QStringLiteral("School Shop Sales :- "));

        // Enter on the tree goes to the party's condition; the value typed there is the filter,
        // and its caption follows the heading.
        designer.trvMain->setFocus();
        QTest::keyClick(designer.trvMain, Qt::Key_Return);
        QTRY_VERIFY(designer.cboValue->isVisible());
        // The list offers the parties found in the books. This one has an apostrophe in it, which
        // would end a quoted text in SQL early, so the run below also proves that the value is
        // passed on intact.
        QVERIFY(designer.cboValue->findText(QStringLiteral("O'BRIEN")) >= 0);
        QTest::keyClicks(designer.cboValue, QStringLiteral("O'BRIEN"));
        QCOMPARE(designer.msgwhere->textMatrix(1, 2), QStringLiteral("O'BRIEN"));
        QTest::keyClick(designer.cboValue, Qt::Key_F6);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(display->windowTitle(), QStringLiteral("School Shop Sales :- Party : O'BRIEN"));
        // The same grid is read as before: the second run filled the shared window again, and S-1,
        // listed without a condition, is now gone.
        QVERIFY(reportRow(report, {QStringLiteral("S-2"), QStringLiteral("O'BRIEN")}) > 0);
        QCOMPARE(reportRow(report, {QStringLiteral("S-1")}), -1);
    }

    // Every question and refusal of the window, each where the user meets it, with the answer a
    // user gives; what the answer leaves behind is checked too.
    void messagesOfTheWindow_data()
    {
        // The step text is compared in the test to choose what the user does, so a new row here
        // needs a branch there under exactly the same words. Without one no message appears and
        // the comparison of texts fails.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("no name") << "no name"
                                 << "Enter Report Name";
        QTest::newRow("no heading") << "no heading"
                                    << "Enter Report Heading";
        QTest::newRow("preview of nothing") << "preview of nothing"
                                            << "Select fields to proceed";
        QTest::newRow("nothing viewed") << "nothing viewed"
                                        << "Please check the view fields";
        QTest::newRow("name taken") << "name taken"
                                    << "This reportname already exists. Please use another reportname.";
        QTest::newRow("show a type") << "show a type"
                                     << "Please select a report to display.";
        QTest::newRow("back from sub-totals")
            << "back from sub-totals"
            << "Are you sure to navigate back. The changes made in this section will be lost.";
        QTest::newRow("close mid-way") << "close mid-way"
                                       << "You are in the middle of a report creation, Do you want to close it now";
        QTest::newRow("delete") << "delete"
                                << "Do you want to Delete this report";
        QTest::newRow("import") << "import"
                                << "Do you want to import a report.";
    }

    void messagesOfTheWindow()
    {
        QFETCH(QString, step);
        QFETCH(QString, text);
        // One stored definition makes the window open on page 0, gives the taken name and the
        // report to delete, and is the single row that must still be there at the end.
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        QCOMPARE(designer.tabMain->currentIndex(), 0);
        // Walks to the sub-total page with one viewed field, so that what is refused there is the
        // name or heading and not an empty design. A failed check inside leaves the lambda, not
        // the test.
        const auto toSubTotals = [&](const QString &name, const QString &heading) {
            startDesign(designer, QStringLiteral("Sales"), name, heading);
            tick(designer, QStringLiteral("BillAmt"), View);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
            QCOMPARE(designer.tabMain->currentIndex(), 3);
        };

        if (step == QLatin1String("no name") || step == QLatin1String("no heading")) {
            // Left empty and never entered, so that nothing fills them.
            const bool noName = step == QLatin1String("no name");
            // Just one of the two is empty in each case. The walk itself passes without a message;
            // it is the click on Finish that brings the refusal.
            toSubTotals(noName ? QString() : QStringLiteral("Shop"), noName ? QStringLiteral("Shop") : QString());
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        } else if (step == QLatin1String("preview of nothing")) {
            startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Shop"), QStringLiteral("Shop"));
            QTest::mouseClick(designer.fieldPage->cmdPreview, Qt::LeftButton);
        } else if (step == QLatin1String("nothing viewed")) {
            startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Shop"), QStringLiteral("Shop"));
            // A tick in Input alone is enough to get past the field page, but a report needs a
            // viewed column: Finish refuses and returns from page 3 to page 2, as the page check
            // below expects.
            tick(designer, QStringLiteral("Party"), Input);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
            QCOMPARE(designer.tabMain->currentIndex(), 3);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        } else if (step == QLatin1String("name taken")) {
            // The Next inside startDesign is refused, so the wizard is still on page 1 and nothing
            // more has to be clicked.
            startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Fee Dues"), QStringLiteral("Shop"));
        } else if (step == QLatin1String("show a type")) {
            // A top-level item is a report type and has no definition behind it to run.
            designer.trvMain->setCurrentItem(designer.trvMain->topLevelItem(0));
            QTest::mouseClick(designer.cmdShow, Qt::LeftButton);
        } else if (step == QLatin1String("back from sub-totals")) {
            toSubTotals(QStringLiteral("Shop"), QStringLiteral("Shop"));
            // Queued before the click, because the question is asked and answered while the click
            // is being handled.
            messages().answer(ui::MsgResult::No);
            QTest::mouseClick(designer.cmdBack, Qt::LeftButton);
        } else if (step == QLatin1String("close mid-way")) {
            QTest::mouseClick(designer.cmdNew, Qt::LeftButton);
            messages().answer(ui::MsgResult::No);
            QTest::keyClick(designer.txtReportName, Qt::Key_Escape);
        } else if (step == QLatin1String("delete")) {
            designer.trvMain->setCurrentItem(definitionNode(designer, QStringLiteral("Fee Dues")));
            messages().answer(ui::MsgResult::No);
            QTest::keyClick(designer.trvMain, Qt::Key_Delete);
        } else if (step == QLatin1String("import")) {
            // The question comes before the file is chosen, so with No as the answer no path has
            // to be queued.
            messages().answer(ui::MsgResult::No);
            QTest::mouseClick(designer.cmdImport, Qt::LeftButton);
        }
        QCOMPARE(messages().takeTexts(), QStringList{text});
        QVERIFY(messages().allAnswersUsed());
        // Must hold before designer is used again: it is a plain reference and would dangle had
        // the answer closed the window.
        QVERIFY(window);

        // Nothing was stored or removed, and the window stays where the message left it.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblReports")), 1);
        QVERIFY(reportIdOf(company(), QStringLiteral("Fee Dues")) > 0);
        // Where each step ends. The test for "no " has a space at the end, so it takes in the
        // missing name and heading, on page 3, but not "nothing viewed", which is caught further
        // up and belongs to page 2. Whatever is not listed stayed on page 0.
        const int page = designer.tabMain->currentIndex();
        if (step == QLatin1String("nothing viewed") || step == QLatin1String("preview of nothing"))
            QCOMPARE(page, 2);
        else if (step == QLatin1String("name taken") || step == QLatin1String("close mid-way"))
            QCOMPARE(page, 1);
        else if (step.startsWith(QLatin1String("no ")) || step == QLatin1String("back from sub-totals"))
            QCOMPARE(page, 3);
        else
            QCOMPARE(page, 0);
    }

    // A group denied creating, editing or deleting on the designer's key is told so by the
    // rights check, and the definitions stay as they were.
    void rightsOfTheGroup_data()
    {
        // The withheld letter goes into the rights text of the clerk and also chooses the branch
        // in the test: N for creating, E for editing, D for deleting.
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << "N"
                             << "User Permission denied for Creating New.";
        QTest::newRow("edit") << "E"
                              << "User Permission denied for Updation.";
        QTest::newRow("delete") << "D"
                                << "User Permission denied for Deletion.";
    }

    void rightsOfTheGroup()
    {
        QFETCH(QString, withheld);
        QFETCH(QString, text);
        // Stored and read back before the clerk logs in, so the definition does not depend on the
        // rights under test.
        const qint64 id = storeDefinition(company(), QStringLiteral("Fee Dues"));
        const StoredRow before = storedRow(company(), QStringLiteral("Fee Dues"));
        // For N the text becomes "Report Designer|N|><": the window's key, the letter withheld and
        // the closing marks. Opening the window is not withheld, so the refusal has to come from
        // the action itself.
        test::logInAsClerk(Designer + u'|' + withheld + QStringLiteral("|><"));
        frmReportDesigner &designer = open();
        QVERIFY(designer.isVisible());

        if (withheld == QLatin1String("D")) {
            designer.trvMain->setCurrentItem(definitionNode(designer, QStringLiteral("Fee Dues")));
            QTest::keyClick(designer.trvMain, Qt::Key_Delete);
        } else if (withheld == QLatin1String("N")) {
            // The whole wizard is walked through to Finish. Just one message may come out of it,
            // and the row count shows that nothing was stored.
            startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Shop"), QStringLiteral("Shop"));
            tick(designer, QStringLiteral("Party"), View);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        } else {
            clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
            QTest::mouseClick(designer.cmdEdit, Qt::LeftButton);
            // The heading is changed so that a save slipping through would show up in the texts
            // compared below. Three clicks on Next lead from page 1 over 2 and 3 to saving.
            designer.txtHeading->clear();
            QTest::keyClicks(designer.txtHeading, QStringLiteral("Dues of the term"));
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
            QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        }
        QCOMPARE(messages().takeTexts(), QStringList{text});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblReports")), 1);
        // The same id as well as the same texts: a definition removed and written again would
        // carry the old texts under a new id.
        QCOMPARE(reportIdOf(company(), QStringLiteral("Fee Dues")), id);
        QCOMPARE(storedRow(company(), QStringLiteral("Fee Dues")).texts, before.texts);
    }

    // Off the first page a close (its button or Esc) asks first; on it, never.
    void closeAsksOnlyMidWay()
    {
        // Needed for the second half: with a definition present the reopened window starts on page
        // 0, where closing asks nothing.
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        QTest::mouseClick(designer.cmdNew, Qt::LeftButton);
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(designer.txtReportName, Qt::Key_Escape);
        QCOMPARE(messages().takeTexts().size(), 1);
        QVERIFY(designer.isVisible());
        messages().answer(ui::MsgResult::Yes);
        QTest::keyClick(designer.txtReportName, Qt::Key_Escape);
        QCOMPARE(messages().takeTexts().size(), 1);
        // Waited for, since the window may be destroyed a little after the key is handled. From
        // here on designer must not be used, which is why the second half has a reference of its
        // own.
        QTRY_VERIFY(!window);

        frmReportDesigner &again = open();
        QCOMPARE(again.tabMain->currentIndex(), 0);
        QTest::mouseClick(again.cmdClose, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        QTRY_VERIFY(!window);
    }

    // With nothing designed yet the window opens on a new design, Back and Next in view.
    void noDefinitionsOpensOnTheTypePage()
    {
        frmReportDesigner &designer = open();
        // A type without definitions gets no node of its own, although the type list on page 1
        // still offers it.
        QCOMPARE(designer.trvMain->topLevelItemCount(), 0);
        QCOMPARE(designer.tabMain->currentIndex(), 1);
        QVERIFY(designer.cmdBack->isVisible());
        QVERIFY(designer.cmdNext->isVisible());
        QCOMPARE(designer.cmdNext->text(), QStringLiteral("Next>>"));
        QVERIFY(!designer.cmdWeb->isVisible());
    }

    // Names and headings keep letters, digits and spaces; an empty one starts as the type or
    // the name as the user enters it.
    void nameAndHeadingTyping()
    {
        // With no definition stored the window is already on page 1, so the type can be chosen
        // without clicking New.
        frmReportDesigner &designer = open();
        chooseType(designer, QStringLiteral("Purchase"));
        designer.txtReportName->setFocus();
        QTRY_COMPARE(designer.txtReportName->text(), QStringLiteral("Purchase"));
        // Cleared while the box has the focus. The default is filled in on entering the box, so it
        // does not come back between this line and the typing.
        designer.txtReportName->clear();
        // Typed key by key, because it is keystrokes that are being filtered: the comma, the
        // exclamation mark and the brackets are dropped, the two spaces and the digits stay.
        QTest::keyClicks(designer.txtReportName, QStringLiteral("Fee, Dues! (2026)"));
        QCOMPARE(designer.txtReportName->text(), QStringLiteral("Fee Dues 2026"));
        // An empty heading takes the name and not the type: the name was changed from Purchase
        // above, so the two can be told apart.
        designer.txtHeading->setFocus();
        QTRY_COMPARE(designer.txtHeading->text(), QStringLiteral("Fee Dues 2026"));
        designer.txtHeading->clear();
        QTest::keyClicks(designer.txtHeading, QStringLiteral("Term-1; dues'"));
        QCOMPARE(designer.txtHeading->text(), QStringLiteral("Term1 dues"));
    }

    // Enter goes on to the next field and Shift+Enter back, in the name boxes as in the query
    // parts, which are single long lines.
    void enterMovesBetweenFields()
    {
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        // A widget reports the focus only in an active window, so the test waits for activation
        // before any of the focus checks.
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        // The page is set directly, without New, so that no type list drops open and takes the
        // keys.
        designer.tabMain->setCurrentIndex(1);
        designer.txtReportName->setFocus();
        QTRY_VERIFY(designer.txtReportName->hasFocus());
        QTest::keyClick(designer.txtReportName, Qt::Key_Return);
        QTRY_VERIFY(designer.txtHeading->hasFocus());
        QTest::keyClick(designer.txtHeading, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(designer.txtReportName->hasFocus());

        designer.tabMain->setCurrentIndex(4);
        designer.txtQuery->setFocus();
        QTRY_VERIFY(designer.txtQuery->hasFocus());
        QTest::keyClick(designer.txtQuery, Qt::Key_Return);
        QTRY_VERIFY(designer.txtSubQuery->hasFocus());
        // In an ordinary text box Return would break the line. Here the key must move on and leave
        // no line feed behind in the query.
        QVERIFY(!designer.txtQuery->toPlainText().contains(u'\n'));
        QTest::keyClick(designer.txtSubQuery, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(designer.txtQuery->hasFocus());
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // The type list keeps the fields while its type stays; another type starts them afresh.
    void anotherTypeEmptiesTheFields()
    {
        frmReportDesigner &designer = open();
        startDesign(designer, QStringLiteral("Sales"), QStringLiteral("Shop"), QStringLiteral("Shop"));
        tick(designer, QStringLiteral("Party"), View);
        // Going back from page 2 keeps the fields and asks nothing, as the empty message list at
        // the end confirms; the question about lost changes belongs to the way back from page 3.
        QTest::mouseClick(designer.cmdBack, Qt::LeftButton);
        QCOMPARE(designer.tabMain->currentIndex(), 1);
        // The type is the same as before, so the fields must survive, and the tick on Party is
        // looked for again after Next.
        chooseType(designer, QStringLiteral("Sales"));
        QVERIFY(designer.fieldPage->HasFields());
        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QVERIFY(ticked(designer, QStringLiteral("Party"), View));
        QTest::mouseClick(designer.cmdBack, Qt::LeftButton);
        chooseType(designer, QStringLiteral("Purchase"));
        QVERIFY(!designer.fieldPage->HasFields());
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // A definition goes out as an archive and comes back under a new id; brought in again
    // while it is there, it is refused with the designer's own words and nothing is added.
    void exportAndImport()
    {
        const qint64 id = storeDefinition(company(), QStringLiteral("Fee Dues"));
        const StoredRow exported = storedRow(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("dues.rdf"));
        designer.trvMain->setCurrentItem(definitionNode(designer, QStringLiteral("Fee Dues")));
        // Export adds its own ending to the chosen path: dues.rdf becomes dues.rdf.zip, which is
        // the name the later imports have to use.
        dialogs().answer(chosen);
        QTest::mouseClick(designer.cmdExport, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(QFile::exists(chosen + QStringLiteral(".zip")));

        // Removed behind the window's back, so its tree still shows the old entry; the check of
        // the tree after the import is backed up by the query for the id.
        company().execute(QStringLiteral("DELETE FROM tblReports"));
        // Takes up an id before the import. Even if numbering started again in the emptied table,
        // the old id would be gone, and the imported report has to get a new one.
        storeDefinition(company(), QStringLiteral("Other"));
        // One click uses both answers, the Yes to the question and then the path, so both have to
        // be queued before it.
        messages().answer(ui::MsgResult::Yes);
        dialogs().answer(chosen + QStringLiteral(".zip"));
        QTest::mouseClick(designer.cmdImport, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Do you want to import a report.")});
        const qint64 imported = reportIdOf(company(), QStringLiteral("Fee Dues"));
        QVERIFY(imported > 0 && imported != id);
        QCOMPARE(storedRow(company(), QStringLiteral("Fee Dues")).texts, exported.texts);
        QVERIFY(definitionNode(designer, QStringLiteral("Fee Dues")));

        messages().answer(ui::MsgResult::Yes);
        dialogs().answer(chosen + QStringLiteral(".zip"));
        QTest::mouseClick(designer.cmdImport, Qt::LeftButton);
        QCOMPARE(
            messages().takeTexts(),
            (QStringList{QStringLiteral("Do you want to import a report."),
                         QStringLiteral("This report is already included. please delete the report and try again")}));
        // Other and the report imported the first time; the refused second import added no row.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblReports")), 2);

        // A file that is no archive at all is told as the archive routine tells it.
        const QString notAnArchive = folder.filePath(QStringLiteral("notes.zip"));
        QFile notes(notAnArchive);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Report notes, not a report file");
        // Closed before the import, so that the text has been written to the disk when the
        // designer reads the file.
        notes.close();
        messages().answer(ui::MsgResult::Yes);
        dialogs().answer(notAnArchive);
        QTest::mouseClick(designer.cmdImport, Qt::LeftButton);
        // Read before takeTexts, which starts the record of messages afresh.
        QCOMPARE(messages().shown().last().icon(), int(ui::MsgCritical));
        QCOMPARE(messages().takeTexts(),
                 (QStringList{QStringLiteral("Do you want to import a report."),
                              QStringLiteral("Please Zip the backup file using winzip. Not a zip archive")}));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblReports")), 2);
        QVERIFY(definitionNode(designer, QStringLiteral("Fee Dues")));
        QVERIFY(dialogs().allAnswersUsed());
    }

    // The query parts on the last page are an administrator's to edit, but a designed report
    // only reads: a part turned into a DELETE is refused and removes nothing.
    void editedQueryCannotChangeData()
    {
        withSales();
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        designer.tabMain->setCurrentIndex(4);
        // The stored parts are emptied so that nothing but the two typed pieces makes up the
        // statement.
        for (QTextEdit *box : {designer.txtQuery, designer.txtTable, designer.txtGroupBy, designer.txtOrderBy})
            box->clear();
        QTest::keyClicks(designer.txtQuery, QStringLiteral("DELETE"));
        // The space in front keeps DELETE and FROM apart when the parts are put together.
        QTest::keyClicks(designer.txtTable, QStringLiteral(" FROM tblSales"));
        designer.tabMain->setCurrentIndex(0);
        QTest::mouseClick(designer.cmdShow, Qt::LeftButton);
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        // Just the word read is looked for, in any case, so the rest of the message may be worded
        // differently.
        QVERIFY2(shown.first().contains(QStringLiteral("read"), Qt::CaseInsensitive), qPrintable(shown.first()));
        // The four sales of the books are all still there, so the refusal came before any row was
        // removed.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblSales")), 4);
    }

    // The query parts are an administrator's to edit. Anyone else, though allowed the designer,
    // finds them read-only, and Show runs what the field grid builds whatever the boxes were
    // made to hold: the users' names and password hashes stay out of the report. The
    // administrator's edit runs as typed.
    void onlyAnAdministratorRunsEditedParts_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator") << true;
        QTest::newRow("clerk with the designer's rights") << false;
    }

    void onlyAnAdministratorRunsEditedParts()
    {
        QFETCH(bool, administrator);
        withSales();
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        // Logged in before the window opens, so that the query boxes are set up for the clerk.
        // Without this the test runs as the school's own user, who counts as an administrator
        // here.
        if (!administrator)
            test::logInAsClerkHolding({Designer});
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        designer.tabMain->setCurrentIndex(4);
        // Kept before the boxes are touched; at the end the clerk's query box must hold this text
        // again.
        const QString built = designer.txtQuery->toPlainText();
        const std::pair<QTextEdit *, QString> edits[] = {{designer.txtQuery, QStringLiteral(" Select UserName, pwd")},
                                                         {designer.txtTable, QStringLiteral(" from tblUserMaster")},
                                                         {designer.txtGroupBy, QString()},
                                                         {designer.txtOrderBy, QString()}};
        for (const auto &[box, text] : edits) {
            QCOMPARE(box->isReadOnly(), !administrator);
            box->setFocus();
            // For the clerk these keys must have no effect: a read-only box ignores them and keeps
            // its text. For the administrator they replace it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        QCOMPARE(designer.txtQuery->toPlainText(), administrator ? QStringLiteral(" Select UserName, pwd") : built);
        // Read-only stops the user's keys but not setPlainText, so this puts the text into the
        // boxes all the same and leaves the decision to Show.
        if (!administrator) {
            // However the text got there, it is not what runs.
            for (const auto &[box, text] : edits)
                box->setPlainText(text);
        }
        designer.tabMain->setCurrentIndex(0);
        QTest::mouseClick(designer.cmdShow, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        const ui::FlexGrid &report = *frmAccDisplay::Shared()->msgDetails;
        // The server folds the names of an edited select to its own case.
        const QStringList headings{report.textMatrix(0, 1).toUpper(), report.textMatrix(0, 2).toUpper()};
        if (administrator) {
            QCOMPARE(headings, (QStringList{QStringLiteral("USERNAME"), QStringLiteral("PWD")}));
            // A row of the user table, which shows that the administrator's own select was run and
            // not the one built from the fields.
            QVERIFY(reportRow(report, {QStringLiteral("ADMIN")}) > 0);
        } else {
            QCOMPARE(headings, (QStringList{QStringLiteral("INVNO"), QStringLiteral("PARTY")}));
            QCOMPARE(reportRow(report, {QStringLiteral("ADMIN")}), -1);
            QVERIFY(reportRow(report, {QStringLiteral("S-2"), QStringLiteral("O'BRIEN")}) > 0);
            // Running the clerk's report has put the built query back over the text forced into
            // the box.
            QCOMPARE(designer.txtQuery->toPlainText(), built);
        }
    }

    // Edit replaces the loaded definition under its own id: its own name passes the name check,
    // another type empties the fields, and the row stored is the new design.
    void editingKeepsTheDefinitionsId()
    {
        const qint64 id = storeDefinition(company(), QStringLiteral("Fee Dues"));
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        QTest::mouseClick(designer.cmdEdit, Qt::LeftButton);
        QCOMPARE(designer.tabMain->currentIndex(), 1);
        // Edit keeps the name, so Next below must not refuse it as taken although tblReports holds
        // it: the row that has it is the one being edited.
        chooseType(designer, QStringLiteral("Purchase"));
        QVERIFY(!designer.fieldPage->HasFields());
        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QCOMPARE(designer.tabMain->currentIndex(), 2);
        tick(designer, QStringLiteral("Party"), View);
        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QTest::mouseClick(designer.cmdNext, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());

        // One row with the old id means that the row was updated, not joined or replaced by a new
        // one.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblReports")), 1);
        QCOMPARE(reportIdOf(company(), QStringLiteral("Fee Dues")), id);
        const StoredRow stored = storedRow(company(), QStringLiteral("Fee Dues"));
        // Places 2 and 3 of StoredColumns are ReportType and SelectFields. value() gives an empty
        // text if the row is missing, where at() would go out of range. InvNo, viewed in the old
        // design, is gone.
        QCOMPARE(stored.texts.value(2), QStringLiteral("Purchase"));
        QCOMPARE(stored.texts.value(3), QStringLiteral(",Party"));
    }

    // Preview runs the design as the field page holds it: captions as typed, and no condition
    // of page 0 applies, so every sale is listed.
    void previewRunsTheDesignAsTyped()
    {
        withSales();
        // Party is made a condition so that page 0 has something to filter by, which the preview
        // must then leave aside.
        storeDefinition(company(), QStringLiteral("Fee Dues"), {QStringLiteral("Party")});
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        designer.tabMain->setCurrentIndex(2);
        QTest::mouseClick(designer.fieldPage->cmdPreview, Qt::LeftButton);

        // Guarded and tested for null first, since the shared report window exists only once a
        // report has been shown.
        const QPointer<frmAccDisplay> report = frmAccDisplay::Shared();
        QVERIFY(report && report->isVisible());
        const ui::FlexGrid &grid = *report->msgDetails;
        // Column 0 is not one of the report's fields, so the first viewed field is in column 1.
        // The captions keep their own case here, unlike the capitals that Show gives.
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("InvNo"));
        QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Party"));
        for (const QString &party : {QStringLiteral("ARUN"), QStringLiteral("O'BRIEN"), QStringLiteral("MEERA")})
            QVERIFY2(reportRow(grid, {party}) > 0, qPrintable(party));
        // The heading alone, without the separator that Show adds even when no condition is filled
        // in.
        QCOMPARE(report->windowTitle(), QStringLiteral("Fee Dues"));
        QVERIFY(messages().texts().isEmpty());
    }

    // A date condition is asked with the two pickers, which start on the working month; the
    // dates picked are the report's period and its caption.
    void dateConditionThroughThePickers()
    {
        withSales();
        // VchDate is asked for but not viewed: a field can filter a report without being one of
        // its columns.
        storeDefinition(company(), QStringLiteral("Fee Dues"), {QStringLiteral("VchDate")});
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        ui::FlexGrid &conditions = *designer.msgwhere;
        QVERIFY(conditions.isVisible());
        QCOMPARE(conditions.textMatrix(1, 0), QStringLiteral("VchDate"));
        // A date condition uses both value columns of the grid, the start in 1 and the end in 2.
        // The period offered runs from the first of the month to the 15th, not to the month's end.
        QCOMPARE(conditions.textMatrix(1, 1), QStringLiteral("01-Sep-2026"));
        QCOMPARE(conditions.textMatrix(1, 2), QStringLiteral("15-Sep-2026"));

        clickCell(conditions, 1, 1);
        QTRY_VERIFY(designer.dtpFrom->isVisible());
        QVERIFY(designer.dtpTo->isVisible());
        QVERIFY(!designer.cboValue->isVisible());
        // Each picker writes its date into its own cell at once, in the grid's text form: 1 June
        // 2026 is shown as 01-Jun-2026. Both cells are checked before the report is run.
        designer.dtpFrom->setDate(QDate(2026, 6, 1));
        clickCell(conditions, 1, 2);
        designer.dtpTo->setDate(QDate(2026, 6, 30));
        QCOMPARE(conditions.textMatrix(1, 1), QStringLiteral("01-Jun-2026"));
        QCOMPARE(conditions.textMatrix(1, 2), QStringLiteral("30-Jun-2026"));

        // F6 runs the report from inside the picker, as it does from the tree and from the value
        // list in the first test.
        QTest::keyClick(designer.dtpTo, Qt::Key_F6);
        QCOMPARE(messages().takeTexts(), QStringList());
        frmAccDisplay *display = frmAccDisplay::Shared();
        QCOMPARE(display->windowTitle(), QStringLiteral("Fee Dues :- From : 01-Jun-2026 - 30-Jun-2026"));
        QCOMPARE(designer.lblInputcaption->text(), QStringLiteral("From : 01-Jun-2026 - 30-Jun-2026"));
        ui::FlexGrid &report = *display->msgDetails;
        // S-1 and S-2 fall in June and stay; S-3 lies outside the period picked and must be left
        // out.
        QVERIFY(reportRow(report, {QStringLiteral("S-1")}) > 0);
        QVERIFY(reportRow(report, {QStringLiteral("S-2")}) > 0);
        QCOMPARE(reportRow(report, {QStringLiteral("S-3")}), -1);

        // Esc leaves the picker, not the window.
        QTest::keyClick(designer.dtpTo, Qt::Key_Escape);
        // Checked first, because designer is used right after and would be dangling had Esc closed
        // the window. The date picked before stays in the cell.
        QVERIFY(window);
        QVERIFY(!designer.dtpTo->isVisible());
        QCOMPARE(conditions.textMatrix(1, 2), QStringLiteral("30-Jun-2026"));
    }

    // A cost-centre condition is a check list of the cost centres the user may see: the ticked
    // ones filter the report, and a right click gives every entry the tick of the current one.
    void costCentrePickList()
    {
        withSales();
        storeDefinition(company(), QStringLiteral("Fee Dues"), {QStringLiteral("CCName")});
        // The clerk is kept from one cost centre but given the designer's rights, so whatever is
        // missing below is due to the barred centre. It comes before open(), as the list is built
        // for the user logged in.
        ReportSchool::logInBarredFrom({Hostel}, {Designer});
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        QListWidget *list = designer.lstCostCentre;
        QVERIFY(list->isVisible());
        QCOMPARE(designer.lblCostCentre->text(), QStringLiteral("CCName"));
        // The cost centre is the one condition of this definition and has a list of its own, so
        // there is nothing for the condition grid to show.
        QVERIFY(!designer.msgwhere->isVisible());
        // Compared as a whole and in order: the barred centre must be absent, and the test takes
        // entry 1 for ANNEXE afterwards.
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        QCOMPARE(offered,
                 (QStringList{QStringLiteral("<main>"), QStringLiteral("ANNEXE"), QStringLiteral("TRANSPORT")}));

        QListWidgetItem *annexe = list->item(1);
        list->setCurrentItem(annexe);
        // Space turns the tick of the current item over, so the item is made current first and
        // starts out unticked.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(annexe->checkState(), Qt::Checked);
        QTest::mouseClick(designer.cmdShow, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        frmAccDisplay *display = frmAccDisplay::Shared();
        ui::FlexGrid &report = *display->msgDetails;
        // The one sale of the three that belongs to the ticked cost centre; S-1 belongs to another
        // and drops out.
        QVERIFY(reportRow(report, {QStringLiteral("S-3")}) > 0);
        QCOMPARE(reportRow(report, {QStringLiteral("S-1")}), -1);
        QCOMPARE(display->windowTitle(), QStringLiteral("Fee Dues :- CCName : 'ANNEXE'"));

        // The entry clicked is the ticked one, so the others all become ticked. The same click on
        // an unticked entry would clear the list.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(annexe).center());
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        QTest::mouseClick(designer.cmdShow, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        for (const char *invoice : {"S-1", "S-2", "S-3"})
            QVERIFY2(reportRow(report, {QString::fromLatin1(invoice)}) > 0, invoice);
        // Every entry ticked still does not mean every sale: the barred centre is not on the list,
        // and its sale must stay out.
        QCOMPARE(reportRow(report, {QStringLiteral("S-4")}), -1);
    }

    // A user kept from a cost centre sees none of its sales in a designed report.
    void barredCostCentresStayOut()
    {
        withSales();
        // No cost centre is asked for in this definition, so nothing the user enters filters the
        // sales; leaving S-4 out has to come from the login's rights alone.
        storeDefinition(company(), QStringLiteral("Fee Dues"));
        ReportSchool::logInBarredFrom({Hostel}, {Designer});
        frmReportDesigner &designer = open();
        clickNode(designer, definitionNode(designer, QStringLiteral("Fee Dues")));
        QTest::mouseClick(designer.cmdShow, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        ui::FlexGrid &report = *frmAccDisplay::Shared()->msgDetails;
        for (const char *invoice : {"S-1", "S-2", "S-3"})
            QVERIFY2(reportRow(report, {QString::fromLatin1(invoice)}) > 0, invoice);
        QCOMPARE(reportRow(report, {QStringLiteral("S-4")}), -1);
    }
};

// The class is declared in a source file and not in a header, so the code that moc generates for
// Q_OBJECT has to be included here, below the class.
TAVRIN_REGISTER_TEST(FrmReportDesignerTest)

#include "tst_frmreportdesigner.moc"
