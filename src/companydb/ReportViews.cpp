/*
 * Builds the SQL text of the report views, makes those views in a company database and brings the
 * table of report definitions up to date. Small select functions each return one statement;
 * reportViews pairs them with view names, and the public functions walk that list either to hand
 * out the text or to run it. CreateReportViews notes each database error and goes on, while
 * remakeReportViews and CreateAccountsView let it reach the caller. Statements are pasted together
 * from fragments, so the spaces at the joints and the table aliases are a contract between a
 * select function and the join constants it uses.
 */
#include "ReportViews.h"

#include "CompanySchema.h"
#include "ReportViewStatements.h"

#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

// The report views give the document tables the fixed shape the report designer, the edit
// window and the stock history read. Every join is an inner join: a document whose ledger,
// cost centre, voucher type (and so on) is missing drops out of the view, as reports always
// showed it. On SQL Server some of these views were schema-bound and indexed; neither engine
// here has indexed views, so they are plain views and the tables' own indexes serve them.

namespace tavrin::companydb {

namespace {

// One view to be made: its name and the complete SELECT behind it, with nothing left to bind.
struct ViewDef
{
    // Goes unquoted into DROP, CREATE and SELECT, so it must be a plain identifier, and two views
    // must differ by more than letter case.
    QString name;
    QString select;
};

// "a, b AS c" read from table alias t: "t.a, t.b AS c". Keeps the long column lists below
// readable in the order the reports expect them.
QString qualified(const QString &alias, const QString &columns)
{
    // The split is at every comma, so an entry must be a bare column with an optional AS; an
    // expression such as COALESCE(a, b) would be torn in two. "Phone, Fax AS TinNo" with alias l
    // gives "l.Phone, l.Fax AS TinNo".
    QStringList out;
    for (const QString &column : columns.split(u',', Qt::SkipEmptyParts))
        out.append(alias + u'.' + column.trimmed());
    return out.join(QStringLiteral(", "));
}

// Voucher kinds kept by a view, as a constant condition of the view itself; empty: all kinds.
QString kindFilter(const QString &kinds)
{
    // The text brings its own leading space and WHERE, so it must come last in a statement that
    // has no other WHERE, and that statement must join tblVchType as t. For "1, 44, 3" it adds "
    // WHERE t.ParentID IN (1, 44, 3)", which tests the voucher type's parent and not the type's
    // own id.
    return kinds.isEmpty() ? QString() : QStringLiteral(" WHERE t.ParentID IN (%1)").arg(kinds);
}

// --- Accounts and masters -------------------------------------------------------------------

QString accVouchersSelect()
{
    // The two ledger names are read by subqueries instead of joins, so a note whose debit or
    // credit ledger is missing stays in the view with an empty name; only a missing cost centre
    // drops it. The ID joins two keys into one text: VchID 12 and ID 3 give "12Key3".
    return QStringLiteral("SELECT CAST(s.VchID AS TEXT) || 'Key' || CAST(s.ID AS TEXT) AS ID, s.VchNo AS VoucherNo, "
                          "s.VchDate AS VchDate, "
                          "(SELECT dr.LAliasName FROM tblLedger dr WHERE dr.LID = s.DrLid) AS DRLedger, "
                          "(SELECT cr.LAliasName FROM tblLedger cr WHERE cr.LID = s.CrLid) AS CRLedger, ")
        + qualified(QStringLiteral("s"), QStringLiteral("Amount, Narration, ChequeNo, BankName, ChequeStatus, Notes"))
        + QStringLiteral(", cc.CCName, s.AutoNum, s.VchTypeID "
                         "FROM tblNotes s JOIN tblCostCentre cc ON cc.CCID = s.CCID");
}

// Joins tblLedger twice, as l1 for the debit side and l2 for the credit side, so a voucher needs
// both ledgers to appear. Both the full list and CreateAccountsView take the statement from here,
// which keeps the two ways of making the view identical.
QString accountsSelect()
{
    return QStringLiteral("SELECT cc.CCName AS CostCentre, v.TrDate AS VchDate, t.VchType, t.VchTypeID, "
                          "v.Particulars AS VchNo, v.UserNarration, l1.LAliasName AS Debitledger, "
                          "l2.LAliasName AS CreditLedger, v.AmountD, v.AmountC "
                          "FROM tblVoucher v "
                          "JOIN tblLedger l1 ON l1.LID = v.DrLID "
                          "JOIN tblLedger l2 ON l2.LID = v.CrLID "
                          "JOIN tblCostCentre cc ON cc.CCID = v.CCID "
                          "JOIN tblVchType t ON t.VchTypeID = v.VchTypeID");
}

// The Fax column is given out as TaxNo here, while the document views give the same column out as
// TinNo; reports refer to these output names, so neither can be changed alone.
QString ledgerSelect()
{
    return QStringLiteral(
        "SELECT l.LID, l.LName AS LedgerName, l.LAliasName AS LedgerAliasName, g.AccountGroup, g.Nature, "
        "l.GroupName, l.Address, l.CreditDays, l.Phone, l.Fax AS TaxNo, a.Area, l.Notes, "
        "l.EmailAddress, l.MobileNo, l.OpBalance "
        "FROM tblLedger l "
        "JOIN tblArea a ON a.AreaID = l.AreaID "
        "JOIN tblAccountGroup g ON g.AccountGroupID = l.AccountGroupID");
}

// An item needs both its tax class and its category to appear. That the statement starts from
// tblTaxClass makes no difference to the rows, since the joins are inner joins.
QString itemSelect()
{
    return QStringLiteral("SELECT ") + qualified(QStringLiteral("i"), QStringLiteral("ItemID, ItemCode, ItemName"))
        + QStringLiteral(", cat.Category, ")
        + qualified(QStringLiteral("i"), QStringLiteral("Description, Unit, PRate, SRate, MRP")) + QStringLiteral(", ")
        + qualified(
               QStringLiteral("tc"),
               QStringLiteral("TaxName, GSTPer, CSTPER, RateInclusive, PSTPer, RateInclusivePurchase, blnCessOnTax"))
        + QStringLiteral(", ")
        + qualified(QStringLiteral("i"),
                    QStringLiteral("ROL, Rack, Manufacturer, ActiveStatus, ScheduleNo, ProductType, "
                                   "AlterUnit, AlterUnitConversion"))
        + QStringLiteral(" FROM tblTaxClass tc "
                         "JOIN tblItemMaster i ON i.TaxClassID = tc.TaxClassID "
                         "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID");
}

// --- Sales and quotations -------------------------------------------------------------------

// The joins every sales view shares; the header views add the agent.
const QString SalesJoins = QStringLiteral("FROM tblSales s "
                                          "JOIN tblSalesItem si ON si.InvID = s.InvId "
                                          "JOIN tblItemMaster i ON i.ItemID = si.ItemID "
                                          "JOIN tblCostCentre cc ON cc.CCID = s.CCID "
                                          "JOIN tblLedger l ON l.LID = s.LedgerID "
                                          "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID "
                                          "JOIN tblVchType t ON t.VchTypeID = s.VchtypeID");

// One row per invoice: the lines only decide which invoices are there.
QString salesHeaderSelect(const QString &kinds)
{
    // SalesJoins brings in the invoice lines, so an invoice with three lines arrives as three
    // equal rows and DISTINCT folds them into one. That works only while no column of si, i or cat
    // is selected: adding one would split the invoice again. An invoice without lines does not
    // appear.
    return QStringLiteral("SELECT DISTINCT ")
        + qualified(QStringLiteral("s"), QStringLiteral("InvId, InvNo, InvDate AS VchDate, VchtypeID, SortNumber, MOP"))
        + QStringLiteral(", a.AgentCode, a.AgentName, s.TaxType, s.Party, l.LAliasName, s.PartyAddress, ")
        + qualified(QStringLiteral("l"), QStringLiteral("Phone, Fax AS TinNo, Area, MobileNo, EmailAddress"))
        + QStringLiteral(", cc.CCName, ")
        + qualified(
               QStringLiteral("s"),
               QStringLiteral("COMPUTERNAME AS NodeName, SalesMan, Taxable, NonTaxable, BuyersName, PreCarriageBy, "
                              "PlaceofReceiptbyPC, FlightNo, PortOfLoading, TermsofDelivery, FinalDestination, "
                              "Countryoforigin, CountryOfDestination, GrossWeight, CustomField1, CustomField2, "
                              "CustomField3, CustomField4, GrossAmt, Discount, AssValue, EDAmtTot, EDCessAmtTot, "
                              "EDCessAmtTot2"))
        + QStringLiteral(", t.VchType, ")
        + qualified(QStringLiteral("s"),
                    QStringLiteral("TaxAmt, Astamt AS CessOnTax, OtherExpense, Accounts, CashDiscount, SaleAmount, "
                                   "MRPValue, ICF3Tot, ICF4Tot, NetAmount, RoundOff, ItemDiscountTotal, BillAmt, "
                                   "blnWaitforAuthorisation, Cancelled"))
        + u' ' + SalesJoins + QStringLiteral(" JOIN tblAgent a ON a.AgentID = s.AgentID") + kindFilter(kinds);
}

// Gives the lines of the invoices that salesHeaderSelect lists for the same kinds, tied to them by
// InvId. Line amounts are renamed, as in Discount AS IDiscount, to keep them apart from the
// invoice's own. The agent is not joined here, so a missing agent removes an invoice from the
// header view only.
QString salesLineSelect(const QString &kinds)
{
    return QStringLiteral("SELECT s.InvId, ")
        + qualified(QStringLiteral("i"), QStringLiteral("ItemCode, ItemName, ProductType"))
        + QStringLiteral(", si.SerialNos, cat.Category, i.Unit, i.Manufacturer, ")
        + qualified(QStringLiteral("si"), QStringLiteral("Qty, Free, Weight")) + QStringLiteral(", ")
        + qualified(QStringLiteral("i"), QStringLiteral("AlterUnit2, AlterUnitConversion2")) + QStringLiteral(", ")
        + qualified(
               QStringLiteral("si"),
               QStringLiteral("BatchCode, Expiry, TaxPer, MRP, Rate, Prate, Amount AS iAmount, Discount AS IDiscount, "
                              "ItemDiscount, OriginalRate, iCessPer, iCessOnTax, ItemDiscountPer, RateInclusive, "
                              "iCustomField1, iCustomField2, iCustomField3, iCustomField4, EDAmt, EDCessAmt, "
                              "EDCessAmt2, ITaxableAmount, TaxAmount AS iTaxAmount, INetAmount"))
        + u' ' + SalesJoins + kindFilter(kinds);
}

// --- Purchases, orders and service bills ------------------------------------------------------

const QString PurchaseJoins = QStringLiteral("JOIN tblCostCentre cc ON cc.CCID = p.CCID "
                                             "JOIN tblLedger l ON l.LID = p.LedgerID "
                                             "JOIN tblVchType t ON t.VchTypeID = p.VchTypeID "
                                             "JOIN tblEmployee e ON e.EmpID = p.SalesManID");

// Unlike the sales header, this does not join the lines, so a purchase without lines still
// appears. The salesman's name comes from tblEmployee through SalesManID, and a purchase without a
// matching employee drops out. VchType is selected twice and the second one is named Expr1,
// because PostgreSQL refuses a view with two columns of the same name.
QString purchaseSelect()
{
    return QStringLiteral("SELECT DISTINCT ")
        + qualified(QStringLiteral("p"), QStringLiteral("InvId, InvNo, InvDate AS VchDate"))
        + QStringLiteral(", t.VchType, ")
        + qualified(QStringLiteral("p"), QStringLiteral("VchTypeID, SortNumber, MOP, TaxType, Party"))
        + QStringLiteral(", l.LAliasName, p.PartyAddress, ")
        + qualified(QStringLiteral("l"), QStringLiteral("Phone, Fax AS TinNo, Area, MobileNo, EmailAddress"))
        + QStringLiteral(", cc.CCName, p.computername AS NodeName, e.Name AS SalesMan, ")
        + qualified(QStringLiteral("p"),
                    QStringLiteral("Taxable, NonTaxable, BuyersName, PreCarriageBy, PlaceofReceiptbyPC, FlightNo, "
                                   "PortOfLoading, TermsofDelivery, FinalDestination, Countryoforigin, "
                                   "CountryOfDestination, GrossWeight, CustomField1, CustomField2, CustomField3, "
                                   "CustomField4, GrossAmt, Discount, AssValue, EDAmtTot, EDCessAmtTot, EDCessAmtTot2"))
        + QStringLiteral(", t.VchType AS Expr1, ")
        + qualified(QStringLiteral("p"),
                    QStringLiteral("TaxAmt, Astamt AS CessOnTax, OtherExpense, Accounts, CashDiscount, SaleAmount, "
                                   "ICF3Tot, ICF4Tot, NetAmount, RoundOff, ItemDiscountTotal, BillAmt, "
                                   "blnWaitforAuthorisation, Cancelled"))
        + QStringLiteral(" FROM tblPurchase p ") + PurchaseJoins;
}

// PurchaseJoins starts at JOIN and not at FROM, so the line, item and category joins can stand
// before it; all it needs is tblPurchase under the alias p. Because the header view uses the same
// joins, a purchase that drops out there loses its lines here too.
QString purchaseItemSelect()
{
    return QStringLiteral("SELECT p.InvId, ")
        + qualified(QStringLiteral("i"), QStringLiteral("ItemCode, ItemName, ProductType"))
        + QStringLiteral(", pi.SerialNos, cat.Category, i.Unit, i.Manufacturer, ")
        + qualified(QStringLiteral("pi"), QStringLiteral("Qty, Free, Weight")) + QStringLiteral(", ")
        + qualified(QStringLiteral("i"), QStringLiteral("AlterUnit2, AlterUnitConversion2")) + QStringLiteral(", ")
        + qualified(
               QStringLiteral("pi"),
               QStringLiteral("BatchCode, Expiry, TaxPer, MRP, Rate, Prate, Amount AS iAmount, Discount AS IDiscount, "
                              "ItemDiscount, OriginalRate, EDAmt, EDCessAmt, EDCessAmt2, iCessPer, iCessOnTax, "
                              "ItemDiscountPer, RateInclusive, iCustomField1, iCustomField2, iCustomField3, "
                              "iCustomField4, ITaxableAmount, TaxAmount AS iTaxAmount, INetAmount"))
        + QStringLiteral(", p.VchTypeID FROM tblPurchase p "
                         "JOIN tblPurchaseItem pi ON pi.InvID = p.InvId "
                         "JOIN tblItemMaster i ON i.ItemID = pi.ItemID "
                         "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID ")
        + PurchaseJoins;
}

// Shared by both order views and already containing the order lines, so an order without lines
// appears in neither. The text ends without a space, and whatever follows it must start with one.
const QString OrderJoins = QStringLiteral("FROM tblOrder o "
                                          "JOIN tblOrderItem oi ON oi.InvID = o.InvID "
                                          "JOIN tblCostCentre cc ON cc.CCID = o.CCID "
                                          "JOIN tblLedger l ON l.LID = o.LedgerId");

// The voucher type is read from the order row itself and tblVchType is not joined, so kindFilter,
// which needs the alias t, cannot be added here as it stands. COMPUTERNAME is given out twice,
// once as NodeName and once under its own name.
QString ordersSelect()
{
    return QStringLiteral("SELECT ")
        + qualified(QStringLiteral("o"),
                    QStringLiteral("InvID, InvNo, VchtypeID, VchType, InvDate AS VchDate, SortNumber, "
                                   "MOP, TaxType, COMPUTERNAME AS NodeName, Party"))
        + QStringLiteral(", ")
        + qualified(QStringLiteral("l"),
                    QStringLiteral("LAliasName, Phone, Fax AS TinNo, Area, MobileNo, EmailAddress"))
        + QStringLiteral(", cc.CCName, ")
        + qualified(
               QStringLiteral("o"),
               QStringLiteral("CustomField1, CustomField2, CustomField3, CustomField4, Discount, TaxAmt, "
                              "OtherExpense, COMPUTERNAME, SalesMan, Taxable, NonTaxable, PartyAddress, Accounts, "
                              "CashDiscount, SaleAmount, ICF3Tot, ICF4Tot, NetAmount, RoundOff, ItemDiscountTotal, "
                              "BillAmt, GrossAmt, Astamt AS CessOnTax, Cancelled"))
        + u' ' + OrderJoins;
}

// The item and category joins must follow OrderJoins, since they refer to oi, which is introduced
// there. A line whose item or category is missing drops out of this view while its order stays in
// the other.
QString ordersItemSelect()
{
    return QStringLiteral("SELECT i.ItemCode, i.ItemName, oi.Qty, oi.Weight, ")
        + qualified(QStringLiteral("i"), QStringLiteral("Unit, Manufacturer, AlterUnit2, AlterUnitConversion2"))
        + QStringLiteral(", cat.Category, ")
        + qualified(
               QStringLiteral("oi"),
               QStringLiteral("TaxAmount, Amount, MRP, Prate, Free, SerialNos, BatchCode, ItemDiscount, OriginalRate, "
                              "Expiry, iCessOnTax, ItemDiscountPer, RateInclusive, iCustomField1, iCustomField2, "
                              "iCustomField3, iCustomField4, iCessPer"))
        + u' ' + OrderJoins
        + QStringLiteral(" JOIN tblItemMaster i ON i.ItemID = oi.ItemId "
                         "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID");
}

// Both service views start from these joins, so a bill whose customer profile, agent, cost centre
// or voucher type is missing is absent from both. The detail table is left out, and the item view
// adds it.
const QString ServiceJoins = QStringLiteral("FROM tblService sv "
                                            "JOIN tblCostCentre cc ON cc.CCID = sv.CCID "
                                            "JOIN tblCustomerProfile cp ON cp.ProfileID = sv.ProfileID "
                                            "JOIN tblAgent a ON a.AgentID = sv.AgentID "
                                            "JOIN tblVchType t ON t.VchTypeID = sv.VchTypeID");

// No detail row is joined, so a bill without details still appears. The space after the last
// column is needed, because ServiceJoins starts directly with FROM.
QString serviceSelect()
{
    return QStringLiteral("SELECT ")
        + qualified(QStringLiteral("sv"), QStringLiteral("VchId, VchNo, Vchdate, Party, PartyAddress, TaxMode"))
        + QStringLiteral(", cp.RegNo, cp.Description1, cp.Description2, sv.MOP, sv.AutoNum, sv.VchTypeID, cc.CCName, "
                         "a.AgentName, a.AgentCode, ")
        + qualified(QStringLiteral("sv"),
                    QStringLiteral("JobCardNo, ServiceType, CustomField1, CustomField2, CustomField3, CustomField4, "
                                   "OtherExpense, icftotal1, icftotal2, CashDiscount, RoundOff, Notes"))
        + QStringLiteral(", t.VchType, sv.BillAmount, sv.blnWaitforAuthorisation, sv.Cancelled ") + ServiceJoins;
}

// Reads only VchId from the bill, yet keeps all of ServiceJoins, so that it shows details only for
// bills the header view can show.
QString serviceItemSelect()
{
    return QStringLiteral("SELECT sv.VchId, ")
        + qualified(QStringLiteral("sd"),
                    QStringLiteral("iCustomField1, iCustomField2, iCustomField3, iCustomField4, Netamount"))
        + u' ' + ServiceJoins + QStringLiteral(" JOIN tblServiceDetail sd ON sd.VchID = sv.VchId");
}

// --- Stock journals ---------------------------------------------------------------------------

const QString JournalJoins = QStringLiteral("JOIN tblCostCentre cc ON cc.CCID = j.CCID "
                                            "JOIN tblLedger l ON l.LID = j.LedgerId "
                                            "JOIN tblVchType t ON t.VchTypeID = j.VchTypeid "
                                            "JOIN tblEmployee e ON e.EmpID = j.SalesManID");

// One statement serves every header view of JournalKinds, and only the closing filter differs. The
// details are not joined, so a journal without lines still appears. SaleAmount is given out as
// TransactionAmt, unlike in the sales and purchase views.
QString journalHeaderSelect(const QString &kinds)
{
    return QStringLiteral("SELECT j.InvId, j.InvNo, j.VchTypeid, t.VchType, ")
        + qualified(QStringLiteral("j"), QStringLiteral("InvDate AS VchDate, SortNumber, MOP, TaxType, Party"))
        + QStringLiteral(", l.LAliasName, e.Name AS SalesMan, j.PartyAddress, ")
        + qualified(QStringLiteral("l"), QStringLiteral("Phone, Fax AS TinNo, Area, MobileNo, EmailAddress"))
        + QStringLiteral(", cc.CCName, ")
        + qualified(
               QStringLiteral("j"),
               QStringLiteral("Discount, TaxAmt, OtherExpense, ComputerName AS NodeName, Taxable, NonTaxable, "
                              "BuyersName, PreCarriageBy, PlaceofReceiptbyPC, FlightNo, PortOfLoading, "
                              "TermsofDelivery, FinalDestination, Countryoforigin, CountryOfDestination, GrossWeight, "
                              "CustomField1, CustomField2, CustomField3, CustomField4, Accounts, CashDiscount, "
                              "SaleAmount AS TransactionAmt, ICF3Tot, ICF4Tot, NetAmount, RoundOff, "
                              "ItemDiscountTotal, GrossAmt, Astamt AS CessOnTax, BillAmt, blnWaitforAuthorisation, "
                              "Cancelled"))
        + QStringLiteral(" FROM tblStockJournal j ") + JournalJoins + kindFilter(kinds);
}

// The counterpart of journalHeaderSelect: given the same kinds it keeps the lines of the same
// journals, because both end in JournalJoins and kindFilter. The filter must stay behind
// JournalJoins, where its alias t is defined.
QString journalLineSelect(const QString &kinds)
{
    return QStringLiteral("SELECT d.InvID, i.ItemCode, i.ItemName, d.Qty, d.Weight, i.Unit, cat.Category, ")
        + qualified(QStringLiteral("i"), QStringLiteral("Manufacturer, AlterUnit2, AlterUnitConversion2"))
        + QStringLiteral(", ")
        + qualified(
               QStringLiteral("d"),
               QStringLiteral("TaxAmount, Amount, MRP, PRate, Free, SerialNos, BatchCode, ItemDiscount, OriginalRate, "
                              "Expiry, iCessOnTax, ItemDiscountPer, RateInclusive, iCustomField1, iCustomField2, "
                              "iCessPer, Srate, Crate, QtyOut, QtyIn, WeightIn, WeightOut, FreeIn, FreeOut, TaxPer, "
                              "DisPer, DisAmount, ITaxableAmount, iCustomField3, iCustomField4, BillDisAmount, "
                              "INetAmount, iGrossAmount"))
        + QStringLiteral(", e.Name FROM tblStockJournal j "
                         "JOIN tblStockJournalDetail d ON d.InvID = j.InvId "
                         "JOIN tblItemMaster i ON i.ItemID = d.ItemId "
                         "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID ")
        + JournalJoins + kindFilter(kinds);
}

// One row makes two views, a header and a line view, under the same filter. To add a journal kind,
// add a row here; reportViews picks it up.
struct JournalKind
{
    const char *header;
    const char *line;
    const char *kinds; // empty: every kind
};

// In the order the journal table lists them.
const JournalKind JournalKinds[] = {
    {"StockMovement", "StockMovementItem", ""},
    {"DeliveryNote", "DeliveryNoteItem", "5"},
    {"ReceiptNote", "ReceiptNoteItem", "6"},
    {"stockTransfer", "stockTransferItem", "16"},
    {"StockAdjustment", "StockAdjustmentItem", "17"},
    {"PhysicalStock", "PhysicalStockItem", "41"},
    {"Repacking", "RepackingItem", "20"},
};

// --- Stock on hand ----------------------------------------------------------------------------

// The quantity of a stock row: what its cost centre received less what it issued of the item
// (and, batch-wise, of the batch). A history row with one side unset counts that side as 0,
// and a stock row without batch code matches history rows without one: neither may hide stock.
// The batch codes are compared as columns so both engines keep their case-blind comparison.
QString quantityOnHand(bool batchWise)
{
    // SUM over no rows is NULL, so the outer COALESCE turns an item without history into 0. The
    // inner ones work row by row: a row with 10 in and nothing set out, and one with nothing set
    // in and 4 out, give 10 - 0 + 0 - 4 = 6. Without them both rows would be NULL and be left out
    // of the sum.
    QString sql = QStringLiteral("COALESCE((SELECT SUM(COALESCE(h.QtyIN, 0) - COALESCE(h.QtyOut, 0)) "
                                 "FROM tblStockHistory h WHERE h.CCID = st.CCID AND h.ItemID = st.ItemID");
    // In SQL NULL = NULL is not true, so the second half of the condition is what matches rows
    // without a batch code. Without this clause a stock row shows the item's whole quantity in its
    // cost centre.
    if (batchWise)
        sql += QStringLiteral(" AND (h.BatchCode = st.BatchCode OR (h.BatchCode IS NULL AND st.BatchCode IS NULL))");
    return sql + QStringLiteral("), 0)");
}

// Batch-wise, rates come from the stock row (each batch has its own); otherwise from the item.
QString stockSelect(bool batchWise)
{
    // Both branches give out the same three names, so the outer query can use q.Prate in either
    // form and the view's columns do not depend on the batch setting.
    const QString rates = batchWise ? QStringLiteral("st.Prate AS Prate, st.SRate AS SRate, st.Mrp AS Mrp")
                                    : QStringLiteral("i.PRate AS Prate, i.Srate AS SRate, i.MRP AS Mrp");
    // The rows come from tblStock: an item appears once for each of its stock rows, and an item
    // without a stock row does not appear at all.
    const QString rows = QStringLiteral("SELECT cat.Category, cc.CCName, st.BatchCode, st.Expiry, ")
        + qualified(QStringLiteral("i"), QStringLiteral("ItemCode, ItemName, Description, ProductType, Unit"))
        + QStringLiteral(", ") + rates + QStringLiteral(", ")
        + qualified(QStringLiteral("i"),
                    QStringLiteral("ROL, Rack, Manufacturer, AlterUnit, AlterUnitConversion, CommCode"))
        + QStringLiteral(", ") + quantityOnHand(batchWise)
        + QStringLiteral(" AS QOH, tc.GSTPer AS SalesTaxPer, tc.CSTPER AS CSTPer, tc.PSTPer AS PurchaseTaxPer "
                         "FROM tblItemMaster i "
                         "JOIN tblCategories cat ON cat.CategoryID = i.CategoryID "
                         "JOIN tblStock st ON st.ItemID = i.ItemID "
                         "JOIN tblCostCentre cc ON cc.CCID = st.CCID "
                         "JOIN tblTaxClass tc ON tc.TaxClassID = i.TaxClassID");
    // A select list cannot use its own aliases, so QOH is worked out in the inner query and
    // multiplied here. A quantity of 6 at a Prate of 2.5 gives a Value of 15; a Prate that is NULL
    // gives a NULL Value.
    return QStringLiteral("SELECT q.*, q.QOH * q.Prate AS Value FROM (") + rows + QStringLiteral(") q");
}

// --- The list -----------------------------------------------------------------------------

// Every view in the order they are rebuilt.
QList<ViewDef> reportViews(bool batchCodeEnabled)
{
    // No view here reads another view, so none depends on an earlier one being there. A view built
    // on another would have to come after it, and tablesRead, which looks for tbl names only,
    // would not notice the dependency.
    QList<ViewDef> views{
        {QStringLiteral("Service"), serviceSelect()},
        {QStringLiteral("ServiceItem"), serviceItemSelect()},
        {QStringLiteral("AccVouchers"), accVouchersSelect()},
        {QStringLiteral("Orders"), ordersSelect()},
        {QStringLiteral("OrdersItem"), ordersItemSelect()},
        {QStringLiteral("Sales"), salesHeaderSelect(QStringLiteral("1, 44, 3"))},
        {QStringLiteral("Quotation"), salesHeaderSelect(QStringLiteral("18"))},
        {QStringLiteral("SalesItem"), salesLineSelect(QStringLiteral("1, 44, 3"))},
        {QStringLiteral("QuotationItem"), salesLineSelect(QStringLiteral("18"))},
        {QStringLiteral("Purchase"), purchaseSelect()},
        {QStringLiteral("PurchaseItem"), purchaseItemSelect()},
        {QStringLiteral("Accounts"), accountsSelect()},
    };
    // The row with kinds "5", for example, adds DeliveryNote and then DeliveryNoteItem, both
    // ending in WHERE t.ParentID IN (5).
    for (const JournalKind &kind : JournalKinds) {
        const QString kinds = QString::fromLatin1(kind.kinds);
        views.append({QString::fromLatin1(kind.header), journalHeaderSelect(kinds)});
        views.append({QString::fromLatin1(kind.line), journalLineSelect(kinds)});
    }
    // The only statement that depends on the batch setting.
    views.append({QStringLiteral("Stock"), stockSelect(batchCodeEnabled)});
    views.append({QStringLiteral("ITEM"), itemSelect()});
    views.append({QStringLiteral("LEDGER"), ledgerSelect()});
    return views;
}

// Drops the view and makes it again. SQLite accepts a view over a missing table or column and
// fails only when it is read, so the new view is read once: one that cannot be read is
// dropped again and reported, as PostgreSQL reports it at once.
void remakeView(db::Connection &company, const ViewDef &view)
{
    // A name cannot be bound as a parameter and is pasted into the statements below, so it is
    // checked before the first of them runs.
    if (!db::Connection::isPlainIdentifier(view.name))
        throw db::DbError(db::ErrorKind::InvalidIdentifier, view.name);
    company.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view.name);
    // The two-argument arg() replaces both markers in one pass, so the statement's own text is not
    // searched for markers. This line stands outside the try block: if the engine refuses the
    // statement here, there is no new view to remove, and the old one has already been dropped.
    company.execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(view.name, view.select));
    try {
        // The condition is false for every row, so nothing is fetched, but the engine still has to
        // resolve each table and column the view names.
        company.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view.name));
    } catch (const db::DbError &) {
        // Removes the unreadable view before the first error is passed on. Should this DROP fail
        // as well, its error takes the place of the first one.
        company.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view.name);
        throw;
    }
}

