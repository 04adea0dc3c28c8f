/*
 * Turns a receipt into the printing module's shared print-data record and then prints it or opens
 * its scheme for preview. Both entry points fill the record first and pass a request second,
 * because the request names only the form, the scheme and the voucher type and carries no figures.
 * Filling resets the record, sets the header and totals, looks up the student and the course, and
 * ends with the items. The choice between plain and consolidated schemes decides how lines become
 * items; the header is the same for both.
 */
#include "FeesReceiptPrint.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/text/AmountInWords.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace tavrin::fees {

namespace {

const QString FeesReceiptDocument = QStringLiteral("FeesReceipt");

// The C locale keeps the month names English on every workstation: 5 June 2021 prints as
// 05/Jun/21. An invalid date prints as nothing.
QString printedDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd/MMM/yy")) : QString();
}

QString wordsOf(double amount)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    QString words = text::amountInWords(amount, text::wordsStyleFor(settings.LakhsCroresInWords),
                                        settings.MajorCurrency, settings.MinorCurrency);
    static const QRegularExpression runs(QStringLiteral(" {2,3}"));
    words.replace(runs, QStringLiteral(" "));
    return words.trimmed();
}

// The student's own address and phone, as his record keeps them; an address of "0" is the
// admission window's placeholder for none, never a place to send a receipt.
void fillStudent(db::Connection &company, qint64 studentId, printing::PrintData &pd)
{
    const db::Recordset student = company.query(
        QStringLiteral("SELECT Address, PhoneNo FROM tblStudent WHERE StudentID = ?"), {studentId});
    // Without a student row the address and phone stay as the reset in FillReceiptPrintData left
    // them.
    if (student.isEmpty())
        return;
    QString address = student.text(QStringLiteral("Address"));
    if (address.trimmed() == u"0")
        address.clear();
    pd.StudentAddress = address;
    pd.StudentPhone = student.text(QStringLiteral("PhoneNo"));
}

QString courseOfClass(db::Connection &company, qint64 classId)
{
    const db::Recordset course = company.query(
        QStringLiteral("SELECT tblCourse.CourseName FROM tblCourse, tblClassMaster "
                       "WHERE tblCourse.CourseID = tblClassMaster.CourseID AND tblClassMaster.ClassID = ?"),
        {classId});
    return course.isEmpty() ? QString() : course.text(QStringLiteral("CourseName"));
}

// One printed item: the figures of a line, or of the months merged into it, summed as numbers
// and formatted once.
struct Item
{
    // Plain items take the line's position in the grid, so a skipped line leaves a gap in the
    // numbers; consolidated items are numbered 1, 2, 3 as they are started.
    int slNo = 0;
    qint64 feesId = 0;
    QString feesHead;
    QString period;
    QString dueDate;
    int installments = 0;
    double fine = 0;
    double finePaid = 0;
    double discount = 0;
    double concession = 0;
    double fees = 0;
    double feesPayable = 0;
    double amount = 0;
    double actualFee = 0;

    // Copies the figures unrounded, as merge may still add to them; the texts set here stay those
    // of the first line when later months join.
    static Item of(const FeesReceiptLine &line, int slNo)
    {
        Item item;
        item.slNo = slNo;
        item.feesId = line.feesId;
        item.feesHead = line.feesName.trimmed();
        item.period = line.period.trimmed();
        item.dueDate = line.dueDate.trimmed();
        item.installments = 1;
        item.fine = line.fine;
        item.finePaid = line.finePaid;
        item.discount = line.discount;
        item.concession = line.concession;
        item.fees = line.fees;
        item.feesPayable = line.feesPayable;
        item.amount = line.amount;
        item.actualFee = line.actualFee;
        return item;
    }

    // Another month of the same head at the same fee: the fee stays the one fee, the rest adds up.
    void merge(const FeesReceiptLine &line)
    {
        ++installments;
        fine += line.fine;
        finePaid += line.finePaid;
        discount += line.discount;
        feesPayable += line.feesPayable;
        amount += line.amount;
        actualFee += line.actualFee;
    }
};

// A line prints only under a head that has its income ledger: the same lines the books hold.
bool printable(const FeesReceiptLine &line)
{
    return line.ledgerId > 0;
}

