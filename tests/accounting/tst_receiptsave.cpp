/*
 * Drives the receipt and payment entry window as a user would, by typing, saving, editing,
 * importing, cancelling and deleting, and then reads voucher rows, postings, bill references and
 * audit rows back from the company database. setUp gives a test a new company with known ledgers,
 * a fixed working date and the optional features off. A test that needs a feature, a voucher type
 * option or narrower rights sets it before opening the window it examines. Scripted messages stand
 * in for message boxes, and an answer has to be queued before the step that asks for it. Tests of
 * refusals and failures compare a snapshot of the books taken beforehand with one taken
 * afterwards.
 */
#include "ReceiptWindowFixture.h"
#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/BankReconciliation.h"
#include "accounting/VoucherLookups.h"
#include "accounting/VoucherSave.h"
#include "accounting/frmReceipt.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::voucher;
using namespace tavrin::test::receipt;
using accounting::frmReceipt;

namespace {

// Parties of the fixture, well clear of the model company's own ledgers. Their aliases hold
// no spaces, so the line editor's search finds each by its alias.
constexpr qint64 Tuition = 5001;
constexpr qint64 Hostel = 5002;
constexpr qint64 Canteen = 5003;
constexpr qint64 Supplier = 5010; // keeps bill-wise details
constexpr qint64 OtherSupplier = 5011;
constexpr qint64 Contractor = 5020; // carries a TDS rate of 10
constexpr qint64 Lawyer = 5021;     // carries a TDS rate of 5
constexpr qint64 TdsTen = 5030;     // takes the TDS of a 10 rate
constexpr qint64 TdsFive = 5031;    // takes the TDS of a 5 rate
// The parties that take bill-wise details or a TDS rate go into the first group and the two TDS
// ledgers into the second. The three plain ledgers name no group and keep the helper's default.
constexpr qint64 SupplierGroup = 11;
constexpr qint64 DutiesGroup = 15;

// Set as the working date in setUp, so a new voucher is dated with it. The audit summaries checked
// below spell it out as 10/Apr/2026, and changing it means changing those texts too.
const QDate VoucherDate(2026, 4, 10);

// Ends in a colon and a space because the tests append the cheque status to it: with Holding, the
// expected message ends in "is : Holding". The message is compared whole, so the text must match
// the window's letter for letter.
const QString CashNotice = QStringLiteral(
    "The voucher is associated with cheque payment. Presently it does not reflect in books of accounts, because "
    "the status of cheque you have provided is : ");
const QString SameLedger = QStringLiteral(
    "Same Debit & Credit ledger, Save abroted. Please select difefrent Debit and Credit ledgers");

// Each value selects what refusalsWriteNothing switches on beforehand, what it types, and for some
// values what it checks after the refusal. The switch that types has no default branch, so a new
// value needs its own case there as well as a data row; without the case nothing would be typed
// and the save would be tried on an empty entry.
enum class Refusal {
    NumberEmptied,
    HeaderNotInList,
    HeaderEmptied,
    ZeroVoucher,
    AmountWithoutLedger,
    LedgerNameChanged,
    TwoBillWise,
    TwoTds,
    TdsChosenByHand,
    BankWithoutCheque,
    LedgerTwiceChecked,
    NoRightToCreate,
    LineOnHeaderLedger,
};

// The edit window deletes each chosen voucher through the record window's own deletion,
// after loading it: the same door, reached the same way.
struct EditWindowDeletion : shell::RecordWindow
{
    // Naming the member through the derived struct makes it reachable even where it is protected,
    // while the pointer keeps the type of the base class. It can therefore be applied to a window
    // that is not an EditWindowDeletion, and no object of this struct is ever created.
    static bool run(shell::RecordWindow &window) { return (window.*(&EditWindowDeletion::DeleteEntry))(); }
};

} // namespace

// QTest::addColumn and QFETCH carry values in a QVariant, which needs these two types declared as
// metatypes. The macro has to stand at global scope, after the enum is complete, which is why it
// follows the unnamed namespace instead of sitting inside it.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(tavrin::ui::MsgResult)

class ReceiptSaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    // Both shortcuts reach into the current fixture, so they can be used only between setUp and
    // tearDown. A reference kept from one test would dangle in the next, because the fixture is
    // replaced.
    db::Connection &company() { return fixture->company(); }
    test::ScriptedMessages &messages() { return fixture->messages; }

protected:
    // Has to run before each data row and not just once for each test function: cancelAndDelete,
    // for example, expects its voucher to get VchID 1 in all four of its rows, which needs a
    // company without vouchers each time.
    void setUp() override
    {
        // The print data is shared by the whole process and does not belong to the fixture, so it
        // is emptied here and again in tearDown. printAfterSaveShowsTheSavedVoucher relies on this
        // when it expects an empty VchNo after a save that did not print.
        printing::resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
        // The print road makes its windows by their registered rule, as the program is wired.
        printing::registerPrintWindows();
        // The tests start with an administrator's rights. Those about a missing right log in again
        // through logInWithVoucherRights, where needed only after storing a voucher with full
        // rights.
        logInAsAdmin();
        shell::GlobalSettings &global = shell::globalSettings();
        // The settings are global, so the values the tests depend on are set here and not taken as
        // defaults. Two decimals in the amount format give the texts compared later, such as 50.00
        // and 140.00, and user 1 is the UserID expected in the saved rows.
        global.AmountFormat = QStringLiteral("#0.00");
        global.WorkingDate = VoucherDate;
        global.UserID = QStringLiteral("1");
        global.ComputerName = QStringLiteral("OFFICE-1");
        global.BillWiseEnabled = false;
        global.TdsEnabled = false;
        global.CostCentreEnabled = false;

        addLedger(company(), {Tuition, QStringLiteral("ZQTUITION")});
        addLedger(company(), {Hostel, QStringLiteral("ZQHOSTEL")});
        addLedger(company(), {Canteen, QStringLiteral("ZQCANTEEN")});
        // After the alias and a defaulted field come the group, the TDS rate and the bill-wise
        // flag. The supplier has a rate of 0 and is bill-wise; the contractor below has a rate of
        // 10 and leaves the flag at its default.
        addLedger(company(), {Supplier, QStringLiteral("ZQSUPPLIER"), {}, SupplierGroup, 0, true});
        addLedger(company(), {OtherSupplier, QStringLiteral("ZQVENDOR"), {}, SupplierGroup, 0, true});
        addLedger(company(), {Contractor, QStringLiteral("ZQCONTRACTOR"), {}, SupplierGroup, 10});
        addLedger(company(), {Lawyer, QStringLiteral("ZQLAWYER"), {}, SupplierGroup, 5});
        addLedger(company(), {TdsTen, QStringLiteral("ZQTDSTEN"), {}, DutiesGroup, 10});
        addLedger(company(), {TdsFive, QStringLiteral("ZQTDSFIVE"), {}, DutiesGroup, 5});
        // Lines may take any ledger, and no print follows a save unless a test asks for it.
        for (const qint64 type : {Receipt, Payment})
            setTypeOptions(type, QString());
    }
    // The print windows and any deletions still pending from deleteLater go first, while the
    // fixture they may depend on is alive; only then is the fixture itself released. Where no
    // print window was made the pointer is null, and deleting null does nothing.
    void tearDown() override
    {
        delete printing::WindowsPrintWindow();
        delete printing::TextModePrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.reset();
        printing::resetPrintData();
    }

    // Replaces the type's whole option string instead of adding to it, so a test passes every
    // option it wants in one call, each ended by a semicolon as in "BLNSHOWPREVIEW;". Both group
    // lists are emptied each time. The tests call it before they open the window.
    void setTypeOptions(qint64 type, const QString &generalSettings)
    {
        company().execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = ?, CreditGroupIDs = ?, "
                                         "DebitGroupIDs = ? WHERE VchTypeID = ?"),
                          {generalSettings, QString(), QString(), type});
    }

    // A new entry of the type, the opening's own words read.
    std::unique_ptr<frmReceipt> openNew(qint64 type = Receipt)
    {
        // Messages shown while opening are dropped here, so that a later comparison with texts()
        // sees only what the test's own steps caused.
        auto window = openReceiptWindow(type);
        messages().texts();
        messages().clear();
        return window;
    }

    // Returns null when the voucher could not be loaded, and the window made for it is destroyed
    // on return. Callers therefore check the result with QVERIFY before they use it.
    std::unique_ptr<frmReceipt> openStored(qint64 vchId, qint64 type = Receipt)
    {
        bool loaded = false;
        auto window = openReceiptWindow(type, vchId, &loaded);
        messages().texts();
        messages().clear();
        return loaded ? std::move(window) : nullptr;
    }

    // The argument asks for printing after the save, which then happens only if the voucher type's
    // options call for it; with the empty options of setUp nothing is printed. A test that wants a
    // save without that request calls SaveupdateTrans(false) itself.
    static bool save(frmReceipt &window) { return window.SaveupdateTrans(true); }

    // A receipt of the lines into the cash ledger, saved through the window; its VchID.
    qint64 savedReceipt(const QList<QPair<QString, QString>> &lines)
    {
        // A line that cannot be typed or a refused save gives 0, which no caller accepts as an id.
        // On success the largest VchID is the voucher just stored, because a new voucher takes the
        // next id. The window is destroyed on return, so the caller opens the voucher afresh.
        auto window = openNew();
        for (const auto &[ledger, amount] : lines) {
            if (!typeLine(*window, ledger, amount))
                return 0;
        }
        if (!save(*window))
            return 0;
        return company().scalar(QStringLiteral("SELECT MAX(VchID) FROM tblNotes")).toLongLong();
    }

    // The user's answer to the window's closing question, if it asks one; the window is
    // always left closed by the cases that close it.
    static bool isOpen(const frmReceipt &window) { return window.isVisible(); }

