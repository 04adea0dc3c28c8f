#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "vouchertypes/BillWise.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <set>

using namespace tavrin;
using namespace tavrin::vouchertypes::mdlAccounts;

Q_DECLARE_METATYPE(tavrin::vouchertypes::mdlAccounts::SharedReferenceAnswer)

namespace {

constexpr qint64 Receipt = 20;
constexpr qint64 Payment = 21;

BillWiseEntry bill(const QString &ref, qint64 party, qint64 ccid = 1, qint64 vchTypeId = Receipt, qint64 vchId = 1,
                   double debit = 100, double credit = 0)
{
    BillWiseEntry entry;
    entry.refNoBatch = ref;
    entry.ccid = ccid;
    entry.staffId = 4;
    entry.debit = debit;
    entry.credit = credit;
    entry.vchTypeId = vchTypeId;
    entry.refId = vchId;
    entry.partyId = party;
    entry.trType = QStringLiteral("RECEIPT");
    entry.vchDate = QDate(2024, 4, 1);
    entry.dueDate = QDate(2024, 4, 16);
    entry.vchNo = QStringLiteral("R%1").arg(vchId);
    entry.windowRefId = vchId;
    entry.windowVchTypeId = vchTypeId;
    return entry;
}

QString save(db::Connection &company, const BillWiseEntry &entry,
             SharedReferenceAnswer answer = SharedReferenceAnswer::Share)
{
    db::Transaction transaction(company);
    const QString used = SaveBillWise(transaction, entry, answer);
    transaction.commit();
    return used;
}

void removeDocument(db::Connection &company, qint64 vchTypeId, qint64 refId, bool byWindowOnly)
{
    db::Transaction transaction(company);
    DeleteBillWiseSettlement(transaction, vchTypeId, refId, byWindowOnly);
    transaction.commit();
}

// Every reference as "text/cost centre/party", in the order they were opened.
QStringList references(db::Connection &company)
{
    const db::Recordset rs = company.query(
        QStringLiteral("SELECT RefNoBatch, CCID, PartyID FROM tblBillWise ORDER BY BillWiseID"));
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append(QStringLiteral("%1/%2/%3")
                       .arg(rs.row(r).value(0).toString())
                       .arg(rs.row(r).value(1).toLongLong())
                       .arg(rs.row(r).value(2).toLongLong()));
    return out;
}

QList<qint64> settlementIds(db::Connection &company)
{
    const db::Recordset rs = company.query(QStringLiteral("SELECT BillWiseSID FROM tblBillWiseSettlement ORDER BY 1"));
    QList<qint64> ids;
    for (int r = 0; r < rs.recordCount(); ++r)
        ids.append(rs.row(r).value(0).toLongLong());
    return ids;
}

// Inserts into the table fail while the column holds the value, as a database refusing the
// write would.
void failInserts(db::Connection &company, const QString &table, const QString &column, const QString &value)
{
    const QString when = QStringLiteral("NEW.%1 = '%2'").arg(column, value);
    if (test::onPostgres()) {
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ "
                                       "BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 FOR EACH ROW WHEN (%2) "
                                       "EXECUTE FUNCTION injected_failure()")
                            .arg(table, when));
    } else {
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON %1 WHEN %2 "
                                       "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                            .arg(table, when));
    }
}

QString sharedQuestion(const QString &ref)
{
    return QStringLiteral("The RefNoBatch ") + ref
        + QStringLiteral(" is already used for another Party . Do you want to auto assign next batch code ");
}

} // namespace

class BillWiseTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override { fixture = std::make_unique<test::ShellFixture>(); }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // A new reference opens its bill with the party and due date, and the settlement row
    // carries every value as given, the amounts brought to the company's decimals and a
    // quote in the texts kept as typed.
    void newReferenceOpensItsBill()
    {
        db::Connection &company = fixture->company();
        BillWiseEntry entry = bill(QStringLiteral("O'Neil's 7"), 100, 2, Receipt, 7, 10.005, 0.004);
        entry.trType = QStringLiteral("Fee 'Receipt'");
        entry.vchNo = QStringLiteral("R'7");
        entry.windowVchTypeId = Payment;
        entry.windowRefId = 9;
        QCOMPARE(save(company, entry), QStringLiteral("O'Neil's 7"));

        db::Recordset ref = company.query(QStringLiteral("SELECT * FROM tblBillWise"));
        QCOMPARE(ref.recordCount(), 1);
        QCOMPARE(ref.integer(QStringLiteral("BillWiseID")), 1);
        QCOMPARE(ref.text(QStringLiteral("RefNoBatch")), QStringLiteral("O'Neil's 7"));
        QCOMPARE(ref.integer(QStringLiteral("PartyID")), 100);
        QCOMPARE(ref.integer(QStringLiteral("CCID")), 2);
        QCOMPARE(ref.date(QStringLiteral("DueDate")), QDate(2024, 4, 16));

        db::Recordset row = company.query(QStringLiteral("SELECT * FROM tblBillWiseSettlement"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.integer(QStringLiteral("BillWiseSID")), 1);
        QCOMPARE(row.text(QStringLiteral("RefNoBatch")), QStringLiteral("O'Neil's 7"));
        QCOMPARE(row.integer(QStringLiteral("CCID")), 2);
        QCOMPARE(row.integer(QStringLiteral("StaffID")), 4);
        QCOMPARE(row.number(QStringLiteral("Debit")), 10.01);
        QCOMPARE(row.number(QStringLiteral("Credit")), 0.0);
        QCOMPARE(row.integer(QStringLiteral("VchTypeID")), Receipt);
        QCOMPARE(row.integer(QStringLiteral("RefID")), 7);
        QCOMPARE(row.integer(QStringLiteral("PartyID")), 100);
        QCOMPARE(row.text(QStringLiteral("TrType")), QStringLiteral("Fee 'Receipt'"));
        QCOMPARE(row.date(QStringLiteral("VchDate")), QDate(2024, 4, 1));
        QCOMPARE(row.date(QStringLiteral("DueDate")), QDate(2024, 4, 16));
        QCOMPARE(row.text(QStringLiteral("VchNo")), QStringLiteral("R'7"));
        QCOMPARE(row.integer(QStringLiteral("WindowVchTypeID")), Payment);
        QCOMPARE(row.integer(QStringLiteral("WindowRefID")), 9);
    }

    // Which stored bill a reference is, which question the save needs first, and what the
    // answer makes of it. The company holds: 1 "A1" of party 100 in cost centre 1, 2 " B2 " of
    // party 100 (stored with blanks), 3 "A1" of party 300 in cost centre 2 and 4 "5RECEIPT" of
    // party 100, so the next BillWiseID is 5.
    void referenceOfTheSave_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<qint64>("ccid");
        QTest::addColumn<qint64>("party");
        QTest::addColumn<SharedReferenceAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("opened"); // the new bill, empty when an existing one is used

        const auto share = SharedReferenceAnswer::Share;
        const auto assign = SharedReferenceAnswer::AutoAssign;
        QTest::newRow("own bill again") << "A1" << qint64(1) << qint64(100) << share << false << "A1"
                                        << "";
        QTest::newRow("own bill, blanks and case apart") << "b2" << qint64(1) << qint64(100) << share << false << "b2"
                                                         << "";
        QTest::newRow("own bill, auto-assign not needed") << "A1" << qint64(1) << qint64(100) << assign << false << "A1"
                                                          << "";
        QTest::newRow("same text in another cost centre") << "A1" << qint64(3) << qint64(200) << share << false << "A1"
                                                          << "A1/3/200";
        QTest::newRow("another party's bill, shared") << "A1" << qint64(1) << qint64(200) << share << true << "A1"
                                                      << "";
        QTest::newRow("another party's bill typed with blanks, shared")
            << " a1 " << qint64(1) << qint64(200) << share << true << " a1 "
            << "";
        QTest::newRow("another party's bill, auto-assigned")
            << "A1" << qint64(2) << qint64(200) << assign << true << "5RECEIPT"
            << "5RECEIPT/2/200";
        QTest::newRow("auto-assigned number also another party's")
            << "A1" << qint64(1) << qint64(200) << assign << true << "6RECEIPT"
            << "6RECEIPT/1/200";
        QTest::newRow("a wildcard is no wildcard") << "A%" << qint64(1) << qint64(200) << share << false << "A%"
                                                   << "A%/1/200";
        QTest::newRow("a quote in a new bill") << "O'Neil" << qint64(1) << qint64(200) << share << false << "O'Neil"
                                               << "O'Neil/1/200";
    }

    void referenceOfTheSave()
    {
        QFETCH(QString, ref);
        QFETCH(qint64, ccid);
        QFETCH(qint64, party);
        QFETCH(SharedReferenceAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(QString, used);
        QFETCH(QString, opened);

        db::Connection &company = fixture->company();
        save(company, bill(QStringLiteral("A1"), 100, 1, Receipt, 1));
        save(company, bill(QStringLiteral(" B2 "), 100, 1, Receipt, 2));
        save(company, bill(QStringLiteral("A1"), 300, 2, Receipt, 3));
        save(company, bill(QStringLiteral("5RECEIPT"), 100, 1, Receipt, 4));
        const QStringList before = references(company);

        QCOMPARE(SharedReferenceQuestion(company, ref, ccid, party), asked ? sharedQuestion(ref) : QString());
        QCOMPARE(save(company, bill(ref, party, ccid, Payment, 50), answer), used);

        QStringList expected = before;
        if (!opened.isEmpty())
            expected.append(opened);
        QCOMPARE(references(company), expected);
        const db::Recordset row = company.query(
            QStringLiteral("SELECT RefNoBatch, PartyID, CCID FROM tblBillWiseSettlement WHERE WindowRefID = 50"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text(QStringLiteral("RefNoBatch")), used);
        QCOMPARE(row.integer(QStringLiteral("PartyID")), party);
        QCOMPARE(row.integer(QStringLiteral("CCID")), ccid);
    }

    // Removing a document: its own rows always, the rows naming it as their bill only when it
    // is cancelled or deleted, then every bill of the company left without rows. The company
    // holds: receipt 7's own bill "7(RECEIPT)" (SID 1), payment 9 settling it (SID 2, its bill
    // receipt 7), receipt 8's bill "8(RECEIPT)" (SID 3) and a bill "STALE" with no rows.
    void removingADocument_data()
    {
        QTest::addColumn<qint64>("vchTypeId");
        QTest::addColumn<qint64>("refId");
        QTest::addColumn<bool>("byWindowOnly");
        QTest::addColumn<QList<qint64>>("rowsLeft");
        QTest::addColumn<QStringList>("billsLeft");

        const QString bill7 = QStringLiteral("7(RECEIPT)/1/100");
        const QString bill8 = QStringLiteral("8(RECEIPT)/1/101");
        QTest::newRow("bill re-saved: what it wrote")
            << Receipt << qint64(7) << true << QList<qint64>{2, 3} << QStringList{bill7, bill8};
        QTest::newRow("bill deleted: also its settlements")
            << Receipt << qint64(7) << false << QList<qint64>{3} << QStringList{bill8};
        QTest::newRow("settling payment deleted")
            << Payment << qint64(9) << false << QList<qint64>{1, 3} << QStringList{bill7, bill8};
        QTest::newRow("document with no rows")
            << Payment << qint64(77) << false << QList<qint64>{1, 2, 3} << QStringList{bill7, bill8};
    }

    void removingADocument()
    {
        QFETCH(qint64, vchTypeId);
        QFETCH(qint64, refId);
        QFETCH(bool, byWindowOnly);
        QFETCH(QList<qint64>, rowsLeft);
        QFETCH(QStringList, billsLeft);

        db::Connection &company = fixture->company();
        save(company, bill(QStringLiteral("7(RECEIPT)"), 100, 1, Receipt, 7, 500, 0));
        BillWiseEntry settling = bill(QStringLiteral("7(RECEIPT)"), 100, 1, Receipt, 7, 0, 200);
        settling.windowVchTypeId = Payment;
        settling.windowRefId = 9;
        save(company, settling);
        save(company, bill(QStringLiteral("8(RECEIPT)"), 101, 1, Receipt, 8, 300, 0));
        company.execute(
            QStringLiteral("INSERT INTO tblBillWise (BillWiseID, RefNoBatch, PartyID, CCID) VALUES (?, ?, ?, ?)"),
            {40, QStringLiteral("STALE"), 102, 1});

        removeDocument(company, vchTypeId, refId, byWindowOnly);
        QCOMPARE(settlementIds(company), rowsLeft);
        QCOMPARE(references(company), billsLeft);
    }

    // A bill stays while a settlement names it as the look-ups find it, blanks around the text
    // and its case apart: receipt 7 opens the bill, payment 9 settles it as typed there, then
    // receipt 7 is saved again (its own rows go first). Only a bill no row names goes.
    void billNamedAlikeBySettlementStays_data()
    {
        QTest::addColumn<QString>("billRef");
        QTest::addColumn<QString>("settledAs");
        QTest::addColumn<QStringList>("billsLeft");

        QTest::newRow("same text") << "A12"
                                   << "A12" << QStringList{"A12/1/100"};
        QTest::newRow("settled with blanks") << "A12"
                                             << " A12 " << QStringList{"A12/1/100"};
        QTest::newRow("bill with blanks") << " A12 "
                                          << "A12" << QStringList{" A12 /1/100"};
        QTest::newRow("blanks and case") << "A12"
                                         << " a12 " << QStringList{"A12/1/100"};
        QTest::newRow("case of a letter beyond A to Z") << "ZOË"
                                                        << " zoë" << QStringList{"ZOË/1/100"};
        QTest::newRow("another bill") << "A12"
                                      << "A13" << QStringList{"A13/1/100"};
    }
    void billNamedAlikeBySettlementStays()
    {
        QFETCH(QString, billRef);
        QFETCH(QString, settledAs);
        QFETCH(QStringList, billsLeft);

        db::Connection &company = fixture->company();
        save(company, bill(billRef, 100, 1, Receipt, 7, 500, 0));
        BillWiseEntry settling = bill(settledAs, 100, 1, Receipt, 7, 0, 200);
        settling.windowVchTypeId = Payment;
        settling.windowRefId = 9;
        save(company, settling);

        removeDocument(company, Receipt, 7, true);
        QCOMPARE(settlementIds(company), QList<qint64>{2});
        QCOMPARE(references(company), billsLeft);
    }

    // A failure anywhere in a save that books references leaves none of it, and reaches the
    // caller as an error instead of an empty reference the caller might write on.
    void failedSaveLeavesNothing_data()
    {
        QTest::addColumn<QStringList>("refs"); // one entry of the save each
        QTest::addColumn<bool>("resaved");     // an edit: the document's rows are removed first

        QTest::newRow("settlement of a new bill refused") << QStringList{QStringLiteral("FAIL")} << false;
        QTest::newRow("second bill of the save refused")
            << QStringList{QStringLiteral("N1"), QStringLiteral("FAIL")} << false;
        QTest::newRow("edited document refused") << QStringList{QStringLiteral("N1"), QStringLiteral("FAIL")} << true;
    }

    void failedSaveLeavesNothing()
    {
        QFETCH(QStringList, refs);
        QFETCH(bool, resaved);

        db::Connection &company = fixture->company();
        save(company, bill(QStringLiteral("OLD"), 100, 1, Receipt, 5));
        save(company, bill(QStringLiteral("OTHER"), 101, 1, Receipt, 6));
        failInserts(company, QStringLiteral("tblBillWiseSettlement"), QStringLiteral("RefNoBatch"),
                    QStringLiteral("FAIL"));
        const QStringList billsBefore = references(company);
        const QList<qint64> rowsBefore = settlementIds(company);

        try {
            db::Transaction transaction(company);
            if (resaved)
                DeleteBillWiseSettlement(transaction, Receipt, 5, true);
            for (const QString &ref : refs)
                SaveBillWise(transaction, bill(ref, 100, 1, Receipt, 5));
            transaction.commit();
            QFAIL("the save went through");
        } catch (const db::DbError &) {
        }
        QCOMPARE(references(company), billsBefore);
        QCOMPARE(settlementIds(company), rowsBefore);
    }

    // The party's bill-wise balance up to and including the date: debit less credit, a debit
    // balance marked "Dr"; "0.00" with no rows. Party 100: receipt of 100.00 on 1 April,
    // 130.50 settled on 5 April; party 101: 20.00 on 2 April, settled in full on 3 April.
    void balanceAsOn_data()
    {
        QTest::addColumn<qint64>("party");
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QString>("shown");

        QTest::newRow("before any row") << qint64(100) << QDate(2024, 3, 31) << "0.00";
        QTest::newRow("on the bill's date") << qint64(100) << QDate(2024, 4, 1) << "100.00  Dr";
        QTest::newRow("overpaid") << qint64(100) << QDate(2024, 4, 5) << "30.50  Cr";
        QTest::newRow("settled in full") << qint64(101) << QDate(2024, 4, 30) << "0.00  Cr";
        QTest::newRow("party without rows") << qint64(102) << QDate(2024, 4, 30) << "0.00";
    }

    void balanceAsOn()
    {
        QFETCH(qint64, party);
        QFETCH(QDate, asOn);
        QFETCH(QString, shown);

        db::Connection &company = fixture->company();
        const auto dated = [](BillWiseEntry entry, const QDate &date) {
            entry.vchDate = date;
            return entry;
        };
        save(company, dated(bill(QStringLiteral("A"), 100, 1, Receipt, 1, 100, 0), QDate(2024, 4, 1)));
        save(company, dated(bill(QStringLiteral("A"), 100, 1, Payment, 2, 0, 130.5), QDate(2024, 4, 5)));
        save(company, dated(bill(QStringLiteral("B"), 101, 1, Receipt, 3, 20, 0), QDate(2024, 4, 2)));
        save(company, dated(bill(QStringLiteral("B"), 101, 1, Payment, 4, 0, 20), QDate(2024, 4, 3)));

        QCOMPARE(BillWiseBalanceAsOn(company, party, asOn), shown);
    }

    // Eight workstations saving at once, as the windows save: each posts its lines and books
    // its own bill and a bill that all of them open at the same moment, half of them booking
    // before posting (as the ledger window does) and half after, and every third save is an
    // edit that first removes the document. No two get one BillWiseID or BillWiseSID, no save
    // fails (nor is picked as a deadlock's victim), and the shared bill is opened once.
    void eightConnectionsNeverShareIds()
    {
        db::Connection &company = fixture->company();
        const db::ServerAddress address = fixture->install.address();
        const db::Credentials login = fixture->install.credentials();
        const QString catalog = company.catalog();
        constexpr int Writers = 8;
        constexpr int Saves = 12;
        const QStringList errors = test::RunAtOnce(Writers, [&](int writerNo) {
            db::Connection own(address, catalog, login);
            own.open();
            for (int i = 0; i < Saves; ++i) {
                const qint64 vchId = writerNo * 1000 + i;
                const qint64 party = 100 + writerNo;
                VoucherPosting line;
                line.vchTypeId = Receipt;
                line.date = QDate(2024, 4, 1);
                line.drLid = 3;
                line.crLid = party;
                line.particulars = QString::number(vchId);
                line.amount = 100;
                const auto book = [&](db::Transaction &transaction) {
                    SaveBillWise(transaction,
                                 bill(QStringLiteral("W%1-%2").arg(writerNo).arg(i), party, 1, Receipt, vchId));
                    SaveBillWise(transaction, bill(QStringLiteral("SHARED-%1").arg(i), 100, 1, Receipt, vchId, 0, 1));
                };

                db::Transaction transaction(own);
                if (i % 3 == 2) // an edit of the save before
                    DeleteVoucherPostings(transaction, Receipt, QString::number(vchId - 1), true);
                if (writerNo % 2 == 0) {
                    PostVoucher(transaction, line);
                    book(transaction);
                } else {
                    book(transaction);
                    PostVoucher(transaction, line);
                }
                QThread::usleep(200); // widen the window between the reads and the commit
                transaction.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        // Every third save removed the two rows of the save before it.
        const qint64 rowsKept = Writers * 2 * (Saves - Saves / 3);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblBillWiseSettlement")), rowsKept);
        QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(DISTINCT BillWiseSID) FROM tblBillWiseSettlement"))
                     .toLongLong(),
                 rowsKept);
        const db::Recordset bills = company.query(QStringLiteral("SELECT BillWiseID, RefNoBatch FROM tblBillWise"));
        std::set<qint64> ids;
        std::set<QString> texts;
        for (int r = 0; r < bills.recordCount(); ++r) {
            ids.insert(bills.row(r).value(0).toLongLong());
            texts.insert(bills.row(r).value(1).toString());
        }
        QCOMPARE(int(ids.size()), bills.recordCount());
        QCOMPARE(int(texts.size()), bills.recordCount());
        // Each shared bill opened once, by whichever workstation came first, and kept while a
        // row of it is left; each writer's own bill kept unless its save was re-done.
        QCOMPARE(test::rowCount(company, QStringLiteral("tblBillWise")), qint64((Writers + 1) * (Saves - Saves / 3)));
    }
};

TAVRIN_REGISTER_TEST(BillWiseTest)

#include "tst_billwise.moc"
