/*
 * Tests the writing, removing, checking and reading of voucher rows against a company database. A
 * posting becomes two rows in tblVoucher, one for each ledger, that share a MainID; a document is
 * all the rows with the same voucher type and particulars. A save posts inside a transaction,
 * checks the document's balance and commits; an exception on the way skips the commit, and the
 * tests then count what is left. The amount format is a global setting that shapes both posted
 * amounts and the balance text, so tests that vary the decimals set it themselves.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/BillWise.h"
#include "vouchertypes/PostingRefused.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace tavrin;
using namespace tavrin::vouchertypes;
using namespace tavrin::vouchertypes::mdlAccounts;

namespace {

// Voucher type ids. Together with the particulars, which hold the document's number as text, one
// of these names a document.
constexpr qint64 Receipt = 7;
constexpr qint64 Payment = 8;
constexpr qint64 Journal = 10;
constexpr qint64 FeeTransfer = 50;
// Ledger ids. The tests also use 53 and 61 as further ledgers by number, and 0 for the other side
// of an opening.
constexpr qint64 Cash = 3;
constexpr qint64 ProfitAndLoss = 30;
constexpr qint64 TransferLedger = 52;

// Fills in the date and narration, so a test states only what it is about. dr is the ledger
// debited and cr the one credited, also when the amount is negative. The default date matters to
// ledgerBalanceAsOn, where one receipt relies on falling on the 10th.
VoucherPosting posting(qint64 vchTypeId, const QString &particulars, qint64 dr, qint64 cr, double amount,
                       const QDate &date = QDate(2026, 4, 10))
{
    VoucherPosting p;
    p.vchTypeId = vchTypeId;
    p.particulars = particulars;
    p.drLid = dr;
    p.crLid = cr;
    p.amount = amount;
    p.date = date;
    p.narration = QStringLiteral("R-") + particulars;
    return p;
}

// What a saving window does: its postings, then the balance check, in one transaction.
void saveDocument(db::Connection &company, const QList<VoucherPosting> &postings)
{
    // Leaving by an exception skips the commit, and the transaction then takes back what was
    // written in it; the tests of failed saves rest on this.
    db::Transaction transaction(company);
    for (const VoucherPosting &p : postings)
        PostVoucher(transaction, p);
    // Only the first posting's document is checked, so a list is expected to hold one document.
    // refusedPostingFailsTheSave mixes two, but there the exception comes before this step. An
    // empty list has no document to check.
    if (!postings.isEmpty())
        CheckVoucherBalance(transaction, postings.first().vchTypeId, postings.first().particulars);
    transaction.commit();
}

// The condition is pasted into the statement, so it must be fixed text from the test; values go
// through params. The default is true for every row and counts the whole table.
qint64 count(db::Connection &company, const QString &where = QStringLiteral("1 = 1"), const QVariantList &params = {})
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE ") + where, params).toLongLong();
}

qint64 linesOf(db::Connection &company, qint64 vchTypeId, const QString &particulars)
{
    return count(company, QStringLiteral("VchTypeID = ? AND Particulars = ?"), {vchTypeId, particulars});
}

// Inserts into tblVoucher fail for the mirrored credit rows (Reconciled 1): the second row of
// every posting, as a database refusing that write would.
void failSecondRows(db::Connection &company)
{
    // A PostgreSQL trigger needs a function of its own, while the other engine's trigger carries
    // its statement inside. Both fire before the insert of a row with Reconciled 1, so the debit
    // row gets in and its mirror fails. The trigger stays in the database, so postings that must
    // succeed have to be made before this call.
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                       "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblVoucher FOR EACH ROW "
                                       "WHEN (NEW.Reconciled = 1) EXECUTE FUNCTION injected_failure()"));
    } else {
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblVoucher WHEN NEW.Reconciled = 1 "
                                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    }
}

// Debits equal credits for every posting (MainID), every document and the whole table, and
// every posting is exactly two rows.
void verifyBooksBalance(db::Connection &company)
{
    // The levels are checked separately because a wider sum can hide a fault in a narrower one: a
    // document 5 too high in debits and another 5 too high in credits still leave the table's
    // totals equal. The Qt Test macros return from this function only, so the calling test runs on
    // after a failure here, though it is already marked as failed.
    const db::Recordset postings = company.query(
        QStringLiteral("SELECT MainID, COUNT(*) AS N, SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher "
                       "GROUP BY MainID"));
    for (int r = 0; r < postings.recordCount(); ++r) {
        const qint64 mainId = postings.value(r, QStringLiteral("MainID")).toLongLong();
        QVERIFY2(postings.value(r, QStringLiteral("N")).toInt() == 2, qPrintable(QString::number(mainId)));
        QVERIFY2(shell::compareAmount(postings.value(r, QStringLiteral("D")).toDouble(),
                                      postings.value(r, QStringLiteral("C")).toDouble())
                     == 0,
                 qPrintable(QString::number(mainId)));
    }
    const db::Recordset documents = company.query(
        QStringLiteral("SELECT VchTypeID, Particulars, SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher "
                       "GROUP BY VchTypeID, Particulars"));
    for (int r = 0; r < documents.recordCount(); ++r) {
        QCOMPARE(shell::compareAmount(documents.value(r, QStringLiteral("D")).toDouble(),
                                      documents.value(r, QStringLiteral("C")).toDouble()),
                 0);
    }
    const db::Recordset all = company.query(
        QStringLiteral("SELECT SUM(AmountD) AS D, SUM(AmountC) AS C FROM tblVoucher"));
    QCOMPARE(shell::compareAmount(all.number(QStringLiteral("D")), all.number(QStringLiteral("C"))), 0);
}

} // namespace

class VoucherLinesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // One posting is the debited ledger's row and its mirror, equal but for the ledgers, the
    // sides of the amount and the reconciliation mark; the keys start at 1 and run on.
    void postingWritesTheDebitRowAndItsMirror()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        QCOMPARE(count(company), 0);

        // The texts hold quotes, a percent sign, underscores and a semicolon, so a value pasted
        // into the statement instead of bound would show up as an error or a changed text.
        VoucherPosting p = posting(Receipt, QStringLiteral("17"), Cash, TransferLedger, 1250.5);
        p.narration = QStringLiteral("RCPT/0'9");
        p.userNarration = QStringLiteral("Paid by O'Brien; 100% _cash_");
        p.optional = true;
        p.ccid = 4;
        p.studentId = 812;
        p.chequeNo = QStringLiteral("CHQ '77");
        // salesman, currency and conversion left 0: written as 1
        db::Transaction transaction(company);
        const std::optional<qint64> first = PostVoucher(transaction, p);
        VoucherPosting second = posting(Payment, QStringLiteral("3"), TransferLedger, Cash, 10);
        second.salesManId = 9;
        second.currencyId = 2;
        second.conversion = 82.5;
        const std::optional<qint64> next = PostVoucher(transaction, second);
        transaction.commit();
        QCOMPARE(first, std::optional<qint64>(1));
        QCOMPARE(next, std::optional<qint64>(2));

        // Ordering by Reconciled puts the debit row first and its mirror second, which the order
        // of the expected sides below depends on.
        const db::Recordset rows = company.query(
            QStringLiteral("SELECT * FROM tblVoucher WHERE MainID = ? ORDER BY Reconciled"), {1});
        QCOMPARE(rows.recordCount(), 2);
        struct Expected
        {
            qint64 own, contra;
            double debit, credit;
            int reconciled;
        };
        // DrLID holds the row's own ledger and CrLID the other one, on both rows, so the credit
        // row has DrLID 52 and CrLID 3. Which side a row is on shows only in the amounts: 1250.5
        // is in AmountD on the first and in AmountC on the second.
        const Expected sides[] = {{Cash, TransferLedger, 1250.5, 0, 0}, {TransferLedger, Cash, 0, 1250.5, 1}};
        for (int r = 0; r < 2; ++r) {
            auto value = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)); };
            QCOMPARE(value("TrID").toLongLong(), 1);
            QCOMPARE(value("TrType").toString(), QString());
            QCOMPARE(value("VchTypeID").toLongLong(), Receipt);
            QCOMPARE(db::toDate(value("TrDate")), QDate(2026, 4, 10));
            QCOMPARE(value("DrLID").toLongLong(), sides[r].own);
            QCOMPARE(value("CrLID").toLongLong(), sides[r].contra);
            QCOMPARE(value("Particulars").toString(), QStringLiteral("17"));
            QCOMPARE(value("Narration").toString(), p.narration);
            QCOMPARE(value("AmountD").toDouble(), sides[r].debit);
            QCOMPARE(value("AmountC").toDouble(), sides[r].credit);
            QCOMPARE(value("UserNarration").toString(), p.userNarration);
            QCOMPARE(value("SortOrder").toInt(), 0);
            QCOMPARE(value("SalesManID").toLongLong(), 1);
            QCOMPARE(value("Optional").toInt(), 1);
            QCOMPARE(value("CCID").toLongLong(), 4);
            QCOMPARE(value("currencyID").toLongLong(), 1);
            QCOMPARE(value("Conversion").toDouble(), 1.0);
            QCOMPARE(value("Reconciled").toInt(), sides[r].reconciled);
            QCOMPARE(value("StudentID").toLongLong(), 812);
            QCOMPARE(value("ChequeNo").toString(), p.chequeNo);
            QVERIFY(value("ReconcileDate").isNull());
        }
        const db::Recordset other = company.query(
            QStringLiteral("SELECT * FROM tblVoucher WHERE MainID = ? ORDER BY Reconciled"), {2});
        QCOMPARE(other.recordCount(), 2);
        QCOMPARE(other.value(1, QStringLiteral("TrID")).toLongLong(), 2);
        QCOMPARE(other.value(1, QStringLiteral("SalesManID")).toLongLong(), 9);
        QCOMPARE(other.value(1, QStringLiteral("currencyID")).toLongLong(), 2);
        QCOMPARE(other.value(1, QStringLiteral("Conversion")).toDouble(), 82.5);
        QCOMPARE(other.value(0, QStringLiteral("Optional")).toInt(), 0);
    }

    // TrID runs over the lines the program posts (empty TrType) only: lines of older data
    // with their own kind word neither take part nor are passed over for MainID.
    void trIdRunsOverPostedLinesOnly()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // MainID counts over all rows, so after this 40 the next is 41. TrID looks only at rows
        // with an empty TrType, so the 900 here is ignored and the first posting gets 1.
        company.execute(QStringLiteral("INSERT INTO tblVoucher (MainID, TrID, TrType, VchTypeID, Particulars, "
                                       "AmountD, AmountC) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {40, 900, QStringLiteral("Opening"), OpeningVchTypeID, QStringLiteral("3"), 0.0, 0.0});
        db::Transaction transaction(company);
        QCOMPARE(PostVoucher(transaction, posting(Journal, QStringLiteral("1"), Cash, ProfitAndLoss, 5)),
                 std::optional<qint64>(41));
        transaction.commit();
        QCOMPARE(count(company, QStringLiteral("MainID = 41 AND TrID = 1")), 2);
    }

    // Amounts go in at the company's decimals; only an amount passed as zero writes nothing.
    void amountIsBroughtToTheCompanysDecimals_data()
    {
        QTest::addColumn<QString>("amountFormat");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("written");

        // Halves go away from zero: 12.345 becomes 12.35 and, further down, 2.5 becomes 3 and
        // -50.505 becomes -50.51. An empty format counts as two decimals.
        QTest::newRow("default two decimals") << QString() << 12.345 << 2 << 12.35;
        QTest::newRow("three decimals") << QStringLiteral("#0.000") << 1.2345 << 2 << 1.235;
        QTest::newRow("no decimals") << QStringLiteral("#0") << 2.5 << 2 << 3.0;
        QTest::newRow("negative posted as it is") << QStringLiteral("#0.00") << -50.505 << 2 << -50.51;
        // Zero is judged before rounding: 0.004 is not zero, so it is posted as two rows of 0.00
        // and gets a MainID, while 0.0 returns no MainID and writes no row.
        QTest::newRow("rounds to zero: two zero rows") << QStringLiteral("#0.00") << 0.004 << 2 << 0.0;
        QTest::newRow("zero: nothing") << QStringLiteral("#0.00") << 0.0 << 0 << 0.0;
    }
    void amountIsBroughtToTheCompanysDecimals()
    {
        QFETCH(QString, amountFormat);
        QFETCH(double, amount);
        QFETCH(int, rows);
        QFETCH(double, written);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // PostVoucher is not handed a format, so the global setting has to be in place before the
        // call.
        shell::globalSettings().AmountFormat = amountFormat;

        db::Transaction transaction(company);
        const std::optional<qint64> mainId = PostVoucher(transaction,
                                                         posting(Receipt, QStringLiteral("5"), Cash, 52, amount));
        CheckVoucherBalance(transaction, Receipt, QStringLiteral("5"));
        transaction.commit();

        QCOMPARE(mainId.has_value(), rows > 0);
        QCOMPARE(count(company), rows);
        if (rows > 0) {
            // A negative amount keeps its sign and its sides: -50.51 stands in AmountD of the
            // debit row and in AmountC of the mirror.
            QCOMPARE(company.scalar(QStringLiteral("SELECT AmountD FROM tblVoucher WHERE Reconciled = 0")).toDouble(),
                     written);
            QCOMPARE(company.scalar(QStringLiteral("SELECT AmountC FROM tblVoucher WHERE Reconciled = 1")).toDouble(),
                     written);
        }
    }

    // A posting the books cannot file fails the whole save: the document's earlier postings
    // in it go too, and the user reads why.
    void refusedPostingFailsTheSave_data()
    {
        QTest::addColumn<qint64>("vchTypeId");
        QTest::addColumn<QString>("particulars");
        QTest::addColumn<QString>("message");

        const QString noType = QStringLiteral("Voucher type not identified. Please re open the window");
        const QString aborted = QStringLiteral("voucher save aborted. ");
        QTest::newRow("voucher type 0") << qint64(0) << QStringLiteral("12") << noType;
        QTest::newRow("particulars 0") << Receipt << QStringLiteral("0") << aborted;
        QTest::newRow("particulars empty") << Receipt << QString() << aborted;
        QTest::newRow("particulars not a number") << Receipt << QStringLiteral("R12") << aborted;
    }
    void refusedPostingFailsTheSave()
    {
        QFETCH(qint64, vchTypeId);
        QFETCH(QString, particulars);
        QFETCH(QString, message);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        saveDocument(company, {posting(Payment, QStringLiteral("1"), ProfitAndLoss, Cash, 75)});

        try {
            // A posting the save made before the refused one goes with it.
            saveDocument(company,
                         {posting(Journal, QStringLiteral("12"), Cash, TransferLedger, 40),
                          posting(vchTypeId, particulars, Cash, TransferLedger, 100)});
            // QFAIL returns from the test, so the counts below are reached only after a refusal.
            // An exception of another type is not caught here and fails the test as well.
            QFAIL("the save went through");
        } catch (const PostingRefused &refusal) {
            QCOMPARE(refusal.text(), message);
        }
        QCOMPARE(count(company), 2); // only the payment saved before
        QCOMPARE(linesOf(company, Journal, QStringLiteral("12")), 0);
        QCOMPARE(linesOf(company, vchTypeId, particulars), 0);
    }

    // A database error at the mirrored row: the save fails and not even the debit row stays.
    void failureAtTheSecondRowFailsTheSave()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        saveDocument(company, {posting(Payment, QStringLiteral("1"), ProfitAndLoss, Cash, 75)});
        failSecondRows(company);
        try {
            saveDocument(company, {posting(Receipt, QStringLiteral("8"), Cash, TransferLedger, 300)});
            QFAIL("the save went through");
        } catch (const db::DbError &) {
        }
        // The trigger lets the debit row of receipt 8 in and fails only its mirror, so a count of
        // 0 shows that the row already inserted was taken back.
        QCOMPARE(linesOf(company, Receipt, QStringLiteral("8")), 0);
        QCOMPARE(count(company), 2);
        verifyBooksBalance(company);
    }

    // Removing a document takes exactly its own lines: same type and id, nothing else.
    void deleteRemovesExactlyTheDocumentsLines()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The two postings of receipt 1 make four rows. Receipt 11 begins with the same digit and
        // payment 1 has the same number under another type, so matching part of the id, or the
        // number alone, would take too much.
        saveDocument(
            company,
            {posting(Receipt, QStringLiteral("1"), Cash, 52, 10), posting(Receipt, QStringLiteral("1"), Cash, 53, 20)});
        saveDocument(company, {posting(Receipt, QStringLiteral("11"), Cash, 52, 30)});
        saveDocument(company, {posting(Payment, QStringLiteral("1"), 52, Cash, 40)});

        {
            db::Transaction transaction(company);
            QVERIFY(DeleteVoucherPostings(transaction, Receipt, QStringLiteral("1"), true));
            transaction.commit();
        }
        QCOMPARE(linesOf(company, Receipt, QStringLiteral("1")), 0);
        QCOMPARE(linesOf(company, Receipt, QStringLiteral("11")), 2);
        QCOMPARE(linesOf(company, Payment, QStringLiteral("1")), 2);
        {
            db::Transaction transaction(company);
            // The return value says whether the document had lines. A second removal finds none
            // and returns false, which is not an error; the four rows left are those of receipt 11
            // and payment 1.
            QVERIFY(!DeleteVoucherPostings(transaction, Receipt, QStringLiteral("1"), false));
            transaction.commit();
        }
        QCOMPARE(count(company), 4);
    }

    // The document's bill-wise rows go with its lines, even when it has none: a save takes
    // only the rows the document wrote, a cancellation or deletion also those naming it as
    // the bill; references left without rows go too.
    void deleteAlsoRemovesTheDocumentsBillWiseRows_data()
    {
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<bool>("byWindowOnly");
        QTest::addColumn<QStringList>("referencesLeft");

        // The expected lists stand in the order the query sorts them by RefNoBatch: 3(Journal)
        // comes before 8(Receipt).
        const QString other = QStringLiteral("8(Receipt)");
        const QString namingIt = QStringLiteral("3(Journal)");
        QTest::newRow("save, with lines") << true << true << QStringList{namingIt, other};
        QTest::newRow("save, no lines") << false << true << QStringList{namingIt, other};
        QTest::newRow("deletion, with lines") << true << false << QStringList{other};
        QTest::newRow("deletion, no lines") << false << false << QStringList{other};
    }
    void deleteAlsoRemovesTheDocumentsBillWiseRows()
    {
        QFETCH(bool, withLines);
        QFETCH(bool, byWindowOnly);
        QFETCH(QStringList, referencesLeft);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The window fields name the document that writes the row; vchTypeId and refId name the
        // bill it is set against.
        auto entry = [](const QString &ref, qint64 windowType, qint64 windowId, qint64 billType, qint64 billId) {
            BillWiseEntry e;
            e.refNoBatch = ref;
            e.partyId = 53;
            e.debit = 100;
            e.vchTypeId = billType;
            e.refId = billId;
            e.windowVchTypeId = windowType;
            e.windowRefId = windowId;
            e.vchDate = e.dueDate = QDate(2026, 4, 10);
            return e;
        };
        {
            db::Transaction transaction(company);
            // Receipt 7 writes a row on itself, journal 3 writes one against receipt 7, and
            // receipt 8 has nothing to do with either. With byWindowOnly just the first goes;
            // without it the second goes too, because its bill is receipt 7.
            SaveBillWise(transaction, entry(QStringLiteral("7(Receipt)"), Receipt, 7, Receipt, 7));
            SaveBillWise(transaction, entry(QStringLiteral("3(Journal)"), Journal, 3, Receipt, 7));
            SaveBillWise(transaction, entry(QStringLiteral("8(Receipt)"), Receipt, 8, Receipt, 8));
            transaction.commit();
        }
        if (withLines)
            saveDocument(company, {posting(Receipt, QStringLiteral("7"), Cash, 53, 100)});

        db::Transaction transaction(company);
        // The result speaks of voucher rows only: without lines it is false, although bill-wise
        // rows were removed.
        QCOMPARE(DeleteVoucherPostings(transaction, Receipt, QStringLiteral("7"), byWindowOnly), withLines);
        transaction.commit();

        QCOMPARE(count(company), 0);
        QStringList left;
        const db::Recordset references = company.query(
            QStringLiteral("SELECT RefNoBatch FROM tblBillWise ORDER BY RefNoBatch"));
        for (int r = 0; r < references.recordCount(); ++r)
            left.append(references.value(r, QStringLiteral("RefNoBatch")).toString());
        QCOMPARE(left, referencesLeft);
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblBillWiseSettlement")).toInt(),
                 referencesLeft.size());
    }

    // Whatever is posted and removed, in whatever order, every posting, every document and
    // the whole table keep equal debits and credits, and each document holds the lines its
    // saves gave it.
    void booksBalanceAfterAnySequenceOfPostsAndDeletes()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        QRandomGenerator random(20260410);
        // Five types and six ids make 30 possible documents for 150 steps, so at least 120 steps
        // meet a document that has come up before. The fixed seed repeats the same sequence on
        // each run.
        const qint64 types[] = {Receipt, Payment, Journal, FeeTransfer, OpeningVchTypeID};
        const qint64 ledgers[] = {0, Cash, ProfitAndLoss, TransferLedger, 53, 61};
        std::map<std::pair<qint64, QString>, qint64> expectedLines;

        for (int step = 0; step < 150; ++step) {
            const qint64 type = types[random.bounded(5)];
            const QString id = QString::number(1 + random.bounded(6));
            db::Transaction transaction(company);
            // An edit removes the document's lines and posts them again; a deletion only removes.
            const bool removed = DeleteVoucherPostings(transaction, type, id, true);
            // A document not seen before gets an entry of 0 here, so the removal is expected to
            // have found nothing. The reference puts the new count straight into the map.
            qint64 &lines = expectedLines[{type, id}];
            QCOMPARE(removed, lines > 0);
            lines = 0;
            // A draw of 0, one of four values, posts nothing and makes the step a pure deletion;
            // otherwise one to four postings follow.
            if (random.bounded(4) != 0) {
                const int postings = 1 + random.bounded(4);
                for (int n = 0; n < postings; ++n) {
                    // Thousandths that round, negatives and the odd zero among them.
                    const double amount = (random.bounded(200001) - 50000) / 1000.0;
                    const qint64 dr = ledgers[random.bounded(6)];
                    const qint64 cr = ledgers[random.bounded(6)];
                    // A zero amount returns no MainID and adds no rows; any other adds two, even
                    // one that rounds to 0.00.
                    if (PostVoucher(transaction, posting(type, id, dr, cr, amount)))
                        lines += 2;
                }
            }
            CheckVoucherBalance(transaction, type, id);
            transaction.commit();
        }
        for (const auto &[document, lines] : expectedLines)
            QCOMPARE(linesOf(company, document.first, document.second), lines);
        QVERIFY(count(company) > 0);
        verifyBooksBalance(company);
    }

    // The check a save makes last refuses a document whose lines disagree, however they came
    // to be written, and passes one that agrees at the company's decimals.
    void balanceCheckRefusesAnUnbalancedDocument_data()
    {
        QTest::addColumn<QList<double>>("debits");
        QTest::addColumn<QList<double>>("credits");
        QTest::addColumn<bool>("balanced");

        QTest::newRow("agree") << QList<double>{100, 50} << QList<double>{150} << true;
        // In doubles 0.1 + 0.2 comes out slightly above 0.3, so a plain comparison of the sums
        // would refuse this document.
        QTest::newRow("agree after rounding") << QList<double>{0.1, 0.2} << QList<double>{0.3} << true;
        QTest::newRow("no lines") << QList<double>{} << QList<double>{} << true;
        QTest::newRow("one paisa apart") << QList<double>{100} << QList<double>{99.99} << false;
        QTest::newRow("a lone debit row") << QList<double>{100} << QList<double>{} << false;
    }
    void balanceCheckRefusesAnUnbalancedDocument()
    {
        QFETCH(QList<double>, debits);
        QFETCH(QList<double>, credits);
        QFETCH(bool, balanced);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // Another document out of balance must not count against this one.
        company.execute(QStringLiteral("INSERT INTO tblVoucher (VchTypeID, Particulars, AmountD, AmountC) "
                                       "VALUES (?, ?, ?, ?)"),
                        {Receipt, QStringLiteral("99"), 500.0, 0.0});
        // The rows are inserted by hand because PostVoucher writes both sides together and would
        // not leave a document out of balance. They go in on the transaction's own connection, so
        // the check sees them uncommitted.
        db::Transaction transaction(company);
        for (double debit : debits)
            company.execute(QStringLiteral("INSERT INTO tblVoucher (VchTypeID, Particulars, AmountD, AmountC) "
                                           "VALUES (?, ?, ?, ?)"),
                            {Receipt, QStringLiteral("4"), debit, 0.0});
        for (double credit : credits)
            company.execute(QStringLiteral("INSERT INTO tblVoucher (VchTypeID, Particulars, AmountD, AmountC) "
                                           "VALUES (?, ?, ?, ?)"),
                            {Receipt, QStringLiteral("4"), 0.0, credit});
        try {
            CheckVoucherBalance(transaction, Receipt, QStringLiteral("4"));
            QVERIFY(balanced);
        } catch (const PostingRefused &refusal) {
            QVERIFY2(!balanced, qPrintable(refusal.text()));
            QVERIFY(refusal.text().endsWith(QStringLiteral("voucher save aborted. ")));
        }
    }

    // The balance beside a picked ledger: its own rows up to and including the date, openings
    // against ledger 0 among them, cheques not yet collected left out.
    void ledgerBalanceAsOn_data()
    {
        QTest::addColumn<QString>("amountFormat");
        QTest::addColumn<qint64>("ledger");
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QString>("text");

        const QString two = QStringLiteral("#0.00");
        QTest::newRow("before any row") << two << Cash << QDate(2026, 3, 31) << QStringLiteral("0.00");
        // Ledger 61 does have a row, the credit side of the cheque, but an optional row does not
        // count. Without a counted row the text is 0.00 with no side, and the three decimals of
        // the mask are not applied.
        QTest::newRow("no rows at all, any mask")
            << QStringLiteral("#0.000") << qint64(61) << QDate(2027, 3, 31) << QStringLiteral("0.00");
        QTest::newRow("debit opening on its day") << two << Cash << QDate(2026, 4, 1) << QStringLiteral("1000.00  Dr");
        QTest::newRow("receipt, cheque left out") << two << Cash << QDate(2026, 4, 10) << QStringLiteral("1250.50  Dr");
        // Cash opens at 1000 and the receipt on the 10th adds 250.50. The 1600 paid on the 20th
        // gives 1250.50 - 1600 = -349.50, shown as 349.50 Cr, and the 400 paid on the 25th makes
        // it 749.50 Cr.
        QTest::newRow("payment turns it credit") << two << Cash << QDate(2026, 4, 20) << QStringLiteral("349.50  Cr");
        QTest::newRow("later payment counts after its day")
            << two << Cash << QDate(2026, 4, 30) << QStringLiteral("749.50  Cr");
        QTest::newRow("grouped mask") << QStringLiteral("#,##0.00") << Cash << QDate(2026, 4, 10)
                                      << QStringLiteral("1,250.50  Dr");
        QTest::newRow("three decimals") << QStringLiteral("#0.000") << Cash << QDate(2026, 4, 10)
                                        << QStringLiteral("1250.500  Dr");
        QTest::newRow("credit opening of a party")
            << two << qint64(53) << QDate(2026, 4, 1) << QStringLiteral("400.00  Cr");
        // The opening credit of 400 is met by a debit of 400, so the balance is zero with rows
        // behind it. That is shown with Cr, unlike the bare 0.00 of a ledger without counted rows.
        QTest::newRow("settled to exactly zero")
            << two << qint64(53) << QDate(2026, 4, 30) << QStringLiteral("0.00  Cr");
        QTest::newRow("contra side") << two << TransferLedger << QDate(2026, 4, 10) << QStringLiteral("250.50  Cr");
    }
    void ledgerBalanceAsOn()
    {
        QFETCH(QString, amountFormat);
        QFETCH(qint64, ledger);
        QFETCH(QDate, asOn);
        QFETCH(QString, text);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // An opening has ledger 0 on its other side and the ledger's own id as its particulars;
        // like any other posting it makes two rows.
        saveDocument(company, {posting(OpeningVchTypeID, QString::number(Cash), Cash, 0, 1000, QDate(2026, 4, 1))});
        saveDocument(company, {posting(OpeningVchTypeID, QStringLiteral("53"), 0, 53, 400, QDate(2026, 4, 1))});
        VoucherPosting cheque = posting(Receipt, QStringLiteral("2"), Cash, 61, 999, QDate(2026, 4, 5));
        cheque.optional = true;
        saveDocument(company, {cheque});
        saveDocument(company, {posting(Receipt, QStringLiteral("3"), Cash, TransferLedger, 250.5)});
        // Saved before payment 5 though dated five days later, so the balance has to go by date
        // and not by the order of entry.
        saveDocument(company, {posting(Payment, QStringLiteral("4"), 53, Cash, 400, QDate(2026, 4, 25))});
        saveDocument(company, {posting(Payment, QStringLiteral("5"), ProfitAndLoss, Cash, 1600, QDate(2026, 4, 20))});

        // Set only after the postings, so the mask shapes the text and not the stored amounts.
        shell::globalSettings().AmountFormat = amountFormat;
        QCOMPARE(LedgerBalanceAsOn(company, ledger, asOn), text);
    }

    // A balance that cannot be read is left blank, never shown as a figure; the alias lookup,
    // which a save may depend on, fails loudly instead.
    void unreadableBooksGiveNoBalance()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        saveDocument(company, {posting(Receipt, QStringLiteral("3"), Cash, TransferLedger, 250.5)});
        // The same question is answered while the connection is open, so the empty text after
        // closing comes from the lost connection and not from missing rows.
        QCOMPARE(LedgerBalanceAsOn(company, Cash, QDate(2026, 4, 30)), QStringLiteral("250.50  Dr"));
        company.close(); // the server gone
        QCOMPARE(LedgerBalanceAsOn(company, Cash, QDate(2026, 4, 30)), QString());
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetLedgerAliasName(company, Cash));
    }

    void ledgerAliasInUpperCase()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        // The alias is stored in mixed case and with an apostrophe; the capitals are made when it
        // is read. A ledger that does not exist gives an empty string, not an exception.
        db::updateRow(company, QStringLiteral("tblLedger"),
                      {{QStringLiteral("LAliasName"), QStringLiteral("o'Brien fees")}},
                      db::Where().eq(QStringLiteral("LID"), 53));
        QCOMPARE(GetLedgerAliasName(company, 53), QStringLiteral("O'BRIEN FEES"));
        QCOMPARE(GetLedgerAliasName(company, 987654), QString());
    }
};

TAVRIN_REGISTER_TEST(VoucherLinesTest)

#include "tst_voucherlines.moc"
