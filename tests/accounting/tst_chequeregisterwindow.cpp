#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "ZipEntry.h"
#include "VoucherFixture.h"
#include "VoucherStandIn.h"

#include "accounting/frmStockHistory.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/RecentList.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/LedgerPickList.h"
#include "shell/Dispatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using accounting::frmStockHistory;
namespace fx = tavrin::test::voucher;
using fx::VoucherStandIn;

namespace {

constexpr qint64 FeesReceipt = 24;
constexpr qint64 Party = 5101;
// Counted from zero; the header test checks that column 5 is captioned "ChequeNo".
constexpr int ColChequeNo = 5;

// Cheque dates of 3, 10 and 20 May fall inside this period and 1 June falls one day after it. The
// voucher dates are all in April, so a register that filtered by voucher date would list nothing.
const QDate From(2026, 5, 1);
const QDate To(2026, 5, 31);

// Stores one voucher line. The voucher id also supplies the number, the AutoNum and, times ten,
// the row ID (11 gives 110), so a different vchId for each call keeps these apart.
void addLine(db::Connection &company, qint64 vchId, qint64 typeId, const QString &vchType, const QString &chequeNo,
             const QDate &chequeDate, const QString &status)
{
    db::insertRow(company, QStringLiteral("tblNotes"),
                  {{QStringLiteral("VchID"), vchId},
                   {QStringLiteral("ID"), vchId * 10},
                   {QStringLiteral("VchNo"), vchId},
                   {QStringLiteral("AutoNum"), vchId},
                   {QStringLiteral("VchDate"), QDate(2026, 4, 20)},
                   {QStringLiteral("VchTypeID"), typeId},
                   {QStringLiteral("VchType"), vchType},
                   {QStringLiteral("DrLid"), Party},
                   {QStringLiteral("CrLid"), fx::Bank},
                   {QStringLiteral("Amount"), 100.0},
                   {QStringLiteral("ChequeNo"), chequeNo},
                   {QStringLiteral("ChequeDate"), chequeDate},
                   {QStringLiteral("BankName"), QStringLiteral("STATE BANK")},
                   {QStringLiteral("ChequeStatus"), status}});
}

// A fee receipt by cheque, its master row alone: the columns the register reads are those the
// receipt save writes (see tst_chequeregister), without the student, heads and dues of a save.
void addFeeReceipt(db::Connection &company, qint64 vchId, const QString &chequeNo, const QDate &chequeDate)
{
    // The row carries a voucher type id but no type name, and its voucher date also lies before
    // the period, so only the cheque date can bring it into the list.
    db::insertRow(company, QStringLiteral("tblFeesReceipt"),
                  {{QStringLiteral("VchID"), vchId},
                   {QStringLiteral("VchNO"), vchId},
                   {QStringLiteral("VchtypeID"), FeesReceipt},
                   {QStringLiteral("VchDate"), QDate(2026, 4, 1)},
                   {QStringLiteral("TotalAmount"), 1200.0},
                   {QStringLiteral("MOP"), QStringLiteral("Cheque")},
                   {QStringLiteral("ChequeNo"), chequeNo},
                   {QStringLiteral("ChequeDate"), chequeDate},
                   {QStringLiteral("BankName"), QStringLiteral("CANARA")},
                   {QStringLiteral("ChequeStatus"), QStringLiteral("Pending")}});
}

// Reads the cheque numbers from top to bottom, so comparing the result checks the order of the
// rows as well as which ones are there. An empty list gives an empty result.
QStringList shownCheques(const frmStockHistory &window)
{
    QStringList cheques;
    for (int row = 0; row < window.lvwHistory->topLevelItemCount(); ++row)
        cheques << window.lvwHistory->topLevelItem(row)->text(ColChequeNo);
    return cheques;
}

} // namespace

class ChequeRegisterWindowTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    // Valid only between setUp and tearDown, while the fixture exists.
    db::Connection &company() { return fixture->company(); }

    // The register as the dispatcher opens it for the menu's "ChequeRegister".
    frmStockHistory *openRegister(shell::frmMDIMain &main)
    {
        // The request hands no window back here, so the register is looked up afterwards among the
        // main window's children.
        shell::FillListBox(shell::NavigationRequest{.forward = true, .key = QStringLiteral("ChequeRegister")});
        for (QWidget *child : main.ChildWindows())
            if (auto *window = qobject_cast<frmStockHistory *>(child))
                return window;
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so null goes back and the caller checks it.
        return nullptr;
    }

    // The register opened so, on the period of the fixture's cheques.
    frmStockHistory *openRegisterOnPeriod(shell::frmMDIMain &main)
    {
        frmStockHistory *window = openRegister(main);
        if (window) {
            // Only the dates are set here. Callers press Show themselves, after filling in any
            // other filter.
            window->dtpFrom->setDate(From);
            window->dtpTo->setDate(To);
        }
        return window;
    }

protected:
    void setUp() override
    {
        // The fixture comes first because company() and the rows below depend on it.
        fixture = std::make_unique<test::ShellFixture>();
        fx::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fx::addLedger(company(), {Party, QStringLiteral("PARTY")});
        // A voucher type of its own under Payment. Its name differs from its parent's, so the
        // double-click test can tell which of the two is passed on.
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 1201},
                       {QStringLiteral("VchType"), QStringLiteral("Bank Payment")},
                       {QStringLiteral("ParentID"), fx::Payment}});
        // The numbers are chosen for the part search: "4412" contains "12" and "900" does not. The
        // "1200" of voucher 13 contains it too, so a cheque slipping in from outside the period
        // would show up in that search as well.
        addLine(company(), 11, fx::Receipt, QStringLiteral("Receipt"), QStringLiteral("4412"), QDate(2026, 5, 3),
                QStringLiteral("Pending"));
        addLine(company(), 12, 1201, QStringLiteral("Bank Payment"), QStringLiteral("900"), QDate(2026, 5, 10),
                QStringLiteral("Cleared"));
        // Dated outside the period: never listed.
        addLine(company(), 13, fx::Receipt, QStringLiteral("Receipt"), QStringLiteral("1200"), QDate(2026, 6, 1),
                QStringLiteral("Pending"));
        addFeeReceipt(company(), 70, QStringLiteral("F-12"), QDate(2026, 5, 20));
        // The list is static and outlives a test, so openings recorded earlier would otherwise be
        // counted here.
        VoucherStandIn::opened.clear();
        shell::registerDispatcher();
        accounting::registerStockHistoryWindow();
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowReceipt), [] { return new VoucherStandIn; });
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // The dispatcher's row opens the stock history window as the register: its own captions,
    // the quantity totals hidden, the voucher-type box offering what the rows carry and the
    // status box the statuses of the voucher lines.
    void dispatcherOpensTheRegister()
    {
        shell::frmMDIMain main;
        main.show();
        frmStockHistory *window = openRegister(main);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Cheque Register"));
        QCOMPARE(window->lblitem->text(), QStringLiteral("Cheque &Number"));
        QCOMPARE(window->lblSerialNo->text(), QStringLiteral("Status:"));
        // This also proves that the window is on screen. Without it the next check would pass for
        // any label in a window not yet shown.
        QVERIFY(window->cboSerialNo->isVisible());
        QVERIFY(!window->lblQtyIN->isVisible());
        // Two stored lines are of type Receipt, yet the name is offered once.
        QCOMPARE(tavrin::test::entries(*window->cboVchType),
                 (QStringList{"<All Vouchers>", "Bank Payment", "Fees Receipt", "Receipt"}));
        QCOMPARE(tavrin::test::entries(*window->cboSerialNo), (QStringList{"<ALL>", "Cleared", "Pending"}));
        QCOMPARE(window->cboVchType->currentIndex(), 0);
        QCOMPARE(window->cboSerialNo->currentIndex(), 0);
        // Titled as the register before the first Show, its captions left-aligned.
        QCOMPARE(window->lvwHistory->columnCount(), 8);
        QCOMPARE(window->lvwHistory->headerItem()->text(5), QStringLiteral("ChequeNo"));
        // The alignment value holds vertical flags too, so they are masked off before comparing.
        QCOMPARE(window->lvwHistory->headerItem()->textAlignment(5) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        // Once framed, the window fills the main window's area.
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        // Position and size may settle only once events have run, so these checks retry instead of
        // looking once.
        QTRY_COMPARE(frame->pos(), QPoint(0, 0));
        QTRY_COMPARE(frame->height(),
                     qMin(main.MDIArea->viewport()->height(), shell::TwipsToPixels(shell::AvailableClientHeight())));
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // The recent list records the register under its own key, not as a stock history.
    void recentListRecordsTheRegister()
    {
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        shell::frmMDIMain main;
        main.show();
        QVERIFY(openRegister(main));
        // The whole list is compared, so an additional entry for the stock history would fail as
        // well.
        QCOMPARE(test::RecordedRecentWindows(), QStringList{QStringLiteral("«ChequeRegister")});
    }

    // Show lists the cheques of the period by cheque date under the field names, narrowed by
    // the cheque number typed, the voucher type and the status chosen.
    void showListsTheChequesOfThePeriod_data()
    {
        // Each column name must match a QFETCH name in the test below, and every row must give its
        // values in this order.
        QTest::addColumn<QString>("chequeNo");
        QTest::addColumn<QString>("vchType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("cheques");
        // By cheque date: 3 May, 10 May, 20 May. Sorting as text would put "900" after "4412" too,
        // but the voucher ids 11, 12 and 70 also rise in this order.
        QTest::newRow("all") << QString() << QString() << QString() << QStringList{"4412", "900", "F-12"};
        QTest::newRow("cheque number part")
            << QStringLiteral("12") << QString() << QString() << QStringList{"4412", "F-12"};
        QTest::newRow("voucher type") << QString() << QStringLiteral("Fees Receipt") << QString()
                                      << QStringList{"F-12"};
        QTest::newRow("status") << QString() << QString() << QStringLiteral("Cleared") << QStringList{"900"};
        // The filters work together: "12" alone finds two cheques and Bank Payment alone finds
        // "900", but no cheque meets both.
        QTest::newRow("nothing matches") << QStringLiteral("12") << QStringLiteral("Bank Payment") << QString()
                                         << QStringList{};
    }
    void showListsTheChequesOfThePeriod()
    {
        QFETCH(QString, chequeNo);
        QFETCH(QString, vchType);
        QFETCH(QString, status);
        QFETCH(QStringList, cheques);
        shell::frmMDIMain main;
        main.show();
        frmStockHistory *window = openRegisterOnPeriod(main);
        QVERIFY(window);
        QTest::keyClicks(window->txtItem, chequeNo);
        // An empty value leaves the box on its first entry, which stands for no restriction.
        if (!vchType.isEmpty())
            window->cboVchType->setCurrentIndex(window->cboVchType->findText(vchType));
        if (!status.isEmpty())
            window->cboSerialNo->setCurrentIndex(window->cboSerialNo->findText(status));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);

        QCOMPARE(shownCheques(*window), cheques);
        QTreeWidgetItem *header = window->lvwHistory->headerItem();
        QStringList captions;
        for (int c = 0; c < 8; ++c)
            captions << header->text(c);
        // The comparison is case-sensitive, so "Vchdate" and "amount" must keep this spelling.
        QCOMPARE(captions,
                 (QStringList{"VchNo", "VchType", "Vchdate", "ChequeDate", "amount", "ChequeNo", "BankName",
                              "ChequeStatus"}));
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // The cheque-number box is plain text: an item picked for a stock history elsewhere does
    // not replace what the user typed when the box takes the focus.
    void chequeNumberBoxIgnoresAPickedItem()
    {
        shell::frmMDIMain main;
        main.show();
        frmStockHistory *window = openRegisterOnPeriod(main);
        QVERIFY(window);
        // The picked item is shared state outside the window, so it is filled here and cleared at
        // the end of the test.
        accounting::PickedItem().set(QStringLiteral("ItemID"), 3);
        accounting::PickedItem().set(QStringLiteral("ItemCode"), QStringLiteral("KIT03"));
        accounting::PickedItem().set(QStringLiteral("ItemName"), QStringLiteral("Lab Kit"));
        window->activateWindow();
        // Focus is parked on the button so that the later setFocus on the text box is a real
        // change of focus. The keys typed in between are sent straight to the box and do not need
        // it.
        window->cmdShow->setFocus();
        QTest::keyClicks(window->txtItem, QStringLiteral("900"));
        window->txtItem->setFocus();
        QApplication::processEvents();
        QCOMPARE(window->txtItem->text(), QStringLiteral("900"));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(shownCheques(*window), QStringList{QStringLiteral("900")});
        accounting::PickedItem().clear();
    }

    // A double-click (or Enter) on an accounts voucher's cheque opens that voucher for editing
    // under its voucher type's own name; a fee receipt's opens nothing.
    void doubleClickOpensTheVoucher()
    {
        shell::frmMDIMain main;
        main.show();
        frmStockHistory *window = openRegisterOnPeriod(main);
        QVERIFY(window);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QTreeWidget *list = window->lvwHistory;
        // Fixes the row numbers used below: 0 is "4412", 1 is "900" and 2 is the fee receipt
        // "F-12".
        QCOMPARE(list->topLevelItemCount(), 3);

        // The press comes first because an item view reports a double-click only on the item that
        // was last pressed.
        const auto doubleClick = [list](int row) {
            const QPoint at(20, list->visualItemRect(list->topLevelItem(row)).center().y());
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        // The fee receipt is tried while the record is still empty, so anything found there would
        // have come from this row.
        doubleClick(2);
        QVERIFY(VoucherStandIn::opened.isEmpty());
        doubleClick(1);
        const QList<VoucherStandIn::Opened> payment{
            {QString::fromLatin1(shell::WindowReceipt), QStringLiteral("Bank Payment"), 12, 1201, true}};
        QCOMPARE(VoucherStandIn::opened, payment);

        // Emptied so that the next comparison sees only what Enter opened.
        VoucherStandIn::opened.clear();
        list->setCurrentItem(list->topLevelItem(0));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        const QList<VoucherStandIn::Opened> receipt{
            {QString::fromLatin1(shell::WindowReceipt), QStringLiteral("Receipt"), 11, fx::Receipt, true}};
        QCOMPARE(VoucherStandIn::opened, receipt);
    }

    // The register and the report windows' stock history are one window kind that starts
    // afresh on every road: the window open is discarded, with what was typed in it.
    void everyRoadStartsFromAFreshWindow()
    {
        shell::frmMDIMain main;
        main.show();
        // A QPointer turns null when its window is destroyed, which is how the test sees the old
        // window go.
        QPointer<frmStockHistory> first = openRegister(main);
        QVERIFY(first);
        first->txtItem->setText(QStringLiteral("4412"));
        // The request is sent directly because openRegister returns the first register it finds,
        // which could be the old one still waiting to be deleted.
        shell::FillListBox(shell::NavigationRequest{.forward = true, .key = QStringLiteral("ChequeRegister")});
        // Delivers the pending deleteLater calls at once, so the lookup below can find only the
        // new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QPointer<frmStockHistory> second = main.findChild<frmStockHistory *>();
        QVERIFY(second);
        QVERIFY(second->txtItem->text().isEmpty());

        frmStockHistory *history = accounting::OpenStockHistory({0, From, To, std::nullopt});
        QVERIFY(history && history != second);
        QCOMPARE(history->windowTitle(), QStringLiteral("Stock History"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
        QCOMPARE(main.findChildren<frmStockHistory *>(), QList<frmStockHistory *>{history});
    }

    // The export writes the register under its own title.
    void exportIsTitledChequeRegister()
    {
        shell::frmMDIMain main;
        main.show();
        frmStockHistory *window = openRegisterOnPeriod(main);
        QVERIFY(window);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        // The answer is queued before the click, since the export asks its question while the
        // click is being handled.
        fixture->messages.answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdExport, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.openedDocuments().size(), 1);
        const QString path = fixture->dialogs.openedDocuments().constFirst();
        const QString strings = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY2(strings.contains(QStringLiteral("Cheque Register From:01/05/26 To:31/05/26")), qPrintable(strings));
        // The title alone would not show that rows were exported, so a cheque number is looked for
        // too.
        QVERIFY(strings.contains(QStringLiteral("F-12")));
        QFile::remove(path);
    }
};

// The class declares Q_OBJECT in a source file, so the .moc include has to follow the full class
// definition.
TAVRIN_REGISTER_TEST(ChequeRegisterWindowTest)

#include "tst_chequeregisterwindow.moc"
