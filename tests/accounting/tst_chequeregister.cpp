/*
 * Checks the cheque register: reading a period's cheques from accounts-voucher lines and fee
 * receipts, narrowing them by filters, filling the filter boxes, and finding the voucher behind a
 * row. Most tests write rows straight into tblNotes and tblFeesReceipt, read them back through the
 * register and compare row ids in order, so both membership and sorting are checked. Two tests go
 * through the real voucher save instead, so that the hand-written rows are not the sole evidence.
 * The tests share one company database, which has to be open and hold the party ledger before rows
 * are added.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/ChequeRegister.h"
#include "accounting/VoucherLookups.h"
#include "accounting/VoucherSave.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting::chequeregister;
namespace fx = tavrin::test::voucher;

namespace {

// Voucher type id written to the fee receipts. The receipt row carries no type name, so the "Fees
// Receipt" that the tests expect has to be found from this id.
constexpr qint64 FeesReceipt = 24;
constexpr qint64 Party = 5101;
// Never added as a ledger, so a line that points to it has a debit or credit side that cannot be
// found.
constexpr qint64 MissingLedger = 5999;

// Both ends belong to the period: the tests expect cheques dated 1 May and 31 May to be listed,
// and those dated 30 April and 1 June to be left out.
const QDate From(2026, 5, 1);
const QDate To(2026, 5, 31);

// The tests fill this by position, so the order of the fields matters: a field added or moved in
// the middle shifts the values of the callers. Passing {} for a field gives an empty value, not
// the default written here; leaving trailing fields out keeps the defaults.
struct NoteLine
{
    qint64 vchId;
    qint64 id;
    QString vchType;
    QDate chequeDate;
    // A QVariant rather than a QString, so that a line can carry no value at all as well as an
    // empty string; the period test tries both.
    QVariant chequeNo;
    double amount = 100;
    QString status = QStringLiteral("Pending");
    // Lies before the May period, so a line with this default is listed only if the register goes
    // by the cheque date. The fee receipt's default date works the same way.
    QDate vchDate = QDate(2026, 4, 20);
    qint64 dr = Party;
    qint64 cr = fx::Bank;
    // Left unset it is written as an empty QVariant, which stands for a row with no cancel mark.
    // The cancellation test sets 1 and 0 as well.
    QVariant cancelled;
};

// One accounts-voucher line as the voucher's save writes it, with its cheque.
void addLine(db::Connection &company, const NoteLine &line)
{
    // Any name other than "Payment" gets the Receipt type id, so a line of a third kind would need
    // its own case here.
    const qint64 typeId = line.vchType == u"Payment" ? fx::Payment : fx::Receipt;
    // The voucher id also serves as the voucher number and the automatic number. Two lines given
    // the same vchId and different ids make one voucher with two lines, as 301 and 302 do for
    // voucher 30.
    db::insertRow(company, QStringLiteral("tblNotes"),
                  {{QStringLiteral("VchID"), line.vchId},
                   {QStringLiteral("ID"), line.id},
                   {QStringLiteral("VchNo"), line.vchId},
                   {QStringLiteral("AutoNum"), line.vchId},
                   {QStringLiteral("VchDate"), line.vchDate},
                   {QStringLiteral("VchTypeID"), typeId},
                   {QStringLiteral("VchType"), line.vchType},
                   {QStringLiteral("DrLid"), line.dr},
                   {QStringLiteral("CrLid"), line.cr},
                   {QStringLiteral("Amount"), line.amount},
                   {QStringLiteral("ChequeNo"), line.chequeNo},
                   {QStringLiteral("ChequeDate"), line.chequeDate},
                   {QStringLiteral("BankName"), QStringLiteral("STATE BANK")},
                   {QStringLiteral("ChequeStatus"), line.status},
                   {QStringLiteral("Cancelled"), line.cancelled}});
}

// Also filled by position, in a different order from NoteLine: the cheque date comes second, then
// the cheque number and the total.
struct FeeReceipt
{
    qint64 vchId;
    QDate chequeDate;
    QString chequeNo;
    double total = 1200;
    QString status = QStringLiteral("Pending");
    QDate vchDate = QDate(2026, 4, 1);
    QVariant cancelled;
};

// A fee receipt by cheque, its master row alone. The receipt save writes every column the
// register reads (number, type, dates, total, cheque number, bank, status, cancelled) and posts
// no cheque of its own to tblNotes, so the register meets what it writes; a saved receipt would
// need a student, fee heads and dues that the register never reads.
void addFeeReceipt(db::Connection &company, const FeeReceipt &receipt)
{
    // The number equals the id here too, which is why the period test expects VchNo 70 for receipt
    // 70.
    db::insertRow(company, QStringLiteral("tblFeesReceipt"),
                  {{QStringLiteral("VchID"), receipt.vchId},
                   {QStringLiteral("VchNO"), receipt.vchId},
                   {QStringLiteral("VchtypeID"), FeesReceipt},
                   {QStringLiteral("VchDate"), receipt.vchDate},
                   {QStringLiteral("TotalAmount"), receipt.total},
                   {QStringLiteral("MOP"), QStringLiteral("Cheque")},
                   {QStringLiteral("ChequeNo"), receipt.chequeNo},
                   {QStringLiteral("ChequeDate"), receipt.chequeDate},
                   {QStringLiteral("BankName"), QStringLiteral("CANARA")},
                   {QStringLiteral("ChequeStatus"), receipt.status},
                   {QStringLiteral("Cancelled"), receipt.cancelled}});
}

// Keeps the order of the rows, so comparing the result also checks the sorting. A voucher line's
// id reads as voucher id, "Key", line id, such as "10Key101"; a fee receipt's is its bare voucher
// id, such as "70".
QStringList idsOf(const db::Recordset &rows)
{
    QStringList ids;
    for (int r = 0; r < rows.recordCount(); ++r)
        ids << rows.value(r, QStringLiteral("Expr1")).toString();
    return ids;
}

} // namespace

// The tests reuse the same row ids, and filtersNarrowBothKinds inserts its five rows again for
// each data row while comparing the whole list. They therefore count on setUp giving them a
// company without rows left from an earlier run.
class ChequeRegisterTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        // The company has to be open before the ledger can be added. Without the party ledger, the
        // lines that use it by default would drop out of the register, as those with a missing
        // ledger do.
        m_company.open(QStringLiteral("CHEQUES"));
        fx::addLedger(company(), {Party, QStringLiteral("PARTY")});
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // A new voucher of the kind on the bank, paid or received by cheque, as the voucher
    // window gathers it.
    accounting::VoucherEntry chequeVoucher(qint64 kind, const QString &name, accounting::HeaderSide side,
                                           const QList<accounting::VoucherLine> &lines, const QString &status,
                                           const QDate &chequeDate)
    {
        accounting::VoucherEntry entry;
        entry.vchTypeId = kind;
        entry.vchType = name;
        // The type and its parent kind are the same here, since these vouchers use the built-in
        // types. A type with its own name has a separate id under a parent kind, as 1201 has in
        // rowOpensItsVoucher.
        entry.parentKind = kind;
        entry.date = QDate(2026, 4, 28);
        // The side on which the bank stands. A payment passes Cr, so the bank is credited and the
        // lines are debits; a receipt passes Dr, the other way round.
        entry.side = side;
        entry.headerLedgerId = fx::Bank;
        entry.lines = lines;
        // The payment's number contains "12", which savedPaymentIsListedAndOpensAsPayment uses as
        // its filter.
        entry.chequeNo = kind == fx::Payment ? QStringLiteral("PQ-12") : QStringLiteral("CH007");
        entry.bankName = QStringLiteral("STATE BANK");
        entry.chequeStatus = status;
        entry.chequeDate = chequeDate;
        entry.userId = 1;
        // The number is proposed from the company's present state, so the entry should be built
        // just before it is saved. Setting both fields alike means that the user kept the proposed
        // number.
        entry.number = entry.proposedNumber = accounting::ProposeNewVoucher(company(), kind).number;
        return entry;
    }

    // Returns the id and number that the save settled on; the tests compare against these rather
    // than against the entry. If the save throws, the commit is not reached.
    accounting::SavedVoucher save(const accounting::VoucherEntry &entry)
    {
        db::Transaction transaction(company());
        const accounting::SavedVoucher saved = accounting::SaveVoucher(transaction, entry);
        transaction.commit();
        return saved;
    }

private Q_SLOTS:
    // Cheques of both kinds are listed by their cheque date, whatever the voucher's own date,
    // under the field names the list is titled with; lines without a cheque number or with a
    // ledger gone are not.
    void listsChequesOfThePeriodByChequeDate()
    {
        // Listed: from the first to the last day of the period, a voucher's two lines apart.
        addLine(company(), {20, 201, QStringLiteral("Payment"), QDate(2026, 5, 31), QStringLiteral("C-4"), 300});
        // Added after the cheque of 31 May although its date is the first of the period, so the
        // expected order cannot come from the order of insertion.
        addLine(company(), {10, 101, QStringLiteral("Receipt"), From, QStringLiteral("C-1"), 500});
        addLine(company(), {30, 301, QStringLiteral("Payment"), QDate(2026, 5, 10), QStringLiteral("C-3"), 40});
        // Same voucher, date and cheque number as the line before, with 60 instead of 40. The two
        // must stay separate rows and not be added up to 100.
        addLine(company(), {30, 302, QStringLiteral("Payment"), QDate(2026, 5, 10), QStringLiteral("C-3"), 60});
        addFeeReceipt(company(), {70, QDate(2026, 5, 5), QStringLiteral("F-1"), 1200});
        // Not listed: cheque dates outside the period though the voucher date is inside.
        addLine(company(),
                {40,
                 401,
                 QStringLiteral("Receipt"),
                 QDate(2026, 4, 30),
                 QStringLiteral("C-5"),
                 10,
                 {},
                 QDate(2026, 5, 15)});
        // One day past the end of the period, while the voucher date of 15 May is inside it.
        // Together with the cheque of 30 April this tests both edges.
        addLine(
            company(),
            {41, 411, QStringLiteral("Receipt"), QDate(2026, 6, 1), QStringLiteral("C-6"), 10, {}, QDate(2026, 5, 15)});
        addFeeReceipt(company(), {71, QDate(2026, 6, 1), QStringLiteral("F-2"), 10, {}, QDate(2026, 5, 2)});
        // Not listed: no cheque number, and a debit or a credit ledger that no longer exists.
        addLine(company(), {50, 501, QStringLiteral("Receipt"), QDate(2026, 5, 6), QString(), 10});
        addLine(company(), {51, 511, QStringLiteral("Receipt"), QDate(2026, 5, 6), QVariant(), 10});
        addFeeReceipt(company(), {72, QDate(2026, 5, 6), QString(), 10});
        // The debit side is the missing ledger and the credit side keeps the bank. The next line
        // swaps this round, so each side is tested alone. The {} before the ledger leaves the
        // voucher date empty.
        addLine(
            company(),
            {60, 601, QStringLiteral("Receipt"), QDate(2026, 5, 7), QStringLiteral("C-7"), 10, {}, {}, MissingLedger});
        addLine(company(),
                {61,
                 611,
                 QStringLiteral("Receipt"),
                 QDate(2026, 5, 7),
                 QStringLiteral("C-8"),
                 10,
                 {},
                 {},
                 Party,
                 MissingLedger});

        // With just the two dates given, the number, type and status filters stay empty and narrow
        // nothing.
        const db::Recordset rows = ReadRegister(company(), {From, To});

        // The comparison covers the order and the letter case of the names, so "Vchdate" and
        // "amount" must come back exactly as written.
        QCOMPARE(rows.fieldNames(),
                 (QStringList{QStringLiteral("Expr1"), QStringLiteral("VchNo"), QStringLiteral("VchType"),
                              QStringLiteral("Vchdate"), QStringLiteral("ChequeDate"), QStringLiteral("amount"),
                              QStringLiteral("ChequeNo"), QStringLiteral("BankName"), QStringLiteral("ChequeStatus")}));
        // Ordered by cheque date: 1 May, 5 May, the two lines of 10 May, then 31 May. Row 0 is
        // therefore the voucher line and row 1 the fee receipt in the checks that follow.
        QCOMPARE(idsOf(rows),
                 (QStringList{QStringLiteral("10Key101"), QStringLiteral("70"), QStringLiteral("30Key301"),
                              QStringLiteral("30Key302"), QStringLiteral("20Key201")}));

        // The fee receipt under its voucher type's name, with its total.
        QCOMPARE(rows.value(1, QStringLiteral("VchType")).toString(), QStringLiteral("Fees Receipt"));
        QCOMPARE(rows.value(1, QStringLiteral("amount")).toDouble(), 1200.0);
        QCOMPARE(rows.value(1, QStringLiteral("VchNo")).toLongLong(), 70);
        // The voucher date is the April default, while the cheque date below is 5 May, so a mix-up
        // of the two columns would show.
        QCOMPARE(rows.value(1, QStringLiteral("Vchdate")).toDate(), QDate(2026, 4, 1));
        QCOMPARE(rows.value(1, QStringLiteral("ChequeDate")).toDate(), QDate(2026, 5, 5));
        QCOMPARE(rows.value(1, QStringLiteral("ChequeNo")).toString(), QStringLiteral("F-1"));
        QCOMPARE(rows.value(1, QStringLiteral("BankName")).toString(), QStringLiteral("CANARA"));
        QCOMPARE(rows.value(1, QStringLiteral("ChequeStatus")).toString(), QStringLiteral("Pending"));
        // An accounts-voucher line with its own values.
        QCOMPARE(rows.value(0, QStringLiteral("VchType")).toString(), QStringLiteral("Receipt"));
        QCOMPARE(rows.value(0, QStringLiteral("amount")).toDouble(), 500.0);
        QCOMPARE(rows.value(0, QStringLiteral("Vchdate")).toDate(), QDate(2026, 4, 20));
        QCOMPARE(rows.value(0, QStringLiteral("ChequeDate")).toDate(), From);
        QCOMPARE(rows.value(0, QStringLiteral("BankName")).toString(), QStringLiteral("STATE BANK"));
    }

    // Each filter alone and together, over both kinds of rows; the cheque number is found
    // anywhere in the number, its "%" and "_" matching only themselves.
    void filtersNarrowBothKinds_data()
    {
        QTest::addColumn<QString>("chequeNo");
        QTest::addColumn<QString>("vchType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("none") << QString() << QString() << QString()
                              << QStringList{QStringLiteral("1Key11"), QStringLiteral("2Key21"),
                                             QStringLiteral("3Key31"), QStringLiteral("7"), QStringLiteral("8")};
        // A number made of blanks has to count as no filter, and not as a search for two spaces,
        // which none of the rows contains.
        QTest::newRow("blank number") << QStringLiteral("  ") << QString() << QString()
                                      << QStringList{QStringLiteral("1Key11"), QStringLiteral("2Key21"),
                                                     QStringLiteral("3Key31"), QStringLiteral("7"),
                                                     QStringLiteral("8")};
        // Found at different places: inside "1123" and inside "7120". "1_2X" does not match, as
        // the underscore stands between the two digits.
        QTest::newRow("number contains 12") << QStringLiteral("12") << QString() << QString()
                                            << QStringList{QStringLiteral("1Key11"), QStringLiteral("8")};
        // Were the percent sign a wildcard, "5077AB" would be found along with "50%7".
        QTest::newRow("percent literal") << QStringLiteral("50%") << QString() << QString()
                                         << QStringList{QStringLiteral("2Key21")};
        // Were the underscore to stand for any character, "1123" would be found too, through its
        // "112".
        QTest::newRow("underscore literal")
            << QStringLiteral("1_2") << QString() << QString() << QStringList{QStringLiteral("7")};
        QTest::newRow("number ignores case")
            << QStringLiteral("ab") << QString() << QString() << QStringList{QStringLiteral("3Key31")};
        QTest::newRow("status") << QString() << QString() << QStringLiteral("Bounced")
                                << QStringList{QStringLiteral("3Key31"), QStringLiteral("8")};
        QTest::newRow("voucher line type") << QString() << QStringLiteral("Payment") << QString()
                                           << QStringList{QStringLiteral("2Key21"), QStringLiteral("3Key31")};
        QTest::newRow("fee receipt type") << QString() << QStringLiteral("Fees Receipt") << QString()
                                          << QStringList{QStringLiteral("7"), QStringLiteral("8")};
        // "12" alone finds rows 1 and 8, and "Bounced" alone finds rows 3 and 8. Row 8 is the one
        // that meets both, so the filters must be joined with "and".
        QTest::newRow("number and status")
            << QStringLiteral("12") << QString() << QStringLiteral("Bounced") << QStringList{QStringLiteral("8")};
        QTest::newRow("type and status") << QString() << QStringLiteral("Payment") << QStringLiteral("Bounced")
                                         << QStringList{QStringLiteral("3Key31")};
        // None of the numbers contains a quote, so an empty list is expected. If the quote reached
        // the SQL text unescaped, it would end the string early and the query would fail instead.
        QTest::newRow("quote is plain text") << QStringLiteral("O'1") << QString() << QString() << QStringList{};
    }
    void filtersNarrowBothKinds()
    {
        QFETCH(QString, chequeNo);
        QFETCH(QString, vchType);
        QFETCH(QString, status);
        QFETCH(QStringList, ids);

        // "1123" holds 1-any-2, "5077" holds 50-anything: only unescaped wildcards find them.
        addLine(company(), {1, 11, QStringLiteral("Receipt"), QDate(2026, 5, 1), QStringLiteral("1123")});
        // The cheque dates run from 1 May to 5 May in the order of insertion, so each expected
        // list can be written in that order.
        addLine(company(), {2, 21, QStringLiteral("Payment"), QDate(2026, 5, 2), QStringLiteral("50%7")});
        addLine(company(),
                {3, 31, QStringLiteral("Payment"), QDate(2026, 5, 3), QStringLiteral("5077AB"), 100,
                 QStringLiteral("Bounced")});
        addFeeReceipt(company(), {7, QDate(2026, 5, 4), QStringLiteral("1_2X")});
        addFeeReceipt(company(), {8, QDate(2026, 5, 5), QStringLiteral("7120"), 1200, QStringLiteral("Bounced")});

        // The filter fields follow the two dates by position: cheque number, voucher type, status.
        QCOMPARE(idsOf(ReadRegister(company(), {From, To, chequeNo, vchType, status})), ids);
    }

    // The filter boxes offer what the rows carry: the voucher lines' own type names and the
    // fee receipts' voucher type names; the statuses of the voucher lines.
    void filterBoxesListWhatTheRowsCarry()
    {
        addLine(company(),
                {1, 11, QStringLiteral("Receipt"), From, QStringLiteral("1"), 100, QStringLiteral("Pending")});
        addLine(company(),
                {2, 21, QStringLiteral("Payment"), From, QStringLiteral("2"), 100, QStringLiteral("Cleared")});
        // Repeats the type and status of the line before, so the lists must drop duplicates.
        addLine(company(),
                {2, 22, QStringLiteral("Payment"), From, QStringLiteral("2"), 100, QStringLiteral("Cleared")});
        // Has neither a cheque number nor a status, yet its empty status is expected among the
        // choices. The status list therefore takes in lines that the register itself does not
        // show.
        addLine(company(), {3, 31, QStringLiteral("Receipt"), From, QString(), 100, QString()});
        // "Bounced" appears on this fee receipt alone and is absent from the expected statuses,
        // while the receipt's type name is expected among the types.
        addFeeReceipt(company(), {7, From, QStringLiteral("9"), 100, QStringLiteral("Bounced")});

        const QStringList names = VoucherTypeNames(company());
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Fees Receipt"), QStringLiteral("Payment"), QStringLiteral("Receipt")}));
        QCOMPARE(ChequeStatuses(company()),
                 (QStringList{QString(), QStringLiteral("Cleared"), QStringLiteral("Pending")}));

        // Every name the box offers finds its rows.
        for (const QString &name : names)
            QVERIFY2(ReadRegister(company(), {From, To, {}, name, {}}).recordCount() > 0, qPrintable(name));
    }

    // A row opens the accounts voucher it starts with, under its voucher type's own name;
    // a fee receipt, or a type of another kind, opens nothing.
    void rowOpensItsVoucher_data()
    {
        // The values streamed into a data row must have exactly the type of their column, hence
        // the qint64 casts on the plain numbers below.
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("vchType");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<qint64>("vchId");
        QTest::addColumn<qint64>("vchTypeId");
        QTest::addColumn<qint64>("kind");

        // The voucher id is the part before the first "Key": "12Key5Key1" gives 12, and what
        // follows plays no part in the expected result.
        QTest::newRow("receipt line") << QStringLiteral("12Key5Key1") << QStringLiteral("Receipt") << true << qint64(12)
                                      << fx::Receipt << fx::Receipt;
        QTest::newRow("payment of its own name") << QStringLiteral("31Key7Key2") << QStringLiteral("Bank Payment")
                                                 << true << qint64(31) << qint64(1201) << fx::Payment;
        // The type is stored below with a blank at each end and looked up without them, so the
        // search has to ignore the blanks around the stored name.
        QTest::newRow("type name stored with blanks") << QStringLiteral("4Key9Key3") << QStringLiteral("Padded Journal")
                                                      << true << qint64(4) << qint64(1202) << fx::Journal;
        // The id part is readable as 70; it is the type that keeps the row from opening. The row
        // after it has the same id with a type that does not exist.
        QTest::newRow("fee receipt") << QStringLiteral("70Key4") << QStringLiteral("Fees Receipt") << false << qint64(0)
                                     << qint64(0) << qint64(0);
        QTest::newRow("unknown type") << QStringLiteral("70Key4") << QStringLiteral("No Such Type") << false
                                      << qint64(0) << qint64(0) << qint64(0);
        // The type is a good one, but nothing stands before "Key", so there is no voucher to open.
        QTest::newRow("no voucher id") << QStringLiteral("Key4") << QStringLiteral("Receipt") << false << qint64(0)
                                       << qint64(0) << qint64(0);
    }
    void rowOpensItsVoucher()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, vchType);
        QFETCH(bool, opens);
        QFETCH(qint64, vchId);
        QFETCH(qint64, vchTypeId);
        QFETCH(qint64, kind);

        // Both types are added under ids of their own, with the built-in kind as parent. The
        // lookup must return the id, 1201, and the parent's kind, Payment, as two separate values.
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 1201},
                       {QStringLiteral("VchType"), QStringLiteral("Bank Payment")},
                       {QStringLiteral("ParentID"), fx::Payment}});
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 1202},
                       {QStringLiteral("VchType"), QStringLiteral(" Padded Journal ")},
                       {QStringLiteral("ParentID"), fx::Journal}});

        const std::optional<RowVoucher> voucher = VoucherOfRow(company(), rowId, vchType);
        // Compared before the early return, so a voucher missing where one was expected fails
        // here, and the fields below are read only when there is one.
        QCOMPARE(voucher.has_value(), opens);
        if (!voucher)
            return;
        QCOMPARE(voucher->vchId, vchId);
        QCOMPARE(voucher->vchTypeId, vchTypeId);
        QCOMPARE(voucher->kind, kind);
        if (vchTypeId == 1201)
            QCOMPARE(voucher->vchTypeName, QStringLiteral("Bank Payment"));
    }

    // A payment as the voucher window saves it: each line of the cheque is listed under the
    // payment's name, by its cheque date, and opens the payment itself.
    void savedPaymentIsListedAndOpensAsPayment()
    {
        // The login and the amount format are application-wide state, not part of the voucher
        // entry, so they are set up before the save.
        fx::logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        // The second line's ledger has to exist, or that line would be missing from the register
        // and the count of two would not be reached.
        fx::addLedger(company(), {Party + 1, QStringLiteral("SUPPLIER")});
        const accounting::SavedVoucher saved = save(
            chequeVoucher(fx::Payment, QStringLiteral("Payment"), accounting::HeaderSide::Cr,
                          {{Party, QStringLiteral("PARTY"), {}, 250}, {Party + 1, QStringLiteral("SUPPLIER"), {}, 750}},
                          QStringLiteral("Paid"), QDate(2026, 5, 9)));

        const db::Recordset rows = ReadRegister(company(), {From, To, QStringLiteral("12"), {}, {}});
        QCOMPARE(rows.recordCount(), 2);
        for (int r = 0; r < rows.recordCount(); ++r) {
            QCOMPARE(rows.value(r, QStringLiteral("VchType")).toString(), QStringLiteral("Payment"));
            QCOMPARE(rows.value(r, QStringLiteral("ChequeDate")).toDate(), QDate(2026, 5, 9));
            QCOMPARE(rows.value(r, QStringLiteral("VchNo")).toLongLong(), saved.number);
            const QString rowId = rows.value(r, QStringLiteral("Expr1")).toString();
            // Including "Key" in the prefix makes the whole id count: with voucher id 1, a bare
            // "1" would also accept a row of voucher 12.
            QVERIFY2(rowId.startsWith(QString::number(saved.vchId) + QStringLiteral("Key")), qPrintable(rowId));
            const std::optional<RowVoucher> voucher = VoucherOfRow(company(), rowId,
                                                                   rows.value(r, QStringLiteral("VchType")).toString());
            QVERIFY(voucher);
            QCOMPARE(voucher->vchId, saved.vchId);
            QCOMPARE(voucher->vchTypeId, fx::Payment);
            QCOMPARE(voucher->vchTypeName, QStringLiteral("Payment"));
        }
        // Both rows share one cheque date, so this also expects the lines in the order they were
        // entered, 250 before 750, and not a total of 1000 on each.
        QCOMPARE(rows.value(0, QStringLiteral("amount")).toDouble(), 250.0);
        QCOMPARE(rows.value(1, QStringLiteral("amount")).toDouble(), 750.0);
    }

    // A cancelled voucher keeps its lines, marked, and a cancelled fee receipt its row: both are
    // out of the books, and so are their cheques out of the register. A mark of 0, or none
    // (rows older than the mark), lists the cheque.
    void cancelledVouchersAndReceiptsAreLeftOut()
    {
        const QDate chequeDate(2026, 5, 3);
        const auto line = [&](qint64 vchId, const QVariant &cancelled) {
            NoteLine l{vchId, vchId * 10 + 1, QStringLiteral("Receipt"), chequeDate, QStringLiteral("CH%1").arg(vchId)};
            l.cancelled = cancelled;
            return l;
        };
        addLine(company(), line(10, 1));
        addLine(company(), line(11, 0));
        addLine(company(), line(12, QVariant()));
        const auto receipt = [&](qint64 vchId, const QVariant &cancelled) {
            FeeReceipt r{vchId, chequeDate, QStringLiteral("F%1").arg(vchId)};
            r.cancelled = cancelled;
            return r;
        };
        addFeeReceipt(company(), receipt(70, 1));
        addFeeReceipt(company(), receipt(71, 0));
        addFeeReceipt(company(), receipt(72, QVariant()));

        // The cheques all have the same date, so the expected order shows how ties fall: fee
        // receipts come before the voucher lines, although their numbers are higher.
        QCOMPARE(idsOf(ReadRegister(company(), {From, To})),
                 (QStringList{QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("11Key111"),
                              QStringLiteral("12Key121")}));
    }

    // A voucher cancelled in its window takes its cheque out of the register.
    void voucherCancelledByItsWindowLeavesTheRegister()
    {
        fx::logInAsAdmin();
        const accounting::SavedVoucher saved = save(chequeVoucher(
            fx::Receipt, QStringLiteral("Receipt"), accounting::HeaderSide::Dr,
            {{Party, QStringLiteral("PARTY"), {}, 4444}}, QStringLiteral("Collected"), QDate(2026, 5, 2)));
        // Makes sure that the cheque was listed to begin with; without this, the count of 0 at the
        // end would also hold for a voucher that never reached the register.
        QCOMPARE(ReadRegister(company(), {From, To}).recordCount(), 1);
        {
            // The cancellation is committed and its transaction closed by the inner block before
            // the register is read again.
            db::Transaction transaction(company());
            accounting::RemoveVoucher(transaction, accounting::VoucherRemoval::Cancel, fx::Receipt,
                                      QStringLiteral("Receipt"), saved.vchId, saved.number, QString());
            transaction.commit();
        }
        QCOMPARE(ReadRegister(company(), {From, To}).recordCount(), 0);
    }

    // The end date is a valid one, so the refusal has to come from the empty start date. A call
    // that returns normally fails the test, and so does a DbError of another kind.
    void periodWithoutDateIsRefused()
    {
        try {
            ReadRegister(company(), {QDate(), To});
            QFAIL("an empty from date was accepted");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::InvalidArgument);
        }
    }
};

// The class declares Q_OBJECT in a source file, so the moc output has to be included at the end,
// where the class is already fully declared.
TAVRIN_REGISTER_TEST(ChequeRegisterTest)

#include "tst_chequeregister.moc"
