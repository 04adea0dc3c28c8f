/*
 * Checks how PostFeesHistory writes and removes rows of tblFeesHistory. Most tests start from the
 * complete entry that due() builds, alter a field or two, and send it through post(), which
 * commits, or refusal(), which turns a refusal into its text. One company stays open for the whole
 * class, and setUp empties the table so that row counts start from 0. The last two tests open
 * their own transaction, one to show that uncommitted rows vanish and one to post through the link
 * used by the student windows.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesHistory.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTest>

#include <functional>

using namespace tavrin;
using students::FeesHistoryEntry;
using students::FeesPosting;
using students::FeesPostingRefused;

namespace {

// Two different types are needed because a document is known by type and number together: joining
// 40 and receipt 40 are separate documents.
constexpr qint64 FeesJoiningType = 27;
constexpr qint64 ReceiptType = 24;

// A monthly tuition due of a fees joining, every identity present.
FeesHistoryEntry due(qint64 student = 1, const QString &refNo = QStringLiteral("40"))
{
    // Sets every part that the poster asks for, so a test that clears one field is refused for
    // that field alone.
    FeesHistoryEntry entry;
    entry.VchTypeID = FeesJoiningType;
    entry.RefNO = refNo;
    // The joining's id follows the number, so "41" gives FJID 41. A text that is not a number
    // would give 0, which the poster refuses as an unidentified joining.
    entry.FJID = refNo.toLongLong();
    entry.FJVchtypeID = FeesJoiningType;
    entry.StudentID = student;
    entry.CCID = 1;
    entry.ClassID = 3;
    entry.FSID = 2;
    entry.SemesterID = 1;
    // The apostrophe is there on purpose: it would break an SQL text that was pasted together
    // without quoting.
    entry.Division = QStringLiteral("St. Mary's");
    entry.FeesID = 21;
    entry.Amountd = 1000;
    entry.VchDate = QDate(2021, 6, 1);
    entry.DueDate = QStringLiteral("June/2021");
    entry.FeesDate = QDate(2021, 6, 1);
    entry.FeesDueDate = QDate(2021, 6, 10);
    entry.Period = QStringLiteral("Monthly");
    entry.VchNo = QStringLiteral("7");
    entry.FineFSID = 2;
    return entry;
}

// Each call is a transaction of its own. If the poster throws, the commit is skipped and the
// exception goes on to the caller.
void post(db::Connection &company, const FeesHistoryEntry &entry, FeesPosting mode = FeesPosting::Insert)
{
    db::Transaction transaction(company);
    fees::mdlFees::PostFeesHistory(transaction, entry, mode);
    transaction.commit();
}

// What the poster refused with, or empty when it wrote.
QString refusal(db::Connection &company, const FeesHistoryEntry &entry, FeesPosting mode = FeesPosting::Insert)
{
    // Catches only FeesPostingRefused, so a database error or any other exception still fails the
    // test instead of passing for a refusal.
    try {
        post(company, entry, mode);
    } catch (const FeesPostingRefused &refused) {
        return refused.text();
    }
    return {};
}

qint64 historyRows(db::Connection &company)
{
    return test::rowCount(company, QStringLiteral("tblFeesHistory"));
}

using Change = std::function<void(FeesHistoryEntry &)>;

} // namespace

// Needed for the closures to be passed through addColumn and QFETCH as test data.
Q_DECLARE_METATYPE(Change)

class FeesHistoryTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Rows committed by an earlier test would otherwise spoil the exact counts. It uses m_company,
    // so initTestCase must have run first.
    void setUp() override { m_company->execute(QStringLiteral("DELETE FROM tblFeesHistory")); }

private Q_SLOTS:
    void initTestCase() { m_company = &m_shared.open(QStringLiteral("FEESHISTORY")); }
    void cleanupTestCase() { m_shared.close(); }

    // The identity a row needs, told by its first missing part; a line of no amounts is no row
    // and needs none.
    void anInsertNeedsItsIdentity_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("rows");

        QTest::newRow("complete") << Change([](FeesHistoryEntry &) {}) << QString() << 1;
        // The entry is wiped down to its voucher type, then given a concession of 50 and a
        // discount of 10. Neither counts as an amount that makes a row, so the posting is accepted
        // and writes nothing.
        QTest::newRow("nothing owed, nothing identified") << Change([](FeesHistoryEntry &e) {
            e = FeesHistoryEntry();
            e.VchTypeID = FeesJoiningType;
            e.ConcessionAmt = 50;
            e.Discount = 10;
        }) << QString() << 0;
        // Amountd is 0, yet the fine of 5 is enough for the row to be written.
        QTest::newRow("a fine alone is a row") << Change([](FeesHistoryEntry &e) {
            e.Amountd = 0;
            e.Fine = 5;
        }) << QString() << 1;
        // Two parts are missing and only the cost centre is named, which fixes the order of the
        // checks: cost centre before class.
        QTest::newRow("no cost centre, no class") << Change([](FeesHistoryEntry &e) {
            e.CCID = 0;
            e.ClassID = 0;
        }) << u"Cost centre not identified. Please try again."_qs
                                                  << 0;
        QTest::newRow("no class") << Change([](FeesHistoryEntry &e) { e.ClassID = 0; })
                                  << u"Class not identified. Please try again."_qs << 0;
        QTest::newRow("no semester") << Change([](FeesHistoryEntry &e) { e.SemesterID = 0; })
                                     << u"Semester not identified. Please try again."_qs << 0;
        QTest::newRow("no joining voucher type") << Change([](FeesHistoryEntry &e) { e.FJVchtypeID = 0; })
                                                 << u"Fee joining vchtype not identified. Please try again."_qs << 0;
        QTest::newRow("no structure") << Change([](FeesHistoryEntry &e) { e.FSID = 0; })
                                      << u"Fee structure not identified. Please try again."_qs << 0;
        QTest::newRow("no joining") << Change([](FeesHistoryEntry &e) { e.FJID = 0; })
                                    << u"Fee joining not identified. Please try again."_qs << 0;
        // The cost centre is missing too, but the voucher type is named, so that check comes first
        // of all.
        QTest::newRow("no voucher type") << Change([](FeesHistoryEntry &e) {
            e.VchTypeID = 0;
            e.CCID = 0;
        }) << u"Vchtype not identified. Please try again."_qs
                                         << 0;
    }
    void anInsertNeedsItsIdentity()
    {
        QFETCH(Change, change);
        QFETCH(QString, told);
        QFETCH(int, rows);
        // Each case starts from a fresh complete entry, so no change carries over to the next.
        FeesHistoryEntry entry = due();
        change(entry);
        QCOMPARE(refusal(*m_company, entry), told);
        QCOMPARE(historyRows(*m_company), qint64(rows));
    }

    // Every value lands as given: texts with their apostrophes, the due month as written, dates
    // as dates, amounts at the company's decimals.
    void aRowIsStoredAsGiven()
    {
        db::Connection &company = *m_company;
        // Turns the due into a receipt's credit: the debit goes to 0 while FJID and FJVchtypeID
        // still point to joining 40, as the checks below expect.
        FeesHistoryEntry credit = due();
        credit.VchTypeID = ReceiptType;
        credit.RefNO = QStringLiteral("501");
        credit.Amountd = 0;
        credit.Amountc = 10.005;
        credit.FinePaid = 2.5;
        credit.ConcessionPaid = 1.004;
        credit.ConcessionPer = 12.5;
        credit.ConcessionID = 4;
        post(company, credit);

        const db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblFeesHistory"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.integer(u"VchTypeID"_qs), ReceiptType);
        QCOMPARE(row.integer(u"RefNO"_qs), qint64(501));
        QCOMPARE(row.integer(u"FJID"_qs), qint64(40));
        QCOMPARE(row.integer(u"FJVchtypeID"_qs), FeesJoiningType);
        QCOMPARE(row.integer(u"FSID"_qs), qint64(2));
        QCOMPARE(row.integer(u"FineFSID"_qs), qint64(2));
        QCOMPARE(row.integer(u"StudentID"_qs), qint64(1));
        QCOMPARE(row.integer(u"CCID"_qs), qint64(1));
        QCOMPARE(row.integer(u"ClassID"_qs), qint64(3));
        QCOMPARE(row.integer(u"SemesterID"_qs), qint64(1));
        QCOMPARE(row.integer(u"FeesID"_qs), qint64(21));
        QCOMPARE(row.text(u"Division"_qs), u"St. Mary's"_qs);
        QCOMPARE(row.text(u"DueDate"_qs), u"June/2021"_qs);
        QCOMPARE(row.text(u"Period"_qs), u"Monthly"_qs);
        QCOMPARE(row.integer(u"VchNo"_qs), qint64(7));
        QCOMPARE(row.date(u"VchDate"_qs), QDate(2021, 6, 1));
        QCOMPARE(row.date(u"FeesDate"_qs), QDate(2021, 6, 1));
        QCOMPARE(row.date(u"FeesDueDate"_qs), QDate(2021, 6, 10));
        // With two decimals 10.005 is stored as 10.01, and further down 1.004 becomes 1.0. The
        // half is rounded up, not cut off.
        QCOMPARE(row.number(u"Amountc"_qs), 10.01);
        QCOMPARE(row.number(u"Amountd"_qs), 0.0);
        QCOMPARE(row.number(u"FinePaid"_qs), 2.5);
        QCOMPARE(row.number(u"ConcessionPaid"_qs), 1.0);
        QCOMPARE(row.number(u"ConcessionPer"_qs), 12.5);
        QCOMPARE(row.integer(u"ConcessionID"_qs), qint64(4));
    }

    // Removal takes every row of one document, whoever's they are, and nothing of a document
    // of another voucher type under the same number; it asks only for the voucher type.
    void removalTakesOneDocumentsRows()
    {
        db::Connection &company = *m_company;
        // Four rows are posted: two students under joining 40, one receipt also numbered 40, and
        // joining 41. Removing joining 40 must take the first two and leave the other two.
        post(company, due(1));
        post(company, due(2));
        FeesHistoryEntry other = due(1);
        other.VchTypeID = ReceiptType;
        post(company, other);
        post(company, due(1, QStringLiteral("41")));

        // Only type and number are filled in. Student, class and the other identities stay unset,
        // although an insert with amounts would be refused without them.
        FeesHistoryEntry removal;
        removal.VchTypeID = FeesJoiningType;
        removal.RefNO = QStringLiteral("40");
        post(company, removal, FeesPosting::Remove);
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesHistory WHERE RefNO = 40"_qs), qint64(1));
        QCOMPARE(test::countOf(company, u"SELECT COUNT(*) FROM tblFeesHistory WHERE VchTypeID = ?"_qs, {ReceiptType}),
                 qint64(1));
        QCOMPARE(historyRows(company), qint64(2));

        // The document is already gone, so this second removal matches no row; it must pass
        // quietly, as an exception here would fail the test.
        post(company, removal, FeesPosting::Remove);
        removal.VchTypeID = 0;
        QCOMPARE(refusal(company, removal, FeesPosting::Remove), u"Vchtype not identified. Please try again."_qs);
        QCOMPARE(historyRows(company), qint64(2));
    }

    // The rows belong to the caller's transaction: rolled back with it.
    void rowsGoWithARolledBackTransaction()
    {
        db::Connection &company = *m_company;
        {
            db::Transaction transaction(company);
            fees::mdlFees::PostFeesHistory(transaction, due(1), FeesPosting::Insert);
            fees::mdlFees::PostFeesHistory(transaction, due(2), FeesPosting::Insert);
            // The same connection sees its own uncommitted rows, so the count is 2 inside the
            // block. The block ends without a commit, and the count falls back to 0.
            QCOMPARE(historyRows(company), qint64(2));
        }
        QCOMPARE(historyRows(company), qint64(0));
    }

    // The student windows reach the poster through the fee link once the program is wired.
    void theStudentWindowsPostThroughTheLink()
    {
        // The link must still be empty at this point, so nothing run earlier in the same process
        // may have registered it. Calling registerFeeLink in initTestCase would break this check.
        QVERIFY(!students::FeeLink::hasPostFeesHistory());
        fees::registerFeeLink();
        db::Transaction transaction(*m_company);
        students::FeeLink::postFeesHistory(transaction, due(), FeesPosting::Insert);
        transaction.commit();
        QCOMPARE(historyRows(*m_company), qint64(1));
    }

private:
    // m_shared owns the open company and m_company merely points into it, so the pointer must not
    // be used after cleanupTestCase has closed it.
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(FeesHistoryTest)
#include "tst_feeshistory.moc"
