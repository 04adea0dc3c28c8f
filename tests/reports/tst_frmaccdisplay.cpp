#include "Controls.h"
#include "ReportWindowFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "ZipEntry.h"

#include "reports/ReportMethods.h"
#include "reports/ReportWindows.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/Dispatcher.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using reports::frmAccDisplay;
using reports::RefreshRequest;

namespace {

QList<qint64> listedCostCentres(const frmAccDisplay &window)
{
    QList<qint64> ids;
    for (int i = 0; i < window.cboCostCentre->count(); ++i)
        ids << window.cboCostCentre->item(i)->data(Qt::UserRole).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QListWidgetItem *costCentreItem(const frmAccDisplay &window, qint64 id)
{
    for (int i = 0; i < window.cboCostCentre->count(); ++i)
        if (window.cboCostCentre->item(i)->data(Qt::UserRole).toLongLong() == id)
            return window.cboCostCentre->item(i);
    return nullptr;
}

void clickCostCentre(const frmAccDisplay &window, qint64 id, Qt::MouseButton button = Qt::LeftButton)
{
    QListWidgetItem *item = costCentreItem(window, id);
    QVERIFY(item);
    QTest::mouseClick(window.cboCostCentre->viewport(), button, {},
                      window.cboCostCentre->visualItemRect(item).center());
}

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class FrmAccDisplayTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportWindowSchool> school;
    db::Connection &company() { return school->company(); }
    test::ScriptedMessages &messages() { return school->shell.messages; }

    // The width value this computer keeps under a key; empty when none.
    QString widthsOf(const QString &widthKey)
    {
        for (const auto &[computer, value] : school->savedWidths(widthKey))
            if (computer == QLatin1String(test::TestComputer))
                return value;
        return {};
    }

    void storeWidths(const QString &widthKey, const QString &computer, const QString &value)
    {
        db::insertRow(company(), QStringLiteral("tblSettings"),
                      {{QStringLiteral("KeyName"), QStringLiteral("TESTCO") + widthKey + QStringLiteral("msgDetails")},
                       {QStringLiteral("valueName"), value},
                       {QStringLiteral("SystemName"), computer}});
    }

protected:
    void setUp() override { school = std::make_unique<ReportWindowSchool>(); }
    void tearDown() override { school.reset(); }

private Q_SLOTS:
    // The window opens on the working date with every cost centre the user may see ticked, so
    // that a statement drawn at once counts them all; a user's barred cost centres are not
    // offered, and without cost centres there is nothing to choose.
    void opening_data()
    {
        QTest::addColumn<bool>("costCentresOn");
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<QList<qint64>>("barred");
        QTest::newRow("every cost centre") << true << QString() << QList<qint64>{};
        QTest::newRow("a user barred from two")
            << true << QStringLiteral(" where CCID not in (2,4)") << QList<qint64>{Hostel, Canteen};
        QTest::newRow("cost centres not in use") << false << QString() << QList<qint64>{};
    }

    void opening()
    {
        QFETCH(bool, costCentresOn);
        QFETCH(QString, restriction);
        QFETCH(QList<qint64>, barred);
        test::logIn({.name = QStringLiteral("CLERK"), .costCentreFilter = restriction});
        shell::globalSettings().CostCentreEnabled = costCentresOn;
        company().setCommandTimeout(30);
        QList<qint64> visible = school->costCentres();
        visible.removeIf([&](qint64 id) { return barred.contains(id); });

        frmAccDisplay *window = school->open();

        QCOMPARE(window->windowTitle(), QStringLiteral("Accounts Display"));
        QCOMPARE(window->dtpFrom->date(), WorkingDate);
        QCOMPARE(window->dtpTo->date(), WorkingDate);
        QCOMPARE(company().commandTimeout(), 0);
        QCOMPARE(listedCostCentres(*window), visible);
        QCOMPARE(window->costCentreFilter().barred, barred);
        QCOMPARE(window->ToolButton(frmAccDisplay::CostCentre)->isVisible(), costCentresOn);
        QVERIFY(window->cboCostCentre->isHidden());
        if (costCentresOn) {
            QCOMPARE(window->cboCostCentre->selectedItems().size(), visible.size());
            QCOMPARE(sorted(window->costCentreFilter().selected), visible);
        } else {
            QVERIFY(window->costCentreFilter().selected.isEmpty());
        }
        QVERIFY(messages().texts().isEmpty());
    }

    // The toolbar's seven buttons in their order, by key and caption; three stay pressed.
    void toolbarButtons()
    {
        frmAccDisplay *window = school->open();
        const QStringList keys{"DayBook", "Refresh", "Detail", "Print", "Excel", "CostCentre", "Advanced"};
        const QStringList captions{"DayBook", "Refresh", "Detail", "Print", "Excel   ", "CostCentre", "Advanved"};
        for (int number = 1; number <= 7; ++number) {
            const QAction *action = window->ToolButton(frmAccDisplay::Button(number));
            QCOMPARE(action->objectName(), keys.at(number - 1));
            QCOMPARE(action->text(), captions.at(number - 1));
            QCOMPARE(action->isCheckable(), number == 3 || number == 6 || number == 7);
            QCOMPARE(window->ToolButton(keys.at(number - 1)), action);
        }
        QCOMPARE(window->tlbMain->actions().first(), window->ToolButton(frmAccDisplay::DayBook));
        QVERIFY(test::unnamedControls(window).isEmpty());
    }

    // The dispatcher's Trial Balance opens a new report window each time, runs the statement
    // registered for it over the financial year to the working date, and shows it over the
    // main window's whole area.
    void dispatcherOpensANewWindowPerStatement()
    {
        shell::registerDispatcher();
        reports::registerWindows();
        // The real statement makes way for one that records what it is asked.
        reports::registerStatementMethod(QStringLiteral("TrialBalance"), {});
        QList<QPointer<frmAccDisplay>> drawnIn;
        QList<std::pair<QDate, QDate>> periods;
        reports::registerStatementMethod(QStringLiteral("TrialBalance"),
                                         [&](frmAccDisplay &window, const shell::StatementRequest &request) {
                                             window.DisplayType = QStringLiteral("TrialBalance");
                                             drawnIn << &window;
                                             periods.append({request.from, request.to});
                                         });
        shell::frmMDIMain main;
        main.resize(800, 600);
        main.show();

        shell::FillListBox(QStringLiteral("Trial Balance"));
        shell::FillListBox(QStringLiteral("Trial Balance"));

        QCOMPARE(drawnIn.size(), 2);
        QVERIFY(drawnIn.at(0) && drawnIn.at(1) && drawnIn.at(0) != drawnIn.at(1));
        QCOMPARE(periods, (QList<std::pair<QDate, QDate>>{{FinYearStart, WorkingDate}, {FinYearStart, WorkingDate}}));
        const QList<frmAccDisplay *> shown = main.findChildren<frmAccDisplay *>();
        QCOMPARE(shown.size(), 2);
        for (frmAccDisplay *window : shown) {
            QVERIFY(window->isVisible());
            auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
            QVERIFY(frame);
            QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), main.MDIArea->viewport()->size()));
        }
        QVERIFY(messages().texts().isEmpty());
        main.CloseAllWindows();
    }

    // A statement no module has registered opens nothing and says so.
    void statementNotRegistered()
    {
        reports::registerWindows();
        shell::frmMDIMain main;
        main.show();
        QVERIFY(shell::OpenStatement({.statement = QStringLiteral("NoSuchStatement")}));
        QCOMPARE(messages().texts(), QStringList{shell::NothingRegisteredText(QStringLiteral("NoSuchStatement"))});
        QVERIFY(main.findChildren<frmAccDisplay *>().isEmpty());
    }

    // A report whose key the refresh table does not hold (a list or school report) is not
    // redrawn; the cost-centre list still closes and the Detail caption is set.
    void refreshOfAKeyNotInTheTable()
    {
        int trialBalances = 0;
        reports::registerRefresh(QStringLiteral("TrialBalance"),
                                 [&](frmAccDisplay &, const RefreshRequest &) { ++trialBalances; });
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("StudentList"));
        window->SetPressed(frmAccDisplay::Detail, true);
        click(*window, frmAccDisplay::CostCentre);
        QVERIFY(window->cboCostCentre->isVisible());

        click(*window, frmAccDisplay::Refresh);

        QVERIFY(!window->cboCostCentre->isVisible());
        QVERIFY(!window->IsPressed(frmAccDisplay::CostCentre));
        QCOMPARE(window->ToolButton(frmAccDisplay::Detail)->text(), QStringLiteral("Condensed"));
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("Cash"));
        QCOMPARE(trialBalances, 0);
    }

    // Detail, Advanced and Refresh redraw the report of the window's key for the pickers'
    // period, each telling the statement how its two-state buttons stand; Detail's caption
    // names the form the next press gives.
    void buttonsRedrawTheReportOfItsKey()
    {
        QList<RefreshRequest> asked;
        reports::registerRefresh(QStringLiteral("TrialBalance"), [&](frmAccDisplay &window, const RefreshRequest &r) {
            asked << r;
            window.msgDetails->setTextMatrix(1, 0, r.detail ? QStringLiteral("detailed") : QStringLiteral("condensed"));
        });
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        window->dtpFrom->setDate(FinYearStart);

        click(*window, frmAccDisplay::Detail);
        QCOMPARE(window->ToolButton(frmAccDisplay::Detail)->text(), QStringLiteral("Condensed"));
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("detailed"));
        click(*window, frmAccDisplay::Detail);
        QCOMPARE(window->ToolButton(frmAccDisplay::Detail)->text(), QStringLiteral("Detail"));
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("condensed"));
        click(*window, frmAccDisplay::Advanced);
        click(*window, frmAccDisplay::DayBook);

        QCOMPARE(asked.size(), 4);
        const QList<std::pair<bool, bool>> expected{{true, false}, {false, false}, {false, true}, {false, true}};
        for (int i = 0; i < asked.size(); ++i) {
            QCOMPARE(asked.at(i).from, FinYearStart);
            QCOMPARE(asked.at(i).to, WorkingDate);
            QCOMPARE((std::pair{asked.at(i).detail, asked.at(i).advanced}), expected.at(i));
        }
    }

    // The CostCentre button shows the list under itself while pressed. Ticks change the
    // filter the next statement counts; unticking everything leaves the last choice in force;
    // the right button gives every entry the state of the current one.
    void costCentreList()
    {
        frmAccDisplay *window = school->open();
        const QList<qint64> all = school->costCentres();
        click(*window, frmAccDisplay::CostCentre);
        QVERIFY(window->cboCostCentre->isVisible());
        const QWidget *button = window->tlbMain->widgetForAction(window->ToolButton(frmAccDisplay::CostCentre));
        const QRect buttonRect(button->mapTo(window, QPoint(0, 0)), button->size());
        QCOMPARE(window->cboCostCentre->geometry().left(), buttonRect.left());
        QVERIFY(window->cboCostCentre->geometry().top() > buttonRect.bottom());

        clickCostCentre(*window, Hostel);
        QList<qint64> allButHostel = all;
        allButHostel.removeAll(Hostel);
        QCOMPARE(sorted(window->costCentreFilter().selected), allButHostel);

        // Hostel is current and unticked: the right button unticks every entry.
        clickCostCentre(*window, Hostel, Qt::RightButton);
        QVERIFY(window->TickedCostCentres().isEmpty());
        QCOMPARE(sorted(window->costCentreFilter().selected), allButHostel);

        clickCostCentre(*window, Transport);
        QCOMPARE(window->costCentreFilter().selected, QList<qint64>{Transport});
        clickCostCentre(*window, Transport, Qt::RightButton);
        QCOMPARE(sorted(window->costCentreFilter().selected), all);

        click(*window, frmAccDisplay::CostCentre);
        QVERIFY(!window->cboCostCentre->isVisible());
    }

    // Closing keeps the widths per report form and computer: the condensed and the detailed
    // form each under their key, another computer's widths untouched, and the next window of
    // the report starts from them.
    void closingKeepsWidthsPerFormAndComputer()
    {
        storeWidths(QStringLiteral("TrialBalance"), QStringLiteral("OTHERPC"), QStringLiteral(":300:300:300"));
        frmAccDisplay *condensed = school->open();
        drawSmallReport(*condensed, QStringLiteral("TrialBalance"));
        setColumnWidths(*condensed, {120, 80, 90});
        condensed->close();
        frmAccDisplay *detailed = school->open();
        drawSmallReport(*detailed, QStringLiteral("TrialBalance"));
        detailed->SetPressed(frmAccDisplay::Detail, true);
        setColumnWidths(*detailed, {150, 60, 70});
        detailed->close();

        QCOMPARE(
            school->savedWidths(QStringLiteral("TrialBalance")),
            (QList<std::pair<QString, QString>>{{"OTHERPC", ":300:300:300"}, {"TESTPC", storedWidths({120, 80, 90})}}));
        QCOMPARE(school->savedWidths(QStringLiteral("TrialBalanceDetail")),
                 (QList<std::pair<QString, QString>>{{"TESTPC", storedWidths({150, 60, 70})}}));

        frmAccDisplay *again = school->open(false);
        drawSmallReport(*again, QStringLiteral("TrialBalance"));
        again->show();
        QCOMPARE(columnWidths(*again), (QList<int>{120, 80, 90}));
        // Pressing Detail redraws the report in its detailed form, with that form's widths.
        click(*again, frmAccDisplay::Detail);
        QCOMPARE(columnWidths(*again), (QList<int>{150, 60, 70}));
    }

    // Printing saves the widths under the report's key without "Detail", whatever form is
    // shown, so that they come back on the condensed form.
    void printingSavesWithoutDetail()
    {
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        window->SetPressed(frmAccDisplay::Detail, true);
        setColumnWidths(*window, {110, 70, 75});

        window->setWindowTitle(QStringLiteral("Trial Balance\r\nAs on 30-Apr-2026"));
        const PrintOptionsCanceller cancel;
        click(*window, frmAccDisplay::Print);

        QCOMPARE(cancel.subHeadings, QStringList(2, QStringLiteral("Trial Balance\rAs on 30-Apr-2026")));
        QCOMPARE(widthsOf(QStringLiteral("TrialBalance")), storedWidths({110, 70, 75}));
        QCOMPARE(widthsOf(QStringLiteral("TrialBalanceDetail")), QString());
    }

    // Excel writes what the report grid shows, under the company's name and the caption, and
    // hands the workbook to the desktop.
    void excelExportsTheReportGrid()
    {
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        window->setWindowTitle(QStringLiteral("Trial Balance"));

        click(*window, frmAccDisplay::Excel);

        const QStringList opened = school->shell.dialogs.openedDocuments();
        QCOMPARE(opened.size(), 1);
        const QString sheet = QString::fromUtf8(
            test::zipEntry(opened.first(), QStringLiteral("xl/worksheets/sheet1.xml")));
        QFile::remove(opened.first());
        // The company in row 1, the caption in row 2, the grid's heading row in row 5.
        for (const auto &[cell, text] : {std::pair{"A1", CompanyName},
                                         {"A2", QStringLiteral("Trial Balance")},
                                         {"A5", QStringLiteral("Particulars")},
                                         {"A6", QStringLiteral("Cash")}}) {
            const QRegularExpression written(QStringLiteral("<c r=\"%1\"[^>]*><is><t>%2</t>")
                                                 .arg(QLatin1String(cell), QRegularExpression::escape(text)));
            QVERIFY2(sheet.contains(written), cell);
        }
    }

    // The right button on the grid toggles free merging (up to the first item column) and
    // aligns the first four columns, then offers the default widths back. Confirmed, the
    // condensed key's widths go and nothing saves again in this window: the next one starts
    // from the grid's own widths, while the detailed form keeps its own.
    void restoringDefaultWidths_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    void restoringDefaultWidths()
    {
        QFETCH(bool, confirmed);
        storeWidths(QStringLiteral("TrialBalance"), QString::fromLatin1(test::TestComputer),
                    storedWidths({120, 80, 90, 60}));
        storeWidths(QStringLiteral("TrialBalanceDetail"), QString::fromLatin1(test::TestComputer),
                    storedWidths({150, 60, 70, 50}));
        storeWidths(QStringLiteral("TrialBalance"), QStringLiteral("OTHERPC"), QStringLiteral(":300:300:300:300"));
        const auto draw = [](frmAccDisplay &window) {
            window.DisplayType = QStringLiteral("TrialBalance");
            window.msgDetails->setRows(3);
            window.msgDetails->setFormatString(QStringLiteral("<Particulars|>Debit|<Item Code|>Credit"));
        };
        frmAccDisplay *window = school->open(false);
        draw(*window);
        window->show();
        QCOMPARE(columnWidths(*window), (QList<int>{120, 80, 90, 60}));

        messages().answer(confirmed ? ui::MsgResult::Yes : ui::MsgResult::No);
        QTest::mouseClick(window->msgDetails->viewport(), Qt::RightButton, {}, QPoint(5, 5));

        QCOMPARE(window->msgDetails->mergeCells(), ui::FlexGrid::MergeFree);
        QCOMPARE((QList<bool>{window->msgDetails->mergeCol(1), window->msgDetails->mergeCol(2),
                              window->msgDetails->mergeCol(3)}),
                 (QList<bool>{true, false, false}));
        for (int col = 0; col < 4; ++col)
            QCOMPARE(window->msgDetails->colAlignment(col), Qt::AlignLeft | Qt::AlignTop);
        QStringList said{QStringLiteral("Are you sure to restore Column width to Default")};
        if (confirmed)
            said << QStringLiteral("Please reopen the window to apply changes Requested.");
        QCOMPARE(messages().texts(), said);
        QCOMPARE(window->WidthsResetRequested, confirmed);
        QCOMPARE(widthsOf(QStringLiteral("TrialBalance")), confirmed ? QString() : storedWidths({120, 80, 90, 60}));
        QCOMPARE(widthsOf(QStringLiteral("TrialBalanceDetail")), storedWidths({150, 60, 70, 50}));
        QCOMPARE(school->savedWidths(QStringLiteral("TrialBalance")).first().second,
                 QStringLiteral(":300:300:300:300"));

        // A second right-click stops the merging again, and asks again.
        messages().answer(ui::MsgResult::No);
        QTest::mouseClick(window->msgDetails->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(window->msgDetails->mergeCells(), ui::FlexGrid::MergeNever);
        QCOMPARE(messages().texts().size(), said.size() + 1);

        // The widths the user drags now are kept only when the reset was declined.
        setColumnWidths(*window, {100, 100, 100, 100});
        {
            const PrintOptionsCanceller cancel;
            window->PrintReport();
        }
        window->close();
        QCOMPARE(widthsOf(QStringLiteral("TrialBalance")), confirmed ? QString() : storedWidths({100, 100, 100, 100}));

        frmAccDisplay *next = school->open(false);
        draw(*next);
        const QList<int> ownWidths = columnWidths(*next);
        next->show();
        QCOMPARE(columnWidths(*next), confirmed ? ownWidths : (QList<int>{100, 100, 100, 100}));
        next->SetPressed(frmAccDisplay::Detail, true);
        next->RestoreColumnWidths();
        QCOMPARE(columnWidths(*next), (QList<int>{150, 60, 70, 50}));
    }

    // Enter in the To date refreshes the report and goes back to the From date; Enter there
    // moves on without refreshing. Enter or a double-click on a grid row drills down; Esc closes.
    void keys()
    {
        int refreshed = 0;
        reports::registerRefresh(QStringLiteral("TrialBalance"),
                                 [&](frmAccDisplay &, const RefreshRequest &) { ++refreshed; });
        QList<std::pair<QString, int>> drilled;
        reports::setDrillDown([&](frmAccDisplay &, ui::FlexGrid &grid, int row) {
            drilled.append({grid.objectName(), row});
        });
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        QVERIFY(activate(window));

        window->dtpTo->setFocus();
        QTest::keyClick(window->dtpTo, Qt::Key_Return);
        QCOMPARE(refreshed, 1);
        QCOMPARE(QApplication::focusWidget(), window->dtpFrom);
        QTest::keyClick(window->dtpFrom, Qt::Key_Return);
        QCOMPARE(refreshed, 1);
        QCOMPARE(QApplication::focusWidget(), window->dtpTo);

        window->msgDetails->setFocus();
        window->msgDetails->setRowCol(2, 0);
        QTest::keyClick(window->msgDetails, Qt::Key_Return);
        const QRect cell = window->msgDetails->visualRect(window->msgDetails->model()->index(0, 1));
        QTest::mousePress(window->msgDetails->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window->msgDetails->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(drilled, (QList<std::pair<QString, int>>{{"msgDetails", 2}, {"msgDetails", 1}}));
        QVERIFY(window->isVisible());

        QTest::keyClick(window->msgDetails, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(messages().texts().isEmpty());
    }

    // A list report: the caller's query, its values bound, drawn with its column names as
    // headings (an alias in square brackets without them) and an empty column at the right.
    // The period and the cost centres are the query's, so their controls and Refresh go.
    void listReport()
    {
        frmAccDisplay *window = school->open();
        QVERIFY(activate(window));
        const QString title = QStringLiteral("Cost Centres\r\nAbove 1");
        QVERIFY(window->FillExcelReport(
            QStringLiteral(
                "SELECT CCID AS \"[Centre No]\", CCName AS \"CCName\" FROM tblCostCentre WHERE CCID > ? ORDER BY CCID"),
            {qint64(1)}, title, QStringLiteral("CostCentreList"), QDate(2026, 4, 1), QDate(2026, 4, 15),
            {.selected = {Hostel}}, QStringLiteral("3,7")));

        const ui::FlexGrid &grid = *window->msgDetails;
        QCOMPARE(grid.cols(), 3);
        QCOMPARE((QStringList{grid.textMatrix(0, 0), grid.textMatrix(0, 1), grid.textMatrix(0, 2)}),
                 (QStringList{"Centre No", "CCName", QString()}));
        QCOMPARE(grid.rows(), 4);
        QCOMPARE((QStringList{grid.textMatrix(1, 0), grid.textMatrix(1, 1), grid.textMatrix(3, 1)}),
                 (QStringList{"2", "HOSTEL", "CANTEEN"}));
        QVERIFY(grid.cellBackColor(2, 0).isValid());
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->DisplayType, QStringLiteral("CostCentreList"));
        QCOMPARE(window->StoredCostCentres.selected, QList<qint64>{Hostel});
        QCOMPARE(window->dtpFrom->date(), QDate(2026, 4, 1));
        QCOMPARE(window->dtpTo->date(), QDate(2026, 4, 15));
        for (frmAccDisplay::Button hidden : {frmAccDisplay::Refresh, frmAccDisplay::CostCentre})
            QVERIFY(!window->ToolButton(hidden)->isVisible());
        for (const QWidget *hidden :
             std::initializer_list<const QWidget *>{window->lblFrom, window->dtpFrom, window->lblTo, window->dtpTo})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        QVERIFY(window->ToolButton(frmAccDisplay::Print)->isVisible());
        QVERIFY(window->isEnabled() && window->msgDetails->isVisible() && window->msgDummy->isVisible());
        QVERIFY(window->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(messages().texts().isEmpty());

        // A query without records leaves the heading row and the empty column.
        window->FillExcelReport(QStringLiteral("SELECT CCID, CCName AS \"CCName\" FROM tblCostCentre WHERE CCID < 0"),
                                {}, title, QStringLiteral("CostCentreList"), QVariant(), QVariant());
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.cols(), 3);
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("CCName"));
    }

    // The period only fills the hidden pickers: nothing, or anything that is no date, is today.
    void listReportPeriod_data()
    {
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<QDate>("shownFrom");
        QTest::addColumn<QDate>("shownTo");
        const QDate today(2026, 6, 9);
        QTest::newRow("nothing") << QVariant() << QVariant() << today << today;
        QTest::newRow("dates") << QVariant(QDate(2026, 4, 1)) << QVariant(QDate(2026, 5, 31)) << QDate(2026, 4, 1)
                               << QDate(2026, 5, 31);
        QTest::newRow("not a date") << QVariant(QStringLiteral("All")) << QVariant(QDate(2026, 5, 31)) << today
                                    << QDate(2026, 5, 31);
        QTest::newRow("a date and time, a date written")
            << QVariant(QDateTime(QDate(2026, 4, 2), QTime(10, 30))) << QVariant(QStringLiteral("31-May-2026"))
            << QDate(2026, 4, 2) << QDate(2026, 5, 31);
    }

    void listReportPeriod()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(QDate, shownFrom);
        QFETCH(QDate, shownTo);
        sys::setTodayForTests(QDate(2026, 6, 9));
        frmAccDisplay *window = school->open();
        window->FillExcelReport(QStringLiteral("SELECT CCName FROM tblCostCentre"), {}, QStringLiteral("List"),
                                QStringLiteral("List"), from, to);
        sys::setTodayForTests();
        QCOMPARE(window->dtpFrom->date(), shownFrom);
        QCOMPARE(window->dtpTo->date(), shownTo);
    }

    // A query that fails says why; the window stays usable with both grids shown, and the
    // report grid keeps what it showed.
    void listReportQueryFails()
    {
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        QVERIFY(!window->FillExcelReport(QStringLiteral("SELECT NoSuchColumn FROM tblCostCentre"), {},
                                         QStringLiteral("List"), QStringLiteral("List"), QVariant(), QVariant()));
        const QList<test::ShownMessage> shown = messages().shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QLatin1String("NoSuchColumn"), Qt::CaseInsensitive),
                 qPrintable(shown.first().text));
        QCOMPARE(shown.first().icon(), int(ui::MsgExclamation));
        QVERIFY(window->isEnabled());
        QVERIFY(window->msgDetails->isVisible());
        QVERIFY(window->msgDummy->isVisible());
        QCOMPARE(window->msgDetails->textMatrix(1, 0), QStringLiteral("Cash"));
    }

    // The drawing members work on the window's own report grid and state: totals in the
    // company's amount format, widths from the report grid's width, the free-row search from
    // the window's start.
    void drawingMembersUseTheWindowsState()
    {
        shell::globalSettings().AmountFormat = QStringLiteral("#0.000");
        frmAccDisplay *window = school->open();
        drawSmallReport(*window, QStringLiteral("TrialBalance"));
        window->msgDetails->setTextMatrix(2, 1, QStringLiteral("2.5"));
        window->msgDetails->setRows(3);

        window->SumupCols(1, {1});
        const int totalRow = window->msgDetails->rows() - 3;
        QCOMPARE(window->msgDetails->textMatrix(totalRow, 0), QStringLiteral("Total:"));
        QCOMPARE(window->msgDetails->textMatrix(totalRow, 1), QStringLiteral("102.500"));

        window->MangeColumnWidth(true, {-1, 0.5});
        QVERIFY(qAbs(window->msgDetails->colWidth(1) - window->msgDetails->width() / 2) <= 1);

        window->LastRowSearchStart = 0;
        window->GivemeLastRowNo(QStringLiteral("Dr"), *window->msgDetails);
        QCOMPARE(window->LastRowSearchStart, 2);
    }

    // A statement is drawn before its window is shown, at whatever width the window has then:
    // its columns' shares are taken again of the grid's width as the window takes its size,
    // and the widths saved for the report still come first.
    void columnSharesFollowTheGridsWidth()
    {
        storeWidths(QStringLiteral("TrialBalance"), QString::fromLatin1(test::TestComputer),
                    storedWidths({300, 100, 100}));
        frmAccDisplay *window = school->open(false);
        drawSmallReport(*window, QStringLiteral("ReceiptPayment"));
        window->MangeColumnWidth(true, {0.5, 0.25, 0.25});
        window->resize(1200, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const int gridWidth = window->msgDetails->width();
        QVERIFY(gridWidth > 1000);
        QVERIFY(qAbs(window->msgDetails->colWidth(0) - gridWidth / 2) <= 1);
        QVERIFY(qAbs(window->msgDetails->colWidth(1) - gridWidth / 4) <= 1);

        window->DisplayType = QStringLiteral("TrialBalance");
        window->resize(1100, 600);
        QTRY_COMPARE(columnWidths(*window), (QList<int>{300, 100, 100}));
    }

    // The shared window is one while it is open; closed, the next asker gets a new one. A
    // statement's own window open beside it is never taken for it.
    void sharedWindow()
    {
        reports::registerSharedDisplayWindow();
        shell::frmMDIMain main;
        auto *statement = new frmAccDisplay;
        main.AddChild(statement);

        QPointer<frmAccDisplay> first = frmAccDisplay::Shared();
        QVERIFY(first != statement);
        QCOMPARE(frmAccDisplay::Shared(), first.data());
        main.AddChild(first);
        QCOMPARE(frmAccDisplay::Shared(), first.data());
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QPointer<frmAccDisplay> second = frmAccDisplay::Shared();
        QVERIFY(second);
        QVERIFY(second != statement);
        delete second.data();
    }
};

TAVRIN_REGISTER_TEST(FrmAccDisplayTest)

#include "tst_frmaccdisplay.moc"