// Runs one step; its failure is noted and the next step runs.
void attempt(QStringList &failures, const QString &what, const std::function<void()> &step)
{
    // Only database errors are caught. Any other exception leaves the whole run, and the steps
    // after it are not tried.
    try {
        step();
    } catch (const db::DbError &error) {
        failures.append(QStringLiteral("%1: %2").arg(what, shell::ErrorText(error)));
    }
}

// --- Report definitions ---------------------------------------------------------------------

const QString ReportsTable = QStringLiteral("tblReports");

// The designer's later settings, blank in definitions saved before they existed.
struct Backfill
{
    // The column is pasted into the UPDATE as a name, while the value is bound, so text and
    // numbers can share one list.
    const char *column;
    QVariant value;
};

const QList<Backfill> &reportBackfills()
{
    // Built once, on the first call, and only read afterwards. Each column listed here must also
    // exist in tblReports by the time the backfill runs.
    static const QList<Backfill> fills{
        {"SUBTOTAL", QStringLiteral("")},       {"ConditionField", QStringLiteral("")},       {"SubGroupingMode", 2},
        {"GroupingFields", QStringLiteral("")}, {"CustomGroupingFields", QStringLiteral("")}, {"blnDistinct", 0},
    };
    return fills;
}

// The table as the description gives it, with the columns and keys an older database lacks.
// Text columns have no length on either engine, so nothing needs widening.
void bringReportsTableUpToDate(db::Connection &company, QStringList &failures)
{
    // The order below matters: the table first, then its columns, then the indexes that may cover
    // added columns, and last the values written into them. The company schema must describe
    // tblReports, since the pointer is used without a further test.
    const db::TableDef *table = findCompanyTable(ReportsTable);
    Q_ASSERT(table);
    attempt(failures, ReportsTable, [&] { db::createTableIfMissing(company, *table); });
    // Each column is a step of its own, so one that cannot be added is reported as "tblReports."
    // and its name, and the rest are still tried.
    for (const db::ColumnDef &column : table->columns)
        attempt(failures, ReportsTable + u'.' + column.name,
                [&] { db::addColumnIfMissing(company, table->name, column); });
    for (const db::IndexDef &index : table->indexes)
        attempt(failures, index.name, [&] { db::createIndexIfMissing(company, table->name, index); });
    for (const Backfill &fill : reportBackfills()) {
        const QString column = QString::fromLatin1(fill.column);
        attempt(failures, ReportsTable + u'.' + column, [&] {
            // Runs inside the step, so a database error raised while checking the name becomes a
            // line in the failures too. The UPDATE touches only rows where the column is NULL:
            // settings already saved stay as they are, and running it again changes nothing more.
            const QString name = company.checkedColumn(ReportsTable, column);
            company.execute(QStringLiteral("UPDATE tblReports SET %1 = ? WHERE %1 IS NULL").arg(name), {fill.value});
        });
    }
}

