/*
 * Exercises saving, editing, re-posting, cancelling and deleting a fees receipt against a real
 * company database, and checks what lands in the receipt, detail, fee history, voucher and audit
 * tables. A test builds an entry from the fixture's pending dues, trims it to a few lines, alters
 * it and sends it through a helper that runs the call in its own transaction. The result is read
 * back with SQL as text rows, so one expected string serves both database engines. Failure tests
 * compare a snapshot of the books taken before the call with one taken after it, and the login and
 * amount format are global state that the fixture sets again in its setup.
 */
#include "Audit.h"
#include "Books.h"
#include "InjectedFailure.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptSave.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/PostingRefused.h"
#include "vouchertypes/VoucherLines.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::FeesReceiptEntry;
using fees::FeesReceiptLine;
using fees::FeesReceiptRefused;
using fees::FeesReceiptRemoval;
using fees::SavedFeesReceipt;
using fees::StoredFeesReceipt;

// Lets the enum travel as a column of the data-driven tests, through addColumn and QFETCH.
Q_DECLARE_METATYPE(tavrin::fees::FeesReceiptRemoval)

namespace {

// Where a failure is injected into a save or a removal.
enum class Failure { MasterRow, ThirdDetailRow, ThirdCredit, SecondPosting, AuditRow, VoucherLineRemoval };

} // namespace
// The macro specialises a Qt template and has to stand at global scope, so the unnamed namespace
// is closed before it and opened again after.
Q_DECLARE_METATYPE(Failure)

namespace {

// The cheque date, the receipt date (2 September) and the collection date are three different
// days, so the date on a posting shows which of them the save picked.
const QDate ChequeDate(2021, 9, 1);
const QDate CollectedOn(2021, 9, 4);

// A value as the tests compare it, the same on both engines: dates as ISO dates, flags as 0/1,
// numbers in their shortest form, nulls as "-".
QString valueText(const QVariant &value)
{
    // Nulls are sorted out first because a null QVariant can still carry a type and would
    // otherwise be formatted as a date, flag or number.
    if (value.isNull())
        return QStringLiteral("-");
    // The same column can arrive typed from one engine and as plain text or a number from the
    // other, so typed values are handled here and text that looks like a date is handled below.
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: return db::toDate(value).toString(Qt::ISODate);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    // QString::number keeps six significant digits by default: 1000.0 becomes "1000" and 1000.01
    // stays "1000.01". Expected amounts must fit in that.
    case QMetaType::Float: return QString::number(value.toDouble());
    default: break;
    }
    const QString text = value.toString();
    // Matches a bare ISO date or one followed by midnight, so "2021-09-02T00:00:00.000" is cut to
    // "2021-09-02". Text with another time of day does not match and is kept whole, so a stray
    // time shows up in a comparison.
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]00:00:00(\\.000)?)?$"));
    return isoDate.match(text).hasMatch() ? text.left(10) : text;
}

// Runs the query and gives one string for each record, its fields joined with "|" in the order of
// the SELECT. Callers that expect several rows need an ORDER BY, since the comparison is by
// position.
QStringList rows(db::Connection &company, const QString &sql, const QVariantList &params = {})
{
    const db::Recordset rs = company.query(sql, params);
    QStringList all;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rs.fieldCount(); ++f)
            fields.append(valueText(rs.row(r).at(f)));
        all.append(fields.join(u'|'));
    }
    return all;
}

// The receipt's postings as "TrDate|DrLID|CrLID|AmountD|AmountC|CCID|Optional", each
// posting's debit row before its credit row.
QStringList postingsOf(db::Connection &company, qint64 vchId)
{
    // Particulars holds the receipt's id as text, so the id is bound as a string here. Within one
    // MainID the debit row has the larger AmountD, which is why the descending sort puts it first.
    return rows(company,
                QStringLiteral("SELECT TrDate, DrLID, CrLID, AmountD, AmountC, CCID, Optional FROM tblVoucher "
                               "WHERE VchTypeID = ? AND Particulars = ? ORDER BY MainID, AmountD DESC"),
                {FeesReceiptType, QString::number(vchId)});
}

// The receipt's credits as "FeesID|DueDate|Amountc".
QStringList creditsOf(db::Connection &company, qint64 vchId)
{
    // RefNO is compared with the id as a number, unlike Particulars in the voucher lines. Sorting
    // by ID gives the credits in the order they were written.
    return rows(company,
                QStringLiteral("SELECT FeesID, DueDate, Amountc FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ? "
                               "ORDER BY ID"),
                {FeesReceiptType, vchId});
}

// What the student owes, as "FeesName DueDate payable".
QStringList pendingOf(db::Connection &company, qint64 studentId)
{
    QStringList texts;
    // Name and due date are filled in by one arg call, so a percent sign in the first cannot be
    // taken for a place marker of the second.
    for (const auto &line : pendingLines(company, studentId))
        texts.append(QStringLiteral("%1 %2 %3").arg(line.feesName, line.dueDate).arg(line.feesPayable));
    return texts;
}

// The entry's first `tuition` lines of TUITION and first `lab` lines of LAB, TUITION first.
FeesReceiptEntry withLines(FeesReceiptEntry entry, int tuition, int lab)
{
    // The counts must not exceed the lines the entry has of that head, because QList::first(n)
    // requires n to be within the list. The first LAB line ends up at index `tuition`, which tests
    // rely on when they alter entry.lines by index.
    const QList<FeesReceiptLine> tuitionLines = linesOfHead(entry, Tuition);
    const QList<FeesReceiptLine> labLines = linesOfHead(entry, Lab);
    entry.lines = tuitionLines.first(tuition) + labLines.first(lab);
    return entry;
}

// The entry as the window loads the saved receipt for editing.
FeesReceiptEntry asLoaded(FeesReceiptEntry entry, const SavedFeesReceipt &saved, const QString &creator)
{
    entry.editMode = true;
    entry.vchId = saved.vchId;
    entry.vchNo = saved.vchNo;
    entry.creator = creator;
    // The description is taken from the entry as passed in, and the edit test expects it as the
    // old data of the audit row. Call this before changing the entry, or the old and new
    // descriptions would be the same.
    entry.loadedDescription = fees::FeesReceiptDescription(entry, saved.vchNo);
    return entry;
}

