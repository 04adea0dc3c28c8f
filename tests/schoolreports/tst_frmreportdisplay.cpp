/*
 * Drives the report display window inside a main window over a fixture's company database, then
 * checks what the grid, the column chooser, the stored layouts, the print jobs and the message box
 * hold afterwards. Literal rows become bound SQL in reportQuery, so a load runs through the
 * window's own query path. setUp seeds settings, a voucher type and an item, and registers the
 * windows a drill-down can open. A test stores a layout first if it needs one, calls open(), then
 * load(), and only then clicks. The helpers work on the window that open() remembers, and tearDown
 * takes it down before the main window and the database.
 */
#include "RecordingPrinter.h"
#include "ScopedHandler.h"
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "ClassSchool.h"
#include "ZipEntry.h"

#include "schoolreports/reportdisplay/SavedLayouts.h"
#include "schoolreports/reportdisplay/frmReportDisplay.h"

#include "InjectedFailure.h"

#include "accounting/frmStockHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/ReportLayout.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"
#include "printing/frmprintManager.h"
#include "reports/frmAccDisplay.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using schoolreports::frmReportDisplay;

// The second report window as a report routine and its user drive it: a query loaded with its
// carrier columns, the design mode's chooser and layouts, the print panel, the export and the
// double-click on a row.

namespace {

// setUp puts this into the global settings; the print and Excel tests expect it back as the title,
// so nothing else may spell it out.
const QString CompanyName = QStringLiteral("Tavrin Public School");
// The day a drill-down falls back to when the report had no period. It differs from the year's
// start of 1 April, so the two can be told apart in the date boxes.
const QDate WorkingDate(2026, 4, 30);
const QString Carriers[] = {QStringLiteral("OpenType"), QStringLiteral("Id1"), QStringLiteral("Id2"),
                            QStringLiteral("Seq"), QStringLiteral("Spare")};

// Parent of the voucher type that setUp inserts: type 901 is not the receipt kind itself but a
// child of 7.
constexpr qint64 ReceiptKind = 7;
constexpr qint64 ParentsReceiptType = 901;
// drillDown_data repeats this id as the text "71", and the type above as "901"; change them
// together or the rows point at nothing.
constexpr qint64 InkItem = 71;

// A report's rows: the carrier columns' cells first (open type, two ids), then the report's.
struct ReportRow
{
    // Text rather than numbers, so that a test can pass a malformed id such as "55 OR 1=1" or
    // "12abc" through the query into the grid.
    QString openType, id1, id2;
    // May be shorter than the headings: a missing cell becomes an empty one. storedLayoutApplied
    // gives two cells for six headings.
    QStringList cells;
};

// A query as the report routines hand one over: a SELECT of literal rows, kept to the rows'
// order, limited by a bound cost-centre id (none: the query gives no row).
std::pair<QString, QVariantList> reportQuery(const QStringList &headings, const QList<ReportRow> &rows,
                                             qint64 costCentre)
{
    // Wraps the text as it stands, without doubling quotes inside it, so cells and carriers passed
    // in must hold no single quote.
    const auto literal = [](const QString &text) { return u'\'' + text + u'\''; };
    QStringList selects;
    QVariantList binds;
    // With no rows, one blank row still has to produce a SELECT, or the query would have no
    // columns. It is filtered out by its bind: 20 headings and no rows give a result of 25 columns
    // and 0 rows.
    const QList<ReportRow> shaped = rows.isEmpty() ? QList<ReportRow>{ReportRow{}} : rows;
    for (int r = 0; r < shaped.size(); ++r) {
        const ReportRow &row = shaped.at(r);
        // These five fill grid columns 0 to 4, so the first heading of a report lands in column 5;
        // the tests address columns 5 and 6 on that ground. The number in "Seq" is padded to three
        // digits because it sorts as text: r002 comes before r010, while r2 would come after r10.
        // The order holds up to 1000 rows.
        QStringList columns{
            literal(row.openType) + QStringLiteral(" AS \"OpenType\""),
            literal(row.id1) + QStringLiteral(" AS \"Id1\""), literal(row.id2) + QStringLiteral(" AS \"Id2\""),
            literal(QStringLiteral("r%1").arg(r, 3, 10, QLatin1Char('0'))) + QStringLiteral(" AS \"Seq\""),
            QStringLiteral("'' AS \"Spare\"")};
        // The double quotes keep a heading's case and its blanks, which is how "Unit" and "unit "
        // can be two columns of one report.
        for (int c = 0; c < headings.size(); ++c)
            columns << literal(row.cells.value(c)) + QStringLiteral(" AS \"%1\"").arg(headings.at(c));
        // Each row is a SELECT of its own with one placeholder. The cost centre's id picks a
        // single record, so the literals come out once.
        selects << QStringLiteral("SELECT %1 FROM tblCostCentre WHERE CCID = ?").arg(columns.join(u','));
        // One bind for each SELECT, in the same order. The id -1 matches no cost centre and so
        // gives the empty report.
        binds << (rows.isEmpty() ? qint64(-1) : costCentre);
    }
    // UNION ALL promises no order of its own. Position 4 is "Seq", counted after the open type and
    // the two ids.
    return {selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 4"), binds};
}

QStringList headingsOf(int count)
{
    // Numbered from 1, so with the five carriers in front Col1 is grid column 5 and Col20 is grid
    // column 24.
    QStringList headings;
    for (int i = 1; i <= count; ++i)
        headings << QStringLiteral("Col%1").arg(i);
    return headings;
}

// Twips as the grid keeps them: whole pixels.
int pixels(int twips)
{
    // Layouts store twips while the grid answers in pixels. Expected widths go through this
    // conversion too, so the tests do not depend on the screen's resolution: 1500 twips are 100
    // pixels at 96 dots an inch, and another number elsewhere.
    return shell::TwipsToPixels(twips);
}

// A voucher window as far as the drill-down reaches it: what it was asked to load.
class RecordedVoucherWindow : public shell::RecordWindow
{
public:
    // The clerk in drillDown is given "7Key" and not this key, and that row expects the window to
    // be refused.
    RecordedVoucherWindow() : RecordWindow({.rightsKey = QStringLiteral("0Key")})
    {
        // The same name that setUp registers the factory under.
        setObjectName(QString::fromLatin1(shell::WindowReceipt));
    }
    // Static, because the registry's factory creates the window and the test has no pointer to it.
    // The list outlives each window and each test, which is why setUp clears it.
    static QStringList &loads()
    {
        static QStringList all;
        return all;
    }

protected:
    void clearEntry() override {}
    // Reports success without reading anything, so a voucher id such as 55 needs no record behind
    // it.
    bool loadEntry(qint64) override { return true; }
    bool loadVoucher(const VoucherLoad &load) override
    {
        // Noted before the load goes on, in the order type, entry, edit mode: voucher 55 of type
        // 901 reads "901 55 1".
        loads() << QStringLiteral("%1 %2 %3").arg(load.vchTypeId).arg(load.refID).arg(load.editMode);
        return LoadWindow(load.refID, load.editMode);
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

// Presses Print (or Cancel) in every print options window that comes up, noting the
// sub-heading it was given.
class PrintManagerUser : public QObject
{
public:
    bool print = true;
    // One entry for each window answered, so comparing the whole list also checks how many came
    // up.
    QStringList subHeadings;

    // Installed on the application because the options window is created inside the code under
    // test and cannot be reached beforehand. The object must therefore exist before the click that
    // brings that window up.
    PrintManagerUser() { qApp->installEventFilter(this); }
    ~PrintManagerUser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show arrives while the window is still being put up, so the answer waits for the next
        // turn of the event loop. The QPointer covers a window that is gone by then, and naming
        // this object as context drops the call if the helper itself has been destroyed.
        if (event->type() == QEvent::Show)
            if (auto *window = qobject_cast<printing::frmprintManager *>(watched))
                QTimer::singleShot(0, this, [this, target = QPointer(window)] {
                    if (!target || !target->isVisible())
                        return;
                    // Read ahead of the click, while the window still holds what it was given.
                    subHeadings << target->engine().props.subHeadings;
                    (print ? target->cmdPrint : target->cmdCancel)->click();
                    // If the chosen button leaves the window up, Cancel closes it, so the caller
                    // is not left waiting for it.
                    if (target->isVisible())
                        target->cmdCancel->click();
                });
        // The event is only watched: returning true would keep the window from handling its own
        // Show.
        return false;
    }
};

// Clicks the button the toolbar made for the action, so the action fires the way a user fires it.
// The key stays the same when the text changes: "Design" also finds the button while it reads
// "Preview". A failed QVERIFY leaves only this helper; the calling test runs on, already marked as
// failed.
void clickTool(frmReportDisplay &window, const char *key)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(QString::fromLatin1(key)));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Rows are counted with the heading row, as the grid's own methods count them, while the model
// leaves fixed rows out: with one heading row, grid row 2 is model row 1. The point is in viewport
// coordinates, so the click must go to the viewport.
QPoint cellCentre(const ui::FlexGrid &grid, int row, int col)
{
    return grid.visualRect(grid.model()->index(row - grid.fixedRows(), col)).center();
}

} // namespace

class FrmReportDisplayTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    std::unique_ptr<shell::frmMDIMain> main;
    // A QPointer because the window can go away by itself: closing it destroys it, and the Esc
    // test reads that off this pointer turning null.
    QPointer<frmReportDisplay> window;
    // Found by setUp and bound into each query that load() builds; still 0 before that.
    qint64 costCentre = 0;