// Picks the printable lines and keeps them in the order of the receipt. The consolidated way also
// asks for a fee head id of at least 1, since merging goes by that id.
QList<Item> itemsOf(const QList<FeesReceiptLine> &lines, bool consolidated, int decimals)
{
    QList<Item> items;
    if (!consolidated) {
        for (int index = 0; index < lines.size(); ++index)
            if (printable(lines.at(index)))
                items << Item::of(lines.at(index), index + 1);
        return items;
    }
    // Months merge only into the item just started: the same head further down, after another
    // head, starts an item of its own, so the receipt keeps the order of the grid.
    for (const FeesReceiptLine &line : lines) {
        // A line skipped here does not end the run: months of one head on either side of it still
        // meet in the same last item.
        if (line.feesId < 1 || !printable(line))
            continue;
        // Three months of one head at 500 each, with 500 received for each, give one item with 3
        // installments, a fee of 500 and an amount of 1500. A month at 600 starts a new item,
        // because the one printed fee would not hold for it.
        if (!items.isEmpty() && items.last().feesId == line.feesId
            && shell::compareAmount(items.last().fees, line.fees, decimals) == 0)
            items.last().merge(line);
        else
            items << Item::of(line, int(items.size()) + 1);
    }
    return items;
}

void fillItems(const FeesReceiptEntry &entry, bool consolidated, printing::PrintData &pd)
{
    const QString mask = vouchertypes::companyAmountMask();
    const int decimals = vouchertypes::amountDecimals();
    // Merged figures are rounded here, once, after they were added up.
    const auto money = [&](double value) { return shell::formatWithMask(shell::roundAmount(value, decimals), mask); };
    const QList<Item> items = itemsOf(entry.lines, consolidated, decimals);
    int row = 0;
    for (const Item &item : items) {
        ++row;
        pd.SlNo.set(row, QString::number(item.slNo));
        pd.FeesHead.set(row, item.feesHead);
        pd.Period.set(row, item.period);
        if (consolidated)
            pd.Installment.set(row, QString::number(item.installments));
        pd.DueDate.set(row, item.dueDate);
        pd.Fine.set(row, money(item.fine));
        pd.FinePaid.set(row, money(item.finePaid));
        pd.FeeDiscount.set(row, money(item.discount));
        pd.Concession.set(row, money(item.concession));
        pd.Fees.set(row, money(item.fees));
        pd.FeesPayable.set(row, money(item.feesPayable));
        pd.Amount.set(row, money(item.amount));
        pd.ActAmount.set(row, money(item.actualFee));
    }
    // The last row filled, so 0 when no line was printable.
    pd.ItemCount = row;
}

void fillReceipt(db::Connection &company, const FeesReceiptPrintSource &source, bool consolidated)
{
    printing::PrintData &pd = printing::printData();
    const FeesReceiptEntry &entry = source.entry;
    const QString mask = vouchertypes::companyAmountMask();

    pd.CashBill = entry.mop.toUpper();
    pd.VchDate = printedDate(entry.vchDate);
    pd.FeesDate = printedDate(entry.feesDate);
    pd.VchNo = QString::number(entry.vchNo);
    pd.VchTime = QLocale::c().toString(sys::timeOfDay(), QStringLiteral("hh:mm AP"));
    pd.InvoiceHeader = source.caption.toUpper();
    pd.StudentName = source.studentName;
    pd.AdmissionNo = entry.admissionNo;
    // The Class field receives the name of the course, not the entry's className.
    pd.Class = courseOfClass(company, entry.classId);
    pd.Semester = source.semester;
    pd.SalesMan = source.staff;
    pd.ChequeNo = entry.chequeNo;
    pd.ChequeDate = entry.chequeDate.isValid() ? QLocale::c().toString(entry.chequeDate, QStringLiteral("dd-MMM-yyyy"))
                                               : QString();
    pd.IssuingBank = entry.bankName;
    // What stays owed after the fees lowered on this receipt, as a plain number.
    pd.OutstandingAmt = QString::number(entry.outstanding(), 'g', 15);
    fillStudent(company, entry.studentId, pd);

    const double bill = entry.totalAmount();
    const double discount = entry.totalDiscount();
    pd.BillAmount = shell::formatWithMask(bill, mask);
    pd.Discount = shell::formatWithMask(discount, mask);
    pd.ItemDiscount = pd.Discount;
    // The gross is the bill before discount: 900 received with a discount of 100 shows 1000.
    pd.GrossAmt = shell::formatWithMask(bill + discount, mask);
    pd.TotalAmount = pd.BillAmount;
    pd.Inwords = wordsOf(bill);
    pd.Narration = entry.narration;
    pd.QtyTotal = QStringLiteral("0");

    fillItems(entry, consolidated, pd);
}

