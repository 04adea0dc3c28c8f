/*
 * Drives the edit window as a user would, with clicks, keys and toolbar actions, and checks the
 * rows it lists, the messages it shows and what is left in the database. Before each test setUp
 * builds a new shell fixture, logs in, fills the explorer lists with a few kinds and stores four
 * working-day entries; tearDown takes the fixture away again. Small record windows made through
 * the registry take the place of real entry windows, and some note in static members what they
 * were asked to load. Message boxes are answered through the fixture, so an answer is queued
 * before the action that asks.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "ZipEntry.h"

#include "shell/AdvancedSearchGrid.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ExplorerLists.h"
#include "shell/HotKeys.h"
#include "shell/RecordWindow.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmEditWindow.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/frmPassword.h"
#include "shell/frmUserGroups.h"
#include "shell/frmUsers.h"
#include "shell/helpers/ListHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// A fixed working date keeps the listed period the same on whatever day the tests run. Entries
// dated 10 February 2026 fall inside the period first listed, and addMonths(-1) gives 10 January,
// which falls outside it.
const QDate Today(2026, 2, 10);
const qint64 WorkingDaysType = 1029;

void logInAsAdmin()
{
    test::logInAsAdmin();
    globalSettings().WorkingDate = Today;
}

void listKinds()
{
    ExplorerLists &lists = explorerLists();
    lists.allMasters = {QStringLiteral("Fees Head"), QStringLiteral("Subject"), QString()};
    // The bullet and blanks belong to the menu text; the window must show the bare name, Term
    // Days. The type's id sits at the same index in transactionIds, so the two lists have to grow
    // together.
    lists.transactions = {QStringLiteral(" \u2022 Term Days")};
    lists.transactionIds = {QString::number(WorkingDaysType)};
    lists.userAdmin = {QStringLiteral("User Group"), QStringLiteral("User"), QString()};
}

// Reads the top-level rows from top to bottom, so the result also carries the order shown.
// Children are left out: on the kind tree it returns just the texts of the roots.
QStringList column(const QTreeWidget &list, int index)
{
    QStringList values;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        values << list.topLevelItem(row)->text(index);
    return values;
}

// A voucher window that deletes working-day entries, and refuses one of them.
class FakeWorkingDays : public RecordWindow
{
public:
    FakeWorkingDays() : RecordWindow({.rightsKey = QStringLiteral("Term Days")}) { ++made; }
    // The registry makes the window, so a test has no instance to set up or ask; static members
    // carry the refused id in and the counts out. They outlast a test, which is why setUp resets
    // them.
    static inline qint64 refused = 0;
    static inline int made = 0;
    static inline QList<qint64> loaded;

protected:
    void clearEntry() override {}
    // Notes the id before looking it up, so a failed load is noted too. The load succeeds while
    // the table holds the id, so an entry already deleted gives false.
    bool loadEntry(qint64 refID) override
    {
        loaded << refID;
        return CompanyConnection()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM tblWorkingDays WHERE id = ?"), {refID})
                   .toInt()
            > 0;
    }
    bool loadVoucher(const VoucherLoad &request) override { return LoadWindow(request.refID, request.editMode); }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
    void deleteEntry(db::Transaction &) override
    {
        // The row is deleted first and the exception comes after it, so a refused entry survives
        // only if the caller rolls the transaction back. For refused = 2 the tests expect id 2 to
        // be still stored.
        CompanyConnection().execute(QStringLiteral("DELETE FROM tblWorkingDays WHERE id = ?"), {RecordId()});
        if (RecordId() == refused)
            throw std::runtime_error("The entry is marked in the register.");
    }
};

// A master window that notes what it was opened for.
class FakeFeeHead : public RecordWindow
{
public:
    FakeFeeHead() : RecordWindow({.rightsKey = QStringLiteral("Fees Head")}) { setObjectName(WindowFeeHead); }
    static inline QList<qint64> loaded;

protected:
    // A new entry has no id, so it is noted as 0. After an edit of 41 followed by New, loaded
    // holds 41, 0.
    void clearEntry() override { loaded << 0; }
    bool loadEntry(qint64 refID) override
    {
        loaded << refID;
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

// A master window whose save renames the head it was opened on.
class RenamingFeeHead : public RecordWindow
{
public:
    RenamingFeeHead() : RecordWindow({.rightsKey = QStringLiteral("Fees Head")}) { setObjectName(WindowFeeHead); }
    using RecordWindow::cmdSave_Click;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    // Writes through the connection of the transaction it was given, so the new name is stored or
    // taken back with the rest of the save. RecordId() limits the change to the head the window
    // was opened on.
    void saveEntry(db::Transaction &transaction) override
    {
        transaction.connection().execute(QStringLiteral("UPDATE tblFees SET FeesName = 'Tuition Fee' WHERE FeesID = ?"),
                                         {RecordId()});
    }
    QWidget *keyField() const override { return nullptr; }
};

} // namespace

class FrmEditWindowTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

    // The order matters: company() reads through the fixture, so the fixture has to exist before
    // any row is written, and the lists are filled before a test creates its window.
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        logInAsAdmin();
        listKinds();
        setMasterDeleter({});
        company().execute(QStringLiteral("DELETE FROM tblFees"));
        db::insertRow(
            company(), QStringLiteral("tblVchType"),
            {{"VchTypeID", WorkingDaysType}, {"VchType", "Term Days"}, {"ParentID", 29}, {"ActiveStatus", 1}});
        // Entries 1 to 3 carry the working date and the entry added after them, 4, is a month
        // older. The period listed at first shows 1, 2, 3; a From date moved back brings in 4.
        for (int id : {1, 2, 3})
            db::insertRow(company(), QStringLiteral("tblWorkingDays"),
                          {{"id", id}, {"VchNo", id}, {"VchDate", Today}, {"VchtypeID", WorkingDaysType}});
        db::insertRow(company(), QStringLiteral("tblWorkingDays"),
                      {{"id", 4}, {"VchNo", 4}, {"VchDate", Today.addMonths(-1)}, {"VchtypeID", WorkingDaysType}});
        FakeWorkingDays::refused = 0;
        FakeWorkingDays::made = 0;
        FakeWorkingDays::loaded.clear();
        FakeFeeHead::loaded.clear();
        registerRecordWindow(WindowWorkingDays, [] { return new FakeWorkingDays; });
    }
    // The master deleter goes first, because one set by a test captures that test's local
    // variables by reference and must not be called after the test has returned.
    void tearDown() override
    {
        setMasterDeleter({});
        fixture.reset();
    }

    // Reads the ids from the table itself, whatever the window lists, so a test can tell a row
    // dropped from the screen from an entry deleted. Sorting by id gives a fixed order.
    QList<qint64> workingDays()
    {
        QList<qint64> ids;
        const db::Recordset rows = company().query(QStringLiteral("SELECT id FROM tblWorkingDays ORDER BY id"));
        for (int row = 0; row < rows.recordCount(); ++row)
            ids << rows.value(row, QStringLiteral("id")).toLongLong();
        return ids;
    }

private Q_SLOTS:
    // The tree holds the kinds under their three roots, the selector the same kinds flat.
    void kindsInTreeAndSelector()
    {
        frmEditWindow window;
        QCOMPARE(window.trvMain->topLevelItemCount(), 3);
        QCOMPARE(window.trvMain->topLevelItem(0)->text(0).trimmed(), QStringLiteral("Masters"));
        QCOMPARE(column(*window.trvMain, 0).size(), 3);
        QCOMPARE(window.trvMain->topLevelItem(1)->child(0)->text(0), QStringLiteral("Term Days"));
        QCOMPARE(window.trvMain->topLevelItem(2)->childCount(), 3);
        QStringList items;
        for (int index = 0; index < window.cboVchType->count(); ++index)
            items << window.cboVchType->itemText(index);
        QCOMPARE(items,
                 (QStringList{"Fees Head", "Subject", "================", "Term Days", "================", "User Group",
                              "User", "Bank Reconciliation", "Activity Monitor"}));
        QCOMPARE(window.cboVchType->itemData(3).toLongLong(), WorkingDaysType);
        QCOMPARE(window.lsvMain->headerItem()->text(0), QString());
        // The period's labels lead to their dates.
        QStringList buddies;
        for (const QLabel *label : window.findChildren<QLabel *>())
            if (label->buddy())
                buddies << label->text() + QLatin1Char('>') + label->buddy()->objectName();
        QVERIFY(buddies.contains(QStringLiteral("&From:>dtpFrom")));
        QVERIFY(buddies.contains(QStringLiteral("&To:>dtpTo")));
    }

    // The window is recorded among the recent windows as it opens.
    void openingIsRecorded()
    {
        globalSettings().ShowRecent = true;
        FillRecent();
        frmEditWindow window;
        FillRecent();
        QVERIFY(recentLists().captions.join(u'|').contains(QStringLiteral("EditWindow")));
    }

    // The selector lists the kind chosen in it; its separator lines list nothing.
    void selectorListsItsKind()
    {
        db::insertRow(company(), QStringLiteral("tblSubject"), {{"SubjectID", 7}, {"SubjectCode", "PHY"}});
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        window.cboVchType->setFocus();
        QTest::keyClick(window.cboVchType, Qt::Key_Down);
        QCOMPARE(window.cboVchType->currentText(), QStringLiteral("Subject"));
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"PHY"});
        // The second Down lands on the separator. The list must keep the subject already shown
        // instead of becoming empty, and the third Down then moves on to Term Days.
        QTest::keyClick(window.cboVchType, Qt::Key_Down);
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"PHY"});
        QTest::keyClick(window.cboVchType, Qt::Key_Down);
        QCOMPARE(window.cboVchType->currentText(), QStringLiteral("Term Days"));
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(window.trvMain->currentItem()->text(0), QStringLiteral("Term Days"));
    }

    // A voucher type lists its entries of the period; a tree click on a kind lists it.
    void voucherTypeListsItsPeriod()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavrin Edit Window Term Days"));
        // From now starts on 10 December 2025, so the period takes in entry 4 of 10 January 2026
        // as well; F8 lists with the new dates.
        window.dtpFrom->setDate(Today.addMonths(-2));
        QTest::keyClick(&window, Qt::Key_F8);
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3", "4"}));

        db::insertRow(company(), QStringLiteral("tblSubject"), {{"SubjectID", 7}, {"SubjectCode", "PHY"}});
        QTreeWidgetItem *subject = window.trvMain->topLevelItem(0)->child(1);
        window.trvMain->setFocus();
        // An item view receives mouse events in its viewport, and visualItemRect gives the row's
        // place in the viewport's coordinates.
        QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {},
                          window.trvMain->visualItemRect(subject).center());
        QCOMPARE(window.cboVchType->currentText(), QStringLiteral("Subject"));
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"PHY"});
    }

    // Three entries, one refused by its window: the other two go, the refused one stays
    // listed and stored, and the count is told.
    void deletingThreeVouchersOfWhichOneRefuses()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        // The refused id is set before Delete is pressed, and the entry is listed like the others.
        // It fails in the middle of the run: 1 goes, 2 throws, and 3 must still be tried.
        FakeWorkingDays::refused = 2;
        // One queued Yes has to do for all three entries, since the question is asked once for the
        // whole selection.
        fixture->messages.answer(ui::MsgResult::Yes);
        window.lsvMain->setFocus();
        QTest::keyClick(window.lsvMain, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.lsvMain, Qt::Key_Delete);
        const QStringList texts = fixture->messages.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), QStringLiteral("Are you sure to delete this Term Days entry"));
        QVERIFY2(texts.at(1).contains(QStringLiteral("marked in the register")), qPrintable(texts.at(1)));
        QCOMPARE(texts.at(2), QStringLiteral("Deleted 2 Term DaysOut of 3\r\n"));
        QCOMPARE(workingDays(), (QList<qint64>{2, 4}));
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"2"});
        // One window serves the whole run; a new one for each entry would give 3 here.
        QCOMPARE(FakeWorkingDays::made, 1);
    }

    // One entry gets no count; nothing deleted says so; No deletes nothing.
    void deletingOneVoucher_data()
    {
        QTest::addColumn<qint64>("refused");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<qint64>>("left");
        const QString ask = QStringLiteral("Are you sure to delete this Term Days entry");
        // QtTest runs the test once for each of these rows. Entry 4 stays in every expected result
        // because it is outside the listed period and cannot be picked.
        QTest::newRow("deleted") << qint64(0) << true << QStringList{ask} << QList<qint64>{2, 3, 4};
        QTest::newRow("refused") << qint64(
            1) << true << QStringList{ask, "The entry is marked in the register.", "Unable to delete Term Days (s). "}
                                 << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("not confirmed") << qint64(0) << false << QStringList{ask} << QList<qint64>{1, 2, 3, 4};
    }
    void deletingOneVoucher()
    {
        QFETCH(qint64, refused);
        QFETCH(bool, confirm);
        QFETCH(QStringList, texts);
        QFETCH(QList<qint64>, left);
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        FakeWorkingDays::refused = refused;
        fixture->messages.answer(confirm ? ui::MsgResult::Yes : ui::MsgResult::No);
        window.lsvMain->setCurrentItem(window.lsvMain->topLevelItem(0));
        window.ToolButton(QStringLiteral("Delete"))->trigger();
        QStringList shown = fixture->messages.texts();
        // The message may carry more text around the refusal, so it is cut down to the known
        // sentence before the lists are compared.
        for (QString &text : shown)
            if (text.contains(QLatin1String("marked")))
                text = QStringLiteral("The entry is marked in the register.");
        QCOMPARE(shown, texts);
        QCOMPARE(workingDays(), left);
        // The list shows entries 1 to 3 at first. If 1 is still stored, all three stay; if it was
        // deleted, 2 and 3 are left.
        QCOMPARE(window.lsvMain->topLevelItemCount(), left.contains(1) ? 3 : 2);
    }

    // The Advanced mode lists what the search finds; Delete takes the rows picked in its
    // result grid, not what the hidden list still holds selected.
    void advancedDeleteTakesTheResultGridsRows()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        // Leaves entry 1 selected in the list that the Advanced mode hides. If Delete still read
        // that list, entry 1 would go instead of 3.
        window.lsvMain->setCurrentItem(window.lsvMain->topLevelItem(0));
        window.ToolButton(QStringLiteral("Advanced"))->trigger();
        QVERIFY(window.mshg->isVisible());
        QVERIFY(!window.lsvMain->isVisible());
        QVERIFY(window.msgFields->isVisible());
        // The fresh search holds the working date: the entry of the month before is not found.
        QStringList found;
        // Grid row 0 is the heading, so results start at row 1. An empty last row follows them:
        // three results make five rows, and after one is deleted rows() is 4.
        for (int row = 1; row < window.mshg->rows(); ++row)
            found << window.mshg->textMatrix(row, 0);
        QCOMPARE(found, (QStringList{"1", "2", "3", ""}));
        window.mshg->setRow(3);
        fixture->messages.answer(ui::MsgResult::Yes);
        window.ToolButton(QStringLiteral("Delete"))->trigger();
        QCOMPARE(fixture->messages.texts(), QStringList{"Are you sure to delete this Term Days entry"});
        QCOMPARE(workingDays(), (QList<qint64>{1, 2, 4}));
        QCOMPARE(window.mshg->rows(), 4);

        // Advanced is a toggle; leaving it shows the plain list again, and that list must no
        // longer hold the entry deleted from the grid.
        window.ToolButton(QStringLiteral("Advanced"))->trigger();
        QVERIFY(window.lsvMain->isVisible());
        QVERIFY(!window.mshg->isVisible());
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2"}));
    }

    // A double click on a row of the Advanced mode's result grid edits that row's entry.
    void advancedResultRowOpensOnDoubleClick()
    {
        frmMDIMain main;
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        window.ToolButton(QStringLiteral("Advanced"))->trigger();
        QVERIFY(window.mshg->isVisible());
        QCOMPARE(window.mshg->textMatrix(2, 0), QStringLiteral("2"));
        // Grid row 2 is the table's row 1, under the heading; column 0 (the id) is hidden.
        const QPoint cell = window.mshg->visualRect(window.mshg->model()->index(1, 1)).center();
        QTest::mouseClick(window.mshg->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(window.mshg->viewport(), Qt::LeftButton, {}, cell);
        // The expected id is the one in the hidden column 0 of the clicked row. A single 2 also
        // shows that the click and the double click together loaded the entry once.
        QCOMPARE(FakeWorkingDays::loaded, QList<qint64>{2});
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // The Qel Search entry opens the first voucher type with the search run; the plain entry
    // lists it within the period.
    void preparedForTheSearch()
    {
        frmEditWindow window;
        window.show();
        // No kind has been chosen at this point, so PrepareFor must pick the voucher type itself,
        // switch the Advanced button on and run the search.
        window.PrepareFor(NavigationTarget::Purpose::AdvancedSearch);
        QVERIFY(window.ToolButton(QStringLiteral("Advanced"))->isChecked());
        QVERIFY(window.mshg->isVisible());
        QCOMPARE(window.mshg->textMatrix(1, 0), QStringLiteral("1"));
        // Result columns are 1800 twips wide, not 1800 pixels.
        QCOMPARE(window.mshg->colWidth(1), TwipsToPixels(1800));
        QCOMPARE(window.cboVchType->currentText(), QStringLiteral("Term Days"));
        window.PrepareFor(NavigationTarget::Purpose::PlainSearch);
        QVERIFY(!window.ToolButton(QStringLiteral("Advanced"))->isChecked());
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3"}));
    }

    // Class entries are not deleted from here.
    void classEntriesAreDeletedInTheirWindow()
    {
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{"VchTypeID", 1023}, {"VchType", "Term Class"}, {"ParentID", 23}, {"ActiveStatus", 1}});
        db::insertRow(company(), QStringLiteral("tblCourse"), {{"CourseID", 901}, {"CourseName", "BSc"}});
        db::insertRow(company(), QStringLiteral("tblClassMaster"),
                      {{"ClassID", 901}, {"ClassName", "BSc A"}, {"CourseID", 901}, {"VchtypeID", 1023}});
        ExplorerLists &lists = explorerLists();
        lists.transactions << QStringLiteral(" \u2022 Term Class");
        lists.transactionIds << QStringLiteral("1023");
        frmEditWindow window;
        window.DisplayEditData(QStringLiteral("Term Class"), 1023);
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"BSc A"});
        window.lsvMain->setCurrentItem(window.lsvMain->topLevelItem(0));
        // Yes is answered, so it is the rule for classes and not the user that stops the deletion;
        // the row stays listed.
        fixture->messages.answer(ui::MsgResult::Yes);
        window.ToolButton(QStringLiteral("Delete"))->trigger();
        QCOMPARE(fixture->messages.texts(),
                 (QStringList{"Are you sure to delete this Term Class entry",
                              "Please open the class and delete semester and class separately.",
                              "Unable to delete Term Class (s). "}));
        QCOMPARE(window.lsvMain->topLevelItemCount(), 1);
    }

    // A double-click or Enter on a kind opens its window for a new entry through the dispatcher.
    void kindNodeOpensANewEntry()
    {
        QStringList asked;
        // The handler is in force as long as navigation lives. asked is declared before it and so
        // is destroyed after it, which keeps the captured reference valid.
        const auto navigation = test::installNavigationHandler([&asked](const NavigationRequest &request) {
            // Each request becomes one string of key, selId, transMenu and isNew. The voucher kind
            // gives Term Days|1029|1|1; the master kind gives Fees Head|0|0|1, with 0 for both the
            // id and transMenu.
            asked << QStringLiteral("%1|%2|%3|%4")
                         .arg(request.key)
                         .arg(request.selId)
                         .arg(request.transMenu)
                         .arg(request.isNew);
        });
        frmEditWindow window;
        window.show();
        QTreeWidgetItem *voucher = window.trvMain->topLevelItem(1)->child(0);
        const QPoint at = window.trvMain->visualItemRect(voucher).center();
        // A double-click comes after the press of its first click.
        QTest::mousePress(window.trvMain->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.trvMain->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window.trvMain->viewport(), Qt::LeftButton, {}, at);
        window.trvMain->setCurrentItem(window.trvMain->topLevelItem(0)->child(0));
        QTest::keyClick(window.trvMain, Qt::Key_Return);
        QCOMPARE(asked, (QStringList{"Term Days|1029|1|1", "Fees Head|0|0|1"}));
    }

    // Export asks first; in the Advanced mode it writes what the result grid shows.
    void exportAsksAndWritesTheShownRows()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        fixture->messages.answer(ui::MsgResult::No);
        window.ToolButton(QStringLiteral("ExportToExcel"))->trigger();
        QCOMPARE(fixture->dialogs.openedDocuments().size(), 0);
        window.ToolButton(QStringLiteral("Advanced"))->trigger();
        fixture->messages.answer(ui::MsgResult::Yes);
        window.ToolButton(QStringLiteral("ExportToExcel"))->trigger();
        QCOMPARE(fixture->messages.texts(),
                 (QStringList{"Do you want to export the displayed data to 'Excel'.",
                              "Do you want to export the displayed data to 'Excel'."}));
        QCOMPARE(fixture->dialogs.openedDocuments().size(), 1);
        const QString book = fixture->dialogs.openedDocuments().first();
        // The result grid goes out as a grid: the kind as the title over A to R.
        const QString sheet = QString::fromUtf8(test::zipEntry(book, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:R1\"/>")), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("<t>Term Days</t>")));
        // Export leaves its file on disk, so the test removes it.
        QFile::remove(book);
    }

    // Edit and Delete with nothing listed name the kind.
    void editOrDeleteNeedsARow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        // The fee table was emptied in setUp, so the kind is chosen but its list has no row to act
        // on.
        QTest::newRow("edit") << "Edit"
                              << "Select a Fees Head to edit.";
        QTest::newRow("delete") << "Delete"
                                << "Select a Fees Head to delete.";
    }
    void editOrDeleteNeedsARow()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        frmEditWindow window;
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        window.ToolButton(button)->trigger();
        QCOMPARE(fixture->messages.texts(), QStringList{text});
    }

    // New and Edit open the kind's own window through the entry-window opener.
    void newAndEditOpenTheKindsWindow()
    {
        db::insertRow(company(), QStringLiteral("tblFees"), {{"FeesID", 41}, {"FeesName", "Tuition"}});
        registerRecordWindow(WindowFeeHead, [] { return new FakeFeeHead; });
        frmMDIMain main;
        frmEditWindow window;
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        QCOMPARE(column(*window.lsvMain, 0), QStringList{"Tuition"});
        window.lsvMain->setCurrentItem(window.lsvMain->topLevelItem(0));
        // The keys go to the window and not to the list, so they have to work for the window as a
        // whole. F2 loads the selected id 41; Ctrl+N clears the entry, which is noted as 0.
        QTest::keyClick(&window, Qt::Key_F2);
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FakeFeeHead::loaded, (QList<qint64>{41, 0}));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A record edited from the list shows as saved once its window saves it, without F8.
    void anEditSavedShowsInTheList()
    {
        db::insertRow(company(), QStringLiteral("tblFees"), {{"FeesID", 41}, {"FeesName", "Tuition"}});
        registerRecordWindow(WindowFeeHead, [] { return new RenamingFeeHead; });
        frmMDIMain main;
        frmEditWindow window;
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        window.lsvMain->setCurrentItem(window.lsvMain->topLevelItem(0));
        QTest::keyClick(&window, Qt::Key_F2);
        RenamingFeeHead *opened = nullptr;
        // The window was opened by the shell, so it is looked for among all widgets.
        // RenamingFeeHead has no Q_OBJECT, which qobject_cast needs, so dynamic_cast picks it out,
        // and the record id makes sure it is the one opened for 41.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *record = dynamic_cast<RenamingFeeHead *>(widget); record && record->RecordId() == 41)
                opened = record;
        QVERIFY(opened);
        QVERIFY(opened->cmdSave_Click());
        // The list may be refreshed through the event loop, so the comparison is repeated while
        // events run until it holds or the time is up.
        QTRY_COMPARE(column(*window.lsvMain, 0), QStringList{"Tuition Fee"});
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A master is deleted only after the password is confirmed; the deleted rows leave the list.
    void masterDeleteNeedsThePassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("cancelled") << QString() << QStringList{"Incorrect password"} << QStringList() << false;
        QTest::newRow("wrong") << "rose" << QStringList{"Incorrect password"} << QStringList() << false;
        QTest::newRow("wrong, Enter") << "rose" << QStringList{"Incorrect password"} << QStringList() << true;
        // Keys are the record id, the word Key and the row's position, each ended by a comma:
        // heads 41 and 42 give 41Key1,42Key2, as the text passed on.
        QTest::newRow("confirmed") << "tulip" << QStringList{"1 Fees Head deleted"}
                                   << QStringList{"Fees Head|41Key1,42Key2,"} << false;
        QTest::newRow("confirmed by Enter")
            << "tulip" << QStringList{"1 Fees Head deleted"} << QStringList{"Fees Head|41Key1,42Key2,"} << true;
    }
    void masterDeleteNeedsThePassword()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, asked);
        QFETCH(bool, byEnter);
        for (const auto &[id, name] : {std::pair{41, "Tuition"}, std::pair{42, "Uniform"}})
            db::insertRow(company(), QStringLiteral("tblFees"), {{"FeesID", id}, {"FeesName", name}});
        QStringList calls;
        // Deletes nothing and reports just the first of the two heads as deleted. The list must
        // follow that report: Tuition goes and Uniform stays, though both were selected and both
        // are still in the table.
        setMasterDeleter([&calls](const QString &kind, const QString &keys, QString &deleted, QString &message) {
            calls << kind + u'|' + keys;
            deleted = QStringLiteral(",41Key1");
            message = QStringLiteral("1 Fees Head deleted");
            return true;
        });
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        window.lsvMain->selectAll();
        // Delete opens a modal dialog and does not return until it closes. The timer is therefore
        // started first; it fires inside the dialog's own event loop, types into it and presses
        // the button or Enter.
        QTimer::singleShot(0, [&] {
            auto *password = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
            QVERIFY(password);
            QTest::keyClicks(password->txtPassword, typed);
            if (byEnter)
                QTest::keyClick(password->txtPassword, Qt::Key_Return);
            else
                QTest::mouseClick(typed.isEmpty() ? password->cmdCancel : password->cmdOK, Qt::LeftButton);
        });
        window.ToolButton(QStringLiteral("Delete"))->trigger();
        QStringList shown = fixture->messages.texts();
        shown.removeAll(QString()); // a refused password may say so itself first
        QCOMPARE(shown.last(), texts.last());
        QCOMPARE(calls, asked);
        QCOMPARE(column(*window.lsvMain, 0),
                 asked.isEmpty() ? QStringList({"Tuition", "Uniform"}) : QStringList{"Uniform"});
    }

    // A column header click sorts the list by that column.
    void headerClickSorts()
    {
        // SortOrder runs against the ids: 50 - id gives Tuition 9, Bus 8 and Lab 7. By name the
        // order is Bus, Lab, Tuition; by SortOrder it is Lab, Bus, Tuition, so the two sorts
        // cannot be mistaken for each other.
        for (const auto &[id, name] : {std::pair{41, "Tuition"}, std::pair{42, "Bus"}, std::pair{43, "Lab"}})
            db::insertRow(company(), QStringLiteral("tblFees"),
                          {{"FeesID", id}, {"FeesName", name}, {"SortOrder", 50 - id}});
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"Bus", "Lab", "Tuition"}));
        const int sortOrder = 4;
        QCOMPARE(window.lsvMain->headerItem()->text(sortOrder), QStringLiteral("SortOrder"));
        window.lsvMain->header()->sectionClicked(sortOrder);
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"Lab", "Bus", "Tuition"}));
    }

    // Dropping a row on another would merge them: refused, and the list keeps its rows. The
    // dragged row shows red while it travels, the row under the pointer is selected, and both
    // rows take the list's colour again afterwards.
    void droppingARowOnAnotherIsRefused()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        window.lsvMain->setFocus();
        QTest::keyClick(window.lsvMain, Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(window.lsvMain->dragEnabled());
        const auto row = [&](int index) { return window.lsvMain->topLevelItem(index); };
        const auto at = [&](int index) { return window.lsvMain->visualItemRect(row(index)).center(); };
        // Plays one drag by sending the enter, move and drop events by hand, with no drag loop
        // running. A failed QCOMPARE in here returns from the lambda, not from the test.
        const auto dragFrom = [&](int from, int over) {
            window.lsvMain->setCurrentItem(row(from));
            QMimeData data;
            // The item views' own data type marks this as a drag of rows; the data itself is left
            // empty.
            data.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
            // The drag enters the list first: a drop is only delivered where a drag is.
            QDragEnterEvent enter(at(from), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.lsvMain->viewport(), &enter);
            QCOMPARE(row(from)->foreground(0).color(), QColor(Qt::red));
            QDragMoveEvent move(at(over), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.lsvMain->viewport(), &move);
            QCOMPARE(window.lsvMain->currentItem(), row(over));
            QDropEvent drop(QPointF(at(over)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.lsvMain->viewport(), &drop);
            // NoBrush means the row has no colour of its own, so the list's colour shows again.
            // Every row is checked, the dragged one and the one under the pointer included.
            for (int index = 0; index < window.lsvMain->topLevelItemCount(); ++index)
                QCOMPARE(row(index)->foreground(0).style(), Qt::NoBrush);
        };
        // Dropped on itself, a row asks for no merge and brings no message; dropping row 1 on row
        // 2 must be refused.
        dragFrom(0, 0);
        QVERIFY(fixture->messages.texts().isEmpty());
        // The row the drag started from counts, not the one selected on the way.
        dragFrom(1, 2);
        QCOMPARE(fixture->messages.texts(), QStringList{"Permission Denied"});
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(workingDays(), (QList<qint64>{1, 2, 3, 4}));
    }

    // F8 lists again; pressed in the kind selector, it takes the user to the From date first.
    void refreshFromTheSelectorGoesToTheFromDate()
    {
        frmEditWindow window;
        window.show();
        // QApplication::focusWidget() reports the focus in the active window, so the window has to
        // be active for the check below to mean anything.
        QApplication::setActiveWindow(&window);
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        window.dtpFrom->setDate(Today.addMonths(-2));
        window.cboVchType->setFocus();
        QTest::keyClick(window.cboVchType, Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget(), window.dtpFrom);
        QCOMPARE(column(*window.lsvMain, 0), (QStringList{"1", "2", "3", "4"}));
    }

    // A listing that fails before its rows are read (here the voucher type's kind cannot be
    // read) offers Abort, Retry and Ignore; the rows' own read reports as every list does.
    void failedListingOffersAbortRetryIgnore()
    {
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        // Renamed rather than dropped: the server keeps views on it from being dropped.
        company().execute(QStringLiteral("ALTER TABLE tblVchType RENAME TO tblVchTypeGone"));
        fixture->messages.answer(ui::MsgResult::Retry);
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        QCOMPARE(fixture->messages.shown().size(), 1);
        const test::ShownMessage &box = fixture->messages.shown().constFirst();
        QCOMPARE(box.buttons(), int(ui::MsgAbortRetryIgnore));
        QCOMPARE(box.icon(), int(ui::MsgExclamation));
        QVERIFY(box.text.contains(QStringLiteral("tblVchType"), Qt::CaseInsensitive));
        QVERIFY(fixture->messages.allAnswersUsed());
    }

    // Closing a long list asks first; No keeps the window.
    void closingALongListAsks()
    {
        // Eight entries of the working date join 1 to 3 and make 11 rows, which is enough to be
        // asked. Entry 4 is outside the period and does not count.
        for (int id = 5; id <= 12; ++id)
            db::insertRow(company(), QStringLiteral("tblWorkingDays"),
                          {{"id", id}, {"VchNo", id}, {"VchDate", Today}, {"VchtypeID", WorkingDaysType}});
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Term Days"), WorkingDaysType);
        QCOMPARE(window.lsvMain->topLevelItemCount(), 11);
        fixture->messages.answer(ui::MsgResult::No);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(fixture->messages.texts(), QStringList{"Are you sure to unload this window"});
        QVERIFY(window.isVisible());
        fixture->messages.clear();
        // takeTopLevelItem hands the item over to the caller, who has to delete it. With 10 rows
        // left the window closes without a question, so the limit lies between 10 and 11.
        delete window.lsvMain->takeTopLevelItem(0);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Opened in the main window by any road, the edit window takes the main window's whole
    // area, and its tree shows every kind's name whole.
    void takesTheWholeArea_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("a listing asked of it") << false;
        QTest::newRow("the menu's Edit Window") << true;
    }

    void takesTheWholeArea()
    {
        QFETCH(bool, fromTheMenu);
        explorerLists().allMasters = {QStringLiteral("Fees Head"), QStringLiteral("Question Classification"),
                                      QStringLiteral("Accredited University"), QString()};
        // The edit window is found through the registry, so it has to be registered before the
        // menu or DisplayEditData asks for it.
        registerEditWindow();
        frmMDIMain main;
        main.resize(640, 480);
        main.show();
        if (fromTheMenu)
            main.MenuItem(QStringLiteral("mnuEditWindow"))->trigger();
        else
            DisplayEditData(QStringLiteral("Fees Head"), 0);
        QMdiSubWindow *frame = main.MDIArea->activeSubWindow();
        QVERIFY(frame);
        auto *window = qobject_cast<frmEditWindow *>(frame->widget());
        QVERIFY(window);
        QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), main.MDIArea->viewport()->size()));
        // Layout changes may still be waiting as events; they are handled here so that the tree's
        // width is settled when it is measured.
        QCoreApplication::processEvents();
        const QTreeWidget *tree = window->trvMain;
        // Walks all levels and skips the roots, which have no parent. A kind's name starts one
        // indentation in, so the viewport has to hold that step plus the width of the text.
        for (QTreeWidgetItemIterator it(window->trvMain); *it; ++it)
            if ((*it)->parent())
                QVERIFY2(tree->viewport()->width()
                             >= tree->indentation() + tree->fontMetrics().horizontalAdvance((*it)->text(0)),
                         qPrintable((*it)->text(0)));
    }

    // One edit window serves every road: the menu again, or a listing asked of it, brings the
    // open one forward.
    void oneEditWindowForEveryRoad()
    {
        registerEditWindow();
        frmMDIMain main;
        main.show();
        main.MenuItem(QStringLiteral("mnuEditWindow"))->trigger();
        // A QPointer turns null if the window is deleted. If a later call closed the first window
        // and made another, the comparison below would fail on the pointer.
        QPointer<frmEditWindow> first = main.findChild<frmEditWindow *>();
        QVERIFY(first);
        main.MenuItem(QStringLiteral("mnuEditWindow"))->trigger();
        DisplayEditData(QStringLiteral("Fees Head"), 0);
        QCOMPARE(main.findChildren<frmEditWindow *>(), QList<frmEditWindow *>{first.data()});
        QCOMPARE(first->windowTitle(), QStringLiteral("Tavrin Edit Window Fees Head"));
    }

    // A listed column is as wide as its longest text.
    void resultColumnsShowTheirTexts()
    {
        const QString longName = QStringLiteral("Laboratory and Library Development Fund of the Senior Section");
        db::insertRow(company(), QStringLiteral("tblFees"), {{"FeesID", 41}, {"FeesName", longName}, {"SortOrder", 1}});
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        QCOMPARE(column(*window.lsvMain, 0), QStringList{longName});
        // Strictly wider than the text, since a cell also needs its margins.
        QVERIFY(window.lsvMain->columnWidth(0) > window.lsvMain->fontMetrics().horizontalAdvance(longName));
    }

    // A voucher type's hot key opens its new voucher while the edit window has the keyboard.
    void hotKeysOpenVoucherTypes()
    {
        // The key is stored before LoadHotKeyTable reads the company's data, so the loaded hot
        // keys include it.
        company().execute(QStringLiteral("UPDATE tblVchType SET ShortKey = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("Ctrl+9"), WorkingDaysType});
        LoadHotKeyTable(company());
        QList<NavigationRequest> requests;
        const auto navigation = test::installNavigationHandler(
            [&requests](const NavigationRequest &request) { requests << request; });
        frmEditWindow window;
        window.show();
        window.DisplayEditData(QStringLiteral("Fees Head"), 0);
        // The hot key is tried from both the list and the tree. requests is emptied for each, so a
        // size of 1 means that this field's key press asked once and no more.
        for (QWidget *field : {static_cast<QWidget *>(window.lsvMain), static_cast<QWidget *>(window.trvMain)}) {
            requests.clear();
            QTest::keyClick(field, Qt::Key_9, Qt::ControlModifier);
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().vchTypeId, qint64(WorkingDaysType));
            QVERIFY(requests.first().isNew);
        }
    }

    // "Show User Activity" of the users window lists the typed user's rows here, through the
    // registry; F2 of the user groups window lists the groups.
    void usersWindowsListHere()
    {
        registerEditWindow();
        // The apostrophe in the name would break an SQL text built by plain joining, so finding
        // the rows shows that the name reaches the query intact.
        db::insertRow(company(), QStringLiteral("tblUserMaster"),
                      {{"UserID", 77}, {"UserName", "O'Brien"}, {"Status", 1}});
        // WriteUserLog takes the user from the global settings, so the name is switched before
        // each row. This makes two rows for O'Brien and one for ADMIN, and the ADMIN row must be
        // missing from the list.
        for (const char *user : {"O'Brien", "ADMIN", "O'Brien"}) {
            globalSettings().UserName = QString::fromLatin1(user);
            WriteUserLog(UserLogLogin, QStringLiteral("Login"), QStringLiteral("Successfull user login"));
        }
        globalSettings().UserName = QStringLiteral("ADMIN");
        frmUsers users;
        QVERIFY(users.LoadWindow(0, false));
        users.txtUserName->setText(QStringLiteral("O'Brien"));
        QVERIFY(users.lblShowUserActivity_Click());
        frmEditWindow *window = nullptr;
        // The registry opened the window, so the test has no pointer to it. The search takes
        // visible top-level windows: there is no main window here to hold it.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *edit = qobject_cast<frmEditWindow *>(top); edit && edit->isVisible())
                window = edit;
        QVERIFY(window);
        QCOMPARE(column(*window->lsvMain, 1), (QStringList{"O'Brien", "O'Brien"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrin Edit Window Activity Monitor"));

        frmUserGroups groups;
        QVERIFY(groups.LoadWindow(0, false));
        groups.show();
        // The pointer found above is used again: the groups must appear in the same edit window,
        // with a new title and new columns.
        QTest::keyClick(groups.txtGroupName, Qt::Key_F2);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrin Edit Window User Group"));
        QCOMPARE(window->lsvMain->headerItem()->text(0), QStringLiteral("GroupName"));
        QVERIFY(window->lsvMain->topLevelItemCount() > 0);
        // No variable of the test owns this window, so it is closed here instead of ending with
        // the function.
        window->close();
    }
};

TAVRIN_REGISTER_TEST(FrmEditWindowTest)
#include "tst_frmeditwindow.moc"