    // Valid between setUp and tearDown only, since the fixture owns the connection.
    db::Connection &company() { return fixture->company(); }
    test::ScriptedMessages &messages() { return fixture->messages; }

    // Puts the window under the main window before showing it, as in normal use, and remembers it
    // for the other helpers and for tearDown.
    frmReportDisplay &open()
    {
        window = new frmReportDisplay;
        main->AddChild(window);
        window->show();
        return *window;
    }

    // Needs open() first. The runs of blanks in the two captions matter: defaultLayout expects
    // "Stock Report" in the caption box and "As on 30-Apr-2026" in the caption line, but the title
    // with its three blanks. Leaving out the dates passes invalid ones, which stand for a period
    // never set.
    void load(const QStringList &headings, const QList<ReportRow> &rows, const QString &reportName,
              const QDate &from = {}, const QDate &to = {})
    {
        const auto [sql, binds] = reportQuery(headings, rows, costCentre);
        window->LoadExcelReport(sql, binds, reportName, QStringLiteral("Stock   Report"),
                                QStringLiteral("  As on   30-Apr-2026 "), from, to);
    }

    // Every visible column's heading with its width in pixels, in grid order.
    QStringList shownColumns()
    {
        // A hidden column is one of width 0, so this also shows that the carriers stay out of
        // sight. The heading is read from row 0.
        QStringList shown;
        for (int col = 0; col < window->msgDetails->cols(); ++col)
            if (window->msgDetails->colWidth(col) > 0)
                shown << QStringLiteral("%1:%2")
                             .arg(window->msgDetails->textMatrix(0, col))
                             .arg(window->msgDetails->colWidth(col));
        return shown;
    }

    // Goes by the check marks alone; a ticked item and a visible column can differ until the
    // widths are applied, as widthsBetweenReportAndChooser shows.
    QStringList tickedItems()
    {
        QStringList ticked;
        for (int i = 0; i < window->lstColumns->topLevelItemCount(); ++i)
            if (window->lstColumns->topLevelItem(i)->checkState(0) == Qt::Checked)
                ticked << window->lstColumns->topLevelItem(i)->text(0);
        return ticked;
    }

    // Item 0 stands for grid column 5, item 1 for column 6, and so on, as long as the option flags
    // leave out no heading. Once one is left out, later items no longer match by position.
    QStringList itemTexts()
    {
        QStringList texts;
        for (int i = 0; i < window->lstColumns->topLevelItemCount(); ++i)
            texts << window->lstColumns->topLevelItem(i)->text(0);
        return texts;
    }

    // Writes the record directly, without the window's own Save, and has to run before load(),
    // which looks the layout up by name. Names and widths pair by position, each list starting
    // with a comma: ",Name,Fee" with ",2000,1200" gives Name 2000 twips and Fee 1200.
    void storeLayout(const schoolreports::SavedLayout &layout)
    {
        db::insertRow(company(), QStringLiteral("tblExcelReport"),
                      {{QStringLiteral("ReportName"), layout.reportName},
                       {QStringLiteral("DisplayColumns"), layout.displayColumns},
                       {QStringLiteral("ColWidths"), layout.colWidths},
                       {QStringLiteral("RptCaption"), layout.rptCaption},
                       {QStringLiteral("ParentReport"), layout.parentReport}});
    }

