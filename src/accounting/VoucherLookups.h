#pragma once

#include "platform/db/Recordset.h"
#include "shell/PickLists.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the accounts voucher window reads from the books while an entry is typed: its lists,
// the ledger search, the TDS rate of the lines, the proposed number and the moves between
// vouchers. Every value goes in bound, the voucher type's id lists included; errors are
// thrown as db::DbError for the window to show.
namespace tavrin::accounting {

// One entry of a combo list: the id kept as item data and the text shown.
using ListEntry = shell::PickEntry;

// The identity a new entry starts with: the VchID after the largest of all accounts
// vouchers and the number after the largest AutoNum of its voucher type. Read only: the save
// takes both again inside its transaction, so two workstations never share them.
struct ProposedVoucher
{
    qint64 vchId = 1;
    qint64 number = 1;
    // The voucher type has no voucher yet: the user is asked for the starting number.
    bool isFirstOfType() const { return number == 1; }
};
ProposedVoucher ProposeNewVoucher(db::Connection &company, qint64 vchTypeId);

// Whether the number box may be edited, from the voucher type's numbering (0 automatic
// locked, 1 automatic editable, 2 custom) and, for a new entry, its proposal: the first
// voucher of a type always takes a typed starting number, whatever the numbering. Nothing
// for a numbering code above 2, which leaves the box as it is.
std::optional<bool> NumberBoxEditable(qint16 numberingCode, const std::optional<ProposedVoucher> &newEntry);

// The largest VchID of all accounts vouchers plus one (1 for none): the reference of a new
// entry for the up-down moves.
qint64 NextVoucherId(db::Connection &company);

// The neighbour of a voucher among its type's vouchers by VchID: the next higher one (up) or
// the next lower one; nothing at either end, where the window opens a new entry instead.
std::optional<qint64> AdjacentVoucher(db::Connection &company, qint64 vchTypeId, qint64 referenceVchId, bool up);

// The voucher type's vouchers dated on or after the date, largest number first: the F3
// list (its "<New>" entry is the window's). Id = VchID, text = the number.
QList<ListEntry> VouchersFrom(db::Connection &company, qint64 vchTypeId, const QDate &from);

// A line ledger found by the search list under the ledger editor.
struct LedgerSearchRow
{
    qint64 id = 0;
    QString alias;
    QString name;
    QString address;
    QString mobile;
    qint64 accountGroupId = 0;
    bool billWise = false;
};

// The active line ledgers whose alias or name holds the text anywhere, spaces aside on both
// sides (so "BANK ACC" finds "BANK ACCOUNT" as "bankacc" does), by alias; limited to the
// voucher type's credit groups when it sets them. The text matches literally otherwise: a
// quote, "%" or "_" is just that character. Empty for a text of nothing but spaces.
QList<LedgerSearchRow> SearchLineLedgers(db::Connection &company, const QString &text,
                                         const vouchertypes::IdLimit &creditGroups);

// The id of the ledger whose alias is exactly the name (without regard to case), 0 when none.
qint64 getLedgerIDFromName(db::Connection &company, const QString &ledgerName);

// The TDS the lines carry: the first line ledger (in the order given) with a TDS rate, its
// rate, and the ledger that takes the TDS, another ledger with the same rate (the lowest id
// when several share it; 0 when none does).
struct TdsOfLines
{
    double rate = 0;
    qint64 lineLedgerId = 0;
    qint64 tdsLedgerId = 0;
};
std::optional<TdsOfLines> GetTDSPer(db::Connection &company, const QList<qint64> &lineLedgerIds);

// A ledger's own TDS rate (0 for none or an unknown ledger): the rate of a TDS ledger chosen
// by hand.
double LedgerTdsRate(db::Connection &company, qint64 ledgerId);

// The lists of a voucher type's window, each ordered by its text. Its staff and cost centres
// are the masters' own lists (vouchertypes Employees and CostCentres).
// Header ledgers of a parent kind (7 receipt, 8 payment, 9 contra, 10 journal), limited to
// the voucher type's debit groups when it sets them; a contra without them offers the bank
// and cash groups (16 and 17).
QList<ListEntry> HeaderLedgerList(db::Connection &company, qint64 parentKind, const vouchertypes::IdLimit &debitGroups);
// Ledgers carrying a TDS rate outside the customer and supplier groups (without "<NONE>").
QList<ListEntry> TdsLedgerList(db::Connection &company);

// Students by their full name and admission number ("Name Middle Last (No)"; a missing
// part reads empty), item data the student's ledger id; none for the contra voucher type
// (id 9), whose vouchers never name a student.
QList<ListEntry> StudentList(db::Connection &company, qint64 vchTypeId);
// The issuing banks offered: every bank name already written on a voucher, by name, then the
// bank accounts' ledgers (group 16), by alias (the window puts "<UNKNOWN BANK>" first).
QStringList BankNameList(db::Connection &company);
// Print schemes of the voucher type, item data 0 for a Windows template and 1 for a
// text-mode one; "WINDOWS PRINT" and "DOS PRINT" follow when the type has fewer than three.
QList<ListEntry> PrintSchemeList(db::Connection &company, qint64 vchTypeId);
// Cheque print schemes (kept under the negated voucher type id); "DEFAULT" (0) when none.
QList<ListEntry> ChequeSchemeList(db::Connection &company, qint64 vchTypeId);

// The stored rows of a voucher for its edit load, in the order written: every tblNotes
// column, with LAliasName and blnBillWiseD of the credit ledger and lAliasNamec and
// blnBillWiseC of the debit ledger (bill-wise flags 0 when unset). Empty when the voucher
// no longer exists.
db::Recordset VoucherRows(db::Connection &company, qint64 vchId);

// The reconcile date the voucher's postings hold (null when none): "Collected On" reads it
// through CollectedOnText.
QVariant VoucherReconcileDate(db::Connection &company, qint64 vchTypeId, qint64 vchId);

} // namespace tavrin::accounting
