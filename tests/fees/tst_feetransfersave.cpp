/*
 * Tests moving paid fee money from one due month to another: what may be chosen on either side,
 * and what saving, editing and deleting a transfer leave in the history, the voucher lines, the
 * transfer row and the audit log. A test builds a transfer with transferOf, passes it to
 * saveTransfer, then reads the tables back as colon-joined text or compares snapshots taken before
 * and after. The tests share the fixture's school, whose paid and owed months the expected numbers
 * rest on. One test saves from several threads, each with its own connection.
 */
#include "Audit.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TransferFixture.h"
#include "Users.h"
#include "Workstations.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferLists.h"
#include "fees/FeeTransferSave.h"
#include "fees/PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <stdexcept>
#include <string>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::transfers;
using fees::FeeTransfers::FeeTransfer;
using fees::FeeTransfers::FeeTransferRefused;
using Reason = fees::FeeTransfers::FeeTransferRefused::Reason;
namespace lists = fees::FeeTransferLists;

// Lets a Reason travel as a data column through addColumn and QFETCH. The macro has to stand
// outside any namespace, so the type is written with its full name.
Q_DECLARE_METATYPE(tavrin::fees::FeeTransfers::FeeTransferRefused::Reason)

namespace {

// Due months are plain text in the same form as the DueDate column, so they are compared and
// sorted as strings, not as dates.
const QString June = QStringLiteral("June/2021");
const QString July = QStringLiteral("July/2021");
const QString September = QStringLiteral("September/2021");
const QString October = QStringLiteral("October/2021");
// Passed for both dates of the pending reckoning, so October's due is left out of the lines and
// totals below.
const QDate SeptemberEnd(2021, 9, 30);

// The history rows a transfer wrote: "head:month:Amountd:Amountc:FSID:FineFSID:CCID:semester:period".
QStringList historyOf(db::Connection &company, qint64 vchId)
{
    // The source row has Amountc 0 and so comes before the destination's credit; FeesID settles
    // ties alone. RefNO is matched against the transfer's id written as text.
    return test::rowTexts(company,
                          QStringLiteral("SELECT FeesID, DueDate, Amountd, Amountc, FSID, FineFSID, CCID, SemesterID, "
                                         "Period FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ? "
                                         "ORDER BY Amountc, FeesID"),
                          {TransferType, QString::number(vchId)});
}

// The voucher lines of a transfer: "debited:credited:debit:credit:cost centre", by MainID.
QStringList linesOf(db::Connection &company, qint64 vchId)
{
    // Each posting is two mirrored rows under one MainID, with the ledgers swapped. TrType
    // descending puts the row with the debit amount first, and Particulars carries the transfer's
    // id as text.
    return test::rowTexts(company,
                          QStringLiteral("SELECT DrLID, CrLID, AmountD, AmountC, CCID FROM tblVoucher "
                                         "WHERE VchTypeID = ? AND Particulars = ? ORDER BY MainID, TrType DESC"),
                          {TransferType, QString::number(vchId)});
}

// Arun's pending lines reckoned at the end of September: "head:month:net due".
QStringList pendingOf(db::Connection &company)
{
    QStringList lines;
    for (const fees::mdlFees::PendingFeeLine &line : pendingLines(company, Arun, SeptemberEnd, SeptemberEnd))
        lines << QStringLiteral("%1:%2:%3").arg(line.feesId).arg(line.dueDate).arg(line.netDue);
    // Sorted as text so that the expected lists do not depend on the order in which the dues are
    // reckoned.
    lines.sort();
    return lines;
}

// Sums the same lines that pendingOf prints, so a test can tell money moving between months from
// money gained or lost.
double pendingTotal(db::Connection &company)
{
    double total = 0;
    for (const fees::mdlFees::PendingFeeLine &line : pendingLines(company, Arun, SeptemberEnd, SeptemberEnd))
        total += line.netDue;
    return total;
}

// What the history, the books and the transfers hold, without the audit rows.
QString documentsSnapshot(db::Connection &company)
{
    // The deletion test saves and then deletes, which adds audit rows that stay; leaving them out
    // lets the state before and after be equal. The fixed orderings make the comparison depend on
    // content alone.
    return test::tablesSnapshot(company,
                                {QStringLiteral("SELECT * FROM tblFeesHistory ORDER BY ID"),
                                 QStringLiteral("SELECT * FROM tblVoucher ORDER BY MainID, TrType"),
                                 QStringLiteral("SELECT * FROM tblFeeTransfer ORDER BY VchID")});
}

} // namespace

