/*
 * Turns a voucher held in memory into the shared print record that the print templates read. For a
 * voucher, the record is emptied, the header and first line ledgers are read, the window's texts
 * and the totals are added, and then each line whose ledger exists becomes one numbered row. A
 * failure on the way empties the record again before the error goes on to the caller. The cheque
 * path fills the same record with a few cheque fields and reads no ledger. Since both paths write
 * the one record behind printing::printData(), each call replaces what the call before it left.
 */
#include "VoucherPrintData.h"

#include "companydb/StoredDates.h"
#include "platform/db/Connection.h"
#include "platform/text/AmountInWords.h"
#include "printing/PrintData.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace tavrin::accounting {

namespace {

// The ledgers of the model database (cash among them) print as their list shows them: their
// stored addresses and numbers are placeholders, not a party's.
constexpr qint64 LastModelLedgerId = 101;

// An invalid date gives an empty text, so a voucher without a cheque date prints a blank there.
// The C locale keeps the month name English on any workstation: 5 March 2024 prints as
// "05/Mar/24".
QString printedDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd/MMM/yy")) : QString();
}

// The trim takes away the joining space when one of the two is missing: an empty phone with mobile
// "555" gives "555", and two empty parts give an empty text.
QString joinedPhone(const QString &phone, const QString &mobile)
{
    return (phone + QLatin1Char(' ') + mobile).trimmed();
}

// The pair "\r\n" has to be replaced before the single "\r". The other way round, "A\r\nB" would
// become "A\n\nB" and gain an empty line, which would push B out of the second address line.
QStringList addressLines(const QString &address)
{
    QString text = address;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// The first line, the second, and every further line followed by a space.
void splitAddressLines(const QString &address, QString &first, QString &second, QString &rest)
{
    const QStringList lines = addressLines(address);
    // value() gives an empty text past the end of the list, so an address of one line leaves the
    // second part blank instead of failing.
    first = lines.value(0);
    second = lines.value(1);
    rest.clear();
    for (int i = 2; i < lines.size(); ++i)
        rest += lines.at(i) + QLatin1Char(' ');
}

// The voucher's words use lakhs and crores whatever the company's words setting says; the cheque
// follows that setting instead. Runs of two or three spaces in the words become one.
QString wordsOf(double amount)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    QString words = text::amountInWords(amount, text::WordsStyle::LakhsCrores, settings.MajorCurrency,
                                        settings.MinorCurrency);
    static const QRegularExpression runs(QStringLiteral(" {2,3}"));
    words.replace(runs, QStringLiteral(" "));
    return words.trimmed();
}

// Shared by the header ledger, the first line and the row loop, so a column that one of them needs
// must be added here.
const QString LedgerSql = QStringLiteral(
    "SELECT LAliasName, LName, Phone, Address, Fax, EmailAddress, MobileNo FROM tblLedger WHERE LID = ?");

