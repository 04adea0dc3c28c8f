/*
 * Exercises the ledger master's storage against a real company database: numbering, read-back, the
 * unique alias, the picture and the check for postings. The helpers build a small supplier record
 * and save it in a committed transaction, and the tests then read through the same connection,
 * either with the ledger functions or with plain SQL where the stored column itself matters. The
 * fixture owns that company, so a connection taken from it is good only until tearDown. Writes
 * count only once their transaction is committed, and the refusal and picture tests rely on this.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/Ledgers.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::vouchertypes::Ledgers;

namespace {

// A fixed day, so the stored entry date can be compared with a known value rather than with the
// day the test runs.
const QDate Entered(2024, 6, 3);

// The id is left at its default, which makes a save create a new ledger; a test that wants an edit
// sets the id itself or starts from a record read back. Group name and group id are set as a pair
// and must name the same group.
LedgerRecord ledger(const QString &name, const QString &alias)
{
    LedgerRecord record;
    record.name = name;
    record.alias = alias;
    record.groupName = QString::fromLatin1(SupplierGroupName);
    record.accountGroupId = SupplierGroupId;
    return record;
}

// Returns the id the ledger was stored under, new or existing. When SaveLedger throws, the commit
// is not reached and the exception goes on to the caller, with nothing of the save kept.
qint64 save(db::Connection &company, const LedgerRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveLedger(transaction, record, Entered);
    transaction.commit();
    return id;
}

// Reads the first value of a query as an integer, so it serves for ids as well as for counts. A
// null value comes out as 0.
qint64 count(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    return company.scalar(sql, params).toLongLong();
}

} // namespace

class LedgersTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override { fixture = std::make_unique<test::ShellFixture>(); }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // A new ledger takes the largest id plus one, whatever range the largest one lies in,
    // and 1 in an empty table; the proposal shown beforehand is the same number.
    void newLedgersTakeTheLargestIdPlusOne_data()
    {
        QTest::addColumn<QList<qint64>>("existing"); // the ledgers left, empty for none
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty table") << QList<qint64>{} << qint64(1);
        QTest::newRow("only the model's ledgers") << QList<qint64>{1, 3, 101} << qint64(102);
        QTest::newRow("a gap below the largest") << QList<qint64>{1, 3, 500} << qint64(501);
    }
    void newLedgersTakeTheLargestIdPlusOne()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(qint64, expected);
        db::Connection &company = fixture->company();
        // The company comes with ledgers of its own, so they are removed first; otherwise the
        // largest id would not be the one the data row sets up. With 1, 3 and 500 left the answer
        // is 501, not the free 2 or 4.
        company.execute(QStringLiteral("DELETE FROM tblLedger"));
        for (qint64 id : existing)
            company.execute(QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName) VALUES (?, ?, ?)"),
                            {id, QStringLiteral("L%1").arg(id), QStringLiteral("L%1").arg(id)});

        // The proposal has to be read before the save, because the save itself raises the largest
        // id and the next proposal with it.
        QCOMPARE(ProposedLedgerId(company), expected);
        QCOMPARE(save(company, ledger(QStringLiteral("NEW"), QStringLiteral("NEW"))), expected);
        // Looks the row up by alias, so the number is checked in the table and not just in what
        // the save returned.
        QCOMPARE(count(company, QStringLiteral("SELECT LID FROM tblLedger WHERE LAliasName = 'NEW'")), expected);
    }

    // Every column the window writes reads back as written, quotes kept as typed; the entry
    // date is the working date of the creation and an edit neither renumbers nor redates it.
    void ledgerReadsBackAsSavedAndKeepsItsIdOnEdit()
    {
        db::Connection &company = fixture->company();
        LedgerRecord record = ledger(QStringLiteral("O'BRIEN TRADERS"), QStringLiteral("O'BRIEN"));
        record.type = QStringLiteral("CR");
        record.opBalance = 120.456;
        record.address = QStringLiteral("1 Main St\nTown");
        record.creditDays = 30;
        record.phone = QStringLiteral("0471 22");
        record.fax = QStringLiteral("TIN'9");
        record.email = QStringLiteral("a@b.c");
        record.targetAmt = 5000;
        record.area = QStringLiteral("None");
        record.areaId = 0; // no area chosen is area 1
        record.active = false;
        record.notes = QStringLiteral("n");
        record.currencyId = 2;
        record.discPer = 5;
        record.bank = true;
        record.billWise = true;
        record.mobileNo = QStringLiteral("98");
        record.tdsPer = 1.5;
        const qint64 id = save(company, record);

        // QVERIFY leaves the test when nothing was read, so the comparisons below never
        // dereference an empty optional.
        std::optional<LedgerRecord> read = ReadLedger(company, id);
        QVERIFY(read);
        QCOMPARE(read->id, id);
        QCOMPARE(read->name, record.name);
        QCOMPARE(read->alias, record.alias);
        QCOMPARE(read->groupName, QStringLiteral("SUPPLIER"));
        QCOMPARE(read->accountGroupId, SupplierGroupId);
        QCOMPARE(read->type, QStringLiteral("CR"));
        // The balance is kept at two decimals: 120.456 goes in and 120.46 comes back.
        QCOMPARE(read->opBalance, 120.46);
        QCOMPARE(read->address, record.address);
        QCOMPARE(read->creditDays, 30);
        QCOMPARE(read->phone, record.phone);
        QCOMPARE(read->fax, record.fax);
        QCOMPARE(read->email, record.email);
        QCOMPARE(read->targetAmt, 5000.0);
        QCOMPARE(read->areaId, qint64(1));
        QCOMPARE(read->active, false);
        QCOMPARE(read->currencyId, qint64(2));
        QCOMPARE(read->discPer, 5.0);
        QCOMPARE(read->bank, true);
        QCOMPARE(read->billWise, true);
        QCOMPARE(read->mobileNo, record.mobileNo);
        QCOMPARE(read->tdsPer, 1.5);
        QCOMPARE(company.query(QStringLiteral("SELECT EntryDate FROM tblLedger WHERE LID = ?"), {id})
                     .date(QStringLiteral("EntryDate")),
                 Entered);

        // The copy carries the id that was read, and that is what turns the next save into an edit
        // of the same row.
        LedgerRecord edited = *read;
        edited.name = QStringLiteral("RENAMED");
        db::Transaction transaction(company);
        // Called directly because save() passes the fixed entry date; a different day is needed
        // here, or a redated ledger would look the same as an untouched one.
        QCOMPARE(SaveLedger(transaction, edited, QDate(2030, 1, 1)), id);
        transaction.commit();
        QCOMPARE(ReadLedger(company, id)->name, QStringLiteral("RENAMED"));
        QCOMPARE(company.query(QStringLiteral("SELECT EntryDate FROM tblLedger WHERE LID = ?"), {id})
                     .date(QStringLiteral("EntryDate")),
                 Entered);
        // One row under the id shows that the edit changed the ledger in place.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger WHERE LID = ?"), {id}), 1);
        QVERIFY(!ReadLedger(company, 9999));
    }

    // A second ledger with an alias already taken is refused by the database as a unique
    // key, new or edited, and nothing of it is written.
    void aSecondLedgerWithTheSameAliasIsRefused()
    {
        db::Connection &company = fixture->company();
        const qint64 first = save(company, ledger(QStringLiteral("FIRST"), QStringLiteral("DUP")));
        const qint64 other = save(company, ledger(QStringLiteral("OTHER"), QStringLiteral("OTHER")));
        const qint64 before = count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger"));

        // Id 0 takes the path of a new ledger and the other id that of an edit, so the same clash
        // is tried on both.
        for (qint64 id : {qint64(0), other}) {
            LedgerRecord clash = ledger(QStringLiteral("SECOND"), QStringLiteral("DUP"));
            clash.id = id;
            try {
                save(company, clash);
                QFAIL("the alias was taken twice");
            } catch (const db::DbError &error) {
                // Only a database error is caught here, and its kind must be the unique key;
                // another kind of database error fails the comparison.
                QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
            }
        }
        // The count was taken after both ledgers were saved, so it shows that the refused new one
        // left no row. The alias read next covers the refused edit, which would not change the
        // count.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblLedger")), before);
        QCOMPARE(ReadLedger(company, other)->alias, QStringLiteral("OTHER"));
        QCOMPARE(ReadLedger(company, first)->name, QStringLiteral("FIRST"));
    }

    // The picture is kept in the database under the ledger: stored, replaced in the one row
    // the ledger has, and gone with the save's transaction when the save fails.
    void pictureIsKeptWithTheLedgersSave()
    {
        db::Connection &company = fixture->company();
        const qint64 id = save(company, ledger(QStringLiteral("PIC"), QStringLiteral("PIC'S")));
        QVERIFY(ReadLedgerPicture(company, id).isEmpty());

        // The length is given because the data holds a zero byte: the 16 bytes would otherwise end
        // at that zero, after the first 10, and a picture cut short in storage would go unnoticed.
        const QByteArray first("\x89PNG first\0bytes", 16);
        {
            db::Transaction transaction(company);
            StoreLedgerPicture(transaction, id, QStringLiteral("PIC'S"), first);
            transaction.commit();
        }
        QCOMPARE(ReadLedgerPicture(company, id), first);

        {
            // The block matters: the transaction ends with it, so the read below sees the state
            // after the uncommitted write was dropped.
            db::Transaction transaction(company);
            StoreLedgerPicture(transaction, id, QStringLiteral("PIC'S"), QByteArray("second"));
            // Not committed: a save that fails after storing the picture keeps the old one.
        }
        QCOMPARE(ReadLedgerPicture(company, id), first);

        {
            db::Transaction transaction(company);
            StoreLedgerPicture(transaction, id, QStringLiteral("PIC'S"), QByteArray("second"));
            transaction.commit();
        }
        QCOMPARE(ReadLedgerPicture(company, id), QByteArray("second"));
        // Two committed stores leave one row, so the second replaced the first instead of adding
        // to it.
        QCOMPARE(count(company, QStringLiteral("SELECT COUNT(*) FROM tblImageData WHERE TemplateID = ?"), {id}), 1);
        QCOMPARE(company.scalar(QStringLiteral("SELECT ImageName FROM tblImageData WHERE TemplateID = ?"), {id}),
                 QVariant(QStringLiteral("PIC'S")));
    }

    // Only lines of other voucher types than the openings count as the ledger being in use.
    void postingsBeyondTheOpenings()
    {
        db::Connection &company = fixture->company();
        const qint64 id = save(company, ledger(QStringLiteral("USED"), QStringLiteral("USED")));
        // Posts 10 to the debit of the ledger and commits. Only the voucher type differs between
        // calls, so a change in the answer can come from nothing else.
        auto post = [&](qint64 vchTypeId) {
            db::Transaction transaction(company);
            vouchertypes::mdlAccounts::VoucherPosting posting;
            posting.vchTypeId = vchTypeId;
            posting.date = Entered;
            posting.drLid = id;
            posting.particulars = QStringLiteral("7");
            posting.amount = 10;
            vouchertypes::mdlAccounts::PostVoucher(transaction, posting);
            transaction.commit();
        };
        QVERIFY(!HasPostingsBeyondOpenings(company, id));
        post(vouchertypes::mdlAccounts::OpeningVchTypeID);
        QVERIFY(!HasPostingsBeyondOpenings(company, id));
        // The opening posting is still there, so one line of another type beside it is enough to
        // count as use.
        post(20);
        QVERIFY(HasPostingsBeyondOpenings(company, id));
    }
};

TAVRIN_REGISTER_TEST(LedgersTest)

#include "tst_ledgers.moc"