// Qt Test runs the private slots as tests and takes a slot ending in _data as the table for its
// namesake, so helpers must stay outside the slots section or they would run as tests too.
class FeeTransferSaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    // Several tests expect June's tuition balance to be the full 1000 and the transfer table to
    // start empty, so they need freshly filled books. The company has to be open before paidSchool
    // fills it, because company() dereferences m_shared.
    void setUp() override
    {
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("FEETRANSFER"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        paidSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    // Usable between setUp and tearDown. The concurrent test does not share this connection with
    // its workers; it asks m_shared for another one in each.
    db::Connection &company() { return *m_shared; }

    // Looked up instead of written as a literal, so the expected rows do not depend on the id the
    // fixture's joining was given.
    qint64 arunsJoining()
    {
        return company()
            .scalar(QStringLiteral("SELECT VchID FROM tblFeesJoining WHERE StudentID = ?"), {Arun})
            .toLongLong();
    }

    // Lab stays a valid head with its dues and payments and loses nothing but its ledger, so a
    // refusal can be put down to that alone.
    void removeLabLedger()
    {
        company().execute(QStringLiteral("UPDATE tblFees SET LedgerID = NULL WHERE FeesID = ?"), {Lab});
    }

private Q_SLOTS:
    // Both sides offer what the history holds: the source only what receipts credited up to the
    // voucher date, the destination what is still owed; months in the text order of their names.
    void theListsOfBothSides()
    {
        QCOMPARE(lists::ClassSemesters(company(), BScClass, Arun), (QList<shell::PickEntry>{{Sem1, "SEM 1"}}));
        QVERIFY(lists::FeeHeads(company(), Side::Source, arunInSem1(), ReceiptDate.addDays(-1)).isEmpty());
        const QList<shell::PickEntry> heads{{Lab, "LAB"}, {Tuition, "TUITION"}};
        QCOMPARE(lists::FeeHeads(company(), Side::Source, arunInSem1(), ReceiptDate), heads);
        // The day before the receipt, which left the source side empty above, still offers both
        // heads here, because a due does not wait for a receipt.
        QCOMPARE(lists::FeeHeads(company(), Side::Destination, arunInSem1(), ReceiptDate.addDays(-1)), heads);

        const auto paid = lists::DueMonths(company(), Side::Source, arunInSem1(), Tuition);
        QVERIFY(paid);
        // Text order puts August before July before June, the reverse of the calendar here.
        QCOMPARE(paid->months, (QStringList{"August/2021", "July/2021", "June/2021"}));
        QCOMPARE(paid->ledgerId, TuitionLedger);
        QCOMPARE(paid->ccId, qint64(1));
        QCOMPARE(paid->period, QStringLiteral("Monthly"));
        const auto owed = lists::DueMonths(company(), Side::Destination, arunInSem1(), Lab);
        QVERIFY(owed);
        // Lab still owes the nine months from September/2021 to May/2022; as text, April/2022
        // comes first and September/2021 last.
        QCOMPARE(owed->months,
                 (QStringList{"April/2022", "December/2021", "February/2022", "January/2022", "March/2022", "May/2022",
                              "November/2021", "October/2021", "September/2021"}));
        QCOMPARE(owed->ledgerId, LabLedger);
        QCOMPARE(owed->ccId, LabCostCentre);

        // The blanks around the month are deliberate: the due must be found although the text
        // handed in is not trimmed.
        const auto due = lists::FirstDue(company(), Side::Destination, arunInSem1(), Lab, QStringLiteral(" May/2022 "));
        QVERIFY(due);
        QCOMPARE(due->amount, 200.0);
        QCOMPARE(due->fsId, GeneralStructure);
        QCOMPARE(due->fjId, arunsJoining());
        QCOMPARE(due->feesDueDate, QDate(2022, 5, 1));
        // A paid month owes nothing, and a month not paid has nothing to move.
        QVERIFY(!lists::FirstDue(company(), Side::Destination, arunInSem1(), Lab, June));
        QVERIFY(!lists::FirstDue(company(), Side::Source, arunInSem1(), Lab, September));

        QCOMPARE(lists::ProposedNumber(company()), qint64(1));
        saveTransfer(company(), transferOf(company(), 7, Tuition, June, Lab, September, 100));
        // After a single transfer numbered 7 the proposal is 8, not 2: it follows the number in
        // use, not the count of rows.
        QCOMPARE(lists::ProposedNumber(company()), qint64(8));
    }

    // The row with the choices of both sides, a due on the source and a credit on the
    // destination each in its due's group, and the two postings through the transfer ledger,
    // which nets to nothing. More than the destination owed may move.
    void aTransferWritesItsRowHistoryAndPostings()
    {
        holdTransferIds(company());
        // Lab's September owes 200 and 300 is moved, so the destination ends overpaid by 100.
        const FeeTransfer transfer = transferOf(company(), 41, Tuition, June, Lab, September, 300);
        QCOMPARE(transfer.sourceBalance, 1000.0);
        QCOMPARE(transfer.destinationDue, 200.0);
        const qint64 vchId = saveTransfer(company(), transfer);
        QCOMPARE(vchId, qint64(41));

        const qint64 joining = arunsJoining();
        // SourceAmount keeps June's whole paid balance of 1000, not the part moved. DestBalance is
        // the due less the transfer: 200 - 300 = -100.
        QCOMPARE(test::rowTexts(
                     company(),
                     QStringLiteral("SELECT VchNo, VchType, VchtypeID, VchDate, StudentID, ClassID, SemesterID, "
                                    "SourceSemID, SourceFeesID, SourcePeriod, SourceCCID, SourceFSID, SourceFJID, "
                                    "SourceLedgerID, SourceFeesDueDate, SourceDueDate, SourceAmount, DestSemID, "
                                    "DestFeesID, DestPeriod, DestCCID, DestFSID, DestFJID, DestLedgerID, "
                                    "DestFeesDueDate, DestDueDate, DestAmountDue, DestTransfer, DestBalance, "
                                    "StaffID, UserName FROM tblFeeTransfer WHERE VchID = ?"),
                     {vchId}),
                 QStringList(QStringLiteral("41:FeeTransfer:50:2021-09-10:1:1:1:1:2:Monthly:1:1:%1:6001:01-Jun-2021:"
                                            "June/2021:1000:1:5:Monthly:2:1:%1:6002:01-Sep-2021:September/2021:200:"
                                            "300:-100:3:ADMIN")
                                 .arg(joining)));
        // The 300 under Amountd makes June owe again, and the 300 under Amountc pays September.
        // Each row takes the cost centre of its own head, 1 for tuition and 2 for lab.
        QCOMPARE(historyOf(company(), vchId),
                 (QStringList{QStringLiteral("2:June/2021:300:0:1:1:1:1:Monthly"),
                              QStringLiteral("5:September/2021:0:300:1:1:2:1:Monthly")}));
        // Each row belongs to its due: the joining's structure, joining and dates.
        QCOMPARE(test::countOf(company(),
                               QStringLiteral("SELECT COUNT(*) FROM tblFeesHistory t INNER JOIN tblFeesHistory d "
                                              "ON d.FJID = t.FJID AND d.FJVchtypeID = t.FJVchtypeID AND "
                                              "d.FSID = t.FSID AND d.FeesID = t.FeesID AND d.DueDate = t.DueDate "
                                              "AND d.FeesDate = t.FeesDate AND d.FeesDueDate = t.FeesDueDate "
                                              "WHERE t.VchTypeID = ? AND t.RefNO = ? AND d.VchTypeID = d.FJVchtypeID"),
                               {TransferType, QString::number(vchId)}),
                 qint64(2));
        // The first posting debits tuition's ledger 6001 and credits 52; the second debits 52 and
        // credits lab's ledger 6002. Ledger 52 therefore gets 300 on either side and ends at zero.
        QCOMPARE(linesOf(company(), vchId),
                 (QStringList{QStringLiteral("6001:52:300:0:1"), QStringLiteral("52:6001:0:300:1"),
                              QStringLiteral("52:6002:300:0:2"), QStringLiteral("6002:52:0:300:2")}));
        QCOMPARE(ledgerBalance(company(), TransferLedger), 0.0);
        QCOMPARE(test::booksDifference(company()), 0.0);
        const std::optional<test::AuditRow> audit = auditRowOf(company(), QStringLiteral("Created Feetransfer 41"));
        QVERIFY(audit);
        QCOMPARE(audit->kind, QStringLiteral("New"));
        QCOMPARE(audit->newData,
                 QStringLiteral("Vchno 41 Date 10-Sep-2021 Student 101 - Arun K Nair Class BSc(21/22) Semeter SEM 1 "
                                "Source SEM 1 Destination SEM 1 Staff O1-Clerk SourceFees TUITION / June/2021 "
                                "DestFees LAB / September/2021 Amount 300"));
    }

    // The fee counter sees the money moved: the source month owes again what left it, the
    // destination that much less, the student's total the same; the source month offers only
    // what is left, and is offered no more once all of it has moved.
    void theCounterAndTheSourceSeeTheMoneyMoved()
    {
        const QStringList before = pendingOf(company());
        QCOMPARE(before,
                 (QStringList{QStringLiteral("2:September/2021:1000"), QStringLiteral("5:September/2021:200")}));
        // 1000 for tuition and 200 for lab, 1200 in all.
        const double total = pendingTotal(company());
        holdTransferIds(company());

        saveTransfer(company(), transferOf(company(), 41, Tuition, June, Tuition, September, 300));
        QCOMPARE(pendingOf(company()),
                 (QStringList{QStringLiteral("2:June/2021:300"), QStringLiteral("2:September/2021:700"),
                              QStringLiteral("5:September/2021:200")}));
        // June 300, September 700 and lab 200 still make 1200, since both months are due by the
        // end of September.
        QCOMPARE(pendingTotal(company()), total);

        // 700 is all that is left of June's 1000 after the first transfer took 300, so this one
        // empties the month.
        const FeeTransfer again = transferOf(company(), 42, Tuition, June, Tuition, October, 700);
        QCOMPARE(again.sourceBalance, 700.0);
        saveTransfer(company(), again);
        // What moved onto September and October is paid there now, and may move on in turn.
        QCOMPARE(lists::DueMonths(company(), Side::Source, arunInSem1(), Tuition)->months,
                 (QStringList{"August/2021", "July/2021", "October/2021", "September/2021"}));
        QVERIFY(!lists::FirstDue(company(), Side::Source, arunInSem1(), Tuition, June));
        // October is not due by the end of September: what moved there is paid ahead.
        QCOMPARE(pendingTotal(company()), total + 700);
        QCOMPARE(ledgerBalance(company(), TransferLedger), 0.0);
        QCOMPARE(test::booksDifference(company()), 0.0);
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        // QFETCH finds these columns by name and type, so a change here has to be made in the test
        // body as well.
        QTest::addColumn<qint64>("sourceHead");
        QTest::addColumn<QString>("sourceMonth");
        QTest::addColumn<qint64>("destHead");
        QTest::addColumn<QString>("destMonth");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("labWithoutLedger");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QString>("text");

        // Both cases without a ledger show the same text, so the reason is what tells the source
        // from the destination.
        const QString noLedger = QString::fromLatin1(fees::FeeTransfers::NoLedgerText);
        // Each row spoils one thing and keeps the rest valid. Here June has money and September
        // owes, so the sign of the amount alone can cause the refusal.
        QTest::newRow("negative amount") << Tuition << June << Lab << September << -100.0 << false
                                         << Reason::NegativeAmount
                                         << QStringLiteral("The amount to transfer cannot be negative.");
        QTest::newRow("source month with nothing paid")
            << Tuition << September << Lab << September << 100.0 << false << Reason::NoSourceDue
            << QString::fromLatin1(fees::FeeTransfers::NoSourceDueText);
        QTest::newRow("destination month paid")
            << Tuition << June << Lab << June << 100.0 << false << Reason::NoDestinationDue
            << QString::fromLatin1(fees::FeeTransfers::NoDestinationDueText);
        // Lab has to be the source in June, which it has paid; with an unpaid month the refusal
        // could come from the missing source due instead.
        QTest::newRow("source head without ledger")
            << Lab << June << Tuition << September << 100.0 << true << Reason::SourceWithoutLedger << noLedger;
        QTest::newRow("destination head without ledger")
            << Tuition << June << Lab << September << 100.0 << true << Reason::DestinationWithoutLedger << noLedger;
    }

    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(qint64, sourceHead);
        QFETCH(QString, sourceMonth);
        QFETCH(qint64, destHead);
        QFETCH(QString, destMonth);
        QFETCH(double, amount);
        QFETCH(bool, labWithoutLedger);
        QFETCH(Reason, reason);
        QFETCH(QString, text);
        // Done before the transfer is built and the snapshot taken, so the transfer already
        // reflects the missing ledger and the comparison covers the save alone.
        if (labWithoutLedger)
            removeLabLedger();
        const FeeTransfer transfer = transferOf(company(), 1, sourceHead, sourceMonth, destHead, destMonth, amount);
        const QString before = transferBooksSnapshot(company());
        try {
            saveTransfer(company(), transfer);
            QFAIL("the transfer was saved");
        } catch (const FeeTransferRefused &refused) {
            QCOMPARE(refused.reason(), reason);
            QCOMPARE(refused.text(), text);
        }
        QCOMPARE(transferBooksSnapshot(company()), before);
    }

    // A stored transfer reads back as it was saved, and saving it again replaces its row, its
    // history and its postings under the same id.
    void anEditReplacesRowHistoryAndPostings()
    {
        const FeeTransfer saved = transferOf(company(), 1, Tuition, June, Lab, September, 300);
        const qint64 vchId = saveTransfer(company(), saved);
        std::optional<FeeTransfer> stored = fees::FeeTransfers::ReadFeeTransfer(company(), vchId);
        QVERIFY(stored);
        QCOMPARE(stored->source, saved.source);
        QCOMPARE(stored->destination, saved.destination);
        QCOMPARE(stored->admissionNo, saved.admissionNo);
        QCOMPARE(stored->studentName, saved.studentName);
        // The balance reads back as 1000, as it stood when the transfer was made, not as the 700
        // left after it.
        QCOMPARE(stored->sourceBalance, 1000.0);
        QCOMPARE(stored->amount, 300.0);

        FeeTransfer edit = *stored;
        edit.staff = saved.staff;
        // The description has to be taken while the amount is still 300, because it becomes the
        // old text of the audit row; built after the next line it would say 150.
        edit.loadedDescription = fees::FeeTransfers::FeeTransferDescription(edit);
        edit.amount = 150;
        edit.staffId = Anil;
        // The edit keeps voucher number 1, a unique key, and does not collide with itself because
        // the old row is taken out before the new one is written.
        QCOMPARE(saveTransfer(company(), edit), vchId);

        // There is no WHERE, so an old row left behind would show up as a second line. The new
        // balance is 200 - 150 = 50.
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT VchID, DestTransfer, DestBalance, StaffID FROM "
                                               "tblFeeTransfer")),
                 QStringList(QStringLiteral("%1:150:50:1").arg(vchId)));
        QCOMPARE(historyOf(company(), vchId),
                 (QStringList{QStringLiteral("2:June/2021:150:0:1:1:1:1:Monthly"),
                              QStringLiteral("5:September/2021:0:150:1:1:2:1:Monthly")}));
        QCOMPARE(linesOf(company(), vchId),
                 (QStringList{QStringLiteral("6001:52:150:0:1"), QStringLiteral("52:6001:0:150:1"),
                              QStringLiteral("52:6002:150:0:2"), QStringLiteral("6002:52:0:150:2")}));
        const std::optional<test::AuditRow> audit = auditRowOf(company(), QStringLiteral("Edited Feetransfer 1"));
        QVERIFY(audit);
        QCOMPARE(audit->kind, QStringLiteral("Update"));
        QVERIFY(audit->oldData.endsWith(QStringLiteral("Amount 300")));
        QVERIFY(audit->newData.endsWith(QStringLiteral("Amount 150")));
    }

    void aFailedEditBringsEverythingBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("the transfer row") << QStringLiteral("tblFeeTransfer") << QStringLiteral("NEW.VchID > 0");
        // The source's history row has Amountc 0 and passes; the failure strikes at the credit.
        QTest::newRow("the destination's credit")
            << QStringLiteral("tblFeesHistory") << QStringLiteral("NEW.Amountc > 0");
        // Within a transfer from tuition to lab, DrLID 6002 occurs in just one voucher row, the
        // credit line of the second posting.
        QTest::newRow("the second posting") << QStringLiteral("tblVoucher") << QStringLiteral("NEW.DrLID = 6002");
        QTest::newRow("the audit row") << QStringLiteral("tbluserlog") << QStringLiteral("1 = 1");
    }

    // Whatever fails after the old transfer was taken out, the row, its history and its
    // postings stand as they were.
    void aFailedEditBringsEverythingBack()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        // Saved before the failure is set up, as this first save has to succeed.
        const qint64 vchId = saveTransfer(company(), transferOf(company(), 1, Tuition, June, Lab, September, 300));
        FeeTransfer edit = *fees::FeeTransfers::ReadFeeTransfer(company(), vchId);
        edit.amount = 150;
        const QString before = transferBooksSnapshot(company());
        {
            // The inner block limits the failure to the edit, so it is gone before the tables are
            // read back.
            const test::InjectedFailure failure = test::InjectedFailure::whenRow(company(), table, condition);
            QVERIFY_THROWS_EXCEPTION(db::DbError, saveTransfer(company(), edit));
        }
        QCOMPARE(transferBooksSnapshot(company()), before);
        // Equal snapshots would not show that there was something to lose; two history rows prove
        // that the old transfer is still there.
        QCOMPARE(historyOf(company(), vchId).size(), 2);
    }

    // A deletion takes the row, both history rows and the postings, and leaves the receipts'
    // history and lines as they were before the transfer.
    void aDeletionRemovesAllOfIt()
    {
        // Taken before the save, so the comparison spans the save and the deletion together.
        const QString before = documentsSnapshot(company());
        const qint64 vchId = saveTransfer(company(), transferOf(company(), 4, Tuition, June, Lab, September, 300));
        FeeTransfer stored = *fees::FeeTransfers::ReadFeeTransfer(company(), vchId);
        // A text that no description would produce, which shows that the audit row takes its old
        // data from this field and does not build it from the stored row.
        stored.loadedDescription = QStringLiteral("as loaded");
        {
            // DeleteFeeTransfer works inside the caller's transaction and leaves the commit to it.
            // The block ends the transaction before the tables are read.
            db::Transaction transaction(company());
            fees::FeeTransfers::DeleteFeeTransfer(transaction, stored);
            transaction.commit();
        }
        QCOMPARE(documentsSnapshot(company()), before);
        const std::optional<test::AuditRow> audit = auditRowOf(company(), QStringLiteral("Deleted Feetransfer 4"));
        QVERIFY(audit);
        QCOMPARE(audit->kind, QStringLiteral("Delete"));
        QCOMPARE(audit->oldData, QStringLiteral("as loaded"));
    }

    // The voucher number is the table's unique key: a second transfer typed with it is refused
    // by the database as a unique violation and leaves nothing behind.
    void aNumberAlreadyUsedIsRefusedByTheKey()
    {
        saveTransfer(company(), transferOf(company(), 5, Tuition, June, Lab, September, 100));
        const QString before = transferBooksSnapshot(company());
        try {
            // July has paid tuition and October still owes lab, so both sides are valid and the
            // number 5 is all that clashes.
            saveTransfer(company(), transferOf(company(), 5, Tuition, July, Lab, October, 100));
            QFAIL("the second transfer numbered 5 was saved");
        } catch (const db::DbError &error) {
            // The clash arrives as a DbError, not as a FeeTransferRefused, so a caller has to
            // handle both kinds of failure.
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        QCOMPARE(transferBooksSnapshot(company()), before);
    }

    // Workstations saving transfers at the same moment, each on its own connection, each get a
    // VchID of their own, and the rows under each id are that transfer's.
    void workstationsSavingAtOnceGetTheirOwnIds()
    {
        constexpr int Workstations = 4;
        constexpr int SavesEach = 3;
        QMutex mutex;
        // Shared by the worker threads, hence written under the mutex; it is read without the lock
        // once RunAtOnce has returned.
        std::map<qint64, qint64> sent; // VchID -> the number (and amount) it was sent with
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            for (int s = 1; s <= SavesEach; ++s) {
                // June's paid balance as read a moment ago; a transfer another workstation saved
                // since is told, and the clerk reads it again and saves once more. All of them
                // together move far less than June's 1,000.
                for (;;) {
                    FeeTransfer transfer = transferOf(*workstation, 0, Tuition, June, Tuition, September, 0);
                    // The number doubles as the amount, so the rows of each save can be
                    // recognised: worker 2's third save is number 23 and moves 23. The numbers
                    // stay distinct while SavesEach is below 10.
                    transfer.vchNo = number * 10 + s;
                    transfer.amount = double(transfer.vchNo);
                    try {
                        const qint64 vchId = saveTransfer(*workstation, transfer);
                        // Locked after the save, not before it; otherwise the saves would take
                        // turns and the test would no longer exercise them at the same moment.
                        const QMutexLocker lock(&mutex);
                        // emplace leaves an existing entry alone and reports false, which here
                        // means that two saves were given one id. The exception is not a
                        // FeeTransferRefused, so it is not retried.
                        if (!sent.emplace(vchId, transfer.vchNo).second)
                            throw std::runtime_error("VchID " + std::to_string(vchId) + " given twice");
                        break;
                    } catch (const FeeTransferRefused &refused) {
                        // A changed source balance is the one refusal to try again, with the
                        // transfer rebuilt from the current balance; any other would repeat
                        // endlessly, so it is passed on.
                        if (refused.reason() != Reason::SourceChanged)
                            throw;
                    }
                }
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(sent.size()), Workstations * SavesEach);
        // Four workers with three saves each give 12 rows; a refused attempt that had left its row
        // behind would make it more.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblFeeTransfer")), qint64(Workstations * SavesEach));
        for (const auto &[vchId, vchNo] : sent) {
            const QString amount = QString::number(vchNo);
            QCOMPARE(test::rowTexts(company(),
                                    QStringLiteral("SELECT VchNo, DestTransfer FROM tblFeeTransfer WHERE VchID = ?"),
                                    {vchId}),
                     QStringList(amount + u':' + amount));
            // Tuition is on both sides here, so FeesID cannot order the rows; the source comes
            // first because its Amountc is 0.
            QCOMPARE(historyOf(company(), vchId),
                     (QStringList{QStringLiteral("2:June/2021:%1:0:1:1:1:1:Monthly").arg(amount),
                                  QStringLiteral("2:September/2021:0:%1:1:1:1:1:Monthly").arg(amount)}));
            // Both postings meet the same tuition ledger: 6001 is debited and then credited with
            // the same amount, under cost centre 1 both times.
            QCOMPARE(linesOf(company(), vchId),
                     (QStringList{
                         QStringLiteral("6001:52:%1:0:1").arg(amount), QStringLiteral("52:6001:0:%1:1").arg(amount),
                         QStringLiteral("52:6001:%1:0:1").arg(amount), QStringLiteral("6001:52:0:%1:1").arg(amount)}));
        }
        QCOMPARE(ledgerBalance(company(), TransferLedger), 0.0);
        QCOMPARE(test::booksDifference(company()), 0.0);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it for
// its meta-object code to be compiled.
TAVRIN_REGISTER_TEST(FeeTransferSaveTest)
#include "tst_feetransfersave.moc"
