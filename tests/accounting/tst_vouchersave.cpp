/*
 * Checks the saving, editing, cancelling and deleting of vouchers against a real company database.
 * A test builds an entry with receipt(), which also fetches the proposed number, saves it in a
 * transaction and then reads back the note rows, the postings, the bill settlements and the audit
 * log. For an edit, asLoaded() first turns the saved entry into what a window would hold. Failure
 * tests compare a snapshot of the books taken before and after, so a partial write shows. The last
 * tests open further connections to check locking and numbering when several workstations work at
 * once.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"
#include "Workstations.h"

#include "accounting/BankReconciliation.h"
#include "accounting/VoucherLookups.h"
#include "accounting/VoucherSave.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ErrorText.h"
#include "vouchertypes/PostingRefused.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::accounting;
using namespace tavrin::test::voucher;
using vouchertypes::mdlAccounts::SharedReferenceAnswer;

// QTest keeps data columns in QVariants, so the enums used with addColumn and QFETCH are declared
// as metatypes. The macro must stand at global scope, which is why the unnamed namespace is closed
// before Correction is declared and opened again after it.
Q_DECLARE_METATYPE(tavrin::accounting::HeaderSide)
Q_DECLARE_METATYPE(tavrin::accounting::VoucherRemoval)

namespace {
// What a clerk corrects in a voucher that the bank reconciliation has already dated.
enum class Correction { Narration, Date, OtherLedger, LinesSwapped, Amount, Bank, Side, ChequeHeld, NotPosted };
} // namespace
Q_DECLARE_METATYPE(Correction)

namespace {

// Parties of the fixture company, well clear of the model company's own ledgers.
constexpr qint64 Tuition = 5001;
constexpr qint64 Hostel = 5002;
constexpr qint64 Canteen = 5003;
constexpr qint64 Supplier = 5010; // keeps bill-wise details
constexpr qint64 OtherSupplier = 5011;
constexpr qint64 Contractor = 5020; // carries a TDS rate
constexpr qint64 TdsPayable = 5021;
constexpr qint64 OtherBank = 5030;

// A fixed date keeps the audit texts stable; they are compared with "Dated:10/Apr/2026" written
// out in full.
const QDate VoucherDate(2026, 4, 10);

// billReference is only the text typed in the line. Whether the line takes part in bill settlement
// is decided by billWise, so a line may carry a reference and still settle nothing.
VoucherLine line(qint64 ledgerId, double amount, const QString &billReference = {}, bool billWise = false)
{
    VoucherLine l;
    l.ledgerId = ledgerId;
    l.amount = amount;
    l.billReference = billReference;
    l.billWise = billWise;
    return l;
}

} // namespace

// The company is opened in setUp and closed in tearDown around each test. The numbering checks
// depend on a start without vouchers: the first receipt saved is expected to get number 1 and
// VchID 1.
class VoucherSaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("VCHSAVE"));
        logInAsAdmin();
        // Two decimals decide the rounding that the tests rely on: 1000.004 is stored as 1000.00
        // and 0.001 as nothing.
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().ComputerName = QStringLiteral("OFFICE-1");
        addLedger(company(), {Tuition, QStringLiteral("ZQ TUITION")});
        addLedger(company(), {Hostel, QStringLiteral("ZQ HOSTEL")});
        addLedger(company(), {Canteen, QStringLiteral("ZQ CANTEEN")});
        addLedger(company(), {Supplier, QStringLiteral("ZQ SUPPLIER"), {}, 11, 0, true});
        addLedger(company(), {OtherSupplier, QStringLiteral("ZQ OTHER SUPPLIER"), {}, 11, 0, true});
        addLedger(company(), {Contractor, QStringLiteral("ZQ CONTRACTOR"), {}, 11, 10});
        addLedger(company(), {TdsPayable, QStringLiteral("ZQ TDS PAYABLE"), {}, 15, 10});
        addLedger(company(), {OtherBank, QStringLiteral("ZQ OTHER BANK"), {}, BankGroup});
    }
    void tearDown() override { m_company.close(); }
    // Valid only between setUp and tearDown, since it refers to the connection that m_company
    // holds open.
    db::Connection &company() { return *m_company; }

    // A new receipt into the cash ledger, left on the number the window would propose.
    VoucherEntry receipt(const QList<VoucherLine> &lines)
    {
        VoucherEntry entry;
        entry.vchTypeId = Receipt;
        entry.vchType = QStringLiteral("Receipt");
        entry.parentKind = Receipt;
        entry.date = VoucherDate;
        entry.side = HeaderSide::Dr;
        entry.headerLedgerId = Cash;
        entry.lines = lines;
        // The trailing space is there for the trimming: the stored narration is expected to be
        // "April fees" without it.
        entry.narration = QStringLiteral("April fees ");
        entry.userId = 1;
        entry.billWiseEnabled = true;
        // The proposal is read when the entry is built, not when it is saved. An entry built
        // before another save therefore holds an outdated number, which several tests use on
        // purpose.
        const ProposedVoucher proposed = ProposeNewVoucher(company(), Receipt);
        entry.number = proposed.number;
        // As long as number equals proposedNumber the entry counts as left on its proposal. A test
        // that types a number changes only number.
        entry.proposedNumber = proposed.number;
        return entry;
    }

    // Saves and commits in one step. If SaveVoucher throws, the commit is skipped and the
    // transaction ends with the scope, so tests that expect a refusal can call this and then
    // compare snapshots.
    SavedVoucher save(const VoucherEntry &entry)
    {
        db::Transaction transaction(company());
        const SavedVoucher saved = SaveVoucher(transaction, entry);
        transaction.commit();
        return saved;
    }

    // The entry as the window loads a stored voucher for editing.
    static VoucherEntry asLoaded(VoucherEntry entry, const SavedVoucher &saved)
    {
        entry.editing = true;
        entry.vchId = saved.vchId;
        entry.autoNum = saved.autoNum;
        entry.number = saved.number;
        // Number and proposal are set to the stored number, so the edited entry starts out as a
        // voucher whose number nobody has changed.
        entry.proposedNumber = saved.number;
        // The summary becomes OldData in the audit row, so it has to be built before a test
        // changes the entry. The narration is trimmed here because it is stored trimmed.
        entry.loadedSummary = VoucherSummary(saved.number, entry.date, VoucherTotal(entry), entry.narration.trimmed());
        return entry;
    }

    // Returns once the other workstation's connection waits for a lock (on the embedded engine,
    // which shows no waits, after a moment it surely spends waiting).
    static void waitUntilBlocked(db::Connection &watcher, const QAtomicInteger<qint64> &pid)
    {
        // Only Postgres offers pg_locks to look into. On the other engine a fixed 300 ms pause has
        // to stand in for seeing the wait.
        if (watcher.engine() != db::Engine::Postgres) {
            QThread::msleep(300);
            return;
        }
        // Ten seconds at most, so a save that never asks for the lock fails the test instead of
        // hanging it.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            // A pid of 0 means that the other thread has not connected yet, so the lock table is
            // not asked. After that, one lock not granted to that backend is enough.
            if (pid.loadAcquire() != 0
                && countOf(watcher, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"),
                           {pid.loadAcquire()})
                    > 0)
                return;
            QThread::msleep(20);
        }
        // QFAIL records the failure and returns from this helper; the test that called it goes on,
        // so it must still release its locks and join its thread.
        QFAIL("The other workstation never waited for a lock.");
    }

    void remove(VoucherRemoval removal, const VoucherEntry &entry, const SavedVoucher &saved)
    {
        db::Transaction transaction(company());
        // The number and summary handed over are those of the voucher as loaded, since a removal
        // describes in the audit log what was there before.
        RemoveVoucher(transaction, removal, entry.vchTypeId, entry.vchType, saved.vchId, saved.number,
                      asLoaded(entry, saved).loadedSummary);
        transaction.commit();
    }

private Q_SLOTS:
    // One tblNotes row per line under one VchID, each line posted against the header ledger
    // on the side the header does not take, under the VchID and the number; amounts at the
    // company's decimals, dates as dates, the narration trimmed; the audit row of a new one.
    void threeLinesWriteTheirRowsAndPostings_data()
    {
        QTest::addColumn<HeaderSide>("side");
        QTest::newRow("receipt: header debited") << HeaderSide::Dr;
        QTest::newRow("payment: header credited") << HeaderSide::Cr;
    }
    void threeLinesWriteTheirRowsAndPostings()
    {
        QFETCH(HeaderSide, side);
        // Three lines with different amounts, so a row paired with the wrong ledger would show.
        // The first has a fraction below the two decimals and must be stored as 1000.00.
        VoucherEntry entry = receipt({line(Tuition, 1000.004), line(Hostel, 250.5), line(Canteen, 75)});
        entry.side = side;
        // The apostrophe checks that the reference reaches both the note rows and the posting text
        // unchanged.
        entry.reference = QStringLiteral("R'7");
        entry.chequeDate = QDate(2026, 4, 12);
        entry.staffId = 4;
        addCostCentre(company(), 2, QStringLiteral("HOSTEL BLOCK"));
        entry.ccid = 2;
        addStudent(company(), 9001, 5090, QStringLiteral("Riya Thomas"));
        // Student 9001 and ledger 5090 are different numbers on purpose: the StudentID columns are
        // expected to hold the ledger id 5090.
        entry.studentLedgerId = 5090;
        const SavedVoucher saved = save(entry);
        QCOMPARE(saved.number, 1);
        QCOMPARE(saved.vchId, 1);
        QVERIFY(!saved.optional);

        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.recordCount(), 3);
        const QList<qint64> parties{Tuition, Hostel, Canteen};
        const QList<double> amounts{1000.0, 250.5, 75.0};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(notes.value(r, QStringLiteral("VchNo")).toLongLong(), 1);
            QCOMPARE(notes.value(r, QStringLiteral("AutoNum")).toLongLong(), 1);
            QCOMPARE(db::toDate(notes.value(r, QStringLiteral("VchDate"))), VoucherDate);
            QCOMPARE(db::toDate(notes.value(r, QStringLiteral("ChequeDate"))), QDate(2026, 4, 12));
            // DrCr records the side the header takes, not the side of the line, so it is the same
            // on all rows of the voucher.
            QCOMPARE(notes.value(r, QStringLiteral("DrCr")).toString(),
                     side == HeaderSide::Dr ? QStringLiteral("Dr") : QStringLiteral("Cr"));
            // Header and party change places with the side: a receipt has cash in DrLid and the
            // party in CrLid, a payment the reverse.
            QCOMPARE(notes.value(r, QStringLiteral("DrLid")).toLongLong(), side == HeaderSide::Dr ? Cash : parties[r]);
            QCOMPARE(notes.value(r, QStringLiteral("CrLid")).toLongLong(), side == HeaderSide::Dr ? parties[r] : Cash);
            QCOMPARE(notes.value(r, QStringLiteral("Amount")).toDouble(), amounts[r]);
            QCOMPARE(notes.value(r, QStringLiteral("Narration")).toString(), QStringLiteral("April fees"));
            QCOMPARE(notes.value(r, QStringLiteral("RefNo")).toString(), QStringLiteral("R'7"));
            QCOMPARE(notes.value(r, QStringLiteral("VchType")).toString(), QStringLiteral("Receipt"));
            QCOMPARE(notes.value(r, QStringLiteral("VchTypeID")).toLongLong(), Receipt);
            QCOMPARE(notes.value(r, QStringLiteral("SalesManID")).toLongLong(), 4);
            QCOMPARE(notes.value(r, QStringLiteral("BlnWaitForAuthorisation")).toInt(), 0);
            QCOMPARE(notes.value(r, QStringLiteral("UserID")).toLongLong(), 1);
            QCOMPARE(notes.value(r, QStringLiteral("CCID")).toLongLong(), 2);
            QCOMPARE(notes.value(r, QStringLiteral("StudentID")).toLongLong(), 5090);
        }

        const db::Recordset postings = postingsOf(company(), Receipt, saved.vchId);
        // Two rows for each posting, one for the debit and one for the credit: 3 lines x 2 = 6.
        QCOMPARE(postings.recordCount(), 6);
        double debits = 0;
        double credits = 0;
        for (int r = 0; r < postings.recordCount(); ++r) {
            QCOMPARE(postings.value(r, QStringLiteral("Particulars")).toString(), QStringLiteral("1"));
            QCOMPARE(postings.value(r, QStringLiteral("Narration")).toString(), QStringLiteral("1"));
            // The reference is appended directly to the trimmed narration, with no space between
            // them, and the text is compared as a whole.
            QCOMPARE(postings.value(r, QStringLiteral("UserNarration")).toString(),
                     QStringLiteral("April feesRefNo :R'7"));
            QCOMPARE(postings.value(r, QStringLiteral("Optional")).toInt(), 0);
            QCOMPARE(postings.value(r, QStringLiteral("CCID")).toLongLong(), 2);
            QCOMPARE(postings.value(r, QStringLiteral("StudentID")).toLongLong(), 5090);
            QCOMPARE(postings.value(r, QStringLiteral("SalesManID")).toLongLong(), 4);
            debits += postings.value(r, QStringLiteral("AmountD")).toDouble();
            credits += postings.value(r, QStringLiteral("AmountC")).toDouble();
        }
        // 1000.00 + 250.50 + 75.00 = 1325.50 on either side. Without the rounding of the first
        // line the sums would come to 1325.504.
        QCOMPARE(debits, 1325.5);
        QCOMPARE(credits, 1325.5);
        // Each line's ledger is on the side opposite the header.
        const qint64 firstPartyDebited = countOf(
            company(), QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE DrLID = ? AND AmountD > 0"), {Tuition});
        // A receipt credits the party, so no debit amount may stand under it; a payment debits it
        // once.
        QCOMPARE(firstPartyDebited, side == HeaderSide::Cr ? 1 : 0);

        QCOMPARE(auditActions(company()), QStringList{QStringLiteral("Created  Receipt  1")});
        QCOMPARE(auditRows(company()).at(0).kind, shell::UserLogKindText(shell::UserLogNew));
    }

    // A new voucher left on its proposal takes the next free number at save time, a typed
    // number stays; AutoNum counts on from the type's largest, except for the type's first
    // voucher, which starts the count at the number typed. The VchID follows the largest of
    // every type.
    void numberRules_data()
    {
        QTest::addColumn<qint64>("storedAutoNum"); // the type's largest AutoNum, 0 for none
        QTest::addColumn<bool>("takenMeanwhile");  // another save took the proposal after it was made
        QTest::addColumn<qint64>("typed");         // 0: left on the proposal
        QTest::addColumn<qint64>("number");
        QTest::addColumn<qint64>("autoNum");

        QTest::newRow("first of type, proposal") << qint64(0) << false << qint64(0) << qint64(1) << qint64(1);
        QTest::newRow("first of type, typed") << qint64(0) << false << qint64(100) << qint64(100) << qint64(100);
        QTest::newRow("next, proposal") << qint64(100) << false << qint64(0) << qint64(101) << qint64(101);
        QTest::newRow("proposal taken meanwhile") << qint64(100) << true << qint64(0) << qint64(102) << qint64(102);
        // The typed number and AutoNum part ways here: the voucher is called 555, but the count
        // goes on from 100 to 101, so later proposals do not jump to 556.
        QTest::newRow("next, typed") << qint64(100) << false << qint64(555) << qint64(555) << qint64(101);
    }
    void numberRules()
    {
        QFETCH(qint64, storedAutoNum);
        QFETCH(bool, takenMeanwhile);
        QFETCH(qint64, typed);
        QFETCH(qint64, number);
        QFETCH(qint64, autoNum);
        // A payment of a larger VchID: ids are shared by every type, numbers are not.
        db::insertRow(company(), QStringLiteral("tblNotes"),
                      {{QStringLiteral("VchID"), 40},
                       {QStringLiteral("VchTypeID"), Payment},
                       {QStringLiteral("VchNo"), 900},
                       {QStringLiteral("AutoNum"), 900},
                       {QStringLiteral("VchDate"), VoucherDate}});
        // A stored receipt with VchID 30, below the payment's 40. If ids were counted within the
        // type, the next would be 31 instead of 41.
        if (storedAutoNum > 0)
            db::insertRow(company(), QStringLiteral("tblNotes"),
                          {{QStringLiteral("VchID"), 30},
                           {QStringLiteral("VchTypeID"), Receipt},
                           {QStringLiteral("VchNo"), storedAutoNum},
                           {QStringLiteral("AutoNum"), storedAutoNum},
                           {QStringLiteral("VchDate"), VoucherDate}});

        // Built before the competing save below, so both entries hold the same proposal. Swapping
        // the two steps would give this entry a fresh number and leave nothing to test.
        VoucherEntry entry = receipt({line(Tuition, 10)});
        if (takenMeanwhile)
            save(receipt({line(Hostel, 5)}));
        // Only number is changed; proposedNumber stays as it was, and that difference tells the
        // save that the number was typed.
        if (typed > 0)
            entry.number = typed;
        // The payment's VchID 40 is the largest, so the next save takes 41. When another save came
        // first, that one has 41 and this one gets 42.
        const qint64 expectedId = takenMeanwhile ? 42 : 41;

        const SavedVoucher saved = save(entry);
        QCOMPARE(saved.number, number);
        QCOMPARE(saved.autoNum, autoNum);
        QCOMPARE(saved.vchId, expectedId);
        const db::Recordset notes = notesOf(company(), expectedId);
        QCOMPARE(notes.recordCount(), 1);
        QCOMPARE(notes.value(0, QStringLiteral("VchNo")).toLongLong(), number);
        QCOMPARE(notes.value(0, QStringLiteral("AutoNum")).toLongLong(), autoNum);
        // Postings show the voucher number in Narration, so the number settled at save time must
        // reach them, not the one proposed earlier.
        QCOMPARE(postingsOf(company(), Receipt, expectedId).value(0, QStringLiteral("Narration")).toString(),
                 QString::number(number));
        QCOMPARE(auditActions(company()).last(), QStringLiteral("Created  Receipt  %1").arg(number));
    }

    // Saving a stored voucher again keeps its VchID, number and AutoNum and writes its rows,
    // postings and settlement rows anew in place of the old ones, leaving other vouchers' alone.
    void editingReplacesRowsPostingsAndSettlement()
    {
        // Saved first, so it holds number 1 and the voucher edited below number 2. It has postings
        // and a settlement of its own that the edit must not touch.
        const SavedVoucher other = save(receipt({line(OtherSupplier, 40, {}, true)}));
        VoucherEntry first = receipt(
            {line(Supplier, 300, QStringLiteral("INV-1"), true), line(Tuition, 50), line(Hostel, 20)});
        const SavedVoucher saved = save(first);
        QCOMPARE(saved.number, 2);

        // Taken before the changes below, so the loaded summary still describes the old voucher:
        // 300 + 50 + 20 = 370.00.
        VoucherEntry edited = asLoaded(first, saved);
        // Fewer lines than before, in another order and with another bill, so a row left over from
        // the first save would show in the counts.
        edited.lines = {line(Canteen, 80), line(Supplier, 120, QStringLiteral("INV-2"), true)};
        edited.narration = QStringLiteral("Corrected");
        const SavedVoucher resaved = save(edited);
        QCOMPARE(resaved.vchId, saved.vchId);
        QCOMPARE(resaved.number, saved.number);
        QCOMPARE(resaved.autoNum, saved.autoNum);

        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.recordCount(), 2);
        // The rows are expected in the order of the entry's lines, so the new first line, Canteen,
        // comes back as row 0.
        QCOMPARE(notes.value(0, QStringLiteral("CrLid")).toLongLong(), Canteen);
        QCOMPARE(notes.value(1, QStringLiteral("BillWiseDetail")).toString(), QStringLiteral("INV-2"));
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(notes.value(r, QStringLiteral("VchNo")).toLongLong(), saved.number);
            QCOMPARE(notes.value(r, QStringLiteral("AutoNum")).toLongLong(), saved.autoNum);
        }
        const db::Recordset postings = postingsOf(company(), Receipt, saved.vchId);
        QCOMPARE(postings.recordCount(), 4);
        // The new debits alone: 80 + 120 = 200. If the old postings had stayed, the sum would be
        // 570.
        QCOMPARE(countOf(company(), QStringLiteral("SELECT SUM(AmountD) FROM tblVoucher WHERE Particulars = ?"),
                         {QString::number(saved.vchId)}),
                 200);
        const db::Recordset settlements = settlementsOf(company(), Receipt, saved.vchId);
        // One settlement of 120 and not a second one of 300: the old amount is replaced, not added
        // to.
        QCOMPARE(settlements.recordCount(), 1);
        QCOMPARE(settlements.value(0, QStringLiteral("Credit")).toDouble(), 120.0);
        // The other voucher keeps all it had.
        QCOMPARE(notesOf(company(), other.vchId).recordCount(), 1);
        QCOMPARE(postingsOf(company(), Receipt, other.vchId).recordCount(), 2);
        QCOMPARE(settlementsOf(company(), Receipt, other.vchId).recordCount(), 1);

        // Two vouchers created and one updated. The edit adds its own audit row and leaves the
        // earlier ones alone.
        QCOMPARE(auditRows(company()).size(), 3);
        const db::Recordset audit = company().query(
            QStringLiteral("SELECT Action, OldData, NewData FROM tbluserlog WHERE TypeofAction = ?"),
            {shell::UserLogKindText(shell::UserLogUpdate)});
        QCOMPARE(audit.recordCount(), 1);
        QCOMPARE(audit.value(0, QStringLiteral("Action")).toString(), QStringLiteral("Updated  Receipt  2"));
        // OldData is the summary made when the voucher was loaded, NewData describes the entry as
        // saved. Only with both can the log show what changed.
        QCOMPARE(audit.value(0, QStringLiteral("OldData")).toString(),
                 QStringLiteral(" VchNo:2 Dated:10/Apr/2026 Amount:370.00   April fees"));
        QCOMPARE(audit.value(0, QStringLiteral("NewData")).toString(),
                 QStringLiteral(" VchNo:2 Dated:10/Apr/2026 Amount:200.00   Corrected"));
    }

    // The TDS amount moves between the header ledger and the TDS ledger, the other way round
    // from the lines, narrated with "(TDS)"; the voucher still balances.
    void tdsLine_data()
    {
        QTest::addColumn<HeaderSide>("side");
        QTest::addColumn<qint64>("debited");
        QTest::addColumn<qint64>("credited");
        // A receipt debits cash and credits the contractor for 1000; its TDS posting debits the
        // TDS ledger and credits cash for 100.
        QTest::newRow("header debited") << HeaderSide::Dr << TdsPayable << Cash;
        QTest::newRow("header credited") << HeaderSide::Cr << Cash << TdsPayable;
    }
    void tdsLine()
    {
        QFETCH(HeaderSide, side);
        QFETCH(qint64, debited);
        QFETCH(qint64, credited);
        VoucherEntry entry = receipt({line(Contractor, 1000)});
        entry.side = side;
        entry.tdsLedgerId = TdsPayable;
        entry.tdsRate = 10;
        // The amount is taken from the entry and rounded to the company's decimals, so 100.001 is
        // stored and posted as 100.00.
        entry.tdsAmount = 100.001;
        const SavedVoucher saved = save(entry);

        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.value(0, QStringLiteral("TDSLID")).toLongLong(), TdsPayable);
        QCOMPARE(notes.value(0, QStringLiteral("TDSPer")).toDouble(), 10.0);
        QCOMPARE(notes.value(0, QStringLiteral("TDSAmount")).toDouble(), 100.0);
        // Asking for AmountD > 0 picks one of the two rows of the TDS posting, which is why a
        // single record is expected.
        const db::Recordset tds = company().query(
            QStringLiteral("SELECT DrLID, CrLID, AmountD, UserNarration FROM tblVoucher WHERE Particulars = ? "
                           "AND AmountD > 0 AND (DrLID = ? OR CrLID = ?)"),
            {QString::number(saved.vchId), TdsPayable, TdsPayable});
        QCOMPARE(tds.recordCount(), 1);
        QCOMPARE(tds.value(0, QStringLiteral("DrLID")).toLongLong(), debited);
        QCOMPARE(tds.value(0, QStringLiteral("CrLID")).toLongLong(), credited);
        QCOMPARE(tds.value(0, QStringLiteral("AmountD")).toDouble(), 100.0);
        QCOMPARE(tds.value(0, QStringLiteral("UserNarration")).toString(), QStringLiteral("April fees(TDS)"));
        // One line and one TDS posting, two rows each: 4 in all.
        QCOMPARE(postingsOf(company(), Receipt, saved.vchId).recordCount(), 4);
    }

    // A bill-wise line books the voucher's own reference (number and type name) for its
    // party through the settlement, and its row keeps the reference typed in it. Another
    // party holding that reference is answered as the user chose before the save; unasked,
    // the save is refused, since nobody agreed to share it.
    void billWiseReference_data()
    {
        QTest::addColumn<HeaderSide>("side");
        QTest::addColumn<bool>("heldByOther");
        QTest::addColumn<int>("answer"); // -1: not asked
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("booked");

        // The reference is built from the voucher number and the type name, "1(Receipt)", and not
        // from the text typed in the line, "INV 'A'".
        QTest::newRow("new reference") << HeaderSide::Dr << false << -1 << false << "1(Receipt)";
        QTest::newRow("new reference, header credited") << HeaderSide::Cr << false << -1 << false << "1(Receipt)";
        QTest::newRow("held by another, shared")
            << HeaderSide::Dr << true << int(SharedReferenceAnswer::Share) << false << "1(Receipt)";
        // An automatically assigned reference has another form, "2Receipt" without brackets, so
        // the result also shows which way the reference came about.
        QTest::newRow("held by another, auto assigned")
            << HeaderSide::Dr << true << int(SharedReferenceAnswer::AutoAssign) << false << "2Receipt";
        QTest::newRow("held by another, unasked") << HeaderSide::Dr << true << -1 << true << "";
    }
    void billWiseReference()
    {
        QFETCH(HeaderSide, side);
        QFETCH(bool, heldByOther);
        QFETCH(int, answer);
        QFETCH(bool, refused);
        QFETCH(QString, booked);
        // Puts the reference that the first receipt would book, "1(Receipt)", under another party
        // before the save begins.
        if (heldByOther)
            db::insertRow(company(), QStringLiteral("tblBillWise"),
                          {{QStringLiteral("BillWiseID"), 1},
                           {QStringLiteral("RefNoBatch"), QStringLiteral("1(Receipt)")},
                           {QStringLiteral("PartyID"), OtherSupplier},
                           {QStringLiteral("CCID"), 1}});
        // The first line has a typed reference but is not bill-wise: it keeps "T-9" in its row and
        // books nothing, so its entry in billReferences is empty.
        VoucherEntry entry = receipt(
            {line(Tuition, 10, QStringLiteral("T-9")), line(Supplier, 500, QStringLiteral("INV 'A'"), true)});
        entry.side = side;
        // Answers are stored under the reference they were given for. An answer for some other
        // reference would not count as consent for this one.
        if (answer >= 0)
            entry.sharedReferenceAnswers.insert(QStringLiteral("1(Receipt)"), SharedReferenceAnswer(answer));
        // Taken after the other party's reference has been inserted, so that row belongs to the
        // state that a refusal must leave.
        const QString before = booksSnapshot(company());

        if (refused) {
            // The transaction is opened here and not through save(), so that the refusal can be
            // caught and rolled back by hand before the books are compared.
            db::Transaction transaction(company());
            try {
                SaveVoucher(transaction, entry);
                QFAIL("saved with a reference nobody was asked about");
            } catch (const VoucherRefused &refusal) {
                QCOMPARE(refusal.text(),
                         QStringLiteral("The bill reference 1(Receipt) has just been used for another "
                                        "Party. Please save again to proceed"));
            }
            // The snapshot reads through the same connection, which would still see the
            // uncommitted rows; the rollback has to come first.
            transaction.rollback();
            QCOMPARE(booksSnapshot(company()), before);
            return;
        }
        const SavedVoucher saved = save(entry);
        // One entry for each line, in line order, so a caller can match a booked reference to its
        // line by position.
        QCOMPARE(saved.billReferences, (QList<QString>{QString(), booked}));
        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.value(0, QStringLiteral("BillWiseDetail")).toString(), QStringLiteral("T-9"));
        QCOMPARE(notes.value(1, QStringLiteral("BillWiseDetail")).toString(), QStringLiteral("INV 'A'"));
        const db::Recordset settlements = settlementsOf(company(), Receipt, saved.vchId);
        QCOMPARE(settlements.recordCount(), 1);
        QCOMPARE(settlements.value(0, QStringLiteral("RefNoBatch")).toString(), booked);
        QCOMPARE(settlements.value(0, QStringLiteral("PartyID")).toLongLong(), Supplier);
        // What the party paid is credited to it; what it is paid, debited.
        QCOMPARE(settlements.value(0, QStringLiteral("Credit")).toDouble(), side == HeaderSide::Dr ? 500.0 : 0.0);
        QCOMPARE(settlements.value(0, QStringLiteral("Debit")).toDouble(), side == HeaderSide::Cr ? 500.0 : 0.0);
        QCOMPARE(settlements.value(0, QStringLiteral("TrType")).toString(), QStringLiteral("Receipt"));
        QCOMPARE(settlements.value(0, QStringLiteral("RefID")).toLongLong(), saved.vchId);
        QCOMPARE(settlements.value(0, QStringLiteral("VchNo")).toString(), QStringLiteral("1"));
        // A shared reference keeps its single tblBillWise row under the party that had it first,
        // while the settlement names the new party. An assigned or new reference gets a row of its
        // own under Supplier.
        QCOMPARE(countOf(company(),
                         QStringLiteral("SELECT COUNT(*) FROM tblBillWise WHERE RefNoBatch = ? AND PartyID = ?"),
                         {booked, heldByOther && booked == u"1(Receipt)" ? OtherSupplier : Supplier}),
                 1);
    }

    // The questions are put for the reference a save would write now: a new voucher left on
    // its proposal books under the next free number, which another save may have taken since
    // the window proposed it; lines that book no reference ask nothing.
    void sharedReferenceQuestionsFollowTheNumberASaveWouldTake()
    {
        // The entry proposes number 1 here, and it still says 1 when the questions are asked for
        // number 2.
        VoucherEntry entry = receipt({line(Tuition, 10), line(Supplier, 500, {}, true)});
        save(receipt({line(Hostel, 5)})); // takes number 1 after the entry proposed it
        db::insertRow(company(), QStringLiteral("tblBillWise"),
                      {{QStringLiteral("BillWiseID"), 1},
                       {QStringLiteral("RefNoBatch"), QStringLiteral("2(Receipt)")},
                       {QStringLiteral("PartyID"), OtherSupplier},
                       {QStringLiteral("CCID"), 1}});

        // Asked outside any save and on the plain connection: the window puts these questions
        // first and passes the answers along in the entry.
        QList<SharedReferenceQuestion> questions = SharedReferenceQuestions(company(), entry);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].reference, QStringLiteral("2(Receipt)"));
        QCOMPARE(questions[0].question,
                 QStringLiteral("The RefNoBatch 2(Receipt) is already used for another Party . Do you want to auto "
                                "assign next batch code "));

        entry.number = 7; // typed: its own reference, free
        questions = SharedReferenceQuestions(company(), entry);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].reference, QStringLiteral("7(Receipt)"));
        // A reference that is free is still returned, with an empty question. A caller has to test
        // the question text and not just the size of the list.
        QVERIFY(questions[0].question.isEmpty());

        // Bill-wise details switched off, or a voucher that only waits for authorisation, book no
        // reference, so either one alone must empty the list.
        entry.billWiseEnabled = false;
        QVERIFY(SharedReferenceQuestions(company(), entry).isEmpty());
        entry.billWiseEnabled = true;
        entry.postAtOnce = false;
        QVERIFY(SharedReferenceQuestions(company(), entry).isEmpty());
    }

    // A cheque not yet collected or paid posts its lines and TDS line as optional rows.
    void chequeStatusDecidesOptional_data()
    {
        QTest::addColumn<QString>("chequeNo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("optional");

        QTest::newRow("holding") << "004512"
                                 << "Holding" << 1;
        QTest::newRow("collected") << "004512"
                                   << "Collected" << 0;
        // The status is compared without regard to case: "paid" clears the cheque as well as
        // "Paid" would.
        QTest::newRow("paid, any case") << "004512"
                                        << "paid" << 0;
        // A cheque number of blanks counts as no cheque, so the status "Holding" has no effect and
        // the rows are posted as ordinary ones.
        QTest::newRow("no cheque") << "  "
                                   << "Holding" << 0;
    }
    void chequeStatusDecidesOptional()
    {
        QFETCH(QString, chequeNo);
        QFETCH(QString, status);
        QFETCH(int, optional);
        VoucherEntry entry = receipt({line(Contractor, 1000), line(Tuition, 10)});
        entry.headerLedgerId = Bank;
        entry.chequeNo = chequeNo;
        entry.chequeStatus = status;
        entry.bankName = QStringLiteral("State Bank");
        // The TDS line is included because it has to follow the cheque: if it were posted as
        // ordinary while the lines are optional, the books would carry tax for money not yet
        // received.
        entry.tdsLedgerId = TdsPayable;
        entry.tdsAmount = 100;
        const SavedVoucher saved = save(entry);
        QCOMPARE(saved.optional, optional == 1);
        const db::Recordset postings = postingsOf(company(), Receipt, saved.vchId);
        // Two lines and the TDS posting, two rows each, make 6; the loop below checks the flag on
        // every one of them.
        QCOMPARE(postings.recordCount(), 6);
        for (int r = 0; r < postings.recordCount(); ++r)
            QCOMPARE(postings.value(r, QStringLiteral("Optional")).toInt(), optional);
        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.value(0, QStringLiteral("ChequeStatus")).toString(), status);
        QCOMPARE(notes.value(0, QStringLiteral("BankName")).toString(), QStringLiteral("State Bank"));
        if (!chequeNo.trimmed().isEmpty())
            QCOMPARE(postings.value(0, QStringLiteral("UserNarration")).toString(),
                     QStringLiteral("April feesCheue No :004512"));
    }

    // Without the right to post at once the rows wait for authorisation: nothing reaches the
    // books, no reference and no TDS line.
    void waitingForAuthorisationPostsNothing()
    {
        // One bill-wise line and one with TDS, so the voucher would write to all three tables
        // checked below if it were posted.
        VoucherEntry entry = receipt({line(Supplier, 500, QStringLiteral("INV-1"), true), line(Contractor, 100)});
        entry.tdsLedgerId = TdsPayable;
        entry.tdsAmount = 10;
        entry.postAtOnce = false;
        const SavedVoucher saved = save(entry);
        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.recordCount(), 2);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(notes.value(r, QStringLiteral("BlnWaitForAuthorisation")).toInt(), 1);
        // The whole tables are counted, which works because no other voucher has been saved in
        // this test.
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblVoucher")), 0);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblBillWise")), 0);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblBillWiseSettlement")), 0);
        // The audit log does not wait for the authorisation: the creation is recorded at once.
        QCOMPARE(auditActions(company()), QStringList{QStringLiteral("Created  Receipt  1")});
    }

    // A write refused at any point of a save, new or edited, leaves every table as it was.
    void failureAtAnyWriteLeavesTheBooksAsTheyWere_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("nth"); // 0: every insert

        // Six points of failure, tried for a new voucher and for an edit, give twelve rows of
        // data.
        for (const bool editing : {false, true}) {
            const char *kind = editing ? "edit: " : "new: ";
            QTest::addRow("%sthird line's row", kind) << editing << "tblNotes" << 3;
            // Insert 4 is the second row of the second line's posting, so the save breaks off with
            // a posting half written.
            QTest::addRow("%sa posting row", kind) << editing << "tblVoucher" << 4;
            // The three lines write 3 x 2 = 6 posting rows, so insert 7 is the first row of the
            // TDS posting. A change in the number of lines or in the posting order moves this
            // count.
            QTest::addRow("%sthe TDS posting", kind) << editing << "tblVoucher" << 7;
            QTest::addRow("%sthe bill reference", kind) << editing << "tblBillWise" << 0;
            QTest::addRow("%sthe settlement row", kind) << editing << "tblBillWiseSettlement" << 0;
            QTest::addRow("%sthe audit row", kind) << editing << "tbluserlog" << 0;
        }
    }
    void failureAtAnyWriteLeavesTheBooksAsTheyWere()
    {
        QFETCH(bool, editing);
        QFETCH(QString, table);
        QFETCH(int, nth);
        VoucherEntry entry = receipt(
            {line(Tuition, 10), line(Supplier, 500, QStringLiteral("INV-1"), true), line(Contractor, 100)});
        entry.tdsLedgerId = TdsPayable;
        entry.tdsAmount = 10;
        if (editing) {
            // Stored with another number's reference, so the edit books a fresh one.
            entry.number = 7;
            const SavedVoucher saved = save(entry);
            entry = asLoaded(entry, saved);
            // The number goes from 7 to 8, so the edit has to book "8(Receipt)". With the old
            // number the reference would exist already, and the failure set for tblBillWise might
            // not be reached.
            entry.number = 8;
            entry.lines[0].amount = 20;
        }
        // For an edit this snapshot holds the voucher as stored, so the comparison also proves
        // that its old rows come back after the edit had begun to replace them.
        const QString before = booksSnapshot(company());
        {
            // The failure is declared before the transaction, so at the end of the block the
            // transaction is undone first and the failure removed after it. The block also ends
            // both before the retry below.
            InjectedFailure failure = nth > 0 ? InjectedFailure::atInsert(company(), table, nth)
                                              : InjectedFailure::whenRow(company(), table, QStringLiteral("1 = 1"));
            db::Transaction transaction(company());
            try {
                SaveVoucher(transaction, entry);
                QFAIL("the save went through a refused write");
            } catch (const db::DbError &error) {
                // Makes sure that the save stopped at the planned point; a different database
                // error would otherwise pass for the injected one.
                QVERIFY2(error.message().contains(QStringLiteral("injected failure")), qPrintable(error.message()));
            }
        }
        QCOMPARE(booksSnapshot(company()), before);
        // Nothing is left half-done: the same entry saves once the database takes it.
        const SavedVoucher saved = save(entry);
        // Three lines and the TDS posting, two rows each, make 8. More would mean that rows of the
        // failed attempt had stayed.
        QCOMPARE(postingsOf(company(), Receipt, saved.vchId).recordCount(), 8);
        QCOMPARE(settlementsOf(company(), Receipt, saved.vchId).recordCount(), 1);
    }

    // A line on the header ledger (or on no ledger) is refused once the save has begun:
    // the whole save rolls back, the stored voucher of an edit untouched.
    void lineOnTheHeaderLedgerRollsBack_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<qint64>("ledger");
        QTest::newRow("new, header ledger") << false << Cash;
        QTest::newRow("new, no ledger") << false << qint64(0);
        QTest::newRow("edit, header ledger") << true << Cash;
    }
    void lineOnTheHeaderLedgerRollsBack()
    {
        QFETCH(bool, editing);
        QFETCH(qint64, ledger);
        VoucherEntry entry = receipt({line(Tuition, 10), line(Supplier, 50, {}, true)});
        if (editing)
            entry = asLoaded(entry, save(entry));
        // Appended after two valid lines, so the refusal must also undo whatever the save has done
        // for those.
        entry.lines.append(line(ledger, 5));
        const QString before = booksSnapshot(company());
        db::Transaction transaction(company());
        try {
            SaveVoucher(transaction, entry);
            QFAIL("a line on the header ledger was saved");
        } catch (const VoucherRefused &refusal) {
            // The message is compared letter for letter, so the wording here and in the saving
            // code have to change together.
            QCOMPARE(refusal.text(),
                     QStringLiteral("Same Debit & Credit ledger, Save abroted. Please select "
                                    "difefrent Debit and Credit ledgers"));
        }
        transaction.rollback();
        QCOMPARE(booksSnapshot(company()), before);
    }

    // A key the company keeps unique, broken by the save, reaches the caller as its kind (the
    // window tells the user to save again) and leaves nothing behind.
    void uniqueViolationSurfacesByItsKind()
    {
        // The key covers type, number and credited ledger. Two receipts numbered 55 that both
        // credit Tuition collide on it, while the lines of one voucher on different ledgers do
        // not.
        company().execute(
            QStringLiteral("CREATE UNIQUE INDEX UX_test_notes_number ON tblNotes (VchTypeID, VchNo, CrLid)"));
        VoucherEntry entry = receipt({line(Tuition, 10)});
        entry.number = 55;
        save(entry);
        const QString before = booksSnapshot(company());
        entry = receipt({line(Tuition, 20)});
        // Typed, so the save keeps 55 instead of moving to the next free number; a voucher left on
        // its proposal would avoid the collision.
        entry.number = 55;
        db::Transaction transaction(company());
        try {
            SaveVoucher(transaction, entry);
            QFAIL("a second voucher broke the unique key");
        } catch (const db::DbError &error) {
            // The kind is checked and not the message, because the wording of a unique violation
            // differs between database engines.
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        // On Postgres a failed statement blocks its transaction for further queries until it is
        // rolled back, so this must come before the snapshot is read.
        transaction.rollback();
        QCOMPARE(booksSnapshot(company()), before);
    }

    // Cancelling keeps the rows marked cancelled and takes the voucher out of the books;
    // deleting removes the rows too. Each writes its audit row with the voucher as loaded.
    void cancelAndDelete_data()
    {
        QTest::addColumn<VoucherRemoval>("removal");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        // Two rows stay because the voucher has two lines. The action texts are compared exactly,
        // including where they have a space and where they have none.
        QTest::newRow("cancel") << VoucherRemoval::Cancel << 2 << "CancelledReceipt with VoucherNo : 1"
                                << int(shell::UserLogCancel);
        QTest::newRow("delete") << VoucherRemoval::Delete << 0 << "Deleted Receipt with VoucherNo : 1"
                                << int(shell::UserLogDelete);
    }
    void cancelAndDelete()
    {
        QFETCH(VoucherRemoval, removal);
        QFETCH(int, rowsLeft);
        QFETCH(QString, action);
        QFETCH(int, kind);
        const VoucherEntry entry = receipt({line(Tuition, 10), line(Supplier, 500, {}, true)});
        const SavedVoucher saved = save(entry);
        // Not bill-wise, so the settlement and reference tables can be expected to be empty after
        // the first voucher is removed.
        const SavedVoucher other = save(receipt({line(Hostel, 30)}));

        remove(removal, entry, saved);
        const db::Recordset notes = notesOf(company(), saved.vchId);
        QCOMPARE(notes.recordCount(), rowsLeft);
        for (int r = 0; r < rowsLeft; ++r)
            QCOMPARE(notes.value(r, QStringLiteral("Cancelled")).toInt(), 1);
        QCOMPARE(postingsOf(company(), Receipt, saved.vchId).recordCount(), 0);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblBillWiseSettlement")), 0);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblBillWise")), 0);
        // Another voucher keeps its rows and postings.
        QCOMPARE(notesOf(company(), other.vchId).value(0, QStringLiteral("Cancelled")).toInt(), 0);
        QCOMPARE(postingsOf(company(), Receipt, other.vchId).recordCount(), 2);

        // Two creations and one removal. Even a delete leaves the creation row of the voucher in
        // the log.
        QCOMPARE(auditRows(company()).size(), 3);
        const db::Recordset audit = company().query(
            QStringLiteral("SELECT Action, OldData FROM tbluserlog WHERE TypeofAction = ?"),
            {shell::UserLogKindText(kind)});
        QCOMPARE(audit.recordCount(), 1);
        QCOMPARE(audit.value(0, QStringLiteral("Action")).toString(), action);
        // The sum of the loaded lines, 10 + 500 = 510.00, taken from the summary made by
        // asLoaded() and not from the rows, which a delete removes.
        QCOMPARE(audit.value(0, QStringLiteral("OldData")).toString(),
                 QStringLiteral(" VchNo:1 Dated:10/Apr/2026 Amount:510.00   April fees"));
    }

    // A removal whose audit row cannot be written leaves the voucher as it was.
    void removalFailureLeavesTheVoucher_data()
    {
        QTest::addColumn<VoucherRemoval>("removal");
        QTest::newRow("cancel") << VoucherRemoval::Cancel;
        QTest::newRow("delete") << VoucherRemoval::Delete;
    }
    void removalFailureLeavesTheVoucher()
    {
        QFETCH(VoucherRemoval, removal);
        const VoucherEntry entry = receipt({line(Tuition, 10), line(Supplier, 500, {}, true)});
        const SavedVoucher saved = save(entry);
        const QString before = booksSnapshot(company());
        {
            // The condition "1 = 1" holds for any row, so whatever audit row the removal tries to
            // write is refused.
            InjectedFailure failure = InjectedFailure::whenRow(company(), QStringLiteral("tbluserlog"),
                                                               QStringLiteral("1 = 1"));
            // The exception leaves remove() before its commit, so the rows already marked or
            // deleted in that transaction return.
            QVERIFY_THROWS_EXCEPTION(db::DbError, remove(removal, entry, saved));
        }
        QCOMPARE(booksSnapshot(company()), before);
    }

    // A voucher saved again keeps the reconcile date of every posting the bank's statement
    // still shows as it was (its bank on the same side, the same amount), whatever else was
    // corrected; a posting that changed, or left the books, loses its date, and the save says
    // how many did.
    void reconcileDatesOnASaveAgain_data()
    {
        QTest::addColumn<Correction>("correction");
        // Each text is the party's ledger id, a colon and the date; nothing after the colon means
        // that the date was lost. The list is in sorted order to match the test.
        QTest::addColumn<QStringList>("dates"); // by the line's ledger, after the save
        QTest::addColumn<int>("cleared");
        const QString tuition = QStringLiteral("5001:2026-04-15");
        const QString hostel = QStringLiteral("5002:2026-04-16");
        QTest::newRow("narration") << Correction::Narration << QStringList{tuition, hostel} << 0;
        QTest::newRow("voucher date") << Correction::Date << QStringList{tuition, hostel} << 0;
        QTest::newRow("lines swapped") << Correction::LinesSwapped << QStringList{tuition, hostel} << 0;
        // The party changes but the bank's side and the amount do not, so the date of the Tuition
        // posting, 15 April, moves on to Canteen, 5003.
        QTest::newRow("party") << Correction::OtherLedger << QStringList{hostel, QStringLiteral("5003:2026-04-15")}
                               << 0;
        // Only the changed line, 500 to 450, loses its date. The posting of 300 next to it is
        // unchanged and keeps its own.
        QTest::newRow("amount") << Correction::Amount << QStringList{QStringLiteral("5001:"), hostel} << 1;
        QTest::newRow("bank") << Correction::Bank << QStringList{QStringLiteral("5001:"), QStringLiteral("5002:")} << 2;
        QTest::newRow("side") << Correction::Side << QStringList{QStringLiteral("5001:"), QStringLiteral("5002:")} << 2;
        QTest::newRow("cheque held") << Correction::ChequeHeld
                                     << QStringList{QStringLiteral("5001:"), QStringLiteral("5002:")} << 2;
        // No posting is left to show a date, so the list is empty, yet both lost reconciliations
        // are still counted.
        QTest::newRow("waiting for authorisation") << Correction::NotPosted << QStringList{} << 2;
    }
    void reconcileDatesOnASaveAgain()
    {
        QFETCH(Correction, correction);
        QFETCH(QStringList, dates);
        QFETCH(int, cleared);
        VoucherEntry deposit = receipt({line(Tuition, 500), line(Hostel, 300)});
        deposit.headerLedgerId = Bank;
        const SavedVoucher saved = save(deposit);
        const db::Recordset posted = postingsOf(company(), Receipt, saved.vchId);
        QCOMPARE(posted.recordCount(), 4);
        // The two rows of a posting share one MainID and follow each other, so rows 0 and 2 give
        // the ids of the first and the second line.
        SaveReconciliation(company(), QStringLiteral("BANK"),
                           {{posted.value(0, QStringLiteral("MainID")).toLongLong(), QDate(2026, 4, 15)},
                            {posted.value(2, QStringLiteral("MainID")).toLongLong(), QDate(2026, 4, 16)}});

        // Each data row makes exactly one change to this copy, so the outcome can be put down to
        // that correction alone.
        VoucherEntry edited = asLoaded(deposit, saved);
        switch (correction) {
        case Correction::Narration: edited.narration = QStringLiteral("April fees, corrected"); break;
        case Correction::Date: edited.date = VoucherDate.addDays(-2); break;
        case Correction::LinesSwapped: edited.lines = {line(Hostel, 300), line(Tuition, 500)}; break;
        case Correction::OtherLedger: edited.lines[0].ledgerId = Canteen; break;
        case Correction::Amount: edited.lines[0].amount = 450; break;
        case Correction::Bank: edited.headerLedgerId = OtherBank; break;
        case Correction::Side: edited.side = HeaderSide::Cr; break;
        case Correction::ChequeHeld:
            edited.chequeNo = QStringLiteral("CH007");
            edited.chequeStatus = QStringLiteral("Holding");
            break;
        case Correction::NotPosted: edited.postAtOnce = false; break;
        }
        QCOMPARE(save(edited).reconciliationsCleared, cleared);

        // AmountC = 0 selects the debit row of each posting, so each posting appears once in the
        // result.
        const db::Recordset rows = company().query(
            QStringLiteral("SELECT MainID, DrLID, CrLID, ReconcileDate, Reconciled FROM tblVoucher "
                           "WHERE VchTypeID = ? AND Particulars = ? AND AmountC = ? ORDER BY MainID"),
            {Receipt, QString::number(saved.vchId), 0.0});
        QStringList shown;
        for (int r = 0; r < rows.recordCount(); ++r) {
            const qint64 dr = rows.value(r, QStringLiteral("DrLID")).toLongLong();
            // The party is whichever ledger is not a bank. With the side changed the bank is
            // credited, and the party is then found in DrLID.
            const qint64 party = dr == Bank || dr == OtherBank ? rows.value(r, QStringLiteral("CrLID")).toLongLong()
                                                               : dr;
            const QDate date = ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate")));
            shown << QStringLiteral("%1:%2").arg(party).arg(date.toString(Qt::ISODate));
            // A dated posting is dated, and marked reconciled, on both its rows.
            if (date.isValid())
                QCOMPARE(countOf(company(),
                                 QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE MainID = ? AND Reconciled = ? "
                                                "AND ReconcileDate = ?"),
                                 {rows.value(r, QStringLiteral("MainID")), 1, date}),
                         2);
        }
        // After the lines are swapped the postings are written in another order; sorting makes the
        // comparison depend on the party and its date only.
        shown.sort();
        QCOMPARE(shown, dates);
        // Does not depend on the data row; it fixes the wording for a single posting.
        QCOMPARE(ReconciliationsClearedText(1),
                 QStringLiteral("1 reconciled bank posting of this voucher changed and is no longer reconciled. "
                                "Reconcile it again in Bank Reconciliation."));
    }

    // Postings of one amount keep each its own date when their lines change places, and a
    // posting too small for the company's decimals (two rows of nothing) is one posting.
    void equalPostingsKeepTheirOwnDates()
    {
        // Tuition and Hostel have the same amount, so amount and bank alone cannot tell them apart
        // and the party has to decide. The 0.001 rounds to 0.00 and leaves a posting with nothing
        // on either row.
        VoucherEntry deposit = receipt({line(Tuition, 300), line(Hostel, 300), line(Canteen, 0.001)});
        deposit.headerLedgerId = Bank;
        const SavedVoucher saved = save(deposit);
        const db::Recordset posted = postingsOf(company(), Receipt, saved.vchId);
        QCOMPARE(posted.recordCount(), 6);
        QList<ReconcileEntry> dates;
        // Steps over the two rows of each posting: r = 0, 2, 4 gives 15, 16 and 17 April, a
        // different date for each line.
        for (int r = 0; r < posted.recordCount(); r += 2)
            dates.append({posted.value(r, QStringLiteral("MainID")).toLongLong(), QDate(2026, 4, 15 + r / 2)});
        SaveReconciliation(company(), QStringLiteral("BANK"), dates);

        VoucherEntry edited = asLoaded(deposit, saved);
        // The first two lines change places. Matching by position would exchange their dates, and
        // the count of cleared dates would still be 0, so the dates are read back below.
        edited.lines = {line(Hostel, 300), line(Tuition, 300), line(Canteen, 0.001)};
        QCOMPARE(save(edited).reconciliationsCleared, 0);

        // DrLID = Bank picks one row of each posting. A test on AmountC = 0 would not do here,
        // since both rows of the zero posting would meet it.
        const db::Recordset rows = company().query(
            QStringLiteral("SELECT CrLID, ReconcileDate FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                           "AND DrLID = ? ORDER BY CrLID"),
            {Receipt, QString::number(saved.vchId), Bank});
        QStringList shown;
        for (int r = 0; r < rows.recordCount(); ++r)
            shown << QStringLiteral("%1:%2").arg(
                rows.value(r, QStringLiteral("CrLID")).toString(),
                ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate"))).toString(Qt::ISODate));
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("5001:2026-04-15"), QStringLiteral("5002:2026-04-16"),
                              QStringLiteral("5003:2026-04-17")}));
    }

    // A save of a stored voucher waits for the books' locks before it touches any of the
    // voucher's rows: while another workstation holds them to cancel the same voucher, the
    // cancellation marks the rows and commits, and the save then goes on, with neither
    // deadlocked.
    void aSaveWaitsForTheBooksBeforeTouchingTheVoucher()
    {
        const VoucherEntry entry = receipt({line(Tuition, 100, QStringLiteral("INV-9"), false)});
        const SavedVoucher saved = save(entry);
        VoucherEntry edited = asLoaded(entry, saved);
        edited.narration = QStringLiteral("Corrected");

        // A second connection plays the other workstation; locks taken on it hold back the saving
        // thread, which has a connection of its own.
        const std::unique_ptr<db::Connection> cancelling = m_company.connectAgain();
        db::Transaction cancellation(*cancelling);
        // The locks are taken before the thread starts, so the save is certain to find them held.
        // They last until this transaction commits or rolls back.
        cancellation.lock(QStringLiteral("tblVoucher"));
        cancellation.lock(QStringLiteral("tblBillWise"));

        QStringList errors;
        // Written by the saving thread and polled by this one, hence atomic; 0 means that the
        // backend id is not known yet.
        QAtomicInteger<qint64> editingPid = 0;
        std::unique_ptr<QThread> editing(QThread::create([&] {
            try {
                // The connection is opened inside the thread that uses it, so its backend id
                // belongs to this save alone.
                const std::unique_ptr<db::Connection> own = m_company.connectAgain();
                if (own->engine() == db::Engine::Postgres)
                    editingPid = own->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                db::Transaction transaction(*own);
                SaveVoucher(transaction, edited);
                transaction.commit();
            } catch (const std::exception &error) {
                errors << QStringLiteral("edit: ") + shell::ErrorText(error);
            }
        }));
        editing->start();
        // Without this wait the cancellation could finish before the save had started, and the two
        // would simply run one after the other.
        waitUntilBlocked(*cancelling, editingPid);
        try {
            // Runs in the transaction that already holds the locks. If the waiting save had locked
            // rows of the voucher beforehand, each side would now wait for the other.
            RemoveVoucher(cancellation, VoucherRemoval::Cancel, Receipt, entry.vchType, saved.vchId, saved.number,
                          edited.loadedSummary);
            cancellation.commit();
        } catch (const std::exception &error) {
            errors << QStringLiteral("cancel: ") + shell::ErrorText(error);
            // Releases the locks after a failed cancellation; otherwise the saving thread would
            // stay blocked and the wait() below would not return.
            cancellation.rollback();
        }
        // The thread must have ended before errors is read and before the postings are counted,
        // since only then is its save committed or failed.
        editing->wait();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // The cancellation took the postings out and the save wrote them again: one line, two
        // rows.
        QCOMPARE(postingsOf(company(), Receipt, saved.vchId).recordCount(), 2);
    }

    // The check before the commit: a line that older books left under the id the voucher
    // takes (its own voucher removed by hand) would unbalance the voucher's lines, and the
    // save is refused with nothing written.
    void unbalancedLinesRefuseTheSave()
    {
        // Works out the VchID the next save will take, so that the stray posting below lies under
        // exactly that id.
        const qint64 vchId = countOf(company(), QStringLiteral("SELECT COALESCE(MAX(VchID), 0) + 1 FROM tblNotes"));
        // A debit of 5 with no credit to match. Together with the receipt of 100 the id would have
        // debits of 105 against credits of 100.
        db::insertRow(company(), QStringLiteral("tblVoucher"),
                      {{QStringLiteral("MainID"), 900},
                       {QStringLiteral("TrType"), QString()},
                       {QStringLiteral("VchTypeID"), Receipt},
                       {QStringLiteral("Particulars"), QString::number(vchId)},
                       {QStringLiteral("DrLID"), Cash},
                       {QStringLiteral("AmountD"), 5.0},
                       {QStringLiteral("AmountC"), 0.0},
                       {QStringLiteral("Optional"), 0}});
        const QString before = booksSnapshot(company());
        // The refusal is a PostingRefused, which comes from the posting code, and not the
        // VoucherRefused that an entry with a wrong line causes.
        QVERIFY_THROWS_EXCEPTION(vouchertypes::PostingRefused, save(receipt({line(Tuition, 100)})));
        QCOMPARE(booksSnapshot(company()), before);
    }

    // Eight workstations saving new vouchers of one type at the same moment, each left on the
    // number its window proposed: every voucher gets a VchID and a number of its own, with no
    // gap, and its rows all carry them.
    void eightConnectionsSavingAtOnceGetDistinctIdsAndNumbers()
    {
        constexpr int Workstations = 8;
        constexpr int SavesEach = 5;
        // Each workstation runs the lambda with its own number. The assertions stay outside it, on
        // the main thread, and failures inside come back as texts in errors.
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            db::Connection &own = *workstation;
            for (int s = 0; s < SavesEach; ++s) {
                VoucherEntry entry;
                entry.vchTypeId = Receipt;
                entry.vchType = QStringLiteral("Receipt");
                entry.date = VoucherDate;
                entry.headerLedgerId = Cash;
                entry.lines = {line(Tuition, number), line(Hostel, s + 1)};
                // Proposed before the transaction begins, so several workstations can hold the
                // same number at once. The saves must then give out new ones instead of storing
                // duplicates.
                entry.proposedNumber = entry.number = ProposeNewVoucher(own, Receipt).number;
                db::Transaction transaction(own);
                SaveVoucher(transaction, entry);
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        // One record for each voucher. MIN and MAX of the number are both read so that two lines
        // of one voucher with different numbers would show.
        const db::Recordset vouchers = company().query(
            QStringLiteral("SELECT VchID, MIN(VchNo) AS N, MAX(VchNo) AS M, MIN(AutoNum) AS A, COUNT(*) AS C "
                           "FROM tblNotes GROUP BY VchID ORDER BY VchID"));
        constexpr int Saves = Workstations * SavesEach;
        QCOMPARE(vouchers.recordCount(), Saves);
        std::set<qint64> numbers;
        for (int r = 0; r < Saves; ++r) {
            // Ordered by VchID, so record r must be id r + 1: the ids run from 1 to 40 without a
            // gap.
            QCOMPARE(vouchers.value(r, QStringLiteral("VchID")).toLongLong(), qint64(r + 1));
            QCOMPARE(vouchers.value(r, QStringLiteral("C")).toInt(), 2);
            const qint64 n = vouchers.value(r, QStringLiteral("N")).toLongLong();
            QCOMPARE(vouchers.value(r, QStringLiteral("M")).toLongLong(), n);
            // AutoNum equals the number because the count starts with no receipts stored and every
            // voucher stays on its proposal.
            QCOMPARE(vouchers.value(r, QStringLiteral("A")).toLongLong(), n);
            numbers.insert(n);
        }
        // Forty different numbers with 1 as the smallest and 40 as the largest can only be 1 to
        // 40, each used once.
        QCOMPARE(int(numbers.size()), Saves);
        QCOMPARE(*numbers.begin(), 1);
        QCOMPARE(*numbers.rbegin(), qint64(Saves));
        // Two lines with two posting rows each make 4 rows for a voucher, 160 for all 40; a lost
        // or doubled posting would change the count.
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblVoucher")), 4 * Saves);
    }
};

TAVRIN_REGISTER_TEST(VoucherSaveTest)
#include "tst_vouchersave.moc"