private Q_SLOTS:
    // Each check before the save shows its own message, leaves the window open with Save
    // available, and writes nothing at all.
    void refusalsWriteNothing_data()
    {
        // A tab of -1 means that the page in front is not checked for that row. The icon is held
        // as an int because QCOMPARE wants both sides of the same type, and the recorded message
        // gives its icon as an int.
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("tab");

        QTest::newRow("number box emptied")
            << Refusal::NumberEmptied << QStringLiteral("Please enter VchNo.") << int(ui::MsgInformation) << -1;
        QTest::newRow("header ledger not in its list")
            << Refusal::HeaderNotInList << QStringLiteral("Select The ledger from the list") << int(ui::MsgExclamation)
            << -1;
        QTest::newRow("header ledger emptied")
            << Refusal::HeaderEmptied << QStringLiteral("Please enter Ledger") << int(ui::MsgInformation) << -1;
        // The typed 100 must not count, because its line has no ledger. The total is then zero, so
        // this row expects the same message as a voucher whose only amount is 0.
        QTest::newRow("amount on a line without a ledger")
            << Refusal::AmountWithoutLedger
            << QStringLiteral("This is a Zero value Voucher. Please enter an amount to proceed") << int(ui::MsgCritical)
            << -1;
        QTest::newRow("zero voucher") << Refusal::ZeroVoucher
                                      << QStringLiteral(
                                             "This is a Zero value Voucher. Please enter an amount to proceed")
                                      << int(ui::MsgCritical) << -1;
        QTest::newRow("ledger name no longer the line's ledger")
            << Refusal::LedgerNameChanged << QStringLiteral("Please Select the Ledgers Properly")
            << int(ui::MsgCritical) << -1;
        QTest::newRow("two bill-wise ledgers")
            << Refusal::TwoBillWise
            << QStringLiteral("YOu have selected more than 1 ledgers with billwise settlement.Save Aborted")
            << int(ui::MsgExclamation) << -1;
        QTest::newRow("two TDS ledgers")
            << Refusal::TwoTds
            << QStringLiteral("YOu have Entered more than 1 ledgers. Only one ledger With TDS percentage is allowed "
                              "if TDS calculation is enabled. Save Aborted")
            << int(ui::MsgExclamation) << -1;
        QTest::newRow("TDS ledger chosen by hand with another rate")
            << Refusal::TdsChosenByHand << QStringLiteral("Please verify TDS calculation and Save again")
            << int(ui::MsgExclamation) << 4;
        QTest::newRow("bank header ledger without a cheque number")
            << Refusal::BankWithoutCheque << QStringLiteral("Please enter cheque number to proceed.")
            << int(ui::MsgInformation) << 2;
        QTest::newRow("a ledger twice while the type checks it")
            << Refusal::LedgerTwiceChecked
            << QStringLiteral("You addedd a ledger more than once. Please remove the duplicate entry by pressing "
                              "Alt+Del")
            << int(ui::MsgExclamation) << -1;
        QTest::newRow("no right to create")
            << Refusal::NoRightToCreate << QStringLiteral("User Permission denied for Creating New.")
            << int(ui::MsgCritical) << -1;
        QTest::newRow("a line on the header ledger rolls back")
            << Refusal::LineOnHeaderLedger << SameLedger << int(ui::MsgInformation) << -1;
    }
    void refusalsWriteNothing()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, tab);

        // TDS is on for just these two refusals. In the other rows it stays off, so that no TDS
        // check can get in before the one being tested.
        if (refusal == Refusal::TwoTds || refusal == Refusal::TdsChosenByHand)
            shell::globalSettings().TdsEnabled = true;
        if (refusal == Refusal::LedgerTwiceChecked)
            setTypeOptions(Receipt, QStringLiteral("BLNDuplicateGridEntry;"));
        // The letters name the rights that are withheld, the others being kept: N is creating
        // here, and the tests further down withhold E for updating, W for posting without
        // authorisation, P for printing, C for cancelling and D for deleting.
        if (refusal == Refusal::NoRightToCreate)
            logInWithVoucherRights(Receipt, QStringLiteral("N"));
        const QString before = booksSnapshot(company());

        auto window = openNew();
        switch (refusal) {
        case Refusal::NumberEmptied:
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            window->txtVchNo->setFocus();
            // Selecting all and pressing Backspace empties the box through key events. Qt emits
            // textEdited only for such edits and not for setText, so this follows the path of a
            // real user.
            window->txtVchNo->selectAll();
            QTest::keyClick(window->txtVchNo, Qt::Key_Backspace);
            break;
        case Refusal::HeaderNotInList:
        case Refusal::HeaderEmptied:
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            window->cboLedger->setFocus();
            window->cboLedger->lineEdit()->selectAll();
            // With the old text selected, typing replaces it and Backspace clears it. Both cases
            // leave the combo box with text that belongs to none of its ledgers, but they must
            // give different messages.
            if (refusal == Refusal::HeaderNotInList)
                QTest::keyClicks(window->cboLedger->lineEdit(), QStringLiteral("NOSUCHLEDGER"));
            else
                QTest::keyClick(window->cboLedger->lineEdit(), Qt::Key_Backspace);
            break;
        case Refusal::AmountWithoutLedger:
            // The amount column reached without taking a ledger for the line.
            window->msg->setFocus();
            window->msg->setRow(1);
            window->msg->setCol(frmReceipt::ColAmount);
            QVERIFY(window->txtfloat->isVisible());
            // No key follows to commit the amount, so the save is asked for while the text is
            // still in the floating editor over the cell.
            QTest::keyClicks(window->txtfloat, QStringLiteral("100"));
            break;
        case Refusal::ZeroVoucher: QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("0"))); break;
        case Refusal::LedgerNameChanged:
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            // Back on the line's ledger, another name typed but never taken from the list.
            window->msg->setRow(1);
            window->msg->setCol(frmReceipt::ColLedger);
            QVERIFY(window->txtLedger->isVisible());
            window->txtLedger->selectAll();
            // The typed name belongs to an existing ledger, so the refusal cannot come from an
            // unknown name. What is wrong is that the text says one ledger while the line still
            // holds the other.
            QTest::keyClicks(window->txtLedger, QStringLiteral("ZQHOSTEL"));
            break;
        case Refusal::TwoBillWise:
            // BillWiseEnabled stays false in this test, so the refusal has to come from the
            // ledgers' own flags. The plain ledger typed between the two gives the check after the
            // save a line that must stay unmarked.
            QVERIFY(typeLine(*window, QStringLiteral("ZQSUPPLIER"), QStringLiteral("100")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("10")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQVENDOR"), QStringLiteral("50")));
            break;
        case Refusal::TwoTds:
            // The two lines carry different rates, 10 and 5, and a voucher has room for only one
            // TDS ledger and one TDS amount.
            QVERIFY(typeLine(*window, QStringLiteral("ZQCONTRACTOR"), QStringLiteral("100")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQLAWYER"), QStringLiteral("50")));
            break;
        case Refusal::TdsChosenByHand: {
            QVERIFY(typeLine(*window, QStringLiteral("ZQCONTRACTOR"), QStringLiteral("1000")));
            // Works out the TDS fields from the lines: the contractor's rate of 10 selects the TDS
            // ledger of that rate and gives 100.00 on 1000. This is the state from which the user
            // then departs.
            window->GetTDSPer();
            QCOMPARE(window->cboTDSLedger->currentData().toLongLong(), TdsTen);
            // The user picks the ledger of the 5 rate instead.
            window->cboTDSLedger->setFocus();
            const int five = window->cboTDSLedger->findData(TdsFive);
            QVERIFY(five >= 0);
            // Qt emits activated only when the user picks an entry, not when code sets the index,
            // so the signal is sent by hand. The window then recalculates with the chosen ledger's
            // rate, and 5 percent of 1000 gives 50.00, which no longer agrees with the
            // contractor's line.
            window->cboTDSLedger->setCurrentIndex(five);
            Q_EMIT window->cboTDSLedger->activated(five);
            QCOMPARE(window->txtTDSAmt->text(), QStringLiteral("50.00"));
            break;
        }
        case Refusal::BankWithoutCheque:
            // A line like this one saves without any cheque details while the header stays on the
            // default cash ledger, as other tests show. Choosing the bank there is what makes the
            // number compulsory.
            QVERIFY(chooseHeaderLedger(*window, Bank));
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            break;
        case Refusal::LedgerTwiceChecked:
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("20")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("50")));
            break;
        case Refusal::NoRightToCreate:
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            break;
        case Refusal::LineOnHeaderLedger:
            // The first line is valid and only the second matches the header ledger. The refusal
            // must therefore leave nothing of the first line behind either.
            QVERIFY(chooseHeaderLedger(*window, Hostel));
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
            QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("20")));
            break;
        }
        // Typing the entry may already have shown messages. They are dropped so that the
        // comparison below covers the save alone.
        messages().texts();
        messages().clear();

        QVERIFY(!save(*window));

        // Comparing the whole list also catches a second message. It has to come before constLast,
        // which needs at least one message to be there.
        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(messages().shown().constLast().icon(), icon);
        if (tab >= 0)
            QCOMPARE(window->tabMain->currentIndex(), tab);
        // Equal snapshots are the core of the test: whatever stopped the save, the books must read
        // the same as before the window was opened.
        QCOMPARE(booksSnapshot(company()), before);
        QVERIFY(isOpen(*window));
        QVERIFY(window->toolButton(QStringLiteral("Save"))->isEnabled());

        switch (refusal) {
        case Refusal::TwoBillWise:
            // Both bill-wise lines are marked; the line between them is not.
            QCOMPARE(window->msg->cellBackColor(1, frmReceipt::ColBillRef), QColor(0, 255, 0));
            // An invalid colour means that the cell has none of its own, so the plain ledger
            // between the two was left alone.
            QVERIFY(!window->msg->cellBackColor(2, frmReceipt::ColBillRef).isValid());
            QCOMPARE(window->msg->cellBackColor(3, frmReceipt::ColBillRef), QColor(0, 255, 0));
            break;
        case Refusal::TdsChosenByHand:
            // The TDS fields show what the lines really carry.
            QCOMPARE(window->txtTDSPer->text(), QStringLiteral("10"));
            // The refusal puts back what the lines call for: 10 percent of 1000 is 100.00, in
            // place of the 50.00 from the ledger chosen by hand. A second save would therefore go
            // ahead with matching fields.
            QCOMPARE(window->txtTDSAmt->text(), QStringLiteral("100.00"));
            QCOMPARE(window->cboTDSLedger->currentData().toLongLong(), TdsTen);
            break;
        case Refusal::LedgerTwiceChecked:
            // The later line is the one to remove.
            QCOMPARE(window->msg->row(), 3);
            QCOMPARE(window->msg->col(), int(frmReceipt::ColLedger));
            QVERIFY(window->txtLedger->isVisible());
            break;
        case Refusal::LineOnHeaderLedger:
            // The user can put the line right and save: the entry is all still there.
            QCOMPARE(shownLines(*window).size(), 2);
            break;
        default: break;
        }
    }

    // Without the option the same ledger on two lines is saved as two lines; lines left
    // without a ledger or an amount are dropped without a word.
    void ledgerTwiceAndEmptyLinesWithoutTheOption()
    {
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
        // The zero line stands between the two lines of the same ledger. Three typed lines thus
        // become two rows, 100 and then 50, which shows both that the empty one is dropped and
        // that the repeated ledger is neither merged nor put out of order.
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("0")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("50")));
        QVERIFY(save(*window));
        QVERIFY(messages().texts().isEmpty());

        // The company starts without vouchers, so the first one saved has VchID 1. The tests below
        // use the literal 1 in the same way.
        const db::Recordset notes = notesOf(company(), 1);
        QCOMPARE(notes.recordCount(), 2);
        for (int r = 0; r < notes.recordCount(); ++r)
            QCOMPARE(notes.value(r, QStringLiteral("CrLid")).toLongLong(), Tuition);
        QCOMPARE(notes.value(0, QStringLiteral("Amount")).toDouble(), 100.0);
        QCOMPARE(notes.value(1, QStringLiteral("Amount")).toDouble(), 50.0);
    }

    // A new receipt of three lines: three rows under one VchID, six postings under it and its
    // number, the audit row, and the window ready for the next voucher.
    void newReceiptSavesAndReloadsAsNextEntry()
    {
        auto window = openNew();
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        // The three amounts add up to 1300, the total expected on each side of the postings. The
        // fractions .5 are exact in binary, so the sums carry no rounding error.
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("1000")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("250.5")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQCANTEEN"), QStringLiteral("49.5")));
        QTest::keyClicks(window->txtNarration, QStringLiteral("April fees"));

        QVERIFY(save(*window));
        QVERIFY(messages().texts().isEmpty());

        const db::Recordset notes = notesOf(company(), 1);
        QCOMPARE(notes.recordCount(), 3);
        const QList<qint64> lineLedgers{Tuition, Hostel, Canteen};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(notes.value(r, QStringLiteral("VchNo")).toLongLong(), 1);
            QCOMPARE(notes.value(r, QStringLiteral("AutoNum")).toLongLong(), 1);
            // A new receipt debits the header ledger, cash by default, and credits the ledger of
            // each line. headerFieldsReachTheRows covers the opposite side.
            QCOMPARE(notes.value(r, QStringLiteral("DrLid")).toLongLong(), Cash);
            QCOMPARE(notes.value(r, QStringLiteral("CrLid")).toLongLong(), lineLedgers[r]);
            QCOMPARE(notes.value(r, QStringLiteral("VchType")).toString(), QStringLiteral("Receipt"));
            QCOMPARE(notes.value(r, QStringLiteral("Narration")).toString(), QStringLiteral("April fees"));
            QCOMPARE(notes.value(r, QStringLiteral("BlnWaitForAuthorisation")).toLongLong(), 0);
            QCOMPARE(notes.value(r, QStringLiteral("UserID")).toLongLong(), 1);
        }
        // Each line is posted as a pair of rows, so three lines give six. The amounts are summed
        // over all of them, and equal totals show that the pairs balance.
        const db::Recordset postings = postingsOf(company(), Receipt, 1);
        QCOMPARE(postings.recordCount(), 6);
        double debits = 0;
        double credits = 0;
        for (int r = 0; r < postings.recordCount(); ++r) {
            // In a posting the Narration column holds the voucher's number. The text typed by the
            // user goes to USerNarration, which headerFieldsReachTheRows reads.
            QCOMPARE(postings.value(r, QStringLiteral("Narration")).toString(), QStringLiteral("1"));
            debits += postings.value(r, QStringLiteral("AmountD")).toDouble();
            credits += postings.value(r, QStringLiteral("AmountC")).toDouble();
        }
        QCOMPARE(debits, 1300.0);
        QCOMPARE(credits, 1300.0);
        QCOMPARE(auditActions(company()), QStringList{QStringLiteral("Created  Receipt  1")});

        QVERIFY(isOpen(*window));
        // Saving a new voucher leaves the window open on the next entry, with number 2 and nothing
        // carried over. Saving a loaded one closes it instead, as editKeepsIdentityAndCloses
        // checks.
        QVERIFY(!window->EditMode());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QVERIFY(shownLines(*window).isEmpty());
        QVERIFY(window->txtNarration->text().isEmpty());
    }

    // What the header holds reaches every row and posting: the side, staff, student, cost
    // centre, reference, notes and cheque. Without cost centres a voucher belongs to the main
    // one, where the ledgers' own references stand.
    void headerFieldsReachTheRows_data()
    {
        QTest::addColumn<bool>("costCentres");
        QTest::addColumn<qint64>("ccid");
        QTest::newRow("a chosen cost centre") << true << qint64(2);
        QTest::newRow("cost centres off: the main one") << false << qint64(1);
    }
    void headerFieldsReachTheRows()
    {
        QFETCH(bool, costCentres);
        QFETCH(qint64, ccid);
        shell::globalSettings().CostCentreEnabled = costCentres;
        // The second cost centre exists in both data rows. With cost centres off, the expected 1
        // is then the result of the setting and not of there being nothing else to choose.
        addCostCentre(company(), 2, QStringLiteral("BRANCH"));
        // The student is added with two different ids. The combo box and the saved rows go by
        // 6001, so a row holding 77 would show that the wrong one was written.
        addStudent(company(), 77, 6001, QStringLiteral("ASHA"));
        db::insertRow(company(), QStringLiteral("tblEmployee"),
                      {{QStringLiteral("EmpID"), 9001},
                       {QStringLiteral("Name"), QStringLiteral("ZQ MEERA")},
                       {QStringLiteral("Active"), 1},
                       {QStringLiteral("blnSalesstaff"), 1}});

        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("120")));
        // Choosing Cr turns the sides round: the line's ledger lands in DrLid and cash in CrLid,
        // the reverse of a receipt with the default side.
        window->cboDrCr->setCurrentIndex(window->cboDrCr->findText(QStringLiteral("Cr")));
        window->cboSalesMan->setCurrentIndex(window->cboSalesMan->findData(9001));
        window->cboStudent->setCurrentIndex(window->cboStudent->findData(6001));
        if (costCentres)
            window->cboCostCentre->setCurrentIndex(window->cboCostCentre->findData(2));
        QTest::keyClicks(window->txtRefNo, QStringLiteral("R9"));
        // The trailing space is there to be removed: the row must hold "Refund", and the text
        // built for the postings goes on directly after the word.
        QTest::keyClicks(window->txtNarration, QStringLiteral("Refund "));
        window->txtNotes->setPlainText(QStringLiteral("first\nsecond"));
        QTest::keyClicks(window->txtChequeNo, QStringLiteral("555"));
        window->cboBank->setEditText(QStringLiteral("STATE BANK"));
        // Collected is the status that lets a receipt post normally. Another one, such as Holding,
        // would add the cheque notice, and the check for no messages would fail.
        window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Collected")));
        window->dtpChequeDate->setDate(QDate(2026, 4, 8));

        QVERIFY(save(*window));

        QVERIFY(messages().texts().isEmpty());
        const db::Recordset notes = notesOf(company(), 1);
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.value(0, QStringLiteral("DrCr")).toString(), QStringLiteral("Cr"));
        QCOMPARE(notes.value(0, QStringLiteral("DrLid")).toLongLong(), Tuition);
        QCOMPARE(notes.value(0, QStringLiteral("CrLid")).toLongLong(), Cash);
        QCOMPARE(notes.value(0, QStringLiteral("VchDate")).toDate(), VoucherDate);
        QCOMPARE(notes.value(0, QStringLiteral("SalesManID")).toLongLong(), 9001);
        QCOMPARE(notes.value(0, QStringLiteral("StudentID")).toLongLong(), 6001);
        QCOMPARE(notes.value(0, QStringLiteral("CCID")).toLongLong(), ccid);
        QCOMPARE(notes.value(0, QStringLiteral("RefNo")).toString(), QStringLiteral("R9"));
        QCOMPARE(notes.value(0, QStringLiteral("Narration")).toString(), QStringLiteral("Refund"));
        QCOMPARE(notes.value(0, QStringLiteral("Notes")).toString(), QStringLiteral("first\nsecond"));
        QCOMPARE(notes.value(0, QStringLiteral("ChequeNo")).toString(), QStringLiteral("555"));
        QCOMPARE(notes.value(0, QStringLiteral("BankName")).toString(), QStringLiteral("STATE BANK"));
        QCOMPARE(notes.value(0, QStringLiteral("ChequeStatus")).toString(), QStringLiteral("Collected"));
        QCOMPARE(notes.value(0, QStringLiteral("ChequeDate")).toDate(), QDate(2026, 4, 8));
        // TDS is off in this test, so the row names no TDS ledger and holds 0.
        QCOMPARE(notes.value(0, QStringLiteral("TDSLID")).toLongLong(), 0);

        const db::Recordset postings = postingsOf(company(), Receipt, 1);
        QCOMPARE(postings.recordCount(), 2);
        QCOMPARE(postings.value(0, QStringLiteral("DrLID")).toLongLong(), Tuition);
        QCOMPARE(postings.value(0, QStringLiteral("CrLID")).toLongLong(), Cash);
        for (int r = 0; r < postings.recordCount(); ++r) {
            QCOMPARE(postings.value(r, QStringLiteral("CCID")).toLongLong(), ccid);
            QCOMPARE(postings.value(r, QStringLiteral("StudentID")).toLongLong(), 6001);
            QCOMPARE(postings.value(r, QStringLiteral("SalesManID")).toLongLong(), 9001);
            QCOMPARE(postings.value(r, QStringLiteral("ChequeNo")).toString(), QStringLiteral("555"));
            // The postings' text joins three parts without a separator: the narration, the cheque
            // number with its label, and the reference with its label.
            QCOMPARE(postings.value(r, QStringLiteral("USerNarration")).toString(),
                     QStringLiteral("RefundCheue No :555RefNo :R9"));
        }
    }

    // A bank typed on a saved voucher is offered by the next entry the window opens on, once,
    // however its later vouchers spell it.
    void savedBankNameIsOfferedNext()
    {
        // Only names beginning with ZQ are collected, so bank names that the list offers for other
        // reasons do not disturb the result. Ignoring case matters: if the second spelling were
        // added as an entry of its own, it would be collected too and the list of one would no
        // longer match.
        const auto issuingBanks = [](const frmReceipt &window) {
            QStringList banks;
            for (int i = 0; i < window.cboBank->count(); ++i)
                if (window.cboBank->itemText(i).startsWith(QStringLiteral("ZQ"), Qt::CaseInsensitive))
                    banks << window.cboBank->itemText(i);
            return banks;
        };
        auto window = openNew();
        QVERIFY(issuingBanks(*window).isEmpty());
        // Both vouchers go through the same window, since it moves on to a new entry after a save.
        // The first round must add the name; the second must find it despite the lower case and
        // keep the first spelling.
        for (const QString &spelling : {QStringLiteral("ZQ FEDERAL"), QStringLiteral("zq federal")}) {
            QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("75")));
            QTest::keyClicks(window->txtChequeNo, QStringLiteral("881"));
            window->cboBank->setEditText(spelling);
            window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Collected")));
            QVERIFY(save(*window));
            QVERIFY(!window->EditMode());
            QCOMPARE(issuingBanks(*window), QStringList{QStringLiteral("ZQ FEDERAL")});
        }
    }

    // A cheque not yet collected (receipt) or paid (payment) is posted as optional rows and
    // the user is told why it is not in the books yet; collected or paid, it posts normally.
    void chequeStatusDecidesOptionalPostings_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("optional");

        QTest::newRow("receipt, holding") << Receipt << QStringLiteral("Holding") << true;
        QTest::newRow("receipt, collected") << Receipt << QStringLiteral("Collected") << false;
        QTest::newRow("payment, paid") << Payment << QStringLiteral("Paid") << false;
        QTest::newRow("payment, presented to bank") << Payment << QStringLiteral("Presented to Bank") << true;
    }
    void chequeStatusDecidesOptionalPostings()
    {
        QFETCH(qint64, type);
        QFETCH(QString, status);
        QFETCH(bool, optional);

        auto window = openNew(type);
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("500")));
        QTest::keyClicks(window->txtChequeNo, QStringLiteral("771205"));
        // A status missing from the type's list would give -1, and setting that index would just
        // clear the combo box. Checking first keeps the test from going on with no status chosen.
        const int index = window->cboStatus->findText(status);
        QVERIFY(index >= 0);
        window->cboStatus->setCurrentIndex(index);

        QVERIFY(save(*window));

        // The optional rows expect exactly one message, ending in the status, and the normal ones
        // none. The save itself succeeds in all four rows.
        const QStringList expected = optional ? QStringList{CashNotice + status} : QStringList{};
        QCOMPARE(messages().texts(), expected);
        const qint64 vchId = company().scalar(QStringLiteral("SELECT MAX(VchID) FROM tblNotes")).toLongLong();
        const db::Recordset postings = postingsOf(company(), type, vchId);
        // A cheque that is still waiting gets its two posting rows all the same. Only the Optional
        // flag tells them apart from postings that count in the books.
        QCOMPARE(postings.recordCount(), 2);
        for (int r = 0; r < postings.recordCount(); ++r)
            QCOMPARE(postings.value(r, QStringLiteral("Optional")).toLongLong(), optional ? 1 : 0);
        QCOMPARE(notesOf(company(), vchId).value(0, QStringLiteral("ChequeStatus")).toString(), status);
    }

    // A deposit the bank reconciliation has dated, saved again: a corrected narration keeps
    // its dates and says nothing; a cheque put on hold takes its postings out of the books,
    // and the user is told that their reconciliation is gone.
    void savingAReconciledDepositAgain()
    {
        // Counts the voucher's postings that carry a reconciliation date. Particulars holds the
        // VchID as text, which is why the id is bound as a string.
        const auto reconciled = [&](qint64 vchId) {
            return countOf(company(),
                           QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                                          "AND ReconcileDate IS NOT NULL"),
                           {Receipt, QString::number(vchId)});
        };
        auto window = openNew();
        QVERIFY(chooseHeaderLedger(*window, Bank));
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("500")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("300")));
        // The header ledger is the bank, so the save would be refused without a cheque number.
        // With Collected the postings are normal ones, ready to be reconciled.
        QTest::keyClicks(window->txtChequeNo, QStringLiteral("771205"));
        window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Collected")));
        QVERIFY(save(*window));
        QVERIFY(messages().texts().isEmpty());
        const qint64 vchId = company().scalar(QStringLiteral("SELECT MAX(VchID) FROM tblNotes")).toLongLong();
        const db::Recordset postings = postingsOf(company(), Receipt, vchId);
        QCOMPARE(postings.recordCount(), 4);
        // Four postings stand in two pairs, one pair for each line, and only rows 0 and 2 are
        // passed on with a date. The check for 4 further down expects the other row of each pair
        // to be dated as well.
        accounting::SaveReconciliation(
            company(), QStringLiteral("BANK"),
            {{postings.value(0, QStringLiteral("MainID")).toLongLong(), QDate(2026, 4, 14)},
             {postings.value(2, QStringLiteral("MainID")).toLongLong(), QDate(2026, 4, 14)}});

        auto corrected = openStored(vchId);
        QVERIFY(corrected);
        QTest::keyClicks(corrected->txtNarration, QStringLiteral(" corrected"));
        QVERIFY(save(*corrected));
        QVERIFY(messages().texts().isEmpty());
        // An edit replaces the voucher's postings, so the dates survive only if the save carries
        // them over to the new rows. All four must still be dated.
        QCOMPARE(reconciled(vchId), 4);

        auto held = openStored(vchId);
        QVERIFY(held);
        held->cboStatus->setCurrentIndex(held->cboStatus->findText(QStringLiteral("Holding")));
        QVERIFY(save(*held));
        // The cheque notice comes first and the loss of the reconciliation second. The number
        // passed is 2 and not 4: it counts the two reconciled entries, not the posting rows that
        // carried their dates.
        QCOMPARE(messages().texts(),
                 (QStringList{CashNotice + QStringLiteral("Holding"), accounting::ReconciliationsClearedText(2)}));
        QCOMPARE(reconciled(vchId), 0);
    }

    // Without the right to post at once the rows wait for authorisation and nothing reaches
    // the books; the user is not told, as the check is a silent one.
    void withoutDirectPostingTheRowsWait()
    {
        logInWithVoucherRights(Receipt, QStringLiteral("W"));
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("300")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("200")));

        QVERIFY(save(*window));

        QVERIFY(messages().texts().isEmpty());
        const db::Recordset notes = notesOf(company(), 1);
        QCOMPARE(notes.recordCount(), 2);
        for (int r = 0; r < notes.recordCount(); ++r)
            QCOMPARE(notes.value(r, QStringLiteral("BlnWaitForAuthorisation")).toLongLong(), 1);
        // Counts the whole table, so optional or otherwise flagged rows are ruled out too. In a
        // company whose only voucher is waiting, there must be no posting at all.
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblVoucher")), 0);
    }

    // Editing keeps the voucher's VchID and AutoNum, replaces its rows and postings, writes
    // the update's audit row with the old and new summaries, and closes the window.
    void editKeepsIdentityAndCloses()
    {
        const qint64 vchId = savedReceipt(
            {{QStringLiteral("ZQTUITION"), QStringLiteral("100")}, {QStringLiteral("ZQHOSTEL"), QStringLiteral("40")}});
        QCOMPARE(vchId, 1);
        // Another voucher after it, so the edited one is not the largest.
        QCOMPARE(savedReceipt({{QStringLiteral("ZQCANTEEN"), QStringLiteral("5")}}), 2);

        auto window = openStored(vchId);
        QVERIFY(window);
        QVERIFY(window->EditMode());
        // Adds a third line, which brings the total from 140 to 200. Rows, postings and audit
        // summaries are all checked against this change.
        QVERIFY(typeLine(*window, QStringLiteral("ZQCANTEEN"), QStringLiteral("60")));

        QVERIFY(save(*window));

        QVERIFY(messages().texts().isEmpty());
        QVERIFY(!isOpen(*window));
        const db::Recordset notes = notesOf(company(), vchId);
        QCOMPARE(notes.recordCount(), 3);
        for (int r = 0; r < notes.recordCount(); ++r) {
            QCOMPARE(notes.value(r, QStringLiteral("VchNo")).toLongLong(), 1);
            QCOMPARE(notes.value(r, QStringLiteral("AutoNum")).toLongLong(), 1);
        }
        QCOMPARE(postingsOf(company(), Receipt, vchId).recordCount(), 6);
        // Three rows of the edited voucher and one of the other make 4. Had the two old rows
        // stayed beside the new ones, there would be 6.
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblNotes")), 4);
        const db::Recordset audit = company().query(
            QStringLiteral("SELECT OldData, NewData FROM tbluserlog WHERE Action = ?"),
            {QStringLiteral("Updated  Receipt  1")});
        QCOMPARE(audit.recordCount(), 1);
        // The old summary is that of the voucher as stored, 100 + 40 = 140.00, and the new one
        // includes the added 60. The old figures must therefore be taken before the rows are
        // replaced.
        QCOMPARE(audit.value(0, QStringLiteral("OldData")).toString(),
                 QStringLiteral(" VchNo:1 Dated:10/Apr/2026 Amount:140.00   "));
        QCOMPARE(audit.value(0, QStringLiteral("NewData")).toString(),
                 QStringLiteral(" VchNo:1 Dated:10/Apr/2026 Amount:200.00   "));
    }

    // With TDS on, the line ledger's rate brings the TDS ledger and amount into the rows and a
    // TDS posting between the header ledger and the TDS ledger.
    void tdsOfTheLinesIsSavedAndPosted()
    {
        shell::globalSettings().TdsEnabled = true;
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQCONTRACTOR"), QStringLiteral("1000")));
        QTest::keyClicks(window->txtNarration, QStringLiteral("Repairs"));
        // Fills the TDS ledger, rate and amount from the typed line before the save: a rate of 10
        // on 1000 gives 100.
        window->GetTDSPer();

        QVERIFY(save(*window));

        QVERIFY(messages().texts().isEmpty());
        const db::Recordset notes = notesOf(company(), 1);
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.value(0, QStringLiteral("TDSLID")).toLongLong(), TdsTen);
        QCOMPARE(notes.value(0, QStringLiteral("TDSPer")).toDouble(), 10.0);
        QCOMPARE(notes.value(0, QStringLiteral("TDSAmount")).toDouble(), 100.0);
        // Takes only the debit row of the TDS posting; its credit counterpart is left out by the
        // condition on AmountD. In a receipt the TDS ledger is debited and the header's cash
        // credited.
        const db::Recordset tds = company().query(
            QStringLiteral("SELECT DrLID, CrLID, AmountD, USerNarration FROM tblVoucher WHERE Particulars = ? "
                           "AND AmountD > 0 AND (DrLID = ? OR CrLID = ?)"),
            {QStringLiteral("1"), TdsTen, TdsTen});
        QCOMPARE(tds.recordCount(), 1);
        QCOMPARE(tds.value(0, QStringLiteral("DrLID")).toLongLong(), TdsTen);
        QCOMPARE(tds.value(0, QStringLiteral("CrLID")).toLongLong(), Cash);
        QCOMPARE(tds.value(0, QStringLiteral("AmountD")).toDouble(), 100.0);
        QCOMPARE(tds.value(0, QStringLiteral("USerNarration")).toString(), QStringLiteral("Repairs(TDS)"));
    }

    // Saving a stored voucher again asks the right to update it, not the right to create.
    void editNeedsTheUpdateRight()
    {
        const qint64 vchId = savedReceipt({{QStringLiteral("ZQTUITION"), QStringLiteral("100")}});
        QCOMPARE(vchId, 1);
        const QString before = booksSnapshot(company());
        // The voucher is stored with full rights first, and only then is updating withheld.
        // Creating is still allowed, so the refusal can come only from the check on updates.
        logInWithVoucherRights(Receipt, QStringLiteral("E"));
        auto window = openStored(vchId);
        QVERIFY(window);
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOSTEL"), QStringLiteral("60")));

        QVERIFY(!save(*window));

        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for Updation.")});
        QCOMPARE(booksSnapshot(company()), before);
        QVERIFY(isOpen(*window));
    }

    // A write refused anywhere in the save (a posting row, a bill reference, the audit row)
    // leaves the books as they were, and the window open with its entry and Save enabled:
    // the same entry saves once the fault is gone.
    void failedWriteLeavesBooksAndEntry_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("posting row") << QStringLiteral("tblVoucher");
        QTest::newRow("bill reference") << QStringLiteral("tblBillWise");
        QTest::newRow("audit row") << QStringLiteral("tbluserlog");
    }
    void failedWriteLeavesBooksAndEntry()
    {
        QFETCH(QString, table);
        // Bill-wise accounting has to be on for the supplier's line to write a bill reference.
        // Without it the data row for tblBillWise would have no write to fail.
        shell::globalSettings().BillWiseEnabled = true;
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQSUPPLIER"), QStringLiteral("70")));
        const QList<ShownLine> typed = shownLines(*window);
        const QString before = booksSnapshot(company());

        {
            // The condition "1 = 1" holds for every row, so any write to the chosen table fails.
            // The enclosing block limits the life of the failure: it must be over before the
            // second save, which is expected to succeed.
            InjectedFailure failure = InjectedFailure::whenRow(company(), table, QStringLiteral("1 = 1"));
            QVERIFY(!save(*window));
            const QStringList shown = messages().texts();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().contains(QStringLiteral("injected failure")), qPrintable(shown.first()));
        }

        QCOMPARE(booksSnapshot(company()), before);
        QVERIFY(isOpen(*window));
        QVERIFY(window->toolButton(QStringLiteral("Save"))->isEnabled());
        QCOMPARE(shownLines(*window), typed);
        // The failed save must not use up the number, so the window still proposes 1 and the
        // voucher is then stored under it.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));

        QVERIFY(save(*window));
        QCOMPARE(notesOf(company(), 1).recordCount(), 2);
        // Only the supplier keeps bill-wise details, so the two lines give one settlement. The
        // single audit row checked next shows that the failed attempt left no trace in the log.
        QCOMPARE(settlementsOf(company(), Receipt, 1).recordCount(), 1);
        QCOMPARE(auditActions(company()), QStringList{QStringLiteral("Created  Receipt  1")});
    }

    // A key the database finds taken twice (another workstation's save at the same moment)
    // rolls the save back and asks the user to save again.
    void duplicateKeyAsksToSaveAgain()
    {
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
        const QString before = booksSnapshot(company());
        // The audit row's insert writes a ledger whose id is taken: a unique violation
        // reported by the database itself, on either engine.
        if (test::onPostgres()) {
            // Postgres keeps the body of a trigger in a function of its own, so this branch needs
            // two statements where the other needs one. The function returns NEW so that the audit
            // row itself could go in; the failure comes only from the ledger id 3, which is
            // already taken.
            company().execute(QStringLiteral("CREATE FUNCTION taken_key() RETURNS trigger AS $$ BEGIN "
                                             "INSERT INTO tblLedger (LID, LAliasName) VALUES (3, 'TAKEN'); "
                                             "RETURN NEW; END $$ LANGUAGE plpgsql"));
            company().execute(QStringLiteral("CREATE TRIGGER taken_key BEFORE INSERT ON tbluserlog "
                                             "FOR EACH ROW EXECUTE FUNCTION taken_key()"));
        } else {
            company().execute(QStringLiteral("CREATE TRIGGER taken_key BEFORE INSERT ON tbluserlog BEGIN "
                                             "INSERT INTO tblLedger (LID, LAliasName) VALUES (3, 'TAKEN'); END"));
        }

        QVERIFY(!save(*window));

        QCOMPARE(messages().shown().size(), 1);
        const test::ShownMessage shown = messages().shown().constFirst();
        QCOMPARE(shown.icon(), int(ui::MsgInformation));
        // Only the end of the message is fixed. What stands before it comes from the database and
        // differs between engines, so it is not compared.
        QVERIFY2(shown.text.endsWith(QStringLiteral("\nDatabase server is busy. Please save again to  proceed")),
                 qPrintable(shown.text));
        // The fixed ending is 55 characters long with its line break. A text longer than 60
        // therefore must have something in front of it, which is the database's own report.
        QVERIFY(shown.text.size() > 60);
        QCOMPARE(booksSnapshot(company()), before);
        QVERIFY(isOpen(*window));
        QVERIFY(window->toolButton(QStringLiteral("Save"))->isEnabled());
    }

    // A bill-wise line's reference already held by another party: the question is put before
    // the save, and the answer decides whether the voucher shares it or takes a fresh one.
    void sharedReferenceIsAskedBeforeTheSave_data()
    {
        QTest::addColumn<ui::MsgResult>("answer");
        QTest::addColumn<bool>("shared");
        QTest::newRow("no: shares the reference") << ui::MsgResult::No << true;
        QTest::newRow("yes: a fresh reference") << ui::MsgResult::Yes << false;
    }
    void sharedReferenceIsAskedBeforeTheSave()
    {
        QFETCH(ui::MsgResult, answer);
        QFETCH(bool, shared);
        shell::globalSettings().BillWiseEnabled = true;
        // The first receipt's bill reference is its number followed by the type in brackets, here
        // 1(Receipt). Giving exactly that reference to another supplier beforehand makes the
        // coming save run into it.
        db::insertRow(company(), QStringLiteral("tblBillWise"),
                      {{QStringLiteral("BillWiseID"), 1},
                       {QStringLiteral("RefNoBatch"), QStringLiteral("1(Receipt)")},
                       {QStringLiteral("PartyID"), OtherSupplier},
                       {QStringLiteral("CCID"), 1}});

        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQSUPPLIER"), QStringLiteral("80")));
        // The question appears inside the save call, so the answer has to be waiting before the
        // save begins.
        messages().answer(answer);

        QVERIFY(save(*window));

        QCOMPARE(messages().texts(),
                 QStringList{QStringLiteral("The RefNoBatch 1(Receipt) is already used for another Party . Do you "
                                            "want to auto assign next batch code ")});
        const db::Recordset settled = settlementsOf(company(), Receipt, 1);
        QCOMPARE(settled.recordCount(), 1);
        // Only sharing or not sharing is checked, so the form of a fresh reference is left open.
        // Whatever the answer, the settlement must belong to this voucher's own supplier and not
        // to the party that held the reference first.
        QCOMPARE(settled.value(0, QStringLiteral("RefNoBatch")).toString() == QStringLiteral("1(Receipt)"), shared);
        QCOMPARE(settled.value(0, QStringLiteral("PartyID")).toLongLong(), Supplier);
    }

    // Print after a save needs the print right: without it the voucher is saved, the user is
    // told, and the window goes on to the next entry without printing.
    void printAfterSaveNeedsThePrintRight()
    {
        // The option asks for an immediate print, so the save gets as far as checking the print
        // right. No answer is queued, because the print window's question about schemes must not
        // come up.
        setTypeOptions(Receipt, QStringLiteral("BLNPRINTIMMEDIATELY;"));
        logInWithVoucherRights(Receipt, QStringLiteral("P"));
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));

        QVERIFY(save(*window));

        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for printing.")});
        QCOMPARE(notesOf(company(), 1).recordCount(), 1);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
    }

    // A save asked to print prints when the voucher type says so, under the number the voucher
    // was stored with (another workstation took the proposed one meanwhile), and the preview
    // stays in front of the window, which is on its next entry.
    void printAfterSaveShowsTheSavedVoucher_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<bool>("preview");
        QTest::newRow("neither") << QString() << 0 << false;
        QTest::newRow("preview") << QStringLiteral("BLNSHOWPREVIEW;") << 0 << true;
        QTest::newRow("print") << QStringLiteral("BLNPRINTIMMEDIATELY;") << 1 << false;
    }
    void printAfterSaveShowsTheSavedVoucher()
    {
        QFETCH(QString, options);
        QFETCH(int, jobs);
        QFETCH(bool, preview);
        setTypeOptions(Receipt, options);
        // Takes the place of a printer and records the jobs, so that they can be counted. It is
        // declared before the windows and therefore outlives them.
        test::RecordingPrintService printers;
        auto window = openNew();
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUITION"), QStringLiteral("100")));
        // Both windows propose number 1. This one saves first, without asking for a print, and
        // takes it; the first window still shows 1 and learns only during its own save that it
        // must store the voucher as number 2.
        auto elsewhere = openNew();
        QVERIFY(typeLine(*elsewhere, QStringLiteral("ZQHOSTEL"), QStringLiteral("20")));
        QVERIFY(elsewhere->SaveupdateTrans(false));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        // The type has no scheme of its own yet: the print window offers its default one.
        const bool prints = jobs > 0 || preview;
        // An answer is queued only for the rows that reach the print window. The row without
        // options must ask nothing at all.
        if (prints)
            messages().answer(ui::MsgResult::Yes);

        QVERIFY(save(*window));

        QCOMPARE(messages().texts(),
                 prints ? QStringList{QStringLiteral(
                     "This will clear all current schemes and default scheme will be loaded")}
                        : QStringList{});
        QCOMPARE(notesOf(company(), 2).value(0, QStringLiteral("VchNo")).toLongLong(), 2);
        QCOMPARE(printers.jobs().size(), jobs);
        // The print must carry the stored number 2 and not the 1 that was on screen. In the row
        // without printing the field keeps the empty value it was given in setUp.
        QCOMPARE(printing::printData().VchNo, prints ? QStringLiteral("2") : QString());
        printing::frmWindowsPrint *shown = printing::WindowsPrintWindow();
        // No print window may exist when nothing was printed, so the pointer is tested before its
        // visibility.
        QCOMPARE(shown && shown->isVisible(), preview);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("3"));
        QVERIFY(window->isEnabled());
    }

    // Cancel keeps the rows marked and removes the postings; Delete removes everything; each
    // writes its audit row. Either way, and also after No, the window closes.
    void cancelAndDelete_data()
    {
        QTest::addColumn<bool>("cancelOnly");
        QTest::addColumn<ui::MsgResult>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<qint64>("rowsLeft");
        QTest::addColumn<QString>("audit");

        const QString cancelQuestion = QStringLiteral("Are you sure to Cancel this entry");
        const QString deleteQuestion = QStringLiteral("Are you sure to delete this entry");
        QTest::newRow("cancel") << true << ui::MsgResult::Yes << cancelQuestion << qint64(2)
                                << QStringLiteral("CancelledReceipt with VoucherNo : 1");
        QTest::newRow("delete") << false << ui::MsgResult::Yes << deleteQuestion << qint64(0)
                                << QStringLiteral("Deleted Receipt with VoucherNo : 1");
        // With the answer No the test compares the snapshots and returns early. The number of rows
        // and the empty audit text in these two rows are never looked at.
        QTest::newRow("no to cancel") << true << ui::MsgResult::No << cancelQuestion << qint64(2) << QString();
        QTest::newRow("no to delete") << false << ui::MsgResult::No << deleteQuestion << qint64(2) << QString();
    }
    void cancelAndDelete()
    {
        QFETCH(bool, cancelOnly);
        QFETCH(ui::MsgResult, answer);
        QFETCH(QString, question);
        QFETCH(qint64, rowsLeft);
        QFETCH(QString, audit);

        const qint64 vchId = savedReceipt(
            {{QStringLiteral("ZQTUITION"), QStringLiteral("100")}, {QStringLiteral("ZQHOSTEL"), QStringLiteral("40")}});
        QCOMPARE(vchId, 1);
        const QString before = booksSnapshot(company());
        auto window = openStored(vchId);
        QVERIFY(window);
        // Queued before the button is triggered, because the question is shown while the action
        // runs.
        messages().answer(answer);

        window->toolButton(cancelOnly ? QStringLiteral("Cancel") : QStringLiteral("Delete"))->trigger();

        QCOMPARE(messages().texts(), QStringList{question});
        QVERIFY(!isOpen(*window));
        if (answer == ui::MsgResult::No) {
            QCOMPARE(booksSnapshot(company()), before);
            return;
        }
        const db::Recordset notes = notesOf(company(), vchId);
        QCOMPARE(notes.recordCount(), rowsLeft);
        // After a cancellation both rows are still there and each must be marked. After a deletion
        // there are none, and the loop has nothing to check.
        for (int r = 0; r < notes.recordCount(); ++r)
            QCOMPARE(notes.value(r, QStringLiteral("Cancelled")).toLongLong(), 1);
        QCOMPARE(postingsOf(company(), Receipt, vchId).recordCount(), 0);
        const db::Recordset log = company().query(QStringLiteral("SELECT OldData FROM tbluserlog WHERE Action = ?"),
                                                  {audit});
        // The log gets one row for the voucher, not one for each of its lines. Its summary keeps
        // the total as it was before the change, 100 + 40 = 140.00.
        QCOMPARE(log.recordCount(), 1);
        QCOMPARE(log.value(0, QStringLiteral("OldData")).toString(),
                 QStringLiteral(" VchNo:1 Dated:10/Apr/2026 Amount:140.00   "));
    }

    // Cancel and Delete ask their own right first and leave the window as it is without it;
    // on a new entry they only say that a stored voucher must be loaded, and close.
    void cancelAndDeleteRefusals_data()
    {
        QTest::addColumn<bool>("cancelOnly");
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("staysOpen");

        QTest::newRow("cancel without its right") << true << QStringLiteral("C") << true
                                                  << QStringLiteral("User Permission denied for Cancellation.") << true;
        QTest::newRow("delete without its right")
            << false << QStringLiteral("D") << true << QStringLiteral("User Permission denied for Deletion.") << true;
        // Nothing is withheld in this row, so the refusal can come only from the entry not being
        // stored yet.
        QTest::newRow("delete on a new entry")
            << false << QString() << false << QStringLiteral("Select the entry at edit mode and try to delete")
            << false;
    }
    void cancelAndDeleteRefusals()
    {
        QFETCH(bool, cancelOnly);
        QFETCH(QString, withheld);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        QFETCH(bool, staysOpen);

        const qint64 vchId = savedReceipt({{QStringLiteral("ZQTUITION"), QStringLiteral("100")}});
        QCOMPARE(vchId, 1);
        const QString before = booksSnapshot(company());
        // Follows the saving of the voucher, which needs the right to create, and comes before the
        // window under test is opened.
        logInWithVoucherRights(Receipt, withheld);
        auto window = stored ? openStored(vchId) : openNew();
        QVERIFY(window);

        // True cancels and keeps the rows; false deletes them. No answer is queued, since a
        // refusal has to come before any question.
        if (cancelOnly)
            window->CancelDeleteTrans(true);
        else
            window->CancelDeleteTrans(false);

        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(isOpen(*window), staysOpen);
        QCOMPARE(booksSnapshot(company()), before);
    }

    // The edit window's deletion loads the voucher and calls DeleteEntry after its own right:
    // no question, everything removed, the window gone. A failure rolls all of it back,
    // says so, and leaves the window open.
    void deleteEntryFromTheEditWindow_data()
    {
        QTest::addColumn<bool>("baseDoor");
        QTest::addColumn<bool>("fails");
        QTest::newRow("DeleteEntry, deleted") << false << false;
        QTest::newRow("DeleteEntry, failure rolls back") << false << true;
        QTest::newRow("edit window's door, deleted") << true << false;
        QTest::newRow("edit window's door, failure rolls back") << true << true;
    }
    void deleteEntryFromTheEditWindow()
    {
        QFETCH(bool, baseDoor);
        QFETCH(bool, fails);
        // The two ways differ in what they are given. The edit window's way passes only the
        // window, so the deletion works on the voucher loaded there, while the direct call names
        // the VchID. Both must end the same.
        const auto deleteEntry = [&](frmReceipt &window, qint64 vchId) {
            return baseDoor ? EditWindowDeletion::run(window) : window.DeleteEntry(vchId, false);
        };
        // Bill-wise accounting is on so that the supplier's line leaves a bill reference. The
        // deletion then has one more table to empty, or to restore after a failure.
        shell::globalSettings().BillWiseEnabled = true;
        const qint64 vchId = savedReceipt({{QStringLiteral("ZQSUPPLIER"), QStringLiteral("100")},
                                           {QStringLiteral("ZQHOSTEL"), QStringLiteral("40")}});
        QCOMPARE(vchId, 1);
        QCOMPARE(billReferences(company()).recordCount(), 1);
        const QString before = booksSnapshot(company());
        auto window = openStored(vchId);
        QVERIFY(window);

        if (!fails) {
            QVERIFY(deleteEntry(*window, vchId));
            QVERIFY(messages().texts().isEmpty());
            QVERIFY(!isOpen(*window));
            QCOMPARE(notesOf(company(), vchId).recordCount(), 0);
            QCOMPARE(postingsOf(company(), Receipt, vchId).recordCount(), 0);
            QCOMPARE(billReferences(company()).recordCount(), 0);
            QCOMPARE(settlementsOf(company(), Receipt, vchId).recordCount(), 0);
            // The log also holds the row written when the voucher was created, so it is searched
            // and not compared whole.
            QVERIFY(auditActions(company()).contains(QStringLiteral("Deleted Receipt with VoucherNo : 1")));
            return;
        }
        // The audit row is made to fail, so the test shows that the deletion and its log entry
        // succeed or fail together: without the log entry no row, posting or bill reference may be
        // gone.
        InjectedFailure failure = InjectedFailure::whenRow(company(), QStringLiteral("tbluserlog"),
                                                           QStringLiteral("1 = 1"));
        QVERIFY(!deleteEntry(*window, vchId));
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Entry deletion terminated abnormally")});
        QCOMPARE(messages().shown().constLast().icon(), int(ui::MsgCritical));
        QVERIFY(isOpen(*window));
        // Lifted before the books are read again, so that the injected failure is no longer in
        // place when the second snapshot is taken.
        failure.clear();
        QCOMPARE(booksSnapshot(company()), before);
    }

    // A voucher filled from an exchange file is saved as a new one, under the next number,
    // and the window is left on a fresh entry for the importer to unload.
    void voucherFromAFileSavesAsNew()
    {
        const qint64 vchId = savedReceipt(
            {{QStringLiteral("ZQTUITION"), QStringLiteral("100")}, {QStringLiteral("ZQHOSTEL"), QStringLiteral("40")}});
        QCOMPARE(vchId, 1);
        // The rows of a stored voucher play the part of the file. They come from number 1, so a
        // save that trusted them would collide with the original instead of taking number 2.
        const db::Recordset fileRows = accounting::VoucherRows(company(), vchId);

        auto window = std::make_unique<frmReceipt>();
        QVERIFY(window->LoadWindow(QStringLiteral("Receipt"), true, 0, {}, false, Receipt, Receipt, false, &fileRows,
                                   nullptr, true));
        QVERIFY(!window->EditMode());
        QVERIFY(window->SaveupdateTrans(false));
        QVERIFY(messages().texts().isEmpty());

        const db::Recordset notes = notesOf(company(), 2);
        QCOMPARE(notes.recordCount(), 2);
        QCOMPARE(notes.value(0, QStringLiteral("VchNo")).toLongLong(), 2);
        QCOMPARE(notes.value(0, QStringLiteral("CrLid")).toLongLong(), Tuition);
        QCOMPARE(notes.value(1, QStringLiteral("CrLid")).toLongLong(), Hostel);
        // The original must still have its two rows, which shows that the save added a voucher and
        // did not replace the one the rows came from.
        QCOMPARE(notesOf(company(), vchId).recordCount(), 2);
        QCOMPARE(postingsOf(company(), Receipt, 2).recordCount(), 4);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("3"));
    }

    // "Import" on a stored voucher fills the window from the file and the save replaces the
    // stored voucher with it, under its own VchID and number.
    void importOverAStoredVoucherReplacesIt()
    {
        // Saved first, so the file's rows come from voucher 1 and the import goes over voucher 2.
        // With different ids, a save under the wrong one would show.
        const qint64 fileVoucher = savedReceipt({{QStringLiteral("ZQCANTEEN"), QStringLiteral("75")}});
        const qint64 stored = savedReceipt(
            {{QStringLiteral("ZQTUITION"), QStringLiteral("100")}, {QStringLiteral("ZQHOSTEL"), QStringLiteral("40")}});
        QCOMPARE(stored, 2);
        const db::Recordset fileRows = accounting::VoucherRows(company(), fileVoucher);
        // Takes the place of the program's importer and loads the rows into the window that asked.
        // The cast holds because the request comes from the receipt window below. The function
        // captures local variables by reference, so it is replaced by an empty one before the test
        // ends.
        shell::setVoucherFileImporter([&](const shell::VoucherFileImport &request) {
            auto *target = static_cast<frmReceipt *>(request.target);
            return target->LoadWindow(request.vchType, true, 0, {}, false, request.vchTypeId, request.parentKind, false,
                                      &fileRows, nullptr, true);
        });
        auto window = openStored(stored);
        QVERIFY(window);

        // The voucher is already loaded for editing when the import runs. Loading the file's rows
        // must not lose that state, or the save would create a third voucher.
        window->toolButton(QStringLiteral("Import"))->trigger();
        QVERIFY(save(*window));
        shell::setVoucherFileImporter({});

        QVERIFY(messages().texts().isEmpty());
        const db::Recordset notes = notesOf(company(), stored);
        // The one line from the file takes the place of the two stored ones, so one row and two
        // postings remain under the old VchID. The count of two ids below rules out an extra
        // voucher.
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.value(0, QStringLiteral("CrLid")).toLongLong(), Canteen);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(DISTINCT VchID) FROM tblNotes")), 2);
        QCOMPARE(postingsOf(company(), Receipt, stored).recordCount(), 2);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the definition,
// which is the purpose of the last line.
TAVRIN_REGISTER_TEST(ReceiptSaveTest)
#include "tst_receiptsave.moc"