// The tables a view reads, as its statement names them.
QStringList tablesRead(const QString &select)
{
    // Finds a table only directly after FROM or JOIN and only if its name starts with tbl, so a
    // table listed after a comma would be missed. Subqueries are covered as well: the stock
    // statement gives tblStockHistory from its quantity, then tblItemMaster, tblCategories,
    // tblStock, tblCostCentre and tblTaxClass.
    static const QRegularExpression named(QStringLiteral("\\b(?:FROM|JOIN)\\s+(tbl\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto it = named.globalMatch(select); it.hasNext();) {
        const QString table = it.next().captured(1);
        // The accounts statement joins tblLedger twice; it is kept once, so hasTable is asked only
        // once about it.
        if (!tables.contains(table, Qt::CaseInsensitive))
            tables.append(table);
    }
    return tables;
}

} // namespace

// Needs no database. It copies the list that the views are made from, so a column added to a
// select function shows up here without further work.
QList<ReportViewStatement> reportViewStatements()
{
    QList<ReportViewStatement> statements;
    for (const ViewDef &view : reportViews(false))
        statements.append({view.name, view.select});
    return statements;
}

// Remakes the views whose tables are all present and merely drops the others. Errors are not
// collected: the first one ends the loop and reaches the caller, with the earlier views remade and
// the later ones untouched. That includes a missing column, because only tables are checked
// beforehand.
void remakeReportViews(db::Connection &company, bool batchCodeEnabled)
{
    for (const ViewDef &view : reportViews(batchCodeEnabled)) {
        const QStringList tables = tablesRead(view.select);
        // all_of is true for an empty list, so a statement in which tablesRead finds no table
        // counts as readable and is left to remakeView to test.
        const bool readable = std::all_of(tables.cbegin(), tables.cend(),
                                          [&](const QString &table) { return company.hasTable(table); });
        if (readable) {
            remakeView(company, view);
        } else {
            // This branch does not go through remakeView, so the name needs its own check before
            // it is pasted into the DROP.
            if (!db::Connection::isPlainIdentifier(view.name))
                throw db::DbError(db::ErrorKind::InvalidIdentifier, view.name);
            company.execute(QStringLiteral("DROP VIEW IF EXISTS ") + view.name);
        }
    }
}

// Tries every view whether or not its tables exist, so a missing table becomes a line such as
// "Stock: " followed by the error text. An empty list means that every step succeeded; a view that
// failed may be gone, since remakeView drops the old one first.
QStringList CreateReportViews(db::Connection &company, bool batchCodeEnabled)
{
    QStringList failures;
    for (const ViewDef &view : reportViews(batchCodeEnabled))
        attempt(failures, view.name, [&] { remakeView(company, view); });
    // Runs even when views have failed, and adds its own failures to the same list behind theirs.
    bringReportsTableUpToDate(company, failures);
    return failures;
}

// Remakes this one view and leaves the others alone. There is no check for missing tables and no
// list of failures, so a database error goes straight to the caller.
void CreateAccountsView(db::Connection &company)
{
    remakeView(company, {QStringLiteral("Accounts"), accountsSelect()});
}

} // namespace tavrin::companydb
