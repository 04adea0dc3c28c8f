#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "ZipEntry.h"
#include "VoucherFixture.h"
#include "VoucherStandIn.h"

#include "accounting/frmReceipt.h"
#include "accounting/StockMovement.h"
#include "accounting/frmStockHistory.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/UserSettings.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "vouchertypes/LedgerPickList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <tuple>

using namespace tavrin;
using accounting::frmStockHistory;
using namespace tavrin::test::voucher;

namespace {

const QDate WorkingDate(2026, 4, 30);
const QDate April1(2026, 4, 1);

constexpr qint64 Pen = 1;
constexpr qint64 Ink = 2;
constexpr qint64 Kit = 3;
constexpr qint64 Hostel = 2;

// Voucher types of the fixture besides the model's base types.
constexpr qint64 OpeningStock = 1005;
constexpr qint64 StoreSale = 101;
constexpr qint64 StaffPayment = 108;
constexpr qint64 ClassAttendance = 145;

struct HistoryRow
{
    qint64 stockHisId;
    qint64 item;
    QDate date;
    qint64 vchTypeId;
    qint64 refId;
    double in;
    double out;
    QString batch;
    qint64 ccid = 1;
};

void addHistory(db::Connection &company, const HistoryRow &row)
{
    db::insertRow(company, QStringLiteral("tblStockHistory"),
                  {{QStringLiteral("StockHisId"), row.stockHisId},
                   {QStringLiteral("ItemID"), row.item},
                   {QStringLiteral("VchDate"), row.date},
                   {QStringLiteral("VchTypeID"), row.vchTypeId},
                   {QStringLiteral("RefId"), row.refId},
                   {QStringLiteral("AdnlRefID"), QString()},
                   {QStringLiteral("QtyIN"), row.in},
                   {QStringLiteral("QtyOut"), row.out},
                   {QStringLiteral("QtyINAU"), 0},
                   {QStringLiteral("QtyOutAU"), 0},
                   {QStringLiteral("QtyINAU2"), 0},
                   {QStringLiteral("QtyOutAU2"), 0},
                   {QStringLiteral("WeightIn"), 0},
                   {QStringLiteral("WeightOut"), 0},
                   {QStringLiteral("BatchCode"), row.batch},
                   {QStringLiteral("CCID"), row.ccid},
                   {QStringLiteral("Prate"), 5.0},
                   {QStringLiteral("Srate"), 6.0},
                   {QStringLiteral("CRate"), 0},
                   {QStringLiteral("MRP"), 7.0}});
}

void addHolding(db::Connection &company, qint64 stockId, qint64 item, const QString &batch, qint64 ccid)
{
    db::insertRow(company, QStringLiteral("tblStock"),
                  {{QStringLiteral("StockId"), stockId},
                   {QStringLiteral("ItemID"), item},
                   {QStringLiteral("BatchCode"), batch},
                   {QStringLiteral("CCID"), ccid}});
}

void addSerial(db::Connection &company, qint64 stkHisId, qint64 item, qint64 vchTypeId, qint64 refId,
               const QString &serial)
{
    db::insertRow(company, QStringLiteral("tblStockHistorySerialNo"),
                  {{QStringLiteral("StkHisID"), stkHisId},
                   {QStringLiteral("VchTypeID"), vchTypeId},
                   {QStringLiteral("RefId"), refId},
                   {QStringLiteral("SerialNo"), serial},
                   {QStringLiteral("QtyIN"), 1.0},
                   {QStringLiteral("QtyOut"), 0.0},
                   {QStringLiteral("ItemID"), item}});
}

void addVoucherType(db::Connection &company, qint64 id, const QString &name, qint64 parent)
{
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), name},
                   {QStringLiteral("ParentID"), parent},
                   {QStringLiteral("ActiveStatus"), 1}});
}

