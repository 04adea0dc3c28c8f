/*
 * Checks the helpers that fill, sort, copy, select in and export the shell's lists, grids and
 * trees. The database tests build small tables in a ShellFixture's company, run a helper on a real
 * widget and compare the widget's contents and the messages shown. Type words in the list view's
 * column keys link several of the tests: FillControl writes them, SortListViewColumn picks its
 * comparison by them, and the export test sets them by hand beside the cells it expects. Workbooks
 * are checked by unzipping the written file and reading its XML with the small parsers defined
 * first.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "ZipEntry.h"

#include "shell/AppContext.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/ListHelpers.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/office/XlsxWriter.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// A list view of two columns: the row text, then one typed column holding the given texts.
void fillTypedList(QTreeWidget &list, const QString &kind, const QStringList &texts)
{
    // Clearing removes the rows but keeps the header item, so a list can be filled again with
    // another kind.
    list.clear();
    list.setColumnCount(2);
    list.headerItem()->setData(0, Qt::UserRole, QStringLiteral("1Text"));
    // A column key is the one-based column number followed by a type word, such as "2Float". An
    // empty kind leaves just "2", a column without a type.
    list.headerItem()->setData(1, Qt::UserRole, QStringLiteral("2") + kind);
    for (int i = 0; i < texts.size(); ++i)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("row%1").arg(i), texts.at(i)}));
}

// Reads the top-level rows from top to bottom, so the result shows the order a sort left them in.
// The column is zero-based here, while SortListViewColumn counts from one.
QStringList columnTexts(const QTreeWidget &list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

// Works on its own copy, so the caller can still compare against the original order afterwards.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The list belongs to the parent widget. Each item adds itself to the list through its constructor
// and keeps its id in Qt::UserRole, where ListToCsv finds it.
QListWidget *idList(QWidget *parent, const QList<int> &ids)
{
    auto *list = new QListWidget(parent);
    // Several items must be able to stay selected together; single selection would drop the first
    // when the second is set.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int id : ids) {
        auto *item = new QListWidgetItem(QStringLiteral("Item %1").arg(id), list);
        item->setData(Qt::UserRole, id);
    }
    return list;
}

void createListingTable(db::Connection &cn)
{
    db::createTableIfMissing(cn,
                             {QStringLiteral("tblListTest"),
                              {{QStringLiteral("ItemID"), db::ColumnType::Id, true},
                               {QStringLiteral("ItemName"), db::ColumnType::Text},
                               {QStringLiteral("VchDate"), db::ColumnType::Date},
                               {QStringLiteral("Amount"), db::ColumnType::Real},
                               {QStringLiteral("Qty"), db::ColumnType::Integer},
                               {QStringLiteral("SortNumber"), db::ColumnType::Integer}},
                              {QStringLiteral("ItemID")}});
    // The three records cover the gaps: 12 is complete, 17 has no date or amount, and 20 has no
    // name. The name of 12 holds an apostrophe and a percent sign, which must come through
    // unchanged.
    cn.execute(QStringLiteral("INSERT INTO tblListTest (ItemID, ItemName, VchDate, Amount, Qty, SortNumber) VALUES "
                              "(12, ?, ?, 1234.5, 3, 1), (17, 'Bravo', NULL, NULL, 4, 2), (20, NULL, ?, 5, 5, 3)"),
               {QStringLiteral("O'Brien 100%"), QDate(2024, 3, 5), QDate(2024, 4, 1)});
}

// The parent column's type decides which kind of tree a test builds: an integer holds the parent's
// id, a text holds the whole path up to the root.
void createCategoryTable(db::Connection &cn, const QString &table, db::ColumnType parentType)
{
    db::createTableIfMissing(cn,
                             {table,
                              {{QStringLiteral("GroupID"), db::ColumnType::Id, true},
                               {QStringLiteral("GroupName"), db::ColumnType::Text},
                               {QStringLiteral("ParentRef"), parentType}},
                              {QStringLiteral("GroupID")}});
}

// Lists a node and then its children, depth first, with two spaces for each level. A node three
// levels down is indented by six, so comparing the lines checks both order and nesting.
QStringList treeLines(const QTreeWidgetItem *node, int depth = 0)
{
    QStringList lines{QString(depth * 2, u' ') + node->text(0)};
    for (int i = 0; i < node->childCount(); ++i)
        lines += treeLines(node->child(i), depth + 1);
    return lines;
}

// A cell of the sheet's XML by its reference ("C5"): its attributes and its value.
struct SheetCell
{
    QString type; // the t= attribute; empty for a number or a date
    QString value;
    // Position in the style sheet's cellXfs list; it stays 0 when the cell has no s= attribute.
    int style = 0;
};

// Walks through the cells until the reference matches. It tells an absent cell by the type
// "missing" instead of failing, so a test can also check that a cell was not written.
SheetCell sheetCell(const QString &sheet, const QString &ref)
{
    // A cell is either self-closing or holds content up to its end tag. For <c r="C5"
    // s="2"><v>7</v></c> the captures are the reference, the attributes, the rest, and <v>7</v>; a
    // self-closing cell leaves the last one empty.
    static const QRegularExpression cellPattern(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(/>|>(.*?)</c>)"));
    for (auto it = cellPattern.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch cell = it.next();
        if (cell.captured(1) != ref)
            continue;
        const QString attributes = cell.captured(2);
        SheetCell found;
        found.type = QRegularExpression(QStringLiteral("t=\"([^\"]*)\"")).match(attributes).captured(1);
        found.style = QRegularExpression(QStringLiteral("s=\"([0-9]+)\"")).match(attributes).captured(1).toInt();
        found.value = QRegularExpression(QStringLiteral("<v>(.*)</v>")).match(cell.captured(4)).captured(1);
        return found;
    }
    return {QStringLiteral("missing"), {}, 0};
}

// The number format of a cell style: the workbook's own, or the spreadsheet's built-in one.
QString numberFormatOfStyle(const QString &styles, int style)
{
    // Only the cellXfs block counts, because cellStyleXfs holds xf elements too and would shift
    // the numbering. The dot has to match line breaks in case the block runs over several lines.
    const QString cellXfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*)</cellXfs>"),
                                               QRegularExpression::DotMatchesEverythingOption)
                                .match(styles)
                                .captured(1);
    // A cell's style number is the position of its xf in this list: s="2" means the third one.
    QStringList xfs;
    for (auto it = QRegularExpression(QStringLiteral("<xf [^>]*>")).globalMatch(cellXfs); it.hasNext();)
        xfs.append(it.next().captured(0));
    // An index past the end comes back as a readable text, so the failed comparison names the
    // style and at() is not called out of range.
    if (style >= xfs.size())
        return QStringLiteral("no style %1").arg(style);
    const QString id = QRegularExpression(QStringLiteral("numFmtId=\"([0-9]+)\"")).match(xfs.at(style)).captured(1);
    // Built-in formats have fixed ids and need no numFmt entry in the file, so the few used here
    // are listed by hand.
    static const QMap<QString, QString> builtIn{
        {"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"3", "#,##0"}, {"4", "#,##0.00"}};
    if (builtIn.contains(id))
        return builtIn.value(id);
    // Other ids are looked up among the workbook's own formats. An id found in neither place gives
    // an empty text, which matches no expected format.
    return QRegularExpression(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id))
        .match(styles)
        .captured(1);
}

} // namespace

class ListHelpersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the texts in a mixed order and the order one ascending sort must leave.
    void typedSort_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ascending");
        // Amounts that round to the same whole number still stand in their own order.
        QTest::newRow("float by value") << "Float" << QStringList{"10.40", "100", "", "10.20", "9.5"}
                                        << QStringList{"", "9.5", "10.20", "10.40", "100"};
        // The values are -12, 999.99 and 1234.50: "(-)" marks a negative amount and the grouping
        // commas do not count. Compared as text, "1,234.50" would come before "999.99".
        QTest::newRow("grouped amounts") << "Float" << QStringList{"1,234.50", "(-)12.00", "999.99"}
                                         << QStringList{"(-)12.00", "999.99", "1,234.50"};
        // As text, "12" and "1200" would both come before "3".
        QTest::newRow("whole numbers") << "Numeric" << QStringList{"12", "3", "1200", "0"}
                                       << QStringList{"0", "3", "12", "1200"};
        QTest::newRow("dates: blank first, non-dates last")
            << "Date" << QStringList{"05-Mar-2024", "n/a", "", "01-Jan-2023", "12-Feb-2024"}
            << QStringList{"", "01-Jan-2023", "12-Feb-2024", "05-Mar-2024", "n/a"};
    }

    void typedSort()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ascending);
        QTreeWidget list;
        fillTypedList(list, kind, texts);
        // The sort key starts at the first column, so clicking the second one begins ascending.
        // The next two clicks turn the order over and back again.
        SortListViewColumn(list, 2);
        QCOMPARE(columnTexts(list, 1), ascending);
        SortListViewColumn(list, 2);
        QCOMPARE(columnTexts(list, 1), reversed(ascending));
        SortListViewColumn(list, 2);
        QCOMPARE(columnTexts(list, 1), ascending);
    }

    void sortKeyAndOrder()
    {
        QTreeWidget list;
        // The second column reads 2, 1, 3, and the first is set to 20, 10, 30 below, so both
        // columns rank the rows alike and only the direction can differ.
        fillTypedList(list, QStringLiteral("Numeric"), {"2", "1", "3"});
        list.headerItem()->setData(0, Qt::UserRole, QStringLiteral("1Numeric"));
        list.topLevelItem(0)->setText(0, QStringLiteral("20"));
        list.topLevelItem(1)->setText(0, QStringLiteral("10"));
        list.topLevelItem(2)->setText(0, QStringLiteral("30"));
        // The first column is the sort key until another is clicked: its first click descends.
        SortListViewColumn(list, 1);
        QCOMPARE(columnTexts(list, 0), (QStringList{"30", "20", "10"}));
        SortListViewColumn(list, 2);
        // Moving to another typed column starts ascending again, although the list stood in
        // descending order.
        QCOMPARE(columnTexts(list, 1), (QStringList{"1", "2", "3"}));

        // Text columns flip the order at every click, whichever column; the first click descends.
        QTreeWidget texts;
        fillTypedList(texts, QStringLiteral("Text"), {"beta", "Alpha", "gamma"});
        SortListViewColumn(texts, 2);
        // A text column descends on its first click even though it is not the first column, unlike
        // the typed column above.
        QCOMPARE(columnTexts(texts, 1), (QStringList{"gamma", "beta", "Alpha"}));
        SortListViewColumn(texts, 2);
        QCOMPARE(columnTexts(texts, 1), (QStringList{"Alpha", "beta", "gamma"}));

        // A column without a type word is left as it is.
        fillTypedList(texts, QString(), {"b", "a"});
        SortListViewColumn(texts, 2);
        QCOMPARE(columnTexts(texts, 1), (QStringList{"b", "a"}));
    }

    void fillControl()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        createListingTable(cn);
        globalSettings().AmountFormat = QStringLiteral("#,##0.00");
        QWidget window;

        // Combo box: item data from the first field, records without a text skipped.
        auto *combo = new QComboBox(&window);
        combo->addItem(QStringLiteral("old"));
        const QString names = QStringLiteral("SELECT ItemID, ItemName FROM tblListTest WHERE Qty >= ? ORDER BY ItemID");
        // The result counts the records read, not the items added: three records match, but 20 has
        // no name, so the box holds two. The item "old" is gone.
        QCOMPARE(FillControl(combo, cn, names, {3}), 3);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->itemText(0), QStringLiteral("O'Brien 100%"));
        QCOMPARE(combo->itemData(0).toLongLong(), 12);
        QCOMPARE(combo->itemData(1).toLongLong(), 17);
        // With the last flag set the box is not cleared first. Records 17 and 20 are read and only
        // 17 has a name, so two items become three.
        QCOMPARE(FillControl(combo, cn, names, {4}, false, true), 2);
        QCOMPARE(combo->count(), 3);
        // A query that finds nothing still empties the box.
        QCOMPARE(FillControl(combo, cn, names, {99}), 0);
        QCOMPARE(combo->count(), 0);

        auto *box = idList(&window, {});
        QCOMPARE(FillControl(box, cn, names, {3}), 3);
        QCOMPARE(box->count(), 2);
        // A list box gets its first item selected, as the combo box gets its first item made
        // current.
        QVERIFY(box->item(0)->isSelected());

        // Flex grid: heading, two records, one empty row.
        auto *grid = new ui::FlexGrid(&window);
        QCOMPARE(FillControl(grid, cn,
                             QStringLiteral("SELECT ItemID, ItemName AS \"Item Name \", Qty FROM tblListTest "
                                            "WHERE ItemID IN (?, ?) ORDER BY ItemID"),
                             {17, 20}),
                 2);
        QCOMPARE(grid->rows(), 4);
        // Three fields make four columns, so the grid has one more column than the query.
        QCOMPARE(grid->cols(), 4);
        // The alias ends in a blank, which the heading must not show.
        QCOMPARE(grid->textMatrix(0, 1), QStringLiteral("Item Name"));
        QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("Bravo"));
        // A missing value is spelled out in the grid, whereas the combo box skips the record and
        // the list view shows an empty text.
        QCOMPARE(grid->textMatrix(2, 1), QStringLiteral("<NULL>"));
        QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("5"));
        QCOMPARE(grid->textMatrix(3, 0), QString());

        // List view: column keys carry the sort kind, rows the record id and position.
        auto *view = new QTreeWidget(&window);
        QCOMPARE(FillControl(view, cn,
                             QStringLiteral("SELECT ItemID, ItemName, VchDate, Amount, Qty, SortNumber "
                                            "FROM tblListTest ORDER BY ItemID"),
                             {}, true),
                 3);
        // Six fields make five columns, because ItemID goes into the row keys instead of a column
        // of its own.
        QCOMPARE(view->columnCount(), 5);
        // Field names as the engine gives them (PostgreSQL folds unquoted names to lower case).
        QCOMPARE(view->headerItem()->text(1).toLower(), QStringLiteral("vchdate"));
        // The type word follows the field's type: a date gives Date, a real number Float and an
        // integer Numeric.
        QCOMPARE(ListColumnKey(*view, 0), QStringLiteral("1Text"));
        QCOMPARE(ListColumnKey(*view, 1), QStringLiteral("2Date"));
        QCOMPARE(ListColumnKey(*view, 2), QStringLiteral("3Float"));
        QCOMPARE(ListColumnKey(*view, 3), QStringLiteral("4Numeric"));
        // The fifth column is SortNumber; it is filled but kept out of sight.
        QVERIFY(view->isColumnHidden(4));
        // A row key is the record id, "Key" and the one-based row position, so record 20 in the
        // third row becomes "20Key3".
        QCOMPARE(ListItemKey(*view, 0), QStringLiteral("12Key1"));
        QCOMPARE(ListItemKey(*view, 2), QStringLiteral("20Key3"));
        QCOMPARE(view->topLevelItem(0)->text(1), QStringLiteral("05-Mar-2024"));
        // The stored 1234.5 is shown through AmountFormat, which adds the grouping comma and the
        // second decimal.
        QCOMPARE(view->topLevelItem(0)->text(2), QStringLiteral("1,234.50"));
        QVERIFY(view->topLevelItem(0)->textAlignment(2) & Qt::AlignRight);
        QCOMPARE(view->topLevelItem(1)->text(1), QString());
        QCOMPARE(view->topLevelItem(1)->text(2), QString());
        QCOMPARE(view->topLevelItem(2)->text(0), QString());
        QCOMPARE(view->topLevelItem(2)->text(3), QStringLiteral("5"));
        // A company without stored decimals: the amounts keep their paise, as FormatAmount shows them.
        globalSettings().AmountFormat.clear();
        QCOMPARE(FillControl(view, cn,
                             QStringLiteral("SELECT ItemID, ItemName, Amount FROM tblListTest WHERE ItemID = ?"), {12}),
                 1);
        QCOMPARE(view->topLevelItem(0)->text(1), QStringLiteral("1234.50"));
        QCOMPARE(FillControl(view, cn,
                             QStringLiteral("SELECT ItemID, ItemName, VchDate, Amount, Qty, SortNumber "
                                            "FROM tblListTest ORDER BY ItemID")),
                 3);
        // The filled list sorts by its keys.
        SortListViewColumn(*view, 2);
        // The first click on the date column ascends by date with the blank first. As text,
        // "01-Apr-2024" would come before "05-Mar-2024".
        QCOMPARE(columnTexts(*view, 1), (QStringList{"", "05-Mar-2024", "01-Apr-2024"}));

        // A text box is left alone; a failing query is shown and reads nothing.
        QLineEdit text(&window);
        // Both calls return 0, so the message is what tells an unsupported control from a failed
        // query.
        QCOMPARE(FillControl(&text, cn, names, {3}), 0);
        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(FillControl(combo, cn, QStringLiteral("SELECT Nothing FROM tblNoSuchTable")), 0);
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
    }

    // A master's pick list fills a box as a query does: a row without a name left out, the
    // first one chosen; a failed read is shown and leaves the box as it was, a lost connection
    // is opened again and read once more, and inside a save the failure ends the save.
    void fillControlFromAReader()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        QWidget window;
        // The reader ignores its connection and returns fixed entries, of which the one with id 4
        // has no name.
        const PickListReader centres = [](db::Connection &) {
            return QList<PickEntry>{{3, QStringLiteral("ANNEXE")}, {4, QString()}, {5, QStringLiteral("HOSTEL")}};
        };

        auto *combo = new QComboBox(&window);
        combo->addItem(QStringLiteral("old"));
        // Here too the result counts all the entries read, while the box gets only the two with a
        // name.
        QCOMPARE(FillControl(combo, cn, centres), 3);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->itemText(1), QStringLiteral("HOSTEL"));
        QCOMPARE(combo->itemData(1).toLongLong(), 5);
        auto *box = idList(&window, {9});
        QCOMPARE(FillControl(box, cn, centres, ListProgress::Shown), 3);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->item(0)->data(Qt::UserRole).toLongLong(), 3);
        // The old item with id 9 has been replaced, and only the first new item is selected.
        QCOMPARE(box->selectedItems(), QList<QListWidgetItem *>{box->item(0)});
        QLineEdit text(&window);
        QCOMPARE(FillControl(&text, cn, centres), 0);
        QVERIFY(fixture.messages.shown().isEmpty());

        const PickListReader failing = [](db::Connection &) -> QList<PickEntry> {
            throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("no such table: tblCostCentre"));
        };
        QCOMPARE(FillControl(combo, cn, failing), 0);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("no such table: tblCostCentre")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
        // The two items of the earlier filling are still there, so the box is not cleared before
        // the read has succeeded.
        QCOMPARE(combo->count(), 2);

        // Counts the calls to show that the reader runs a second time after the lost connection.
        int reads = 0;
        const PickListReader lostOnce = [&reads, &centres](db::Connection &open) {
            // Only the first call fails; the second returns the same entries as the plain reader,
            // so the filling ends with the usual 3.
            if (++reads == 1)
                throw db::DbError(db::ErrorKind::ConnectionLost, QStringLiteral("server closed the connection"));
            return centres(open);
        };
        QCOMPARE(FillControl(box, cn, lostOnce), 3);
        QCOMPARE(reads, 2);
        QCOMPARE(fixture.messages.texts().last(), QStringLiteral("Connection Restablished"));
        QVERIFY(cn.isOpen());

        // Earlier messages stay in the list, so their number is kept and must not grow during the
        // save.
        const qsizetype told = fixture.messages.shown().size();
        // An open transaction changes how a failure is handled: the same reader that gave 0 and a
        // message above must now throw.
        db::Transaction save(cn);
        QVERIFY_THROWS_EXCEPTION(db::DbError, FillControl(combo, cn, failing));
        QCOMPARE(fixture.messages.shown().size(), told);
    }

    // Inside a save a list that cannot be read ends the save: FillControl throws and tells
    // nothing (the save's window does), and the save's own row is gone.
    void insideASaveAFailedListEndsTheSave()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        createListingTable(cn);
        // Counted before the save, so that the check at the end does not depend on how many
        // records the helper inserts.
        const int before = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblListTest")).toInt();
        QComboBox combo;
        combo.addItem(QStringLiteral("kept"));
        try {
            // The transaction lives inside the try block, so its destructor has run by the time
            // the checks after the catch look at the connection.
            db::Transaction save(cn);
            cn.execute(QStringLiteral("INSERT INTO tblListTest (ItemID, ItemName) VALUES (99, 'saved')"));
            FillControl(&combo, cn, QStringLiteral("SELECT Nothing FROM tblNoSuchTable"));
            save.commit();
            // Reached only if FillControl returned normally and the save was committed.
            QFAIL("the save went on after its list failed");
        } catch (const db::DbError &) {
        }
        QVERIFY(fixture.messages.shown().isEmpty());
        // Leaving the block without a commit has ended the transaction and taken record 99 back
        // with it.
        QVERIFY(!cn.inTransaction());
        QCOMPARE(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblListTest")).toInt(), before);
        // The failed query left the item "kept" in the box.
        QCOMPARE(combo.count(), 1);
    }

    void listToCsv()
    {
        QWidget window;
        QListWidget *list = idList(&window, {3, 7, 12, 5});
        // With false the function reads: it returns the selected ids in list order. With true it
        // selects from the given text and returns an empty text.
        QCOMPARE(ListToCsv(*list, false), QString());
        // Membership, not order: 7,3 selects both 3 and 7; an unknown id does not stop the rest.
        QCOMPARE(ListToCsv(*list, true, QStringLiteral("7,3,99")), QString());
        QCOMPARE(ListToCsv(*list, false), QStringLiteral("3,7"));
        // Selecting adds to what is already selected: 3 and 7 stay, and 5 comes last because it
        // stands last in the list.
        ListToCsv(*list, true, QStringLiteral("5"));
        QCOMPARE(ListToCsv(*list, false), QStringLiteral("3,7,5"));
        // A blank text is the exception: it adds nothing and clears the whole selection.
        ListToCsv(*list, true, QStringLiteral("  "));
        QCOMPARE(ListToCsv(*list, false), QString());

        // The right button spreads the current item's selection over the whole list.
        list->setCurrentRow(1, QItemSelectionModel::Select);
        // The left button changes nothing, so only 7 is still selected.
        ApplySelectionToAll(Qt::LeftButton, *list);
        QCOMPARE(ListToCsv(*list, false), QStringLiteral("7"));
        ApplySelectionToAll(Qt::RightButton, *list);
        QCOMPARE(ListToCsv(*list, false), QStringLiteral("3,7,12,5"));
        // With the current item deselected, the same right click now clears the whole list.
        list->item(1)->setSelected(false);
        ApplySelectionToAll(Qt::RightButton, *list);
        QCOMPARE(ListToCsv(*list, false), QString());
    }

    void listSelectionSetting()
    {
        test::TestInstall install;
        globalSettings().SettingsAppName = QStringLiteral("TESTCO");
        QWidget window;
        QListWidget *list = idList(&window, {3, 7, 12});
        QString value = QStringLiteral("12,3");
        // Nothing is selected in the list at this point, so what is stored is the text passed in
        // and not the list's own selection.
        ListSelectionSetting(*list, QStringLiteral("frmFeesReport"), QStringLiteral("Classes"), true, value);
        QCOMPARE(sys::GetSetting(QStringLiteral("TESTCO"), QStringLiteral("Settings\\frmFeesReport"),
                                 QStringLiteral("Classes")),
                 QStringLiteral("12,3"));
        QString restored;
        // Restoring works in two ways at once: the stored text comes back through the last
        // argument, and the matching items get selected.
        ListSelectionSetting(*list, QStringLiteral("frmFeesReport"), QStringLiteral("Classes"), false, restored);
        QCOMPARE(restored, QStringLiteral("12,3"));
        // The stored text says "12,3", but the selection is read back in list order.
        QCOMPARE(ListToCsv(*list, false), QStringLiteral("3,12"));
        restored = QStringLiteral("stale");
        // Nothing was stored under this form, so the argument must be overwritten with an empty
        // text and not keep its old value.
        ListSelectionSetting(*list, QStringLiteral("frmOther"), QStringLiteral("Classes"), false, restored);
        QCOMPARE(restored, QString());
        // Emptied again so that the name does not carry over into tests that run later.
        globalSettings().SettingsAppName.clear();
    }

    void categoryTreeById()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        const QString table = QStringLiteral("tblCategoryTest");
        createCategoryTable(cn, table, db::ColumnType::Integer);
        // Two top-level siblings share the name of the last sibling: each keeps its subtree.
        cn.execute(
            QStringLiteral("INSERT INTO tblCategoryTest (GroupID, GroupName, ParentRef) VALUES "
                           "(1, 'Assets', 0), (2, 'Zinc', 0), (3, 'Cash', 1), (4, 'Zinc', 0), "
                           "(5, 'Bank', 2), (6, 'Petty', 3), (7, 'Stock', 4), (8, '<none>', 0), (9, 'Lost', 8)"));
        QTreeWidget tree;
        mdlCategory::CategoryImages images;
        QPixmap pixel(4, 4);
        // Three images are enough for choosing them by depth.
        for (int i = 0; i < 3; ++i)
            images.icons.append(QIcon(pixel));
        QVERIFY(mdlCategory::FillCategoryTree(tree, cn, table, QStringLiteral("GroupID"), QStringLiteral("GroupName"),
                                              QStringLiteral("ParentRef"), QStringLiteral("Groups"),
                                              QStringLiteral("12583104"), QStringLiteral(",0,"),
                                              QStringLiteral("<NONE>"), &images, true));
        QCOMPARE(tree.topLevelItemCount(), 1);
        const QTreeWidgetItem *root = tree.topLevelItem(0);
        QCOMPARE(treeLines(root),
                 (QStringList{"Groups", "  Assets", "    Cash", "      Petty", "  Zinc", "    Bank", "  Zinc",
                              "    Stock"}));
        // The colour arrives as the decimal text 12583104, which is 0xC000C0: red and blue at 0xC0
        // and no green.
        QCOMPARE(root->foreground(0).color(), QColor(0xc0, 0, 0xc0));
        // In a tree joined by id, a node's key is its record id followed by "Key".
        QCOMPARE(mdlCategory::CategoryNodeKey(root->child(0)), QStringLiteral("1Key"));
        QCOMPARE(mdlCategory::CategoryNodeKey(root->child(0)->child(0)), QStringLiteral("3Key"));
        // Image numbers count from one. From the root down they run 1, 2, 3 and then 2 again for
        // "Petty" at the third level.
        QCOMPARE(root->data(0, mdlCategory::CategoryImageRole).toInt(), 1);
        QCOMPARE(root->child(0)->data(0, mdlCategory::CategoryImageRole).toInt(), 2);
        QCOMPARE(root->child(1)->data(0, mdlCategory::CategoryImageRole).toInt(), 2);
        QCOMPARE(root->child(0)->child(0)->data(0, mdlCategory::CategoryImageRole).toInt(), 3);
        QCOMPARE(root->child(0)->child(0)->child(0)->data(0, mdlCategory::CategoryImageRole).toInt(), 2);

        // A fixed child image needs one image; images by depth need two.
        images.icons.resize(1);
        QVERIFY(!mdlCategory::FillCategoryTree(tree, cn, table, QStringLiteral("GroupID"), QStringLiteral("GroupName"),
                                               QStringLiteral("ParentRef"), QStringLiteral("Groups"),
                                               QStringLiteral("0"), QStringLiteral(",0,"), QStringLiteral("<NONE>"),
                                               &images, false));
        // The refused call leaves the tree empty instead of keeping the earlier nodes.
        QCOMPARE(tree.topLevelItemCount(), 0);
        // This number counts from one as well, so 1 names the single image left.
        images.childImage = 1;
        QVERIFY(mdlCategory::FillCategoryTree(tree, cn, table, QStringLiteral("GroupID"), QStringLiteral("GroupName"),
                                              QStringLiteral("ParentRef"), QStringLiteral("Groups"),
                                              QStringLiteral("0"), QStringLiteral(",0,"), QStringLiteral("<NONE>"),
                                              &images, false));
        QCOMPARE(tree.topLevelItem(0)->child(1)->data(0, mdlCategory::CategoryImageRole).toInt(), 1);

        // Identifiers are checked before any SQL runs.
        QVERIFY(!mdlCategory::FillCategoryTree(tree, cn, table, QStringLiteral("GroupID; DROP TABLE x"),
                                               QStringLiteral("GroupName"), QStringLiteral("ParentRef"),
                                               QStringLiteral("Groups"), QStringLiteral("0"), QStringLiteral(",0,"),
                                               QStringLiteral("<NONE>"), nullptr, true));
        // One message in all: the refused identifier was reported, while the refusal for too few
        // images was silent.
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
    }

    void categoryTreeByPath()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        const QString table = QStringLiteral("tblPathTest");
        // The text column holds the path from the parent up to the root. In ",10,2,0," the parent
        // is 10, its parent is 2, and 0 is the top.
        createCategoryTable(cn, table, db::ColumnType::Text);
        cn.execute(
            QStringLiteral("INSERT INTO tblPathTest (GroupID, GroupName, ParentRef) VALUES "
                           "(2, 'Debtors', ',0,'), (10, 'Customers', ',2,0,'), (11, 'Zeta Traders', ',10,2,0,'), "
                           "(12, 'Alpha Branch', ',11,10,2,0,'), (13, 'Beta', ',10,2,0,'), (14, 'Other', ',0,')"));
        QTreeWidget tree;
        QVERIFY(mdlCategory::FillCategoryTree(tree, cn, table, QStringLiteral("GroupID"), QStringLiteral("GroupName"),
                                              QStringLiteral("ParentRef"), QStringLiteral("All"), QStringLiteral("0"),
                                              QStringLiteral(",0,"), QStringLiteral("<NONE>"), nullptr, true));
        // Children hang under the node whose own id and path make up their ParentRef: Customers
        // has id 10 and path ",2,0,", so rows with ",10,2,0," belong to it.
        QCOMPARE(treeLines(tree.topLevelItem(0)),
                 (QStringList{"All", "  Debtors", "    Customers", "      Beta", "      Zeta Traders",
                              "        Alpha Branch", "  Other"}));
        // In a tree joined by path, the key is the path the node's children carry, not the id with
        // "Key".
        QCOMPARE(mdlCategory::CategoryNodeKey(tree.topLevelItem(0)->child(0)->child(0)), QStringLiteral(",10,2,0,"));

        // The customers' subtree by a filter: a row whose parent sorts after it still finds it.
        QVERIFY(mdlCategory::FillCategoryTree(
            tree, cn, table, QStringLiteral("GroupID"), QStringLiteral("GroupName"), QStringLiteral("ParentRef"),
            QStringLiteral("Customers"), QStringLiteral("0"), QStringLiteral(",10,2,0,"), QStringLiteral("<NONE>"),
            nullptr, true, db::Where().contains(QStringLiteral("ParentRef"), QStringLiteral(",10,2,"))));
        // The filter finds 11, 12 and 13 but not Customers itself, whose path is ",2,0,". That
        // node comes from the root name and root key passed in.
        QCOMPARE(treeLines(tree.topLevelItem(0)),
                 (QStringList{"Customers", "  Beta", "  Zeta Traders", "    Alpha Branch"}));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void fitAndCopyGrids()
    {
        ui::FlexGrid grid;
        grid.setCols(3);
        // FitGridColumns keeps 27 pixels back, so 400 are left for the columns.
        grid.resize(400 + 27, 200);
        grid.setColWidth(0, 50);
        grid.setColWidth(1, 0);
        grid.setColWidth(2, 150);
        // The widths add up to 200, so each is doubled to fill 400: 50 becomes 100 and 150 becomes
        // 300. A column of width zero stays hidden.
        FitGridColumns(grid);
        QCOMPARE(grid.colWidth(0), 100);
        QCOMPARE(grid.colWidth(1), 0);
        QCOMPARE(grid.colWidth(2), 300);

        ui::FlexGrid source;
        source.setRows(5);
        source.setCols(3);
        // Column 2 holds one value of each sort: a heading, a positive number, zero, a word and a
        // negative number.
        const QStringList amounts{"Amount", "12.5", "0", "abc", "-3"};
        for (int r = 0; r < 5; ++r) {
            source.setTextMatrix(r, 0, QStringLiteral("r%1").arg(r));
            source.setTextMatrix(r, 2, amounts.at(r));
            source.setRowData(r, 100 + r);
        }
        source.setColData(2, 42);
        ui::FlexGrid destination;
        destination.setRows(2);
        destination.setTextMatrix(0, 0, QStringLiteral("kept"));
        // With a check column of 2, only rows with a number other than zero there are copied: rows
        // 1 and 4. They keep their row numbers, the rows between stay blank, and the heading row
        // is not touched.
        CopyGrid(source, destination, 2, 0);
        QCOMPARE(destination.rows(), 5);
        QCOMPARE(destination.cols(), 3);
        QCOMPARE(destination.textMatrix(0, 0), QStringLiteral("kept"));
        QCOMPARE(destination.textMatrix(1, 0), QStringLiteral("r1"));
        QCOMPARE(destination.rowData(1), 101);
        QCOMPARE(destination.textMatrix(2, 0), QString());
        QCOMPARE(destination.textMatrix(3, 0), QString());
        QCOMPARE(destination.textMatrix(4, 2), QStringLiteral("-3"));
        QCOMPARE(destination.colData(2), 42);
        // With 0 no column is checked, so the heading row and the row with "abc" are copied as
        // well.
        CopyGrid(source, destination, 0, 0);
        QCOMPARE(destination.textMatrix(0, 0), QStringLiteral("r0"));
        QCOMPARE(destination.textMatrix(3, 2), QStringLiteral("abc"));
    }

    void exportList()
    {
        // The checks read the workbook through the unzip program, so the test is skipped where it
        // is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is needed to read the workbook back");
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        QTemporaryDir dir;
        QTreeWidget list;
        list.setColumnCount(0);
        // A list without columns gives no workbook, and the empty path tells the caller so.
        QCOMPARE(ListViewToExcel(list, QStringLiteral("Empty"), QDate(2024, 4, 1), QDate(2025, 3, 31)), QString());
        list.setColumnCount(4);
        list.setHeaderLabels(
            {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Qty")});
        const QStringList keys{QStringLiteral("1Text"), QStringLiteral("2Date"), QStringLiteral("3Float"),
                               QStringLiteral("4Numeric")};
        for (int c = 0; c < keys.size(); ++c)
            list.headerItem()->setData(c, Qt::UserRole, keys.at(c));
        // The three rows mix grouped and plain amounts, a negative one, blanks, and words in the
        // date and number columns, so each rule of the conversion is met at least once.
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{"O'Brien & <Sons>", "05-Mar-2024", "1,234.50", "3"}));
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{"Bravo", "", "7.00", ""}));
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{"0042", "not yet", "(-)12,34,567.5", "n/a"}));
        const QString path = dir.filePath(QStringLiteral("fees.xlsx"));
        QCOMPARE(ListViewToExcel(list, QStringLiteral("Fees Receipt"), QDate(2024, 4, 1), QDate(2025, 3, 31), path),
                 path);
        // A finished workbook is opened once, and under the same path that was returned.
        QCOMPARE(dialogs.openedDocuments(), QStringList{path});
        QVERIFY(messages.shown().isEmpty());

        const QString strings = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY2(strings.contains(QStringLiteral("Fees Receipt From:01/04/24 To:31/03/25")), qPrintable(strings));
        // An apostrophe may stand in XML text as itself or as an entity, so either form is
        // accepted.
        QVERIFY(strings.contains(QStringLiteral("O'Brien &amp; &lt;Sons&gt;"))
                || strings.contains(QStringLiteral("O&apos;Brien &amp; &lt;Sons&gt;")));
        const QString sheet = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        // The title in row 2 spans all four columns of the list.
        QVERIFY2(sheet.contains(QStringLiteral("<mergeCell ref=\"A2:D2\"/>")), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("r=\"A4\"")));
        // The three records fill rows 5 to 7, so nothing may follow in row 8.
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A8\"")));
        const QString book = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/workbook.xml")));
        // The sheet is named after the period alone, with hyphens because a sheet name cannot hold
        // slashes.
        QVERIFY2(book.contains(QStringLiteral("name=\" (01-04-24-31-03-25)\"")), qPrintable(book));

        // Amounts, counts and dates are numbers and dates of the workbook, shown as the list
        // showed them; texts, blanks and what is no number or date stay as they are.
        const QString styles = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/styles.xml")));
        struct Expected
        {
            // The type is the cell's t= attribute: "s" for a shared text and empty for a number or
            // date. A null value is not compared, since a text cell holds only an index into the
            // shared strings.
            const char *ref;
            const char *type;
            const char *value;
            const char *format;
        };
        // Dates are stored as day numbers: 5 March 2024 is 45356. The number format follows the
        // text shown, so "7.00" gives two decimals without grouping, and "(-)12,34,567.5" becomes
        // -1234567.5 with one decimal.
        const Expected cells[] = {
            {"A5", "s", nullptr, "General"},  {"B5", "", "45356", "dd-mmm-yyyy"},
            {"C5", "", "1234.5", "#,##0.00"}, {"D5", "", "3", "0"},
            {"C6", "", "7", "0.00"},          {"A7", "s", nullptr, "General"},
            {"B7", "s", nullptr, "General"},  {"C7", "", "-1234567.5", "#,##0.0"},
            {"D7", "s", nullptr, "General"},
        };
        for (const Expected &expected : cells) {
            const SheetCell cell = sheetCell(sheet, QString::fromLatin1(expected.ref));
            QVERIFY2(cell.type == QLatin1String(expected.type), expected.ref);
            // Compared as numbers, because the same value can be written in more than one way.
            if (expected.value)
                QVERIFY2(cell.value.toDouble() == QString::fromLatin1(expected.value).toDouble(), expected.ref);
            QVERIFY2(numberFormatOfStyle(styles, cell.style) == QLatin1String(expected.format),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(expected.ref),
                                                             numberFormatOfStyle(styles, cell.style))));
        }
        // The column is of type Text, so "0042" keeps its leading zeros.
        QVERIFY(strings.contains(QStringLiteral("<t>0042</t>")));
        // An empty text writes no cell at all, not an empty one.
        QCOMPARE(sheetCell(sheet, QStringLiteral("B6")).type, QStringLiteral("missing"));

        // Without a path the workbook goes to a new temporary file.
        const QString temporary = ListViewToExcel(list, QStringLiteral("Fees"), QDate(2024, 4, 1), QDate(2025, 3, 31));
        QVERIFY(QFile::exists(temporary));
        QCOMPARE(dialogs.openedDocuments().size(), 2);
        // The temporary file lies outside the test's own directory, so it has to be removed by
        // hand.
        QFile::remove(temporary);

        // A file that cannot be written is said so, and nothing is opened.
        QCOMPARE(ListViewToExcel(list, QStringLiteral("Fees"), QDate(2024, 4, 1), QDate(2025, 3, 31),
                                 dir.filePath(QStringLiteral("missing/fees.xlsx"))),
                 QString());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon(), int(ui::MsgInformation));
        // Still two, from the two exports that succeeded.
        QCOMPARE(dialogs.openedDocuments().size(), 2);
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dates") << " (01/04/24-31/03/25)"
                               << " (01-04-24-31-03-25)";
        // Each forbidden character becomes one hyphen, so "]:" gives two in a row. The doubled
        // backslash is a single character in the name.
        QTest::newRow("reserved") << "a[b]:c*d?e\\f"
                                  << "a-b--c-d-e-f";
        // Spreadsheets refuse an apostrophe at either end of a sheet name.
        QTest::newRow("apostrophes") << "'quoted'"
                                     << "-quoted-";
        // Spreadsheets allow 31 characters in a sheet name, so the rest is cut off.
        QTest::newRow("long") << QString(40, u'x') << QString(31, u'x');
        QTest::newRow("empty") << ""
                               << "Sheet1";
    }

    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(office::XlsxWriter::safeSheetName(name), expected);
    }

    void comboKeys()
    {
        QWidget window;
        // The creation order of the three fields is also their tab order, which is how the test
        // knows where the focus must go.
        auto *before = new QLineEdit(&window);
        auto *combo = new QComboBox(&window);
        auto *after = new QLineEdit(&window);
        combo->setEditable(true);
        combo->setProperty("simpleCombo", true);
        combo->addItems({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Blueberry")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No item is current and "bl" is only typed text, so the item found below can come only
        // from the key handling.
        combo->setCurrentIndex(-1);
        combo->setEditText(QStringLiteral("bl"));
        combo->setFocus();
        QVERIFY(combo->hasFocus());
        // Enter takes the item that begins with the typed letters whatever their case, here
        // Blueberry and not Banana, and then moves to the next field.
        ListNavKeyDown(*combo, Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(combo->currentText(), QStringLiteral("Blueberry"));
        QVERIFY(after->hasFocus());
        combo->setFocus();
        ListNavKeyDown(*combo, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(before->hasFocus());
        // Going back with Shift+Enter leaves the chosen item as it was.
        QCOMPARE(combo->currentIndex(), 2);
    }
};

TAVRIN_REGISTER_TEST(ListHelpersTest)
#include "tst_listhelpers.moc"