// Relies on the caller having emptied the record: several fields are set only when a ledger row or
// a student is found, and would otherwise keep the previous document's value.
void fillVoucher(db::Connection &company, const VoucherEntry &entry, const VoucherPrintTexts &texts)
{
    printing::PrintData &pd = printing::printData();

    const qint64 headerId = entry.headerLedgerId;
    const db::Recordset header = company.query(LedgerSql, {headerId});
    if (header.recordCount() > 0) {
        pd.PartyCode = header.text(QStringLiteral("LAliasName"));
        pd.PartyPhone = header.text(QStringLiteral("Phone"));
        pd.PartyAddress = header.text(QStringLiteral("Address"));
        pd.PartyTaxNo = header.text(QStringLiteral("Fax"));
    }
    QString firstLineAddress;
    // The first line's ledger fills the HCr fields. Its address is also kept aside, because the
    // registration number is taken from it further down.
    if (!entry.lines.isEmpty()) {
        const db::Recordset firstLine = company.query(LedgerSql, {entry.lines.first().ledgerId});
        if (firstLine.recordCount() > 0) {
            pd.HCrLedger = firstLine.text(QStringLiteral("LName"));
            pd.HCrLedgerCode = firstLine.text(QStringLiteral("LAliasName"));
            firstLineAddress = firstLine.text(QStringLiteral("Address"));
            pd.HCrLedgerAddress = firstLineAddress;
            pd.HCrLedgerPhNo = firstLine.text(QStringLiteral("Phone"));
            pd.HCrLedgerTaxNo = firstLine.text(QStringLiteral("Fax"));
        }
    }

    if (!texts.student.isEmpty() && texts.student != u"<None>")
        pd.StudentName = texts.student;
    pd.CostCentre = texts.costCentre;
    pd.VchDate = printedDate(entry.date);
    pd.VchNo = QString::number(entry.number);
    // Twelve-hour clock with AM or PM: 14:05 prints as "02:05 PM".
    pd.VchTime = QLocale::c().toString(texts.printedAt, QStringLiteral("hh:mm AP"));
    pd.InvoiceHeader = entry.vchType.toUpper();
    pd.PartyName = texts.headerLedger;
    // The first entry of its list keeps what the first read gave; any other is read again, a
    // party's own ledger for its full master, a model one for its list text alone.
    if (!texts.headerLedgerFirstInList) {
        // Id 102 is the first that takes its master's fields here. Ids up to 101, and a ledger
        // whose row is gone, go to the other branch, which also wipes what the first read put in
        // the address, phone and tax number.
        if (headerId > LastModelLedgerId && header.recordCount() > 0) {
            pd.PartyAddress = header.text(QStringLiteral("Address"));
            pd.PartyPhone = joinedPhone(header.text(QStringLiteral("Phone")), header.text(QStringLiteral("MobileNo")));
            pd.PartyTaxNo = header.text(QStringLiteral("Fax"));
            pd.PartyName = header.text(QStringLiteral("LName"));
            pd.PartyCode = header.text(QStringLiteral("LAliasName"));
            pd.EmailID = header.text(QStringLiteral("EmailAddress"));
        } else {
            pd.PartyAddress.clear();
            pd.PartyPhone.clear();
            pd.PartyTaxNo.clear();
            pd.PartyName = texts.headerLedger;
            pd.PartyCode = texts.headerLedger;
        }
    }
    // A stored address of just "0" counts as no address. This must come before the split, or the
    // "0" would print as the first address line.
    if (pd.PartyAddress.trimmed() == u"0")
        pd.PartyAddress.clear();
    splitAddressLines(pd.PartyAddress, pd.PartyAddress1, pd.PartyAddress2, pd.PartyAddress3);

    const QString mask = vouchertypes::companyAmountMask();
    const double total = VoucherTotal(entry);
    // Formatted once, so the three total fields show the same text.
    const QString totalText = shell::formatWithMask(total, mask);
    pd.BillAmount = totalText;
    pd.GrossAmt = totalText;
    pd.TotalAmount = totalText;

    const QString chequeDate = printedDate(entry.chequeDate);
    pd.RefNo = entry.reference;
    pd.DespatchDetails = entry.notes;
    pd.ChequeNo = entry.chequeNo;
    pd.ChequeDate = chequeDate;
    pd.IssuingBank = entry.bankName;
    pd.ChequeCollectedDate = texts.collectedOn;
    pd.Termsofdelivery = entry.chequeNo;
    pd.DeliveryNote = entry.bankName;
    pd.CheQ_Date = chequeDate;
    pd.Inwords = wordsOf(total);
    pd.SalesMan = texts.staff;
    pd.OutstandingAmt = QStringLiteral("Ref No : ") + entry.reference + QStringLiteral("\r\nNarration : ")
        + entry.narration;
    pd.Narration = entry.narration;
    // The second line of the first line ledger's address; blank when that address has a single
    // line or the voucher has no lines.
    pd.RegNo = addressLines(firstLineAddress).value(1);

    int written = 0;
    for (int index = 0; index < entry.lines.size(); ++index) {
        const VoucherLine &line = entry.lines.at(index);
        const db::Recordset ledger = company.query(LedgerSql, {line.ledgerId});
        if (ledger.recordCount() == 0)
            continue;
        // Rows count from 1 without gaps. If the second of three lines has lost its ledger, the
        // third line goes to row 2 and still shows serial 3.
        const int row = ++written;
        // The serial stays the line's own, as the grid numbers it, when a line before was left out.
        pd.SlNo.set(row, QString::number(index + 1));
        for (printing::ItemColumn *column :
             {&pd.ItemName, &pd.ItemCode, &pd.ScheduleNo, &pd.RegionalLanguage, &pd.BatchCode, &pd.SerialNumber})
            column->set(row, line.ledgerAlias);
        QString address = ledger.text(QStringLiteral("Address"));
        address.remove(QLatin1Char('\n'));
        address.remove(QLatin1Char('\r'));
        pd.Description.set(row, address);
        pd.UNIT.set(row, joinedPhone(ledger.text(QStringLiteral("Phone")), ledger.text(QStringLiteral("MobileNo"))));
        const QString amount = shell::formatWithMask(line.amount, mask);
        // A voucher line has one figure, so it is repeated in each of these columns and a template
        // shows it whichever of them it uses.
        for (printing::ItemColumn *column :
             {&pd.Amount, &pd.Total, &pd.MRP, &pd.TaxPer, &pd.Rate, &pd.GrossVal, &pd.RateINC, &pd.Qty, &pd.DiscAmt,
              &pd.ItemDiscAmt, &pd.NetVal, &pd.TaxAmt})
            column->set(row, amount);
    }
    // The rows written, not the lines of the entry, so a line left out does not leave a blank row
    // at the end.
    pd.ItemCount = written;
}

} // namespace

