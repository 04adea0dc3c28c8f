/*
 * Opens a fees window through LoadWindow, commits a competing save, cancel or delete of the same
 * records with the module's own calls, and then presses Save or F5 in the window. The slots keep
 * one order: the window reads first, the other change is committed, the books are captured as
 * text, the window saves, and the message and the books are compared. A snapshot taken before the
 * competing commit would differ for that change alone, so it has to come after it. takeTexts
 * empties the message list, which ties a message to the step just done.
 */
#include "Books.h"
#include "Controls.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TransferFixture.h"
#include "Users.h"

#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptRead.h"
#include "fees/FeesReceiptSave.h"
#include "fees/OpeningDues.h"
#include "fees/frmFeeTransfer.h"
#include "fees/frmFeesJoining.h"
#include "fees/frmExtraFees.h"
#include "fees/frmFeesReceipt.h"
#include "fees/frmOpening.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// The clerk at a window whose money another workstation changed after the window read it: the
// save is refused with a message that says so, and nothing is written.
using namespace tavrin;
using namespace tavrin::test::transfers;
using tavrin::test::choose;

namespace {

const QString June = QStringLiteral("June/2021");
const QString September = QStringLiteral("September/2021");

// A window as the dispatcher or the edit window opens it, shown and active.
template <typename Window>
std::unique_ptr<Window> opened(const char *vchType, qint64 vchTypeId, qint64 editVchId = 0)
{
    // Null when LoadWindow refuses the voucher, so the callers check the pointer before they use
    // it. The caller owns the window, which is destroyed at the end of the slot.
    auto window = std::make_unique<Window>();
    // editVchId decides the mode: 0 opens a new voucher with editMode false, while an id such as
    // 12 gives editMode true and refID 12. An id that was not found in the books and came out as 0
    // would therefore open a new voucher instead of failing here.
    if (!window->LoadWindow({.vchType = QString::fromLatin1(vchType),
                             .editMode = editVchId != 0,
                             .refID = editVchId,
                             .vchTypeId = vchTypeId,
                             .parentVchTypeId = vchTypeId}))
        return nullptr;
    window->show();
    window->activateWindow();
    // Keys and focus need an active window. A timeout is only warned about, and the test goes on
    // to its own checks.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window is not active");
    return window;
}

} // namespace

class FrmFeesStaleSavesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The fixture comes before the login, the settings and paidSchool; company() goes through
    // m_fixture and has nothing to return until it exists. Working date and today are both pinned
    // to TransferDate, so the results do not hang on the day the test runs.
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().WorkingDate = TransferDate;
        sys::setTodayForTests(TransferDate);
        paidSchool(company());
    }
    // The windows are locals of the slots, so they are gone before the fixture under them is
    // reset.
    void tearDown() override
    {
        m_fixture.reset();
        // The picked student is reached without any fixture object, so it would outlast the
        // fixture and be there for the next test.
        students::StudentPickList::PickedStudent().clear();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // Another workstation: the window holds no transaction between its reading and its save, so
    // what this connection commits meanwhile is what another workstation's save would leave.
    db::Connection &otherWorkstation() { return company(); }

    std::unique_ptr<test::ShellFixture> m_fixture;

private Q_SLOTS:
    // Bindu's dues listed at the counter, then paid at another: the counter's Save tells the
    // clerk to load her again, writes nothing, and leaves the receipt open to do so.
    void theReceiptWindowTellsTheDuesChanged()
    {
        auto window = opened<fees::frmFeesReceipt>("Fees Receipt", FeesReceiptType);
        QVERIFY(window);
        // This is the reading that goes stale: the window lists Bindu's dues now and is not told
        // of what follows.
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("102"));
        QCOMPARE(messages().takeTexts(), QStringList());
        {
            db::Transaction transaction(otherWorkstation());
            fees::SaveFeesReceipt(transaction, receiptFor(otherWorkstation(), Bindu));
            transaction.commit();
        }
        const QString before = test::feeBooksSnapshot(company());

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::DuesChangedText)});
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        // A refused save must not end the entry: the clerk needs the same window and a working
        // Save button to load the student again.
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());

        // Loaded again, her remaining dues go through.
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("102"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList());
        // One receipt is the other counter's and one is this window's second save; a third would
        // mean that the refused save had written too.
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceipt WHERE StudentID = ?"_qs, {Bindu}), 2);
    }

    // Arun's receipt open for editing here and cancelled at another workstation: Save tells the
    // clerk it was cancelled and does not bring it back.
    void theReceiptWindowDoesNotBringBackACancelledReceipt()
    {
        const qint64 vchId = company().scalar(u"SELECT MAX(VchID) FROM tblFeesReceipt"_qs).toLongLong();
        auto window = opened<fees::frmFeesReceipt>("Fees Receipt", FeesReceiptType, vchId);
        QVERIFY(window);
        // The edit gives Save something of its own to write, so a save that got through would show
        // in the narration.
        window->txtNarration->setText(QStringLiteral("Corrected"));
        {
            // The other workstation reads the receipt itself and hands its loaded state to the
            // removal, so the cancel goes by a current reading while the window keeps the older
            // one.
            const fees::FeesReceiptEntry there =
                fees::FeesReceiptRead::ReadFeesReceipt(otherWorkstation(), vchId)->entry;
            db::Transaction transaction(otherWorkstation());
            fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                    {.vchTypeId = FeesReceiptType,
                                     .vchType = QStringLiteral("Fees Receipt"),
                                     .vchId = vchId,
                                     .vchNo = QString::number(there.vchNo),
                                     .loadedDescription = {},
                                     .loaded = there.loaded});
            transaction.commit();
        }
        const QString before = test::feeBooksSnapshot(company());

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::ReceiptCancelledText)});
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        // 1 is the Cancelled flag and the rest the narration: the cancel stands and Corrected did
        // not get in.
        QCOMPARE(
            test::rowTexts(company(), u"SELECT Cancelled, Narration FROM tblFeesReceipt WHERE VchID = ?"_qs, {vchId}),
            QStringList{"1:Fees to August"});
    }

    // June's TUITION money chosen to move here and moved at another workstation meanwhile: F5
    // tells the clerk to load the student again, and no second transfer is written.
    void theTransferWindowTellsTheSourceChanged()
    {
        auto window = opened<fees::frmFeeTransfer>("FeeTransfer", TransferType);
        QVERIFY(window);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        choose(window->cboSourceFeeHead, QStringLiteral("TUITION"));
        choose(window->cboSourceDueDate, June);
        choose(window->cboDestFeeHead, QStringLiteral("TUITION"));
        choose(window->cboDestDueDate, September);
        choose(window->cboStaff, QStringLiteral("O1-Clerk"));
        test::typeOver(window->txtDestTransfer, QStringLiteral("1000"));
        // Nothing has been said so far, so the message checked below can only come from F5.
        QCOMPARE(messages().takeTexts(), QStringList());
        // The same 1000 goes from June to September of the same head, so what the window read of
        // June no longer holds when F5 asks to move it.
        saveTransfer(otherWorkstation(), transferOf(otherWorkstation(), 7, Tuition, June, Tuition, September, 1000));
        const QString before = transferBooksSnapshot(company());

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::FeeTransfers::SourceChangedText)});
        QCOMPARE(transferBooksSnapshot(company()), before);
        QVERIFY(window->isVisible());
    }

    // Bindu's joining open for editing here and deleted at another workstation: Save tells the
    // clerk, and the joining and its dues stay deleted.
    void theJoiningWindowDoesNotBringBackADeletedJoining()
    {
        const qint64 vchId =
            company().scalar(u"SELECT MIN(VchID) FROM tblFeesJoining WHERE StudentID = ?"_qs, {Bindu}).toLongLong();
        auto window = opened<fees::frmFeesJoining>("Fees Joining", fees::FeesJoinings::FeesJoiningKind, vchId);
        QVERIFY(window);
        {
            db::Transaction transaction(otherWorkstation());
            // The joining is read afresh for the delete, which takes the record as read and not
            // just its id.
            fees::FeesJoinings::DeleteJoining(transaction, *fees::FeesJoinings::ReadJoining(otherWorkstation(), vchId));
            transaction.commit();
        }
        const QString before = test::feeBooksSnapshot(company());

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::FeesJoinings::JoiningChangedText)});
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        // Equal snapshots would also result if the delete had done nothing; the count of 0 proves
        // that the joining was gone and stayed so.
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE VchID = ?"_qs, {vchId}), 0);
    }

    // An extra-fees voucher and an opening voucher of Arun's open for editing here and deleted at
    // another workstation: Save tells the clerk, and the voucher and its dues stay deleted.
    void theExtraFeesAndOpeningWindowsDoNotBringBackADeletedVoucher()
    {
        // No vchId is set here. The save below puts it into the voucher, and the windows are then
        // opened by it.
        fees::ExtraFees::Voucher extra{.vchTypeId = fees::ExtraFees::ExtraFeesKind,
                                       .vchDate = TransferDate,
                                       .studentId = Arun,
                                       .classId = BScClass,
                                       .semesterId = Sem1,
                                       .staffId = Anil,
                                       .userName = QStringLiteral("ADMIN"),
                                       .lines = {{.feesId = Library, .amount = 300, .ccId = 1}}};
        fees::OpeningDues::Voucher opening{.vchTypeId = fees::OpeningDues::OpeningKind,
                                           .vchDate = TransferDate,
                                           .studentId = Arun,
                                           .classId = BScClass,
                                           .semesterId = Sem1,
                                           .staffId = Anil,
                                           .lines = {{.feesId = Tuition,
                                                      .feesName = QStringLiteral("TUITION"),
                                                      .dueDate = QStringLiteral("Mar-2021"),
                                                      .feesDueDate = QDate(2021, 3, 1),
                                                      .amount = 800,
                                                      .ccId = 1,
                                                      .period = QStringLiteral("Monthly")}}};
        {
            db::Transaction transaction(company());
            fees::ExtraFees::SaveExtraFees(transaction, extra);
            fees::OpeningDues::SaveOpening(transaction, opening);
            transaction.commit();
        }

        // Both windows read their voucher before either is deleted, so both hold a stale one when
        // they save.
        auto extraWindow = opened<fees::frmExtraFees>("ExtraFees", fees::ExtraFees::ExtraFeesKind, extra.vchId);
        QVERIFY(extraWindow);
        auto openingWindow = opened<fees::frmOpening>("OpeningFees", fees::OpeningDues::OpeningKind, opening.vchId);
        QVERIFY(openingWindow);
        QCOMPARE(messages().takeTexts(), QStringList());
        {
            db::Transaction transaction(otherWorkstation());
            fees::ExtraFees::DeleteExtraFees(transaction, extra.vchId, Arun);
            fees::OpeningDues::DeleteOpening(
                transaction, fees::OpeningDues::ReadOpening(otherWorkstation(), opening.vchId)->voucher);
            transaction.commit();
        }
        const QString before = test::feeBooksSnapshot(company());

        QTest::mouseClick(extraWindow->cmdSave, Qt::LeftButton);
        // Taking the texts between the two saves shows which window gave which message.
        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::ExtraFees::ExtraFeesChangedText)});
        QTest::mouseClick(openingWindow->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::OpeningDues::OpeningChangedText)});

        QCOMPARE(test::feeBooksSnapshot(company()), before);
        // The two vouchers were the only rows of these tables, so 0 shows that neither save put
        // its voucher back.
        QCOMPARE(test::rowCount(company(), u"tblExtraFees"_qs), 0);
        QCOMPARE(test::rowCount(company(), u"tblOpening"_qs), 0);
    }
};

TAVRIN_REGISTER_TEST(FrmFeesStaleSavesTest)
#include "tst_frmfeesstalesaves.moc"
