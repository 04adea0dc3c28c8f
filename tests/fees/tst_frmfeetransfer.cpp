/*
 * Drives the fee-transfer window through its own controls and compares what it shows, which
 * messages it raises and which rows it leaves in the company's tables. setUp builds a fresh shell
 * with a company in which fees have been paid, open() loads the window on it, and arunsTransfer()
 * fills in a valid transfer that a test then saves or spoils. Message boxes are scripted: an
 * answer is queued before the call that asks, and takeTexts() hands over the texts shown since it
 * was last called. The fixture and the window are shared through two members, and the window has
 * to go before the fixture.
 */
#include "Audit.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TransferFixture.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeeWindows.h"
#include "fees/frmFeeTransfer.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::transfers;
using fees::frmFeeTransfer;
using tavrin::test::choose;

namespace {

// The lists offer due months as text, so a choice must match this form exactly. The window turns
// the same text into a date, June/2021 becoming 1 June 2021.
const QString June = QStringLiteral("June/2021");
const QString September = QStringLiteral("September/2021");
const QString Invalid = QStringLiteral("Invalid Fees Details.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Fee Transfer.");
const QString NoLedger = QString::fromLatin1(fees::FeeTransfers::NoLedgerText);

// What a transfer left in the history and the books: its row, history rows and voucher lines.
qint64 writtenFor(db::Connection &company, qint64 vchId)
{
    // The transfer's own row is found by its numeric id, but history and vouchers keep that id as
    // text, in RefNO and Particulars. The voucher type is matched as well, so that rows of another
    // type carrying the same text are not counted. A stored transfer gives 7 in total and a
    // deleted one 0.
    return test::countOf(company, QStringLiteral("SELECT COUNT(*) FROM tblFeeTransfer WHERE VchID = ?"), {vchId})
        + test::countOf(company,
                        QStringLiteral("SELECT COUNT(*) FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"),
                        {TransferType, QString::number(vchId)})
        + test::countOf(company,
                        QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ?"),
                        {TransferType, QString::number(vchId)});
}

} // namespace

class FrmFeeTransferTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The company has to be filled last: company() reaches through m_fixture, which is null
        // until the fixture is made.
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        // Amounts the window loads are compared as text, such as "200.00", so the format is fixed
        // here and not left to a default.
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        // The working date and the system's today are set to the same day, so the voucher date a
        // new window proposes is known whichever of them it comes from.
        shell::globalSettings().WorkingDate = TransferDate;
        sys::setTodayForTests(TransferDate);
        paidSchool(company());
    }
    void tearDown() override
    {
        // The window is destroyed while the shell and company it was opened on still exist.
        m_window.reset();
        m_fixture.reset();
        // The picked student is reached through the class and not through the window, so it would
        // outlive both resets and could leak into the next test.
        students::StudentPickList::PickedStudent().clear();
    }

    // The reference is good only between setUp and tearDown, while m_fixture is held.
    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }
    // The window on the fee-transfer voucher type as the dispatcher or the edit window opens it.
    frmFeeTransfer *open(qint64 editVchId = 0)
    {
        // Assigning here destroys the window of an earlier open(), so a pointer that call returned
        // is dangling from now on, even when this load is refused.
        m_window = std::make_unique<frmFeeTransfer>();
        shell::RecordWindow::VoucherLoad request;
        request.vchType = QStringLiteral("FeeTransfer");
        // An id of 0 stands for a new transfer; any other id opens that saved transfer for
        // editing.
        request.editMode = editVchId != 0;
        request.refID = editVchId;
        request.vchTypeId = TransferType;
        request.parentVchTypeId = TransferType;
        // A refused load returns null and leaves the window unshown in m_window, so callers have
        // to test the result before using it.
        if (!m_window->LoadWindow(request))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        // An inactive window only warns, because tests that don't look at the focus can still
        // pass. The warning helps explain a later failure in one that does.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the transfer window is not active");
        // m_window keeps the ownership; callers must not delete what they get.
        return m_window.get();
    }

    // Arun's transfer of the amount from TUITION June to the destination head's September, as
    // a user fills it in.
    frmFeeTransfer *arunsTransfer(const QString &amount, const QString &destHead = QStringLiteral("TUITION"))
    {
        frmFeeTransfer *window = open();
        if (!window)
            return nullptr;
        // The order matters: the student fills the lists, and choosing a head refills its due
        // dates. A month chosen before its head would be lost to the refill.
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        choose(window->cboSourceFeeHead, QStringLiteral("TUITION"));
        choose(window->cboSourceDueDate, June);
        choose(window->cboDestFeeHead, destHead);
        choose(window->cboDestDueDate, September);
        choose(window->cboStaff, QStringLiteral("O1-Clerk"));
        test::typeOver(window->txtDestTransfer, amount);
        return window;
    }

    // Stores a transfer through the save code without any window, for tests that need one to exist
    // beforehand, and returns its voucher id. It moves money from TUITION June to LAB September,
    // where 200 is due, so the default 300 leaves a destination balance of -100.
    qint64 storedTransfer(qint64 vchNo = 1, double amount = 300)
    {
        return saveTransfer(company(), transferOf(company(), vchNo, Tuition, June, Lab, September, amount));
    }

    // Members are destroyed in reverse order of declaration, so with the fixture declared first
    // the window would still go first if tearDown had not run.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmFeeTransfer> m_window;

