/*
 * Exercises the opening balance of a ledger split into lines: posting them, reading them back,
 * replacing them and refusing bad ones. Lines built by a helper go through a posting that commits
 * only on success, and the tests compare the voucher rows, the bill tables and the lines read
 * back, flattened to text so that a whole row is checked at once. setUp adds the party, cost
 * centre and staff member that those texts name, and a posting needs them in place. A refused
 * posting throws before its commit, which is why the earlier openings can be expected unchanged.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/OpeningSplit.h"
#include "vouchertypes/PostingRefused.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::vouchertypes::OpeningSplit;

namespace {

// The ids also stand as plain numbers in the expected texts below (200, 2 and 3), so changing one
// means changing those texts too.
constexpr qint64 Party = 200;
constexpr qint64 Branch = 2; // a cost centre of the test's own
constexpr qint64 Ravi = 3;   // a staff member of the test's own

// An ordinary line has an amount on one side and 0 on the other; nothing here enforces that, so
// the tests can also build lines that must be refused. The names of the centre and the staff
// member stay empty, since reading back is what fills them.
OpeningLine line(const QString &ref, double debit, double credit, qint64 ccid = Branch, qint64 staff = Ravi,
                 const QDate &date = QDate(2024, 4, 1))
{
    OpeningLine out;
    out.refNo = ref;
    out.ccid = ccid;
    out.staffId = staff;
    out.date = date;
    out.debit = debit;
    out.credit = credit;
    return out;
}

// Returns the lines as they were posted, whose references can differ from those passed in. When
// the posting is refused the exception skips the commit, so the ledger keeps the openings it had.
QList<OpeningLine> post(db::Connection &company, const QList<OpeningLine> &lines, bool billWise, int creditDays = 0)
{
    db::Transaction transaction(company);
    QList<OpeningLine> posted = PostOpeningLines(transaction, Party, lines, {billWise, creditDays});
    transaction.commit();
    return posted;
}

// The opening rows as "DrLID/CrLID/AmountD/AmountC/Narration/CCID/SalesManID/TrDate".
QStringList openingRows(db::Connection &company)
{
    // The two rows of a posting share a MainID, so ordering by DrLID within it puts the row of
    // ledger 0 before the party's. DrLID is the ledger the amounts belong to and CrLID the one
    // opposite: 200/0/0/40.5 is the party credited with 40.5 against ledger 0.
    db::Recordset rows = company.query(
        QStringLiteral("SELECT DrLID, CrLID, AmountD, AmountC, Narration, CCID, SalesManID, TrDate, Particulars "
                       "FROM tblVoucher WHERE VchTypeID = 1005 ORDER BY MainID, DrLID"));
    QStringList out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Both rows must carry the party's id as their particulars. A row that does not adds an
        // extra entry, which makes the comparison in the calling test fail.
        if (rows.text(QStringLiteral("Particulars")) != QString::number(Party))
            out.append(QStringLiteral("wrong particulars"));
        // Numbers are written without trailing zeros, so 100.0 appears as 100 and 40.50 as 40.5 in
        // the expected texts.
        out.append(QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
                       .arg(rows.integer(QStringLiteral("DrLID")))
                       .arg(rows.integer(QStringLiteral("CrLID")))
                       .arg(rows.number(QStringLiteral("AmountD")))
                       .arg(rows.number(QStringLiteral("AmountC")))
                       .arg(rows.text(QStringLiteral("Narration")))
                       .arg(rows.integer(QStringLiteral("CCID")))
                       .arg(rows.integer(QStringLiteral("SalesManID")))
                       .arg(rows.date(QStringLiteral("TrDate")).toString(Qt::ISODate)));
    }
    return out;
}

// A line as read back: "ref/ccid/ccName/staff/staffName/date/debit/credit".
QString describe(const OpeningLine &l)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
        .arg(l.refNo)
        .arg(l.ccid)
        .arg(l.ccName)
        .arg(l.staffId)
        .arg(l.staffName)
        .arg(l.date.toString(Qt::ISODate))
        .arg(l.debit)
        .arg(l.credit);
}

QStringList describe(const QList<OpeningLine> &lines)
{
    QStringList out;
    for (const OpeningLine &l : lines)
        out.append(describe(l));
    return out;
}

// The books write the credit row of a posting narrated "SKEW" with more than was posted, as a
// faulty writer between the two rows of a posting would.
void skewCreditRows(db::Connection &company, double extra)
{
    // PostgreSQL lets a trigger that runs before the insert change the new row, so the extra goes
    // straight into it; the function has to exist before the trigger that names it.
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE FUNCTION skew_credit() RETURNS trigger AS $$ BEGIN "
                                       "NEW.AmountC := NEW.AmountC + %1; RETURN NEW; END $$ LANGUAGE plpgsql")
                            .arg(extra));
        company.execute(
            QStringLiteral("CREATE TRIGGER skew BEFORE INSERT ON tblVoucher FOR EACH ROW "
                           "WHEN (NEW.Narration = 'SKEW' AND NEW.AmountC > 0) EXECUTE FUNCTION skew_credit()"));
    } else {
        // An SQLite trigger cannot assign to the new row, so the stored row is updated after the
        // insert. The update is held to the credit row of the same posting, and as the trigger
        // reacts to inserts alone it does not set itself off again.
        company.execute(QStringLiteral("CREATE TRIGGER skew AFTER INSERT ON tblVoucher "
                                       "WHEN NEW.Narration = 'SKEW' AND NEW.AmountC > 0 BEGIN "
                                       "UPDATE tblVoucher SET AmountC = AmountC + %1 WHERE MainID = NEW.MainID "
                                       "AND AmountC > 0; END")
                            .arg(extra));
    }
}

} // namespace

class OpeningSplitTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        // The rows go into the new company before a test runs; cost centre 1 and staff member 2,
        // which some tests use, are already there.
        fixture = std::make_unique<test::ShellFixture>();
        db::Connection &company = fixture->company();
        company.execute(QStringLiteral("INSERT INTO tblLedger (LID, LName, LAliasName, AccountGroupID, GroupName) "
                                       "VALUES (?, 'PARTY', 'PARTY', 10, 'CUSTOMER')"),
                        {Party});
        company.execute(QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName) VALUES (?, 'BRANCH')"), {Branch});
        company.execute(
            QStringLiteral("INSERT INTO tblEmployee (EmpID, Name, Active, blnSalesstaff) VALUES (?, 'RAVI', 1, 1)"),
            {Ravi});
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // With bill-wise settlement on, each line is one opening posting against ledger 0 on its
    // side, its reference marked as an opening in the books and registered as a bill of the
    // party due after the credit days; reading the ledger back gives the lines as typed.
    void linesPostAsOpeningsWithTheirBillReferences()
    {
        db::Connection &company = fixture->company();
        const QList<OpeningLine> posted = post(
            company, {line(QStringLiteral("A1"), 100, 0), line(QStringLiteral("b2"), 0, 40.5)}, true, 15);
        // The mark is added to the reference in the returned lines as well, so a caller that shows
        // or reuses them sees the marked form.
        QCOMPARE(posted[0].refNo, QStringLiteral("A1(Opening)"));

        QCOMPARE(openingRows(company),
                 (QStringList{
                     "0/200/0/100/A1(Opening)/2/3/2024-04-01",
                     "200/0/100/0/A1(Opening)/2/3/2024-04-01",
                     "0/200/40.5/0/b2(Opening)/2/3/2024-04-01",
                     "200/0/0/40.5/b2(Opening)/2/3/2024-04-01",
                 }));
        // The join follows the marked reference, so a settlement stored under the plain one would
        // drop out and the count of two would fail. Ordering by BillWiseID gives the bills in the
        // order of the lines.
        db::Recordset bills = company.query(QStringLiteral(
            "SELECT b.RefNoBatch, b.PartyID, b.CCID, s.Debit, s.Credit, s.VchTypeID, s.RefID, s.TrType, s.DueDate, "
            "s.VchNo, s.WindowVchTypeID, s.WindowRefID, s.StaffID FROM tblBillWise b "
            "JOIN tblBillWiseSettlement s ON s.RefNoBatch = b.RefNoBatch ORDER BY b.BillWiseID"));
        QCOMPARE(bills.recordCount(), 2);
        bills.moveFirst();
        QCOMPARE(bills.text(QStringLiteral("RefNoBatch")), QStringLiteral("A1(Opening)"));
        QCOMPARE(bills.integer(QStringLiteral("PartyID")), Party);
        QCOMPARE(bills.integer(QStringLiteral("CCID")), Branch);
        QCOMPARE(bills.integer(QStringLiteral("StaffID")), Ravi);
        QCOMPARE(bills.number(QStringLiteral("Debit")), 100.0);
        QCOMPARE(bills.integer(QStringLiteral("VchTypeID")), 1005);
        QCOMPARE(bills.integer(QStringLiteral("RefID")), Party);
        QCOMPARE(bills.text(QStringLiteral("TrType")), QStringLiteral("OPENING"));
        // 1 April plus 15 credit days is 16 April.
        QCOMPARE(bills.date(QStringLiteral("DueDate")), QDate(2024, 4, 16));
        // The voucher number keeps the reference as typed, while the bill itself is filed under
        // the marked one.
        QCOMPARE(bills.text(QStringLiteral("VchNo")), QStringLiteral("A1"));
        QCOMPARE(bills.integer(QStringLiteral("WindowVchTypeID")), 1005);
        QCOMPARE(bills.integer(QStringLiteral("WindowRefID")), Party);
        bills.moveNext();
        QCOMPARE(bills.number(QStringLiteral("Credit")), 40.5);

        // Reading takes the mark off again, so the lines come back with A1 and b2 and the names of
        // centre and staff filled in.
        QCOMPARE(describe(ReadOpeningLines(company, Party)),
                 (QStringList{
                     "A1/2/BRANCH/3/RAVI/2024-04-01/100/0",
                     "b2/2/BRANCH/3/RAVI/2024-04-01/0/40.5",
                 }));
        // Debits count as positive and credits as negative: 100 - 40.5 = 59.5.
        QCOMPARE(NetOfLines(ReadOpeningLines(company, Party)), 59.5);
    }

    // Without bill-wise settlement no reference is registered and the narration is the
    // reference itself; a line without a reference is an "Opening", one without a cost
    // centre goes to cost centre 1, and a line with no amount is neither posted nor read.
    void linesWithoutBillWiseTakeTheirDefaults()
    {
        db::Connection &company = fixture->company();
        // The first line has neither reference nor cost centre, the second no amount, and the
        // third is complete, so the gap left by the second would show between the other two.
        post(company, {line(QString(), 0, 25, 0, 2), line(QStringLiteral("X"), 0, 0), line(QStringLiteral("Y"), 5, 0)},
             false);
        QCOMPARE(openingRows(company),
                 (QStringList{
                     "0/200/25/0/Opening/1/2/2024-04-01",
                     "200/0/0/25/Opening/1/2/2024-04-01",
                     "0/200/0/5/Y/2/3/2024-04-01",
                     "200/0/5/0/Y/2/3/2024-04-01",
                 }));
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblBillWiseSettlement")).toLongLong(), 0);
        // The default narration comes back as the reference: the line typed without one now reads
        // Opening, and its centre 0 reads as 1.
        QCOMPARE(describe(ReadOpeningLines(company, Party)),
                 (QStringList{
                     "Opening/1/<main>/2/SALES/2024-04-01/0/25",
                     "Y/2/BRANCH/3/RAVI/2024-04-01/5/0",
                 }));
    }

    // A line whose cost centre or staff member was deleted since is still read back (with no
    // name), so saving the ledger again posts it again instead of dropping the opening.
    void linesOfDeletedMastersAreReadBackAndKept()
    {
        db::Connection &company = fixture->company();
        // The second line uses centre 1 and staff member 2, which are not deleted, so it shows
        // that lines with their masters intact still get their names.
        post(company, {line(QStringLiteral("A1"), 100, 0), line(QStringLiteral("A2"), 0, 30, 1, 2)}, true);
        company.execute(QStringLiteral("DELETE FROM tblCostCentre WHERE CCID = ?"), {Branch});
        company.execute(QStringLiteral("DELETE FROM tblEmployee WHERE EmpID = ?"), {Ravi});

        const QList<OpeningLine> read = ReadOpeningLines(company, Party);
        QCOMPARE(describe(read),
                 (QStringList{
                     "A1/2//3//2024-04-01/100/0",
                     "A2/1/<main>/2/SALES/2024-04-01/0/30",
                 }));
        // Posts exactly what was read. The references come back unmarked, so they are marked once
        // more and not twice, and the lines read afterwards equal the first reading.
        post(company, read, true);
        QCOMPARE(describe(ReadOpeningLines(company, Party)), describe(read));
        // Still two bills, one for each line: the second posting replaced those of the first.
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblBillWise")).toLongLong(), 2);
    }

    // Posting again replaces the ledger's openings and their bills; the openings of another
    // ledger stay.
    void postingAgainReplacesTheOpenings()
    {
        db::Connection &company = fixture->company();
        {
            db::Transaction transaction(company);
            // Goes past the helper, which always posts to the test's party, to give another ledger
            // an opening that the later postings must leave alone.
            PostOpeningLines(transaction, 3, {line(QStringLiteral("CASH"), 10, 0)}, {true, 0});
            transaction.commit();
        }
        post(company, {line(QStringLiteral("A1"), 100, 0), line(QStringLiteral("A2"), 50, 0)}, true);
        // One line replaces two, so lines left over from the longer posting would be seen.
        post(company, {line(QStringLiteral("A3"), 0, 7)}, true);
        QCOMPARE(describe(ReadOpeningLines(company, Party)), QStringList{"A3/2/BRANCH/3/RAVI/2024-04-01/0/7"});
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblBillWise WHERE PartyID = ?"), {Party}).toLongLong(),
            1);
        QCOMPARE(ReadOpeningLines(company, 3).size(), 1);
        // An empty list is a valid posting and clears the ledger's openings.
        post(company, {}, true);
        QVERIFY(ReadOpeningLines(company, Party).isEmpty());
    }

    // A negative amount has no side, and a line without a date no day: either refuses the
    // whole posting, and the openings stored before stay as they were.
    void unpostableLinesAreRefused_data()
    {
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QDate>("date");
        QTest::newRow("negative debit") << -10.0 << 0.0 << QDate(2024, 4, 1);
        QTest::newRow("negative credit") << 0.0 << -10.0 << QDate(2024, 4, 1);
        // The two amounts cancel out to 0, so a check of the net amount alone would let this line
        // through; each side has to be looked at by itself.
        QTest::newRow("negative both") << -5.0 << -5.0 << QDate(2024, 4, 1);
        QTest::newRow("no date") << 10.0 << 0.0 << QDate();
    }
    void unpostableLinesAreRefused()
    {
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(QDate, date);
        db::Connection &company = fixture->company();
        post(company, {line(QStringLiteral("KEEP"), 80, 0)}, true);
        const QStringList before = openingRows(company);

        // The good line comes first, so the comparison below also shows that nothing of it stays
        // when the line after it is refused.
        QVERIFY_THROWS_EXCEPTION(
            vouchertypes::PostingRefused,
            post(company,
                 {line(QStringLiteral("NEW"), 1, 0), line(QStringLiteral("BAD"), debit, credit, Branch, Ravi, date)},
                 true));
        QCOMPARE(openingRows(company), before);
        QCOMPARE(describe(ReadOpeningLines(company, Party)), QStringList{"KEEP/2/BRANCH/3/RAVI/2024-04-01/80/0"});
        // The result is a position counted from 0, so the bad line is 1. These lines are built
        // with the default date, and in the data row without a date the amounts are 10 and 0, so
        // nothing is negative and the answer is -1.
        QCOMPARE(FirstNegativeLine({line(QStringLiteral("NEW"), 1, 0), line(QStringLiteral("BAD"), debit, credit)}),
                 date.isValid() ? 1 : -1);
    }

    // Openings whose debits and credits disagree at the company's decimals are refused like any
    // posting save, and the openings stored before stay; a difference below them is none.
    void unbalancedOpeningsAreRefused_data()
    {
        QTest::addColumn<double>("extra");
        QTest::addColumn<QString>("refusal"); // empty: posted
        // The two lines posted, 80 and 100, make 180 on each side; the trigger adds 0.01 to the
        // credit row of the second, giving 180.01 against 180.00.
        QTest::newRow("one paisa more credited")
            << 0.01
            << QStringLiteral("The debits and credits of this voucher do not agree (Dr 180.00, Cr 180.01). "
                              "voucher save aborted. ");
        // 180.004 is 180.00 at two decimals, so both sides agree and the posting goes through.
        QTest::newRow("below the company's decimals") << 0.004 << QString();
    }
    void unbalancedOpeningsAreRefused()
    {
        QFETCH(double, extra);
        QFETCH(QString, refusal);
        db::Connection &company = fixture->company();
        post(company, {line(QStringLiteral("KEEP"), 80, 0)}, false);
        const QStringList before = openingRows(company);
        // Installed after the first posting and limited to the narration SKEW, so the line marked
        // KEEP stays balanced throughout.
        skewCreditRows(company, extra);

        const QList<OpeningLine> lines{line(QStringLiteral("KEEP"), 80, 0), line(QStringLiteral("SKEW"), 100, 0)};
        try {
            // Bill-wise settlement must be off here: with it on, the narration would be
            // SKEW(Opening) and the trigger would not fire.
            post(company, lines, false);
            QVERIFY(refusal.isEmpty());
            // Two lines and not three, because the KEEP posted now replaces the one stored before.
            QCOMPARE(ReadOpeningLines(company, Party).size(), 2);
        } catch (const vouchertypes::PostingRefused &refused) {
            // When the data row expects the posting to succeed, a refusal ends up here and fails
            // on its text.
            QCOMPARE(refused.text(), refusal);
            QCOMPARE(openingRows(company), before);
        }
    }

    // An opening typed without a split is one line on its side, dated the start of the year.
    void typedOpeningIsOneLine_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("lines");
        // The line has no reference, cost centre 1 and no staff member, which reads as staff id 0.
        QTest::newRow("debit") << 250.0 << "DR" << QStringList{"/1//0//2024-04-01/250/0"};
        // The trailing space is part of the test: the side is recognised with blanks around it as
        // well as in mixed case.
        QTest::newRow("credit, any case") << 99.5 << "Cr " << QStringList{"/1//0//2024-04-01/0/99.5"};
        QTest::newRow("zero") << 0.0 << "DR" << QStringList{};
        // An amount without a side gives no line at all, rather than one on a guessed side.
        QTest::newRow("no side") << 10.0 << "" << QStringList{};
    }
    void typedOpeningIsOneLine()
    {
        QFETCH(double, amount);
        QFETCH(QString, side);
        QFETCH(QStringList, lines);
        QCOMPARE(describe(TypedOpening(amount, side, QDate(2024, 4, 1))), lines);
    }

    // References clash ignoring case; empty references never do.
    void duplicateReferences_data()
    {
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<int>("duplicate");
        QTest::newRow("distinct") << QStringList{"A1", "A2"} << -1;
        // The position is that of the later of the two, counted from 0: a1 at 2 repeats A1 at 0.
        QTest::newRow("case apart") << QStringList{"A1", "B", "a1"} << 2;
        QTest::newRow("empty twice") << QStringList{"", "X", ""} << -1;
    }
    void duplicateReferences()
    {
        QFETCH(QStringList, refs);
        QFETCH(int, duplicate);
        QList<OpeningLine> lines;
        // Only the references differ between the lines, so the amounts, date, centre and staff
        // member they share are not what makes a duplicate.
        for (const QString &ref : refs)
            lines.append(line(ref, 1, 0));
        QCOMPARE(FirstDuplicateReference(lines), duplicate);
    }
};

TAVRIN_REGISTER_TEST(OpeningSplitTest)

#include "tst_openingsplit.moc"
