#include "ReceiptWindowFixture.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/VoucherLookups.h"
#include "accounting/frmReceipt.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Dispatcher.h"
#include "shell/HotKeys.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tavrin;
using accounting::frmReceipt;
using namespace tavrin::test::voucher;
using namespace tavrin::test::receipt;

namespace {

const QDate WorkingDate(2026, 5, 12);
const QString StartingNumber = QStringLiteral("Please enter the starting Voucher Number");

constexpr qint64 Rent = 5101;
constexpr qint64 Fees = 5102;
constexpr qint64 TdsLedger = 5103;
constexpr qint64 StudentLedger = 5104;
constexpr qint64 Hostel = 5;

const QString Denied = QStringLiteral("User Permission denied for all Activities.");

struct StoredLine
{
    qint64 ledger = 0;
    double amount = 0;
    QString billReference;
};

// A voucher as the books hold it, written straight into tblNotes so that the window's load is
// tested apart from its save: one row per line, the header ledger on its side of each row.
struct StoredVoucher
{
    qint64 vchId = 40;
    qint64 vchTypeId = Receipt;
    qint64 number = 5;
    qint64 header = Cash;
    QString side = QStringLiteral("Dr");
    QList<StoredLine> lines;
    QVariant cancelled;
    qint64 ccid = 1;
    QString narration = QStringLiteral("hall rent for May");
    QString refNo = QStringLiteral("R-7");
    QString chequeNo;
    QString chequeStatus = QStringLiteral("<UNKNOWN>");
    qint64 studentLedger = 0;
    QVariant bankName;
};

void storeVoucher(db::Connection &company, const StoredVoucher &voucher)
{
    const bool headerIsDebit = voucher.side == QLatin1String("Dr");
    for (const StoredLine &line : voucher.lines) {
        db::insertRow(company, QStringLiteral("tblNotes"),
                      {{QStringLiteral("VchID"), voucher.vchId},
                       {QStringLiteral("VchTypeID"), voucher.vchTypeId},
                       {QStringLiteral("VchType"), QStringLiteral("Receipt")},
                       {QStringLiteral("VchNo"), voucher.number},
                       {QStringLiteral("AutoNum"), voucher.number},
                       {QStringLiteral("VchDate"), QDate(2026, 5, 2)},
                       {QStringLiteral("DrLid"), headerIsDebit ? voucher.header : line.ledger},
                       {QStringLiteral("CrLid"), headerIsDebit ? line.ledger : voucher.header},
                       {QStringLiteral("DrCr"), voucher.side},
                       {QStringLiteral("Amount"), line.amount},
                       {QStringLiteral("BillWiseDetail"), line.billReference},
                       {QStringLiteral("Narration"), voucher.narration},
                       {QStringLiteral("RefNo"), voucher.refNo},
                       {QStringLiteral("ChequeNo"), voucher.chequeNo},
                       {QStringLiteral("ChequeStatus"), voucher.chequeStatus},
                       {QStringLiteral("ChequeDate"), QDate(2026, 5, 1)},
                       {QStringLiteral("CCID"), voucher.ccid},
                       {QStringLiteral("StudentID"), voucher.studentLedger},
                       {QStringLiteral("Cancelled"), voucher.cancelled},
                       {QStringLiteral("BankName"), voucher.bankName}});
    }
}

StoredVoucher rentVoucher()
{
    StoredVoucher voucher;
    voucher.lines = {{Rent, 150}, {Fees, 25.5}};
    return voucher;
}

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The edit window's road to a loaded voucher's deletion: the base's own DeleteEntry.
struct EditWindowDeletion : shell::RecordWindow
{
    static bool run(shell::RecordWindow &window) { return (window.*(&EditWindowDeletion::DeleteEntry))(); }
};

// Stands in for the voucher-type options window, which the voucher window reaches only by
// its name: records what it was opened on.
class VoucherTypeStandIn : public shell::RecordWindow
{
public:
    VoucherTypeStandIn() : RecordWindow({.rightsKey = QStringLiteral("VoucherType")}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowVoucherType));
    }
    static inline QList<qint64> opened;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64 refID) override
    {
        opened << refID;
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace

class FrmReceiptTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::GlobalSettings &settings = shell::globalSettings();
        logInAsAdmin();
        settings.WorkingDate = WorkingDate;
        settings.FinYearStart = QDate(2026, 4, 1);
        settings.AmountFormat = QStringLiteral("#0.00");
        addLedger(company(), {Rent, QStringLiteral("QUARRY RENT")});
        addLedger(company(), {Fees, QStringLiteral("HALL HIRE")});
        addLedger(company(), {TdsLedger, QStringLiteral("TDS ON RENT"), {}, 19, 10});
        addStudent(company(), 77, StudentLedger, QStringLiteral("ASHA"));
        VoucherTypeStandIn::opened.clear();
        // The model's types offer only the bank and cash groups on either side.
        company().execute(QStringLiteral("UPDATE tblVchType SET CreditGroupIDs = '', DebitGroupIDs = '' "
                                         "WHERE VchTypeID IN (7, 8, 10)"));
        accounting::registerReceiptWindow();
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // The window is built with every control named as the code names it, the cheque on the
    // third tab and the TDS on the fifth, where the save's checks send the user, and each
    // toolbar button found by its key.
    void windowHasItsControlsAndToolbar()
    {
        frmReceipt window;
        QCOMPARE(window.objectName(), QStringLiteral("frmReceipt"));
        for (const char *name : {"dtpVchDate", "txtVchNo", "UpDInvoice", "lstBillNos", "cboLedger", "cboDrCr",
                                 "cboStudent", "cboCostCentre", "msg", "txtLedger", "txtfloat", "msgItemSub",
                                 "tabMain", "cboTDSLedger", "txtChequeNo", "cboBank", "cboStatus", "dtpChequeDate",
                                 "txtColDate", "txtNotes", "txtNarration", "txtRefNo", "cboInvScheme",
                                 "cboInvSchemeCheque", "cmdPreview", "cmdPreviewCheque", "tblmain"})
            QVERIFY2(window.findChild<QWidget *>(QString::fromLatin1(name)), name);
        QCOMPARE(window.tabMain->count(), 5);
        QVERIFY(window.tabMain->widget(2)->isAncestorOf(window.txtChequeNo));
        QVERIFY(window.tabMain->widget(4)->isAncestorOf(window.cboTDSLedger));
        QCOMPARE(window.msg->cols(), int(frmReceipt::LineColumns));
        QVERIFY(window.msgItemSub->isHidden());
        for (const char *key : {"Save", "Print", "Cancel", "Delete", "Refresh", "Close", "Options", "Import",
                                "Export", "Search", "Report", "Reset"})
            QVERIFY2(window.toolButton(QString::fromLatin1(key)), key);
        QVERIFY(!window.toolButton(QStringLiteral("Nothing")));
        QVERIFY(shell::hasRecordWindow(QStringLiteral("frmReceipt")));
    }

    // A type without vouchers proposes 1 and asks for the starting number, with the number
    // box open even where the type's numbering locks it; once a voucher is stored, the next
    // opening proposes the largest number plus one and the box follows the numbering.
    void firstVoucherAsksForStartingNumber()
    {
        company().execute(QStringLiteral("UPDATE tblVchType SET NumberingCode = 0 WHERE VchTypeID = ?"), {Receipt});
        bool loaded = false;
        auto window = openReceiptWindow(Receipt, 0, &loaded);
        QVERIFY(loaded);
        QCOMPARE(fixture->messages.texts(), QStringList{StartingNumber});
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QVERIFY(window->txtVchNo->isEnabled());
        QVERIFY(!window->EditMode());
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);

        db::insertRow(company(), QStringLiteral("tblNotes"),
                      {{QStringLiteral("VchID"), 40}, {QStringLiteral("VchTypeID"), Receipt},
                       {QStringLiteral("VchNo"), 17}, {QStringLiteral("AutoNum"), 17},
                       {QStringLiteral("VchDate"), WorkingDate}, {QStringLiteral("DrLid"), Cash},
                       {QStringLiteral("CrLid"), Rent}, {QStringLiteral("Amount"), 10.0},
                       {QStringLiteral("DrCr"), QStringLiteral("Dr")}});
        auto next = openReceiptWindow(Receipt, 0, &loaded);
        QVERIFY(loaded);
        QVERIFY(fixture->messages.texts().size() == 1);
        QCOMPARE(next->txtVchNo->text(), QStringLiteral("18"));
        QVERIFY(!next->txtVchNo->isEnabled());
    }

    // Lines are typed through the floating editors: the ledger found by its alias, the
    // amount, and the grid keeps an empty line below them.
    void linesAreTypedThroughTheEditors()
    {
        auto window = openReceiptWindow(Receipt);
        fixture->messages.texts();
        QVERIFY(typeLine(*window, QStringLiteral("QUARRY"), QStringLiteral("150")));
        QVERIFY(typeLine(*window, QStringLiteral("HALLH"), QStringLiteral("25.5")));
        const QList<ShownLine> lines = shownLines(*window);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).ledger, QStringLiteral("QUARRY RENT"));
        QCOMPARE(lines.at(0).ledgerId, Rent);
        QCOMPARE(lines.at(1).ledgerId, Fees);
        QCOMPARE(window->msg->rows(), 4);
    }

    // The lists follow the voucher type's kind and the company's options: TDS ledgers only
    // with TDS on (always led by "<NONE>"), no students for the contra, a payment's header
    // the cash ledger on the credit side, and each kind's cheque statuses with its help.
    void listsFollowTheKindAndOptions_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<bool>("tds");
        QTest::addColumn<QStringList>("tdsLedgers");
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("help");
        const QStringList noTds{QStringLiteral("<NONE>")};
        const QStringList withTds{QStringLiteral("<NONE>"), QStringLiteral("TDS ON RENT")};
        const QStringList students{QStringLiteral("<None>"), QStringLiteral("ASHA   (A77)")};
        const QStringList noStudents{QStringLiteral("<None>")};
        QTest::newRow("receipt, TDS off")
            << Receipt << false << noTds << students << "Dr"
            << QStringList{"<UNKNOWN>", "Collected", "Discounted", "ReSubmitted", "Holding", "Presented to Bank",
                           "Bounced", "Cancelled"}
            << "Cheques with Collected status will only appear in the books of accounts.";
        QTest::newRow("receipt, TDS on")
            << Receipt << true << withTds << students << "Dr"
            << QStringList{"<UNKNOWN>", "Collected", "Discounted", "ReSubmitted", "Holding", "Presented to Bank",
                           "Bounced", "Cancelled"}
            << "Cheques with Collected status will only appear in the books of accounts.";
        QTest::newRow("payment")
            << Payment << true << withTds << students << "Cr"
            << QStringList{"<UNKNOWN>", "Paid", "Discounted", "ReSubmitted", "Holding", "Presented to Bank",
                           "Bounced", "Cancelled"}
            << "Cheques with Paid status will only appear in the books of accounts.";
        QTest::newRow("contra")
            << Contra << false << noTds << noStudents << "Dr"
            << QStringList{"<UNKNOWN>", "Paid", "Discounted", "Collected", "ReSubmitted", "Holding",
                           "Presented to Bank", "Bounced", "Cancelled"}
            << "Cheques with Collected / Paid status will only appear in the books of accounts.";
        QTest::newRow("journal")
            << Journal << false << noTds << students << "Dr"
            << QStringList{"<UNKNOWN>", "Paid", "Discounted", "Collected", "ReSubmitted", "Holding",
                           "Presented to Bank", "Bounced", "Cancelled"}
            << "Cheques with Collected / Paid status will only appear in the books of accounts.";
    }

    void listsFollowTheKindAndOptions()
    {
        QFETCH(qint64, kind);
        QFETCH(bool, tds);
        QFETCH(QStringList, tdsLedgers);
        QFETCH(QStringList, students);
        QFETCH(QString, side);
        QFETCH(QStringList, statuses);
        QFETCH(QString, help);
        shell::globalSettings().TdsEnabled = tds;
        shell::globalSettings().BillWiseEnabled = tds;
        auto window = openReceiptWindow(kind);
        fixture->messages.texts();
        QCOMPARE(itemTexts(window->cboTDSLedger), tdsLedgers);
        QCOMPARE(window->cboTDSLedger->currentIndex(), 0);
        QCOMPARE(itemTexts(window->cboStudent), students);
        QCOMPARE(window->cboStudent->currentIndex(), 0);
        QCOMPARE(window->cboLedger->currentData().toLongLong(), Cash);
        QCOMPARE(window->cboDrCr->currentText(), side);
        QCOMPARE(itemTexts(window->cboStatus), statuses);
        QCOMPARE(window->cboStatus->currentText(), QStringLiteral("<UNKNOWN>"));
        QCOMPARE(window->lblHelp->text(), help);
        QCOMPARE(window->cboBank->currentText(), QStringLiteral("<UNKNOWN BANK>"));
        QVERIFY(window->cboCostCentre->isHidden());
        QCOMPARE(window->windowTitle(), window->Settings().VchType);
        // The bill reference column shows only with bill-wise details on.
        QCOMPARE(window->msg->colWidth(frmReceipt::ColBillRef) > 0, shell::globalSettings().BillWiseEnabled);
        QCOMPARE(window->msg->colWidth(frmReceipt::ColBillWise), 0);
        QVERIFY(window->msg->colWidth(frmReceipt::ColLedger) > window->msg->width() / 3);
    }

    // A stored voucher comes back as it was written: its header, its lines each showing the
    // ledger opposite the header (the credit ledger of a row whose header is on the debit
    // side, the debit ledger otherwise), its texts, and an edit's toolbar; the summary of
    // what was loaded is kept for the audit rows.
    void editLoadShowsTheStoredVoucher_data()
    {
        QTest::addColumn<QString>("side");
        QTest::newRow("header on the debit side") << "Dr";
        QTest::newRow("header on the credit side") << "Cr";
    }

    void editLoadShowsTheStoredVoucher()
    {
        QFETCH(QString, side);
        StoredVoucher voucher = rentVoucher();
        voucher.side = side;
        voucher.header = Bank;
        voucher.lines[0].billReference = QStringLiteral("INV-9");
        voucher.chequeNo = QStringLiteral("004512");
        voucher.chequeStatus = QStringLiteral("Holding");
        voucher.studentLedger = StudentLedger;
        storeVoucher(company(), voucher);

        bool loaded = false;
        auto window = openReceiptWindow(Receipt, voucher.vchId, &loaded);
        QVERIFY(loaded);
        QVERIFY(window->EditMode());
        QCOMPARE(window->RecordId(), voucher.vchId);
        QCOMPARE(window->dtpVchDate->date(), QDate(2026, 5, 2));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->cboDrCr->currentText(), side);
        QCOMPARE(window->cboLedger->currentData().toLongLong(), Bank);
        QCOMPARE(shownLines(*window),
                 (QList<ShownLine>{{QStringLiteral("QUARRY RENT"), QStringLiteral("INV-9"), QStringLiteral("150.00"),
                                    Rent},
                                   {QStringLiteral("HALL HIRE"), QString(), QStringLiteral("25.50"), Fees}}));
        QCOMPARE(window->msg->rows(), 4);
        QCOMPARE(window->txtBalance->text(), QStringLiteral("175.50"));
        QCOMPARE(window->txtNarration->text(), voucher.narration);
        QCOMPARE(window->txtRefNo->text(), voucher.refNo);
        QCOMPARE(window->txtChequeNo->text(), voucher.chequeNo);
        QCOMPARE(window->cboStatus->currentText(), QStringLiteral("Holding"));
        QCOMPARE(window->dtpChequeDate->date(), QDate(2026, 5, 1));
        QCOMPARE(window->cboStudent->currentData().toLongLong(), StudentLedger);
        QCOMPARE(window->txtColDate->text(), QStringLiteral("Not Reconciled"));
        QVERIFY(window->toolButton(QStringLiteral("Delete"))->isEnabled());
        QVERIFY(window->toolButton(QStringLiteral("Print"))->isEnabled());
        QVERIFY(window->toolButton(QStringLiteral("Cancel"))->isEnabled());
        QVERIFY(!window->toolButton(QStringLiteral("Refresh"))->isEnabled());

        const accounting::VoucherEntry entry = window->gatherEntry();
        QVERIFY(entry.editing);
        QCOMPARE(entry.vchId, voucher.vchId);
        QCOMPARE(entry.loadedSummary, QStringLiteral(" VchNo:5 Dated:02/May/2026 Amount:175.50   hall rent for May"));
    }

    // Moving between vouchers shows the lists as the books hold them now, written since by
    // another workstation too, and leaves nothing typed over them, as a first opening does.
    void movingOnShowsTheListsAsTheyAreNow()
    {
        StoredVoucher first = rentVoucher();
        StoredVoucher next = rentVoucher();
        next.vchId = 41;
        next.number = 6;
        storeVoucher(company(), first);
        storeVoucher(company(), next);
        bool loaded = false;
        auto window = openReceiptWindow(Receipt, first.vchId, &loaded);
        QVERIFY(loaded);
        const auto typeOverTheLists = [&] {
            window->cboBank->setEditText(QStringLiteral("ZQ TYPED"));
            window->cboLedger->setEditText(QStringLiteral("ZQ TYPED"));
        };
        const auto nothingTypedStays = [&] {
            QCOMPARE(window->cboBank->currentText(), QStringLiteral("<UNKNOWN BANK>"));
            QCOMPARE(window->cboLedger->currentData().toLongLong(), Cash);
            QCOMPARE(window->cboLedger->currentText(), window->cboLedger->itemText(window->cboLedger->currentIndex()));
        };

        typeOverTheLists();
        window->UpDInvoice->stepUp();
        QCOMPARE(window->RecordId(), next.vchId);
        nothingTypedStays();

        typeOverTheLists();
        addLedger(company(), {5106, QStringLiteral("ZQ NEW BANK AC"), {}, BankGroup});
        StoredVoucher elsewhere = rentVoucher();
        elsewhere.vchId = 90;
        elsewhere.vchTypeId = Payment;
        elsewhere.bankName = QStringLiteral("ZQ FROM ELSEWHERE");
        storeVoucher(company(), elsewhere);
        window->UpDInvoice->stepDown();
        QCOMPARE(window->RecordId(), first.vchId);
        const QStringList banks = itemTexts(window->cboBank);
        QVERIFY2(banks.contains(QStringLiteral("ZQ FROM ELSEWHERE")), qPrintable(banks.join(u',')));
        QVERIFY(banks.contains(QStringLiteral("ZQ NEW BANK AC")));
        QVERIFY(itemTexts(window->cboLedger).contains(QStringLiteral("ZQ NEW BANK AC")));
        nothingTypedStays();
    }

    // "Collected On" reads the reconcile date of the voucher's postings as a date: none, or
    // one before the year 2000, is "Not Reconciled".
    void collectedOnShowsTheReconcileDate_data()
    {
        QTest::addColumn<QVariant>("reconciled");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QVariant() << "Not Reconciled";
        QTest::newRow("before 2000") << QVariant(QStringLiteral("1999-12-31")) << "Not Reconciled";
        QTest::newRow("a date") << QVariant(QStringLiteral("2026-05-20")) << "20/May/26";
    }

    void collectedOnShowsTheReconcileDate()
    {
        QFETCH(QVariant, reconciled);
        QFETCH(QString, shown);
        storeVoucher(company(), rentVoucher());
        db::insertRow(company(), QStringLiteral("tblVoucher"),
                      {{QStringLiteral("MainID"), 1}, {QStringLiteral("TrType"), QStringLiteral("Dr")},
                       {QStringLiteral("VchTypeID"), Receipt}, {QStringLiteral("Particulars"), QStringLiteral("40")},
                       {QStringLiteral("ReconcileDate"), reconciled}});
        auto window = openReceiptWindow(Receipt, 40);
        QCOMPARE(window->txtColDate->text(), shown);
    }

    // The cancelled mark: 1 says so and disables Cancel; no mark, or the 0 that older
    // vouchers were given when the column came, leaves Cancel open.
    void cancelledMarkDisablesCancel_data()
    {
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no mark") << QVariant() << true << QStringList{};
        QTest::newRow("mark 0") << QVariant(0) << true << QStringList{};
        QTest::newRow("cancelled") << QVariant(1) << false << QStringList{QStringLiteral("This is a cancelled Receipt.")};
    }

    void cancelledMarkDisablesCancel()
    {
        QFETCH(QVariant, mark);
        QFETCH(bool, cancelEnabled);
        QFETCH(QStringList, messages);
        StoredVoucher voucher = rentVoucher();
        voucher.cancelled = mark;
        storeVoucher(company(), voucher);
        bool loaded = false;
        auto window = openReceiptWindow(Receipt, voucher.vchId, &loaded);
        QVERIFY(loaded);
        QCOMPARE(fixture->messages.texts(), messages);
        QCOMPARE(window->toolButton(QStringLiteral("Cancel"))->isEnabled(), cancelEnabled);

        // A new entry in the same window may be cancelled again once saved.
        QTest::keyClick(window.get(), Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(!window->EditMode());
        QVERIFY(window->toolButton(QStringLiteral("Cancel"))->isEnabled());
        QVERIFY(!window->toolButton(QStringLiteral("Delete"))->isEnabled());
    }

    // A voucher deleted since it was listed opens as a new entry, and the caller hears False.
    void aVoucherNoLongerThereGivesANewEntry()
    {
        storeVoucher(company(), rentVoucher());
        bool loaded = true;
        auto window = openReceiptWindow(Receipt, 999, &loaded);
        QVERIFY(!loaded);
        QVERIFY(!window->EditMode());
        QCOMPARE(window->RecordId(), 0);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        QVERIFY(shownLines(*window).isEmpty());
        QVERIFY(!window->toolButton(QStringLiteral("Delete"))->isEnabled());
        QCOMPARE(window->gatherEntry().vchId, 0);
    }

    // With cost centres on, a voucher whose cost centre the type no longer offers is not
    // opened: the user is told, the type's options open on it, and the caller hears False.
    void aCostCentreNoLongerOfferedOpensTheOptions()
    {
        shell::globalSettings().CostCentreEnabled = true;
        addCostCentre(company(), Hostel, QStringLiteral("HOSTEL"));
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = '1' WHERE VchTypeID = ?"), {Receipt});
        StoredVoucher voucher = rentVoucher();
        voucher.ccid = Hostel;
        storeVoucher(company(), voucher);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new VoucherTypeStandIn; });
        shell::frmMDIMain main;

        bool loaded = true;
        auto window = openReceiptWindow(Receipt, voucher.vchId, &loaded);
        QVERIFY(!loaded);
        QCOMPARE(fixture->messages.texts(),
                 QStringList{QStringLiteral("The costcentre associated with this voucher is diabled in voucher type. "
                                            "please enable from Options/VoucherType.")});
        QCOMPARE(VoucherTypeStandIn::opened, QList<qint64>{Receipt});

        // Offered again, it opens with the cost centre shown.
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = '1,5' WHERE VchTypeID = ?"), {Receipt});
        auto again = openReceiptWindow(Receipt, voucher.vchId, &loaded);
        QVERIFY(loaded);
        QCOMPARE(again->cboCostCentre->currentData().toLongLong(), Hostel);
        QVERIFY(again->cboCostCentre->isVisible());
    }

    // Esc on a new entry closes at once with one line typed and asks with two; on a stored
    // voucher it closes at once.
    void escapeAsksOnlyInTheMiddleOfAnEntry_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("one line") << 1 << false << 0 << true;
        QTest::newRow("two lines, No") << 2 << false << int(ui::MsgResult::No) << false;
        QTest::newRow("two lines, Yes") << 2 << false << int(ui::MsgResult::Yes) << true;
        QTest::newRow("stored voucher") << 0 << true << 0 << true;
    }

    void escapeAsksOnlyInTheMiddleOfAnEntry()
    {
        QFETCH(int, lines);
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        storeVoucher(company(), rentVoucher());
        auto window = openReceiptWindow(Receipt, edit ? 40 : 0);
        QVERIFY(window->isVisible());
        for (int i = 0; i < lines; ++i)
            QVERIFY(typeLine(*window, i == 0 ? QStringLiteral("QUARRY") : QStringLiteral("HALLH"),
                             QStringLiteral("10")));
        window->txtNarration->setFocus();
        if (answer)
            fixture->messages.answer(ui::MsgResult(answer));
        const qsizetype before = fixture->messages.shown().size();
        QTest::keyClick(window->txtNarration, Qt::Key_Escape);
        QCOMPARE(window->isVisible(), !closed);
        const QStringList asked = fixture->messages.texts().mid(before);
        QCOMPARE(asked, answer ? QStringList{QStringLiteral("You are in the middle of a transaction. are you sure to "
                                                            "close it now")}
                               : QStringList{});
    }

    // Search and Report hand over to the dispatcher; Search only after the rights check of
    // "Qel Search", whose refusal is its own message.
    void searchAndReportGoToTheDispatcher_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("searchRight");
        QTest::addColumn<QStringList>("requested");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("search") << "Search" << true << QStringList{QStringLiteral("QelSearch")} << QStringList{};
        QTest::newRow("search refused") << "Search" << false << QStringList{} << QStringList{Denied};
        QTest::newRow("report") << "Report" << false << QStringList{QStringLiteral("AccountReports")}
                                << QStringList{};
    }

    void searchAndReportGoToTheDispatcher()
    {
        QFETCH(QString, button);
        QFETCH(bool, searchRight);
        QFETCH(QStringList, requested);
        QFETCH(QStringList, messages);
        storeVoucher(company(), rentVoucher());
        logInWithVoucherRights(Receipt, {},
                               searchRight ? QStringList{QStringLiteral("Qel Search")} : QStringList{});
        QStringList seen;
        const auto navigation = test::installNavigationHandler([&](const shell::NavigationRequest &request) {
            QVERIFY(request.forward && request.isNew && !request.transMenu);
            QCOMPARE(request.selId, 0);
            QCOMPARE(request.vchTypeId, 0);
            seen << request.key;
        });
        auto window = openReceiptWindow(Receipt, 40);
        window->toolButton(button)->trigger();
        QCOMPARE(seen, requested);
        QCOMPARE(fixture->messages.texts(), messages);
        QVERIFY(window->toolButton(button)->isEnabled());
    }

    // Options open the voucher type's own window on it; Import and Export say that nothing
    // reads or writes exchange files while no routine is registered, and Export offers only a
    // stored voucher; Reset and Close do what they say.
    void toolbarOpensOptionsAndExchangeFiles()
    {
        storeVoucher(company(), rentVoucher());
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new VoucherTypeStandIn; });
        shell::frmMDIMain main;
        auto window = openReceiptWindow(Receipt, 40);

        window->toolButton(QStringLiteral("Options"))->trigger();
        QCOMPARE(VoucherTypeStandIn::opened, QList<qint64>{Receipt});

        window->toolButton(QStringLiteral("Import"))->trigger();
        window->toolButton(QStringLiteral("Export"))->trigger();
        QCOMPARE(fixture->messages.texts(), (QStringList{shell::NothingRegisteredText(QStringLiteral("ImportVoucherFile")),
                                                         shell::NothingRegisteredText(QStringLiteral("ExportVoucherFile"))}));
        QVERIFY(window->EditMode());

        window->toolButton(QStringLiteral("Reset"))->trigger();
        QVERIFY(!window->EditMode());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        QVERIFY(shownLines(*window).isEmpty());
        const qsizetype said = fixture->messages.shown().size();
        window->toolButton(QStringLiteral("Export"))->trigger();
        QCOMPARE(fixture->messages.shown().size(), said);

        window->toolButton(QStringLiteral("Close"))->trigger();
        QVERIFY(!window->isVisible());
    }

    // The export hands over the stored voucher shown: its id, number and type.
    void exportHandsOverTheStoredVoucher()
    {
        storeVoucher(company(), rentVoucher());
        QList<shell::VoucherFileExport> exported;
        shell::setVoucherFileExporter([&](const shell::VoucherFileExport &request) {
            exported << request;
            return true;
        });
        auto window = openReceiptWindow(Receipt, 40);
        window->toolButton(QStringLiteral("Export"))->trigger();
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.first().vchId, 40);
        QCOMPARE(exported.first().vchNo, QStringLiteral("5"));
        QCOMPARE(exported.first().vchTypeId, Receipt);
    }

    // An exchange file fills the window as a new voucher (no VchID, not in edit mode); over a
    // stored voucher, the window goes back to that voucher's id and edit mode afterwards, so
    // that a save replaces it with what was imported, its summary still the stored one's.
    void importFillsTheWindow_data()
    {
        QTest::addColumn<qint64>("shownBefore");
        QTest::newRow("into a new entry") << qint64(0);
        QTest::newRow("over a stored voucher") << qint64(40);
    }

    void importFillsTheWindow()
    {
        QFETCH(qint64, shownBefore);
        storeVoucher(company(), rentVoucher());
        StoredVoucher file;
        file.vchId = 41;
        file.number = 9;
        file.narration = QStringLiteral("from the branch");
        file.lines = {{Fees, 60}};
        storeVoucher(company(), file);
        // The exchange subsystem hands over the file's rows with the columns of the window's
        // own voucher query.
        const db::Recordset fileRows = accounting::VoucherRows(company(), 41);
        company().execute(QStringLiteral("DELETE FROM tblNotes WHERE VchID = 41"));
        QList<shell::VoucherFileImport> requests;
        shell::setVoucherFileImporter([&](const shell::VoucherFileImport &request) {
            requests << request;
            return request.target->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = request.vchType,
                                                                               .editMode = true,
                                                                               .refID = -1,
                                                                               .vchTypeId = request.vchTypeId,
                                                                               .parentVchTypeId = request.parentKind,
                                                                               .import = &fileRows,
                                                                               .fromFile = true});
        });
        auto window = openReceiptWindow(Receipt, shownBefore);
        fixture->messages.texts();
        const QString storedSummary = window->gatherEntry().loadedSummary;

        window->toolButton(QStringLiteral("Import"))->trigger();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().target, window.get());
        QCOMPARE(requests.first().vchTypeId, Receipt);
        QCOMPARE(requests.first().parentKind, Receipt);
        QCOMPARE(requests.first().vchType, QStringLiteral("Receipt"));
        QCOMPARE(shownLines(*window),
                 (QList<ShownLine>{{QStringLiteral("HALL HIRE"), QString(), QStringLiteral("60.00"), Fees}}));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("9"));
        QCOMPARE(window->txtNarration->text(), file.narration);
        const accounting::VoucherEntry entry = window->gatherEntry();
        QCOMPARE(window->EditMode(), shownBefore != 0);
        QCOMPARE(entry.editing, shownBefore != 0);
        QCOMPARE(entry.vchId, shownBefore);
        QCOMPARE(window->RecordId(), shownBefore);
        if (shownBefore)
            QCOMPARE(entry.loadedSummary, storedSummary);
    }

    // The window's keys: F8 reads the lists again, F10 goes to the date, F9 to the first
    // line's ledger editor, F3 lists the type's vouchers, Shift+F3 starts a new entry at the
    // number, F5 saves, and Ctrl with a voucher type's hot key opens that type.
    void windowKeys()
    {
        storeVoucher(company(), rentVoucher());
        company().execute(QStringLiteral("UPDATE tblVchType SET ShortKey = 'Ctrl+J' WHERE VchTypeID = ?"), {Journal});
        shell::LoadHotKeyTable(company());
        QList<qint64> opened;
        const auto navigation = test::installNavigationHandler(
            [&](const shell::NavigationRequest &request) { opened << request.vchTypeId; });
        auto window = openReceiptWindow(Receipt, 40);

        addLedger(company(), {5120, QStringLiteral("LATE FEE")});
        QCOMPARE(window->cboLedger->findData(qint64(5120)), -1);
        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F8);
        QVERIFY(window->cboLedger->findData(qint64(5120)) >= 0);

        QTest::keyClick(window->txtNarration, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), window->dtpVchDate);

        window->tabMain->setCurrentIndex(2);
        QTest::keyClick(window->dtpVchDate, Qt::Key_F11);
        QCOMPARE(QApplication::focusWidget(), window->txtRefNo);

        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F9);
        QVERIFY(window->txtLedger->isVisible());
        QCOMPARE(window->msg->row(), 1);
        QCOMPARE(window->msg->col(), int(frmReceipt::ColLedger));

        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F3);
        QVERIFY(window->lstBillNos->isVisible());

        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(!window->EditMode());
        QVERIFY(window->lstBillNos->isHidden());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("6"));
        QCOMPARE(QApplication::focusWidget(), window->txtVchNo);

        QTest::keyClick(window->txtVchNo, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(opened, QList<qint64>{Journal});

        // Saved without the preview the model's receipt type asks for.
        company().execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = '' WHERE VchTypeID = ?"), {Receipt});
        QTest::keyClick(window->txtVchNo, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(typeLine(*window, QStringLiteral("QUARRY"), QStringLiteral("80")));
        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F5);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE VchTypeID = ? AND VchNo = 6"),
                         {Receipt}),
                 1);
        fixture->messages.texts();
    }

    // The print scheme chosen in the list is remembered per user for the voucher type and
    // chosen again at its next opening; another type keeps its own.
    void printSchemeIsRemembered()
    {
        auto window = openReceiptWindow(Receipt);
        fixture->messages.texts();
        QVERIFY(window->cboInvScheme->count() >= 2);
        window->tabMain->setCurrentIndex(3);
        window->cboInvScheme->setFocus();
        QTest::keyClick(window->cboInvScheme, Qt::Key_Down);
        QCOMPARE(window->cboInvScheme->currentIndex(), 1);
        // Insert in the list offers the two plain schemes again.
        const int schemes = window->cboInvScheme->count();
        QTest::keyClick(window->cboInvScheme, Qt::Key_Insert);
        QCOMPARE(itemTexts(window->cboInvScheme).mid(schemes),
                 (QStringList{QStringLiteral("WINDOWS PRINT"), QStringLiteral("DOS PRINT")}));
        QCOMPARE(window->cboInvScheme->itemData(schemes + 1).toLongLong(), 1);
        window.reset();

        auto again = openReceiptWindow(Receipt);
        fixture->messages.texts();
        QCOMPARE(again->cboInvScheme->currentIndex(), 1);
        auto payment = openReceiptWindow(Payment);
        fixture->messages.texts();
        QCOMPARE(payment->cboInvScheme->currentIndex(), 0);
    }

    // The window opens only for a user who holds the voucher type's key, by every road that
    // opens it; the date can be changed only with the right to change it.
    void openingAsksTheVoucherTypesRight_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("granted");
        for (const char *road : {"dispatcher", "opener new", "opener edit", "window"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 granted").arg(QString::fromLatin1(road))))
                << QString::fromLatin1(road) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 refused").arg(QString::fromLatin1(road))))
                << QString::fromLatin1(road) << false;
        }
    }

    void openingAsksTheVoucherTypesRight()
    {
        QFETCH(QString, road);
        QFETCH(bool, granted);
        storeVoucher(company(), rentVoucher());
        if (granted)
            logInWithVoucherRights(Receipt, QStringLiteral("A"));
        else
            logInWithoutVoucherType();
        shell::registerDispatcher();
        shell::frmMDIMain main;
        main.show();

        frmReceipt *opened = nullptr;
        std::unique_ptr<frmReceipt> own;
        if (road == QLatin1String("dispatcher")) {
            shell::FillListBox(shell::NavigationRequest{.forward = true,
                                                        .isNew = true,
                                                        .key = QStringLiteral("Receipt"),
                                                        .selId = Receipt,
                                                        .vchTypeId = Receipt});
        } else if (road.startsWith(QLatin1String("opener"))) {
            const bool edit = road.endsWith(QLatin1String("edit"));
            shell::OpenEntryWindow(edit ? QStringLiteral("Edit") : QStringLiteral("New"), false, Receipt,
                                   edit ? 40 : 0, QString());
        } else {
            bool loaded = false;
            own = openReceiptWindow(Receipt, 40, &loaded);
            QCOMPARE(loaded, granted);
            if (loaded)
                opened = own.get();
        }
        if (!own) {
            for (QWidget *child : main.ChildWindows())
                if (auto *receipt = qobject_cast<frmReceipt *>(child))
                    opened = receipt;
        }
        const QStringList said = fixture->messages.texts();
        if (!granted) {
            QVERIFY(!opened);
            QCOMPARE(said, QStringList{Denied});
            return;
        }
        QVERIFY(opened);
        QVERIFY(!opened->dtpVchDate->isEnabled());
        const QString status = main.PanelText(shell::frmMDIMain::StatusPanel::Message);
        QVERIFY2(status.startsWith(opened->EditMode() ? QStringLiteral("Receipt Fetched in ")
                                                      : QStringLiteral("Receipt window Ready to enter values in ")),
                 qPrintable(status));
        QCOMPARE(opened->EditMode(), road.endsWith(QLatin1String("edit")) || road == QLatin1String("window"));
    }

    // A list that cannot be read ends the opening with its error in a warning and False; the
    // same failure later, from F8 or Refresh, is told the same way, the window stays, and the
    // button is there for another try.
    void aFailingListEndsTheOpening()
    {
        auto window = openReceiptWindow(Receipt);
        fixture->messages.texts();
        // The staff list's table gone (with the views that read it, on PostgreSQL).
        company().execute(test::onPostgres() ? QStringLiteral("DROP TABLE tblEmployee CASCADE")
                                             : QStringLiteral("DROP TABLE tblEmployee"));

        const qsizetype before = fixture->messages.shown().size();
        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F8);
        QCOMPARE(fixture->messages.shown().size(), before + 1);
        QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgExclamation));
        window->toolButton(QStringLiteral("Refresh"))->trigger();
        QCOMPARE(fixture->messages.shown().size(), before + 2);
        QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgExclamation));
        QVERIFY(window->toolButton(QStringLiteral("Refresh"))->isEnabled());
        QVERIFY(window->isVisible());
        fixture->messages.texts();

        bool loaded = true;
        auto failed = openReceiptWindow(Receipt, 0, &loaded);
        QVERIFY(!loaded);
        QCOMPARE(fixture->messages.shown().size(), before + 3);
        QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgExclamation));
        fixture->messages.texts();
    }

    // The edit window deletes a voucher it loaded silently through the base's deletion, which
    // asks the delete right on the voucher type's own key.
    void theEditWindowsDeletionAsksTheTypesRight_data()
    {
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("delete granted") << QString() << true;
        QTest::newRow("delete withheld") << QStringLiteral("D") << false;
    }

    void theEditWindowsDeletionAsksTheTypesRight()
    {
        QFETCH(QString, withheld);
        QFETCH(bool, deleted);
        storeVoucher(company(), rentVoucher());
        logInWithVoucherRights(Receipt, withheld);
        frmReceipt window;
        QVERIFY(window.LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Receipt"),
                                                                   .editMode = true,
                                                                   .refID = 40,
                                                                   .vchTypeId = Receipt,
                                                                   .parentVchTypeId = Receipt}));
        QCOMPARE(EditWindowDeletion::run(window), deleted);
        QCOMPARE(fixture->messages.texts(),
                 deleted ? QStringList{} : QStringList{QStringLiteral("User Permission denied for Deletion.")});
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE VchID = 40")), deleted ? 0 : 2);
    }
};

TAVRIN_REGISTER_TEST(FrmReceiptTest)

#include "tst_frmreceipt.moc"
