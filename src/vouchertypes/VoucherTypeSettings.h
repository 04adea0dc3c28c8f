#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin::db {
class Connection;
}

namespace tavrin::vouchertypes {

// Ids a voucher type narrows a choice to (its account groups, cost centres, staff). A reader
// binds them: `if (limit.limits) where.in(column, limit.values())`, which for a limit of no
// ids matches nothing. They are never pasted into SQL text.
struct IdLimit
{
    // False when the voucher type sets no limit (its column is empty): every entry is offered.
    bool limits = false;
    QList<qint64> ids;

    bool allows(qint64 id) const { return !limits || ids.contains(id); }
    QVariantList values() const;
    bool operator==(const IdLimit &) const = default;
};

// What a transaction window knows of its voucher type while it is open: its identity and
// kind, numbering, posting ledgers, defaults, options and item-grid column widths. Each
// window holds one of its own; a new record holds false, 0 and empty texts.
struct VoucherTypeSettings
{
    // Set by the window before it loads the rest.
    qint64 VchTypeID = 0;
    qint64 ParentID = 0;
    QString VchType;
    bool EditMode = false;
    // Kept by the accounts voucher window for its own question; never loaded.
    bool VoucherDateConfirmed = false;

    // Numbering: 0 automatic locked, 1 automatic editable, 2 custom.
    qint16 NumberingCode = 0;
    QString Prefix;
    QString Suffix;

    // Account groups offered on each side, and the extra accounts' groups.
    IdLimit CreditGroupIDs;
    IdLimit DebitGroupIDs;
    IdLimit ExtraAccountsGroupIDs;
    // Cost centres the voucher type may use (the first is the source, the second the
    // destination of a transfer).
    IdLimit PrimaryCCIDs;
    IdLimit SecondaryCCIDs;
    IdLimit StaffIDs;

    QString ItemClassIDs;
    QString ItemClassIDs2;
    QString TaxClassWiseLedgers;
    QString OrderVchTypeIDs;
    QString NoteVchTypeIDs;
    QString QuotationVchTypeIDs;
    QString EnquiryVchTypeIDs;
    QString GridColor;
    QString VehicleCheckList;

    QString CustomField0;
    QString CustomField1;
    QString CustomField2;
    QString CustomField3;
    QString CustomField4;
    QString CustomField5;
    QString CustomField6;
    QString CustomField7;
    bool ActiCFAsCostLedger = false;

    qint16 DiscountMode = 0;
    qint16 NegativeBalance = 0;
    qint16 CreditLimit = 0;
    qint16 Consolidated = 0;
    double RoundOffBlock = 0;
    qint32 RoundOffMode = 0;

    // Posting ledgers.
    qint64 ConsolidatedLedgerID = 0;
    qint64 LCess = 0;
    qint64 LOtherExp = 0;
    qint64 LCashDiscount = 0;
    qint64 LRoundOff = 0;
    qint64 LItemField1 = 0;
    qint64 LItemField2 = 0;
    qint64 LDetailField1 = 0;
    qint64 LDetailField2 = 0;
    qint64 ServiceAmtLedger = 0;
    qint64 ServiceTaxLedger = 0;
    qint64 CustomerPointLedger = 0;
    QString LItemField1Formula;
    QString LItemField2Formula;
    QString LDetailField1Formula;
    QString LDetailField2Formula;

    // Defaults of a new entry, and whether the user may change them.
    qint64 DefaultMopID = 0;
    bool LockMop = false;
    qint64 DefaultTaxModeID = 0;
    bool LockTaxMode = false;
    qint64 DefaultAgentID = 0;
    bool LockAgent = false;
    qint64 DefaultPriceListID = 0;
    bool LockPriceList = false;
    qint64 DefaultSalesmanID = 0;
    bool LockSalesman = false;
    qint64 DefaultPrintID = 0;
    bool LockPrint = false;
    bool AddBillCharges1 = false;
    bool AddBillCharges2 = false;
    bool AddItemCharges1 = false;
    bool AddItemCharges2 = false;

