#pragma once

#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tavrin::db {
class Connection;
class Dialect;
} // namespace tavrin::db

// The cheque register's reads: the cheques of accounts-voucher lines (tblNotes) and of fee
// receipts (tblFeesReceipt) whose cheque date falls in a period, and the lists its filter boxes
// offer. Kept out of the window so the queries are tested by themselves on both engines.
namespace tavrin::accounting::chequeregister {

// The filters of one Show. An empty (or blank) text sets no filter.
struct ChequeFilter
{
    QDate from;
    QDate to;
    // Found anywhere in the cheque number, ignoring case; "%" and "_" match themselves.
    QString chequeNo;
    // The voucher type's name as the rows carry it.
    QString vchType;
    QString status;
};

// The register's SQL text with its bound values, for the list's fill. Its fields, in order:
// "Expr1" (the row's id: the voucher id, "Key" and the line id for an accounts-voucher line,
// the voucher id alone for a fee receipt), "VchNo", "VchType", "Vchdate", "ChequeDate",
// "amount", "ChequeNo", "BankName", "ChequeStatus"; ordered by cheque date, voucher type,
// amount and number. Lines without a cheque number, lines whose debit or credit ledger is
// missing, and cancelled vouchers and receipts are left out. An invalid date throws InvalidArgument.
struct Statement
{
    QString sql;
    QVariantList params;
};
Statement RegisterStatement(const db::Dialect &dialect, const ChequeFilter &filter);

// The register's rows, as the statement reads them.
db::Recordset ReadRegister(db::Connection &company, const ChequeFilter &filter);

// The voucher-type box's names: the distinct voucher type names of the accounts-voucher lines
// and the names of the fee receipts' voucher types, so that the filter matches what the rows
// carry; sorted, empty names left out.
QStringList VoucherTypeNames(db::Connection &company);

// The status box's entries: the distinct cheque statuses of the accounts-voucher lines.
QStringList ChequeStatuses(db::Connection &company);

// The accounts voucher behind a register row, found from the row's id (the number it starts
// with) and its voucher type text (matched without surrounding blanks). Nothing unless the
// type is of kinds 7 to 10, so fee receipts open nothing.
struct RowVoucher
{
    qint64 vchId = 0;
    qint64 vchTypeId = 0;
    qint64 kind = 0;
    QString vchTypeName;
};
std::optional<RowVoucher> VoucherOfRow(db::Connection &company, const QString &rowId, const QString &vchType);

} // namespace tavrin::accounting::chequeregister
