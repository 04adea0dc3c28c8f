/*
 * Saves fee heads into a newly created company and reads back both tables a save writes: tblFees
 * for the head and tblLedger for its income ledger. The helpers build a record, save it in a
 * committed transaction, or insert rows by hand where a case needs a state no save would leave. A
 * save returns the ids of the head and its ledger, and a test that goes on to edit passes both
 * back in the next record. Each test makes its own install and company, so no rows carry over and
 * ids can be checked as exact numbers.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "fees/FeeHeads.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <algorithm>
#include <QTest>
#include <QThread>

using namespace tavrin;
using namespace tavrin::fees::FeeHeads;

namespace {

// An id of 0 asks the save for a new head, and a ledgerId of 0 says the head has no ledger yet. To
// edit, pass both ids of the stored head. Fields not set here keep the record's own defaults.
FeeHeadRecord head(const QString &name, qint64 id = 0, qint64 ledgerId = 0)
{
    FeeHeadRecord record;
    record.id = id;
    record.name = name;
    record.group = QStringLiteral("SCHOOL FEES");
    record.collectionPeriod = QStringLiteral("Monthly");
    record.ledgerId = ledgerId;
    record.costCentreId = 1;
    return record;
}

// Saves and commits in one step. If the save throws, the commit is skipped and the transaction
// ends without one, which is why the refusal tests can count rows afterwards and expect no change.
SavedFeeHead saved(db::Connection &company, const FeeHeadRecord &record)
{
    db::Transaction transaction(company);
    const SavedFeeHead result = SaveFeeHead(transaction, record);
    transaction.commit();
    return result;
}

db::Recordset ledger(db::Connection &company, qint64 id)
{
    return company.query(QStringLiteral("SELECT * FROM tblLedger WHERE LID = ?"), {id});
}

// Takes row 0 without checking that there is one, so ask for a ledger the test expects to exist.
QVariant ledgerValue(db::Connection &company, qint64 id, const QString &column)
{
    return ledger(company, id).value(0, column);
}

// Reads the link from tblFees itself, so that the ledger id a save returns can be compared with
// the one it stored.
qint64 headsLedger(db::Connection &company, qint64 headId)
{
    return company.scalar(QStringLiteral("SELECT LedgerID FROM tblFees WHERE FeesID = ?"), {headId}).toLongLong();
}

// Inserts past SaveFeeHead, so the id is the caller's choice and no income ledger comes with the
// head. The group can be a null QVariant, for a head that has none.
void addHead(db::Connection &company, qint64 id, const QString &name, const QVariant &group = QStringLiteral("X"))
{
    company.execute(QStringLiteral("INSERT INTO tblFees (FeesID, FeesName, Feesgroup, LedgerID) VALUES (?, ?, ?, 0)"),
                    {id, name, group});
}

// Account group 9 differs from the 7 expected on a saved head's ledger, so a later check of the
// group shows that the save wrote it.
void addLedger(db::Connection &company, qint64 id, const QString &name)
{
    company.execute(
        QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName, AccountGroupID) VALUES (?, ?, ?, 9)"),
        {id, name, name});
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name. The QFETCH names and
// types must match the addColumn calls there, or the row fails when it runs.
class FeeHeadsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Ids below 21 and ledgers up to 102 are never given, whatever the tables hold.
    void newHeadsAreNumberedFrom21AndTheirLedgersFrom103_data()
    {
        QTest::addColumn<QList<qint64>>("heads");
        QTest::addColumn<QList<qint64>>("ledgers");
        QTest::addColumn<qint64>("headId");
        QTest::addColumn<qint64>("ledgerId");
        // Counting on from head 1 would give 2; the expected 21 comes from the lower bound.
        QTest::newRow("head 1 and the base ledgers only")
            << QList<qint64>{} << QList<qint64>{} << qint64(21) << qint64(103);
        // The highest reserved ids are taken, where both rules meet: 20 + 1 is 21 and 102 + 1 is
        // 103.
        QTest::newRow("reserved ids in use") << QList<qint64>{7, 20} << QList<qint64>{102} << qint64(21) << qint64(103);
        // The next id follows the highest in use, 34 to 35 and 140 to 141. The free ids 22 to 33
        // are not filled.
        QTest::newRow("above the reserved ids")
            << QList<qint64>{7, 21, 34} << QList<qint64>{140} << qint64(35) << qint64(141);
    }
    void newHeadsAreNumberedFrom21AndTheirLedgersFrom103()
    {
        QFETCH(QList<qint64>, heads);
        QFETCH(QList<qint64>, ledgers);
        QFETCH(qint64, headId);
        QFETCH(qint64, ledgerId);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHIDS"));
        // These rows have to go in by hand, since a save would choose the ids itself and could not
        // produce a head 7 or a ledger 102.
        for (qint64 id : heads)
            addHead(*company, id, QStringLiteral("HEAD %1").arg(id));
        for (qint64 id : ledgers)
            addLedger(*company, id, QStringLiteral("LEDGER %1").arg(id));

        const SavedFeeHead first = saved(*company, head(QStringLiteral("Tuition Fees")));
        QCOMPARE(first.id, headId);
        QCOMPARE(first.ledgerId, ledgerId);
        QCOMPARE(headsLedger(*company, headId), ledgerId);
        // The second save counts on from the rows of the first; in the last data row it gets head
        // 36 and ledger 142.
        const SavedFeeHead second = saved(*company, head(QStringLiteral("Lab Fees")));
        QCOMPARE(second.id, headId + 1);
        QCOMPARE(second.ledgerId, ledgerId + 1);
    }

    // Every column of the head as given, the name trimmed and the amounts at the company's
    // decimals; the income ledger in "Direct Income" with the columns of a new ledger.
    void newHeadAndItsIncomeLedgerAreWrittenWhole()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHROW"));
        FeeHeadRecord record = head(QStringLiteral("  St. Mary's Tuition "));
        record.group = QStringLiteral("PTA");
        record.collectionPeriod = QStringLiteral("First Time");
        record.fineChargeable = true;
        // With two decimals, 10.005 lies halfway and is expected to go up to 10.01, while 2.499
        // becomes 2.5.
        record.amount = 10.005;
        record.gracePeriod = 12;
        record.fine = 2.499;
        record.sortOrder = 4;
        record.defaultYes = false;
        record.showInPrint = true;
        record.costCentreId = 3;
        const SavedFeeHead stored = saved(*company, record);

        const std::optional<FeeHeadRecord> read = ReadFeeHead(*company, stored.id);
        QVERIFY(read);
        QCOMPARE(read->name, QStringLiteral("St. Mary's Tuition"));
        QCOMPARE(read->group, QStringLiteral("PTA"));
        QCOMPARE(read->collectionPeriod, QStringLiteral("First Time"));
        QVERIFY(read->fineChargeable);
        QCOMPARE(read->amount, 10.01);
        QCOMPARE(read->gracePeriod, 12);
        QCOMPARE(read->fine, 2.5);
        QCOMPARE(read->sortOrder, 4);
        QCOMPARE(read->ledgerId, stored.ledgerId);
        QVERIFY(!read->defaultYes);
        QVERIFY(read->showInPrint);
        QCOMPARE(read->costCentreId, qint64(3));
        // An id that no head has reads back as an empty optional, not as a blank record.
        QVERIFY(!ReadFeeHead(*company, stored.id + 1));

        const db::Recordset row = ledger(*company, stored.ledgerId);
        QCOMPARE(row.recordCount(), 1);
        const QList<std::pair<QString, QVariant>> expected{
            {QStringLiteral("LName"), QStringLiteral("St. Mary's Tuition")},
            {QStringLiteral("LAliasName"), QStringLiteral("St. Mary's Tuition")},
            {QStringLiteral("GroupName"), QStringLiteral("Direct Income")},
            {QStringLiteral("AccountGroupID"), 7},
            {QStringLiteral("Type"), QStringLiteral("DR")},
            {QStringLiteral("OpBalance"), 0},
            {QStringLiteral("CreditDays"), 0},
            {QStringLiteral("Address"), QString()},
            {QStringLiteral("MobileNo"), QString()},
            {QStringLiteral("ACTIVESTATUS"), 1},
            {QStringLiteral("CurrencyID"), 1},
            {QStringLiteral("AreaID"), 0},
            {QStringLiteral("BlnBank"), 0},
            {QStringLiteral("blnBillWise"), 0},
        };
        // Both sides are compared as text, so 7 matches whether the column arrives as an int or a
        // wider integer. It also means that NULL and an empty string count as equal here. The
        // column name is the failure message because the loop would not show which one differed.
        for (const auto &[column, value] : expected)
            QVERIFY2(row.value(0, column).toString() == value.toString(), qPrintable(column));
    }

    // Head 1 came without a ledger in older companies, or with a base ledger not its own.
    void headOneGetsALedgerOfItsOwn_data()
    {
        QTest::addColumn<qint64>("headId");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<bool>("kept");
        // A stored ledger of 0 is replaced for either head. Ledger 30 is replaced for head 1 but
        // kept for head 21, and head 1 keeps 50 as well as 120, which lies above the base ledgers.
        QTest::newRow("head 1 without a ledger") << qint64(1) << qint64(0) << false;
        QTest::newRow("head 1 on a base ledger") << qint64(1) << qint64(30) << false;
        QTest::newRow("head 1 on the bus fees ledger") << qint64(1) << qint64(50) << true;
        QTest::newRow("head 1 on a ledger given to it") << qint64(1) << qint64(120) << true;
        QTest::newRow("another head without a ledger") << qint64(21) << qint64(0) << false;
        QTest::newRow("another head on a base ledger") << qint64(21) << qint64(30) << true;
    }
    void headOneGetsALedgerOfItsOwn()
    {
        QFETCH(qint64, headId);
        QFETCH(qint64, stored);
        QFETCH(bool, kept);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHONE"));
        // The company already comes with the head BusFeesHeadId, so a row is inserted just for the
        // other id.
        if (headId != BusFeesHeadId)
            addHead(*company, headId, QStringLiteral("TUITION"));
        // Ledgers 30 and 50 come with the company and 0 means none, which leaves 120 as the one
        // that must be added.
        if (stored > LastBaseLedgerId)
            addLedger(*company, stored, QStringLiteral("OLD NAME"));
        // Sets the starting link for both kinds of head: the company's own head has whatever it
        // came with, and an inserted one has 0.
        company->execute(QStringLiteral("UPDATE tblFees SET LedgerID = ? WHERE FeesID = ?"), {stored, headId});
        // Counted after the setup, so the difference checked below is due to the two saves alone.
        const qint64 ledgers = test::rowCount(*company, QStringLiteral("tblLedger"));

        const SavedFeeHead first = saved(*company, head(QStringLiteral("SCHOOL BUS"), headId, stored));
        QCOMPARE(first.id, headId);
        // No replaced case has a ledger above 102 in its company, so the new ledger is the first
        // one given, 103.
        if (kept)
            QCOMPARE(first.ledgerId, stored);
        else
            QCOMPARE(first.ledgerId, qint64(103));
        QCOMPARE(headsLedger(*company, headId), first.ledgerId);
        // Holds for a kept ledger too: with head 21 on base ledger 30, that ledger itself takes
        // the head's name and moves to the income group.
        QCOMPARE(ledgerValue(*company, first.ledgerId, QStringLiteral("LName")).toString(),
                 QStringLiteral("SCHOOL BUS"));
        QCOMPARE(ledgerValue(*company, first.ledgerId, QStringLiteral("AccountGroupID")).toLongLong(), IncomeGroupId);

        // Saved again as the window loads it: the same ledger is rewritten, none is added.
        const SavedFeeHead again = saved(*company, head(QStringLiteral("BUS TRANSPORT"), headId, first.ledgerId));
        QCOMPARE(again.ledgerId, first.ledgerId);
        // The one extra ledger in the replaced cases is from the first save.
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblLedger")), ledgers + (kept ? 0 : 1));
        QCOMPARE(ledgerValue(*company, first.ledgerId, QStringLiteral("LAliasName")).toString(),
                 QStringLiteral("BUS TRANSPORT"));
        // A rewritten ledger takes the columns of an update.
        QCOMPARE(ledgerValue(*company, first.ledgerId, QStringLiteral("AreaID")).toLongLong(), 1);
        // A newly inserted ledger has 0 in AreaID and BlnBank, so the 1 in both shows that the
        // existing row was updated.
        QCOMPARE(ledgerValue(*company, first.ledgerId, QStringLiteral("BlnBank")).toLongLong(), 1);
    }

    // The head and its ledger are renamed in the caller's transaction: rolled back, neither is.
    void renameReachesTheLedgerInTheSameTransaction()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHNAME"));
        const SavedFeeHead stored = saved(*company, head(QStringLiteral("Tuition")));
        const FeeHeadRecord renamed = head(QStringLiteral("  Tuition Fees  "), stored.id, stored.ledgerId);
        {
            // The block ends without a commit, and the transaction's destructor rolls the save
            // back. The checks that follow need that to have happened, so they must stay outside
            // the block.
            db::Transaction transaction(*company);
            SaveFeeHead(transaction, renamed);
        }
        QCOMPARE(ReadFeeHead(*company, stored.id)->name, QStringLiteral("Tuition"));
        QCOMPARE(ledgerValue(*company, stored.ledgerId, QStringLiteral("LName")).toString(), QStringLiteral("Tuition"));

        saved(*company, renamed);
        QCOMPARE(ReadFeeHead(*company, stored.id)->name, QStringLiteral("Tuition Fees"));
        QCOMPARE(ledgerValue(*company, stored.ledgerId, QStringLiteral("LName")).toString(),
                 QStringLiteral("Tuition Fees"));
        QCOMPARE(ledgerValue(*company, stored.ledgerId, QStringLiteral("LAliasName")).toString(),
                 QStringLiteral("Tuition Fees"));
    }

    // Removed meanwhile (another workstation, a repair): written again under the same id.
    void aRowThatIsGoneIsWrittenAgain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("the ledger") << QStringLiteral("tblLedger") << QStringLiteral("LID");
        QTest::newRow("the head") << QStringLiteral("tblFees") << QStringLiteral("FeesID");
    }
    void aRowThatIsGoneIsWrittenAgain()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHGONE"));
        const SavedFeeHead stored = saved(*company, head(QStringLiteral("Tuition")));
        // The ids of the head and its ledger differ, 21 and 103 here, so the one to delete by
        // depends on the table.
        const qint64 id = table == QLatin1String("tblFees") ? stored.id : stored.ledgerId;
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the data row; the id is bound.
        company->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {id});

        // The record still carries both old ids, as a window opened before the deletion would. The
        // save has to insert the lost row under its old id, not take the next free one, or the
        // other row's link would no longer fit.
        const SavedFeeHead again = saved(*company, head(QStringLiteral("Tuition Fees"), stored.id, stored.ledgerId));
        QCOMPARE(again.id, stored.id);
        QCOMPARE(again.ledgerId, stored.ledgerId);
        QCOMPARE(ReadFeeHead(*company, stored.id)->name, QStringLiteral("Tuition Fees"));
        QCOMPARE(ReadFeeHead(*company, stored.id)->ledgerId, stored.ledgerId);
        QCOMPARE(ledgerValue(*company, stored.ledgerId, QStringLiteral("LName")).toString(),
                 QStringLiteral("Tuition Fees"));
        // The two are the company's own head and this one; a third would mean that the save had
        // added a head instead of restoring it.
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblFees")), qint64(2));
    }

    // Names that differ only in case or in spaces around them are the same head.
    void aNameAnotherHeadHasIsRefused_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::newRow("new, other case") << false << QStringLiteral("Bus Fees");
        QTest::newRow("new, spaces around") << false << QStringLiteral(" BUS FEES ");
        QTest::newRow("renamed, other case") << true << QStringLiteral("bus fees");
    }
    void aNameAnotherHeadHasIsRefused()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHDUP"));
        const SavedFeeHead tuition = saved(*company, head(QStringLiteral("Tuition")));
        const qint64 heads = test::rowCount(*company, QStringLiteral("tblFees"));
        const qint64 ledgers = test::rowCount(*company, QStringLiteral("tblLedger"));

        const FeeHeadRecord record = editing ? head(name, tuition.id, tuition.ledgerId) : head(name);
        // Starts as Unknown so that a save that throws nothing fails the comparison below.
        db::ErrorKind kind = db::ErrorKind::Unknown;
        try {
            saved(*company, record);
        } catch (const db::DbError &error) {
            kind = error.kind();
        }
        QCOMPARE(kind, db::ErrorKind::UniqueViolation);
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblFees")), heads);
        // A refused new head must not leave an income ledger behind, whichever of the two rows the
        // save writes first.
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblLedger")), ledgers);
        QCOMPARE(ReadFeeHead(*company, tuition.id)->name, QStringLiteral("Tuition"));
        // In the editing case the ledger keeps its name along with the head.
        QCOMPARE(ledgerValue(*company, tuition.ledgerId, QStringLiteral("LName")).toString(),
                 QStringLiteral("Tuition"));
    }

    // A ledger of the accounts may hold the name already: told as the ledger's, and the head
    // is not written without its ledger.
    void aLedgerHoldingTheNameRefusesTheHead_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new head") << false;
        QTest::newRow("renamed head") << true;
    }
    void aLedgerHoldingTheNameRefusesTheHead()
    {
        QFETCH(bool, editing);
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHLEDG"));
        // The capitals differ from the "Donation" saved below, so the clash has to be found
        // regardless of case. With 200 in use, the ledger of Tuition becomes 201.
        addLedger(*company, 200, QStringLiteral("DONATION"));
        const SavedFeeHead tuition = saved(*company, head(QStringLiteral("Tuition")));
        const qint64 heads = test::rowCount(*company, QStringLiteral("tblFees"));

        const FeeHeadRecord record = editing ? head(QStringLiteral("Donation"), tuition.id, tuition.ledgerId)
                                             : head(QStringLiteral("Donation"));
        // A name held by another head surfaces as a DbError of kind UniqueViolation; one held by a
        // ledger has to arrive as IncomeLedgerNameTaken, with the name as entered in its text.
        const auto told = test::thrown<IncomeLedgerNameTaken>([&] { saved(*company, record); });
        QVERIFY(told);
        QVERIFY2(told->text.contains(QStringLiteral("Donation")), qPrintable(told->text));
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblFees")), heads);
        QCOMPARE(ReadFeeHead(*company, tuition.id)->name, QStringLiteral("Tuition"));
    }

    // The groups in use once each, whatever their case, the usual four last in their order.
    void groupsOfferedAreThoseInUseThenTheUsualOnes()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("FHGRP"));
        // Transport is inserted before Arts and twice, to show both the sorting and the merging.
        // The "pta" of head D merges into the usual PTA and takes its spelling and place. Heads E
        // and F, with a blank and a null group, add no entry.
        addHead(*company, 21, QStringLiteral("A"), QStringLiteral("Transport"));
        addHead(*company, 22, QStringLiteral("B"), QStringLiteral("Arts"));
        addHead(*company, 23, QStringLiteral("C"), QStringLiteral("Transport"));
        addHead(*company, 24, QStringLiteral("D"), QStringLiteral("pta"));
        addHead(*company, 25, QStringLiteral("E"), QString());
        addHead(*company, 26, QStringLiteral("F"), QVariant());

        QStringList texts;
        for (const shell::PickEntry &entry : FeeGroupList(*company))
            texts.append(entry.text);
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("Arts"), QStringLiteral("Transport"), QStringLiteral("SCHOOL FEES"),
                              QStringLiteral("PTA"), QStringLiteral("BUILDING FUND"), QStringLiteral("<Other>")}));
    }

    // Workstations creating heads together never share a head id or a ledger id.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        test::TestInstall install;
        const QString catalog = QStringLiteral("FHRACE");
        auto company = install.createModelCompany(catalog);
        constexpr int Workstations = 6;
        constexpr int HeadsEach = 5;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Each worker opens a connection of its own, so the saves compete in the database as
            // those of separate machines do.
            db::Connection own(install.address(), catalog, install.credentials());
            own.open();
            for (int n = 0; n < HeadsEach; ++n) {
                // One transaction per head. The pause sits between save and commit, so the ids
                // just taken are still uncommitted while other workers ask for theirs. The names
                // are distinct, so no save can be refused for its name.
                db::Transaction transaction(own);
                SaveFeeHead(transaction, head(QStringLiteral("HEAD %1-%2").arg(number).arg(n)));
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        // Failures in the workers come back as texts, so an id clash that made a save throw is
        // reported here, before the rows are looked at.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        // The inner join drops a head whose ledger is missing, which then shows in the count. The
        // bound of 20 leaves out the head the company came with.
        const db::Recordset rows = company->query(QStringLiteral(
            "SELECT f.FeesID, f.LedgerID, l.LName, f.FeesName FROM tblFees f JOIN tblLedger l ON l.LID = f.LedgerID "
            "WHERE f.FeesID > 20 ORDER BY f.FeesID"));
        constexpr int Heads = Workstations * HeadsEach;
        QCOMPARE(rows.recordCount(), Heads);
        QSet<qint64> ledgerIds;
        for (int row = 0; row < Heads; ++row) {
            // The 30 heads must fill 21 to 50 without a gap, not merely have different ids.
            QCOMPARE(rows.value(row, QStringLiteral("FeesID")).toLongLong(), qint64(21 + row));
            // If two saves had mixed up their ledgers, a head would be joined to a ledger with
            // another head's name.
            QCOMPARE(rows.value(row, QStringLiteral("LName")), rows.value(row, QStringLiteral("FeesName")));
            ledgerIds.insert(rows.value(row, QStringLiteral("LedgerID")).toLongLong());
        }
        // Thirty different ids with a lowest of 103 and a highest of 103 + 30 - 1 = 132 can only
        // be that whole range. Which head got which ledger id is left open, since that depends on
        // how the saves interleave.
        QCOMPARE(ledgerIds.size(), Heads);
        QCOMPARE(*std::min_element(ledgerIds.begin(), ledgerIds.end()), qint64(103));
        QCOMPARE(*std::max_element(ledgerIds.begin(), ledgerIds.end()), qint64(103 + Heads - 1));
    }
};

TAVRIN_REGISTER_TEST(FeeHeadsTest)

#include "tst_feeheads.moc"
