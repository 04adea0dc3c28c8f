#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TrialBalanceBooks.h"

#include "reports/BalanceSheet.h"
#include "reports/DayBook.h"
#include "reports/DrillDown.h"
#include "reports/LedgerStatement.h"
#include "reports/ReportMethods.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalance.h"
#include "reports/VoucherRows.h"
#include "reports/frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "shell/AppContext.h"
#include "shell/SettingsStores.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::reports;
using tavrin::reports::frmAccDisplay;

// A double-click or Enter on a statement's row opens what lies behind it: a voucher in its own
// voucher type's window ready for editing, by the ids the row keeps; a group or a ledger in a
// new report window for the same period, with the cost centres the rule gives. Rows that stand
// for nothing, and reports without a drill-down, open nothing.

namespace {

const QDate From(2026, 6, 1);
const QDate To = SchoolWorkingDate;

// A voucher type of the receipt kind whose name a quoted lookup would choke on.
constexpr qint64 ParentsReceiptType = 901;
const QString ParentsReceiptName = QStringLiteral("Parent's Receipt");
constexpr qint64 FeesReceiptType = 24;
// A voucher type of the receipt kind named like a master window.
constexpr qint64 MasterNamedType = 902;

// A voucher window as far as the drill-down reaches it: which window of the kinds it was and
// what it was asked to load, as "<window> <type name> <type id> <voucher id> <edit flag>".
class RecordedVoucherWindow : public shell::RecordWindow
{
public:
    explicit RecordedVoucherWindow(const char *className) : RecordWindow({.rightsKey = QStringLiteral("0Key")})
    {
        setObjectName(QString::fromLatin1(className));
    }
    static QStringList &loads()
    {
        static QStringList all;
        return all;
    }

protected:
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool loadVoucher(const VoucherLoad &load) override
    {
        loads() << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(objectName(), load.vchType)
                       .arg(load.vchTypeId)
                       .arg(load.refID)
                       .arg(load.editMode);
        return LoadWindow(load.refID, load.editMode);
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

// How the user reaches a row: a double-click on one of its cells, or Enter on that cell.
enum class Gesture { DoubleClick, Enter };

QPoint cellCentre(const ui::FlexGrid &grid, int row, int col)
{
    const int tableRow = grid.fixedRows() > 0 ? row - 1 : row;
    return grid.visualRect(grid.model()->index(tableRow, col)).center();
}

void reach(ui::FlexGrid &grid, int row, int col, Gesture gesture)
{
    grid.scrollTo(grid.model()->index(grid.fixedRows() > 0 ? row - 1 : row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
    QCOMPARE(grid.row(), row);
    QCOMPARE(grid.col(), col);
    if (gesture == Gesture::DoubleClick)
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
    else
        QTest::keyClick(&grid, Qt::Key_Return);
}

// The first row whose cell in that column reads text, below the heading; -1 when none does.
int rowOf(const ui::FlexGrid &grid, int col, const QString &text)
{
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
        if (grid.textMatrix(row, col) == text)
            return row;
    return -1;
}

void clickButton(frmAccDisplay &window, frmAccDisplay::Button button)
{
    QWidget *widget = window.tlbMain->widgetForAction(window.ToolButton(button));
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Leaves ticked, of the window's cost-centre list, only the cost centres given, as the user
// does with clicks in the list.
void tickOnly(frmAccDisplay &window, const QList<qint64> &kept)
{
    clickButton(window, frmAccDisplay::CostCentre);
    QListWidget &list = *window.cboCostCentre;
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem *item = list.item(i);
        if (item->isSelected() != kept.contains(item->data(Qt::UserRole).toLongLong()))
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }
    QCOMPARE(window.TickedCostCentres(), kept);
}

QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts << QString::number(id);
    return texts.join(u',');
}

// A report window's state as a drill left it: what it shows (a ledger's statement by its
// ledger and the cost centres it counted, anything else by its caption), for which period,
// and the cost-centre selection it was handed.
QString describe(const frmAccDisplay &window)
{
    const QString what = window.DisplayType == QLatin1String("FillLedger")
                           ? QStringLiteral("ledger %1 counting %2")
                                 .arg(window.LedgerID)
                                 .arg(idList(window.StoredCostCentres.selected))
                           : window.windowTitle();
    // The list must show what the statement counts.
    const QList<qint64> ticked = window.TickedCostCentres();
    const QList<qint64> counted = window.costCentreFilter().selected;
    const bool agree = ticked == counted || (counted.isEmpty() && ticked.size() == window.cboCostCentre->count());
    const QString shown = agree ? QString()
                            : QStringLiteral(" while the list ticks ") + idList(ticked);
    return window.DisplayType + u'|' + what + u'|' + window.dtpFrom->date().toString(Qt::ISODate)
         + QStringLiteral("..") + window.dtpTo->date().toString(Qt::ISODate) + QStringLiteral("|cost centres ")
         + idList(window.costCentreFilter().selected) + shown;
}

// One row of a statement drawn by hand: its texts from column 0, and the voucher it stands for.
struct HandRow
{
    QStringList texts;
    reports::VoucherRowKey voucher;
};

// A statement listing vouchers as its module leaves it: ten columns, the ids in the cells'
// numbers, never in their texts.
void drawVoucherRows(frmAccDisplay &window, const QString &displayType, const QList<HandRow> &handRows)
{
    window.DisplayType = displayType;
    ui::FlexGrid &grid = *window.msgDetails;
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<Date|<Particulars|<VchType|>VchNo|>Debit|Id|>Credit|||>Balance"));
    ui::GridRows rows(10);
    for (const HandRow &hand : handRows) {
        const int row = rows.append();
        for (int col = 0; col < hand.texts.size(); ++col)
            rows.setText(row, col, hand.texts.at(col));
        if (hand.voucher.vchTypeId || hand.voucher.vchId)
            reports::MarkVoucherRow(rows, row, hand.voucher);
    }
    grid.setRowsFrom(1, std::move(rows));
    grid.setColWidth(reports::VoucherIdColumn, 0);
}

} // namespace

class DrillDownTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<ReportSchool> school;
    std::unique_ptr<shell::frmMDIMain> main;
    QList<QPointer<frmAccDisplay>> before;

    db::Connection &company() { return school->company(); }
    ui::FlexGrid &grid(frmAccDisplay &window) { return *window.msgDetails; }

    // A statement drawn on a new window as the dispatcher draws one.
    frmAccDisplay *openStatement(const std::function<void(frmAccDisplay &)> &fill)
    {
        frmAccDisplay *window = reports::ShowOnNewWindow(fill);
        QTest::qWait(0);
        rememberWindows();
        return window;
    }

    void rememberWindows()
    {
        before.clear();
        for (QWidget *widget : main->ChildWindows())
            if (auto *window = qobject_cast<frmAccDisplay *>(widget))
                before << window;
    }

    // The report windows opened since the statement was drawn, each described.
    QStringList openedWindows()
    {
        QStringList opened;
        for (QWidget *widget : main->ChildWindows())
            if (auto *window = qobject_cast<frmAccDisplay *>(widget); window && !before.contains(window))
                opened << describe(*window);
        return opened;
    }

    frmAccDisplay *openedWindow()
    {
        for (QWidget *widget : main->ChildWindows())
            if (auto *window = qobject_cast<frmAccDisplay *>(widget); window && !before.contains(window))
                return window;
        return nullptr;
    }

protected:
    void setUp() override
    {
        school = std::make_unique<ReportSchool>();
        reports::registerWindows();
        for (const char *className : {shell::WindowReceipt, shell::WindowFeesReceipt})
            shell::registerRecordWindow(QString::fromLatin1(className),
                                        [className] { return new RecordedVoucherWindow(className); });
        RecordedVoucherWindow::loads().clear();
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), ParentsReceiptType},
                       {QStringLiteral("VchType"), ParentsReceiptName},
                       {QStringLiteral("ParentID"), ReceiptVoucherType},
                       {QStringLiteral("ActiveStatus"), 1}});
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), MasterNamedType},
                       {QStringLiteral("VchType"), QStringLiteral("Account Group")},
                       {QStringLiteral("ParentID"), ReceiptVoucherType},
                       {QStringLiteral("ActiveStatus"), 1}});
        postYearBooks(company());
        main = std::make_unique<shell::frmMDIMain>();
        main->resize(1366, 768);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void tearDown() override
    {
        before.clear();
        main.reset();
        closeReportWindows();
        school.reset();
    }

