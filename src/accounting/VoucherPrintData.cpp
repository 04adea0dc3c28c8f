#include "VoucherPrintData.h"

#include "platform/db/Connection.h"
#include "platform/text/AmountInWords.h"
#include "printing/PrintData.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace tavrin::accounting {

namespace {

// The ledgers of the model database (cash among them) print as their list shows them: their
// stored addresses and numbers are placeholders, not a party's.
constexpr qint64 LastModelLedgerId = 101;

QString printedDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd/MMM/yy")) : QString();
}

QString joinedPhone(const QString &phone, const QString &mobile)
{
    return (phone + QLatin1Char(' ') + mobile).trimmed();
}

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
    first = lines.value(0);
    second = lines.value(1);
    rest.clear();
    for (int i = 2; i < lines.size(); ++i)
        rest += lines.at(i) + QLatin1Char(' ');
}

QString wordsOf(double amount)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    QString words = text::amountInWords(amount, text::WordsStyle::LakhsCrores, settings.MajorCurrency,
                                        settings.MinorCurrency);
    static const QRegularExpression runs(QStringLiteral(" {2,3}"));
    words.replace(runs, QStringLiteral(" "));
    return words.trimmed();
}

} // namespace

QString CollectedOnText(const QVariant &reconcileDate)
{
    static const QString NotReconciled = QStringLiteral("Not Reconciled");
    if (reconcileDate.isNull())
        return NotReconciled;
    QDate date;
    if (reconcileDate.typeId() == QMetaType::QDate || reconcileDate.typeId() == QMetaType::QDateTime) {
        date = reconcileDate.toDate();
    } else {
        const QString text = reconcileDate.toString().trimmed();
        // The forms a date cell of this program holds, and the ISO form an engine hands back.
        for (const QString &format :
             {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MMM/yyyy"), QStringLiteral("dd/MMM/yy"),
              QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"), QStringLiteral("dd/MM/yyyy")}) {
            date = QLocale::c().toDate(text, format);
            if (date.isValid())
                break;
        }
        if (!date.isValid())
            date = QDateTime::fromString(text, Qt::ISODate).date();
        // Two-digit years read as this century: "dd/MMM/yy" gives 1900s otherwise.
        if (date.isValid() && date.year() < 1930 && text.size() <= 9)
            date = date.addYears(100);
    }
    if (!date.isValid() || date < QDate(2000, 1, 1))
        return NotReconciled;
    return printedDate(date);
}

bool FillPrintData(db::Connection &company, const vouchertypes::VoucherTypeSettings &settings, qint64 vchId,
                   const VoucherPrintTexts &texts)
{
    printing::resetPrintData();
    printing::PrintData &pd = printing::printData();

    const db::Recordset rows = company.query(
        QStringLiteral("SELECT n.ID, n.VchNo, n.VchDate, n.DrCr, n.DrLid, n.CrLid, n.Amount, n.Narration, n.ChequeNo, "
                       "n.BankName, n.Notes, n.RefNo, n.ChequeDate, n.VchTypeID FROM tblNotes n WHERE n.VchID = ? "
                       "ORDER BY n.ID"),
        {vchId});
    if (rows.recordCount() == 0)
        return false;

    const bool headerOnDebit = rows.value(0, QStringLiteral("DrCr")).toString().trimmed().toUpper() == u"DR";
    const QString headerColumn = headerOnDebit ? QStringLiteral("DrLid") : QStringLiteral("CrLid");
    const QString lineColumn = headerOnDebit ? QStringLiteral("CrLid") : QStringLiteral("DrLid");
    const qint64 headerId = rows.value(0, headerColumn).toLongLong();
    const qint64 firstLineId = rows.value(0, lineColumn).toLongLong();
    const QString ledgerSql = QStringLiteral(
        "SELECT LAliasName, LName, Phone, Address, Fax, EmailAddress, MobileNo FROM tblLedger "
        "WHERE LID = ?");

    const db::Recordset header = company.query(ledgerSql, {headerId});
    if (header.recordCount() > 0) {
        pd.PartyCode = header.text(QStringLiteral("LAliasName"));
        pd.PartyPhone = header.text(QStringLiteral("Phone"));
        pd.PartyAddress = header.text(QStringLiteral("Address"));
        pd.PartyTaxNo = header.text(QStringLiteral("Fax"));
    }
    const db::Recordset firstLine = company.query(ledgerSql, {firstLineId});
    QString firstLineAddress;
    if (firstLine.recordCount() > 0) {
        pd.HCrLedger = firstLine.text(QStringLiteral("LName"));
        pd.HCrLedgerCode = firstLine.text(QStringLiteral("LAliasName"));
        firstLineAddress = firstLine.text(QStringLiteral("Address"));
        pd.HCrLedgerAddress = firstLineAddress;
        pd.HCrLedgerPhNo = firstLine.text(QStringLiteral("Phone"));
        pd.HCrLedgerTaxNo = firstLine.text(QStringLiteral("Fax"));
    }

    if (!texts.student.isEmpty() && texts.student != u"<None>")
        pd.StudentName = texts.student;
    pd.CostCentre = texts.costCentre;
    pd.VchDate = printedDate(rows.value(0, QStringLiteral("VchDate")).toDate());
    pd.VchNo = rows.value(0, QStringLiteral("VchNo")).toString().trimmed();
    pd.VchTime = QLocale::c().toString(texts.printedAt, QStringLiteral("hh:mm AP"));
    pd.InvoiceHeader = settings.VchType.toUpper();
    pd.PartyName = texts.headerLedger;
    if (!texts.headerLedgerFirstInList) {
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
    if (pd.PartyAddress.trimmed() == u"0")
        pd.PartyAddress.clear();
    splitAddressLines(pd.PartyAddress, pd.PartyAddress1, pd.PartyAddress2, pd.PartyAddress3);

    const QString mask = vouchertypes::companyAmountMask();
    const int decimals = vouchertypes::amountDecimals();
    double total = 0;
    for (int r = 0; r < rows.recordCount(); ++r)
        total += shell::roundAmount(rows.value(r, QStringLiteral("Amount")).toDouble(), decimals);
    total = shell::roundAmount(total, decimals);
    const QString totalText = shell::formatWithMask(total, mask);
    pd.BillAmount = totalText;
    pd.GrossAmt = totalText;
    pd.TotalAmount = totalText;

    const QString reference = rows.value(0, QStringLiteral("RefNo")).toString();
    const QString narration = rows.value(0, QStringLiteral("Narration")).toString();
    const QString chequeNo = rows.value(0, QStringLiteral("ChequeNo")).toString();
    const QString bank = rows.value(0, QStringLiteral("BankName")).toString();
    const QString chequeDate = printedDate(rows.value(0, QStringLiteral("ChequeDate")).toDate());
    pd.RefNo = reference;
    pd.DespatchDetails = rows.value(0, QStringLiteral("Notes")).toString();
    pd.ChequeNo = chequeNo;
    pd.ChequeDate = chequeDate;
    pd.IssuingBank = bank;
    pd.ChequeCollectedDate = CollectedOnText(
        company.scalar(QStringLiteral("SELECT ReconcileDate FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                                      "ORDER BY MainID"),
                       {rows.value(0, QStringLiteral("VchTypeID")), QString::number(vchId)}));
    pd.Termsofdelivery = chequeNo;
    pd.DeliveryNote = bank;
    pd.CheQ_Date = chequeDate;
    pd.Inwords = wordsOf(total);
    pd.SalesMan = texts.staff;
    pd.OutstandingAmt = QStringLiteral("Ref No : ") + reference + QStringLiteral("\r\nNarration : ") + narration;
    pd.Narration = narration;
    pd.RegNo = addressLines(firstLineAddress).value(1);

    int written = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const db::Recordset ledger = company.query(ledgerSql, {rows.value(r, lineColumn)});
        if (ledger.recordCount() == 0)
            continue;
        const int row = ++written;
        const QString name = ledger.text(QStringLiteral("LAliasName"));
        const QString amount = shell::formatWithMask(rows.value(r, QStringLiteral("Amount")).toDouble(), mask);
        pd.SlNo.set(row, QString::number(r + 1));
        for (printing::ItemColumn *column :
             {&pd.ItemName, &pd.ItemCode, &pd.ScheduleNo, &pd.RegionalLanguage, &pd.BatchCode, &pd.SerialNumber})
            column->set(row, name);
        QString address = ledger.text(QStringLiteral("Address"));
        address.remove(QLatin1Char('\n'));
        address.remove(QLatin1Char('\r'));
        pd.Description.set(row, address);
        pd.UNIT.set(row, joinedPhone(ledger.text(QStringLiteral("Phone")), ledger.text(QStringLiteral("MobileNo"))));
        for (printing::ItemColumn *column :
             {&pd.Amount, &pd.Total, &pd.MRP, &pd.TaxPer, &pd.Rate, &pd.GrossVal, &pd.RateINC, &pd.Qty, &pd.DiscAmt,
              &pd.ItemDiscAmt, &pd.NetVal, &pd.TaxAmt})
            column->set(row, amount);
    }
    pd.ItemCount = written;
    return true;
}

} // namespace tavrin::accounting
