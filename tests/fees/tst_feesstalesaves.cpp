#include "Books.h"
#include "ExtraFeesFixture.h"
#include "OpeningFixture.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "TransferFixture.h"
#include "Users.h"
#include "Workstations.h"

#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeTransferSave.h"
#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptRead.h"
#include "fees/FeesReceiptSave.h"
#include "fees/OpeningDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

// Money saves of two workstations meeting: each save reads again, under the books' locks, what
// it settles, moves or removes, and refuses when the other workstation changed it since its
// window read it.
using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::FeesReceiptEntry;
using fees::FeesReceiptRefused;
using fees::SavedFeesReceipt;
using fees::StoredFeesReceipt;

namespace {

const QString June = QStringLiteral("June/2021");
const QString September = QStringLiteral("September/2021");
const QString DuesChanged = QString::fromLatin1(fees::DuesChangedText);

SavedFeesReceipt saveReceipt(db::Connection &company, const FeesReceiptEntry &entry)
{
    db::Transaction transaction(company);
    const SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
    transaction.commit();
    return saved;
}

void removeReceipt(db::Connection &company, fees::FeesReceiptRemoval removal, const StoredFeesReceipt &receipt)
{
    db::Transaction transaction(company);
    fees::RemoveFeesReceipt(transaction, removal, receipt);
    transaction.commit();
}

// A stored receipt as a window loads it for editing.
FeesReceiptEntry loadedReceipt(db::Connection &company, qint64 vchId)
{
    const auto stored = fees::FeesReceiptRead::ReadFeesReceipt(company, vchId);
    if (!stored)
        qFatal("receipt %lld is not stored", vchId);
    return stored->entry;
}

StoredFeesReceipt toRemove(const FeesReceiptEntry &loaded)
{
    return {.vchTypeId = loaded.vchTypeId,
            .vchType = QStringLiteral("Fees Receipt"),
            .vchId = loaded.vchId,
            .vchNo = QString::number(loaded.vchNo),
            .loadedDescription = {},
            .loaded = loaded.loaded};
}

// The dues credited beyond what they charged, "student:head:month": a month paid twice.
QStringList paidTwice(db::Connection &company)
{
    return test::rowTexts(company,
                          u"SELECT StudentID, FeesID, DueDate FROM tblFeesHistory GROUP BY StudentID, FeesID, DueDate "
                          "HAVING SUM(COALESCE(Amountc, 0)) - SUM(COALESCE(Amountd, 0)) > 0.001 "
                          "ORDER BY StudentID, FeesID, DueDate"_qs);
}

// Lines of receipts in the books whose head their joining no longer has, "student:head".
QStringList linesOnDroppedHeads(db::Connection &company)
{
    return test::rowTexts(company,
                          u"SELECT r.StudentID, d.FeesID FROM tblFeesReceiptDetails d "
                          "JOIN tblFeesReceipt r ON r.VchID = d.VchID WHERE COALESCE(r.Cancelled, 0) = 0 "
                          "AND NOT EXISTS (SELECT 1 FROM tblFeesJoining j WHERE j.VchID = d.FeesJID "
                          "AND j.FeesID = d.FeesID) ORDER BY r.StudentID, d.FeesID"_qs);
}

qint64 joiningOf(db::Connection &company, qint64 studentId)
{
    return company.scalar(u"SELECT MIN(VchID) FROM tblFeesJoining WHERE StudentID = ?"_qs, {studentId}).toLongLong();
}

// The student's joining as the joining window loads it, with LAB set to "NO".
fees::FeesJoinings::Joining withoutLab(db::Connection &company, qint64 studentId)
{
    std::optional<fees::FeesJoinings::Joining> joining = fees::FeesJoinings::ReadJoining(company,
                                                                                         joiningOf(company, studentId));
    if (!joining)
        qFatal("student %lld has no joining", studentId);
    for (fees::FeesJoinings::JoinedHead &head : joining->heads)
        if (head.feesId == Lab)
            head.joined = QStringLiteral("NO");
    return *joining;
}

// Saved in a transaction of its own; its VchID.
qint64 saveJoining(db::Connection &company, fees::FeesJoinings::Joining joining)
{
    db::Transaction transaction(company);
    fees::FeesJoinings::SaveJoining(transaction, joining);
    transaction.commit();
    return joining.vchId;
}

// The student's receipt of his LAB months as listed now.
FeesReceiptEntry labReceipt(db::Connection &company, qint64 studentId)
{
    FeesReceiptEntry entry = receiptFor(company, studentId);
    entry.lines = linesOfHead(entry, Lab);
    return entry;
}

// What is left paid on Arun's TUITION of June once transfers took theirs.
double juneLeftPaid(db::Connection &company)
{
    return company
        .scalar(u"SELECT SUM(COALESCE(Amountc, 0) - COALESCE(Amountd, 0)) FROM tblFeesHistory "
                "WHERE StudentID = ? AND FeesID = ? AND DueDate = ? AND VchTypeID IN (?, ?)"_qs,
                {Arun, Tuition, June, FeesReceiptType, test::transfers::TransferType})
        .toDouble();
}

// What another workstation did to the dues after they were listed.
enum class Change { JunePartPaid, JulyPaid, PartPaymentCancelled };

// The other workstation's part in a stale receipt edit.
enum class Meanwhile { Cancelled, Deleted, DeletedAndIdTaken, SavedAgain, NarrationChanged };
enum class Then { Save, Cancel, Delete };

// The money documents edited in place besides the receipt.
enum class Document { Joining, ExtraFees, Opening, Transfer };

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(Then)
Q_DECLARE_METATYPE(Document)

class FeesStaleSavesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_company.open(QStringLiteral("FEESSTALE"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // Two workstations listed the same student's dues and take his money for all of them at the
    // same moment: one receipt goes through, the other is refused with the message that asks to
    // load the student again, and no month is paid twice.
    void twoWorkstationsPayingTheSameDuesAtOnce()
    {
        const FeesReceiptEntry listed[] = {receiptFor(company(), Arun), receiptFor(company(), Arun),
                                           receiptFor(company(), Bindu), receiptFor(company(), Bindu)};
        const QStringList errors = test::RunAtOnce(4, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            saveReceipt(*workstation, listed[number - 1]);
        });
        QCOMPARE(errors, (QStringList{DuesChanged, DuesChanged}));
        QCOMPARE(paidTwice(company()), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT StudentID, TotalAmount FROM tblFeesReceipt ORDER BY StudentID"_qs),
                 (QStringList{"1:3600", "2:3600"}));
        QCOMPARE(pendingLines(company(), Arun).size(), 0);
        QCOMPARE(pendingLines(company(), Bindu).size(), 0);
        QCOMPARE(test::booksDifference(company()), 0.0);
    }

    // A receipt whose lines were listed before another workstation changed what they settle is
    // refused at its first such line, and writes nothing; lines whose dues stayed as listed go
    // through, as they do for a single workstation.
    void aReceiptListedBeforeTheDuesChangedIsRefused_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<qint64>("head");
        QTest::addColumn<int>("refusedLine");
        QTest::newRow("June part-paid, TUITION listed") << Change::JunePartPaid << qint64(Tuition) << 0;
        QTest::newRow("June part-paid, LAB listed") << Change::JunePartPaid << qint64(Lab) << -1;
        QTest::newRow("July paid, TUITION listed") << Change::JulyPaid << qint64(Tuition) << 1;
        QTest::newRow("a part payment cancelled, TUITION listed")
            << Change::PartPaymentCancelled << qint64(Tuition) << 0;
    }
    void aReceiptListedBeforeTheDuesChangedIsRefused()
    {
        QFETCH(Change, change);
        QFETCH(qint64, head);
        QFETCH(int, refusedLine);
        // 300 of June's TUITION, paid before the dues were listed when the change cancels it.
        const auto payPartOfJune = [](db::Connection &company) {
            FeesReceiptEntry part = receiptFor(company);
            part.lines = linesOfHead(part, Tuition).first(1);
            part.lines[0].fees = part.lines[0].feesPayable = part.lines[0].amount = 300;
            return saveReceipt(company, part).vchId;
        };
        const qint64 partPayment = change == Change::PartPaymentCancelled ? payPartOfJune(company()) : 0;
        FeesReceiptEntry listed = receiptFor(company());
        listed.lines = linesOfHead(listed, head);
        QCOMPARE(listed.lines.size(), 3);

        const std::unique_ptr<db::Connection> other = m_company.connectAgain();
        switch (change) {
        case Change::JunePartPaid: payPartOfJune(*other); break;
        case Change::JulyPaid: {
            FeesReceiptEntry july = receiptFor(*other);
            july.lines = linesOfHead(july, Tuition).mid(1, 1);
            saveReceipt(*other, july);
            break;
        }
        case Change::PartPaymentCancelled:
            removeReceipt(*other, fees::FeesReceiptRemoval::Cancel, toRemove(loadedReceipt(*other, partPayment)));
            break;
        }
        const QString before = test::feeBooksSnapshot(company());

        if (refusedLine < 0) {
            const SavedFeesReceipt saved = saveReceipt(company(), listed);
            QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE VchID = ?"_qs,
                                   {saved.vchId}),
                     3);
            QCOMPARE(paidTwice(company()), QStringList());
            return;
        }
        try {
            saveReceipt(company(), listed);
            QFAIL("the receipt listed before the change was saved");
        } catch (const FeesReceiptRefused &refused) {
            QCOMPARE(refused.reason(), FeesReceiptRefused::Reason::DuesChanged);
            QCOMPARE(refused.text(), DuesChanged);
            QCOMPARE(refused.line(), refusedLine);
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }

    // A receipt open for editing on one workstation is saved, cancelled or deleted there only
    // as it was loaded: after another workstation cancelled, deleted or saved it again, or gave
    // its id to a new receipt, the stale one is refused with its message and changes nothing; a
    // cancelled receipt never comes back into the books.
    void aStaleReceiptIsNeitherWrittenBackNorRemoved_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QString>("told");
        const QString cancelled = QString::fromLatin1(fees::ReceiptCancelledText);
        const QString deleted = QString::fromLatin1(fees::ReceiptDeletedText);
        const QString changed = QString::fromLatin1(fees::ReceiptChangedText);
        QTest::newRow("cancelled, then saved") << Meanwhile::Cancelled << Then::Save << cancelled;
        QTest::newRow("deleted, then saved") << Meanwhile::Deleted << Then::Save << deleted;
        QTest::newRow("id taken, then saved") << Meanwhile::DeletedAndIdTaken << Then::Save << changed;
        QTest::newRow("saved again, then saved") << Meanwhile::SavedAgain << Then::Save << changed;
        // Its total and lines as they were: only the words differ.
        QTest::newRow("narration changed, then saved") << Meanwhile::NarrationChanged << Then::Save << changed;
        QTest::newRow("cancelled, then cancelled") << Meanwhile::Cancelled << Then::Cancel << cancelled;
        QTest::newRow("id taken, then cancelled") << Meanwhile::DeletedAndIdTaken << Then::Cancel << changed;
    }
    void aStaleReceiptIsNeitherWrittenBackNorRemoved()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(Then, then);
        QFETCH(QString, told);
        const qint64 vchId = saveReceipt(company(), receiptFor(company())).vchId;
        FeesReceiptEntry loaded = loadedReceipt(company(), vchId);
        loaded.narration = QStringLiteral("Corrected here");

        const std::unique_ptr<db::Connection> other = m_company.connectAgain();
        const FeesReceiptEntry otherLoaded = loadedReceipt(*other, vchId);
        switch (meanwhile) {
        case Meanwhile::Cancelled:
            removeReceipt(*other, fees::FeesReceiptRemoval::Cancel, toRemove(otherLoaded));
            break;
        case Meanwhile::Deleted:
        case Meanwhile::DeletedAndIdTaken:
            removeReceipt(*other, fees::FeesReceiptRemoval::Cancel, toRemove(otherLoaded));
            removeReceipt(*other, fees::FeesReceiptRemoval::Delete, toRemove(loadedReceipt(*other, vchId)));
            if (meanwhile == Meanwhile::DeletedAndIdTaken)
                QCOMPARE(saveReceipt(*other, receiptFor(*other, Bindu)).vchId, vchId);
            break;
        case Meanwhile::SavedAgain: {
            FeesReceiptEntry edited = otherLoaded;
            edited.lines.removeLast();
            saveReceipt(*other, edited);
            break;
        }
        case Meanwhile::NarrationChanged: {
            FeesReceiptEntry edited = otherLoaded;
            edited.narration = QStringLiteral("Corrected there");
            saveReceipt(*other, edited);
            break;
        }
        }
        const QString before = test::feeBooksSnapshot(company());

        try {
            if (then == Then::Save)
                saveReceipt(company(), loaded);
            else
                removeReceipt(company(), fees::FeesReceiptRemoval::Cancel, toRemove(loaded));
            QFAIL("the stale receipt went through");
        } catch (const FeesReceiptRefused &refused) {
            QCOMPARE(refused.reason(), FeesReceiptRefused::Reason::StoredReceiptChanged);
            QCOMPARE(refused.text(), told);
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceipt WHERE Narration = ?"_qs,
                               {QStringLiteral("Corrected here")}),
                 0);
    }

    // One workstation drops LAB from the joinings of Arun and Bindu while another takes their
    // LAB money, both from what their windows read before: for each student one of the two is
    // refused (LAB stays joined and paid, or is dropped and not paid), and no receipt line is
    // left on a head its joining no longer has.
    void aJoiningDroppingAHeadAndAReceiptPayingItAtOnce()
    {
        const fees::FeesJoinings::Joining joinings[] = {withoutLab(company(), Arun), withoutLab(company(), Bindu)};
        const FeesReceiptEntry receipts[] = {labReceipt(company(), Arun), labReceipt(company(), Bindu)};
        const QStringList errors = test::RunAtOnce(4, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            if (number <= 2)
                saveJoining(*workstation, joinings[number - 1]);
            else
                saveReceipt(*workstation, receipts[number - 3]);
        });
        QCOMPARE(errors.size(), 2);
        for (const QString &error : errors)
            QVERIFY2(error == DuesChanged || error == QString::fromLatin1(fees::FeesJoinings::HasReceiptsText),
                     qPrintable(error));
        QCOMPARE(linesOnDroppedHeads(company()), QStringList());
        for (const qint64 student : {Arun, Bindu}) {
            const qint64 lab = test::countOf(
                company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ? AND FeesID = ?"_qs,
                {student, Lab});
            const qint64 paid = test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceipt WHERE StudentID = ?"_qs,
                                              {student});
            QVERIFY2(
                lab == paid,
                qPrintable(QStringLiteral("student %1: LAB joined %2, receipts %3").arg(student).arg(lab).arg(paid)));
        }
    }

    // The same two saves one after the other, each way round: the receipt listed before LAB was
    // dropped is refused; the joining loaded before LAB was paid is refused, also while the
    // receipt is still being written: its save waits for the receipt's and then sees it.
    void aJoiningAndAReceiptOfTheSameHeadOneAfterTheOther()
    {
        {
            const FeesReceiptEntry listed = labReceipt(company(), Arun);
            saveJoining(company(), withoutLab(company(), Arun));
            QVERIFY_THROWS_EXCEPTION(FeesReceiptRefused, saveReceipt(company(), listed));
        }

        const fees::FeesJoinings::Joining loaded = withoutLab(company(), Bindu);
        QSemaphore receiptWriting;
        QSemaphore joiningStarted;
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            if (number == 1) {
                db::Transaction transaction(*workstation);
                fees::SaveFeesReceipt(transaction, labReceipt(*workstation, Bindu));
                receiptWriting.release();
                joiningStarted.acquire();
                // Long enough for the joining's save to have gone past its look at the receipts,
                // had it not waited for the books.
                QThread::msleep(400);
                transaction.commit();
            } else {
                receiptWriting.acquire();
                joiningStarted.release();
                saveJoining(*workstation, loaded);
            }
        });
        QCOMPARE(errors, QStringList{QString::fromLatin1(fees::FeesJoinings::HasReceiptsText)});
        QCOMPARE(linesOnDroppedHeads(company()), QStringList());
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesJoining WHERE StudentID = ? AND FeesID = ?"_qs,
                               {Bindu, Lab}),
                 1);
    }

    // Two workstations move the same paid amount off June's TUITION at the same moment, from
    // what their windows read: one transfer goes through, the other is refused with the message
    // that asks to load the student again, and June is not left paid less than nothing.
    void twoTransfersOfTheSamePaidAmountAtOnce()
    {
        saveReceipt(company(), receiptFor(company()));
        const fees::FeeTransfers::FeeTransfer transfers[] = {
            test::transfers::transferOf(company(), 1, Tuition, June, Tuition, September, 1000),
            test::transfers::transferOf(company(), 2, Tuition, June, Tuition, September, 1000)};
        QCOMPARE(transfers[0].sourceBalance, 1000.0);
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            test::transfers::saveTransfer(*workstation, transfers[number - 1]);
        });
        QCOMPARE(errors, QStringList{QString::fromLatin1(fees::FeeTransfers::SourceChangedText)});
        QCOMPARE(test::rowCount(company(), u"tblFeeTransfer"_qs), 1);
        QCOMPARE(juneLeftPaid(company()), 0.0);
        QCOMPARE(test::booksDifference(company()), 0.0);

        // Read afresh, what is left moves: nothing of June, so June offers no due any more.
        const fees::FeeTransfers::FeeTransfer again = test::transfers::transferOf(company(), 3, Tuition, June, Tuition,
                                                                                  September, 1000);
        QVERIFY(!again.source.dueChosen());
    }

    // An edit or a deletion of a joining, an extra-fees or opening voucher or a transfer whose
    // document another workstation deleted meanwhile (and perhaps gave its id to another
    // student's), or saved with a change of its own, is refused with its message: the deleted one
    // does not come back, the other's change is not overwritten or removed, and nothing changes.
    void aStaleDocumentIsNotWrittenBack_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<Then>("then");
        const struct
        {
            Document document;
            const char *name;
            const char *its;
        } documents[] = {{Document::Joining, "joining", "joining's"},
                         {Document::ExtraFees, "extra fees", "extra fees'"},
                         {Document::Opening, "opening", "opening's"},
                         {Document::Transfer, "transfer", "transfer's"}};
        for (const auto &[document, name, its] : documents) {
            QTest::addRow("%s deleted", name) << document << Meanwhile::Deleted << Then::Save;
            if (document != Document::Transfer)
                QTest::addRow("%s id taken", its) << document << Meanwhile::DeletedAndIdTaken << Then::Save;
            QTest::addRow("%s changed on another workstation, then saved", name)
                << document << Meanwhile::SavedAgain << Then::Save;
            QTest::addRow("%s changed, then deleted", name) << document << Meanwhile::SavedAgain << Then::Delete;
        }
    }
    void aStaleDocumentIsNotWrittenBack()
    {
        QFETCH(Document, document);
        QFETCH(Meanwhile, meanwhile);
        QFETCH(Then, then);
        const bool idTaken = meanwhile == Meanwhile::DeletedAndIdTaken;
        const bool changedThere = meanwhile == Meanwhile::SavedAgain;
        const std::unique_ptr<db::Connection> other = m_company.connectAgain();
        // Each kind: the document loaded here, deleted there (another student's made there) or
        // loaded, changed and saved there, the stale edit saved or deleted here, and the tables
        // that must not change by it.
        std::function<void()> saveHere;
        std::function<void()> deleteHere;
        QString told;
        QStringList tables;
        switch (document) {
        case Document::Joining: {
            test::joinings::enrol(company(), test::joinings::Chitra);
            fees::FeesJoinings::Joining loaded = withoutLab(company(), Bindu);
            QCOMPARE(loaded.loadedStudentId, Bindu);
            fees::FeesJoinings::Joining there = *fees::FeesJoinings::ReadJoining(*other, loaded.vchId);
            if (changedThere) {
                for (fees::FeesJoinings::JoinedHead &head : there.heads)
                    if (head.feesId == Tuition)
                        head.concessionAmt = 100;
                saveJoining(*other, there);
            } else {
                db::Transaction transaction(*other);
                fees::FeesJoinings::DeleteJoining(transaction, there);
                transaction.commit();
            }
            if (idTaken) {
                QCOMPARE(saveJoining(*other,
                                     test::joinings::generalJoining(test::joinings::Chitra, JoiningDate,
                                                                    {test::joinings::head(Tuition, JoiningDate)})),
                         loaded.vchId);
            }
            saveHere = [this, loaded] { saveJoining(company(), loaded); };
            deleteHere = [this, loaded] {
                db::Transaction transaction(company());
                fees::FeesJoinings::DeleteJoining(transaction, loaded);
                transaction.commit();
            };
            told = QString::fromLatin1(fees::FeesJoinings::JoiningChangedText);
            tables = {u"tblFeesJoining"_qs};
            break;
        }
        case Document::ExtraFees: {
            namespace extra = test::extrafees;
            const qint64 vchId = extra::store(company(), extra::voucherFor(Arun, {extra::line(Library, 300)}));
            fees::ExtraFees::Voucher loaded = fees::ExtraFees::ReadExtraFees(company(), vchId)->voucher;
            QCOMPARE(loaded.loadedStudentId, Arun);
            if (changedThere) {
                fees::ExtraFees::Voucher there = fees::ExtraFees::ReadExtraFees(*other, vchId)->voucher;
                there.lines[0].amount = 320;
                db::Transaction transaction(*other);
                fees::ExtraFees::SaveExtraFees(transaction, there);
                transaction.commit();
            } else {
                db::Transaction transaction(*other);
                fees::ExtraFees::DeleteExtraFees(transaction, vchId, Arun);
                transaction.commit();
            }
            if (idTaken)
                QCOMPARE(extra::store(*other, extra::voucherFor(Bindu, {extra::line(Library, 300)})), vchId);
            loaded.lines[0].amount = 350;
            saveHere = [this, loaded]() mutable {
                db::Transaction transaction(company());
                fees::ExtraFees::SaveExtraFees(transaction, loaded);
                transaction.commit();
            };
            deleteHere = [this, loaded] {
                db::Transaction transaction(company());
                fees::ExtraFees::DeleteExtraFees(transaction, loaded.vchId, loaded.loadedStudentId, loaded.loadedRows);
                transaction.commit();
            };
            told = QString::fromLatin1(fees::ExtraFees::ExtraFeesChangedText);
            tables = {u"tblExtraFees"_qs};
            break;
        }
        case Document::Opening: {
            namespace opening = test::openings;
            const auto store = [](db::Connection &company, qint64 studentId) {
                fees::OpeningDues::Voucher voucher = opening::voucherOf(
                    studentId, {opening::line(Tuition, QDate(2021, 3, 1), 800)});
                db::Transaction transaction(company);
                fees::OpeningDues::SaveOpening(transaction, voucher);
                transaction.commit();
                return voucher.vchId;
            };
            const qint64 vchId = store(company(), Arun);
            fees::OpeningDues::Voucher loaded = fees::OpeningDues::ReadOpening(company(), vchId)->voucher;
            QCOMPARE(loaded.loadedStudentId, Arun);
            {
                fees::OpeningDues::Voucher there = fees::OpeningDues::ReadOpening(*other, vchId)->voucher;
                db::Transaction transaction(*other);
                if (changedThere) {
                    there.lines[0].amount = 850;
                    fees::OpeningDues::SaveOpening(transaction, there);
                } else {
                    fees::OpeningDues::DeleteOpening(transaction, there);
                }
                transaction.commit();
            }
            if (idTaken)
                QCOMPARE(store(*other, Bindu), vchId);
            loaded.lines[0].amount = 900;
            saveHere = [this, loaded]() mutable {
                db::Transaction transaction(company());
                fees::OpeningDues::SaveOpening(transaction, loaded);
                transaction.commit();
            };
            deleteHere = [this, loaded] {
                db::Transaction transaction(company());
                fees::OpeningDues::DeleteOpening(transaction, loaded);
                transaction.commit();
            };
            told = QString::fromLatin1(fees::OpeningDues::OpeningChangedText);
            tables = {u"tblOpening"_qs};
            break;
        }
        case Document::Transfer: {
            saveReceipt(company(), receiptFor(company()));
            const qint64 vchId = test::transfers::saveTransfer(
                company(), test::transfers::transferOf(company(), 1, Tuition, June, Tuition, September, 400));
            fees::FeeTransfers::FeeTransfer loaded = *fees::FeeTransfers::ReadFeeTransfer(company(), vchId);
            QCOMPARE(loaded.loadedStudentId, Arun);
            fees::FeeTransfers::FeeTransfer there = *fees::FeeTransfers::ReadFeeTransfer(*other, vchId);
            if (changedThere) {
                there.amount = 350;
                test::transfers::saveTransfer(*other, there);
            } else {
                db::Transaction transaction(*other);
                fees::FeeTransfers::DeleteFeeTransfer(transaction, there);
                transaction.commit();
            }
            loaded.amount = 300;
            saveHere = [this, loaded] { test::transfers::saveTransfer(company(), loaded); };
            deleteHere = [this, loaded] {
                db::Transaction transaction(company());
                fees::FeeTransfers::DeleteFeeTransfer(transaction, loaded);
                transaction.commit();
            };
            told = QString::fromLatin1(fees::FeeTransfers::TransferChangedText);
            tables = {u"tblFeeTransfer"_qs};
            break;
        }
        }
        QStringList queries;
        for (const QString &table : tables)
            queries << QStringLiteral("SELECT * FROM %1 ORDER BY VchID").arg(table);
        const QString before = test::feeBooksSnapshot(company()) + test::tablesSnapshot(company(), queries);

        try {
            if (then == Then::Save)
                saveHere();
            else
                deleteHere();
            QFAIL("the stale document was saved or deleted");
        } catch (const fees::FeeDocumentChanged &changed) {
            QCOMPARE(changed.text(), told);
        }
        QCOMPARE(test::feeBooksSnapshot(company()) + test::tablesSnapshot(company(), queries), before);
    }
};

TAVRIN_REGISTER_TEST(FeesStaleSavesTest)
#include "tst_feesstalesaves.moc"
