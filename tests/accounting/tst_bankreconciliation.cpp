/*
 * Checks the bank reconciliation code against a small company whose postings are made afresh by
 * each test. A test posts vouchers to a bank ledger, optionally saves reconcile dates on them by
 * MainID, then reads the bank's statement back as rows, cell texts and lists of MainIDs, or reads
 * the stored rows directly. The posting has to come first, because the MainID it returns is what a
 * save and a listed row are matched by. The tests share a fixed bank and the period of April 2026,
 * so the date of a posting decides whether it counts towards the opening, is listed or is left
 * out. The last tests cover a save that fails half way and saves made from several connections at
 * once.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"
#include "Workstations.h"

#include "accounting/BankReconciliation.h"
#include "accounting/VoucherLookups.h"
#include "accounting/VoucherPrintData.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "vouchertypes/VoucherLines.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting;
using namespace tavrin::test::voucher;
using vouchertypes::mdlAccounts::OpeningVchTypeID;
using vouchertypes::mdlAccounts::VoucherPosting;

// Lets the enum be a column of the test data in typedReconcileDate, which carries its values as
// QVariant. The macro has to stand at global scope, so it cannot move into the unnamed namespace
// below.
Q_DECLARE_METATYPE(tavrin::accounting::ReconcileDateCheck)

namespace {

// Ids for the ledgers setUp adds. They must stay clear of ids the model company already uses, such
// as 4 for Bank.
constexpr qint64 Tuition = 5001;
constexpr qint64 SupplierA = 5011;
constexpr qint64 SupplierB = 5012;
constexpr qint64 SupplierC = 5013;
constexpr qint64 OtherBank = 5020;

// The period the tests ask for. Dates in March fall before it and feed the opening balance; dates
// in May fall after it and must not show.
const QDate From(2026, 4, 1);
const QDate To(2026, 4, 30);

// What one row shows in the columns that matter to the reader of the statement.
QStringList shown(const Statement &statement, int row)
{
    // The column order here is the order of the cells in the expected lists of statementOfTheBank
    // and openingBalance_data, so a change here has to be made there too. Voucher and reference
    // numbers are left out and compared separately.
    QStringList cells;
    for (const int column : {ColVchDate, ColReconcileDate, ColParticulars, ColVchType, ColDebit, ColCredit, ColBalance})
        cells.append(statement.cells.text(row, column));
    return cells;
}

} // namespace

// The tests compare whole statements and exact numbers of audit rows, so each relies on a company
// that holds no postings or saves but its own. The helpers before the slots post and read through
// the one connection that company() gives.
class BankReconciliationTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    // The company is opened first because the ledgers are written through it. The settings are
    // shared by the whole process, and the two decimals of AmountFormat are what the expected
    // texts, such as "1200.00", are written in. The suppliers and the tuition ledger fall into the
    // fixture's default group; the second bank is put in the bank group. Names are left empty, so
    // the alias serves as the name.
    void setUp() override
    {
        m_company.open(QStringLiteral("BANKREC"));
        logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().ComputerName = QStringLiteral("OFFICE-1");
        addLedger(company(), {Tuition, QStringLiteral("ZQ TUITION")});
        addLedger(company(), {SupplierA, QStringLiteral("ZQ SUPPLIER A")});
        addLedger(company(), {SupplierB, QStringLiteral("ZQ SUPPLIER B")});
        addLedger(company(), {SupplierC, QStringLiteral("ZQ SUPPLIER C")});
        addLedger(company(), {OtherBank, QStringLiteral("ZQ OTHER BANK"), {}, BankGroup});
    }
    void tearDown() override { m_company.close(); }
    // Usable only between setUp and tearDown, while m_company is open.
    db::Connection &company() { return *m_company; }

    // One posting from the credited ledger to the debited one; its MainID.
    qint64 post(qint64 vchTypeId, const QDate &date, qint64 drLid, qint64 crLid, double amount, int vchId,
                bool optional = false)
    {
        // The voucher id is stored as text in both the particulars and the narration. In
        // statementOfTheBank voucher 2 comes back as "2" under both the voucher number and the
        // reference number.
        VoucherPosting p;
        p.vchTypeId = vchTypeId;
        p.date = date;
        p.drLid = drLid;
        p.crLid = crLid;
        p.amount = amount;
        p.particulars = QString::number(vchId);
        p.narration = QString::number(vchId);
        p.optional = optional;
        db::Transaction transaction(company());
        // The result is dereferenced at once, so callers must pass a posting that PostVoucher
        // accepts. The commit comes before the MainID is returned, so that another connection, as
        // in workstationsSavingAtOnce, can find the posting too.
        const qint64 mainId = *vouchertypes::mdlAccounts::PostVoucher(transaction, p);
        transaction.commit();
        return mainId;
    }
    // Money into the bank: Bank is debited and Tuition credited, so the statement shows the amount
    // under Debit as "To ZQ TUITION".
    qint64 receipt(const QDate &date, double amount, int vchId, bool optional = false)
    {
        return post(Receipt, date, Bank, Tuition, amount, vchId, optional);
    }

    // Tests that keep the result in a local variable named statement must call this as
    // this->statement(), because the local name hides the method.
    Statement statement(ReconciliationList list = ReconciliationList::All)
    {
        return BankStatement(company(), {Bank, From, To, QStringLiteral("BANK"), list});
    }

    // Every row's reconciliation columns, by MainID and side.
    QString reconciliationState()
    {
        // Sorting by AmountD within a MainID puts a posting's credit row, with no debit amount,
        // before its debit row. That fixed order lets two snapshots be compared as plain text.
        const db::Recordset rows = company().query(QStringLiteral(
            "SELECT MainID, AmountD, ReconcileDate, Reconciled FROM tblVoucher ORDER BY MainID, AmountD"));
        // NULL is written as "<null>", so a date stored as NULL and one stored as empty text give
        // different snapshots.
        QString out;
        for (int r = 0; r < rows.recordCount(); ++r)
            out += QStringLiteral("%1|%2|%3|%4\n")
                       .arg(rows.value(r, QStringLiteral("MainID")).toString(),
                            rows.value(r, QStringLiteral("AmountD")).toString(),
                            rows.value(r, QStringLiteral("ReconcileDate")).isNull()
                                ? QStringLiteral("<null>")
                                : rows.value(r, QStringLiteral("ReconcileDate")).toString(),
                            rows.value(r, QStringLiteral("Reconciled")).toString());
        return out;
    }

    static QList<qint64> listedMainIds(const Statement &statement)
    {
        // Opening, total, balance and blank rows are skipped, and the statement's own order is
        // kept, so a comparison checks the sorting as well as the selection.
        QList<qint64> ids;
        for (const StatementRow &row : statement.rows)
            if (row.kind == StatementRowKind::Posting)
                ids << row.mainId;
        return ids;
    }

private Q_SLOTS:
    // The whole statement of a fixture bank: the opening made of the bank's own opening
    // balance (dated inside the period) and an earlier receipt; optional postings, other
    // banks and later postings left out; a payment to three parties merged by comma.
    void statementOfTheBank()
    {
        // An opening posting names a ledger on one side only; the other is 0, and the bank's own
        // id stands as the voucher id. With the receipt of 200 from March it makes the opening
        // 1000 + 200 = 1200.00 Dr.
        post(OpeningVchTypeID, QDate(2026, 4, 5), Bank, 0, 1000, int(Bank));
        receipt(QDate(2026, 3, 20), 200, 1);
        receipt(QDate(2026, 4, 2), 500, 2);
        receipt(QDate(2026, 4, 2), 70, 3, true);
        // These three share type, date and voucher id 4, which makes them one payment. Each keeps
        // a row and a running balance of its own, but after the first "By" the parties are
        // introduced with a comma.
        post(Payment, QDate(2026, 4, 3), SupplierA, Bank, 100, 4);
        post(Payment, QDate(2026, 4, 3), SupplierB, Bank, 50, 4);
        post(Payment, QDate(2026, 4, 3), SupplierC, Bank, 25, 4);
        post(Receipt, QDate(2026, 4, 3), OtherBank, Tuition, 999, 5);
        receipt(QDate(2026, 5, 1), 400, 6);

        const Statement statement = this->statement();
        // The running balance goes 1200 + 500 = 1700, then 1600, 1550 and 1525 after the three
        // payments. The debit total of 1700 includes the opening, the credit total is 100 + 50 +
        // 25 = 175, and their difference is the closing 1525. The 70, 999 and 400 posted above
        // appear nowhere.
        const QList<QStringList> expected = {
            {"01-Apr-2026", "", "Opening Balance", "", "1200.00", "0.00", "1200.00 Dr"},
            {"02-Apr-2026", "", "To ZQ TUITION", "Receipt", "500.00", "0.00", "1700.00 Dr"},
            {"03-Apr-2026", "", "By ZQ SUPPLIER A", "Payment", "0.00", "100.00", "1600.00 Dr"},
            {"03-Apr-2026", "", ",ZQ SUPPLIER B", "Payment", "0.00", "50.00", "1550.00 Dr"},
            {"03-Apr-2026", "", ",ZQ SUPPLIER C", "Payment", "0.00", "25.00", "1525.00 Dr"},
            {"", "", "", "", "", "", ""},
            {"", "", "", "", "", "", ""},
            {"", "", "", "", "1700.00", "175.00", ""},
            {"", "", "", "", "", "", ""},
            {"", "", "", "", "", "Balance", "1525.00Dr"},
            {"", "", "", "", "", "", ""},
        };
        const QList<StatementRow> &rows = statement.rows;
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps
        // expected.at(r) within range in the loop below. Rows and cells are parallel, so one index
        // serves both.
        QCOMPARE(rows.size(), expected.size());
        QCOMPARE(statement.cells.count(), expected.size());
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(shown(statement, r), expected.at(r));
        // The opening row stands for several postings, so it has MainID 0 and takes the first day
        // of the period, not the date of a posting behind it.
        QCOMPARE(rows.at(0).kind, StatementRowKind::Opening);
        QCOMPARE(rows.at(0).mainId, 0);
        QCOMPARE(rows.at(0).vchDate, From);
        QCOMPARE(rows.at(1).kind, StatementRowKind::Posting);
        QCOMPARE(rows.at(1).vchTypeId, Receipt);
        QCOMPARE(rows.at(1).vchDate, QDate(2026, 4, 2));
        QCOMPARE(statement.cells.text(1, ColVchNo), QStringLiteral("2"));
        QCOMPARE(statement.cells.text(1, ColRefNo), QStringLiteral("2"));
        QVERIFY(rows.at(1).mainId > 0);
        // The grid finds each posting by its MainID, kept as the row's data.
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(statement.cells.rowData(r), rows.at(r).mainId);
        // Six rows follow the data: two blank, the total, a blank, the balance and a last blank.
        // With five data rows, 0 to 4, the total lands on 7 and the balance on 9.
        QCOMPARE(rows.at(7).kind, StatementRowKind::Total);
        QCOMPARE(rows.at(9).kind, StatementRowKind::Balance);
        // Only the Balance row's figures stand out: bold, "Balance" underlined.
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < StatementColumnCount; ++c) {
                // The word "Balance" stands under Credit in that row. The amount beside it, in the
                // balance column, is expected to be neither bold nor underlined.
                QCOMPARE(statement.cells.bold(r, c), r == 9 && (c == ColDebit || c == ColCredit));
                QCOMPARE(statement.cells.underline(r, c), r == 9 && c == ColCredit);
            }
        }
    }

    // The opening row: its side, its absence at 0 (the first posting then takes row 1), and
    // the bank's opening rows counted whatever their date.
    void openingBalance_data()
    {
        // The number selects both the case in openingBalance and the entry in its list of
        // balances, so a new data row needs an addition in all three places.
        QTest::addColumn<int>("fixture");
        QTest::addColumn<QStringList>("firstRow");
        // 0: debit opening; 1: credit opening; 2: opening dated after the period; 3: earlier
        // postings netting to 0; 4: an optional earlier receipt only; 5: earlier payment only.
        QTest::newRow("debit opening under Debit")
            << 0 << QStringList{"01-Apr-2026", "", "Opening Balance", "", "1000.00", "0.00", "1000.00 Dr"};
        QTest::newRow("credit opening under Credit")
            << 1 << QStringList{"01-Apr-2026", "", "Opening Balance", "", "0.00", "300.00", "300.00 Cr"};
        // Posted on 1 June, after the period ends, yet counted and shown under the first day of
        // the period.
        QTest::newRow("opening row dated after the period")
            << 2 << QStringList{"01-Apr-2026", "", "Opening Balance", "", "1000.00", "0.00", "1000.00 Dr"};
        // 200 received and 200 paid in March leave 0, so there is no opening row and the April
        // receipt comes first.
        QTest::newRow("earlier postings netting to 0")
            << 3 << QStringList{"02-Apr-2026", "", "To ZQ TUITION", "Receipt", "50.00", "0.00", "50.00 Dr"};
        // Had the optional 200 been counted, an opening row would stand here and the receipt would
        // close at 250.00 Dr.
        QTest::newRow("optional earlier receipt")
            << 4 << QStringList{"02-Apr-2026", "", "To ZQ TUITION", "Receipt", "50.00", "0.00", "50.00 Dr"};
        QTest::newRow("earlier payment") << 5 << QStringList{"01-Apr-2026", "",      "Opening Balance", "",
                                                             "0.00",        "80.00", "80.00 Cr"};
    }
    void openingBalance()
    {
        QFETCH(int, fixture);
        QFETCH(QStringList, firstRow);
        // Each case posts only what comes before the period's own business; the receipt of 50
        // after the switch is common to them.
        switch (fixture) {
        case 0: post(OpeningVchTypeID, QDate(2026, 4, 1), Bank, 0, 1000, int(Bank)); break;
        case 1: post(OpeningVchTypeID, QDate(2026, 4, 1), 0, Bank, 300, int(Bank)); break;
        case 2: post(OpeningVchTypeID, QDate(2026, 6, 1), Bank, 0, 1000, int(Bank)); break;
        case 3:
            receipt(QDate(2026, 3, 1), 200, 1);
            post(Payment, QDate(2026, 3, 2), SupplierA, Bank, 200, 2);
            break;
        case 4: receipt(QDate(2026, 3, 1), 200, 1, true); break;
        case 5: post(Payment, QDate(2026, 3, 2), SupplierA, Bank, 80, 2); break;
        }
        receipt(QDate(2026, 4, 2), 50, 9);
        const Statement statement = this->statement();
        QCOMPARE(shown(statement, 0), firstRow);
        // The opening's balance carries into the posting's running balance.
        const QStringList balances = {"1050.00 Dr", "250.00 Cr", "1050.00 Dr", "50.00 Dr", "50.00 Dr", "30.00 Cr"};
        // The posting is row 1 below an opening, and row 0 for fixtures 3 and 4, which have none.
        // Its balance is the opening plus 50: 1000 Dr gives 1050.00 Dr, 300 Cr gives 250.00 Cr and
        // 80 Cr gives 30.00 Cr.
        const int posting = statement.rows.at(0).kind == StatementRowKind::Posting ? 0 : 1;
        QCOMPARE(statement.rows.at(posting).kind, StatementRowKind::Posting);
        QCOMPARE(statement.cells.text(posting, ColBalance), balances.at(fixture));
    }

    // A period with nothing at all keeps the caption and shows zero totals.
    void emptyPeriodKeepsTheCaption()
    {
        // Dated after the period, so the bank has a posting but the statement has none to list.
        receipt(QDate(2026, 5, 2), 50, 1);
        const Statement statement = BankStatement(company(), {Bank, From, To, QStringLiteral("SBI"), {}});
        // The same six closing rows as below a full statement, with the caption taking the place
        // of the first blank one. That puts the total on 2 and the balance on 4.
        QCOMPARE(statement.rows.size(), 6);
        QCOMPARE(statement.rows.at(0).kind, StatementRowKind::Caption);
        // The caption carries the name handed to BankStatement, after a line break.
        QCOMPARE(statement.cells.text(0, ColVchDate), QStringLiteral("Ledger \nSBI"));
        QCOMPARE(statement.rows.at(2).kind, StatementRowKind::Total);
        QCOMPARE(statement.cells.text(2, ColDebit), QStringLiteral("0.00"));
        QCOMPARE(statement.cells.text(2, ColCredit), QStringLiteral("0.00"));
        QCOMPARE(statement.rows.at(4).kind, StatementRowKind::Balance);
        // A balance of zero takes the side Cr. The balance row writes the side without a space,
        // unlike the running balance of a posting, as in "10.00 Dr".
        QCOMPARE(statement.cells.text(4, ColBalance), QStringLiteral("0.00Cr"));
        QCOMPARE(listedMainIds(statement), QList<qint64>());
    }

    // Amounts are brought to the company's decimals when read.
    void amountsRoundedWhenRead()
    {
        // The stored credit amount is then changed directly, so that the books hold more decimals
        // than the company uses. 10.004999 lies below 10.005 and so comes to 10.00, in the amount
        // and in the balance.
        const qint64 mainId = receipt(QDate(2026, 4, 2), 10, 1);
        company().execute(QStringLiteral("UPDATE tblVoucher SET AmountC = ? WHERE MainID = ? AND AmountC > 0"),
                          {10.004999, mainId});
        const Statement statement = this->statement();
        QCOMPARE(statement.cells.text(0, ColDebit), QStringLiteral("10.00"));
        QCOMPARE(statement.cells.text(0, ColBalance), QStringLiteral("10.00 Dr"));
    }

    // The check of a typed reconcile date.
    void typedReconcileDate_data()
    {
        // The texts are checked against a voucher of 3 April 2026, the date fixed in
        // typedReconcileDate.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ReconcileDateCheck>("check");
        QTest::newRow("after the voucher") << "05-Apr-2026" << ReconcileDateCheck::Valid;
        QTest::newRow("the voucher's own day") << "03-Apr-2026" << ReconcileDateCheck::Valid;
        QTest::newRow("slashes") << "05/Apr/2026" << ReconcileDateCheck::Valid;
        QTest::newRow("before the voucher") << "02-Apr-2026" << ReconcileDateCheck::BeforeVoucher;
        // Text that cannot be read as a date counts as clearing the cell, not as a separate error.
        QTest::newRow("no date") << "next week" << ReconcileDateCheck::Cleared;
        QTest::newRow("empty") << "" << ReconcileDateCheck::Cleared;
        // This date also lies before the voucher, but its meaning as a blank comes first: the
        // answer is Cleared, not BeforeVoucher.
        QTest::newRow("old blank date") << "01-Jan-1975" << ReconcileDateCheck::Cleared;
    }
    void typedReconcileDate()
    {
        QFETCH(QString, typed);
        QFETCH(ReconcileDateCheck, check);
        QCOMPARE(CheckReconcileDate(typed, QDate(2026, 4, 3)), check);
    }

    // Save dates both rows of each listed posting, clears the mark the posting wrote on every
    // row without a date, stores a cleared date as NULL, reports the count and the audit row;
    // the lists then follow the marks.
    void saveAndTheLists()
    {
        // Three postings on the bank being saved, two of which get a date, and a fourth on another
        // bank that is not passed to the save at all.
        const qint64 first = receipt(QDate(2026, 4, 2), 500, 1);
        const qint64 second = post(Payment, QDate(2026, 4, 3), SupplierA, Bank, 100, 2);
        const qint64 third = receipt(QDate(2026, 4, 4), 60, 3);
        const qint64 other = post(Receipt, QDate(2026, 4, 3), OtherBank, Tuition, 999, 4);

        const int count = SaveReconciliation(
            company(), QStringLiteral("BANK"),
            {{first, QDate(2026, 4, 20)}, {second, QDate()}, {third, QDate(2026, 4, 6)}, {0, QDate(2026, 4, 9)}});
        // The count takes in the dated postings, first and third. The one with an empty date does
        // not count, and neither does the entry with MainID 0, the id an opening row carries,
        // although it has a date.
        QCOMPARE(count, 2);
        QCOMPARE(ReconciledMessage(count), QStringLiteral("Reconciled 2 Transactions "));

        const auto rowsOf = [&](qint64 mainId) {
            return company().query(
                QStringLiteral("SELECT ReconcileDate, Reconciled FROM tblVoucher WHERE MainID = ? ORDER BY AmountD"),
                {mainId});
        };
        for (const qint64 mainId : {first, third}) {
            // A posting is stored as two rows, and both must get the date and the mark.
            const db::Recordset rows = rowsOf(mainId);
            QCOMPARE(rows.recordCount(), 2);
            for (int r = 0; r < 2; ++r) {
                QVERIFY(ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate")).toString()).isValid());
                QCOMPARE(rows.value(r, QStringLiteral("Reconciled")).toInt(), 1);
            }
        }
        // The emptied cell stores no date; another bank's posting keeps none and loses the
        // mark its posting wrote on the mirrored row.
        for (const qint64 mainId : {second, other}) {
            const db::Recordset rows = rowsOf(mainId);
            for (int r = 0; r < 2; ++r) {
                // NULL is required just for the posting that was saved with an empty date. The
                // other bank's posting was not in the save, so it is asked only to hold no valid
                // date.
                if (mainId == second)
                    QVERIFY(rows.value(r, QStringLiteral("ReconcileDate")).isNull());
                QVERIFY(!ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate")).toString()).isValid());
                QCOMPARE(rows.value(r, QStringLiteral("Reconciled")).toInt(), 0);
            }
        }
        // One save writes one audit row, however many postings it covers.
        QCOMPARE(auditActions(company()), QStringList{QStringLiteral("BankReconciliation BankName : BANK")});
        QCOMPARE(auditRows(company()).at(0).newData, QStringLiteral("Bank : BANK"));

        // The voucher window's "Collected On" reads the saved date.
        QCOMPARE(CollectedOnText(VoucherReconcileDate(company(), Receipt, 1)), QStringLiteral("20/Apr/26"));
        QCOMPARE(CollectedOnText(VoucherReconcileDate(company(), Payment, 2)), QStringLiteral("Not Reconciled"));

        const Statement all = statement();
        QCOMPARE(all.cells.text(0, ColReconcileDate), QStringLiteral("20-Apr-2026"));
        QCOMPARE(all.rows.at(0).reconcileDate, QDate(2026, 4, 20));
        QCOMPARE(all.cells.text(1, ColReconcileDate), QString());
        QVERIFY(!all.rows.at(1).reconcileDate.isValid());
        // The sums are worked out from the statement's cells. Reconciled is 500 + 60 = 560, not
        // reconciled is the payment of 100, added without a sign, and the balance is 100 - 560 =
        // -460.
        const ReconciliationTotals sums = ReconciliationSums(all.cells);
        QCOMPARE(sums.reconciled, 560.0);
        QCOMPARE(sums.notReconciled, 100.0);
        QCOMPARE(sums.balance, -460.0);

        // The plain lists keep the order of the voucher dates, so first (2 April) stands before
        // third (4 April).
        QCOMPARE(listedMainIds(statement(ReconciliationList::Reconciled)), (QList<qint64>{first, third}));
        QCOMPARE(listedMainIds(statement(ReconciliationList::NotReconciled)), (QList<qint64>{second}));
        // Sorted by reconcile date, third (6 April) goes before first (20 April), and the posting
        // without a date comes last.
        QCOMPARE(listedMainIds(statement(ReconciliationList::AllByReconcileDate)),
                 (QList<qint64>{third, first, second}));
        QCOMPARE(listedMainIds(statement(ReconciliationList::ReconciledByReconcileDate)),
                 (QList<qint64>{third, first}));
        QCOMPARE(listedMainIds(statement(ReconciliationList::NotReconciledByReconcileDate)), (QList<qint64>{second}));

        // Clearing a saved date stores it as empty and not reconciled.
        QCOMPARE(SaveReconciliation(company(), QStringLiteral("BANK"), {{first, QDate()}}), 0);
        const db::Recordset cleared = rowsOf(first);
        for (int r = 0; r < 2; ++r) {
            QVERIFY(cleared.value(r, QStringLiteral("ReconcileDate")).isNull());
            QCOMPARE(cleared.value(r, QStringLiteral("Reconciled")).toInt(), 0);
        }
        // The third posting was not part of the second save and keeps its date: a save changes the
        // dates of just the postings it is given.
        QCOMPARE(listedMainIds(statement(ReconciliationList::Reconciled)), (QList<qint64>{third}));
    }

    // A stored date that old books used for "none" (1 January 1975 or earlier) loses its mark
    // at the next Save, whatever bank it is on.
    void saveClearsTheMarkOfBlankDates()
    {
        // Date and mark are written straight to the table, on both rows of the posting, to give
        // the state that a save could not be asked to produce.
        const qint64 blank = post(Receipt, QDate(2026, 4, 3), OtherBank, Tuition, 10, 1);
        company().execute(QStringLiteral("UPDATE tblVoucher SET ReconcileDate = ?, Reconciled = ? WHERE MainID = ?"),
                          {QDate(1975, 1, 1), 1, blank});
        const qint64 dated = receipt(QDate(2026, 4, 2), 20, 2);
        company().execute(QStringLiteral("UPDATE tblVoucher SET ReconcileDate = ?, Reconciled = ? WHERE MainID = ?"),
                          {QDate(2026, 4, 5), 1, dated});
        // Saving no postings at all still clears the marks of rows without a real date.
        SaveReconciliation(company(), QStringLiteral("BANK"), {});
        const auto marked = [&](qint64 mainId) {
            return countOf(company(),
                           QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE MainID = ? AND Reconciled = 1"),
                           {mainId});
        };
        QCOMPARE(marked(blank), 0);
        // Both rows keep their mark, since a posting with a real date is left alone even when the
        // save does not name it.
        QCOMPARE(marked(dated), 2);
    }

    // Before the first Save every posting still carries the mark posting gave its mirrored
    // row, on the bank's side for money coming in. The lists go by the reconcile date: the
    // deposits are all "not reconciled", and that statement closes at the bank's balance.
    void depositsNeverReconciledAreListedAsNotReconciled()
    {
        // The opening, the receipt and the transfer from the other bank all debit the bank; the
        // payment credits it. That is why three marked rows are counted on the bank's credit side
        // below, and not four.
        post(OpeningVchTypeID, QDate(2026, 3, 31), Bank, 0, 1000, int(Bank));
        const qint64 deposit = receipt(QDate(2026, 4, 2), 500, 1);
        const qint64 transfer = post(Contra, QDate(2026, 4, 3), Bank, OtherBank, 250, 2);
        const qint64 payment = post(Payment, QDate(2026, 4, 4), SupplierA, Bank, 100, 3);
        // The opening's and the two deposits' mirrored rows.
        QCOMPARE(countOf(company(),
                         QStringLiteral("SELECT COUNT(*) FROM tblVoucher WHERE CrLID = ? AND Reconciled = 1"), {Bank}),
                 3);

        // Empty although marks are already stored, which shows that the lists do not select by the
        // Reconciled column.
        QCOMPARE(listedMainIds(statement(ReconciliationList::Reconciled)), QList<qint64>());
        QCOMPARE(listedMainIds(statement(ReconciliationList::ReconciledByReconcileDate)), QList<qint64>());
        const QList<qint64> all{deposit, transfer, payment};
        QCOMPARE(listedMainIds(statement(ReconciliationList::NotReconciledByReconcileDate)), all);
        const Statement notReconciled = statement(ReconciliationList::NotReconciled);
        QCOMPARE(listedMainIds(notReconciled), all);
        // A blank row ends the statement, so the balance is the last but one.
        const int balance = int(notReconciled.rows.size()) - 2;
        QCOMPARE(notReconciled.rows.at(balance).kind, StatementRowKind::Balance);
        // 1000 + 500 + 250 - 100 = 1650, the same figure the ledger gives on the last day of the
        // period; the two texts differ in the spaces before "Dr".
        QCOMPARE(notReconciled.cells.text(balance, ColBalance), QStringLiteral("1650.00Dr"));
        QCOMPARE(vouchertypes::mdlAccounts::LedgerBalanceAsOn(company(), Bank, To), QStringLiteral("1650.00  Dr"));
        const ReconciliationTotals sums = ReconciliationSums(notReconciled.cells);
        QCOMPARE(sums.reconciled, 0.0);
        // The opening is part of this sum, and the payment is added like the deposits: 1000 + 500
        // + 250 + 100 = 1850.
        QCOMPARE(sums.notReconciled, 1850.0);

        // Dated, the deposit moves to the other list; the stored marks are left to the Save.
        SaveReconciliation(company(), QStringLiteral("BANK"), {{deposit, QDate(2026, 4, 6)}});
        QCOMPARE(listedMainIds(statement(ReconciliationList::Reconciled)), QList<qint64>{deposit});
        QCOMPARE(listedMainIds(statement(ReconciliationList::NotReconciled)), (QList<qint64>{transfer, payment}));
    }

    // A failure after the dates were written (the audit row refused) leaves every
    // reconcile date and mark as it was.
    void failedSaveLeavesEveryMark()
    {
        // The failing save below would clear the date of first, give one to second and drop the
        // mark of the receipt posted last. The steps before the snapshot set up a state that each
        // of these changes would alter.
        const qint64 first = receipt(QDate(2026, 4, 2), 500, 1);
        const qint64 second = receipt(QDate(2026, 4, 3), 40, 2);
        post(Payment, QDate(2026, 4, 3), SupplierA, Bank, 100, 3);
        SaveReconciliation(company(), QStringLiteral("BANK"), {{first, QDate(2026, 4, 5)}});
        receipt(QDate(2026, 4, 4), 60, 4); // its mirrored row carries the posting's mark
        const QString before = reconciliationState();

        {
            // The failure lives in this inner block only, so it is gone before the state is read
            // and compared.
            const InjectedFailure failure = InjectedFailure::atInsert(company(), QStringLiteral("tbluserlog"), 1);
            bool failed = false;
            try {
                SaveReconciliation(company(), QStringLiteral("BANK"), {{first, QDate()}, {second, QDate(2026, 4, 8)}});
            } catch (const db::DbError &) {
                failed = true;
            }
            QVERIFY(failed);
        }
        QCOMPARE(reconciliationState(), before);
        // The one audit row belongs to the save that succeeded; the refused save leaves none.
        QCOMPARE(auditActions(company()).size(), 1);
    }

    // Workstations reconciling their banks at the same moment take turns: none fails, and
    // the dates each saved last are the ones left.
    void workstationsSavingAtOnce()
    {
        // One posting per bank. Workstations with an even number save the first and the others the
        // second, so saves compete both for the same rows and across banks.
        const qint64 bank = receipt(QDate(2026, 4, 2), 500, 1);
        const qint64 other = post(Receipt, QDate(2026, 4, 3), OtherBank, Tuition, 70, 2);
        constexpr int Workstations = 4;
        // The dates run from 11 April to 10 + 12 = 22 April. More than 20 saves would run past the
        // end of the month and make the date invalid.
        constexpr int SavesEach = 12;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // Opened within the worker, so that no two workers share a connection.
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            db::Connection &own = *workstation;
            const bool ownBank = number % 2 == 0;
            // Each workstation saves its dates in rising order, so whichever finishes last on a
            // posting leaves 22 April, however the saves interleave.
            for (int s = 1; s <= SavesEach; ++s)
                SaveReconciliation(own, ownBank ? QStringLiteral("BANK") : QStringLiteral("ZQ OTHER BANK"),
                                   {{ownBank ? bank : other, QDate(2026, 4, 10 + s)}});
        });
        // What went wrong in the workers comes back as this list and is judged here, after they
        // have finished.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        for (const qint64 mainId : {bank, other}) {
            const db::Recordset rows = company().query(
                QStringLiteral("SELECT ReconcileDate, Reconciled FROM tblVoucher WHERE MainID = ?"), {mainId});
            QCOMPARE(rows.recordCount(), 2);
            for (int r = 0; r < 2; ++r) {
                QCOMPARE(ParseReconcileDate(rows.value(r, QStringLiteral("ReconcileDate")).toString()),
                         QDate(2026, 4, 10 + SavesEach));
                // A save also clears marks on other banks' undated rows, so this checks that saves
                // for one bank did not cost the other its mark.
                QCOMPARE(rows.value(r, QStringLiteral("Reconciled")).toInt(), 1);
            }
        }
        // 4 x 12 = 48 audit rows, one for each save, so none was lost or written twice.
        QCOMPARE(auditActions(company()).size(), Workstations * SavesEach);
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included below, after the
// class is complete.
TAVRIN_REGISTER_TEST(BankReconciliationTest)
#include "tst_bankreconciliation.moc"