    // Counts the whole table, so the expected numbers rest on a fixture that starts without
    // layouts.
    int layoutRows() { return company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblExcelReport")).toInt(); }

    // The row counts the heading row. Column 5 is the default because the carriers in 0 to 4
    // normally have no width and so cannot be hit.
    void doubleClick(int row, int col = 5)
    {
        ui::FlexGrid &grid = *window->msgDetails;
        // A cell outside the viewport would give a point the click cannot land on.
        grid.scrollTo(grid.model()->index(row - grid.fixedRows(), col));
        // A double-click from a user begins with a plain click, which also makes the cell the
        // current one.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
    }

    // A drill-down hands back no pointer, so the result is looked for among the main window's
    // children by type. An empty list means no such window opened.
    template <typename W>
    QList<W *> childWindows()
    {
        QList<W *> found;
        for (QWidget *widget : main->ChildWindows())
            if (auto *typed = qobject_cast<W *>(widget))
                found << typed;
        return found;
    }

protected:
    // The order counts: the fixture brings the database, the login and settings come before any
    // window reads them, the registrations come before anything can be opened by name, and the
    // main window is built last.
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.WorkingDate = WorkingDate;
        settings.FinYearStart = QDate(2026, 4, 1);
        settings.CompanyName = CompanyName;
        // Two decimals, as totalsFillAnEmptyChooser expects them: 100 and 50.5 add up to 150.50.
        settings.AmountFormat = QStringLiteral("#0.00");
        // With the option flags on, no heading is held back on their account. storedLayoutApplied
        // turns this one off; assigning it here again keeps that from reaching the next test.
        settings.UnitConversion = true;
        settings.BatchCodeEnabled = true;
        settings.TrackExpiry = true;
        settings.TaxEnabled = true;
        settings.CostCentreEnabled = true;
        settings.AgentEnabled = true;
        costCentre = company().scalar(QStringLiteral("SELECT MIN(CCID) FROM tblCostCentre")).toLongLong();
        accounting::registerStockHistoryWindow();
        // Opening the receipt window by name now creates the recorder, so the tests see what a
        // drill-down asks for without needing a voucher on file.
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowReceipt),
                                    [] { return new RecordedVoucherWindow; });
        RecordedVoucherWindow::loads().clear();
        // The type's name holds an apostrophe, so code that pasted it into SQL text would fail on
        // it.
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), ParentsReceiptType},
                       {QStringLiteral("VchType"), QStringLiteral("Parent's Receipt")},
                       {QStringLiteral("ParentID"), ReceiptKind},
                       {QStringLiteral("ActiveStatus"), 1}});
        // The stock history tests recognise the item by this name in the window's item box.
        db::insertRow(company(), QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), InkItem},
                       {QStringLiteral("ItemCode"), QStringLiteral("INK")},
                       {QStringLiteral("ItemName"), QStringLiteral("Blue Ink")},
                       {QStringLiteral("ActiveStatus"), 1}});
        main = std::make_unique<shell::frmMDIMain>();
        main->resize(1366, 768);
        main->show();
        // Mouse clicks, focus and isVisible() depend on the window being up on screen, so no test
        // starts before that.
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }

    void tearDown() override
    {
        // The window goes first, which also takes it off the main window's list of children so
        // that it is not deleted twice. If it has already closed, the pointer is null and delete
        // does nothing. The database goes last because windows may still use it while they are
        // destroyed.
        delete window.data();
        main.reset();
        fixture.reset();
    }