// Builds what a removal needs from the entry and the id and number its save returned. The number
// is passed as text, and the description is the one expected later as the audit row's old data.
StoredFeesReceipt storedOf(const FeesReceiptEntry &entry, const SavedFeesReceipt &saved)
{
    return {.vchTypeId = entry.vchTypeId,
            .vchType = entry.vchType,
            .vchId = saved.vchId,
            .vchNo = QString::number(saved.vchNo),
            .loadedDescription = fees::FeesReceiptDescription(entry, saved.vchNo)};
}

// Makes every credit row written to the voucher lines a paisa more than its debit row, as a
// posting gone wrong would, until it goes out of scope.
class LopsidedPostings
{
public:
    // Creates the trigger on the company's connection, which must outlive this object. Make the
    // object before the save opens its transaction, so that the rollback of the save does not take
    // the trigger away too.
    explicit LopsidedPostings(db::Connection &company) : m_company(company)
    {
        if (test::onPostgres()) {
            // A PostgreSQL trigger needs a function, and a BEFORE INSERT one can change the new
            // row directly. Only rows with a credit amount are touched: a posting of 1000 gets
            // 1000 on its debit row and 1000.01 on its credit row.
            m_company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION lopsided_credit() RETURNS trigger AS $$ "
                                             "BEGIN IF NEW.AmountC > 0 THEN NEW.AmountC := NEW.AmountC + 0.01; "
                                             "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
            m_company.execute(QStringLiteral("CREATE TRIGGER lopsided_credit BEFORE INSERT ON tblVoucher FOR EACH "
                                             "ROW EXECUTE FUNCTION lopsided_credit()"));
        } else {
            // A SQLite trigger cannot assign to NEW, so the row is updated by its rowid just after
            // it has been inserted.
            m_company.execute(QStringLiteral("CREATE TRIGGER lopsided_credit AFTER INSERT ON tblVoucher WHEN "
                                             "NEW.AmountC > 0 BEGIN UPDATE tblVoucher SET AmountC = NEW.AmountC + "
                                             "0.01 WHERE rowid = NEW.rowid; END"));
        }
    }
    ~LopsidedPostings()
    {
        if (test::onPostgres()) {
            // The trigger goes first because it depends on the function, and PostgreSQL refuses to
            // drop a function that a trigger still uses.
            m_company.execute(QStringLiteral("DROP TRIGGER IF EXISTS lopsided_credit ON tblVoucher"));
            m_company.execute(QStringLiteral("DROP FUNCTION IF EXISTS lopsided_credit()"));
        } else {
            m_company.execute(QStringLiteral("DROP TRIGGER IF EXISTS lopsided_credit"));
        }
    }
    // Not copyable: the destructor of a copy would drop the trigger while the first object still
    // counts on it.
    LopsidedPostings(const LopsidedPostings &) = delete;
    LopsidedPostings &operator=(const LopsidedPostings &) = delete;

private:
    db::Connection &m_company;
};

} // namespace

// Runs the receipt code on a company filled by setUp. The save and remove helpers commit only when
// the call returns; an exception leaves them with the transaction uncommitted, which is what the
// refusal and failure tests depend on.
class FeesReceiptSaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_shared;

protected:
    void setUp() override
    {
        // The company must be open before fillSchool, since company() dereferences the shared one.
        // The amount format is set here because it is global and the rounding test changes it;
        // without this, a later test would round to the wrong number of decimals.
        fees::registerFeeLink();
        m_shared.open(QStringLiteral("FEESRECEIPT"));
        test::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillSchool(company());
    }
    void tearDown() override { m_shared.close(); }

    // Usable only between the open in setUp and the close in tearDown.
    db::Connection &company() { return *m_shared; }

    // Saves in a transaction of its own and gives back the id and number the receipt received. An
    // exception from the save passes through to the test before the commit is reached.
    SavedFeesReceipt save(const FeesReceiptEntry &entry, const fees::ReceiptTrace &trace = {})
    {
        db::Transaction transaction(company());
        const SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry, trace);
        transaction.commit();
        return saved;
    }

    // Cancels or deletes in a transaction of its own, with the same rule as save: an exception
    // skips the commit.
    void remove(FeesReceiptRemoval removal, const StoredFeesReceipt &receipt)
    {
        db::Transaction transaction(company());
        fees::RemoveFeesReceipt(transaction, removal, receipt);
        transaction.commit();
    }

    // The one audit row of the kind.
    test::AuditRow auditOfKind(const QString &kind)
    {
        QList<test::AuditRow> found;
        for (const test::AuditRow &row : test::auditRows(company()))
            if (row.kind == kind)
                found.append(row);
        // A wrong count only warns. With no match, value(0) gives a default row instead of reading
        // past the list, so the caller's comparisons fail with a readable message.
        if (found.size() != 1)
            qWarning() << found.size() << "audit rows of kind" << kind;
        return found.value(0);
    }

