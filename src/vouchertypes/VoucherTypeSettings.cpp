/*
 * Turns one tblVchType row into the settings a transaction window works with.
 * LoadVoucherTypeSettings fetches the row, copyColumns moves it column by column into the caller's
 * struct, and Row does the converting and range checks, throwing LoadFailure for a value that will
 * not do. Stored lists go through ParseIdList or ParseGroupList, whose results keep "no limit"
 * apart from "a limit of no ids". The struct is changed in place, so the order of the steps
 * decides what a failed load leaves behind: columns first, then the options, then the values that
 * depend on them. Failures end in a message box, not in an exception for the caller.
 */
#include "VoucherTypeSettings.h"

#include "shell/AppContext.h"
#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tavrin::vouchertypes {

namespace {

using Settings = VoucherTypeSettings;

// Ties a stored key to the bool it switches through a pointer to member, so applyOptions can clear
// and set the options in a loop and a new option needs only its member and a row in the table
// below.
struct OptionKey
{
    // Letter case does not matter, as applyOptions upper-cases both sides; the spelling must match
    // the stored key exactly.
    const char *key;
    bool Settings::*member;
};

// Every option a voucher type can switch on, by the key stored in its settings text.
const OptionKey Options[] = {
    {"BlnPRINTNEWBARCODES", &Settings::PrintNewBarcodes},
    {"BLNLANGUAGE", &Settings::Language},
    {"BLNSCANNER", &Settings::Scanner},
    {"BlnCaptureQty", &Settings::CaptureQty},
    {"BLNSALESSTAFF", &Settings::SalesStaff},
    {"blnEnablePoleDisplay", &Settings::PoleDisplay},
    {"EnableScanCustomerCard", &Settings::ScanCustomerCard},
    {"blnEnableWeighingmachine", &Settings::WeighingMachine},
    {"blnautochangePricelist", &Settings::AutoChangePriceList},
    {"BlnupdateItemMasterRates", &Settings::UpdateItemMasterRates},
    {"MBLNSHOWSERVICETYPE", &Settings::ShowServiceType},
    {"MBLNSHOWJOBCARDNO", &Settings::ShowJobCardNo},
    {"MBLNSHOWAGENT", &Settings::ShowAgent},
    {"MBLNREGISTRATIONNO", &Settings::RegistrationNo},
    {"MBLNSHOWINVOICEDISCOUNT", &Settings::ShowInvoiceDiscount},
    {"MBLNSHOWCASHDISCOUNT", &Settings::ShowCashDiscount},
    {"MBLNTAXINCLUSIVE", &Settings::TaxInclusive},
    {"BlnChangeUnitRatesPer", &Settings::ChangeUnitRatesPer},
    {"BlnChangeUnitRatesOnConv", &Settings::ChangeUnitRatesOnConv},
    {"BlnMnfBatchCode", &Settings::MnfBatchCode},
    {"BlnTaxForCostRate", &Settings::TaxForCostRate},
    {"MblnBlockCreditLimit", &Settings::BlockCreditLimit},
    {"BLNREJECTZEROVALUEITEMENTRY", &Settings::RejectZeroValueItemEntry},
    {"BLNCASHDESK", &Settings::CashDesk},
    {"blnFillRawMaterials", &Settings::FillRawMaterials},
    {"BlnPriceListItemWise", &Settings::PriceListItemWise},
    {"BlnUseBatchCodeasBarCode", &Settings::UseBatchCodeAsBarCode},
    {"blnFocustoNextRow", &Settings::FocusToNextRow},
    {"blnSerialNoEntry", &Settings::SerialNoEntry},
    {"BlnSmartSearchAssistant", &Settings::SmartSearchAssistant},
    {"BLNEDITSRATE", &Settings::EditSRate},
    {"BLNEDITMRP", &Settings::EditMRP},
    {"blnBlockDuplicates", &Settings::BlockDuplicates},
    {"BLNNARRATION", &Settings::Narration},
    {"BLNPARTYDETAILS", &Settings::PartyDetails},
    {"BLNCUSTOMERPOINTS", &Settings::CustomerPoints},
    {"BLNOTHEREXPENSE", &Settings::OtherExpense},
    {"BLNWEIGHT", &Settings::Weight},
    {"BLNJOBCARD", &Settings::JobCard},
    {"BLNFREE", &Settings::Free},
    {"BlnSummariseInPrint", &Settings::SummariseInPrint},
    {"blnRestrictreprint", &Settings::RestrictReprint},
    {"BLNSUMMARISESALES", &Settings::SummariseSales},
    {"BLNSUBWINDOW", &Settings::SubWindow},
    {"BLNFASTBATCHCODE", &Settings::FastBatchCode},
    {"MBLNSHOWCUSTOMERRATES", &Settings::ShowCustomerRates},
    {"BLNFREETAX", &Settings::FreeTax},
    {"BLNDELIVERYNOTE", &Settings::DeliveryNoteProcessing},
    {"BLNQUOTATION", &Settings::QuotationProcessing},
    {"BLNORDER", &Settings::OrderProcessing},
    {"BLNENQUIRY", &Settings::EnquiryProcessing},
    {"BLNPRICELLIST", &Settings::PriceList},
    {"BLNREJECTZEROVALUEVOUCHER", &Settings::RejectZeroValueVoucher},
    {"blnExportDetails", &Settings::ExportDetails},
    {"BLNPRINTIMMEDIATELY", &Settings::PrintImmediately},
    {"BLNSHOWPREVIEW", &Settings::ShowPreview},
    {"BLNDisableDateEditing", &Settings::DisableDateEditing},
    {"blnExtraAccounts", &Settings::ExtraAccounts},
    {"BLNSAVEEXTRAACCOUNTS", &Settings::SaveLastExtraAccounts},
    {"BLNSHOWROFIT", &Settings::ShowProfit},
    {"blnShowProfitOnKeyPress", &Settings::ShowProfitOnKeyPress},
    {"BLNSHOWITEMPRATE", &Settings::ShowItemPRate},
    // Set: the accounts voucher save refuses a ledger on two lines.
    {"BLNDuplicateGridEntry", &Settings::DuplicateGridEntry},
};

// A column the record cannot do without, or a value its member cannot hold: the load stops
// here and the user reads why.
class LoadFailure : public std::runtime_error
{
public:
    explicit LoadFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// The row's columns, each read with the conversion its member takes. A null in a column
// that has no default ends the load, as does a value too large for its member.
class Row
{
public:
    // Keeps a reference, so the recordset must outlive the Row; LoadVoucherTypeSettings holds it
    // in a local for the whole copy.
    explicit Row(const db::Recordset &rows) : m_rows(rows) {}