private Q_SLOTS:
    // "Design" shows the chooser and the settings beside the grid and reads "Preview"; pressed
    // again it gives the grid the window back.
    void designAndPreview()
    {
        frmReportDisplay &display = open();
        QCOMPARE(display.windowTitle(), QStringLiteral("Reports Display"));
        QVERIFY(!display.lstColumns->isVisible());
        QVERIFY(!display.fraReportName->isVisible());

        clickTool(display, "Design");
        QCOMPARE(display.ToolButton(QStringLiteral("Design"))->text(), QStringLiteral("Preview"));
        QVERIFY(display.lstColumns->isVisible());
        QVERIFY(display.fraReportName->isVisible());
        // The new geometry may come with a later pass of the event loop, so the check is retried
        // instead of made once.
        QTRY_VERIFY(display.msgDetails->geometry().left() > display.lstColumns->geometry().right());

        clickTool(display, "Design");
        QCOMPARE(display.ToolButton(QStringLiteral("Design"))->text(), QStringLiteral("Design"));
        QVERIFY(!display.lstColumns->isVisible());
        QVERIFY(!display.fraReportName->isVisible());
        // The grid's left edge now lies within the width the chooser took up, so it has moved back
        // over that space.
        QTRY_VERIFY(display.msgDetails->geometry().left() < display.lstColumns->width());
        // The caption line keeps the grid's left and width in either layout.
        QCOMPARE(display.txtCaption->geometry().left(), display.msgDetails->geometry().left());
        QCOMPARE(display.txtCaption->width(), display.msgDetails->width());
        // The second grid has to follow the visible one exactly, in position as well as in size.
        QCOMPARE(display.msgDummy->geometry(), display.msgDetails->geometry());
    }

    // The report routines share one window: asked again, the same one; closed, a fresh one.
    void oneSharedWindow()
    {
        // Registered first, since setUp does not do it and Shared() is asked for the window
        // straight after.
        schoolreports::registerReportDisplayWindow();
        QPointer<frmReportDisplay> first = frmReportDisplay::Shared();
        QVERIFY(first);
        main->AddChild(first);
        first->show();
        QCOMPARE(frmReportDisplay::Shared(), first.data());
        first->close();
        // Destruction follows the close with a delay. Only once the old window is gone does the
        // next call show that a new one is made.
        QTRY_VERIFY(!first);
        // Kept in the member, so tearDown deletes it; unlike the first, it is never given to the
        // main window.
        window = frmReportDisplay::Shared();
        QVERIFY(window);
    }

    // Enter in the name and caption boxes moves on, as in every window.
    void enterMovesOnInTheSettings()
    {
        frmReportDisplay &display = open();
        // The boxes are hidden outside the design mode, and a hidden box cannot take the focus.
        clickTool(display, "Design");
        display.txtRptName->setFocus();
        QTest::keyClick(display.txtRptName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), display.txtRptCaption);
        QTest::keyClick(display.txtRptCaption, Qt::Key_Return);
        // Only leaving the box is checked, not where the focus goes. The next line makes sure
        // Enter has not closed the window.
        QVERIFY(QApplication::focusWidget() != display.txtRptCaption);
        QVERIFY(window);
    }

    // Esc with the print panel open closes the panel only; the next Esc closes the window.
    // "X" closes the panel too.
    void escapeClosesThePanelFirst()
    {
        frmReportDisplay &display = open();
        clickTool(display, "Print");
        QVERIFY(display.fraReportMgt->isVisible());
        QTest::mouseClick(display.cmdClose, Qt::LeftButton);
        QVERIFY(!display.fraReportMgt->isVisible());

        clickTool(display, "Print");
        // Sent to the grid rather than to the panel: the panel has to close even when the focus is
        // elsewhere in the window.
        QTest::keyClick(display.msgDetails, Qt::Key_Escape);
        QVERIFY(window);
        QVERIFY(display.isVisible());
        QVERIFY(!display.fraReportMgt->isVisible());

        QTest::keyClick(display.msgDetails, Qt::Key_Escape);
        // The same key on the same grid now ends the window, as no panel is left to close. The
        // pointer turns null a little later, hence the retry.
        QTRY_VERIFY(!window);
    }

    // Print Advanced is one print job: the company's name as title, the caption (without its
    // line feeds) and the caption line as sub-heading, sheet numbers from the second sheet.
    void printAdvancedIsOneJob()
    {
        // In place before the window opens and until the test ends, so the job is recorded instead
        // of going to a printer.
        const test::RecordingPrintService printers;
        frmReportDisplay &display = open();
        // Enough rows to run past one sheet, which the check for "Page: 2" needs.
        QList<ReportRow> rows;
        for (int i = 1; i <= 90; ++i)
            rows << ReportRow{QStringLiteral("NoDrillDown"),
                              {},
                              {},
                              {QStringLiteral("Pupil %1").arg(i), QStringLiteral("%1.00").arg(i)}};
        // The line feed is dropped, not replaced by a blank, so the caption prints as "FeeList".
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",Name,Fee"), QStringLiteral(",2000,1200"),
                     QStringLiteral("Fee\nList"), QStringLiteral("Fees")});
        load({QStringLiteral("Name"), QStringLiteral("Fee")}, rows, QStringLiteral("Fee List"));
        // Set after the load, which fills this box itself with "As on 30-Apr-2026".
        display.txtCaption->setText(QStringLiteral("Class 5"));

        clickTool(display, "Print");
        // Must stand before the click, or nobody would answer the options window.
        PrintManagerUser user;
        QTest::mouseClick(display.cmdPrintAdvanced, Qt::LeftButton);

        QCOMPARE(user.subHeadings, QStringList{QStringLiteral("FeeList - Class 5")});
        QCOMPARE(printers.jobs().size(), 1);
        const auto &job = printers.jobs().first();
        QVERIFY(job->ended);
        // At least two and no exact number, since how many rows fit depends on the sheet and the
        // font.
        QVERIFY(job->pageCount() >= 2);
        const QStringList first = job->texts(1);
        // The title is printed padded to 40 characters. The name has 20, so 20 blanks follow, and
        // contains() compares the whole text.
        QVERIFY2(first.contains(CompanyName.leftJustified(40)), qPrintable(first.join(u'|')));
        QVERIFY2(first.contains(QStringLiteral("FeeList - Class 5")), qPrintable(first.join(u'|')));
        QVERIFY(first.contains(QStringLiteral("Pupil 1")));
        QVERIFY(!first.join(u'|').contains(QStringLiteral("Page:")));
        QVERIFY2(job->texts(2).join(u'|').contains(QStringLiteral("Page: 2")), qPrintable(job->texts(2).join(u'|')));
    }

    // Preview Plain Paper previews the grid under the caption and the caption line, then puts
    // the panel away.
    void previewPlainPaperHidesThePanel()
    {
        QList<print::ReportLayout> previewed;
        print::setReportPreviewer([&](const print::ReportLayout &layout, QWidget *) { previewed << layout; });
        // The previewer writes into the local list by reference. Declared after it, this handler
        // is destroyed first and takes the previewer away while the list still exists.
        const test::ScopedHandler previewer([] { print::setReportPreviewer(nullptr); });
        frmReportDisplay &display = open();
        load({QStringLiteral("Name"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha"), QStringLiteral("100.00")}}},
             QStringLiteral("Fee List"));
        clickTool(display, "Print");
        QTest::mouseClick(display.cmdPreviewPlainPaper, Qt::LeftButton);
        QCOMPARE(previewed.size(), 1);
        QVERIFY(!display.fraReportMgt->isVisible());
    }

    // Excel writes the grid's shown columns under the company's name, the caption line and the
    // caption, and hands the workbook to the desktop.
    void excelExportsWithCompanyAndCaption()
    {
        frmReportDisplay &display = open();
        // Only columns with a width are exported, and a layout gives both of them one. Without it,
        // a grid of seven columns would show nothing, as the default layout leaves small grids
        // empty.
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",Name,Fee"), QStringLiteral(",2000,1200"),
                     QStringLiteral("Fee List"), QStringLiteral("Fees")});
        load({QStringLiteral("Name"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"),
               QStringLiteral("12"),
               {},
               {QStringLiteral("Asha"), QStringLiteral("100.00")}}},
             QStringLiteral("Fee List"));

        clickTool(display, "Excel");

        const QStringList opened = fixture->dialogs.openedDocuments();
        QCOMPARE(opened.size(), 1);
        const QString sheet = QString::fromUtf8(
            test::zipEntry(opened.first(), QStringLiteral("xl/worksheets/sheet1.xml")));
        // The sheet is already in memory, so the file can go before the checks; a failing one then
        // leaves nothing behind on disk.
        QFile::remove(opened.first());
        // The tags around the text make each match a whole cell. The caption line is expected with
        // its runs of blanks reduced to one.
        for (const QString &text : {CompanyName, QStringLiteral("Fee List"), QStringLiteral("As on 30-Apr-2026"),
                                    QStringLiteral("Name"), QStringLiteral("Asha")})
            QVERIFY2(sheet.contains(QStringLiteral("<t>%1</t>").arg(text)), qPrintable(text));
        // The carrier columns are hidden and stay out of the workbook.
        QVERIFY(!sheet.contains(QStringLiteral("<t>NoDrillDown</t>")));
        QVERIFY(!sheet.contains(QStringLiteral("<t>OpenType</t>")));
    }

    // The double-click follows the row's carrier columns, its ids read as whole numbers; a
    // carrier that is no number opens nothing, and so does a grid drawn without carriers.
    void drillDown_data()
    {
        QTest::addColumn<QString>("openType");
        QTest::addColumn<QString>("id1");
        QTest::addColumn<QString>("id2");
        // When false, load() gets invalid dates, and the window opened must show the working date
        // at both ends.
        QTest::addColumn<bool>("periodSet");
        // Switches to a clerk with one right after the report has loaded, so only the drill-down
        // meets the refusal.
        QTest::addColumn<bool>("clerk");
        QTest::addColumn<QStringList>("said");
        // What drillDown() writes down about the window it finds, such as "voucher 901 55 1";
        // empty when nothing may open.
        QTest::addColumn<QString>("opened");
        // The row names its party's ledger in its row data.
        QTest::addColumn<bool>("ledgerInRow");

        const QStringList none;
        QTest::newRow("no drill-down") << "NoDrillDown"
                                       << "55"
                                       << "901" << true << false << QStringList{"No Drilldown for this report"} << ""
                                       << true;
        // The first id is the entry and the second its voucher type, so "55" and "901" come back
        // in reverse order.
        QTest::newRow("voucher") << "OpenTrans"
                                 << "55"
                                 << "901" << true << false << none << "voucher 901 55 1" << true;
        QTest::newRow("voucher refused") << "OpenTrans"
                                         << "55"
                                         << "901" << true << true
                                         << QStringList{"User Permission denied for all Activities.",
                                                        "Window could not be opened. Please try again."}
                                         << "" << true;
        // The text begins with a number, yet it must not be taken as 55: an id counts only if the
        // whole of it is a number. Nothing is said either.
        QTest::newRow("voucher id not a number") << "OpenTrans"
                                                 << "55 OR 1=1"
                                                 << "901" << true << false << none << "" << true;
        // The first id is empty here, so the ledger can only come from the row data. The period is
        // handed on unchanged.
        QTest::newRow("ledger of a party")
            << "CustomerAgeing"
            << ""
            << ">> Cash" << true << false << none << "ledger 01-May-2026 31-May-2026" << true;
        QTest::newRow("stock history, period set")
            << "ITEM"
            << "71"
            << "0" << true << false << none << "history Blue Ink 01-May-2026 31-May-2026 0" << true;
        // The open type is blank, and the item's history opens all the same. Both dates are the
        // working date, 30 April.
        QTest::newRow("stock history, period never set")
            << ""
            << "71"
            << "0" << false << false << none << "history Blue Ink 30-Apr-2026 30-Apr-2026 0" << true;
        // Type 901 is a number but leaves the voucher type box at its first entry, index 0, just
        // as "0" does.
        QTest::newRow("stock history, type of another voucher")
            << ""
            << "71"
            << "901" << false << false << none << "history Blue Ink 30-Apr-2026 30-Apr-2026 0" << true;
        QTest::newRow("item id not a number") << "ITEM"
                                              << "12abc"
                                              << "0" << true << false << none << "" << true;
        QTest::newRow("type id not a number") << "ITEM"
                                              << "71"
                                              << "7;" << true << false << none << "" << true;
        // Same cells as the earlier party row, but no ledger in the row data: nothing opens and
        // nothing is said.
        QTest::newRow("party row without its ledger") << "CustomerAgeing"
                                                      << ""
                                                      << ">> Cash" << true << false << none << "" << false;
    }

    void drillDown()
    {
        QFETCH(QString, openType);
        QFETCH(QString, id1);
        QFETCH(QString, id2);
        QFETCH(bool, periodSet);
        QFETCH(bool, clerk);
        QFETCH(QStringList, said);
        QFETCH(QString, opened);
        QFETCH(bool, ledgerInRow);
        const qint64 ledger = company().scalar(QStringLiteral("SELECT MIN(LID) FROM tblLedger")).toLongLong();
        // Gives the Name column a width; doubleClick() aims at it, and a hidden column could not
        // be hit.
        storeLayout({QStringLiteral("Drill"), QStringLiteral(",Name,Qty"), QStringLiteral(",2000,1000"),
                     QStringLiteral("Stock"), QStringLiteral("Stock")});
        frmReportDisplay &display = open();
        // The row under test comes second, at grid row 2. The one above it would answer with "No
        // Drilldown for this report", so a click landing a row too high shows up in the messages.
        load({QStringLiteral("Name"), QStringLiteral("Qty")},
             {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Heading row"), QString()}},
              {openType, id1, id2, {QStringLiteral("Particulars"), QStringLiteral("5")}}},
             QStringLiteral("Drill"), periodSet ? QDate(2026, 5, 1) : QDate(),
             periodSet ? QDate(2026, 5, 31) : QDate());
        // Only after the load, which fills the rows; row 2 is the one clicked below.
        if (ledgerInRow)
            display.msgDetails->setRowData(2, ledger);
        if (clerk)
            test::logInAsClerkHolding({QStringLiteral("7Key")});
        // The stock history would otherwise open on the year's start: a period never set must
        // reach it as the working date, not as the window's own default.
        sys::SaveSetting(shell::globalSettings().SettingsAppName, QStringLiteral("Settings"),
                         QStringLiteral("ReportPeriod"), QStringLiteral("2"));

        doubleClick(2);
        // Lets pending events run, so a window opened with a delay is there before the children
        // are searched.
        QTest::qWait(0);

        QCOMPARE(messages().takeTexts(), said);
        // Gathers what opened into one line in the form of the expected text. It stays empty if no
        // window came up, which covers the refused and malformed rows.
        QString seen;
        if (!RecordedVoucherWindow::loads().isEmpty())
            seen = QStringLiteral("voucher ") + RecordedVoucherWindow::loads().join(u',');
        for (reports::frmAccDisplay *statement : childWindows<reports::frmAccDisplay>())
            seen = QStringLiteral("ledger %1 %2")
                       .arg(statement->dtpFrom->date().toString(QStringLiteral("dd-MMM-yyyy")),
                            statement->dtpTo->date().toString(QStringLiteral("dd-MMM-yyyy")))
                + (statement->LedgerID == ledger ? QString() : QStringLiteral(" of another ledger"));
        for (accounting::frmStockHistory *history : childWindows<accounting::frmStockHistory>())
            seen = QStringLiteral("history %1 %2 %3 %4")
                       .arg(history->txtItem->text(), history->dtpFrom->date().toString(QStringLiteral("dd-MMM-yyyy")),
                            history->dtpTo->date().toString(QStringLiteral("dd-MMM-yyyy")))
                       .arg(history->cboVchType->currentIndex());
        QCOMPARE(seen, opened);
    }

    // A report drawn into the grid by a routine of its own carries no carrier columns: a row
    // that happens to read like one opens nothing.
    void gridDrawnWithoutCarriersOpensNothing()
    {
        frmReportDisplay &display = open();
        // Loading a query first leaves the window holding a report with carriers. The grid is then
        // redrawn by hand, so the test shows that this earlier state does not linger.
        load({QStringLiteral("Name")}, {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha")}}},
             QStringLiteral("Drill"));
        ui::FlexGrid &grid = *display.msgDetails;
        // Drops the loaded rows but keeps the heading row, before the columns are laid out anew.
        grid.setRows(1);
        grid.setFormatString(QStringLiteral("<Rank|<Name|>Marks|>Total|<Grade|<Remarks"));
        grid.setRows(3);
        // Columns 0 to 2 now read exactly like the carriers of the "voucher" row in
        // drillDown_data, which does open a window.
        grid.setTextMatrix(1, 0, QStringLiteral("OpenTrans"));
        grid.setTextMatrix(1, 1, QStringLiteral("55"));
        grid.setTextMatrix(1, 2, QStringLiteral("901"));
        grid.setTextMatrix(2, 0, QStringLiteral("NoDrillDown"));
        grid.setTextMatrix(2, 1, QStringLiteral("71"));
        // The load left the first columns hidden; without a width, the clicks on column 0 below
        // would have no cell to land on.
        for (int col = 0; col < grid.cols(); ++col)
            grid.setColWidth(col, 80);

        doubleClick(1, 0);
        doubleClick(2, 0);
        QTest::qWait(0);
        // Not even the "NoDrillDown" row brings its message: its text is plain data here.
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(RecordedVoucherWindow::loads(), QStringList());
        QVERIFY(childWindows<accounting::frmStockHistory>().isEmpty());
    }

    // An exam report draws its own rows over whatever the window held: even where a row reads
    // like a stock row (a student named "7", a class "12", a template "2"), a double-click on
    // it opens nothing.
    void examReportRowsOpenNothing_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("row");
        // The row's first three cells joined with bars. Checking them first proves that the row
        // really has the look of a stock row before it is clicked.
        QTest::addColumn<QString>("opening");
        QTest::newRow("ranking") << "ClassWiseRanking" << 1 << "1|101|7";
        QTest::newRow("class-wise mark list") << "ClassWiseMarkList" << 1 << "1|101|7";
        QTest::newRow("student-wise mark list") << "StudentWiseMarkList" << 1 << "1|12|2";
        // Under the subjects' "Mark" and "Max Mark" row.
        QTest::newRow("columnar mark list") << "MarkList" << 2 << "1|101|7";
    }

    void examReportRowsOpenNothing()
    {
        QFETCH(QString, report);
        QFETCH(int, row);
        QFETCH(QString, opening);
        using namespace test::classschool;
        fill(company());
        // Middle and last names are emptied as well, so that the full name in the report comes to
        // "7" and nothing more.
        company().execute(
            QStringLiteral("UPDATE tblStudent SET StudentName = ?, MiddleName = ?, LastName = ? WHERE StudentID = ?"),
            {QStringLiteral("7"), QString(), QString(), 1});
        company().execute(QStringLiteral("UPDATE tblClassMaster SET ClassName = ? WHERE ClassID = ?"),
                          {QStringLiteral("12"), BScClass});
        insert(company(), "tblClassStudents",
               {{"ClassID", BScClass},
                {"StudentID", 1},
                {"SemesterID", Sem1},
                {"SemStartDate", QDate(2021, 6, 1)},
                {"SemEndDate", QDate(2021, 11, 30)},
                {"Deactive", 0}});
        // The template's number 2 is also its name. The mark list below refers to it through ETID,
        // and the report calls pass the same 2.
        insert(company(), "tblExamTemplate",
               {{"ID", 1}, {"VchID", 2}, {"ExamTemplate", "2"}, {"SubjectID", Physics}, {"VchtypeID", 39}});
        // Dated 1 September 2021, inside the span from 1 April to 30 September that the reports
        // are asked for.
        insert(company(), "tblMarkList",
               {{"VchID", 1},
                {"VchNo", 1},
                {"VchDate", QDate(2021, 9, 1)},
                {"CourseID", BScClass},
                {"ETID", 2},
                {"CCID", costCentre},
                {"VchtypeID", 40}});
        insert(company(), "tblMarkListDetails",
               {{"VchID", 1}, {"StudentID", 1}, {"SubjectID", Physics}, {"Marks", 50}, {"MaximumMark", 100},
                {"PassMark", 35}});

        frmReportDisplay &display = open();
        load({QStringLiteral("Name")}, {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha")}}},
             QStringLiteral("Drill"));
        // Makes sure there are carriers to lose; otherwise the check after the report would prove
        // nothing.
        QVERIFY(display.HasCarrierColumns());
        const QDate from(2021, 4, 1);
        const QDate to(2021, 9, 30);
        if (report == QLatin1String("ClassWiseRanking"))
            display.ClassWiseRanking(from, to, BScClass, QStringLiteral("12"), 2);
        else if (report == QLatin1String("ClassWiseMarkList"))
            display.ClassWiseMarkList(from, to, BScClass, QStringLiteral("12"), 2);
        else if (report == QLatin1String("StudentWiseMarkList"))
            display.StudentWiseMarkList(from, to, BScClass, QStringLiteral("12"), 2, 1, QStringLiteral("7"));
        else
            display.MarkList(from, to, BScClass, QStringLiteral("12"), {});
        // No message, so the report found its pupils and marks and did not give up early.
        QCOMPARE(messages().takeTexts(), QStringList());
        ui::FlexGrid &grid = *display.msgDetails;
        // The second and third cells may carry padding, which is trimmed off before the
        // comparison.
        QCOMPARE(QStringList({grid.textMatrix(row, 0), grid.textMatrix(row, 1).trimmed(),
                              grid.textMatrix(row, 2).trimmed()})
                     .join(u'|'),
                 opening);
        // This is what makes the double-click harmless: the cells alone could pass for a stock
        // row.
        QVERIFY(!display.HasCarrierColumns());

        for (int col = 0; col < grid.cols(); ++col)
            grid.setColWidth(col, 80);
        doubleClick(row, 0);
        QTest::qWait(0);
        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(childWindows<accounting::frmStockHistory>().isEmpty());
    }

    // Without a stored layout: 20 items show 1 to 10 and 14 to 19 at 1000 twips, 5 items show
    // 1 to 4; a grid of 9 columns shows nothing, and one with only its heading row says so.
    void defaultLayout_data()
    {
        QTest::addColumn<int>("reportColumns");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("said");
        // Col11 to Col13 and Col20 are left out on purpose; they are in the grid but hidden.
        QStringList twenty;
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19})
            twenty << QStringLiteral("Col%1:%2").arg(i).arg(pixels(1000));
        QStringList five;
        for (int i : {1, 2, 3, 4})
            five << QStringLiteral("Col%1:%2").arg(i).arg(pixels(1000));
        QTest::newRow("20 items") << 20 << 2 << twenty << "";
        QTest::newRow("5 items") << 5 << 2 << five << "";
        // Four report columns and five carriers make the nine.
        QTest::newRow("9 columns") << 4 << 2 << QStringList() << "";
        QTest::newRow("heading row only")
            << 20 << 0 << QStringList() << "No data available to show reports . Please redefine the criteria";
    }

    void defaultLayout()
    {
        QFETCH(int, reportColumns);
        QFETCH(int, dataRows);
        QFETCH(QStringList, shown);
        QFETCH(QString, said);
        open();
        QList<ReportRow> rows;
        for (int i = 0; i < dataRows; ++i)
            rows << ReportRow{QStringLiteral("NoDrillDown"), {}, {}, QStringList(reportColumns, QStringLiteral("x"))};
        load(headingsOf(reportColumns), rows, QStringLiteral("No Such Layout"));

        // The five carriers are part of the grid even though none of them shows.
        QCOMPARE(window->msgDetails->cols(), reportColumns + 5);
        QCOMPARE(window->msgDetails->rows(), dataRows + 1);
        QCOMPARE(shownColumns(), shown);
        // The chooser has to agree with the grid: as many ticks as visible columns, also when
        // there are none.
        QCOMPARE(tickedItems().size(), shown.size());
        QCOMPARE(messages().takeTexts(), said.isEmpty() ? QStringList() : QStringList{said});
        // Nothing stored; the name box holds the name asked for, and Save would save under it.
        QCOMPARE(layoutRows(), 0);
        QCOMPARE(window->txtRptName->text(), QStringLiteral("No Such Layout"));
        QCOMPARE(window->cmdSave->text(), QStringLiteral("Save"));
        QCOMPARE(window->txtRptCaption->text(), QStringLiteral("Stock Report"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Stock   Report"));
        QCOMPARE(window->txtCaption->text(), QStringLiteral("As on 30-Apr-2026"));
    }

    // A stored layout shows the columns it names at its widths, whatever their case; a heading
    // that no longer matches, a width of 0 and a heading the option flags hide stay hidden.
    void storedLayoutApplied_data()
    {
        QTest::addColumn<bool>("unitConversion");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("shown");
        // "unit " with its trailing blank is a heading of its own: it is listed, but the layout
        // names only "Unit", so it gets no width. With units not in use both disappear from the
        // chooser, so the flag's test takes in case and blanks that the layout's match does not.
        QTest::newRow("units in use") << true << QStringList{"Name", "Class", "Fee", "Unit", "unit ", "Remarks"}
                                      << QStringList{QStringLiteral("Name:%1").arg(pixels(1500)),
                                                     QStringLiteral("Unit:%1").arg(pixels(900))};
        QTest::newRow("units not in use") << false << QStringList{"Name", "Class", "Fee", "Remarks"}
                                          << QStringList{QStringLiteral("Name:%1").arg(pixels(1500))};
    }

    void storedLayoutApplied()
    {
        QFETCH(bool, unitConversion);
        QFETCH(QStringList, items);
        QFETCH(QStringList, shown);
        shell::globalSettings().UnitConversion = unitConversion;
        // By position: NAME 1500, Old Heading 1200, Fee 0, Unit 900. The heading without a column
        // must use up its own width, or Fee would get 1200 and Unit 0.
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",NAME,Old Heading,Fee,Unit"),
                     QStringLiteral(",1500,1200,0,900"), QStringLiteral("Fees of the term"), QStringLiteral("Fees")});
        open();
        load({QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Fee"), QStringLiteral("Unit"),
              QStringLiteral("unit "), QStringLiteral("Remarks")},
             {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha"), QStringLiteral("5")}}},
             QStringLiteral("fee list"));

        QCOMPARE(itemTexts(), items);
        QCOMPARE(shownColumns(), shown);
        QCOMPARE(tickedItems().size(), shown.size());
        QCOMPARE(window->windowTitle(), QStringLiteral("Fees of the term"));
        // The load asked for "fee list"; the box takes over the spelling that was stored.
        QCOMPARE(window->txtRptName->text(), QStringLiteral("Fee List"));
        QCOMPARE(window->RptNameTag(), QStringLiteral("Fee List"));
        QCOMPARE(window->RptNameParent(), QStringLiteral("Fees"));
        QCOMPARE(window->MReportParent, QStringLiteral("Fees"));
        QCOMPARE(window->cmdSave->text(), QStringLiteral("Save"));
    }

    // A layout saved for a grid without a parent report (an exam report drawn by its routine)
    // says so and is stored all the same, with an empty parent and no columns past the carriers.
    void savingWithoutParent()
    {
        frmReportDisplay &display = open();
        ui::FlexGrid &grid = *display.msgDetails;
        // Three columns, fewer than the five carriers, so there is no report column left to store.
        grid.setFormatString(QStringLiteral("<Rank|<Name|>Marks"));
        clickTool(display, "Design");
        display.txtRptName->setFocus();
        // Typed as keys so that the box reports each change; a name other than the one applied
        // turns the button to "Save As".
        QTest::keyClicks(display.txtRptName, QStringLiteral("Class Ranking"));
        QCOMPARE(display.cmdSave->text(), QStringLiteral("Save As"));

        QTest::mouseClick(display.cmdSave, Qt::LeftButton);

        // The icon is read from the list of messages before takeTexts() takes them.
        QCOMPARE(messages().shown().size(), 1);
        QCOMPARE(messages().shown().first().icon(), int(ui::MsgCritical));
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Uanble to get Parent report")});
        const auto stored = schoolreports::ReadLayout(company(), QStringLiteral("Class Ranking"));
        QVERIFY(stored);
        QCOMPARE(stored->parentReport, QString());
        QCOMPARE(stored->displayColumns, QString());
        QCOMPARE(stored->colWidths, QString());
    }

    // Saving under the name applied replaces the layout with the grid's columns as they stand;
    // "Save As" under a new name stores a second layout once, and a second press finds the
    // name taken, puts the focus on the caption and changes nothing.
    void savingLayouts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "Fee List";
        // The apostrophe goes through looking up, replacing and adding a layout, so each of these
        // has to handle it.
        QTest::newRow("name with a quote") << "Tom's List";
    }

    void savingLayouts()
    {
        QFETCH(QString, name);
        // Class has a width of 0 and so starts out unticked and hidden, ready for the user to
        // bring it back.
        storeLayout({name, QStringLiteral(",Name,Class,Fee"), QStringLiteral(",1500,0,1200"), QStringLiteral("Fees"),
                     QStringLiteral("Fees")});
        frmReportDisplay &display = open();
        load({QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"),
               {},
               {},
               {QStringLiteral("Asha"), QStringLiteral("5"), QStringLiteral("100")}}},
             name);
        clickTool(display, "Design");
        QCOMPARE(tickedItems(), (QStringList{"Name", "Fee"}));

        // The user shows Class at 900 twips and re-captions the layout.
        QTreeWidgetItem *classItem = display.lstColumns->topLevelItem(1);
        // The change also makes Class the column being edited, so the width typed next applies to
        // it and not to another.
        classItem->setCheckState(0, Qt::Checked);
        QCOMPARE(display.lblColWidth->text(), QStringLiteral("Column Width For Class"));
        display.txtColumnWidth->setFocus();
        // Typing then replaces the width shown instead of adding digits to it.
        display.txtColumnWidth->selectAll();
        QTest::keyClicks(display.txtColumnWidth, QStringLiteral("900"));
        // The width reaches the grid while it is typed, with no further button. Class is item 1
        // and so column 6.
        QCOMPARE(display.msgDetails->colWidth(6), pixels(900));
        display.txtRptCaption->setText(QStringLiteral("Fees by class"));
        QCOMPARE(display.cmdSave->text(), QStringLiteral("Save"));
        QTest::mouseClick(display.cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        // Still one record: the old layout was replaced, not joined by a second.
        QCOMPARE(layoutRows(), 1);
        auto stored = schoolreports::ReadLayout(company(), name);
        QVERIFY(stored);
        QCOMPARE(stored->reportName, name);
        QCOMPARE(stored->displayColumns, QStringLiteral(",Name,Class,Fee"));
        // The stored widths come from the grid's whole pixels, so the expected ones take the same
        // way there and back. Where pixels do not divide evenly, the result may differ slightly
        // from the 1500, 900 and 1200 put in.
        QCOMPARE(stored->colWidths,
                 QStringLiteral(",%1,%2,%3")
                     .arg(qRound(shell::PixelsToTwips(pixels(1500))))
                     .arg(qRound(shell::PixelsToTwips(pixels(900))))
                     .arg(qRound(shell::PixelsToTwips(pixels(1200)))));
        QCOMPARE(stored->rptCaption, QStringLiteral("Fees by class"));
        QCOMPARE(stored->parentReport, QStringLiteral("Fees"));

        // Under a new name: stored once; the tag still names the layout applied.
        display.txtRptName->setText(name + QStringLiteral(" 2"));
        QCOMPARE(display.cmdSave->text(), QStringLiteral("Save As"));
        QTest::mouseClick(display.cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(layoutRows(), 2);
        // The button still means "Save As", since the layout applied is the first one; the name is
        // now on file and the save is turned down.
        QTest::mouseClick(display.cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("The Report with same name already exists.")});
        QCOMPARE(QApplication::focusWidget(), display.txtRptCaption);
        QCOMPARE(layoutRows(), 2);
        QCOMPARE(display.RptNameTag(), name);
    }

    // A save under the name shown whose insert fails keeps the old layout whole.
    void failedReplaceKeepsTheOldLayout()
    {
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",Name,Fee"), QStringLiteral(",1500,1200"),
                     QStringLiteral("Fees"), QStringLiteral("Fees")});
        frmReportDisplay &display = open();
        load({QStringLiteral("Name"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha"), QStringLiteral("100")}}},
             QStringLiteral("Fee List"));
        // A change that a successful save would store, so the old widths found below prove that
        // nothing was written.
        display.msgDetails->setColWidth(5, pixels(3000));
        // Set up after storeLayout has done its own insert, so the first insert it meets is the
        // one from Save. It has to stay in scope until the click is over.
        const auto failure = test::InjectedFailure::atInsert(company(), QStringLiteral("tblExcelReport"), 1);

        QTest::mouseClick(display.cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts().size(), 1);
        const auto stored = schoolreports::ReadLayout(company(), QStringLiteral("Fee List"));
        QVERIFY(stored);
        QCOMPARE(stored->colWidths, QStringLiteral(",1500,1200"));
        // One record, neither lost nor doubled: taking away the old layout and adding the new one
        // succeed or fail together.
        QCOMPARE(layoutRows(), 1);
    }

    // "-][-" takes the report's widths into the chooser (a column too narrow to see unticks its
    // item); "><" gives the chooser's widths back; the right button ticks every item.
    void widthsBetweenReportAndChooser()
    {
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",Name,Class,Fee"), QStringLiteral(",1500,1200,1200"),
                     QStringLiteral("Fees"), QStringLiteral("Fees")});
        frmReportDisplay &display = open();
        load({QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"),
               {},
               {},
               {QStringLiteral("Asha"), QStringLiteral("5"), QStringLiteral("100")}}},
             QStringLiteral("Fee List"));
        clickTool(display, "Design");
        display.msgDetails->setColWidth(5, pixels(2400));
        // The user drags Class shut.
        display.msgDetails->setColWidth(6, 0);

        QTest::mouseClick(display.cmdGetWidths, Qt::LeftButton);
        // The chooser's second column holds the width in twips, as text.
        const auto width = [&](int i) { return display.lstColumns->topLevelItem(i)->text(1); };
        QCOMPARE(width(0), QString::number(qRound(shell::PixelsToTwips(pixels(2400)))));
        QCOMPARE(width(1), QStringLiteral("0"));
        QCOMPARE(tickedItems(), (QStringList{"Name", "Fee"}));

        // The chooser still holds 2400 from the step before; "><" has to bring the grid back to
        // that and drop this narrower width.
        display.msgDetails->setColWidth(5, pixels(600));
        QTest::mouseClick(display.cmdRefresh, Qt::LeftButton);
        QCOMPARE(display.msgDetails->colWidth(5), pixels(2400));
        QCOMPARE(display.msgDetails->colWidth(6), 0);

        QTest::mouseClick(display.lstColumns->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(tickedItems(), (QStringList{"Name", "Class", "Fee"}));
        // Ticked from code: the column waits for "><" or the user's click.
        QCOMPARE(display.msgDetails->colWidth(6), 0);
        QTest::mouseClick(display.cmdRefresh, Qt::LeftButton);
        // The layout's 1200 was overwritten with 0 when the widths were fetched, so a ticked item
        // without a width comes back at 1000 twips, as in the default layout.
        QCOMPARE(display.msgDetails->colWidth(6), pixels(1000));
    }

    // Each operation tells its own failure in its own box and leaves the window working: a
    // query that fails leaves the report shown before, and its layout, as they were.
    void eachOperationTellsItsFailure_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("icon");
        // Five carriers with Name and Fee make columns 0 to 6: column 6 can be totalled, column 9
        // cannot.
        QTest::newRow("totals of a column not in the grid")
            << "SumupColsStr"
            << "SumupColsStr: column 9 is not in the grid msgDetails of 7 columns." << int(ui::MsgInformation);
        QTest::newRow("repeats in a column not in the grid")
            << "RemoveDuplicates"
            << "RemoveDuplicates: column 9 is not in the grid msgDetails of 7 columns." << int(ui::MsgExclamation);
        // The text comes from the database and is left out of the comparison; an empty expectation
        // means that only the number of messages and the icon are checked.
        QTest::newRow("query that fails") << "LoadExcelReport"
                                          << "" << int(ui::MsgExclamation);
    }

    void eachOperationTellsItsFailure()
    {
        QFETCH(QString, operation);
        QFETCH(QString, said);
        QFETCH(int, icon);
        storeLayout({QStringLiteral("Fee List"), QStringLiteral(",Name,Fee"), QStringLiteral(",2000,1200"),
                     QStringLiteral("Fee List"), QStringLiteral("Fees")});
        frmReportDisplay &display = open();
        load({QStringLiteral("Name"), QStringLiteral("Fee")},
             {{QStringLiteral("NoDrillDown"), {}, {}, {QStringLiteral("Asha"), QStringLiteral("100")}}},
             QStringLiteral("Fee List"));
        // Taken before the failing call, to compare the layout with itself afterwards.
        const QStringList before = shownColumns();

        if (operation == QLatin1String("SumupColsStr"))
            display.SumupColsStr(1, QStringLiteral("6,9"));
        else if (operation == QLatin1String("RemoveDuplicates"))
            display.RemoveDuplicates(9, {6});
        else
            display.LoadExcelReport(QStringLiteral("SELECT NoSuchColumn FROM tblCostCentre WHERE CCID = ?"),
                                    {costCentre}, QStringLiteral("Other"), QStringLiteral("Other"), QString(), {}, {});

        QCOMPARE(messages().shown().size(), 1);
        QCOMPARE(messages().shown().first().icon(), icon);
        const QStringList texts = messages().takeTexts();
        if (!said.isEmpty())
            QCOMPARE(texts, QStringList{said});
        QVERIFY(window);
        QVERIFY(display.isEnabled());
        // A failed query must not have touched the old report: its first row, its widths and its
        // name all stand, although the call brought a new name.
        if (operation == QLatin1String("LoadExcelReport")) {
            QCOMPARE(display.msgDetails->textMatrix(1, 5), QStringLiteral("Asha"));
            QCOMPARE(shownColumns(), before);
            QCOMPARE(display.txtRptName->text(), QStringLiteral("Fee List"));
        }
    }

    // Totals drawn by a report routine fill an empty chooser from the grid.
    void totalsFillAnEmptyChooser()
    {
        frmReportDisplay &display = open();
        ui::FlexGrid &grid = *display.msgDetails;
        // Five columns stand where carriers would, so the chooser lists only Name and Fee. Nothing
        // is loaded, so it is still empty when the totals are drawn.
        grid.setFormatString(QStringLiteral("<a|<b|<c|<d|<e|<Name|>Fee"));
        grid.setRows(3);
        grid.setTextMatrix(1, 6, QStringLiteral("100"));
        grid.setTextMatrix(2, 6, QStringLiteral("50.5"));
        display.SumupCols(1, {6});
        QCOMPARE(itemTexts(), (QStringList{"Name", "Fee"}));
        // The data ends in row 2 and the total stands in row 4, with row 3 between them.
        QCOMPARE(grid.textMatrix(4, 6), QStringLiteral("150.50"));
    }
};

TAVRIN_REGISTER_TEST(FrmReportDisplayTest)

#include "tst_frmreportdisplay.moc"