void addItem(db::Connection &company, qint64 id, const QString &code, const QString &name)
{
    db::insertRow(
        company, QStringLiteral("tblItemMaster"),
        {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemCode"), code}, {QStringLiteral("ItemName"), name}});
}

// The list as the user reads it: the voucher type column of each row.
QStringList shownTypes(const frmStockHistory &window)
{
    QStringList types;
    for (int row = 0; row < window.lvwHistory->topLevelItemCount(); ++row)
        types << window.lvwHistory->topLevelItem(row)->text(frmStockHistory::ColVoucherType);
    return types;
}

QStringList totals(const frmStockHistory &window)
{
    return {window.lblQtyIN->text(), window.lblQtyOut->text(), window.lblQtyBalance->text()};
}

// The first click of the two presses the row, as a user's double click does.
void doubleClick(QTreeWidget *list, const QPoint &at)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class FrmStockHistoryTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    db::Connection &company() { return fixture->company(); }

    // A window as the report windows leave it before Show: set up for its mode, on an item,
    // over April.
    std::unique_ptr<frmStockHistory> openOn(qint64 item, const QDate &from = April1)
    {
        auto window = std::make_unique<frmStockHistory>();
        window->SetWindow();
        window->dtpFrom->setDate(from);
        window->dtpTo->setDate(WorkingDate);
        window->SetItem(item, QStringLiteral("item"));
        window->show();
        return window;
    }

    static void choose(QComboBox *combo, qint64 data)
    {
        const int index = combo->findData(data);
        QVERIFY2(index >= 0, "no such entry");
        combo->setCurrentIndex(index);
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::GlobalSettings &settings = shell::globalSettings();
        logInAsAdmin();
        settings.WorkingDate = WorkingDate;
        settings.FinYearStart = April1;
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.QuantityFormat = QStringLiteral("#0.000");
        addCostCentre(company(), Hostel, QStringLiteral("HOSTEL"));
        addVoucherType(company(), OpeningStock, QStringLiteral("Opening Stock"), 1005);
        addVoucherType(company(), StoreSale, QStringLiteral("Store Sale"), 1);
        addVoucherType(company(), StaffPayment, QStringLiteral("Staff Payment"), Payment);
        addVoucherType(company(), ClassAttendance, QStringLiteral("Class Attendance"), 45);
        addItem(company(), Pen, QStringLiteral("PEN01"), QStringLiteral("Blue Pen"));
        addItem(company(), Ink, QStringLiteral("INK02"), QStringLiteral("Ink Bottle"));
        addItem(company(), Kit, QStringLiteral("KIT03"), QStringLiteral("Lab Kit"));
        // The pen: an opening before April, then a sale, a payment and another opening in it.
        addHistory(company(), {1, Pen, QDate(2026, 3, 31), OpeningStock, 1, 10, 0, QStringLiteral("AB1")});
        addHistory(company(), {2, Pen, QDate(2026, 4, 5), StoreSale, 7, 0, 3, QStringLiteral("AB1")});
        addHistory(company(), {3, Pen, QDate(2026, 4, 10), StaffPayment, 40, 4, 0, QStringLiteral("A%B"), Hostel});
        addHistory(company(), {4, Pen, QDate(2026, 4, 12), OpeningStock, 2, 2, 0, QStringLiteral("AXB"), Hostel});
        // The ink: in and out again before the 4th, so its opening then is 0.
        addHistory(company(), {5, Ink, QDate(2026, 4, 2), OpeningStock, 3, 5, 0, QStringLiteral("INK-1")});
        addHistory(company(), {6, Ink, QDate(2026, 4, 3), StoreSale, 8, 0, 5, QStringLiteral("INK-1")});
        addHistory(company(), {7, Ink, QDate(2026, 4, 6), OpeningStock, 4, 7, 0, QStringLiteral("INK-1")});
        addHolding(company(), 1, Pen, QStringLiteral("AB1"), 1);
        addHolding(company(), 2, Pen, QStringLiteral("A%B"), Hostel);
        addHolding(company(), 3, Pen, QStringLiteral("AXB"), Hostel);
        addHolding(company(), 4, Ink, QStringLiteral("INK-1"), 1);
        VoucherStandIn::opened.clear();
        accounting::PickedItem().clear();
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // Show lists the movements of the period under an opening row that sums what came before,
    // only when that sum is not 0, and totals in (the opening included), out and on hand; the
    // voucher type, cost centre and batch filters narrow both. A batch text's "*" is its only
    // wildcard: "%" and "_" typed by the user match themselves.
    void showListsTheMovementsOfThePeriod_data()
    {
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<qint64>("vchType");
        QTest::addColumn<qint64>("ccid");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");
        const QString opening = QStringLiteral("Opening(Calc)");
        QTest::newRow("opening and period") << Pen << April1 << qint64(0) << qint64(0) << QString()
                                            << QStringList{opening, "Store Sale", "Staff Payment", "Opening Stock"}
                                            << QStringList{"16.00", "3.00", "13.00"};
        QTest::newRow("nothing before: no opening row")
            << Pen << QDate(2026, 3, 1) << qint64(0) << qint64(0) << QString()
            << QStringList{"Opening Stock", "Store Sale", "Staff Payment", "Opening Stock"}
            << QStringList{"16.00", "3.00", "13.00"};
        QTest::newRow("opening of 0: no opening row, the period only")
            << Ink << QDate(2026, 4, 4) << qint64(0) << qint64(0) << QString() << QStringList{"Opening Stock"}
            << QStringList{"7.00", "0.00", "7.00"};
        QTest::newRow("voucher type") << Pen << April1 << OpeningStock << qint64(0) << QString()
                                      << QStringList{opening, "Opening Stock"} << QStringList{"12.00", "0.00", "12.00"};
        QTest::newRow("cost centre") << Pen << April1 << qint64(0) << Hostel << QString()
                                     << QStringList{"Staff Payment", "Opening Stock"}
                                     << QStringList{"6.00", "0.00", "6.00"};
        QTest::newRow("batch AB*") << Pen << April1 << qint64(0) << qint64(0) << QStringLiteral("AB*")
                                   << QStringList{opening, "Store Sale"} << QStringList{"10.00", "3.00", "7.00"};
        QTest::newRow("batch %: literal") << Pen << April1 << qint64(0) << qint64(0) << QStringLiteral("A%B")
                                          << QStringList{"Staff Payment"} << QStringList{"4.00", "0.00", "4.00"};
        QTest::newRow("batch _: literal") << Pen << April1 << qint64(0) << qint64(0) << QStringLiteral("A_B")
                                          << QStringList{} << QStringList{"0.00", "0.00", "0.00"};
        QTest::newRow("batch A%*: literal before the wildcard")
            << Pen << April1 << qint64(0) << qint64(0) << QStringLiteral("A%*") << QStringList{"Staff Payment"}
            << QStringList{"4.00", "0.00", "4.00"};
    }

    void showListsTheMovementsOfThePeriod()
    {
        QFETCH(qint64, item);
        QFETCH(QDate, from);
        QFETCH(qint64, vchType);
        QFETCH(qint64, ccid);
        QFETCH(QString, batch);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.CostCentreEnabled = true;
        settings.BatchCodeEnabled = true;

        auto window = openOn(item, from);
        choose(window->cboVchType, vchType);
        choose(window->cboCostCentre, ccid);
        window->cboBatch->setEditText(batch);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QCOMPARE(shownTypes(*window), rows);
        QCOMPARE(::totals(*window), totals);
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // A row shows its date, quantities and rates in the company's formats, keeps its document
    // id, additional reference and voucher type out of sight, and is keyed by its movement; a
    // document whose kind has no lookup shows "None". The opening row sums the quantities before
    // the period and averages the rates.
    void rowsCarryTheirValues()
    {
        auto window = openOn(Pen);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(window->lvwHistory->topLevelItemCount(), 4);

        const QTreeWidgetItem *opening = window->lvwHistory->topLevelItem(0);
        QCOMPARE(opening->data(0, Qt::UserRole).toString(), QStringLiteral("OpeningKey"));
        QCOMPARE(opening->text(frmStockHistory::ColDate), QStringLiteral("01-Apr-2026"));
        QCOMPARE(opening->text(frmStockHistory::ColQtyIn), QStringLiteral("10.000"));
        QCOMPARE(opening->text(frmStockHistory::ColQtyOut), QStringLiteral("0.000"));
        QCOMPARE(opening->text(frmStockHistory::ColFirstRate), QStringLiteral("5.00"));
        QCOMPARE(opening->text(frmStockHistory::ColFirstRate + 2), QStringLiteral("6.00"));

        const QTreeWidgetItem *payment = window->lvwHistory->topLevelItem(2);
        const QStringList shown{payment->text(0), payment->text(1), payment->text(2), payment->text(3),
                                payment->text(4), payment->text(5), payment->text(6)};
        QCOMPARE(shown, (QStringList{"3", "Staff Payment", "10-Apr-2026", "None", "None", "4.000", "0.000"}));
        QCOMPARE(payment->data(0, Qt::UserRole).toString(), QStringLiteral("3Key3"));
        QCOMPARE(payment->text(frmStockHistory::ColRefId), QStringLiteral("40"));
        QCOMPARE(payment->text(frmStockHistory::ColVchTypeId), QString::number(StaffPayment));
        QVERIFY(window->lvwHistory->isColumnHidden(frmStockHistory::ColRefId));
        QVERIFY(!window->lvwHistory->isColumnHidden(frmStockHistory::VisibleColumns - 1));
    }

    // A movement whose kind has a document lookup shows the document's voucher type, party and
    // number ("<Not Found>" for an empty party); one whose document is missing, or whose kind
    // has no lookup, shows its voucher type and "None".
    void rowsShowTheirDocument()
    {
        // The model's first employee (1) and cash ledger stand as the journal's salesman and party.
        for (const auto &[invId, number, party] : {std::tuple{1, "OS-1", "Year end"}, std::tuple{2, "OS-2", ""}}) {
            db::insertRow(company(), QStringLiteral("tblStockJournal"),
                          {{QStringLiteral("VchID"), invId},
                           {QStringLiteral("InvId"), invId},
                           {QStringLiteral("InvNo"), QString::fromLatin1(number)},
                           {QStringLiteral("VchTypeid"), OpeningStock},
                           {QStringLiteral("InvDate"), QDate(2026, 3, 31)},
                           {QStringLiteral("LedgerId"), Cash},
                           {QStringLiteral("CCID"), 1},
                           {QStringLiteral("SalesManID"), 1},
                           {QStringLiteral("Party"), QString::fromLatin1(party)}});
        }
        auto window = openOn(Pen, QDate(2026, 3, 1));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QStringList shown;
        for (int row = 0; row < window->lvwHistory->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = window->lvwHistory->topLevelItem(row);
            shown << QStringList{item->text(frmStockHistory::ColVoucherType), item->text(frmStockHistory::ColParty),
                                 item->text(frmStockHistory::ColVchNo)}
                         .join(u'|');
        }
        QCOMPARE(shown,
                 (QStringList{"Opening Stock|Year end|OS-1", "Store Sale|None|None", "Staff Payment|None|None",
                              "Opening Stock|<Not Found>|OS-2"}));
    }

    // A document lookup that cannot be read ends Show with a warning, the rows listed so far
    // (the opening) kept; the window stays usable for what it can still read.
    void aFailedReadIsToldAsAWarning()
    {
        company().execute(QStringLiteral("DROP VIEW StockMovement"));
        auto window = openOn(Pen);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().icon(), int(ui::MsgExclamation));
        QCOMPARE(shownTypes(*window), QStringList{QStringLiteral("Opening(Calc)")});

        // A payment has no document lookup.
        choose(window->cboVchType, StaffPayment);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(shownTypes(*window), QStringList{QStringLiteral("Staff Payment")});
        QCOMPARE(totals(*window), (QStringList{"4.00", "0.00", "4.00"}));
    }

    // F9 takes the focus to the list; Esc closes the window.
    void keysOfTheWindow()
    {
        auto window = openOn(Pen);
        QPointer<frmStockHistory> alive = window.release();
        alive->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(alive));
        alive->dtpFrom->setFocus();
        QTest::keyClick(alive->dtpFrom, Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), alive->lvwHistory);
        QTest::keyClick(alive->lvwHistory, Qt::Key_Escape);
        QTRY_VERIFY(!alive);
    }

    // A batch code that another item holds switches the item box to that item, which Show
    // then lists.
    void aBatchOfAnotherItemSwitchesTheItem()
    {
        shell::globalSettings().BatchCodeEnabled = true;
        auto window = openOn(Pen);
        window->cboBatch->setEditText(QStringLiteral("INK-1"));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QCOMPARE(window->ItemTag(), Ink);
        QCOMPARE(window->txtItem->text(), QStringLiteral("INK02"));
        QCOMPARE(shownTypes(*window), (QStringList{"Opening Stock", "Store Sale", "Opening Stock"}));
        QCOMPARE(totals(*window), (QStringList{"12.00", "5.00", "7.00"}));
    }

    // Without an item Show tells the user and waits in the item box; without the right it
    // lists nothing.
    void showNeedsAnItemAndTheRight()
    {
        auto window = openOn(0);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Please select an item to show details")});
        QCOMPARE(window->lvwHistory->topLevelItemCount(), 0);
        QCOMPARE(QApplication::focusWidget(), window->txtItem);

        shell::GlobalSettings &settings = shell::globalSettings();
        settings.IsAdmin = false;
        settings.UserName = QStringLiteral("CLERK");
        settings.AccessLevel = QStringLiteral("Ledger|><");
        window->SetItem(Pen, QStringLiteral("PEN01"));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(fixture->messages.shown().size(), 2);
        QCOMPARE(window->lvwHistory->topLevelItemCount(), 0);
    }

    // The year-end posts one item twice for one document (two batches in one cost centre):
    // each serial row is listed once, under the movement it belongs to. A serial number typed
    // that is no entry of the list sets no filter, so every serial row is listed; one chosen
    // from the list lists its own.
    void serialRowsAreListedOncePerMovement_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("<ALL>: the movements") << QStringLiteral("<ALL>") << 2 << QStringList{"3.00", "0.00", "3.00"};
        QTest::newRow("typed, not listed: every serial row")
            << QStringLiteral("ZZ9") << 3 << QStringList{"3.00", "0.00", "3.00"};
        QTest::newRow("chosen from the list") << QStringLiteral("S3") << 1 << QStringList{"1.00", "0.00", "1.00"};
    }

    void serialRowsAreListedOncePerMovement()
    {
        QFETCH(QString, serial);
        QFETCH(int, rows);
        QFETCH(QStringList, totals);
        shell::globalSettings().SerialNoMode = 1;
        shell::globalSettings().BatchCodeEnabled = true;
        addHolding(company(), 20, Kit, QStringLiteral("B2"), 1);
        addHolding(company(), 21, Kit, QStringLiteral("B1"), 1);
        addHistory(company(), {20, Kit, QDate(2026, 4, 8), OpeningStock, 9, 2, 0, QStringLiteral("B1")});
        addHistory(company(), {21, Kit, QDate(2026, 4, 8), OpeningStock, 9, 1, 0, QStringLiteral("B2")});
        addSerial(company(), 20, Kit, OpeningStock, 9, QStringLiteral("S1"));
        addSerial(company(), 20, Kit, OpeningStock, 9, QStringLiteral("S2"));
        addSerial(company(), 21, Kit, OpeningStock, 9, QStringLiteral("S3"));

        auto window = openOn(0);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->cboVchType->setFocus();
        // An item pick list hands its choice over; the item box takes it as it gets the focus.
        accounting::PickedItem().set(QStringLiteral("ItemID"), Kit);
        accounting::PickedItem().set(QStringLiteral("ItemCode"), QStringLiteral("KIT03"));
        accounting::PickedItem().set(QStringLiteral("ItemName"), QStringLiteral("Lab Kit"));
        window->txtItem->setFocus();
        QCOMPARE(window->txtItem->text(), QStringLiteral("KIT03 Lab Kit"));
        QCOMPARE(window->ItemTag(), Kit);
        QVERIFY(accounting::PickedItem().isEmpty());
        QStringList lists;
        for (const QComboBox *combo : {window->cboSerialNo, window->cboBatch})
            for (int i = 0; i < combo->count(); ++i)
                lists << combo->itemText(i);
        QCOMPARE(lists, (QStringList{"<ALL>", "S1", "S2", "S3", "<ALL>", "B1", "B2"}));

        window->cboSerialNo->setEditText(serial);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(window->lvwHistory->topLevelItemCount(), rows);
        QCOMPARE(::totals(*window), totals);
    }

    // The year-end carries a holding per batch as opening stock of one document, dated the day
    // before the new year, and a batch left at 0 as a zero-batch movement: the history lists
    // what the posting wrote, each serial row once under its own movement.
    void theYearEndsOpeningStockIsListed_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("movements") << QStringLiteral("<ALL>")
                                   << QStringList{"Opening Stock", "Opening Stock", "Zero Batches"}
                                   << QStringList{"3.00", "0.00", "3.00"};
        QTest::newRow("serial rows") << QStringLiteral("ZZ9")
                                     << QStringList{"Opening Stock", "Opening Stock", "Opening Stock"}
                                     << QStringList{"3.00", "0.00", "3.00"};
    }

    void theYearEndsOpeningStockIsListed()
    {
        QFETCH(QString, serial);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        shell::globalSettings().SerialNoMode = 1;
        constexpr qint64 ZeroBatches = 1004;
        addVoucherType(company(), ZeroBatches, QStringLiteral("Zero Batches"), ZeroBatches);
        const QDate dayBefore(2026, 3, 31);
        {
            db::Transaction transaction(company());
            struct Carried
            {
                qint64 vchTypeId;
                const char *batch;
                double qty;
                QStringList serials;
            };
            for (const Carried &carried : {Carried{OpeningStock, "B1", 2, {"S1", "S2"}},
                                           Carried{OpeningStock, "B2", 1, {"S3"}}, Carried{ZeroBatches, "B3", 0, {}}}) {
                accounting::mdlStock::StockLine line;
                line.ItemID = Kit;
                line.BatchCode = QString::fromLatin1(carried.batch);
                line.Qty = carried.qty;
                line.PRate = 5;
                line.CCID = 1;
                line.SerialNos = carried.serials;
                accounting::mdlStock::PostStockMovement(transaction,
                                                        {.VchTypeID = carried.vchTypeId,
                                                         .Mode = 1,
                                                         .RefID = 9,
                                                         .VchDate = dayBefore,
                                                         .ParentID = carried.vchTypeId},
                                                        line);
            }
            transaction.commit();
        }

        auto window = openOn(Kit, dayBefore);
        window->cboSerialNo->setEditText(serial);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(shownTypes(*window), rows);
        QCOMPARE(::totals(*window), totals);
        for (int row = 0; row < window->lvwHistory->topLevelItemCount(); ++row)
            QCOMPARE(window->lvwHistory->topLevelItem(row)->text(frmStockHistory::ColDate),
                     QStringLiteral("31-Mar-2026"));
    }

    // A double-click on the opening row does nothing; on an accounts voucher it opens the
    // voucher for editing under its own voucher type's name, on an attendance row the
    // attendance window; on a sale (no window of its kind here) nothing opens. Enter does the
    // same as the double-click.
    void doubleClickOpensTheDocument_data()
    {
        QTest::addColumn<qint64>("vchType");
        QTest::addColumn<QString>("className");
        QTest::newRow("payment") << StaffPayment << QStringLiteral("frmReceipt");
        QTest::newRow("attendance") << ClassAttendance << QStringLiteral("frmAttendance");
        QTest::newRow("sale") << StoreSale << QString();
    }

    void doubleClickOpensTheDocument()
    {
        QFETCH(qint64, vchType);
        QFETCH(QString, className);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowReceipt),
                                    [] { return new VoucherStandIn(shell::WindowReceipt); });
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowAttendance),
                                    [] { return new VoucherStandIn(shell::WindowAttendance); });
        addHistory(company(), {30, Ink, QDate(2026, 4, 20), ClassAttendance, 61, 0, 1, QStringLiteral("INK-1")});
        shell::frmMDIMain main;
        auto window = openOn(vchType == StaffPayment ? Pen : vchType == StoreSale ? Pen : Ink);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QTreeWidget *list = window->lvwHistory;
        const auto rowOf = [list](qint64 type) -> QTreeWidgetItem * {
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                if (list->topLevelItem(row)->text(frmStockHistory::ColVchTypeId).toLongLong() == type)
                    return list->topLevelItem(row);
            return nullptr;
        };

        if (list->topLevelItem(0)->data(0, Qt::UserRole).toString() == QLatin1String("OpeningKey")) {
            const QRect opening = list->visualItemRect(list->topLevelItem(0));
            doubleClick(list, QPoint(20, opening.center().y()));
            QVERIFY(VoucherStandIn::opened.isEmpty());
        }

        QTreeWidgetItem *row = rowOf(vchType);
        QVERIFY(row);
        const QRect rect = list->visualItemRect(row);
        doubleClick(list, QPoint(20, rect.center().y()));
        const QString name = vchType == StaffPayment ? QStringLiteral("Staff Payment")
                                                     : QStringLiteral("Class Attendance");
        const qint64 refId = row->text(frmStockHistory::ColRefId).toLongLong();
        QList<VoucherStandIn::Opened> expected;
        if (!className.isEmpty())
            expected << VoucherStandIn::Opened{className, name, refId, vchType, true};
        QCOMPARE(VoucherStandIn::opened, expected);

        list->setCurrentItem(row);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        if (!className.isEmpty())
            expected << expected.constFirst();
        QCOMPARE(VoucherStandIn::opened, expected);
    }

    // With the accounts voucher window itself: a payment opens captioned "Payment", its own
    // voucher type's name, not "Receipt".
    void aPaymentOpensUnderItsOwnName()
    {
        accounting::registerReceiptWindow();
        addLedger(company(), {5101, QStringLiteral("QUARRY RENT")});
        company().execute(QStringLiteral("UPDATE tblVchType SET CreditGroupIDs = '', DebitGroupIDs = '' "
                                         "WHERE VchTypeID = ?"),
                          {Payment});
        db::insertRow(company(), QStringLiteral("tblNotes"),
                      {{QStringLiteral("VchID"), 40},
                       {QStringLiteral("VchTypeID"), Payment},
                       {QStringLiteral("VchType"), QStringLiteral("Payment")},
                       {QStringLiteral("VchNo"), 5},
                       {QStringLiteral("AutoNum"), 5},
                       {QStringLiteral("VchDate"), QDate(2026, 4, 15)},
                       {QStringLiteral("DrLid"), 5101},
                       {QStringLiteral("CrLid"), Cash},
                       {QStringLiteral("DrCr"), QStringLiteral("Cr")},
                       {QStringLiteral("Amount"), 150.0},
                       {QStringLiteral("Narration"), QStringLiteral("pens")},
                       {QStringLiteral("ChequeStatus"), QStringLiteral("<UNKNOWN>")},
                       {QStringLiteral("ChequeDate"), QDate(2026, 4, 15)},
                       {QStringLiteral("CCID"), 1},
                       {QStringLiteral("StudentID"), 0}});
        addHistory(company(), {40, Pen, QDate(2026, 4, 15), Payment, 40, 1, 0, QStringLiteral("AB1")});
        shell::frmMDIMain main;
        auto window = openOn(Pen);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QTreeWidget *list = window->lvwHistory;
        QTreeWidgetItem *payment = nullptr;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(frmStockHistory::ColVchTypeId).toLongLong() == Payment)
                payment = list->topLevelItem(row);
        QVERIFY(payment);
        doubleClick(list, QPoint(20, list->visualItemRect(payment).center().y()));

        QWidget *opened = shell::SharedWindow(main, QString::fromLatin1(shell::WindowReceipt));
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QStringLiteral("Payment"));
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // The export writes the list to a workbook the desktop opens: the title with the period
    // in row 2 across the columns, the captions in row 4, the rows from row 5 with their hidden
    // values; the sheet is named from the two dates with "-". No writes nothing.
    void exportWritesTheList()
    {
        auto window = openOn(Pen);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        fixture->messages.answer(ui::MsgResult::No);
        QTest::mouseClick(window->cmdExport, Qt::LeftButton);
        QVERIFY(fixture->dialogs.openedDocuments().isEmpty());

        fixture->messages.answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdExport, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.openedDocuments().size(), 1);
        const QString path = fixture->dialogs.openedDocuments().constFirst();

        const QString strings = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY2(strings.contains(QStringLiteral("Stock History From:01/04/26 To:30/04/26")), qPrintable(strings));
        for (const char *text : {"Sl No.", "VoucherType.", "MRPAU2", "Opening(Calc)", "Staff Payment"})
            QVERIFY2(strings.contains(QString::fromLatin1(text)), text);
        const QString sheet = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(sheet.contains(QStringLiteral("<mergeCell ref=\"A2:AB2\"/>")), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("r=\"A4\"")));
        // The payment's hidden document id, in the first column after the visible ones.
        QVERIFY(sheet.contains(QStringLiteral("<c r=\"Z7\"")));
        QVERIFY(sheet.contains(QStringLiteral("r=\"A8\"")));
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A9\"")));
        const QString book = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/workbook.xml")));
        QVERIFY2(book.contains(QStringLiteral("name=\" (01-04-26-30-04-26)\"")), qPrintable(book));
        QFile::remove(path);
    }

    // Loading: the period from the user's report period, the cost centres without those the
    // user is kept from, and the batch, serial and cost-centre boxes only where the company
    // uses them.
    void loadingFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("from");
        QTest::newRow("0: the working date") << QStringLiteral("0") << WorkingDate;
        QTest::newRow("1: the month") << QStringLiteral("1") << QDate(2026, 4, 1);
        QTest::newRow("2: the financial year") << QStringLiteral("2") << April1;
    }

    void loadingFollowsTheSettings()
    {
        QFETCH(QString, period);
        QFETCH(QDate, from);
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.SettingsAppName = QStringLiteral("TavrinStockHistoryTest");
        settings.FinYearStart = QDate(2025, 4, 1);
        if (period == QLatin1String("2"))
            from = settings.FinYearStart;
        QVERIFY(sys::SaveSetting(settings.SettingsAppName, QStringLiteral("Settings"), QStringLiteral("ReportPeriod"),
                                 period));
        settings.CostCentreEnabled = true;
        settings.BatchCodeEnabled = true;
        settings.CostCentreFilter = QStringLiteral(" where CCID not in (1)");
        addCostCentre(company(), 3, QStringLiteral("ANNEXE"));

        frmStockHistory window;
        window.SetWindow();
        window.show();
        sys::DeleteSetting(settings.SettingsAppName, QStringLiteral("Settings"));
        QCOMPARE(window.dtpFrom->date(), from);
        QCOMPARE(window.dtpTo->date(), WorkingDate);
        QStringList centres;
        for (int i = 0; i < window.cboCostCentre->count(); ++i)
            centres << window.cboCostCentre->itemText(i);
        QCOMPARE(centres, (QStringList{"<ALL>", "ANNEXE", "HOSTEL"}));
        QVERIFY(window.cboCostCentre->isVisible());
        QVERIFY(window.cboBatch->isVisible());
        QVERIFY(!window.cboSerialNo->isVisible());
        QStringList types;
        for (int i = 0; i < window.cboVchType->count(); ++i)
            types << window.cboVchType->itemText(i);
        // The voucher types that moved stock, by name.
        QCOMPARE(types, (QStringList{"<All Vouchers>", "Opening Stock", "Staff Payment", "Store Sale"}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Stock History"));
    }

    // The report windows' way in: a fresh window on their item and period, the item's name in
    // the box; with a voucher type the history is listed at once, without it waits for Show.
    void reportWindowsOpenItForAnItem()
    {
        accounting::registerStockHistoryWindow();
        shell::frmMDIMain main;
        accounting::PickedItem().set(QStringLiteral("ItemID"), Ink);
        frmStockHistory *waiting = accounting::OpenStockHistory({Pen, April1, WorkingDate, std::nullopt});
        QVERIFY(waiting);
        QCOMPARE(waiting->txtItem->text(), QStringLiteral("Blue Pen"));
        QCOMPARE(waiting->ItemTag(), Pen);
        QCOMPARE(waiting->lvwHistory->topLevelItemCount(), 0);
        QVERIFY(accounting::PickedItem().isEmpty());

        QPointer<frmStockHistory> first = waiting;
        frmStockHistory *listed = accounting::OpenStockHistory(
            {Pen, QDate(2026, 4, 6), WorkingDate, QStringLiteral("Opening Stock")});
        QTRY_VERIFY(!first);
        QCOMPARE(listed->dtpFrom->date(), QDate(2026, 4, 6));
        QCOMPARE(listed->cboVchType->currentText(), QStringLiteral("Opening Stock"));
        QCOMPARE(shownTypes(*listed), (QStringList{"Opening(Calc)", "Opening Stock"}));
    }
};

TAVRIN_REGISTER_TEST(FrmStockHistoryTest)

#include "tst_frmstockhistory.moc"