    // Reads row 0 without checking that there is one: the caller builds a Row only after isEmpty()
    // has said no.
    QVariant raw(const char *column) const { return m_rows.value(0, QString::fromLatin1(column)); }
    QVariant required(const char *column) const
    {
        const QVariant value = raw(column);
        if (value.isNull())
            throw LoadFailure(QStringLiteral("Invalid use of Null (%1)").arg(QLatin1String(column)));
        return value;
    }
    QString text(const char *column) const { return required(column).toString(); }
    // Only a null is replaced. A stored empty text comes back empty, even where orNull is "0".
    QString textOr(const char *column, const QString &orNull) const
    {
        const QVariant value = m_rows.value(0, QString::fromLatin1(column));
        return value.isNull() ? orNull : value.toString();
    }
    // On null the member keeps what it held before the load, so a struct that is loaded a second
    // time can still carry the earlier value.
    void textUnlessNull(const char *column, QString &member) const
    {
        const QVariant value = m_rows.value(0, QString::fromLatin1(column));
        if (!value.isNull())
            member = value.toString();
    }
    // Both bounds are inclusive, and a null throws before the range is looked at.
    qint64 number(const char *column, qint64 low, qint64 high) const
    {
        return inRange(column, required(column), low, high);
    }
    // The replacement for a null skips the range check, so orNull must itself fit the member.
    qint64 numberOr(const char *column, qint64 orNull, qint64 low, qint64 high) const
    {
        const QVariant value = m_rows.value(0, QString::fromLatin1(column));
        return value.isNull() ? orNull : inRange(column, value, low, high);
    }
    // The cast loses nothing because the range is checked first: 32767 passes, while 40000 ends
    // the load with "Overflow" and the column's name.
    qint16 int16(const char *column) const
    {
        return qint16(number(column, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
    }
    qint64 id(const char *column) const
    {
        return number(column, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }
    qint64 idOr(const char *column, qint64 orNull) const
    {
        return numberOr(column, orNull, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }
    // Null is false and any whole number but 0 is true, so a stored -1 counts as set just as 1
    // does. A text that is no number ends the load.
    bool flagOr(const char *column) const
    {
        return numberOr(column, 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()) != 0;
    }
    double real(const char *column) const
    {
        bool ok = false;
        const double value = required(column).toDouble(&ok);
        if (!ok)
            throw mismatch(column);
        return value;
    }

    // The parsers report bad text as std::invalid_argument without knowing where it came from;
    // here it becomes a LoadFailure that names the column and quotes the text, so the user can
    // find the value.
    template <class Parse>
    IdLimit list(const char *column, const QString &text, Parse parse) const
    {
        try {
            return parse(text);
        } catch (const std::invalid_argument &) {
            throw LoadFailure(
                QStringLiteral("Type mismatch (%1: \"%2\" is not a list of ids)").arg(QLatin1String(column), text));
        }
    }

private:
    static LoadFailure mismatch(const char *column)
    {
        return LoadFailure(QStringLiteral("Type mismatch (%1)").arg(QLatin1String(column)));
    }
    // Whole numbers as they are; a fraction (a text column read as a number) is rounded.
    static qint64 inRange(const char *column, const QVariant &value, qint64 low, qint64 high)
    {
        // The whole-number conversion is tried first to keep large ids exact, since a double
        // cannot hold every 64-bit value. A text such as "2.5" fails it, is read as a double and
        // rounds half away from zero to 3.
        bool ok = false;
        qint64 whole = value.toLongLong(&ok);
        if (!ok) {
            const double real = value.toDouble(&ok);
            if (!ok)
                throw mismatch(column);
            // Written as a negated "less than" so that NaN, which fails every comparison, is
            // refused as well. The bound sits just under the qint64 limit of about 9.22e18, beyond
            // which llround has no defined result.
            if (!(std::abs(real) < 9.2e18))
                throw overflow(column);
            whole = std::llround(real);
        }
        // Checked after rounding, so a text of "32767.4" still fits a qint16 and "32767.5" does
        // not.
        if (whole < low || whole > high)
            throw overflow(column);
        return whole;
    }
    static LoadFailure overflow(const char *column)
    {
        return LoadFailure(QStringLiteral("Overflow (%1)").arg(QLatin1String(column)));
    }

    const db::Recordset &m_rows;
};

// Held as qint64 to match the bounds number() takes; the narrowing cast to qint32 follows only
// after that check.
constexpr qint64 Int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 Int32Max = std::numeric_limits<qint32>::max();

// Copies the row into the record in the order the members have always been read, so a
// failure part-way leaves exactly the members before it loaded. Returns the settings text.
QString copyColumns(const Row &row, Settings &s)
{
    s.VchType = row.text("Vchtype");
    s.ParentID = row.id("ParentID");
    s.NumberingCode = row.int16("NumberingCode");
    // A null column becomes an empty text, which ParseGroupList reads as no limit, so every group
    // is allowed.
    s.CreditGroupIDs = row.list("CreditGroupIDs", row.textOr("CreditGroupIDs", QString()), ParseGroupList);
    s.DebitGroupIDs = row.list("DebitGroupIDs", row.textOr("DebitGroupIDs", QString()), ParseGroupList);
    s.Prefix = row.text("Prefix");
    s.Suffix = row.text("Sufix");
    s.ItemClassIDs = row.textOr("ItemClassIDS", QString());
    s.CustomField0 = row.text("CustomField0");
    s.CustomField1 = row.text("Customfield1");
    s.CustomField2 = row.text("Customfield2");
    s.CustomField3 = row.text("Customfield3");
    s.CustomField4 = row.text("Customfield4");
    s.CustomField5 = row.text("CustomField5");
    s.CustomField6 = row.text("CustomField6");
    // Only a stored 1 is "use as cost factor"; no value at all leaves the member as it was.
    if (const QVariant costFactor = row.raw("ActiCFasCostLedger"); !costFactor.isNull())
        s.ActiCFAsCostLedger = costFactor.toDouble() == 1.0;
    s.CustomField7 = row.text("CustomField7");
    s.RoundOffMode = qint32(row.number("RoundOffMode", Int32Min, Int32Max));
    s.RoundOffBlock = row.real("RoundOffBlock");
    s.NegativeBalance = row.int16("NegativeBalance");
    s.CreditLimit = row.int16("Creditlimit");
    // Second read of this column: a negative code is raised to 0, so -1 becomes 0 and 2 stays 2.
    // If a column between the two reads ends the load, the value from the first read stands.
    s.NumberingCode = qMax<qint16>(row.int16("NumberingCode"), 0);
    // Only held here and returned at the end, so that no option changes until every column has
    // been read.
    const QString settingsText = row.text("GeneralSettings");
    s.DiscountMode = row.int16("DiscountMode");
    s.Consolidated = row.int16("Consolidated");
    s.ConsolidatedLedgerID = row.id("ConsolidatedLedgerID");
    s.LCess = row.id("LCess");
    s.LOtherExp = row.id("LOtherExp");
    s.LCashDiscount = row.id("LCashDiscount");
    s.LRoundOff = row.id("LRoundOff");
    s.LItemField1 = row.id("LItemField1");
    s.LItemField2 = row.id("LItemField2");
    s.LDetailField1 = row.id("LDetailField1");
    s.LDetailField2 = row.id("LDetailField2");
    row.textUnlessNull("LItemField1Formula", s.LItemField1Formula);
    row.textUnlessNull("LItemField2Formula", s.LItemField2Formula);
    row.textUnlessNull("LDetailField1Formula", s.LDetailField1Formula);
    row.textUnlessNull("LDetailField2Formula", s.LDetailField2Formula);
    s.ItemClassIDs2 = row.textOr("ItemClassIDS2", QString());
    // Null ends the load for both cost-centre columns, while an empty text sets no limit. StaffIDS
    // below takes null as empty too.
    s.SecondaryCCIDs = row.list("SecondaryCCIDS", row.text("SecondaryCCIDS"), ParseIdList);
    s.PrimaryCCIDs = row.list("PrimaryCCIDs", row.text("PrimaryCCIDs"), ParseIdList);
    // This text and the voucher-type id lists after it are kept as stored; nothing here checks
    // that they hold ids.
    s.TaxClassWiseLedgers = row.textOr("TaxClassWiseLedgers", QString());
    s.OrderVchTypeIDs = row.textOr("OrderVchTypeIDS", QString());
    s.NoteVchTypeIDs = row.textOr("NoteVchTypeIDS", QString());
    s.QuotationVchTypeIDs = row.textOr("QuotationVchTypeIDS", QString());
    s.EnquiryVchTypeIDs = row.textOr("EnquiryVchTypeIDS", QString());
    s.StaffIDs = row.list("StaffIDS", row.textOr("StaffIDS", QString()), ParseIdList);
    s.DefaultMopID = row.idOr("DEFMOPID", 0);
    s.LockMop = row.flagOr("BLNLOCKMOP");
    s.DefaultTaxModeID = row.idOr("DEFTAXMODEID", 0);
    s.LockTaxMode = row.flagOr("BLNLOCKTAXMODE");
    s.DefaultAgentID = row.idOr("DEFAGENTID", 0);
    s.LockAgent = row.flagOr("BLNLOCKAGENT");
    s.DefaultPriceListID = row.idOr("DEFPRICELISTID", 0);
    s.LockPriceList = row.flagOr("BLNLOCKPRICELIST");
    s.DefaultSalesmanID = row.idOr("DEFSALESMANID", 0);
    s.LockSalesman = row.flagOr("BLNLOCKSALESMAN");
    s.DefaultPrintID = row.idOr("DEFPRINTID", 0);
    s.LockPrint = row.flagOr("BLNLOCKPRINT");
    s.AddBillCharges1 = row.flagOr("BLNADDBillCHARGES1");
    s.AddBillCharges2 = row.flagOr("BLNADDBillCHARGES2");
    s.AddItemCharges1 = row.flagOr("BLNADDItemCHARGES1");
    s.AddItemCharges2 = row.flagOr("BLNADDItemCHARGES2");
    // One more "0;" after the stored widths, which each end with ";": the grid reads the
    // element after its last column as 0 and the one after that as empty.
    s.ColumnWidths = (row.textOr("Colwidthstr", QStringLiteral("0")) + QStringLiteral("0;")).split(u';');
    s.VehicleCheckList = row.textOr("VehicleCheckList", QStringLiteral("0"));
    s.ServiceAmtLedger = row.idOr("LServiceAmt", 0);
    s.ServiceTaxLedger = row.idOr("LServiceTax", 0);
    s.CustomerPointLedger = row.idOr("LCustomerPoint", 0);
    s.GridColor = row.textOr("GridColor", QStringLiteral("0"));
    // Null reads as "0" here, not as an empty text, so it gives a limit holding the single id 0:
    // only group 0 is allowed. An empty text still means no limit, as for the debit and credit
    // groups.
    s.ExtraAccountsGroupIDs = row.list("ExtraAccountsGroupIDS",
                                       row.textOr("ExtraAccountsGroupIDS", QStringLiteral("0")), ParseGroupList);
    return settingsText;
}

// Pieces are compared whole and upper-cased, never trimmed: " BLNSHOWPREVIEW" is no key.
void applyOptions(const QString &settingsText, Settings &s)
{
    // Everything is cleared first, so a key taken out of the stored text switches its option off
    // on a reload, and an empty text leaves all of them off.
    for (const OptionKey &option : Options)
        s.*option.member = false;
    // Text ending in ";" yields a last empty piece, which matches no key; unknown keys are passed
    // over in the same way.
    for (const QString &piece : settingsText.split(u';')) {
        const QString upper = piece.toUpper();
        for (const OptionKey &option : Options) {
            if (upper == QString::fromLatin1(option.key).toUpper())
                s.*option.member = true;
        }
    }
}

// All or nothing: one bad piece throws and no partial list comes back. An empty piece is bad too,
// so "3,5," is refused, while "3, 5" gives 3 and 5.
QList<qint64> idsOf(const QStringList &pieces)
{
    QList<qint64> ids;
    for (const QString &piece : pieces) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument("not an id");
        ids.append(id);
    }
    return ids;
}

} // namespace

// The list is empty both for no limit and for a limit of no ids, so a caller has to test limits
// before binding it.
QVariantList IdLimit::values() const
{
    QVariantList bound;
    bound.reserve(ids.size());
    for (qint64 id : ids)
        bound.append(id);
    return bound;
}

// "3,5,8" gives a limit of 3, 5 and 8 in stored order, duplicates kept. Unlike in ParseGroupList,
// -1 is an ordinary id here.
IdLimit ParseIdList(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    return {true, idsOf(stored.split(u','))};
}

// "-1,7,10,-1" is split into four numbers and loses both markers, leaving 7 and 10. The form
// "-1-1" has to be caught before the split, because without a comma it is one piece that is not a
// number and would throw.
IdLimit ParseGroupList(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return {};
    // No group ticked: the markers with nothing between them.
    if (text == QStringLiteral("-1-1"))
        return {true, {}};
    // Every -1 is dropped wherever it stands and the markers are not required, so "7,10" gives the
    // same limit as the marked form.
    IdLimit limit{true, idsOf(text.split(u','))};
    limit.ids.removeAll(-1);
    return limit;
}

// The query, the column copy and the options share one try block, so a failure in any of them
// skips what follows, including the two adjustments after the catch.
void LoadVoucherTypeSettings(db::Connection &company, qint64 vchTypeId, VoucherTypeSettings &settings)
{
    try {
        const db::Recordset rows = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                                 {vchTypeId});
        // Stays empty when the id has no row, and applyOptions then clears every option while the
        // other members are left alone.
        QString settingsText;
        if (!rows.isEmpty())
            settingsText = copyColumns(Row(rows), settings);
        applyOptions(settingsText, settings);
    } catch (const std::exception &error) {
        ui::MsgBox(shell::ErrorText(error), ui::MsgExclamation, QStringLiteral("FillVchTypeClass"));
        return;
    }
    // Comes from the program-wide settings, not from the voucher type's row, and is set even when
    // there was no row.
    settings.CessOnTaxInclusive = shell::globalSettings().CessOnTaxInclusive;
    // Must follow applyOptions, which has just reset both flags. With neither key stored, or no
    // row at all, the sub-window is switched on; with only the smart search key it stays off; with
    // both keys both stay on.
    if (!settings.SubWindow && !settings.SmartSearchAssistant)
        settings.SubWindow = true;
}

} // namespace tavrin::vouchertypes
