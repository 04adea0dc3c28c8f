#pragma once

#include <QString>

#include <vector>

namespace tavrin::printing {

// One item column of a document: rows counted from 1, as templates and filling windows count
// them. Reading a row that was never written gives an empty text, wherever the filling window
// stopped sizing the column, so the item routines see the end of the column or a blank row.
class ItemColumn
{
public:
    QString at(int row) const { return row >= 1 && row < int(m_rows.size()) ? m_rows[std::size_t(row)] : QString(); }
    // Grows the column as needed; rows below 1 are not kept.
    void set(int row, const QString &text)
    {
        if (row < 1)
            return;
        if (row >= int(m_rows.size()))
            m_rows.resize(std::size_t(row) + 1);
        m_rows[std::size_t(row)] = text;
    }

private:
    // Element 0 stays unused so a row is its own index.
    std::vector<QString> m_rows;
};

// The document a printing window hands to the print windows. Every value is text already
// formatted as the document prints it; each member is named after the template variable that
// reads it. The print windows read it only through the template variables.
struct PrintData
{
    // Rows 1 to ItemCount are the document's items.
    int ItemCount = 0;

    ItemColumn DocumentName, DocumentID, Remarks, FeesHead, Period, Installment, DueDate, Fees, Fine, FinePaid,
        FeeDiscount, Concession, FeesPayable, Amount, SlNo, ScheduleNo, ItemName, RegionalLanguage, ItemCode, BatchCode,
        Expiry, SerialNumber, Description, MNF, MRP, UNIT, QTYinBaseUnit, QTYinAlterUnit, QTYinAlterUnit2, TaxPer,
        SRate, Rate, ISaving, RateINC, Qty, Weight, FreeQty, GrossVal, TotalC, DiscAmt, ItemDiscAmt, ItemDisPer,
        AssValue, ExciseDuty, CessOnED, CessOnED2, NetVal, TaxAmt, CessPer, CessAmt, Total, ActAmount, iCF1, iCF2, iCF3,
        iCF4, iServiceAmt;

    // Columns that other documents know under another name and that share one column: the
    // accounts voucher writes its credit ledgers where an item list keeps its items, and a
    // template of either kind reads the same rows.
    ItemColumn &CrLedger() { return ItemName; }
    ItemColumn &ServiceName() { return ItemName; }
    ItemColumn &CrLedgerCode() { return ItemCode; }
    ItemColumn &Service() { return ItemCode; }
    ItemColumn &CrLedgerAddress() { return Description; }
    ItemColumn &Payment() { return Description; }
    ItemColumn &CrLedgerPhNo() { return UNIT; }
    const ItemColumn &CrLedger() const { return ItemName; }
    const ItemColumn &ServiceName() const { return ItemName; }
    const ItemColumn &CrLedgerCode() const { return ItemCode; }
    const ItemColumn &Service() const { return ItemCode; }
    const ItemColumn &CrLedgerAddress() const { return Description; }
    const ItemColumn &Payment() const { return Description; }
    const ItemColumn &CrLedgerPhNo() const { return UNIT; }

    QString StudentName, StudentAddress, AdmissionNo, StudentPhone, Class, Semester, FeesDate, ChequeNo, ChequeDate,
        ChequeCollectedDate, IssuingBank, ChequeStatus, CollectedBank, EmailID, CashBill, VchDate, SubCurrency, VchNo,
        VchTime, InvoiceHeader, CostCentre, PartyName, PartyCode, PartyAddress, PartyTaxNo, PartyPhone, HCrLedger,
        HCrLedgerCode, HCrLedgerAddress, HCrLedgerTaxNo, HCrLedgerPhNo, PartyAddress1, PartyAddress2, PartyAddress3,
        OrderDetails, DespatchDetails, DeliveryNote, DeliveryNoteNo, RefNo, Termsofdelivery, RegNo, BillAmount,
        Discount, DisPer, ItemDiscount, OtherExpense, GrossAmt, QtyTotal, NAmt, TAmt, CessOnTax, ServiceTax,
        TotalAmount, TotAmtC, RoundOff, Inwords, SalesMan, CashPaid, CardPaid, OutstandingAmt, Narration, Narration1,
        Narration2, Narration3, Savings, CashDesk, MRPValue, Accounts, TaxSplit, Agent, CashDiscount, BalanceInfo,
        MRPTotal, EDTot, EDCessTot, EDCessTot2, CheQ_Date, CheQ_Party, CheQ_Amount, CheQ_Inwords;
};

// The one record of the process, filled by the window that prints just before it opens a
// print window.
PrintData &printData();

// Forgets the last document: every column and value empty, no items. The shell's reset of
// the program state does not reach this library, so test fixtures call it themselves.
void resetPrintData();

} // namespace tavrin::printing