private Q_SLOTS:
    void theWindowIsRegisteredForItsKind()
    {
        fees::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowFeeTransfer)));
        // The lookup returns a factory and the second pair of parentheses calls it. The caller
        // owns the new window, hence the unique_ptr.
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowFeeTransfer))());
        QVERIFY(qobject_cast<frmFeeTransfer *>(made.get()));
    }

    // Finding the student fills both sides, each list choosing its first item down to the
    // amounts; each later choice refills the lists below it.
    void theListsCascadeAsTheUserChooses()
    {
        frmFeeTransfer *window = open();
        QVERIFY(window);
        // No transfer is stored yet, so the number proposed is the first.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpVchDate->date(), TransferDate);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(tavrin::test::entries(*window->cboSourceSem), QStringList{"SEM 1"});
        QCOMPARE(tavrin::test::entries(*window->cboSourceFeeHead), (QStringList{"LAB", "TUITION"}));
        QCOMPARE(window->cboSourceFeeHead->currentText(), QStringLiteral("LAB"));
        QCOMPARE(tavrin::test::entries(*window->cboSourceDueDate), (QStringList{"August/2021", "July/2021", "June/2021"}));
        QCOMPARE(window->cboSourceDueDate->currentText(), QStringLiteral("August/2021"));
        QCOMPARE(window->lblSourcePeriod->text(), QStringLiteral("Monthly"));
        QCOMPARE(window->lblSourceBalance->text(), QStringLiteral("200.00"));
        // sourceSide() is the choice the window keeps apart from what its lists display, so both
        // are checked to show that they agree.
        QCOMPARE(window->sourceSide().dueDate, QStringLiteral("August/2021"));
        QCOMPARE(window->sourceSide().ledgerId, LabLedger);
        QCOMPARE(tavrin::test::entries(*window->cboDestSem), QStringList{"SEM 1"});
        QCOMPARE(window->cboDestFeeHead->currentText(), QStringLiteral("LAB"));
        // The destination offers months that are owed, not those that were paid, so its first item
        // differs from the source's August/2021.
        QCOMPARE(window->cboDestDueDate->currentText(), QStringLiteral("April/2022"));
        QCOMPARE(window->lblDestDue->text(), QStringLiteral("200.00"));

        choose(window->cboSourceFeeHead, QStringLiteral("TUITION"));
        QCOMPARE(window->cboSourceDueDate->currentText(), QStringLiteral("August/2021"));
        QCOMPARE(window->lblSourceBalance->text(), QStringLiteral("1000.00"));
        QCOMPARE(window->sourceSide().feesId, Tuition);
        QCOMPARE(window->sourceSide().ledgerId, TuitionLedger);
        choose(window->cboSourceDueDate, June);
        QCOMPARE(window->sourceSide().dueDate, June);
        // The month chosen as text must also reach the side as a date, the first of that month.
        QCOMPARE(window->sourceSide().feesDueDate, QDate(2021, 6, 1));
        choose(window->cboDestFeeHead, QStringLiteral("TUITION"));
        choose(window->cboDestDueDate, September);
        QCOMPARE(window->lblDestDue->text(), QStringLiteral("1000.00"));
        QCOMPARE(window->destinationSide().dueDate, September);
        test::typeOver(window->txtDestTransfer, QStringLiteral("300"));
        // 1000 due less the 300 typed. This figure is worked out while typing and appears without
        // the two decimals that the loaded amounts have.
        QCOMPARE(window->lblDestBalance->text(), QStringLiteral("700"));
        QCOMPARE(messages().takeTexts(), QStringList());

        // Escape closes the window from inside a field. m_window still owns the object, so its
        // visibility can be read afterwards.
        QTest::keyClick(window->txtDestTransfer, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // F12 from any field takes the focus to the admission box and opens the pick list for it.
    void f12OpensThePickListForTheAdmissionBox()
    {
        // The shell opens the pick list by its window name, so the student windows are registered
        // before F12 is pressed.
        students::registerWindows();
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        frmFeeTransfer *window = open();
        QVERIFY(window);
        // The focus starts in another field; otherwise finding it in the admission box would not
        // show that F12 had moved it.
        window->txtDestTransfer->setFocus();
        QTest::keyClick(window->txtDestTransfer, Qt::Key_F12);
        QVERIFY(window->txtAdmissionNo->hasFocus());
        auto *pickList = qobject_cast<students::frmStudentSubWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowStudentSubWindow)));
        QVERIFY(pickList);
        QVERIFY(pickList->isVisible());
        // The pick list has to know which box asked for it, and that is the admission box and not
        // the field where F12 was pressed.
        QCOMPARE(pickList->FocusControl.data(), window->txtAdmissionNo);
        pickList->hide();
    }

    // Money received after the voucher date cannot move: the source has no head to offer.
    void theSourceCountsOnlyWhatWasPaidByTheVoucherDate()
    {
        frmFeeTransfer *window = open();
        QVERIFY(window);
        // The date is moved to the day before the receipt before the student is entered, so the
        // lists are filled for that date from the start.
        window->dtpVchDate->setDate(ReceiptDate.addDays(-1));
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(window->cboSourceFeeHead->count(), 0);
        QCOMPARE(window->cboSourceDueDate->count(), 0);
        QVERIFY(!window->sourceSide().dueChosen());
        // What the student owes does not depend on the receipt, so the destination still offers
        // both heads.
        QCOMPARE(tavrin::test::entries(*window->cboDestFeeHead), (QStringList{"LAB", "TUITION"}));
    }

    // A transfer saved as a user makes it; the window is ready for the next, and the same
    // source month then offers what is left of it.
    void aSavedTransferLeavesTheRestToMove()
    {
        // Moves the numbering on so that the transfer saved below gets 41. The number and the id
        // can then be told from the small ids of fees and staff in the same row.
        holdTransferIds(company());
        frmFeeTransfer *window = arunsTransfer(QStringLiteral("300"));
        QVERIFY(window);
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        // Head 2 is TUITION on both sides and 3 is the staff member chosen. 300 moved against 1000
        // due leaves a destination balance of 700.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT VchNo, SourceFeesID, SourceDueDate, DestFeesID, "
                                               "DestDueDate, DestTransfer, DestBalance, StaffID FROM "
                                               "tblFeeTransfer WHERE VchID > 40")),
                 QStringList("41:2:June/2021:2:September/2021:300:700:3"));
        QVERIFY(auditRowOf(company(), QStringLiteral("Created Feetransfer 41")));
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("42"));
        QCOMPARE(window->txtAdmissionNo->text(), QString());
        // The lists and the kept choice must both be emptied; a due left over from the saved
        // transfer could otherwise go into the next one.
        QCOMPARE(window->cboSourceFeeHead->count(), 0);
        QVERIFY(!window->sourceSide().dueChosen());

        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        choose(window->cboSourceFeeHead, QStringLiteral("TUITION"));
        choose(window->cboSourceDueDate, June);
        // Of the 1000 paid for June, 300 has moved away, so 700 is left to transfer.
        QCOMPARE(window->lblSourceBalance->text(), QStringLiteral("700.00"));
    }

    void theChecksInOrder_data()
    {
        // The field and focus columns hold object names, the first of the control to spoil and the
        // second of the one expected to have the focus after the refusal. An empty message marks a
        // row whose save must succeed.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        QTest::newRow("no number") << "txtVchNo"
                                   << ""
                                   << "Please enter Voucher No."
                                   << "txtVchNo";
        QTest::newRow("no student") << "txtAdmissionNo"
                                    << ""
                                    << "Please Select Student to Continue"
                                    << "txtAdmissionNo";
        QTest::newRow("no amount") << "txtDestTransfer"
                                   << ""
                                   << "Please enter an amount to continue."
                                   << "txtDestTransfer";
        QTest::newRow("a negative amount") << "txtDestTransfer"
                                           << "-50"
                                           << "The amount to transfer cannot be negative."
                                           << "txtDestTransfer";
        // One hundredth above the 1000.00 paid for June, the smallest excess the two decimals can
        // show. The last row tries the limit itself.
        QTest::newRow("more than was paid") << "txtDestTransfer"
                                            << "1000.01"
                                            << "Please enter amount less than or equal to 1000.00"
                                            << "txtDestTransfer";
        QTest::newRow("no staff") << "cboStaff"
                                  << ""
                                  << "Selected staff invalid. Please select the staff correctly."
                                  << "cboStaff";
        // All that was paid may move, and more than the destination owes.
        QTest::newRow("all that was paid") << "txtDestTransfer"
                                           << "1000"
                                           << ""
                                           << "";
    }

    void theChecksInOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The transfer starts out valid, so the one field spoiled below is the only reason for a
        // refusal. LAB is the destination because it owes just 200, less than may be moved.
        frmFeeTransfer *window = arunsTransfer(QStringLiteral("300"), QStringLiteral("LAB"));
        QVERIFY(window);
        // The staff list is not a line edit to type into, so it is spoiled by taking its selection
        // away, and the typed column goes unused.
        if (field == QStringLiteral("cboStaff")) {
            window->cboStaff->setCurrentIndex(-1);
        } else {
            QLineEdit *box = window->findChild<QLineEdit *>(field);
            test::typeOver(box, typed);
            // An empty text sends no keystroke that would replace the old value, so Delete is what
            // empties the box.
            if (typed.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
        }
        tavrin::test::pressF5(*window);
        if (message.isEmpty()) {
            QCOMPARE(messages().takeTexts(), QStringList());
            // 1000 moved against 200 due gives -800: the limit is what was paid, and the
            // destination may be overpaid.
            QCOMPARE(test::rowTexts(company(), QStringLiteral("SELECT DestTransfer, DestBalance FROM tblFeeTransfer")),
                     QStringList(QStringLiteral("1000:-800")));
            return;
        }
        QCOMPARE(messages().takeTexts(), QStringList(message));
        // With no focus at all the name compared is empty, so the check fails with a readable
        // message and not on a null pointer.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(0));
    }

    // A head whose months have all been moved away stays a source, with "<None>"; choosing it
    // forgets the due another head's month chose, and the save waits for a due.
    void aHeadWithNothingLeftOffersNone()
    {
        // The three transfers get the numbers 11 to 13. Each moves 200, the whole of what was paid
        // for LAB in that month, so the head has no month left.
        qint64 number = 11;
        for (const char *month : {"June/2021", "July/2021", "August/2021"})
            saveTransfer(company(),
                         transferOf(company(), number++, Lab, QString::fromLatin1(month), Tuition, September, 200));
        frmFeeTransfer *window = arunsTransfer(QStringLiteral("100"));
        QVERIFY(window);
        // The due must be chosen at this point, or finding none after the change of head would
        // prove nothing.
        QVERIFY(window->sourceSide().dueChosen());
        choose(window->cboSourceFeeHead, QStringLiteral("LAB"));
        QCOMPARE(tavrin::test::entries(*window->cboSourceDueDate), QStringList{"<None>"});
        QCOMPARE(window->lblSourceBalance->text(), QString());
        QVERIFY(!window->sourceSide().dueChosen());
        // Only the due is forgotten; the head itself stays chosen, so the refusal below is about
        // the due.
        QCOMPARE(window->sourceSide().feesId, Lab);
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList(QString::fromLatin1(fees::FeeTransfers::NoSourceDueText)));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(3));
    }

    // A head without a ledger is told as it is chosen, and a transfer to it is refused before
    // anything is written.
    void aHeadWithoutALedgerIsToldAndRefused()
    {
        // The ledger is removed before the window opens, so the warning comes while the lists are
        // first filled.
        company().execute(QStringLiteral("UPDATE tblFees SET LedgerID = NULL WHERE FeesID = ?"), {Lab});
        frmFeeTransfer *window = open();
        QVERIFY(window);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        // LAB comes first on both sides.
        QCOMPARE(messages().takeTexts(), (QStringList{NoLedger, NoLedger}));
        QCOMPARE(tavrin::test::entries(*window->cboSourceDueDate), (QStringList{"August/2021", "July/2021", "June/2021"}));
        // The source moves to a head that has a ledger while the destination stays on LAB, so it
        // is the destination that gets refused. The staff and the amount are filled in so that no
        // earlier check stops the save.
        choose(window->cboSourceFeeHead, QStringLiteral("TUITION"));
        choose(window->cboStaff, QStringLiteral("O1-Clerk"));
        test::typeOver(window->txtDestTransfer, QStringLiteral("100"));
        // The books are compared as a whole, which also catches a write to the history or the
        // vouchers that a count of transfers would miss.
        const QString before = transferBooksSnapshot(company());
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList(NoLedger));
        QCOMPARE(transferBooksSnapshot(company()), before);
    }

    // A saved transfer opens with the student and the six lists locked and the amounts it was
    // saved with; saving it again replaces it and closes the window.
    void anEditLocksTheChoicesAndClosesWhenSaved()
    {
        const qint64 vchId = storedTransfer();
        frmFeeTransfer *window = open(vchId);
        QVERIFY(window);
        QVERIFY(!window->txtAdmissionNo->isEnabled());
        // The object name is printed on failure, since the line alone would not tell which of the
        // six lists was left enabled.
        for (QComboBox *list : {window->cboSourceSem, window->cboSourceFeeHead, window->cboSourceDueDate,
                                window->cboDestSem, window->cboDestFeeHead, window->cboDestDueDate})
            QVERIFY2(!list->isEnabled(), qPrintable(list->objectName()));
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QCOMPARE(window->cboSourceFeeHead->currentText(), QStringLiteral("TUITION"));
        QCOMPARE(window->cboSourceDueDate->currentText(), June);
        QCOMPARE(window->cboDestDueDate->currentText(), September);
        // The transfer's own 300 is counted back in: a new transfer would find 700 here. The same
        // holds for the destination, which shows its 200 due as it was before this transfer.
        QCOMPARE(window->lblSourceBalance->text(), QStringLiteral("1000.00"));
        QCOMPARE(window->lblDestDue->text(), QStringLiteral("200.00"));
        QCOMPARE(window->txtDestTransfer->text(), QStringLiteral("300"));
        QCOMPARE(window->cboStaff->currentText(), QStringLiteral("O1-Clerk"));

        // 1000 passes only because the 300 already moved by this transfer does not count against
        // it.
        test::typeOver(window->txtDestTransfer, QStringLiteral("1000"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(!window->isVisible());
        // The id stays the same, so the edit replaced the row and did not add one. 200 due less
        // 1000 leaves -800.
        QCOMPARE(
            test::rowTexts(company(), QStringLiteral("SELECT VchID, DestTransfer, DestBalance FROM tblFeeTransfer")),
            QStringList(QStringLiteral("%1:1000:-800").arg(vchId)));
        // The amount stands in Amountd or Amountc depending on the side, so either column may hold
        // it. Two rows must carry the new figure.
        QCOMPARE(test::countOf(company(),
                               QStringLiteral("SELECT COUNT(*) FROM tblFeesHistory WHERE VchTypeID = ? AND "
                                              "(Amountd = 1000 OR Amountc = 1000)"),
                               {TransferType}),
                 qint64(2));
        const std::optional<test::AuditRow> audit = auditRowOf(company(), QStringLiteral("Edited Feetransfer 1"));
        QVERIFY(audit);
        QVERIFY2(audit->oldData.endsWith(QStringLiteral("SourceFees TUITION / June/2021 DestFees LAB / September/2021 "
                                                        "Amount 300")),
                 qPrintable(audit->oldData));
        QVERIFY(audit->newData.endsWith(QStringLiteral("Amount 1000")));
    }

    // Deleting asks first; a Yes takes the row, history and postings and leaves the window
    // open; a statement failing inside it leaves all of it and tells why.
    void deletingAsksAndLeavesTheWindowOpen()
    {
        const qint64 vchId = storedTransfer();
        frmFeeTransfer *window = open(vchId);
        QVERIFY(window);
        // The answer is queued first because DeleteEntry asks and acts within the one call.
        messages().answer(ui::MsgResult::No);
        QVERIFY(!window->DeleteEntry());
        QCOMPARE(messages().takeTexts(), QStringList(DeleteQuestion));
        QCOMPARE(writtenFor(company(), vchId), qint64(7));

        {
            // The condition holds for any row, so the first voucher line to be deleted fails. The
            // failure is tied to this block, so the delete after it can succeed.
            const test::InjectedFailure failure = test::InjectedFailure::whenRowDeleted(
                company(), QStringLiteral("tblVoucher"), QStringLiteral("1 = 1"));
            messages().answer(ui::MsgResult::Yes);
            QVERIFY(!window->DeleteEntry());
            const QStringList texts = messages().takeTexts();
            // The question comes first and then the reason for the failure, whose wording is left
            // unchecked.
            QCOMPARE(texts.size(), 2);
            QCOMPARE(texts.first(), DeleteQuestion);
            QVERIFY(window->isVisible());
            // All 7 rows are still there, so whatever had been deleted before the failing
            // statement was rolled back with it.
            QCOMPARE(writtenFor(company(), vchId), qint64(7));
        }

        messages().answer(ui::MsgResult::Yes);
        QVERIFY(window->DeleteEntry());
        QCOMPARE(messages().takeTexts(), QStringList(DeleteQuestion));
        QVERIFY(window->isVisible());
        QCOMPARE(writtenFor(company(), vchId), qint64(0));
        const std::optional<test::AuditRow> audit = auditRowOf(company(), QStringLiteral("Deleted Feetransfer 1"));
        QVERIFY(audit);
        QVERIFY(audit->oldData.endsWith(QStringLiteral("Amount 300")));
    }

    // A number another transfer holds is refused by the table's key, told as the office is
    // told of a duplicate.
    void aNumberAlreadyUsedIsRefused()
    {
        storedTransfer(1, 100);
        frmFeeTransfer *window = arunsTransfer(QStringLiteral("300"));
        QVERIFY(window);
        // Number 1 is taken, so the window proposes 2. The clash has to be typed in by hand, as it
        // would arise when two clerks work on the same number.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        test::typeOver(window->txtVchNo, QStringLiteral("1"));
        tavrin::test::pressF5(*window);
        const QStringList texts = messages().takeTexts();
        QCOMPARE(texts.size(), 2);
        // Two messages appear: the first puts the cause in front of the general text, the second
        // is the general text alone.
        QVERIFY2(texts.first().endsWith(Invalid) && texts.first() != Invalid, qPrintable(texts.first()));
        QCOMPARE(texts.last(), Invalid);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(1));
        QVERIFY(window->isVisible());
    }

    // Saving asks the "FeesJoining" right; opening and deleting a saved transfer the voucher
    // type's own key.
    void theRightsAsked()
    {
        test::logInAsClerkHolding({QStringLiteral("50Key")});
        frmFeeTransfer *window = arunsTransfer(QStringLiteral("300"));
        QVERIFY(window);
        // The voucher type's key was enough to open and fill in a new transfer, yet not to save
        // it.
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList(QStringLiteral("User Permission denied for all Activities.")));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(0));

        // The user changes while the filled window stays open, so this save shows that the right
        // is asked at the moment of saving and not remembered from the opening.
        test::logInAsClerkHolding({QStringLiteral("FeesJoining")});
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(1));

        // A saved transfer opens, and is deleted, on the voucher type's key alone.
        const qint64 vchId = company().scalar(QStringLiteral("SELECT VchID FROM tblFeeTransfer")).toLongLong();
        // This refused open() has already destroyed the window used above, so the old pointer must
        // not be touched until it is assigned again below.
        QVERIFY(!open(vchId));
        QCOMPARE(messages().takeTexts(), QStringList(QStringLiteral("User Permission denied for all Activities.")));
        test::logInAsClerkHolding({QStringLiteral("50Key")});
        window = open(vchId);
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);
        QVERIFY(window->DeleteEntry());
        QCOMPARE(messages().takeTexts(), QStringList(DeleteQuestion));
        QCOMPARE(writtenFor(company(), vchId), qint64(0));
    }

    // The transfer open here and saved with another amount at another workstation meanwhile:
    // Save and Delete here tell the clerk and leave the transfer, its history and its postings
    // as the other saved them.
    void aTransferChangedElsewhereIsNeitherSavedOverNorDeleted()
    {
        const qint64 vchId = storedTransfer();
        frmFeeTransfer *window = open(vchId);
        QVERIFY(window);
        // The window holds no transaction between its reading and its save: what this connection
        // commits meanwhile is what another workstation's save leaves.
        fees::FeeTransfers::FeeTransfer there = *fees::FeeTransfers::ReadFeeTransfer(company(), vchId);
        there.amount = 250;
        saveTransfer(company(), there);
        // Reads the transfer, its history and its postings as one list of texts. The sorting keeps
        // the order of rows the same between two readings, so plain equality is enough to compare
        // them.
        const auto stored = [this, vchId] {
            return test::rowTexts(company(), u"SELECT VchID, DestTransfer, DestBalance FROM tblFeeTransfer"_qs)
                + test::rowTexts(company(),
                                 u"SELECT Amountd, Amountc FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ?"
                                 " ORDER BY Amountd"_qs,
                                 {TransferType, QString::number(vchId)})
                + test::rowTexts(
                       company(),
                       u"SELECT DrLID, CrLID, AmountD, AmountC FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ?"
                       " ORDER BY DrLID, CrLID, AmountD"_qs,
                       {TransferType, QString::number(vchId)});
        };
        const QStringList before = stored();
        // 200 due less 250 gives -50, which confirms that the other save took effect before the
        // window tries its own.
        QCOMPARE(before.first(), QStringLiteral("%1:250:-50").arg(vchId));
        // Counted after the other save, so any further audit row could come only from the refused
        // save or delete.
        const qint64 auditRows = test::auditRowCount(company());
        const QString changed = QString::fromLatin1(fees::FeeTransfers::TransferChangedText);

        test::typeOver(window->txtDestTransfer, QStringLiteral("400"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList{changed});
        QVERIFY(window->isVisible());
        messages().answer(ui::MsgResult::Yes);
        QVERIFY(!window->DeleteEntry());
        // Save reports the change at once, but Delete asks first and finds the change only after
        // the Yes.
        QCOMPARE(messages().takeTexts(), (QStringList{DeleteQuestion, changed}));

        QCOMPARE(stored(), before);
        QCOMPARE(test::auditRowCount(company()), auditRows);
    }
};

// A class with Q_OBJECT defined in a .cpp needs its generated .moc included after the class, or
// its meta-object code is missing at link time.
TAVRIN_REGISTER_TEST(FrmFeeTransferTest)
#include "tst_frmfeetransfer.moc"