private Q_SLOTS:
    // Three months of TUITION and one of LAB: one receipt, a line and a credit for each month,
    // one posting per head into the head's ledger and cost centre.
    void savesReceiptLinesCreditsAndPostings()
    {
        // The TUITION lines come in month order, so index 0 is June, 1 is July and 2 is August;
        // index 3 is LAB for June.
        FeesReceiptEntry entry = withLines(receiptFor(company()), 3, 1);
        QCOMPARE(entry.lines.size(), 4);
        // July as the clerk settles it: fine paid 50, concession 100, discount 30 on 1,000.
        FeesReceiptLine &july = entry.lines[1];
        // The figures have to agree with each other: 1000 fee + 50 fine - 100 concession = 950
        // payable, and 950 - 30 discount = 920 paid.
        july.fine = 50;
        july.finePaid = 50;
        july.concession = 100;
        july.concessionPer = 10;
        july.concessionId = 7;
        july.discount = 30;
        july.feesPayable = 950;
        july.amount = 920;
        july.showInPrint = true;
        // A cost centre of its own: the head still posts under its first line's.
        july.ccId = 9;
        // Arun sits in another class semester now: the dues are credited to the one they are of.
        entry.classId = BComClass;
        entry.className = QStringLiteral("BCom(21/22)");
        entry.semesterId = Sem2;
        entry.narration = QStringLiteral("Arun's fees");
        entry.notes = QStringLiteral("counter 2");

        // This is the first receipt of its type in the fresh company, so it must get number 1.
        const SavedFeesReceipt saved = save(entry);
        QCOMPARE(saved.vchNo, 1);

        // The total is 1000 + 920 + 1000 + 200 = 3120. CCIDs lists one cost centre for each head,
        // 1 and 2, and not the 9 set on July. Class and semester are those of the entry, both 2
        // here, and the user is the one logged in.
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT VchID, VchNO, FeesDate, VchDate, StudentID, TotDiscount, TotalAmount, "
                                     "Narration, ClassID, StaffID, UserName, Cancelled, CCIDs, VchtypeID, MOP, "
                                     "ChequeNo, BankName, ChequeStatus, Notes, ChequeDate, CollectedDate, "
                                     "CollectedBank, OtherLedgerID, SemesterID FROM tblFeesReceipt")),
                 QStringList{QStringLiteral("%1|1|2021-08-31|2021-09-02|1|30|3120|Arun's fees|2|3|ADMIN|0|1,2|24|"
                                            "CASH||||counter 2|2021-09-02|2021-09-02|0|0|2")
                                 .arg(saved.vchId)});

        // The order by ID gives the rows in the order of the entry's lines, so the indexes below
        // match those of entry.lines.
        const QStringList details = rows(
            company(),
            QStringLiteral("SELECT VchID, FeesID, Period, DueDate, Pfine, Discount, Amount, ShowInPrint, FSID, "
                           "FeesJID, CCID, ConcessionAmt, Fees, FeesPayable, ConcessionPer, ConcessionID, "
                           "FeesDueDate, FJClassID, FJSemID, FeesDate, FJVchtypeID, FinePaid, FineFSID, ActualFee "
                           "FROM tblFeesReceiptDetails ORDER BY ID"));
        QCOMPARE(details.size(), 4);
        // July's detail row keeps its own cost centre 9 and the class and semester of the due,
        // both 1, although the receipt itself is stored under 2 and 2.
        QCOMPARE(details[1],
                 QStringLiteral("%1|2|Monthly|July/2021|50|30|920|1|1|%2|9|100|1000|950|10|7|%3|1|1|%4|27|"
                                "50|%5|1000")
                     .arg(saved.vchId)
                     .arg(july.fjId)
                     .arg(july.feesDueDate.toString(Qt::ISODate), july.feesDate.toString(Qt::ISODate))
                     .arg(july.fineFsId));
        QVERIFY(details[0].contains(QStringLiteral("|June/2021|0|0|1000|")));
        QVERIFY(details[3].startsWith(QStringLiteral("%1|5|Monthly|June/2021|").arg(saved.vchId)));

        // Each month credited with what the receipt settled of it; the fine paid is no credit.
        QCOMPARE(creditsOf(company(), saved.vchId),
                 (QStringList{"2|June/2021|1000", "2|July/2021|900", "2|August/2021|1000", "5|June/2021|200"}));
        // July's credit of 900 is the 920 paid plus the 30 discount less the 50 fine paid, which
        // is also the 1000 fee less the 100 concession. The fine, discount and concession are kept
        // beside it in columns of their own.
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT StudentID, ClassID, SemesterID, CCID, FSID, FJID, FJVchtypeID, VchNo, "
                                     "VchDate, Fine, FinePaid, Discount, ConcessionAmt, ConcessionPaid, Division, "
                                     "Amountd FROM tblFeesHistory WHERE VchTypeID = ? AND DueDate = ?"),
                      {FeesReceiptType, "July/2021"}),
                 QStringList{QStringLiteral("1|1|1|9|1|%1|27|1|2021-09-02|50|50|30|100|100|A|0").arg(july.fjId)});

        // TUITION posts 1000 + 920 + 1000 = 2920 in one posting. The two rows of a posting mirror
        // each other: DrLID is the ledger the row belongs to and CrLID the opposite one, so the
        // credit row has 6001 in DrLID and its amount in AmountC.
        QCOMPARE(postingsOf(company(), saved.vchId),
                 (QStringList{"2021-09-02|3|6001|2920|0|1|0", "2021-09-02|6001|3|0|2920|1|0",
                              "2021-09-02|3|6002|200|0|2|0", "2021-09-02|6002|3|0|200|2|0"}));
        // DISTINCT folds the four voucher rows into one, which proves that they carry the same
        // narration and staff.
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT DISTINCT Narration, UserNarration, SalesManID FROM tblVoucher WHERE "
                                     "VchTypeID = ?"),
                      {FeesReceiptType}),
                 QStringList{"1|Arun's fees|3"});
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));

        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit[0].kind, QStringLiteral("New"));
        QCOMPARE(audit[0].action, QStringLiteral("Created VchNo 1 Of VchtypeID 24 and Vchtype Fees Receipt"));
        QCOMPARE(audit[0].newData,
                 QStringLiteral("VchNo 1 VchDate 02-Sep-2021 FeesDate 31-Aug-2021 AdmissionNo 101 "
                                "Class BCom(21/22) Narration Arun's fees Discount 30.00 "
                                "BillAmount 3120.00"));
    }

    // A whole receipt settles what it lists: the months taken are no longer pending, and the
    // next receipt of the type takes the next id and number.
    void settledMonthsLeaveThePendingList()
    {
        // Two months of TUITION and one of LAB are taken out of three each, which leaves TUITION
        // for August and LAB for July and August.
        const SavedFeesReceipt first = save(withLines(receiptFor(company()), 2, 1));
        QCOMPARE(pendingOf(company(), Arun),
                 (QStringList{"TUITION August/2021 1000", "LAB July/2021 200", "LAB August/2021 200"}));
        // receiptFor reads the pending dues again, so this entry holds just the three lines left
        // by the first receipt, and saving it empties Arun's list. Bindu's six dues must not move.
        const SavedFeesReceipt second = save(receiptFor(company()));
        QCOMPARE(second.vchId, first.vchId + 1);
        QCOMPARE(second.vchNo, 2);
        QVERIFY(pendingOf(company(), Arun).isEmpty());
        QCOMPARE(pendingOf(company(), Bindu).size(), 6);
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
    }

    // Gives the payment details as typed, then what must follow from them: the ledger debited, the
    // posting date, whether the posting is optional and the collected date stored. That last date
    // is the cheque date unless the cheque has been collected.
    void paymentModes_data()
    {
        QTest::addColumn<QString>("mop");
        QTest::addColumn<QString>("chequeNo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("otherLedger");
        QTest::addColumn<qint64>("collectedBank");
        QTest::addColumn<qint64>("debited");
        QTest::addColumn<QDate>("postedOn");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("storedCollectedDate");

        QTest::newRow("cash") << "CASH"
                              << ""
                              << "" << qint64(0) << qint64(0) << CashLedger << ReceiptDate << false << "2021-09-01";
        QTest::newRow("cheque collected")
            << "CHEQUE"
            << "C-77"
            << "Collected" << qint64(0) << BankLedger << BankLedger << CollectedOn << false << "2021-09-04";
        // A cheque not yet collected is posted on the cheque date and marked optional. It is
        // debited to the bank chosen for it, or to the cash ledger when no bank is given, as in
        // the next row.
        QTest::newRow("cheque pending") << "CHEQUE"
                                        << "C-78"
                                        << "Pending" << qint64(0) << BankLedger << BankLedger << ChequeDate << true
                                        << "2021-09-01";
        QTest::newRow("cheque pending, no bank")
            << "CHEQUE"
            << "C-79"
            << "Pending" << qint64(0) << qint64(0) << CashLedger << ChequeDate << true << "2021-09-01";
        // The clerk confirmed it as cash: the money is in the drawer and in the books.
        QTest::newRow("cash with a leftover cheque number")
            << "CASH"
            << "C-80"
            << "Pending" << qint64(0) << BankLedger << CashLedger << ReceiptDate << false << "2021-09-01";
        QTest::newRow("others") << "OTHERS"
                                << ""
                                << "" << OtherLedger << qint64(0) << OtherLedger << ReceiptDate << false
                                << "2021-09-01";
        // Without a ledger chosen, OTHERS falls back to the cash ledger.
        QTest::newRow("others without a ledger")
            << "OTHERS"
            << ""
            << "" << qint64(0) << qint64(0) << CashLedger << ReceiptDate << false << "2021-09-01";
    }
    // Saves one month of each head under the given payment details, then checks the postings, the
    // balance of the debited ledger and the payment columns of the receipt.
    void paymentModes()
    {
        // The names fetched must match the column names of the data function exactly, since Qt
        // looks them up by name at run time.
        QFETCH(QString, mop);
        QFETCH(QString, chequeNo);
        QFETCH(QString, status);
        QFETCH(qint64, otherLedger);
        QFETCH(qint64, collectedBank);
        QFETCH(qint64, debited);
        QFETCH(QDate, postedOn);
        QFETCH(bool, optional);
        QFETCH(QString, storedCollectedDate);

        FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        entry.mop = mop;
        entry.chequeNo = chequeNo;
        entry.chequeStatus = status;
        entry.bankName = chequeNo.isEmpty() ? QString() : QStringLiteral("STATE BANK");
        // Both dates are filled in for the cash and OTHERS rows as well, so the test also shows
        // that they do not move the posting date there.
        entry.chequeDate = ChequeDate;
        entry.collectedDate = CollectedOn;
        entry.otherLedgerId = otherLedger;
        entry.collectedBank = collectedBank;
        // Read before the save so there is something to compare with. The balance is asked for as
        // on 4 September, the latest of the possible posting dates, so a posting on any of the
        // three days would count.
        const QString balanceBefore = vouchertypes::mdlAccounts::LedgerBalanceAsOn(company(), debited, CollectedOn);

        const SavedFeesReceipt saved = save(entry);

        const QString date = postedOn.toString(Qt::ISODate);
        const QString flag = optional ? QStringLiteral("1") : QStringLiteral("0");
        // A place marker used twice is replaced in both places by one arg call, so the debited
        // ledger is given once for each row. The heads post 1000 and 200 apart, with the same date
        // and flag.
        QCOMPARE(postingsOf(company(), saved.vchId),
                 (QStringList{QStringLiteral("%1|%2|6001|1000|0|1|%3").arg(date).arg(debited).arg(flag),
                              QStringLiteral("%1|6001|%2|0|1000|1|%3").arg(date).arg(debited).arg(flag),
                              QStringLiteral("%1|%2|6002|200|0|2|%3").arg(date).arg(debited).arg(flag),
                              QStringLiteral("%1|6002|%2|0|200|2|%3").arg(date).arg(debited).arg(flag)}));
        // An optional posting is in no statement: the debited ledger's balance stays.
        const QString balanceAfter = vouchertypes::mdlAccounts::LedgerBalanceAsOn(company(), debited, CollectedOn);
        // The receipt is for 1200, so a posting that counts must change the balance, and an
        // unchanged balance must mean an optional one. The single comparison checks both
        // directions.
        QCOMPARE(balanceAfter == balanceBefore, optional);
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
        // The cheque number, status and bank are stored as typed even where the mode is cash: C-80
        // and its bank stay on the receipt while the money is debited to the cash ledger.
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT MOP, ChequeNo, ChequeStatus, CollectedDate, CollectedBank, OtherLedgerID "
                                     "FROM tblFeesReceipt")),
                 QStringList{QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(mop, chequeNo, status, storedCollectedDate)
                                 .arg(collectedBank)
                                 .arg(mop == QStringLiteral("OTHERS") ? otherLedger : 0)});
    }

    // A month given away whole: its line and credit are written, its head posts nothing, and
    // a head whose lines sum to 0 posts nothing either.
    void linesOfNoAmountPostNothing()
    {
        FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        FeesReceiptLine &lab = entry.lines[1];
        // The whole 200 is given as discount and nothing is paid, so the credit is 0 + 200 = 200
        // and June is settled in full without any money posted.
        lab.discount = lab.feesPayable;
        lab.amount = 0;

        const SavedFeesReceipt saved = save(entry);

        QCOMPARE(test::countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE VchID = ?"),
                               {saved.vchId}),
                 2);
        QCOMPARE(creditsOf(company(), saved.vchId), (QStringList{"2|June/2021|1000", "5|June/2021|200"}));
        QCOMPARE(postingsOf(company(), saved.vchId),
                 (QStringList{"2021-09-02|3|6001|1000|0|1|0", "2021-09-02|6001|3|0|1000|1|0"}));
        QVERIFY(!pendingOf(company(), Arun).contains(QStringLiteral("LAB June/2021 200")));
    }

    // June overpaid by 100 is listed at -100 beside July: the receipt that takes 900 for the
    // two credits June -100, so June is settled and the overpayment is not taken off again.
    void overpaidMonthIsUsedUpOnce()
    {
        // The fee, the payable and the amount are raised together to 1100 against a due of 1000,
        // so the credit exceeds the due by 100 and the month comes back as -100.
        FeesReceiptEntry overpay = withLines(receiptFor(company()), 1, 0);
        overpay.lines[0].fees = 1100;
        overpay.lines[0].feesPayable = 1100;
        overpay.lines[0].amount = 1100;
        save(overpay);
        QCOMPARE(pendingOf(company(), Arun).first(), QStringLiteral("TUITION June/2021 -100"));

        // Built after the first save, so its two lines are June at -100 and July at 1000, which
        // sum to 900.
        const FeesReceiptEntry next = withLines(receiptFor(company()), 2, 0);
        QCOMPARE(next.totalAmount(), 900.0);
        const SavedFeesReceipt saved = save(next);

        // June now has credits of 1100 - 100 = 1000, exactly its due, and drops off the list. The
        // head still makes a single posting, for the net 900.
        QCOMPARE(creditsOf(company(), saved.vchId), (QStringList{"2|June/2021|-100", "2|July/2021|1000"}));
        QCOMPARE(postingsOf(company(), saved.vchId),
                 (QStringList{"2021-09-02|3|6001|900|0|1|0", "2021-09-02|6001|3|0|900|1|0"}));
        QCOMPARE(pendingOf(company(), Arun).first(), QStringLiteral("TUITION August/2021 1000"));
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
    }

    // Saved again by another user, the receipt keeps its id, number and creator; its lines,
    // credits and postings are the new ones alone.
    void editReplacesTheReceiptUnderItsId()
    {
        const FeesReceiptEntry original = withLines(receiptFor(company()), 3, 1);
        const SavedFeesReceipt saved = save(original);
        // A second receipt in the same tables shows whether the edit removes rows of the edited
        // receipt only.
        const SavedFeesReceipt other = save(withLines(receiptFor(company(), Bindu), 1, 0));

        // From here the logged-in user differs from the creator, so the receipt's UserName and the
        // audit row's login name can be told apart.
        test::logInAsClerk(QStringLiteral("24Key|><"));
        FeesReceiptEntry edited = asLoaded(original, saved, QStringLiteral("ADMIN"));
        // Four lines shrink to one, so rows left over from the first save would show up in the
        // detail, credit and posting checks below.
        edited.lines = withLines(original, 1, 0).lines;
        // 1000 less the discount of 50 is 950 paid. The credit is still 950 + 50 = 1000, so June
        // stays settled in full.
        edited.lines[0].discount = 50;
        edited.lines[0].amount = 950;
        edited.narration = QStringLiteral("June only");
        QStringList trace;
        const SavedFeesReceipt again = save(edited, [&](const QString &entry) { trace.append(entry); });

        QCOMPARE(again.vchId, saved.vchId);
        QCOMPARE(again.vchNo, saved.vchNo);
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT VchID, UserName, TotalAmount, Narration FROM tblFeesReceipt "
                                     "ORDER BY VchID")),
                 (QStringList{QStringLiteral("%1|ADMIN|950|June only").arg(saved.vchId),
                              QStringLiteral("%1|ADMIN|1000|Fees to August").arg(other.vchId)}));
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT FeesID, DueDate, Discount, Amount FROM tblFeesReceiptDetails "
                                     "WHERE VchID = ?"),
                      {saved.vchId}),
                 QStringList{"2|June/2021|50|950"});
        QCOMPARE(creditsOf(company(), saved.vchId), QStringList{"2|June/2021|1000"});
        QCOMPARE(postingsOf(company(), saved.vchId),
                 (QStringList{"2021-09-02|3|6001|950|0|1|0", "2021-09-02|6001|3|0|950|1|0"}));
        // Bindu's receipt is untouched.
        QCOMPARE(creditsOf(company(), other.vchId), QStringList{"2|June/2021|1000"});
        QCOMPARE(postingsOf(company(), other.vchId).size(), 2);
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));

        // QStringList::contains compares whole entries, so the line ends belong to the expected
        // text.
        QVERIFY(trace.contains(QStringLiteral("EditMode : True\r\n")));
        QVERIFY(trace.contains(QStringLiteral("Deleted Voucher\r\n")));
        const test::AuditRow audit = auditOfKind(QStringLiteral("Update"));
        QCOMPARE(audit.loginName, QStringLiteral("CLERK"));
        QCOMPARE(audit.action, QStringLiteral("Edited VchNo 1 Of VchtypeID 24 and Vchtype Fees Receipt"));
        // The old data is the description made when the receipt was loaded, and the new data
        // describes the entry as edited, both under the unchanged number 1.
        QCOMPARE(audit.oldData, fees::FeesReceiptDescription(original, 1));
        QCOMPARE(audit.newData, fees::FeesReceiptDescription(edited, 1));
        QVERIFY(audit.newData.endsWith(QStringLiteral("Narration June only Discount 50.00 BillAmount 950.00")));
    }

    // A number typed over another receipt's is refused by the database as a unique violation
    // (which the window tells apart by its kind); nothing of the edit is kept.
    void numberOfAnotherReceiptIsRefused()
    {
        // Bindu's receipt takes number 1 and Arun's gets 2, so typing 1 into the edit collides
        // with Bindu's.
        save(withLines(receiptFor(company(), Bindu), 1, 0));
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        const SavedFeesReceipt saved = save(entry);
        FeesReceiptEntry edited = asLoaded(entry, saved, QStringLiteral("ADMIN"));
        edited.vchNo = 1;
        // Taken after both receipts are saved, so the comparison at the end also proves that the
        // rows of the receipt being edited are still there after the failed edit.
        const QString before = test::feeBooksSnapshot(company());

        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION because the kind of the error
        // has to be checked, not just its type.
        try {
            save(edited);
            QFAIL("two receipts of the type were given one number");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }

    // The re-posting tool: the receipt's postings, lost or wrong, are written again from the
    // receipt as loaded; the receipt, its lines and the fee history stay exactly as they were.
    void accountsOnlyRebuildsThePostings()
    {
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 3, 1);
        const SavedFeesReceipt saved = save(entry);
        const QStringList feeTables{QStringLiteral("SELECT * FROM tblFeesReceipt ORDER BY VchID"),
                                    QStringLiteral("SELECT * FROM tblFeesReceiptDetails ORDER BY ID"),
                                    QStringLiteral("SELECT * FROM tblFeesHistory ORDER BY ID")};
        const QString feesBefore = test::tablesSnapshot(company(), feeTables);
        // MainID is used for sorting but not selected, so the rebuilt postings may have new ids as
        // long as their content and order are the same.
        const QString postingColumns = QStringLiteral(
            "SELECT TrType, TrDate, AmountD, AmountC, DrLID, CrLID, VchTypeID, Vchtype, CCID, Particulars, "
            "UserNarration, StudentID, ChequeNo, currencyID, Conversion, Narration, SalesManID, Optional "
            "FROM tblVoucher ORDER BY MainID, TrType");
        const QStringList postingsBefore = rows(company(), postingColumns);
        QCOMPARE(postingsBefore.size(), 4);
        // The row with the LAB ledger in CrLID is the debit row of that head's posting, so LAB is
        // left with its credit row alone. The update below then spoils TUITION's debit amount,
        // which gives one lost row and one wrong one.
        company().execute(QStringLiteral("DELETE FROM tblVoucher WHERE VchTypeID = ? AND CrLID = ?"),
                          {FeesReceiptType, LabLedger});
        company().execute(QStringLiteral("UPDATE tblVoucher SET AmountD = 1 WHERE AmountD > 0"));

        FeesReceiptEntry repost = asLoaded(entry, saved, QStringLiteral("ADMIN"));
        // With this flag set, the save must write voucher rows only. The fee tables are compared
        // before and after to show that they were not rewritten.
        repost.accountsOnly = true;
        save(repost);

        QCOMPARE(test::tablesSnapshot(company(), feeTables), feesBefore);
        QCOMPARE(rows(company(), postingColumns), postingsBefore);
    }

    // A head whose ledger was never made stops the save at its first line; nothing is kept.
    void headWithoutLedgerIsRefused()
    {
        FeesReceiptEntry entry = withLines(receiptFor(company()), 2, 2);
        entry.lines[2].ledgerId = 0;
        entry.lines[3].ledgerId = 0;
        const QString before = test::feeBooksSnapshot(company());
        QStringList trace;

        try {
            save(entry, [&](const QString &text) { trace.append(text); });
            QFAIL("the save went through");
        } catch (const FeesReceiptRefused &refused) {
            QCOMPARE(refused.reason(), FeesReceiptRefused::Reason::HeadWithoutLedger);
            QCOMPARE(refused.line(), 2);
            QCOMPARE(refused.text(),
                     QStringLiteral("The fee head 'LAB' has no ledger. Please edit and save the fee "
                                    "head to create the ledger."));
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QCOMPARE(trace.last(), QStringLiteral("Fee head has no ledger entry For Fees LAB and so entry aborted\r\n"));
        // The same receipt without LAB goes through and gets number 1, so the refused attempt used
        // up no number.
        QCOMPARE(save(withLines(receiptFor(company()), 2, 0)).vchNo, 1);
    }

    // Postings whose sides differ by a paisa are never committed: the balance check refuses
    // the receipt and nothing of it is kept.
    void unbalancedPostingsAreRefused()
    {
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        const QString before = test::feeBooksSnapshot(company());
        {
            // The inner block removes the trigger before the snapshot is compared, and it also
            // limits the trigger to this one save.
            LopsidedPostings lopsided(company());
            QVERIFY_THROWS_EXCEPTION(vouchertypes::PostingRefused, save(entry));
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }

    // The failures are spread over the save from the first table to the audit row, so that rows
    // already written in different tables have to be undone.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::newRow("master row") << Failure::MasterRow;
        QTest::newRow("third detail row") << Failure::ThirdDetailRow;
        QTest::newRow("third credit") << Failure::ThirdCredit;
        QTest::newRow("second posting") << Failure::SecondPosting;
        QTest::newRow("audit row") << Failure::AuditRow;
    }
    // Makes one save fail at the chosen point, compares the books, then saves the same entry again
    // without the failure.
    void failureLeavesNothing()
    {
        QFETCH(Failure, failure);
        const SavedFeesReceipt earlier = save(withLines(receiptFor(company(), Bindu), 1, 1));
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 3, 1);
        const QString before = test::feeBooksSnapshot(company());
        {
            // The lambda is called on the spot so that the switch can initialise the object
            // directly, with no empty injector to assign to later. The default branch serves the
            // audit row.
            auto injected = [&] {
                switch (failure) {
                case Failure::MasterRow:
                    return test::InjectedFailure::atInsert(company(), QStringLiteral("tblFeesReceipt"), 1);
                case Failure::ThirdDetailRow:
                    return test::InjectedFailure::atInsert(company(), QStringLiteral("tblFeesReceiptDetails"), 3);
                case Failure::ThirdCredit:
                    return test::InjectedFailure::atInsert(company(), QStringLiteral("tblFeesHistory"), 3);
                case Failure::SecondPosting:
                    // A posting writes a debit row and a credit row, so the third insert is the
                    // first row of the second posting.
                    return test::InjectedFailure::atInsert(company(), QStringLiteral("tblVoucher"), 3);
                default: return test::InjectedFailure::atInsert(company(), QStringLiteral("tbluserlog"), 1);
                }
            }();
            QVERIFY_THROWS_EXCEPTION(db::DbError, save(entry));
            injected.clear();
            QCOMPARE(test::feeBooksSnapshot(company()), before);
        }
        // The same entry now saves in full: the id follows the earlier receipt directly and the
        // number is 2, so the failed attempt used up neither. Three TUITION lines and one LAB line
        // give four credits, and two heads with two rows each give four voucher rows.
        const SavedFeesReceipt saved = save(entry);
        QCOMPARE(saved.vchId, earlier.vchId + 1);
        QCOMPARE(saved.vchNo, 2);
        QCOMPARE(creditsOf(company(), saved.vchId).size(), 4);
        QCOMPARE(postingsOf(company(), saved.vchId).size(), 4);
    }

    // Amounts typed beyond the company's decimals are written rounded, half away from zero,
    // in the lines, the totals, the credits and the postings alike.
    void amountsRoundedToTheCompanyDecimals_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("tuition");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("lab");
        // The lines' "Amount|Discount", the master's "TotalAmount|TotDiscount", the postings'
        // amounts and the credits.
        QTest::addColumn<QStringList>("stored");

        // The parts are rounded before they are added: 999.995 becomes 1000 and 0.005 becomes
        // 0.01, so the credit is 1000.01, whereas adding first would give 1000. Likewise with no
        // decimals, 999.5 and 0.5 become 1000 and 1, and the credit is 1001.
        QTest::newRow("two decimals") << "#0.00" << 999.995 << 0.005 << 200.004
                                      << QStringList{"1000|0.01", "200|0",   "1200|0.01", "1000",
                                                     "200",       "1000.01", "200"};
        QTest::newRow("no decimals") << "#0" << 999.5 << 0.5 << 200.4
                                     << QStringList{"1000|1", "200|0", "1200|1", "1000", "200", "1001", "200"};
    }
    void amountsRoundedToTheCompanyDecimals()
    {
        QFETCH(QString, format);
        QFETCH(double, tuition);
        QFETCH(double, discount);
        QFETCH(double, lab);
        QFETCH(QStringList, stored);
        // The company's decimals come from this global format, so it must be set before the save.
        // setUp puts the two-decimal format back.
        shell::globalSettings().AmountFormat = format;
        FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        entry.lines[0].amount = tuition;
        entry.lines[0].discount = discount;
        entry.lines[1].amount = lab;

        const SavedFeesReceipt saved = save(entry);

        // The four queries are appended in the order of the expected list: two detail rows, one
        // master row, two posting debits, two credits.
        QStringList found = rows(company(),
                                 QStringLiteral("SELECT Amount, Discount FROM tblFeesReceiptDetails ORDER BY ID"));
        found += rows(company(), QStringLiteral("SELECT TotalAmount, TotDiscount FROM tblFeesReceipt"));
        found += rows(company(), QStringLiteral("SELECT AmountD FROM tblVoucher WHERE AmountD > 0 ORDER BY MainID"));
        found += rows(company(),
                      QStringLiteral("SELECT Amountc FROM tblFeesHistory WHERE VchTypeID = ? AND RefNO = ? "
                                     "ORDER BY ID"),
                      {FeesReceiptType, saved.vchId});
        QCOMPARE(found, stored);
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
    }

    // The save's steps reach the trace in order, values as the statements carry them.
    void traceFollowsTheSave()
    {
        // The apostrophe in the narration must appear doubled in the trace, as in an SQL literal.
        // The discount of 12.5 makes the total 987.5 + 200 = 1187.5, which shows that fractions
        // are written without padding.
        FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 1);
        entry.narration = QStringLiteral("O'Neil");
        entry.lines[0].discount = 12.5;
        entry.lines[0].amount = 987.5;
        QStringList trace;
        const SavedFeesReceipt saved = save(entry, [&](const QString &text) { trace.append(text); });

        const FeesReceiptLine &tuition = entry.lines[0];
        const FeesReceiptLine &lab = entry.lines[1];
        // The trace writes dates like 31-Aug-2021, not in the ISO form used by the row
        // comparisons.
        const QString dateFormat = QStringLiteral("dd-MMM-yyyy");
        // The whole list is compared, so an extra, missing or reordered entry fails the test. For
        // a head of one line the order is detail row, then credit, then posting.
        QCOMPARE(trace,
                 (QStringList{
                     QStringLiteral("\r\nSave started\r\n"),
                     QStringLiteral("EditMode : False\r\n"),
                     QStringLiteral("1, VchDate : 02-Sep-2021, FeesDate : 31-Aug-2021, Adm No : 101, "
                                    "Class : BSc(21/22)\r\n"),
                     QStringLiteral("Master details inserted\r\n(%1,1,'31-Aug-2021','02-Sep-2021',1,12.5,1187.5,"
                                    "'O''Neil',1,3,'ADMIN',0,'1,2',24)\r\n")
                         .arg(saved.vchId),
                     QStringLiteral("(%1,2,TUITION,'Monthly','June/2021',0,12.5,987.5,0,1,%2,1,0,1000,1000,0,0,"
                                    "'%3')\r\n")
                         .arg(saved.vchId)
                         .arg(tuition.fjId)
                         .arg(tuition.feesDueDate.toString(dateFormat)),
                     QStringLiteral("FeesHistory Inserted \r\n"),
                     QStringLiteral("Voucher Inserted For Fees TUITION\r\n"),
                     QStringLiteral("(%1,5,LAB,'Monthly','June/2021',0,0,200,0,1,%2,2,0,200,200,0,0,'%3')\r\n")
                         .arg(saved.vchId)
                         .arg(lab.fjId)
                         .arg(lab.feesDueDate.toString(dateFormat)),
                     QStringLiteral("FeesHistory Inserted \r\n"),
                     QStringLiteral("Voucher Inserted For Fees LAB\r\n"),
                 }));
    }

    // The counter's trace file: each entry a block of its own, in UTF-8, after what was there.
    void historyTraceAppendsBlocks()
    {
        // The whole file is compared below, so the test needs a program folder where
        // ReceiptHistory.txt does not exist yet or is empty.
        const QString path = QDir(sys::programFolder()).filePath(QStringLiteral("ReceiptHistory.txt"));
        const fees::ReceiptTrace trace = fees::ReceiptHistoryTrace();
        trace(QStringLiteral("Save started\r\n"));
        // Letters outside ASCII make the test depend on the file's encoding.
        trace(QStringLiteral("Class : \u0926\u0938\r\n"));

        QFile file(path);
        // Opened without the Text flag so that the carriage returns reach the comparison
        // unchanged.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("\r\n*======================================*\r\nSave started\r\n"
                                "\r\n*======================================*\r\nClass : \u0926\u0938\r\n"));
    }

    // The "kept" column reads "cancelled receipts|detail lines": cancelling leaves the receipt
    // marked as cancelled with its 3 + 1 = 4 lines, while deleting leaves neither.
    void removalTakesTheReceiptOut_data()
    {
        QTest::addColumn<FeesReceiptRemoval>("removal");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("nextNumber");
        // A cancelled receipt keeps its number; a deleted one gives it back.
        QTest::newRow("cancel") << FeesReceiptRemoval::Cancel << "1|4"
                                << "Cancel"
                                << "Cancelled VchNo 2 Of VchtypeID 24 and Vchtype Fees Receipt" << qint64(3);
        QTest::newRow("delete") << FeesReceiptRemoval::Delete << "0|0"
                                << "Delete"
                                << "Deleted VchNo 2 Of VchtypeID 24 and Vchtype Fees Receipt" << qint64(2);
    }
    // Removes the second of two receipts and checks that its credits and postings are gone in both
    // modes, that the first receipt is intact and that the dues are pending again.
    void removalTakesTheReceiptOut()
    {
        QFETCH(FeesReceiptRemoval, removal);
        QFETCH(QString, kept);
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(qint64, nextNumber);
        // Read before anything is saved, so it is the list that must come back once the receipt is
        // removed.
        const QStringList pending = pendingOf(company(), Arun);
        const SavedFeesReceipt other = save(withLines(receiptFor(company(), Bindu), 1, 1));
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 3, 1);
        const SavedFeesReceipt saved = save(entry);

        remove(removal, storedOf(entry, saved));

        // Both counts come back as one row, to be compared with the "kept" column in a single
        // string.
        QCOMPARE(rows(company(),
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM tblFeesReceipt WHERE VchID = ? AND "
                                     "Cancelled = 1), (SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE "
                                     "VchID = ?)"),
                      {saved.vchId, saved.vchId}),
                 QStringList{kept});
        QVERIFY(creditsOf(company(), saved.vchId).isEmpty());
        QVERIFY(postingsOf(company(), saved.vchId).isEmpty());
        QCOMPARE(pendingOf(company(), Arun), pending);
        QCOMPARE(creditsOf(company(), other.vchId).size(), 2);
        QCOMPARE(postingsOf(company(), other.vchId).size(), 4);
        QVERIFY(shell::isZeroAmount(test::booksDifference(company())));
        const test::AuditRow audit = auditOfKind(kind);
        QCOMPARE(audit.action, action);
        // The removed receipt had number 2, after Bindu's number 1. A removal has no new state to
        // describe, so the new data is empty.
        QCOMPARE(audit.oldData, fees::FeesReceiptDescription(entry, 2));
        QCOMPARE(audit.newData, QString());

        // One more receipt shows what became of the number: 3 after a cancellation, because 2 is
        // still taken, and 2 after a deletion.
        QCOMPARE(save(withLines(receiptFor(company()), 1, 0)).vchNo, nextNumber);
    }

    // Pairs both kinds of removal with a failure at the audit row and one at the deletion of
    // voucher lines, so neither step may leave the other's work behind.
    void failedRemovalChangesNothing_data()
    {
        QTest::addColumn<FeesReceiptRemoval>("removal");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("cancel, audit row") << FeesReceiptRemoval::Cancel << Failure::AuditRow;
        QTest::newRow("cancel, voucher lines") << FeesReceiptRemoval::Cancel << Failure::VoucherLineRemoval;
        QTest::newRow("delete, audit row") << FeesReceiptRemoval::Delete << Failure::AuditRow;
        QTest::newRow("delete, voucher lines") << FeesReceiptRemoval::Delete << Failure::VoucherLineRemoval;
    }
    // Makes the removal of a saved receipt fail and checks that the books are as they were, with
    // the receipt still in them.
    void failedRemovalChangesNothing()
    {
        QFETCH(FeesReceiptRemoval, removal);
        QFETCH(Failure, failure);
        const FeesReceiptEntry entry = withLines(receiptFor(company()), 3, 1);
        const SavedFeesReceipt saved = save(entry);
        const QString before = test::feeBooksSnapshot(company());
        {
            // The condition limits the second failure to voucher rows of the fees receipt type,
            // 24. The injector lives only in this block, so it is gone before the snapshot is
            // compared.
            test::InjectedFailure injected = failure == Failure::AuditRow
                ? test::InjectedFailure::atInsert(company(), QStringLiteral("tbluserlog"), 1)
                : test::InjectedFailure::whenRowDeleted(company(), QStringLiteral("tblVoucher"),
                                                        QStringLiteral("OLD.VchTypeID = 24"));
            QVERIFY_THROWS_EXCEPTION(db::DbError, remove(removal, storedOf(entry, saved)));
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }

    // A receipt kept for reference under a negative id is saved like any other but never
    // cancelled or deleted.
    void referenceReceiptStays()
    {
        FeesReceiptEntry entry = withLines(receiptFor(company()), 1, 0);
        // A negative id is set by the caller, so the entry is saved as an edit, which keeps the id
        // it is given. Nothing was stored under -4 before, yet the save writes the receipt and its
        // credit.
        entry.editMode = true;
        entry.vchId = -4;
        entry.vchNo = 40;
        entry.creator = QStringLiteral("OLD OFFICE");
        const SavedFeesReceipt saved = save(entry);
        QCOMPARE(saved.vchId, -4);
        QCOMPARE(creditsOf(company(), -4), QStringList{"2|June/2021|1000"});
        const QString before = test::feeBooksSnapshot(company());

        // Both kinds of removal are refused for the same reason and with the same text, which
        // speaks of cancelling even when the receipt is being deleted.
        for (const FeesReceiptRemoval removal : {FeesReceiptRemoval::Cancel, FeesReceiptRemoval::Delete}) {
            try {
                remove(removal, storedOf(entry, saved));
                QFAIL("the reference receipt was removed");
            } catch (const FeesReceiptRefused &refused) {
                QCOMPARE(refused.reason(), FeesReceiptRefused::Reason::ReferenceOnly);
                QCOMPARE(refused.text(),
                         QStringLiteral("This receipt cannot be cancelled. This is only for reference purpose."));
            }
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the output of moc is included below, after the
// class it refers to.
TAVRIN_REGISTER_TEST(FeesReceiptSaveTest)
#include "tst_feesreceiptsave.moc"