// 1 January 2000 itself still counts and reads "01/Jan/00", while 31 December 1999 gives "Not
// Reconciled".
QString CollectedOnText(const QVariant &reconcileDate)
{
    static const QString NotReconciled = QStringLiteral("Not Reconciled");
    const QDate date = companydb::DateOfStoredValue(reconcileDate);
    if (!date.isValid() || date < QDate(2000, 1, 1))
        return NotReconciled;
    return printedDate(date);
}

// The catch takes any exception, since the amount in words can throw after the party fields are
// already filled. The rethrow keeps the original type for the caller.
void FillPrintData(db::Connection &company, const VoucherEntry &entry, const VoucherPrintTexts &texts)
{
    printing::resetPrintData();
    try {
        fillVoucher(company, entry, texts);
    } catch (...) {
        printing::resetPrintData();
        throw;
    }
}

void FillChequePrintData(const VoucherEntry &entry)
{
    printing::resetPrintData();
    printing::PrintData &pd = printing::printData();
    const shell::GlobalSettings &settings = shell::globalSettings();
    const double total = VoucherTotal(entry);
    // Worked out before the first field is set, so a total too large for words throws while the
    // record is still empty.
    const QString words = text::amountInWords(total, text::wordsStyleFor(settings.LakhsCroresInWords),
                                              settings.MajorCurrency, settings.MinorCurrency);
    pd.ItemCount = 1;
    pd.CheQ_Date = printedDate(entry.chequeDate);
    pd.CheQ_Amount = shell::formatWithMask(total, vouchertypes::companyAmountMask());
    pd.CheQ_Inwords = words;
    // The payee is the alias held in the entry, not the name in the ledger's master; a voucher
    // without lines leaves it blank.
    pd.CheQ_Party = entry.lines.isEmpty() ? QString() : entry.lines.first().ledgerAlias;
}

} // namespace tavrin::accounting
