/*
 * Checks how a receipt is turned into the shared print record, and how a cheque is filled from the
 * same entry. Most tests build a VoucherEntry by hand, pass it to FillPrintData with the texts a
 * window would show, and read the result from printing::printData(). Ledger details come from the
 * fixture company, currency names and the amount format from the global settings, so both must be
 * in place before a filling. The record outlives a single filling, so tearDown resets it and some
 * tests fill it twice. The last tests turn a posting's reconcile date into the collection text.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "accounting/VoucherLookups.h"
#include "accounting/VoucherPrintData.h"
#include "printing/PrintData.h"
#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::accounting;

namespace {

constexpr qint64 Receipt = 7;
// The fixture inserts no ledger 3, yet the tests expect a printed row for it, so the company that
// ShellFixture opens has to hold it already.
constexpr qint64 Cash = 3;
constexpr qint64 BankParty = 201; // the header ledger of a receipt from a party
constexpr qint64 Fees = 202;
constexpr qint64 Rent = 203;

// The contact fields are QVariants so that a test can store a real NULL, which is a different case
// from an empty text or the text "0". The values are bound by position, so their order must follow
// the column list.
void addLedger(db::Connection &company, qint64 id, const QString &alias, const QString &name, const QVariant &address,
               const QVariant &phone, const QVariant &mobile, const QVariant &fax, const QVariant &email)
{
    company.execute(QStringLiteral("INSERT INTO tblLedger (LID, LAliasName, LName, Address, Phone, MobileNo, Fax, "
                                   "emailaddress, ActiveStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    {id, alias, name, address, phone, mobile, fax, email});
}

// One grid line in the order the brace lists use: ledger, amount, alias. Ledger 0 stands for the
// grid's empty line, and the alias is the text the grid shows, given separately from the ledger's
// row in the company.
struct Line
{
    qint64 ledger;
    double amount;
    QString alias;
};

// The voucher as the window hands it over, saved or not: the header on one side, the lines
// with the aliases the grid shows.
VoucherEntry voucher(qint64 headerLedger, const QList<Line> &lines)
{
    // No VchID is set and nothing is stored, so every filling made from this entry also shows that
    // printing works for a voucher that has not been saved.
    VoucherEntry entry;
    entry.vchTypeId = Receipt;
    entry.vchType = QStringLiteral("Receipt");
    entry.parentKind = Receipt;
    entry.number = 42;
    entry.date = QDate(2026, 4, 7);
    entry.headerLedgerId = headerLedger;
    for (const Line &line : lines) {
        VoucherLine voucherLine;
        voucherLine.ledgerId = line.ledger;
        voucherLine.ledgerAlias = line.alias;
        voucherLine.amount = line.amount;
        entry.lines.append(voucherLine);
    }
    // The apostrophe has to come out of the filling unchanged; the tests compare the narration
    // letter for letter.
    entry.narration = QStringLiteral("Term fees, O'Neil");
    entry.chequeNo = QStringLiteral("000123");
    entry.bankName = QStringLiteral("State Bank");
    entry.notes = QStringLiteral("Handed over at the desk");
    entry.reference = QStringLiteral("REF-9");
    // Two days before the voucher date, so a mix-up of the two would show: the voucher prints
    // 07/Apr/26 and the cheque 05/Apr/26.
    entry.chequeDate = QDate(2026, 4, 5);
    return entry;
}

// The postings of a stored voucher, as the bank reconciliation marks them.
void postVoucher(db::Connection &company, qint64 vchId, qint64 headerLedger, const QList<Line> &lines,
                 const QVariant &reconcileDate)
{
    db::Transaction transaction(company);
    for (const Line &line : lines) {
        vouchertypes::mdlAccounts::VoucherPosting posting;
        posting.vchTypeId = Receipt;
        posting.date = QDate(2026, 4, 7);
        // The header ledger is debited and the line's ledger credited, the sides of a receipt.
        posting.drLid = headerLedger;
        posting.crLid = line.ledger;
        // Particulars holds the VchID as text and Narration the voucher number. The UPDATE below
        // finds the rows by this Particulars value, so the two must be formatted alike.
        posting.particulars = QString::number(vchId);
        posting.narration = QStringLiteral("42");
        posting.amount = line.amount;
        vouchertypes::mdlAccounts::PostVoucher(transaction, posting);
    }
    // The posting structure is given no reconcile date, so the date is set afterwards on all rows
    // of the voucher. It runs on the transaction's own connection, and the postings and their date
    // are committed together.
    transaction.connection().execute(
        QStringLiteral("UPDATE tblVoucher SET ReconcileDate = ? WHERE VchTypeID = ? AND Particulars = ?"),
        {reconcileDate, Receipt, QString::number(vchId)});
    transaction.commit();
}

VoucherPrintTexts listTexts(const QString &headerLedger, bool firstInList = false)
{
    VoucherPrintTexts texts;
    texts.headerLedger = headerLedger;
    texts.headerLedgerFirstInList = firstInList;
    // This is the list's text for no student; the filling is expected to turn it into an empty
    // StudentName instead of printing it.
    texts.student = QStringLiteral("<None>");
    texts.costCentre = QStringLiteral("Main Office");
    texts.staff = QStringLiteral("Anita");
    texts.collectedOn = QStringLiteral("20/Apr/26");
    // An afternoon time shows the twelve-hour form: 14:05 has to print as 02:05 PM.
    texts.printedAt = QTime(14, 5);
    return texts;
}

// These repeat the aliases that Fixture stores for the two ledgers, so the grid text and the
// ledger row agree. Change them together.
const QString FeesAlias = QStringLiteral("TERM FEES");
const QString RentAlias = QStringLiteral("HALL RENT");

// Opens a company with three party ledgers and sets the global formats. A test keeps it alive for
// as long as it uses company(), because the connection belongs to the shell member.
class Fixture
{
public:
    Fixture()
    {
        db::Connection &company = shell.company();
        // The settings are written after the shell has been built, since members are constructed
        // before the constructor's body runs. The currency names appear in the words, as in
        // "Rupees ... and Paise ...".
        shell::globalSettings().MajorCurrency = QStringLiteral("Rupees");
        shell::globalSettings().MinorCurrency = QStringLiteral("Paise");
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        // Four address lines with mixed line ends, "\r\n" and "\n", so that the splitting is tried
        // on both. Having more lines than the three address members shows what happens to the
        // rest.
        addLedger(company, BankParty, QStringLiteral("PTA PARTY"), QStringLiteral("Parent Association"),
                  QStringLiteral("12 Hill Road\r\nNear Chapel\nKottayam\nKerala"), QStringLiteral("0481-22"),
                  QStringLiteral("98470"), QStringLiteral("TAX-77"), QStringLiteral("pta@example.org"));
        // Phone is NULL while the mobile number is 555. This separates the members that print the
        // phone alone from the columns that fall back on the mobile number.
        addLedger(company, Fees, QStringLiteral("TERM FEES"), QStringLiteral("Fees Received"),
                  QStringLiteral("Office\r\nBlock A"), QVariant(), QStringLiteral("555"), QVariant(), QVariant());
        addLedger(company, Rent, QStringLiteral("HALL RENT"), QStringLiteral("Hall Rent"), QStringLiteral("0"),
                  QStringLiteral("11"), QVariant(), QVariant(), QVariant());
    }
    db::Connection &company() { return shell.company(); }

    test::ShellFixture shell;
};

} // namespace

// Q_OBJECT stands in a class defined in a .cpp file, so the generated .moc has to be included
// after the class, as the last line does.
class VoucherPrintDataTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The print record is shared by the whole test program; without the reset a test could pass on
    // values left by the one before it.
    void tearDown() override { printing::resetPrintData(); }

private Q_SLOTS:
    // A party's own ledger (above the model database's) prints from its master: name, code,
    // address split into lines, phone with mobile, tax number and e-mail; the first line's
    // ledger fills the HCr members; every line fills its item columns.
    void partyHeaderLedgerPrintsFromItsMaster()
    {
        Fixture fixture;
        const VoucherEntry entry = voucher(BankParty, {{Fees, 1000.5, FeesAlias}, {Rent, 234.5, RentAlias}});

        FillPrintData(fixture.company(), entry, listTexts(QStringLiteral("PTA PARTY")));
        // A reference to the shared record, not a copy, so a later filling in the same test would
        // show through it.
        const printing::PrintData &pd = printing::printData();

        QCOMPARE(pd.PartyName, QStringLiteral("Parent Association"));
        QCOMPARE(pd.PartyCode, QStringLiteral("PTA PARTY"));
        QCOMPARE(pd.PartyAddress, QStringLiteral("12 Hill Road\r\nNear Chapel\nKottayam\nKerala"));
        QCOMPARE(pd.PartyAddress1, QStringLiteral("12 Hill Road"));
        QCOMPARE(pd.PartyAddress2, QStringLiteral("Near Chapel"));
        // The third member takes all remaining lines, each followed by a space: "Kottayam" and
        // "Kerala" become "Kottayam Kerala " with the trailing space.
        QCOMPARE(pd.PartyAddress3, QStringLiteral("Kottayam Kerala "));
        QCOMPARE(pd.PartyPhone, QStringLiteral("0481-22 98470"));
        QCOMPARE(pd.PartyTaxNo, QStringLiteral("TAX-77"));
        QCOMPARE(pd.EmailID, QStringLiteral("pta@example.org"));

        QCOMPARE(pd.HCrLedger, QStringLiteral("Fees Received"));
        QCOMPARE(pd.HCrLedgerCode, QStringLiteral("TERM FEES"));
        QCOMPARE(pd.HCrLedgerAddress, QStringLiteral("Office\r\nBlock A"));
        // Stays empty because the ledger's phone is NULL; its mobile number 555 is not used here,
        // though the item column for the same ledger does print it.
        QCOMPARE(pd.HCrLedgerPhNo, QString());
        // Filled from the second address line of the first line's ledger: "Office\r\nBlock A"
        // gives "Block A".
        QCOMPARE(pd.RegNo, QStringLiteral("Block A"));

        QCOMPARE(pd.StudentName, QString());
        QCOMPARE(pd.CostCentre, QStringLiteral("Main Office"));
        QCOMPARE(pd.SalesMan, QStringLiteral("Anita"));
        QCOMPARE(pd.InvoiceHeader, QStringLiteral("RECEIPT"));
        QCOMPARE(pd.CashBill, QString());
        QCOMPARE(pd.VchDate, QStringLiteral("07/Apr/26"));
        QCOMPARE(pd.VchNo, QStringLiteral("42"));
        QCOMPARE(pd.VchTime, QStringLiteral("02:05 PM"));

        // The total is the sum of the lines, 1000.50 + 234.50 = 1235.00. No paise remain, so the
        // words below have no Paise part.
        QCOMPARE(pd.BillAmount, QStringLiteral("1235.00"));
        QCOMPARE(pd.GrossAmt, QStringLiteral("1235.00"));
        QCOMPARE(pd.TotalAmount, QStringLiteral("1235.00"));
        QCOMPARE(pd.Discount, QString());
        QCOMPARE(pd.OtherExpense, QString());
        QCOMPARE(pd.Inwords, QStringLiteral("Rupees One Thousand Two Hundred Thirty Five Only"));

        QCOMPARE(pd.RefNo, QStringLiteral("REF-9"));
        QCOMPARE(pd.DespatchDetails, QStringLiteral("Handed over at the desk"));
        QCOMPARE(pd.ChequeNo, QStringLiteral("000123"));
        QCOMPARE(pd.Termsofdelivery, QStringLiteral("000123"));
        QCOMPARE(pd.ChequeDate, QStringLiteral("05/Apr/26"));
        QCOMPARE(pd.CheQ_Date, QStringLiteral("05/Apr/26"));
        QCOMPARE(pd.IssuingBank, QStringLiteral("State Bank"));
        QCOMPARE(pd.DeliveryNote, QStringLiteral("State Bank"));
        QCOMPARE(pd.ChequeCollectedDate, QStringLiteral("20/Apr/26"));
        QCOMPARE(pd.Narration, QStringLiteral("Term fees, O'Neil"));
        QCOMPARE(pd.OutstandingAmt, QStringLiteral("Ref No : REF-9\r\nNarration : Term fees, O'Neil"));

        // Item columns count from 1: at(1) is the first printed row and at(ItemCount) the last.
        QCOMPARE(pd.ItemCount, 2);
        QCOMPARE(pd.SlNo.at(1), QStringLiteral("1"));
        QCOMPARE(pd.SlNo.at(2), QStringLiteral("2"));
        QCOMPARE(pd.CrLedger().at(1), QStringLiteral("TERM FEES"));
        QCOMPARE(pd.CrLedger().at(2), QStringLiteral("HALL RENT"));
        for (const printing::ItemColumn *column :
             {&pd.ItemCode, &pd.ScheduleNo, &pd.RegionalLanguage, &pd.BatchCode, &pd.SerialNumber})
            QCOMPARE(column->at(2), QStringLiteral("HALL RENT"));
        // The line break is dropped without a space in its place, unlike PartyAddress3, where the
        // lines are joined with spaces.
        QCOMPARE(pd.CrLedgerAddress().at(1), QStringLiteral("OfficeBlock A"));
        QCOMPARE(pd.CrLedgerPhNo().at(1), QStringLiteral("555"));
        QCOMPARE(pd.CrLedgerPhNo().at(2), QStringLiteral("11"));
        // All twelve columns carry the line's amount whatever their names suggest, Qty and TaxPer
        // included, so a print layout can show the amount through any of them.
        for (const printing::ItemColumn *column :
             {&pd.Amount, &pd.Total, &pd.MRP, &pd.TaxPer, &pd.Rate, &pd.GrossVal, &pd.RateINC, &pd.Qty, &pd.DiscAmt,
              &pd.ItemDiscAmt, &pd.NetVal, &pd.TaxAmt}) {
            QCOMPARE(column->at(1), QStringLiteral("1000.50"));
            QCOMPARE(column->at(2), QStringLiteral("234.50"));
        }
        QCOMPARE(pd.Amount.at(3), QString());
    }

    // A model ledger (cash) prints its list text as name and code and nothing of its master;
    // an address "0" of the party's own ledger counts as empty.
    void headerLedgerByIdAndListPlace_data()
    {
        QTest::addColumn<qint64>("header");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<bool>("firstInList");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");

        QTest::newRow("model ledger") << Cash << "CASH IN HAND" << false << "CASH IN HAND"
                                      << "CASH IN HAND"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("party ledger with address 0") << Rent << "HALL RENT" << false << "Hall Rent"
                                                     << "HALL RENT"
                                                     << ""
                                                     << "11"
                                                     << "";
        // The first entry of its list is never read again: its phone comes without the
        // mobile number and the name is the list's text.
        QTest::newRow("first in its list") << BankParty << "PTA PARTY" << true << "PTA PARTY"
                                           << "PTA PARTY"
                                           << "12 Hill Road\r\nNear Chapel\nKottayam\nKerala"
                                           << "0481-22"
                                           << "";
    }
    void headerLedgerByIdAndListPlace()
    {
        QFETCH(qint64, header);
        QFETCH(QString, listText);
        QFETCH(bool, firstInList);
        Fixture fixture;
        // The single line of 75 is the same for every row of data, so the item, HCr and words
        // checks below hold whatever the header ledger is.
        FillPrintData(fixture.company(), voucher(header, {{Fees, 75, FeesAlias}}), listTexts(listText, firstInList));
        const printing::PrintData &pd = printing::printData();
        QTEST(pd.PartyName, "name");
        QTEST(pd.PartyCode, "code");
        QTEST(pd.PartyAddress, "address");
        QTEST(pd.PartyPhone, "phone");
        QTEST(pd.EmailID, "email");
        if (header == Cash)
            QCOMPARE(pd.PartyTaxNo, QString());
        QCOMPARE(pd.HCrLedger, QStringLiteral("Fees Received"));
        QCOMPARE(pd.ItemCount, 1);
        QCOMPARE(pd.CrLedger().at(1), QStringLiteral("TERM FEES"));
        QCOMPARE(pd.Inwords, QStringLiteral("Rupees Seventy Five Only"));
    }

    // A line whose ledger is gone, or the grid's empty line without one, prints no row, the
    // later lines keeping their own serials; what an earlier, longer document left in the
    // record is gone too.
    void onlyThisVouchersLinesPrint()
    {
        Fixture fixture;
        // The ledger is deleted while the entry below still names it, as happens when a voucher
        // outlives one of its ledgers.
        fixture.company().execute(QStringLiteral("DELETE FROM tblLedger WHERE LID = ?"), {Rent});

        FillPrintData(fixture.company(),
                      voucher(BankParty, {{Fees, 10, FeesAlias}, {Rent, 20, RentAlias}, {Cash, 30, "CASH"}}),
                      listTexts(QStringLiteral("PTA PARTY")));
        QCOMPARE(printing::printData().ItemCount, 3 - 1);
        QCOMPARE(printing::printData().SlNo.at(2), QStringLiteral("3"));
        QCOMPARE(printing::printData().CrLedger().at(2), QStringLiteral("CASH"));
        FillPrintData(fixture.company(), voucher(BankParty, {{Fees, 5, FeesAlias}, {0, 6, QString()}}),
                      listTexts(QStringLiteral("PTA PARTY")));
        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.ItemCount, 1);
        QCOMPARE(pd.CrLedger().at(1), QStringLiteral("TERM FEES"));
        QCOMPARE(pd.CrLedger().at(2), QString());
        QCOMPARE(pd.Amount.at(2), QString());
        // The total still counts the line that prints no row: 5 + 6 = 11.00.
        QCOMPARE(pd.BillAmount, QStringLiteral("11.00"));
    }

    // A database error, or a total too large for words, ends the filling with an empty record,
    // so an earlier voucher can never print under the one that failed.
    void aFailedFillingLeavesNothingOfTheLastVoucher()
    {
        Fixture fixture;
        FillPrintData(fixture.company(), voucher(BankParty, {{Fees, 10, FeesAlias}}),
                      listTexts(QStringLiteral("PTA PARTY")));
        QCOMPARE(printing::printData().ItemCount, 1);

        // 2e12 is beyond what the conversion into words accepts, and its std::out_of_range reaches
        // the caller.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 FillPrintData(fixture.company(), voucher(BankParty, {{Fees, 2e12, FeesAlias}}),
                                               listTexts(QStringLiteral("PTA PARTY"))));
        QCOMPARE(printing::printData().ItemCount, 0);
        QCOMPARE(printing::printData().PartyName, QString());
        QCOMPARE(printing::printData().CrLedger().at(1), QString());

        // The first failure emptied the record, so it is filled again; otherwise the checks after
        // the database error would pass without proving anything.
        FillPrintData(fixture.company(), voucher(BankParty, {{Fees, 10, FeesAlias}}),
                      listTexts(QStringLiteral("PTA PARTY")));
        // Renaming the table makes the next read of a ledger fail with a real database error.
        fixture.company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerGone"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 FillPrintData(fixture.company(), voucher(BankParty, {{Fees, 10, FeesAlias}}),
                                               listTexts(QStringLiteral("PTA PARTY"))));
        QCOMPARE(printing::printData().ItemCount, 0);
        QCOMPARE(printing::printData().PartyName, QString());
        QCOMPARE(printing::printData().BillAmount, QString());
        QCOMPARE(printing::printData().CrLedger().at(1), QString());
    }

    // The cheque takes its date, the total in figures and in the words of the company's chosen
    // style, and the first line's ledger as it shows in the grid; nothing of the voucher printed
    // before stays in the record.
    void theChequeCarriesTheTotalInTheChosenWords_data()
    {
        QTest::addColumn<bool>("lakhsCrores");
        QTest::addColumn<QString>("words");
        QTest::newRow("lakhs and crores") << true << "Rupees One Lakh Fifty Thousand and Paise Fifty Only";
        QTest::newRow("millions") << false << "Rupees One Hundred Fifty Thousand and Paise Fifty Only";
    }
    void theChequeCarriesTheTotalInTheChosenWords()
    {
        QFETCH(bool, lakhsCrores);
        Fixture fixture;
        shell::globalSettings().LakhsCroresInWords = lakhsCrores;
        // Only the sum has fifty paise: 100000.25 + 50000.25 = 150000.50. Words built from a
        // single line would give a different text.
        const VoucherEntry entry = voucher(BankParty, {{Fees, 100000.25, FeesAlias}, {Rent, 50000.25, RentAlias}});
        FillPrintData(fixture.company(), entry, listTexts(QStringLiteral("PTA PARTY")));

        // Takes no connection: the cheque is filled from the entry and the global settings alone.
        // The full filling before it is there to leave something that must disappear.
        FillChequePrintData(entry);

        const printing::PrintData &pd = printing::printData();
        // One row although the entry has two lines, because a cheque is a single item carrying the
        // total.
        QCOMPARE(pd.ItemCount, 1);
        QCOMPARE(pd.CheQ_Date, QStringLiteral("05/Apr/26"));
        QCOMPARE(pd.CheQ_Amount, QStringLiteral("150000.50"));
        QTEST(pd.CheQ_Inwords, "words");
        QCOMPARE(pd.CheQ_Party, QStringLiteral("TERM FEES"));
        QCOMPARE(pd.PartyName, QString());
        QCOMPARE(pd.CrLedger().at(2), QString());
    }

    // The reconcile date is free text; only a date from 2000 on is a collection date.
    void collectedOnReadsTheReconcileDateAsADate_data()
    {
        // A QVariant column lets one table hold NULL, text and a true date, the forms in which a
        // reconcile date may arrive.
        QTest::addColumn<QVariant>("reconcileDate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << QVariant() << "Not Reconciled";
        QTest::newRow("empty") << QVariant(QString()) << "Not Reconciled";
        QTest::newRow("not a date") << QVariant(QStringLiteral("pending")) << "Not Reconciled";
        QTest::newRow("last day of 1999") << QVariant(QStringLiteral("1999-12-31")) << "Not Reconciled";
        QTest::newRow("old placeholder") << QVariant(QStringLiteral("01/Jan/1900")) << "Not Reconciled";
        QTest::newRow("first day of 2000") << QVariant(QStringLiteral("2000-01-01")) << "01/Jan/00";
        QTest::newRow("grid form") << QVariant(QStringLiteral("15/Mar/2026")) << "15/Mar/26";
        QTest::newRow("short year") << QVariant(QStringLiteral("15/Mar/26")) << "15/Mar/26";
        // A two-digit year may be read into the last century: 26 becomes 2026 and is shown, 99
        // becomes 1999 and falls before the limit.
        QTest::newRow("short year of the last century") << QVariant(QStringLiteral("15/Mar/99")) << "Not Reconciled";
        QTest::newRow("date value") << QVariant(QDate(2026, 3, 15)) << "15/Mar/26";
    }
    void collectedOnReadsTheReconcileDateAsADate()
    {
        QFETCH(QVariant, reconcileDate);
        QFETCH(QString, shown);
        QCOMPARE(CollectedOnText(reconcileDate), shown);
    }

    // The voucher's own posting carries the date the print shows.
    void collectedOnComesFromTheVouchersPosting_data()
    {
        QTest::addColumn<QString>("reconcileDate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reconciled") << "2026-04-20"
                                    << "20/Apr/26";
        QTest::newRow("before 2000") << "1999-06-30"
                                     << "Not Reconciled";
    }
    void collectedOnComesFromTheVouchersPosting()
    {
        QFETCH(QString, reconcileDate);
        Fixture fixture;
        postVoucher(fixture.company(), 800, BankParty, {{Fees, 10, FeesAlias}}, reconcileDate);
        // A second voucher with the same parties and amount but another date. If the lookup
        // ignored the VchID, it could return 02/Jan/26 for voucher 800.
        postVoucher(fixture.company(), 801, BankParty, {{Fees, 10, FeesAlias}}, QStringLiteral("2026-01-02"));
        QTEST(CollectedOnText(VoucherReconcileDate(fixture.company(), Receipt, 800)), "shown");
    }
};

TAVRIN_REGISTER_TEST(VoucherPrintDataTest)

#include "tst_voucherprintdata.moc"