private Q_SLOTS:
    // The trial balance with its ledgers, for the Annexe alone: a group row opens the group
    // window for the same period and cost centres, a ledger row that ledger's statement for
    // them; rows standing for neither open nothing. Enter does what a double-click does.
    void trialBalanceRows_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<qint64>("groupId");

        const QString groupWindow = QStringLiteral("FillAccountGroup|%1  01/Jun/2026  To   15-Sep-2026|"
                                                   "2026-06-01..2026-09-15|cost centres 2");
        const QString ledgerWindow =
            QStringLiteral("FillLedger|ledger 22 counting 2|2026-06-01..2026-09-15|cost centres 2");
        for (const Gesture gesture : {Gesture::DoubleClick, Gesture::Enter}) {
            const char *how = gesture == Gesture::DoubleClick ? "double-click" : "Enter";
            QTest::addRow("%s on a group row", how) << QStringLiteral("     CASH IN HAND") << int(gesture)
                                                    << groupWindow.arg(QStringLiteral("     CASH IN HAND"))
                                                    << qint64(17);
            QTest::addRow("%s on a ledger row", how)
                << QStringLiteral("    > electricity charges") << int(gesture) << ledgerWindow << qint64(0);
        }
        QTest::addRow("a primary group's row") << QStringLiteral("INDIRECT EXPENSE") << int(Gesture::DoubleClick)
                                               << groupWindow.arg(QStringLiteral("INDIRECT EXPENSE")) << qint64(9);
        QTest::addRow("the totals row") << QString() << int(Gesture::DoubleClick) << QString() << qint64(0);
    }

    void trialBalanceRows()
    {
        QFETCH(QString, label);
        QFETCH(int, gesture);
        QFETCH(QString, opens);
        QFETCH(qint64, groupId);

        frmAccDisplay *window = openStatement([](frmAccDisplay &window) { reports::TrialBalance(window, From, To); });
        tickOnly(*window, {Annexe});
        clickButton(*window, frmAccDisplay::Detail);
        clickButton(*window, frmAccDisplay::CostCentre);
        ui::FlexGrid &rows = grid(*window);
        // The totals row: the row after the first separator below the groups.
        const int row = label.isEmpty() ? rows.rows() - 2 : rowOf(rows, 0, label);
        QVERIFY2(row > 0, qPrintable(label));
        window->ReceiptVchTypes = {-1};

        reach(rows, row, 0, Gesture(gesture));

        QCOMPARE(openedWindows(), opens.isEmpty() ? QStringList() : QStringList{opens});
        QCOMPARE(school->fixture.messages.texts(), QStringList());
        // The voucher-class lists are read afresh after the drill.
        QCOMPARE(window->ReceiptVchTypes, reports::ReadVoucherClasses(company()).receipt);
        if (groupId)
            QCOMPARE(gridText(grid(*openedWindow())),
                     rowsText(reports::AccountGroupRows(company(), statementFilter(From, To, {Annexe}), groupId)));
    }

    // A group window whose statement fails is still shown, with what it got to, after the
    // failure is told; the drill then goes on to its end.
    void failedStatementStillShown()
    {
        frmAccDisplay *window = openStatement([](frmAccDisplay &window) { reports::TrialBalance(window, From, To); });
        const int row = rowOf(grid(*window), 0, QStringLiteral("     CASH IN HAND"));
        QVERIFY(row > 0);
        company().execute(QStringLiteral("ALTER TABLE tblVoucher RENAME TO tblVoucherGone"));
        window->ReceiptVchTypes = {-1};

        reach(grid(*window), row, 0, Gesture::DoubleClick);

        QCOMPARE(openedWindows(), QStringList{QStringLiteral("FillAccountGroup|     CASH IN HAND  01/Jun/2026  To   "
                                                             "15-Sep-2026|2026-06-01..2026-09-15|cost centres 1,2,3,4")});
        QVERIFY(openedWindow()->isVisible());
        const QList<test::ShownMessage> said = school->fixture.messages.shown();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().icon(), int(ui::MsgExclamation));
        QVERIFY2(said.first().text.contains(QStringLiteral("tblVoucher"), Qt::CaseInsensitive),
                 qPrintable(said.first().text));
        QCOMPARE(window->ReceiptVchTypes, reports::ReadVoucherClasses(company()).receipt);
        school->fixture.messages.clear();
    }

    // The balance sheet, drawn for the main cost centre and the Annexe: a cell left of the hidden columns opens the left
    // side's group or ledger, a cell right of them the right side's; a side without an id opens
    // nothing. A group's name loses its indentation and is upper-cased; the group window counts
    // every cost centre, the ledger's statement the sheet's.
    void balanceSheetSides_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("labelColumn");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("opens");

        const auto group = [](const char *name) {
            return QStringLiteral("FillAccountGroup|%1  01/Apr/2026  To   15-Sep-2026|2026-04-01..2026-09-15|"
                                  "cost centres 1,2,3,4")
                .arg(QLatin1String(name));
        };
        const auto ledger = [](qint64 id) {
            return QStringLiteral("FillLedger|ledger %1 counting 1,2|2026-04-01..2026-09-15|cost centres 1,2").arg(id);
        };
        const QString capitalRow = QStringLiteral("    > capital account");
        for (const int column : {0, 1, 2})
            QTest::addRow("left ledger, column %d", column) << capitalRow << 0 << column << ledger(CapitalLedger);
        for (const int column : {5, 6, 7})
            QTest::addRow("right group, column %d", column) << capitalRow << 0 << column << group("CUSTOMER");
        QTest::newRow("left group") << QStringLiteral("CURRENT LIABILITY") << 0 << 1 << group("CURRENT LIABILITY");
        QTest::newRow("right ledger") << QStringLiteral("CURRENT LIABILITY") << 0 << 6 << ledger(CustomerLedger);
        QTest::newRow("empty left side") << QStringLiteral("    > land and buildings") << 5 << 0 << QString();
        QTest::newRow("its right side") << QStringLiteral("    > land and buildings") << 5 << 5 << ledger(LandLedger);
        QTest::newRow("left side without an id") << QStringLiteral("     Profit Current Year") << 0 << 0 << QString();
        QTest::newRow("right side without an id") << QStringLiteral("     CLOSING STOCK") << 5 << 5 << QString();
    }

    void balanceSheetSides()
    {
        QFETCH(QString, label);
        QFETCH(int, labelColumn);
        QFETCH(int, column);
        QFETCH(QString, opens);

        frmAccDisplay *window = openStatement([](frmAccDisplay &window) {
            window.SetCostCentreFilter({MainCentre, Annexe});
            QDate from = From;
            reports::BalanceSheet(window, from, To, true);
        });
        const int row = rowOf(grid(*window), labelColumn, label);
        QVERIFY2(row > 0, qPrintable(label));
        reach(grid(*window), row, column, Gesture::DoubleClick);

        QCOMPARE(openedWindows(), opens.isEmpty() ? QStringList() : QStringList{opens});
        QCOMPARE(school->fixture.messages.texts(), QStringList());
    }

    // The work grid of the vertical balance sheet leads where the report grid's left side
    // does, without handing on the cost-centre selection.
    void verticalSheetWorkGrid()
    {
        shell::AppSetting(QStringLiteral("BLNVERTICAL"), true, QStringLiteral("1"));
        frmAccDisplay *window = openStatement([](frmAccDisplay &window) {
            window.SetCostCentreFilter({Annexe});
            QDate from = From;
            reports::BalanceSheet(window, from, To, true);
        });
        ui::FlexGrid &work = *window->msgDummy;
        QVERIFY(work.isVisible());
        const int row = rowOf(work, 0, QStringLiteral("     CASH IN HAND"));
        QVERIFY(row > 0);
        QTest::mouseClick(work.viewport(), Qt::LeftButton, {}, cellCentre(work, row, 0));
        QTest::mouseDClick(work.viewport(), Qt::LeftButton, {}, cellCentre(work, row, 0));

        QCOMPARE(openedWindows(), QStringList{QStringLiteral("FillAccountGroup|     CASH IN HAND  01/Apr/2026  To   "
                                                             "15-Sep-2026|2026-04-01..2026-09-15|cost centres 1,2,3,4")});
        QCOMPARE(gridText(grid(*openedWindow())),
                 rowsText(reports::AccountGroupRows(company(), statementFilter(SchoolYearStart, To), 17)));
        QCOMPARE(school->fixture.messages.texts(), QStringList());
    }

    // Voucher rows as the day book and the ledger statements mark them, for what the drawn
    // statements above do not show: the voucher goes by the ids in the cells' numbers, not by
    // a name shown nor by a column 9 holding what reads as another type's id; each kind of
    // voucher opens in its own window; a day-book row with a type and no voucher is a
    // condensed day book's.
    void voucherRows_data()
    {
        QTest::addColumn<QString>("displayType");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<qint64>("vchTypeId");
        QTest::addColumn<qint64>("vchId");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<QStringList>("said");

        QStringList balanceLikeAType{QStringLiteral("10/05/2026"), QStringLiteral("To TUITION FEES"),
                                     QStringLiteral("Fees Receipt"), QStringLiteral("1"), QStringLiteral("2500.00")};
        balanceLikeAType << QString() << QString() << QString() << QString() << QStringLiteral("24");
        QTest::newRow("currency statement, a running balance that reads as another type")
            << QStringLiteral("FillLedger") << balanceLikeAType << ParentsReceiptType << qint64(57)
            << QStringList{QStringLiteral("frmReceipt Parent's Receipt 901 57 1")} << QStringList();
        QTest::newRow("day book, a fee receipt in its own window")
            << QStringLiteral("FillDayBook")
            << QStringList{QString(), QStringLiteral("By RAVI KUMAR"), QStringLiteral("shown name")}
            << FeesReceiptType << qint64(12) << QStringList{QStringLiteral("frmFeesReceipt Fees Receipt 24 12 1")}
            << QStringList();
        QTest::newRow("ledger statement, a voucher type named like a master window")
            << QStringLiteral("FillLedger")
            << QStringList{QStringLiteral("10/05/2026"), QStringLiteral("To CASH"), QStringLiteral("Account Group")}
            << MasterNamedType << qint64(58) << QStringList{QStringLiteral("frmReceipt Account Group 902 58 1")}
            << QStringList();
        QTest::newRow("day book row with a type and no voucher")
            << QStringLiteral("FillDayBook") << QStringList{QString(), QStringLiteral("By RAVI KUMAR"), ParentsReceiptName}
            << ParentsReceiptType << qint64(0) << QStringList()
            << QStringList{QStringLiteral("Drill down is not possible in condensed Mode")};
    }

    void voucherRows()
    {
        QFETCH(QString, displayType);
        QFETCH(QStringList, texts);
        QFETCH(qint64, vchTypeId);
        QFETCH(qint64, vchId);
        QFETCH(QStringList, loads);
        QFETCH(QStringList, said);

        frmAccDisplay *window = openStatement([&](frmAccDisplay &window) {
            drawVoucherRows(window, displayType, {{texts, {vchTypeId, vchId}}});
        });
        window->ReceiptVchTypes = {-1};
        reach(grid(*window), 1, 1, Gesture::DoubleClick);

        QCOMPARE(RecordedVoucherWindow::loads(), loads);
        QCOMPARE(openedWindows(), QStringList());
        QCOMPARE(school->fixture.messages.texts(), said);
        if (!said.isEmpty()) {
            QCOMPARE(school->fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
            // A drill that ended there leaves the window's lists alone.
            QCOMPARE(window->ReceiptVchTypes, QList<qint64>{-1});
        } else {
            QCOMPARE(window->ReceiptVchTypes, reports::ReadVoucherClasses(company()).receipt);
        }
        school->fixture.messages.clear();
    }

    // The day book as it is drawn: a detailed one opens the voucher of a line, a condensed one
    // says that it cannot, on any row.
    void dayBook_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("detailed") << true << QStringList{QStringLiteral("frmReceipt Parent's Receipt 901 77 1")}
                                  << QStringList();
        QTest::newRow("condensed") << false << QStringList()
                                   << QStringList{QStringLiteral("Drill down is not possible in condensed Mode")};
    }

    void dayBook()
    {
        QFETCH(bool, detail);
        QFETCH(QStringList, loads);
        QFETCH(QStringList, said);

        const QDate day(2026, 9, 1);
        post(company(), day, CashLedger, TuitionLedger, 150, ParentsReceiptType, 77);
        // The year's books make a day book long enough to be offered a summary: declined.
        school->fixture.messages.answer(ui::MsgResult::No);
        frmAccDisplay *window = openStatement([&](frmAccDisplay &window) {
            reports::FillDayBook(window, {.from = day, .to = day, .detail = detail});
        });
        school->fixture.messages.takeTexts();
        QCOMPARE(window->DisplayType, QStringLiteral("FillDayBook"));
        ui::FlexGrid &rows = grid(*window);
        int row = -1;
        for (int r = 1; r < rows.rows() && row < 0; ++r)
            if (rows.textMatrix(r, 1).contains(QStringLiteral("tuition fees"), Qt::CaseInsensitive))
                row = r;
        QVERIFY(row > 0);
        reach(rows, row, 1, Gesture::DoubleClick);

        QCOMPARE(RecordedVoucherWindow::loads(), loads);
        QCOMPARE(school->fixture.messages.texts(), said);
        school->fixture.messages.clear();
    }

    // The ledger statement as it is drawn, plain and in foreign currency: a voucher line opens
    // its voucher, by the type in its row, whatever the running balance beside it (zero after
    // the journal); the opening and closing rows open nothing.
    void ledgerStatement_data()
    {
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("loads");

        for (const bool currency : {false, true}) {
            const char *form = currency ? "currency" : "plain";
            QTest::addRow("%s: a receipt whose type's name holds an apostrophe", form)
                << currency << QStringLiteral("77") << QStringList{QStringLiteral("frmReceipt Parent's Receipt 901 77 1")};
            QTest::addRow("%s: a journal leaving a balance of zero", form)
                << currency << QStringLiteral("78") << QStringList{QStringLiteral("frmReceipt Journal 10 78 1")};
            QTest::addRow("%s: the opening row", form) << currency << QStringLiteral("Opening Balance") << QStringList();
            QTest::addRow("%s: the closing row", form) << currency << QStringLiteral("Balance") << QStringList();
        }
    }

    void ledgerStatement()
    {
        QFETCH(bool, currency);
        QFETCH(QString, cell);
        QFETCH(QStringList, loads);

        constexpr qint64 HostelDeposit = 205;
        addLedger(company(), {.id = HostelDeposit, .name = QStringLiteral("HOSTEL DEPOSIT"), .groupId = SupplierGroup});
        postOpening(company(), HostelDeposit, -500, SchoolYearStart);
        post(company(), QDate(2026, 9, 1), CashLedger, HostelDeposit, 150, ParentsReceiptType, 77);
        post(company(), QDate(2026, 9, 2), HostelDeposit, CashLedger, 650, 10, 78);
        const reports::LedgerStatementRequest request{
            .ledgerId = HostelDeposit, .from = QDate(2026, 9, 1), .to = To, .aliasName = QStringLiteral("HOSTEL DEPOSIT")};
        frmAccDisplay *window = openStatement([&](frmAccDisplay &window) {
            if (currency)
                reports::FillLedgerCurrency(window, request);
            else
                reports::FillLedger(window, request);
        });
        ui::FlexGrid &rows = grid(*window);
        int row = -1;
        for (int r = 1; r < rows.rows() && row < 0; ++r)
            for (int c = 0; c < rows.cols() && row < 0; ++c)
                if (rows.textMatrix(r, c) == cell && rows.colWidth(c) > 0)
                    row = r;
        QVERIFY2(row > 0, qPrintable(cell));
        if (cell == QLatin1String("78")) {
            const int balance = currency ? reports::CurrencyLedgerColumn::Balance : reports::LedgerColumn::Balance;
            QCOMPARE(rows.textMatrix(row, balance).trimmed(), QStringLiteral("0.00 Cr"));
        }
        reach(rows, row, 1, Gesture::DoubleClick);

        QCOMPARE(RecordedVoucherWindow::loads(), loads);
        QCOMPARE(openedWindows(), QStringList());
        QCOMPARE(school->fixture.messages.texts(), QStringList());
    }

    // A voucher window that does not open (here the user may not open that type) is told, then
    // the drill goes on.
    void voucherWindowNotOpened()
    {
        frmAccDisplay *window = openStatement([](frmAccDisplay &window) {
            drawVoucherRows(window, QStringLiteral("FillLedger"),
                            {{{QStringLiteral("10/05/2026"), QStringLiteral("To TUITION FEES"), ParentsReceiptName},
                              {ParentsReceiptType, 55}}});
        });
        test::logInAsClerkHolding({QStringLiteral("7Key")});
        reach(grid(*window), 1, 0, Gesture::Enter);

        QCOMPARE(RecordedVoucherWindow::loads(), QStringList());
        QCOMPARE(school->fixture.messages.texts(),
                 (QStringList{QStringLiteral("User Permission denied for all Activities."),
                              QStringLiteral("Window could not be opened. Please try again.")}));
        QCOMPARE(school->fixture.messages.shown().last().icon(), int(ui::MsgInformation));
        school->fixture.messages.clear();
    }

    // Reports without a drill-down open nothing, whatever their rows hold where a statement
    // keeps its ids.
    void reportsWithoutDrillDown_data()
    {
        QTest::addColumn<QString>("displayType");
        QTest::newRow("list report") << QStringLiteral("LedgerList");
        QTest::newRow("designed report") << QStringLiteral("My Fee Collection");
        QTest::newRow("school report") << QStringLiteral("FeesCollection");
        QTest::newRow("outstanding") << QStringLiteral("FillOutstanding");
    }

    void reportsWithoutDrillDown()
    {
        QFETCH(QString, displayType);
        frmAccDisplay *window = openStatement([&](frmAccDisplay &window) {
            drawVoucherRows(window, displayType,
                            {{{QStringLiteral("CASH IN HAND"), QString(), QString(), QStringLiteral("17"),
                               QStringLiteral("GROUP")},
                              {ParentsReceiptType, 55}}});
        });
        reach(grid(*window), 1, 0, Gesture::DoubleClick);
        reach(grid(*window), 1, 0, Gesture::Enter);
        QCOMPARE(openedWindows(), QStringList());
        QCOMPARE(RecordedVoucherWindow::loads(), QStringList());
        QCOMPARE(school->fixture.messages.texts(), QStringList());
    }
};

TAVRIN_REGISTER_TEST(DrillDownTest)

#include "tst_drilldown.moc"