    // The item grid's column widths as stored, then "0" and an empty text.
    QStringList ColumnWidths;

    bool CessOnTaxInclusive = false;

    // Options: each true while its key is among the voucher type's settings.
    bool PrintNewBarcodes = false;
    bool Language = false;
    bool Scanner = false;
    bool CaptureQty = false;
    bool SalesStaff = false;
    bool PoleDisplay = false;
    bool ScanCustomerCard = false;
    bool WeighingMachine = false;
    bool AutoChangePriceList = false;
    bool UpdateItemMasterRates = false;
    bool ShowServiceType = false;
    bool ShowJobCardNo = false;
    bool ShowAgent = false;
    bool RegistrationNo = false;
    bool ShowInvoiceDiscount = false;
    bool ShowCashDiscount = false;
    bool TaxInclusive = false;
    bool ChangeUnitRatesPer = false;
    bool ChangeUnitRatesOnConv = false;
    bool MnfBatchCode = false;
    bool TaxForCostRate = false;
    bool BlockCreditLimit = false;
    bool RejectZeroValueItemEntry = false;
    bool CashDesk = false;
    bool FillRawMaterials = false;
    bool PriceListItemWise = false;
    bool UseBatchCodeAsBarCode = false;
    bool FocusToNextRow = false;
    bool SerialNoEntry = false;
    bool SmartSearchAssistant = false;
    bool EditSRate = false;
    bool EditMRP = false;
    bool BlockDuplicates = false;
    bool Narration = false;
    bool PartyDetails = false;
    bool CustomerPoints = false;
    bool OtherExpense = false;
    bool Weight = false;
    bool JobCard = false;
    bool Free = false;
    bool SummariseInPrint = false;
    bool RestrictReprint = false;
    bool SummariseSales = false;
    // The document's student comes from the student pick list. True unless the voucher type
    // asks for the smart search assistant without asking for the sub-window too.
    bool SubWindow = false;
    bool FastBatchCode = false;
    bool ShowCustomerRates = false;
    bool FreeTax = false;
    bool DeliveryNoteProcessing = false;
    bool QuotationProcessing = false;
    bool OrderProcessing = false;
    bool EnquiryProcessing = false;
    bool PriceList = false;
    bool RejectZeroValueVoucher = false;
    bool ExportDetails = false;
    bool PrintImmediately = false;
    bool ShowPreview = false;
    bool DisableDateEditing = false;
    bool ExtraAccounts = false;
    bool SaveLastExtraAccounts = false;
    bool ShowProfit = false;
    bool ShowProfitOnKeyPress = false;
    bool ShowItemPRate = false;
    // The accounts voucher save refuses a ledger on two lines (key "BLNDuplicateGridEntry").
    bool DuplicateGridEntry = false;
};

// Fills the record from the voucher type's row, in place; VchTypeID and the other identity
// members are the window's. An id with no row clears the options and leaves the rest.
// A failure (the row cannot be read, a column the record needs is null, a number too large
// for its member, a list that is not a list of ids) is shown here with the title
// "FillVchTypeClass" and never reaches the caller: the members read before it keep their
// new values, the rest keep what they held, and the options are left as they were.
void LoadVoucherTypeSettings(db::Connection &company, qint64 vchTypeId, VoucherTypeSettings &settings);

// A stored list of ids ("3,5,8"; blanks around an id allowed) as the ids it limits to; an
// empty or blank text limits nothing. Throws std::invalid_argument for any other text.
IdLimit ParseIdList(const QString &stored);
// A stored account-group list: "-1,7,10,-1", where the -1 ends are markers and "-1-1" is
// the list of no group, which limits to nothing at all. Throws std::invalid_argument for a
// text that is neither.
IdLimit ParseGroupList(const QString &stored);

} // namespace tavrin::vouchertypes