bool isConsolidated(ReceiptScheme scheme)
{
    return scheme == ReceiptScheme::WindowsPrintConsolidated || scheme == ReceiptScheme::PrintDesignerConsolidated;
}

// Asks only for a head id above 0, not for a ledger, so a receipt that passes may still print
// without items.
bool namesAFeeHead(const FeesReceiptEntry &entry)
{
    for (const FeesReceiptLine &line : entry.lines)
        if (line.feesId > 0)
            return true;
    return false;
}

} // namespace

// The order must be that of ReceiptScheme: the names are looked up by the enum's number, and
// ReceiptSchemeNamed turns a position back into the enum.
QStringList ReceiptSchemeNames()
{
    return {QStringLiteral("WindowsPrint"), QStringLiteral("WindowsPrintConsolidated"), QStringLiteral("PrintDesigner"),
            QStringLiteral("PrintDesignerConsolidated")};
}

std::optional<ReceiptScheme> ReceiptSchemeNamed(const QString &text)
{
    // The match is exact, case included. "PrintDesigner" is found at 2, which is
    // ReceiptScheme::PrintDesigner; an unlisted text gives -1.
    const int index = int(ReceiptSchemeNames().indexOf(text));
    if (index < 0)
        return std::nullopt;
    return ReceiptScheme(index);
}

void FillReceiptPrintData(db::Connection &company, const FeesReceiptPrintSource &source, bool consolidated)
{
    // Nothing of the last receipt, or of the last student, may print under this one.
    printing::resetPrintData();
    // A query may fail when part of the header is already set; the half-filled record is emptied
    // before the error goes on, so no later print can pick it up.
    try {
        fillReceipt(company, source, consolidated);
    } catch (...) {
        printing::resetPrintData();
        throw;
    }
}

printing::PrintRequest FeesReceiptRequest(ReceiptScheme scheme, qint64 vchTypeId, int parentVchTypeId)
{
    printing::PrintRequest request;
    request.formType = FeesReceiptDocument;
    request.schemeName = ReceiptSchemeNames().at(int(scheme));
    // Consolidation does not matter here: it changes the data, while the kind tells Windows
    // printing from text mode.
    request.schemeKind = scheme == ReceiptScheme::WindowsPrint || scheme == ReceiptScheme::WindowsPrintConsolidated
        ? printing::SchemeKind::Windows
        : printing::SchemeKind::TextMode;
    request.vchTypeId = vchTypeId;
    request.parentVchTypeId = parentVchTypeId;
    return request;
}

bool PrintFeesReceipt(db::Connection &company, const FeesReceiptPrintSource &source, ReceiptScheme scheme,
                      int parentVchTypeId, printing::PrintOutputs outputs)
{
    // Tested before the fill, so a receipt turned away here leaves the record of an earlier print
    // untouched.
    if (!namesAFeeHead(source.entry))
        return false;
    FillReceiptPrintData(company, source, isConsolidated(scheme));
    printing::PrintOnScheme(FeesReceiptRequest(scheme, source.entry.vchTypeId, parentVchTypeId), outputs);
    return true;
}

void PreviewFeesReceipt(db::Connection &company, const FeesReceiptPrintSource &source, ReceiptScheme scheme,
                        int parentVchTypeId)
{
    // Unlike PrintFeesReceipt this does not ask for a fee head, so a scheme can be opened on a
    // receipt that has no lines yet.
    FillReceiptPrintData(company, source, isConsolidated(scheme));
    printing::DesignScheme(FeesReceiptRequest(scheme, source.entry.vchTypeId, parentVchTypeId));
}

} // namespace tavrin::fees
